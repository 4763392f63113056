# Runs the include check on a small tree made for it and expects exactly its wrong-way includes, no more (the
# tree's other includes, a family's use of devices/shared among them, are allowed):
#   cmake -P tools/CheckLayersTest.cmake
set(expected
    "app/CMainDlg.cpp: app may not include \"platform/testing/CInputSimulator.h\" (testing)"
    "comm/CLink.cpp: comm may not include \"core/CCore.h\" (core)"
    "core/CModel.cpp: core may not include \"panels/CSidebarView.h\" (panels)"
    "devices/q5m/CQ5MDevice.cpp: family may not include \"controls/CKnob.h\" (controls)"
    "devices/q5m/CQ5MDevice.cpp: family may not include \"devices/q5m/panel/CQ5MTile.h\" (familypanel)"
    "devices/q5m/CQ5MDevice.cpp: family may not include \"devices/r7a/CR7ADevice.h\" (another family)"
    "devices/q5m/panel/CQ5MTile.cpp: familypanel may not include \"devices/r7a/CR7ADevice.h\" (another family)"
    "devices/q5m/panel/CQ5MTile.cpp: familypanel may not include \"devices/x9/panel/CX9Tile.h\" (another family's panel)"
    "devices/r7b/CR7BDevice.cpp: family may not include \"core/CCore.h\" (the whole model)"
    "devices/r7b/panel/CR7BTile.cpp: familypanel may not include \"core/CCore.h\" (the whole model)"
    "devices/shared/CFamilyClipboards.cpp: shared may not include \"devices/q5m/CQ5MDevice.h\" (family)"
    "devices/shared/CFamilyClipboards.cpp: shared may not include \"devices/shared/panel/CDspPanelBase.h\" (sharedpanel)"
    "devices/shared/CFamilyClipboards.cpp: shared may not include \"panels/CDeviceTile.h\" (panels)"
    "devices/shared/panel/CDspPanelBase.cpp: sharedpanel may not include \"devices/q5m/CQ5MDevice.h\" (family)"
    "devices/shared/panel/CDspPanelBase.cpp: sharedpanel may not include \"devices/q5m/panel/CQ5MTile.h\" (familypanel)"
    "foundation/types/CValue.h: foundation may not include \"core/CCore.h\" (core)")
include("${CMAKE_CURRENT_LIST_DIR}/ExpectCheckReports.cmake")
expect_check_reports(CheckLayers.cmake layercheck-fixture "[^\n]+ may not include [^\n]+" "a tree with wrong-way includes"
                     ${expected})
