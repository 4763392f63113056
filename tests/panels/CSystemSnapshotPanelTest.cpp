// The snapshot panel driven as a user drives it: snapshots stored, overwritten, recalled, deleted and renamed
// through its buttons, its list and the dialogs, answered by the modal script.
#include "tests/panels/SystemPanelFixture.h"

#include "app/CNewSnapshotDlg.h"
#include "app/CStoreGlobalPresetDlg.h"
#include "controls/CButtonControl.h"
#include "core/CSnapshot.h"
#include "panels/CSnapshotListControl.h"
#include "panels/CSystemSnapshotPanel.h"
#include "tests/support/PanelPng.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// Compared word for word with the text the modal script records for each message box.
const char* const kRecallQuestion = "This will overwrite current settings in all devices. Continue snapshot recall?";
const char* const kDeleteQuestion = "This will delete the currently selected snapshot permanently. Continue?";

class SnapshotPanelTest : public SystemPanelTest {
protected:
    // Binds to the snapshot panel held by the fixture's panel set.
    SnapshotPanelTest() : panel(*Panels().GetSnapshotPanel()) {}

    // Returns the first button in the panel's main list with that caption. When none matches, it
    // records a failure and returns nullptr.
    CButtonControl* Button(const std::string& caption)
    {
        for (CBaseControl* control : panel.GetMainList())
            if (auto* button = dynamic_cast<CButtonControl*>(control); button && button->GetCaption() == caption)
                return button;
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    void ClickRow(int row)
    {
        // Clicks the centre of the row rectangle the list computes, so the row is hit whatever the
        // row height.
        const CIntRect r = panel.GetSnapshotList()->CalcRowRect(row);
        ClickAt(CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Names in the core's snapshot order, the order the selected index refers to.
        for (const CSnapshot* snapshot : core.GetSnapshots())
            names.push_back(snapshot->GetName());
        return names;
    }
    // The one-byte images of the snapshot, in device order.
    std::vector<uint8_t> Images(std::size_t index) const
    {
        std::vector<uint8_t> images;
        const CSnapshot* snapshot = core.GetSnapshots()[index];
        for (std::size_t i = 0; i < snapshot->GetEntryCount(); ++i)
            images.push_back(snapshot->GetEntry(i)->GetImage().at(0));
        return images;
    }

    CSystemSnapshotPanel& panel;
};

TEST_F(SnapshotPanelTest, WithoutDevicesOrSnapshotsTheCommandsAreVeiled)
{
    Show(panel, 440, 600);
    // With no devices and no snapshots, all four commands are shown unavailable, and clicking
    // Store still stores nothing.
    for (const char* caption : {"Store", "Store Global Preset", "Delete", "Recall"})
        EXPECT_FALSE(Button(caption)->GetShown().available) << caption;
    Click(Button("Store"));
    EXPECT_TRUE(core.GetSnapshots().empty());
    AddThreeDevices();
    Repaint();
    // Devices make Store available; Recall still waits for a snapshot.
    EXPECT_TRUE(Button("Store")->GetShown().available);
    EXPECT_FALSE(Button("Recall")->GetShown().available);
    EXPECT_EQ(panel.GetTitle(), "System Snapshot Panel");
}

TEST_F(SnapshotPanelTest, SnapshotsAreStoredOverwrittenRecalledAndDeletedThroughThePanel)
{
    AddThreeDevices();
    Show(panel, 440, 600);

    // The first store asks nothing.
    front->setting = 1;
    // With no snapshot yet there is nothing to overwrite, so no dialog opens and the name is
    // Snapshot 1.
    Click(Button("Store"));
    EXPECT_THAT(Names(), ElementsAre("Snapshot 1"));
    EXPECT_TRUE(core.IsModified());
    EXPECT_TRUE(modal->Asked().empty());

    // The next asks whether to overwrite the selected one or make a new one.
    front->setting = 2;
    // The script clicks Create New. The second argument is the result the dialog gives otherwise,
    // so the same IDCANCEL with an empty script stores nothing below.
    modal->ExpectDialog({CDialogAction::Click(CNewSnapshotDlg::IDC_CREATE_NEW)}, IDCANCEL);
    Click(Button("Store"));
    ASSERT_EQ(modal->Asked().size(), 1u);
    EXPECT_EQ(modal->Asked()[0].dialogTemplate, CNewSnapshotDlg::kTemplateId);
    EXPECT_EQ(modal->Asked()[0].caption, "New Snapshot");
    EXPECT_THAT(Names(), ElementsAre("Snapshot 1", "Snapshot 2"));
    // Three devices in device order; only front's setting, 2, differs from zero.
    EXPECT_THAT(Images(1), ElementsAre(2, 0, 0));
    EXPECT_EQ(core.GetSelectedSnapshot(), 0) << "a new snapshot is not selected";

    // Cancel stores nothing.
    modal->ExpectDialog({}, IDCANCEL);
    Click(Button("Store"));
    EXPECT_EQ(core.GetSnapshots().size(), 2u);

    // Overwrite replaces the selected snapshot's images and keeps its name.
    ClickRow(1);
    // Clicking the row selects it both in the core and in the list.
    EXPECT_EQ(core.GetSelectedSnapshot(), 1);
    EXPECT_EQ(panel.GetSnapshotList()->GetSelectedRow(), 1);
    front->setting = 3;
    core.SetModified(false);
    modal->ExpectDialog({CDialogAction::Click(CNewSnapshotDlg::IDC_OVERWRITE)}, IDCANCEL);
    Click(Button("Store"));
    EXPECT_THAT(Names(), ElementsAre("Snapshot 1", "Snapshot 2"));
    // Overwrite replaced only the selected snapshot's images; Snapshot 1 keeps front's earlier 1.
    EXPECT_THAT(Images(1), ElementsAre(3, 0, 0));
    EXPECT_THAT(Images(0), ElementsAre(1, 0, 0));
    EXPECT_TRUE(core.IsModified());

    core.SetModified(false);
    // Recall asks first; Cancel applies nothing, OK hands every image to its device.
    modal->ExpectMessageBox(IDCANCEL);
    // With Cancel, no device receives an image and the system stays unmodified.
    Click(Button("Recall"));
    EXPECT_EQ(modal->Asked().back().text, kRecallQuestion);
    EXPECT_TRUE(front->appliedImages.empty());
    EXPECT_FALSE(core.IsModified());
    ClickRow(0);
    modal->ExpectMessageBox(IDOK);
    Click(Button("Recall"));
    EXPECT_TRUE(core.IsModified()) << "the devices' settings changed";
    // Snapshot 1 holds front 1 and sub 0. Each list has a single entry, so the cancelled recall
    // applied nothing.
    EXPECT_THAT(front->appliedImages, ElementsAre(1));
    EXPECT_THAT(sub->appliedImages, ElementsAre(0));
    DumpPanelPng(panel, "snapshot-panel");

    // Deleting the last one while it is selected moves the selection to the new last one.
    ClickRow(1);
    // Row 1 is the last snapshot and is now selected; deleting it leaves the selection at 0.
    core.SetModified(false);
    modal->ExpectMessageBox(IDOK);
    Click(Button("Delete"));
    EXPECT_EQ(modal->Asked().back().text, kDeleteQuestion);
    EXPECT_THAT(Names(), ElementsAre("Snapshot 1"));
    EXPECT_EQ(core.GetSelectedSnapshot(), 0);
    EXPECT_TRUE(core.IsModified());
    modal->ExpectMessageBox(IDCANCEL);
    // Cancel on the question keeps Snapshot 1. OK then deletes it, and with no snapshots left,
    // Delete and Recall are unavailable again.
    Click(Button("Delete"));
    EXPECT_THAT(Names(), ElementsAre("Snapshot 1"));
    modal->ExpectMessageBox(IDOK);
    Click(Button("Delete"));
    EXPECT_TRUE(core.GetSnapshots().empty());
    EXPECT_FALSE(Button("Delete")->GetShown().available);
    EXPECT_FALSE(Button("Recall")->GetShown().available);
}

TEST_F(SnapshotPanelTest, RenamingInPlaceRenamesTheEditedRowEvenWhenTheSelectionMoved)
{
    AddThreeDevices();
    core.AddSnapshot(std::make_unique<CSnapshot>("Show"));
    core.AddSnapshot(std::make_unique<CSnapshot>("Soundcheck"));
    Show(panel, 440, 600);
    CSnapshotListControl* list = panel.GetSnapshotList();
    // Opens the in-place editor on row 1, showing that row's name.
    ASSERT_TRUE(list->BeginRename(1));
    EXPECT_EQ(list->GetNameEditor().GetWindowText(), "Soundcheck");
    // The selection moves to row 0 while the editor is open; Enter still renames row 1.
    core.SetSelectedSnapshot(0);
    list->GetNameEditor().SetWindowText("Line check");
    list->GetNameEditor().OnKeyDown(VK_RETURN, 0);
    EXPECT_THAT(Names(), ElementsAre("Show", "Line check"));
    EXPECT_TRUE(core.IsModified());
}

TEST_F(SnapshotPanelTest, AGlobalPresetIsStoredInEveryDeviceAfterTheEraseQuestion)
{
    AddThreeDevices();
    Show(panel, 440, 600);
    struct Case {
        std::vector<CDialogAction> actions;
        int answer;
        std::vector<int> stored;
        const char* question;
    };
    // The spin's selection sets the preset number, and the stored value is that number minus one:
    // 30 stores 29, 7 stores 6 and 1 stores 0.
    const int spin = CStoreGlobalPresetDlg::IDC_NUMBER_SPIN;
    // Each case runs the dialog to IDOK and answers the erase question with its own answer;
    // IDCANCEL stores nothing in either device. Typing 7 into the number field and selecting 45
    // both leave the default of 30, and selecting 0 gives number 1.
    const Case cases[] = {
        {{}, IDOK, {29}, "This will erase all presets at number 30, OK?"},
        {{}, IDCANCEL, {}, "This will erase all presets at number 30, OK?"},
        {{CDialogAction::SetText(CStoreGlobalPresetDlg::IDC_NUMBER, "7")},
         IDOK,
         {29},
         "This will erase all presets at number 30, OK?"}, // the field takes no typing
        {{CDialogAction::Select(spin, 7)}, IDOK, {6}, "This will erase all presets at number 7, OK?"},
        {{CDialogAction::Select(spin, 45)}, IDOK, {29}, "This will erase all presets at number 30, OK?"},
        {{CDialogAction::Select(spin, 0)}, IDOK, {0}, "This will erase all presets at number 1, OK?"},
    };
    for (const Case& c : cases) {
        // Cleared each round so the comparison sees only this round's stores.
        front->storedPresets.clear();
        sub->storedPresets.clear();
        modal->ExpectDialog(c.actions, IDOK);
        modal->ExpectMessageBox(c.answer);
        Click(Button("Store Global Preset"));
        // The question names the number shown, one more than the stored value.
        EXPECT_EQ(modal->Asked().back().text, c.question) << c.question;
        EXPECT_EQ(front->storedPresets, c.stored) << c.question;
        EXPECT_EQ(sub->storedPresets, c.stored) << c.question;
    }
}

} // namespace
