/*
 * Builds the R7B permissions dialog from its template and a table pairing each permission bit with
 * a check box.
 */
#include "devices/r7b/panel/CZKM61EditControlPanelAccessDlg.h"

const std::array<int, 32>& CZKM61EditControlPanelAccessDlg::BoxOfBit()
{
    // Function-local static, so the returned reference stays valid for the program's life.
    static const std::array<int, 32> boxes = {
        1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1404, 1405, 1284, 1285, 1286, 1287,
        1406, 1407, 1290, 1291, 1292, 1293, 1302, 1303, 1300, 1301, 1294, 1295, 1296, 1739, 1740, 1299,
    };
    return boxes;
}

CZKM61EditControlPanelAccessDlg::CZKM61EditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device,
                                                                 CWnd* parent)
    : CEditControlPanelAccessDlg(IDD, BoxOfBit(), permissions, device, parent)
{}
