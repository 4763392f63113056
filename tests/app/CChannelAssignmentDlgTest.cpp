/*
 * Tests CChannelAssignmentDlg, which assigns each channel of a library module to one output of a
 * device. CModuleDevice records what the dialog asks of CanLoadModule and what LoadModule or
 * LoadModuleToSlots receive. Module builds a module with named channels, and Entries reads one
 * row's list. The cases cover row layout, keeping an output out of the other rows, when OK loads,
 * slot loading by family, and cancel.
 */
#include "app/CChannelAssignmentDlg.h"

#include "foundation/types/CMACAddress.h"
#include "platform/WindowImage.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Named: the test program is built a few files at a time as one unit.
namespace c_channel_assignment_dlg_test {

using Dlg = CChannelAssignmentDlg;

// A device with a number of outputs that records what the dialog asks of it.
class CModuleDevice : public CDevice {
public:
    // The CDevice base is built with fixed arguments; only the output count and the family vary,
    // and the family is 2 by default.
    CModuleDevice(int outputs, FamilyId family = FamilyId{2})
        : CDevice(nullptr, 301, 1, "Amp", CMACAddress()), outputs(outputs), family(family)
    {}
    int GetOutputCount() const override { return outputs; }
    FamilyId GetFamilyId() const override { return family; }
    // Each call is recorded, and accept decides the answer so a test can make the device refuse.
    bool CanLoadModule(int channelCount, const ModuleChannels& channels) override
    {
        asked.push_back(channels);
        askedCount = channelCount;
        return accept;
    }
    void LoadModule(std::vector<std::uint8_t> data, const ModuleChannels& channels, bool unlocked) override
    {
        loaded.push_back(channels);
        loadedData = std::move(data);
        loadedUnlocked = unlocked;
    }
    // A slot load records the path and the channels, but not any data.
    void LoadModuleToSlots(const std::string& path, const ModuleChannels& channels, bool) override
    {
        slotPath = path;
        loaded.push_back(channels);
    }

    int outputs;
    FamilyId family;
    bool accept = true;
    // Stays -1 until CanLoadModule is called.
    int askedCount = -1;
    std::vector<ModuleChannels> asked;
    std::vector<ModuleChannels> loaded;
    std::vector<std::uint8_t> loadedData;
    bool loadedUnlocked = false;
    std::string slotPath;
};

// names has six entries, so channels must be 6 or fewer.
CLibraryModule Module(int channels)
{
    CLibraryModule module;
    module.displayName = "Model A";
    module.channelCount = channels;
    const char* names[] = {"Low", "Mid", "High", "Four", "Five", "Six"};
    for (int i = 0; i < channels; ++i)
        module.channelNames[size_t(i)] = names[i];
    return module;
}

// Row n's list has the id IDC_FIRST_LIST + n.
std::vector<std::string> Entries(Dlg& dlg, int row)
{
    std::vector<std::string> texts;
    for (int i = 0; i < dlg.GetCount(Dlg::IDC_FIRST_LIST + row); ++i)
        texts.push_back(dlg.GetItemText(Dlg::IDC_FIRST_LIST + row, i));
    return texts;
}

using Texts = std::vector<std::string>;

TEST(CChannelAssignmentDlg, ShowsOneRowPerModuleChannelWithEveryOutput)
{
    CModuleDevice device(8);
    // The device has 8 outputs and the module 3 channels, so rows from 3 up to kRows are hidden.
    Dlg dlg(&device, {1, 2, 3}, Module(3), true);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetTemplate().caption, "Module Channel Assignment");
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_HEADING), "Model A channel routing");
    for (int row = 0; row < Dlg::kRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_FIRST_LIST + row), row < 3);
        EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_FIRST_LABEL + row), row < 3);
    }
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_FIRST_LABEL + 2), "High");
    // Each list is "Unassigned" followed by one entry per output, numbered with two digits from
    // 01.
    const Texts all{"Unassigned", "Channel 01", "Channel 02", "Channel 03", "Channel 04",
                    "Channel 05", "Channel 06", "Channel 07", "Channel 08"};
    EXPECT_EQ(Entries(dlg, 0), all);
    EXPECT_EQ(Entries(dlg, 2), all);
    EXPECT_EQ(dlg.GetCurSel(Dlg::IDC_FIRST_LIST), 0) << "opens on Unassigned, as the choices are";

    // A channel is chosen before the screenshot so the image shows one. With no screenshot folder,
    // no image is saved.
    dlg.SimulateSelect(Dlg::IDC_FIRST_LIST + 1, 4);
    if (const std::filesystem::path dir = ScreenshotFolder(); !dir.empty()) {
        EXPECT_TRUE(SaveWindowImage(dlg, dir / "module-channel-assignment.png"));
    }
}

TEST(CChannelAssignmentDlg, AnOutputChosenInOneRowIsOfferedInNoOther)
{
    CModuleDevice device(4);
    Dlg dlg(&device, {1}, Module(3), true);
    ASSERT_TRUE(dlg.Create());
    // Index 2 is Channel 02, which is output 1 counted from zero. It leaves the lists of rows 1
    // and 2 but stays in row 0, where it is selected.
    dlg.SimulateSelect(Dlg::IDC_FIRST_LIST, 2); // Channel 02
    EXPECT_EQ(Entries(dlg, 0), (Texts{"Unassigned", "Channel 01", "Channel 02", "Channel 03", "Channel 04"}));
    EXPECT_EQ(Entries(dlg, 1), (Texts{"Unassigned", "Channel 01", "Channel 03", "Channel 04"}));
    EXPECT_EQ(Entries(dlg, 2), (Texts{"Unassigned", "Channel 01", "Channel 03", "Channel 04"}));
    EXPECT_EQ(dlg.GetItemText(Dlg::IDC_FIRST_LIST, dlg.GetCurSel(Dlg::IDC_FIRST_LIST)), "Channel 02");

    // Row 1's list is now Unassigned, 01, 03, 04, so index 3 is Channel 04 (choice 3), and row 2
    // loses it as well.
    dlg.SimulateSelect(Dlg::IDC_FIRST_LIST + 1, 3); // Channel 04 in row 2
    EXPECT_EQ(Entries(dlg, 2), (Texts{"Unassigned", "Channel 01", "Channel 03"}));
    EXPECT_EQ(dlg.GetChoices()[0], 1);
    EXPECT_EQ(dlg.GetChoices()[1], 3);
    // -1 marks an unassigned row.
    EXPECT_EQ(dlg.GetChoices()[2], -1);

    // Back to Unassigned: Channel 02 is offered everywhere again.
    dlg.SimulateSelect(Dlg::IDC_FIRST_LIST, 0);
    EXPECT_EQ(Entries(dlg, 2), (Texts{"Unassigned", "Channel 01", "Channel 02", "Channel 03"}));
    EXPECT_EQ(dlg.GetChoices()[0], -1);

    // Whatever is chosen, no output is held by two rows.
    for (int step = 0; step < 30; ++step) {
        const int row = step % 3;
        dlg.SimulateSelect(Dlg::IDC_FIRST_LIST + row, 1 + step % (dlg.GetCount(Dlg::IDC_FIRST_LIST + row) - 1));
        const ModuleChannels& c = dlg.GetChoices();
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (c[size_t(a)] >= 0) {
                    ASSERT_NE(c[size_t(a)], c[size_t(b)]) << "step " << step;
                }
    }
}

TEST(CChannelAssignmentDlg, OkLoadsOnlyACompleteAssignmentTheDeviceAccepts)
{
    using A = CDialogAction;
    {
        // One row unassigned: OK does nothing and the dialog stays open.
        CModuleDevice device(8);
        ScopedModalScript script;
        // With row 1 unassigned, Click(IDOK) does not end the dialog, so the scripted IDCANCEL is
        // pressed after it.
        script->ExpectDialog({A::Select(Dlg::IDC_FIRST_LIST, 3), A::Click(IDOK)}, IDCANCEL);
        Dlg dlg(&device, {7, 8}, Module(2), true);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(device.asked.empty());
        EXPECT_TRUE(device.loaded.empty());
    }
    {
        // The device refuses: still open.
        CModuleDevice device(8);
        device.accept = false;
        ScopedModalScript script;
        // Both rows are assigned, so the device is asked once; it refuses and the dialog stays
        // open.
        script->ExpectDialog({A::Select(Dlg::IDC_FIRST_LIST, 3), A::Select(Dlg::IDC_FIRST_LIST + 1, 1), A::Click(IDOK)},
                             IDCANCEL);
        Dlg dlg(&device, {7, 8}, Module(2), true);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(device.asked.size(), 1u);
        EXPECT_TRUE(device.loaded.empty());
    }
    {
        CModuleDevice device(8);
        ScopedModalScript script;
        // With no Click action, the scripted IDOK ends the dialog. Row 0's Channel 03 becomes 2
        // and row 1's Channel 01 becomes 0. askedCount equals the module's channel count, data {7,
        // 8} is passed through, and the false argument comes back as loadedUnlocked false.
        script->ExpectDialog({A::Select(Dlg::IDC_FIRST_LIST, 3), A::Select(Dlg::IDC_FIRST_LIST + 1, 1)}, IDOK);
        Dlg dlg(&device, {7, 8}, Module(2), false);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(device.askedCount, 2);
        ASSERT_EQ(device.loaded.size(), 1u);
        EXPECT_EQ(device.loaded[0], (ModuleChannels{2, 0, -1, -1, -1, -1}));
        EXPECT_EQ(device.loadedData, (std::vector<std::uint8_t>{7, 8}));
        EXPECT_FALSE(device.loadedUnlocked);
    }
}

TEST(CChannelAssignmentDlg, WithoutModuleDataOnlyAnR7CLoadsFromItsSlots)
{
    using A = CDialogAction;
    // With empty module data and the path "slot 3", OK on family 8 loads through LoadModuleToSlots
    // and ends with IDOK. Family 2 stays open, so the scripted IDCANCEL follows.
    for (FamilyId family : {FamilyId{8}, FamilyId{2}}) {
        SCOPED_TRACE(FamilyNumber(family));
        CModuleDevice device(4, family);
        ScopedModalScript script;
        script->ExpectDialog({A::Select(Dlg::IDC_FIRST_LIST, 1), A::Click(IDOK)}, IDCANCEL);
        Dlg dlg(&device, {}, Module(1), true);
        dlg.SetModulePath("slot 3");
        const int result = dlg.DoModal();
        if (family == FamilyId{8}) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(device.slotPath, "slot 3");
            EXPECT_EQ(device.loaded.size(), 1u);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(device.loaded.empty());
        }
    }
}

TEST(CChannelAssignmentDlg, CancelLoadsNothing)
{
    CModuleDevice device(4);
    ScopedModalScript script;
    // Choosing an output and then cancelling leaves loaded empty.
    script->ExpectDialog({CDialogAction::Select(Dlg::IDC_FIRST_LIST, 1)}, IDCANCEL);
    Dlg dlg(&device, {1}, Module(1), true);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(device.loaded.empty());
}

} // namespace c_channel_assignment_dlg_test
