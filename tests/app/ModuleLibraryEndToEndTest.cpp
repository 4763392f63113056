// As the program starts: the model reads the module libraries of the data folder by itself, with nothing
// installed beforehand, and an R7A device's panel offers the modules that device may take; a double click loads
// one through the channel assignment.
#include "app/CChannelAssignmentDlg.h"
#include "comm/CDevice.h"
#include "core/AppDataPaths.h"
#include "core/CCore.h"
#include "core/CModuleLibrary.h"
#include "devices/r7a/panel/CR7AControlPanel.h"
#include "panels/CLibraryView.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ModuleFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Integer midpoint of a rectangle, used to aim clicks at the middle of a tree row. For example,
// left 10 and right 21 give x 15.
CIntPoint Centre(const CIntRect& r)
{
    return CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(ModuleLibraryEndToEnd, TheR7APanelOffersTheGoodModulesOfALibraryAndADoubleClickLoadsOne)
{
    CScratchFolder home;
    ScopedEnvironment environment;
    // XDG_DATA_HOME must point at the scratch folder before GetModuleLibraryFolder is called, so
    // the library folder it returns lies inside that throwaway folder.
    environment.Set("XDG_DATA_HOME", home.Path().string());
    const std::filesystem::path folder = GetModuleLibraryFolder();
    std::filesystem::create_directories(folder);
    // The library is written before the core below is made. This way the core finds it on its own,
    // with nothing installed.
    std::ofstream(folder / "acme.KRVlib", std::ios::binary)
        << LibraryLines("Acme", "1.0", "Three modules, one damaged.") +
               ModuleLines("\\Acme\\Top\\TwoWay.KRVmod",
                           MakeModuleFile("Two-way", "A top", {{120, 0, "Low"}, {0, 0, "High"}})) +
               ModuleLines("\\Acme\\Top\\Broken.KRVmod", MakeModuleFile("Broken", "", {{}}), std::string(64, 'e')) +
               ModuleLines("\\Acme\\Top\\Sub.KRVmod", MakeModuleFile("Sub", "A sub", {{0, 0, "Sub"}}));

    CCore core;
    CDevice* device = core.AddDevice(core.CreateDevice(301, 0, "", ""), 0, false);
    ASSERT_NE(device, nullptr);
    // The cast gives null if the device's panel is not an R7A panel, which stops the test here.
    auto* panel = dynamic_cast<CR7AControlPanel*>(device->GetControlPanel());
    ASSERT_NE(panel, nullptr);
    CHostWnd host;
    host.CreateTopLevel(nullptr, "R7A", 1000, 760);
    panel->SetHost(&host);
    panel->Resize(1000, 760, CDC::GetScreenDC());
    panel->SetModuleLibraryShown(true);
    panel->ShowPage(0);
    CLibraryView* view = panel->GetLibraryView();
    ASSERT_NE(view, nullptr);

    std::vector<CIntRect> dirty;
    // Order matters: row 1 only becomes the folder once the click on row 0 has opened the library.
    for (int32_t row : {0, 1}) { // open the library, then its folder
        CIntPoint p = Centre(view->CalcTreeRowRect(row));
        view->OnMouse(MOUSE_LBUTTONDOWN, &p, 0, &dirty, 0);
        view->OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
    }
    // Four rows means the damaged module was left out of the tree.
    ASSERT_EQ(view->GetRowCount(), 4) << "the library, its folder and the two good modules";
    EXPECT_EQ(view->GetVisibleRow(2)->item->title, "TwoWay");
    EXPECT_EQ(view->GetVisibleRow(3)->item->title, "Sub");
    EXPECT_TRUE(view->GetVisibleRow(2)->compatible) << "120 FIR taps: an R7A takes it";
    EXPECT_TRUE(view->GetVisibleRow(3)->compatible);

    {
        // The script answers the two modal prompts in order: it selects entry 5 in the first list
        // of the assignment dialog, then answers OK to the message box. Ending the block before
        // the check closes the script.
        ScopedModalScript script;
        script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, 5)});
        script->ExpectMessageBox(IDOK);
        CIntPoint sub = Centre(view->CalcTreeRowRect(3));
        view->OnMouse(MOUSE_LBUTTONDBLCLK, &sub, 0, &dirty, 0);
        view->OnMouse(MOUSE_LBUTTONUP, &sub, 0, &dirty, 0);
        ASSERT_EQ(script->Asked().size(), 2u) << "the assignment dialog, then the overwrite question";
    }
    EXPECT_EQ(device->GetChannelName(8), "Sub");
    // The host is destroyed before the core, which owns the device and its panel. Detaching it
    // here keeps the panel from holding a dangling host.
    panel->SetHost(nullptr);
}

} // namespace
