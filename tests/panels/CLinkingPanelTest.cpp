// The linking panel driven as a user drives it: links made with its buttons, members added and taken out with
// the arrows, the copy confirmation, the refusals, and the system file that keeps what was built.
#include "tests/panels/SystemPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "core/CLink.h"
#include "panels/CChannelListControl.h"
#include "panels/CDeviceListControl.h"
#include "panels/CLinkListControl.h"
#include "panels/CLinkingPanel.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/PanelPng.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

class LinkingPanelTest : public SystemPanelTest {
protected:
    // Binds to the linking panel the fixture's panel set owns, so the panel outlives the test's
    // reference.
    LinkingPanelTest() : panel(*Panels().GetLinkingPanel()) {}

    // The panel's control whose caption is given; the n-th of that caption.
    template <class T>
    T* Find(const std::string& caption, int n = 0)
    {
        // Walks the main list in order, counting n down only for controls of the asked type and
        // caption; so n = 1 for "<<" gives the second such button.
        for (CBaseControl* control : panel.GetMainList()) {
            auto* typed = dynamic_cast<T*>(control);
            if (typed != nullptr && typed->GetCaption() == caption && n-- == 0)
                return typed;
        }
        // Fails the test without stopping it; callers go on to use the null result.
        ADD_FAILURE() << "no control " << caption;
        return nullptr;
    }
    CButtonControl* Button(const std::string& caption, int n = 0) { return Find<CButtonControl>(caption, n); }
    // "<<" and ">>" come first for devices, then for channels.
    CButtonControl* AddDeviceArrow() { return Button("<<", 0); }
    CButtonControl* RemoveDeviceArrow() { return Button(">>", 0); }
    CButtonControl* AddChannelArrow() { return Button("<<", 1); }
    CButtonControl* RemoveChannelArrow() { return Button(">>", 1); }

    void ClickRow(CScrollableListControl* list, int row)
    {
        const CIntRect r = list->CalcRowRect(row);
        // Clicks the centre of the row's rectangle as the list reports it.
        ClickAt(CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    static std::vector<std::string> Rows(const CScrollableListControl* list)
    {
        std::vector<std::string> rows;
        // Row texts in list order, so ElementsAre checks order as well as content.
        for (int32_t i = 0; i < list->GetRowCount(); ++i)
            rows.push_back(list->GetRowText(i));
        return rows;
    }
    static std::vector<std::pair<int32_t, int32_t>> Members(const CLink* link)
    {
        std::vector<std::pair<int32_t, int32_t>> members;
        // Each member as (device key, channel), in link order.
        for (int i = 0; i < link->GetMemberCount(); ++i)
            members.emplace_back(link->GetMember(uint32_t(i)).GetDeviceKey(),
                                 link->GetMember(uint32_t(i)).GetChannel());
        return members;
    }

    CLinkingPanel& panel;
};

TEST_F(LinkingPanelTest, AnEmptySystemShowsNoMemberListsAndVeilsWhatNeedsALink)
{
    Show(panel, 760, 520);
    const std::vector<CBaseControl*> memberControls{panel.GetInLinkDeviceList(),
                                                    panel.GetAvailableDeviceList(),
                                                    panel.GetInLinkChannelList(),
                                                    panel.GetAvailableChannelList(),
                                                    AddDeviceArrow(),
                                                    RemoveDeviceArrow(),
                                                    AddChannelArrow(),
                                                    RemoveChannelArrow()};
    for (CBaseControl* control : memberControls)
        EXPECT_FALSE(control->IsVisible());
    // With no link yet, there is nothing to delete and Link All has nothing to apply to.
    EXPECT_FALSE(Button("Delete Link")->GetShown().available);
    EXPECT_FALSE(Find<CCheckBoxControl>("Link All")->GetShown().available);
    EXPECT_TRUE(Button("Add Device Link")->GetShown().available);
    EXPECT_EQ(panel.GetTitle(), "Linking Panel");
}

TEST_F(LinkingPanelTest, ADeviceLinkIsBuiltThroughThePanelAndTheFileKeepsIt)
{
    AddThreeDevices();
    Show(panel, 760, 520);

    Click(Button("Add Device Link"));
    ASSERT_EQ(core.GetLinks().size(), 1u);
    EXPECT_EQ(core.GetLinks()[0]->GetName(), "Device Link 1");
    EXPECT_TRUE(core.IsModified());
    EXPECT_TRUE(panel.GetInLinkDeviceList()->IsVisible());
    EXPECT_FALSE(panel.GetInLinkChannelList()->IsVisible());
    // Before any member joins, all three devices are offered.
    EXPECT_THAT(Rows(panel.GetAvailableDeviceList()), ElementsAre("Front", "Fill", "Sub"));
    EXPECT_TRUE(Find<CCheckBoxControl>("Link All")->IsTicked());
    EXPECT_FALSE(Find<CCheckBoxControl>("Input EQ")->GetShown().available) << "classes only with Link All Except";

    // The first member joins without a question and nothing is copied to it.
    core.SetModified(false);
    Click(AddDeviceArrow());
    EXPECT_THAT(Rows(panel.GetInLinkDeviceList()), ElementsAre("Front"));
    EXPECT_TRUE(front->pastes.empty());
    EXPECT_TRUE(core.IsModified());
    // Only the first member's family may join now.
    EXPECT_THAT(Rows(panel.GetAvailableDeviceList()), ElementsAre("Fill"));

    // A locked device is refused with the warning and stays out.
    fill->locked = true;
    modal->ExpectMessageBox(IDOK);
    Click(AddDeviceArrow());
    EXPECT_EQ(modal->Asked().back().text, "Cannot add a locked device to a link - unlock the device first");
    EXPECT_THAT(Rows(panel.GetInLinkDeviceList()), ElementsAre("Front"));

    // Joining a link with members copies the first member's settings, after the user agreed.
    fill->locked = false;
    // Declining the copy question keeps Fill out of the link and pastes nothing into it.
    modal->ExpectMessageBox(IDCANCEL);
    Click(AddDeviceArrow());
    EXPECT_EQ(modal->Asked().back().text, "This will copy current settings from Front to Fill");
    EXPECT_TRUE(fill->pastes.empty());
    EXPECT_THAT(Rows(panel.GetInLinkDeviceList()), ElementsAre("Front"));

    ClickBox(Find<CCheckBoxControl>("Link All Except"));
    ClickBox(Find<CCheckBoxControl>("Input EQ"));
    // Ticking Input EQ under Link All Except adds 16 to the class mask.
    EXPECT_EQ(core.GetLinks()[0]->GetClassMask(), CLink::kLinkAllExcept | 16);
    modal->ExpectMessageBox(IDOK);
    Click(AddDeviceArrow());
    // The paste record gives the source member and the mask as the fixture's device writes them.
    EXPECT_THAT(fill->pastes, ElementsAre("from Front mask 18"));
    EXPECT_THAT(Rows(panel.GetInLinkDeviceList()), ElementsAre("Front", "Fill"));
    EXPECT_TRUE(Rows(panel.GetAvailableDeviceList()).empty());
    DumpPanelPng(panel, "linking-panel-device-link");

    // Saving, starting a new system and reopening shows that the name, class mask and member order
    // all survive the file.
    CScratchFolder folder;
    const auto path = folder.Path() / "linked.vma";
    ASSERT_TRUE(core.SaveSystemFile(path));
    core.NewSystem(false);
    ASSERT_TRUE(core.OpenSystemFile(path));
    ASSERT_EQ(core.GetLinks().size(), 1u);
    const CLink* link = core.GetLinks()[0];
    EXPECT_EQ(link->GetName(), "Device Link 1");
    EXPECT_EQ(link->GetClassMask(), CLink::kLinkAllExcept | 16);
    ASSERT_EQ(link->GetMemberCount(), 2);
    EXPECT_EQ(core.FindDevice(link->GetMember(0).GetDeviceKey())->GetName(), "Front");
    EXPECT_EQ(core.FindDevice(link->GetMember(1).GetDeviceKey())->GetName(), "Fill");
}

TEST_F(LinkingPanelTest, ADeviceOfAFamilyThatIsNotLinkableJoinsNoLinkThatHasMembers)
{
    // Registers traits for the family of CDeviceA that mark it not linkable; Front and Fill are
    // both of this family.
    CFamilyTraits a = CFamilyTraits::Of<CDeviceA>("Test A", {kModelA});
    a.linkable = false;
    CFamilyRegistry::Instance().Register(std::move(a));
    AddThreeDevices();
    Show(panel, 760, 520);

    Click(Button("Add Device Link"));
    // The first member still joins; only later members are refused.
    Click(AddDeviceArrow());
    EXPECT_THAT(Rows(panel.GetInLinkDeviceList()), ElementsAre("Front"));
    EXPECT_TRUE(Rows(panel.GetAvailableDeviceList()).empty()) << "Fill is of Front's family, which is not linkable";
}

TEST_F(LinkingPanelTest, AChannelLinkTakesOnlyChannelsOfTheFirstMembersSideAndFamily)
{
    AddThreeDevices();
    Show(panel, 760, 520);
    Click(Button("Add Device Link"));
    Click(Button("Add Channel Link"));
    // Adding the channel link leaves link 0 selected; the next click on row 1 selects the new
    // link.
    EXPECT_EQ(core.GetSelectedLink(), 0) << "a new link is not selected";
    ClickRow(panel.GetLinkList(), 1);
    EXPECT_EQ(core.GetSelectedLink(), 1);
    EXPECT_TRUE(panel.GetInLinkChannelList()->IsVisible());
    EXPECT_FALSE(panel.GetInLinkDeviceList()->IsVisible());
    // Every channel of the three devices is offered before a first member joins.
    EXPECT_EQ(Rows(panel.GetAvailableChannelList()).size(), 12u);

    ClickRow(panel.GetAvailableChannelList(), 6); // Fill - Out 1
    Click(AddChannelArrow());
    EXPECT_THAT(Rows(panel.GetInLinkChannelList()), ElementsAre("Fill - Out 1"));
    EXPECT_THAT(Rows(panel.GetAvailableChannelList()), ElementsAre("Front - Out 1", "Front - Out 2", "Fill - Out 2"))
        << "outputs of the first member's family only";
    EXPECT_TRUE(Find<CCheckBoxControl>("Output EQ")->GetShown().available == false) << "not while Link All";
    ClickBox(Find<CCheckBoxControl>("Link All Except"));
    EXPECT_TRUE(Find<CCheckBoxControl>("Output EQ")->GetShown().available);
    EXPECT_FALSE(Find<CCheckBoxControl>("Input EQ")->GetShown().available);
    EXPECT_FALSE(Find<CCheckBoxControl>("Matrix")->GetShown().available);

    // The selection fell back to the first row when the rows shrank.
    modal->ExpectMessageBox(IDOK);
    Click(AddChannelArrow());
    // The question names the channels as the lists do: of one device, only the channel tells them apart.
    EXPECT_EQ(modal->Asked().back().text, "This will copy current settings from Fill - Out 1 to Front - Out 1");
    // The copy goes from the first member to the joining channel, as the fixture's device records
    // it.
    EXPECT_THAT(front->pastes, ElementsAre("channel 2 of Fill to 2 mask 2"));
    EXPECT_THAT(Rows(panel.GetInLinkChannelList()), ElementsAre("Fill - Out 1", "Front - Out 1"));
    ASSERT_THAT(Rows(panel.GetAvailableChannelList()), ElementsAre("Front - Out 2", "Fill - Out 2"));
    // Declining leaves both lists as they were.
    modal->ExpectMessageBox(IDCANCEL);
    ClickRow(panel.GetAvailableChannelList(), 1);
    Click(AddChannelArrow());
    EXPECT_EQ(modal->Asked().back().text, "This will copy current settings from Fill - Out 1 to Fill - Out 2");
    EXPECT_THAT(Rows(panel.GetInLinkChannelList()), ElementsAre("Fill - Out 1", "Front - Out 1"));
    // Row 0 is selected again before the screenshot.
    ClickRow(panel.GetAvailableChannelList(), 0);

    DumpPanelPng(panel, "linking-panel-channel-link");

    // ">>" takes out the member at the chosen row.
    core.SetModified(false);
    // Row 1 is Front - Out 1, the member that joined second.
    ClickRow(panel.GetInLinkChannelList(), 1);
    Click(RemoveChannelArrow());
    EXPECT_THAT(Members(core.GetLinks()[1]), ElementsAre(std::pair(fill->GetKey(), 2)));
    EXPECT_TRUE(core.IsModified());
    // A second click takes out the remaining member.
    Click(RemoveChannelArrow());
    EXPECT_TRUE(Members(core.GetLinks()[1]).empty());
    // With nothing left, the arrow only refreshes.
    Click(RemoveChannelArrow());
    EXPECT_TRUE(Members(core.GetLinks()[1]).empty());
}

TEST_F(LinkingPanelTest, AStaleRowOfADeletedLinkRemovesNothing)
{
    AddThreeDevices();
    Show(panel, 760, 520);
    Click(Button("Add Device Link"));
    Click(AddDeviceArrow());
    Click(Button("Add Device Link"));
    ClickRow(panel.GetLinkList(), 1);
    // Deleting link 1 leaves the selection index at 1, past the one remaining link.
    Click(Button("Delete Link"));
    // The selection now lies beyond the links: nothing is shown, nothing can be deleted or removed.
    EXPECT_EQ(core.GetSelectedLink(), 1);
    EXPECT_FALSE(panel.GetInLinkDeviceList()->IsVisible());
    EXPECT_FALSE(Button("Delete Link")->GetShown().available);
    EXPECT_EQ(panel.GetLinkList()->GetSelectedRow(), 1) << "no row highlighted";
    // The button is not available here, so this click deletes nothing: link 0 and its member
    // remain.
    Click(Button("Delete Link"));
    ASSERT_EQ(core.GetLinks().size(), 1u);
    EXPECT_THAT(Members(core.GetLinks()[0]), ElementsAre(std::pair(front->GetKey(), 0)));

    // Once the link is chosen again, ">>" takes its member out and every device is offered again.
    ClickRow(panel.GetLinkList(), 0);
    EXPECT_TRUE(Button("Delete Link")->GetShown().available);
    Click(RemoveDeviceArrow());
    EXPECT_TRUE(Members(core.GetLinks()[0]).empty());
    EXPECT_THAT(Rows(panel.GetAvailableDeviceList()), ElementsAre("Front", "Fill", "Sub"));
}

TEST_F(LinkingPanelTest, DevicesRemovedOrAddedWhileThePanelIsHiddenAreShownAsTheyAre)
{
    AddThreeDevices();
    Show(panel, 760, 520);
    Click(Button("Add Device Link"));
    // Hiding the panel first means the removal below happens while the panel is not shown.
    core.SetRightPanel(nullptr);
    core.RemoveDevice(front->GetKey(), false);
    // Cleared so the test keeps no pointer to the removed device.
    front = nullptr;
    // Shown again at the same size: nothing is laid out anew, the pane only repaints.
    core.SetRightPanel(&panel);
    Repaint();
    EXPECT_THAT(Rows(panel.GetAvailableDeviceList()), ElementsAre("Fill", "Sub"));
    core.SetRightPanel(nullptr);
    // A device of the other family is added while the panel is hidden.
    AddDevice<CDeviceB>(kModelB, "Delay");
    core.SetRightPanel(&panel);
    Repaint();
    EXPECT_THAT(Rows(panel.GetAvailableDeviceList()), ElementsAre("Fill", "Sub", "Delay"));
    // Fill, the first row offered, becomes the first member.
    Click(AddDeviceArrow());
    ASSERT_EQ(core.GetLinks()[0]->GetMemberCount(), 1);
    EXPECT_EQ(core.GetLinks()[0]->GetMember(0).GetDeviceKey(), fill->GetKey());
}

TEST_F(LinkingPanelTest, RenamingALinkInPlaceKeepsTheNameAndMarksTheSystemModified)
{
    AddThreeDevices();
    Show(panel, 760, 520);
    Click(Button("Add Device Link"));
    core.SetModified(false);
    CLinkListControl* list = panel.GetLinkList();
    // Row 0's name opens for editing; Return commits the text typed in.
    ASSERT_TRUE(list->BeginRename(0));
    list->GetNameEditor().SetWindowText("Main PA");
    list->GetNameEditor().OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(core.GetLinks()[0]->GetName(), "Main PA");
    EXPECT_TRUE(core.IsModified());
    core.SetModified(false);
    ASSERT_TRUE(list->BeginRename(0));
    // Escape leaves the name as it was and the system not modified.
    list->GetNameEditor().OnKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(core.GetLinks()[0]->GetName(), "Main PA");
    EXPECT_FALSE(core.IsModified());
}

} // namespace
