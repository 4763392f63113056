// The preset list of every DSP family's real panel opens its rename editor over the row's name alone, one pixel
// larger all round, at the normal and at a high resolution: the recall-option boxes at the row's end stay in view
// and clickable while a name is typed.

#include "comm/CDevice.h"
#include "controls/CListNameEdit.h"
#include "core/CCore.h"
#include "panels/CDSPControlPanel.h"
#include "panels/CR7APresetControl.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/devices/shared/FamilyPanel.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuDeviceChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every family's rows end in four option boxes.
struct PresetFamily {
    const char* device; // as the emulator is asked for it: the family and its model
};

const PresetFamily kFamilies[] = {{"X9"}, {"ZKN52:502"}, {"R7A"}, {"R7B"}, {"R7C"}, {"Q5M"}};

class PresetListRenameTest : public ::testing::TestWithParam<std::tuple<PresetFamily, int>> {
protected:
    PresetListRenameTest() : screen(std::get<1>(GetParam()))
    {
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~PresetListRenameTest() override
    {
        FamilyPanelHost::Detach(panel);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    ScopedScreenDpi screen;
    CCore core;
    RecordingWindow window;
    FamilyPanelHost host{"presets"};
    CBaseControlPanel* panel = nullptr;
};

TEST_P(PresetListRenameTest, TheEditorCoversTheNameAndLeavesTheOptionBoxesFree)
{
    const auto& [family, dpi] = GetParam();
    CDevice* device = core.AddDevice(core.CreateDevice(EmuParseDeviceChoice(family.device).model, 0, "", ""), 0, false);
    ASSERT_NE(device, nullptr);
    panel = device->GetControlPanel();
    auto* dsp = dynamic_cast<CDSPControlPanel*>(panel);
    ASSERT_NE(dsp, nullptr);
    host.Show(*panel, 1000 * dpi / 96, 760 * dpi / 96);
    CR7APresetControl* list = dsp->GetPresetList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->HasFlagBoxes());

    const int32_t row = 3;
    ASSERT_TRUE(list->BeginRename(row));
    CListNameEdit& editor = list->GetNameEditor();
    RECT shown{};
    editor.GetWindowRect(&shown);
    POINT topLeft{shown.left, shown.top};
    host.host.ScreenToClient(&topLeft);
    const CIntRect at(topLeft.x + panel->GetScrollX(), topLeft.y + panel->GetScrollY(),
                      topLeft.x + panel->GetScrollX() + (shown.right - shown.left),
                      topLeft.y + panel->GetScrollY() + (shown.bottom - shown.top));

    const CIntRect name = list->GetRowRect(row);
    EXPECT_EQ(at.left, name.left - 1);
    EXPECT_EQ(at.right, name.right + 1);
    // Grown about the row's middle where a framed line of the text needs more than the row.
    EXPECT_LE(at.top, name.top - 1);
    EXPECT_GE(at.bottom, name.bottom + 1);
    EXPECT_LE(std::abs((at.top + at.bottom) - (name.top + name.bottom)), 1);
    for (int box = 0; box < CR7APresetControl::kBoxes; ++box) {
        const CIntRect b = list->GetFlagBoxRect(row, box);
        EXPECT_LE(at.right, b.left + 1) << "box " << box; // the frame may share the first box's edge pixel
    }
    editor.OnKeyDown(VK_ESCAPE, 0);
    EXPECT_FALSE(editor.IsOpen());
}

std::string Name(const ::testing::TestParamInfo<std::tuple<PresetFamily, int>>& info)
{
    std::string name = std::get<0>(info.param).device;
    for (char& c : name)
        if (c == ':')
            c = '_';
    return name + "_" + std::to_string(std::get<1>(info.param)) + "dpi";
}

INSTANTIATE_TEST_SUITE_P(Families, PresetListRenameTest,
                         ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::Values(96, 144)), Name);

} // namespace
