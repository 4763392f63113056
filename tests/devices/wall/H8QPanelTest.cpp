// The H8Q panel offscreen: the tabs and what each shows, the editor group of each pane kind, the buttons that
// follow the device, the shared pictures, the colours and title of each model and the pop-up menu.

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDevicePresetListControl.h"
#include "controls/CImageControl.h"
#include "controls/CTextControl.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QTimedPresetListControl.h"
#include "devices/wall/panel/CH8QUserListControl.h"
#include "devices/wall/panel/H8QPanelPictures.h"
#include "tests/devices/wall/H8QPanelFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using Group = CH8QControlPanel::Group;

namespace {

// Returns the visibility of the group's first control and fails the test if any other member
// differs. The group must have at least one control.
bool H8QGroupShown(const CH8QControlPanel& panel, Group group)
{
    const auto controls = panel.GetGroup(group);
    const bool first = controls.front()->IsVisible();
    for (const CBaseControl* c : controls)
        EXPECT_EQ(c->IsVisible(), first) << "a group shows or hides as a whole";
    return first;
}

// Matches by pointer identity with a linear search.
bool InList(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

} // namespace

TEST_F(H8QPanelTest, ADeviceMakesItsPanelWhenFirstShownAndAnswersNoTabBefore)
{
    EXPECT_EQ(device->FindControlPanel(), nullptr) << "a device never shown has no panel";
    // Before any panel exists, reading the tab parameter gives an empty CParamValue rather than 0.
    EXPECT_EQ(Get(Param(H8Q_PARAM_TAB_PANES)), CParamValue()) << "without a panel no tab is shown";
    Show();
    ASSERT_NE(device->FindControlPanel(), nullptr);
    // A second lookup returns the same panel, so showing the device did not build another one.
    EXPECT_EQ(device->FindControlPanel(), device->GetControlPanel()) << "made once";
    EXPECT_EQ(Read(H8Q_PARAM_TAB_PANES), 1);
}

TEST_F(H8QPanelTest, ANewPanelShowsThePanesTabAndTheHeaderBelongsToEveryTab)
{
    Show();
    CH8QControlPanel& p = Panel();
    EXPECT_EQ(p.GetCurrentTab(), H8Q_PARAM_TAB_PANES);
    EXPECT_EQ(p.GetControls(), &p.GetTabList(H8Q_PARAM_TAB_PANES));
    EXPECT_EQ(Read(H8Q_PARAM_TAB_PANES), 1);
    EXPECT_EQ(Read(H8Q_PARAM_TAB_SETTINGS), 0);
    // The header is eleven controls, and each must appear in all three tab lists.
    const CBaseControl* header[] = {p.IdButton(),   p.Logo(),       p.NameField(), p.UpgradeButton(),
                                    p.EveButton(),  p.RtcButton(),  p.RtcField(),  p.SetTimeButton(),
                                    p.TabButton(0), p.TabButton(1), p.TabButton(2)};
    for (int32_t tab : {H8Q_PARAM_TAB_PANES, H8Q_PARAM_TAB_TIMED_PRESETS, H8Q_PARAM_TAB_SETTINGS})
        for (const CBaseControl* c : header)
            EXPECT_TRUE(InList(p.GetTabList(tab), c)) << tab;
    // Each tab's own controls are in its list only.
    EXPECT_TRUE(InList(p.GetTabList(H8Q_PARAM_TAB_PANES), p.PageList()));
    EXPECT_FALSE(InList(p.GetTabList(H8Q_PARAM_TAB_SETTINGS), p.PageList()));
    EXPECT_TRUE(InList(p.GetTabList(H8Q_PARAM_TAB_SETTINGS), p.UserList()));
    EXPECT_TRUE(InList(p.GetTabList(H8Q_PARAM_TAB_TIMED_PRESETS), p.TimedPresetList()));
    EXPECT_FALSE(InList(p.GetTabList(H8Q_PARAM_TAB_PANES), p.TimedPresetList()));
    // The panes tab holds more than the header alone.
    EXPECT_TRUE(p.GetTabList(H8Q_PARAM_TAB_PANES).size() > std::size(header));
}

TEST_F(H8QPanelTest, ATabCommandShowsThatTabsControlsAndHidesTheOthers)
{
    // A single gain pane gives the gain editor a pane to show while the panes tab is active.
    MakePanes({H8Q_ADD_GAIN_CHANGE});
    Show();
    CH8QControlPanel& p = Panel();
    struct Case {
        std::int32_t tab;
        bool pages, users, timed, gainEditor;
    };
    // Settings comes first and last, so the switch back to it from the panes tab is checked as
    // well. Each row gives, in order, whether the page list, user list, timed list and gain editor
    // are shown.
    const Case cases[] = {{H8Q_PARAM_TAB_SETTINGS, false, true, false, false},
                          {H8Q_PARAM_TAB_TIMED_PRESETS, false, false, true, false},
                          {H8Q_PARAM_TAB_PANES, true, false, false, true},
                          {H8Q_PARAM_TAB_SETTINGS, false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Command(c.tab);
        EXPECT_EQ(p.GetCurrentTab(), c.tab);
        EXPECT_EQ(p.GetControls(), &p.GetTabList(c.tab));
        // The active tab's parameter reads 1.
        EXPECT_EQ(Read(c.tab), 1) << "the tab's button reads lit";
        EXPECT_EQ(p.PageList()->IsVisible(), c.pages);
        EXPECT_EQ(p.AddPageButton()->IsVisible(), c.pages);
        EXPECT_EQ(p.UserList()->IsVisible(), c.users);
        EXPECT_EQ(p.LockButton()->IsVisible(), c.users);
        EXPECT_EQ(p.TimedPresetList()->IsVisible(), c.timed);
        EXPECT_EQ(H8QGroupShown(p, Group::Gain), c.gainEditor);
        EXPECT_TRUE(p.NameField()->IsVisible());
    }
    // An id that names no tab changes nothing shown.
    p.ShowTab(12);
    EXPECT_TRUE(p.UserList()->IsVisible());
}

TEST_F(H8QPanelTest, EachPaneKindShowsItsEditorGroupAloneInThePanesColour)
{
    const std::int32_t commands[] = {H8Q_ADD_PRESET_RECALL,    H8Q_ADD_GAIN_CHANGE, H8Q_ADD_ROUTING_CHANGE,
                                     H8Q_ADD_SOURCE_SELECT,    H8Q_ADD_IP_COMMAND,  H8Q_ADD_OVK_GAIN_CHANGE,
                                     H8Q_ADD_OVK_SOURCE_SELECT};
    // One pane of each kind in the same order as kGroups, so page g is expected to show group g
    // alone.
    MakePanes(std::vector<std::int32_t>(std::begin(commands), std::end(commands)));
    Show();
    CH8QControlPanel& p = Panel();
    for (std::int32_t page = 0; page < 7; ++page) {
        SCOPED_TRACE(page);
        // Each page gets its own colour, for example 0xFF102033 for page 3, so the colour button
        // shows which pane it was read from.
        device->GetPane(device->GetItemSlotWord(page) >> 24)->SetColour(CColour(0xFF102030u + std::uint32_t(page)));
        Select(page);
        // The update after the colour change and the selection makes the panel read the new state.
        p.UpdateFromDevice();
        for (std::size_t g = 0; g < CH8QControlPanel::kGroups.size(); ++g)
            EXPECT_EQ(H8QGroupShown(p, CH8QControlPanel::kGroups[g]), std::int32_t(g) == page);
        EXPECT_EQ(p.PaneColourButton(CH8QControlPanel::kGroups[std::size_t(page)])->GetColour().GetARGB(),
                  0xFF102030u + std::uint32_t(page));
    }
    // The partner-amplifier gain pane has no minimum-mutes setting, but a subzone.
    Select(5);
    EXPECT_TRUE(p.OVKPercentBox()->IsVisible());
    EXPECT_TRUE(p.OVKSubzoneBox()->IsVisible());
    EXPECT_FALSE(p.OVKMinMutesBox()->IsVisible());
    // Its source-select sibling shows none of the gain pane's controls.
    Select(6);
    EXPECT_TRUE(p.AddOVKStateButton()->IsVisible());
    EXPECT_FALSE(p.OVKSubzoneBox()->IsVisible());
    EXPECT_FALSE(p.AddOVKGainTargetButton()->IsVisible());
    // No pane selected: only the page list and its two buttons.
    Select(-1);
    for (Group g : CH8QControlPanel::kGroups)
        EXPECT_FALSE(H8QGroupShown(p, g));
    EXPECT_TRUE(p.PageList()->IsVisible());
    EXPECT_TRUE(p.DeletePageButton()->IsVisible());
}

TEST_F(H8QPanelTest, ATimedPresetShowsItsScheduleOnlyWhileEnabled)
{
    Show();
    CH8QControlPanel& p = Panel();
    Command(H8Q_PARAM_TAB_TIMED_PRESETS);
    // The hour field is the reference, and every other schedule control must match its visibility.
    auto scheduleShown = [&] {
        const bool shown = p.HourField()->IsVisible();
        for (const CBaseControl* c : std::initializer_list<const CBaseControl*>{
                 p.MinuteField(), p.TimedRecalled(), p.TimedAvailable(), p.AddTimedButton(), p.RemoveTimedButton(),
                 p.DayBox(0), p.DayBox(6)})
            EXPECT_EQ(c->IsVisible(), shown);
        return shown;
    };
    EXPECT_TRUE(p.TimedPresetList()->IsVisible());
    EXPECT_FALSE(scheduleShown());
    // The enable command acts on the selected timed preset, here preset 0, the one later
    // reselected.
    Command(H8Q_PARAM_TIMED_PRESET_ENABLED, 1);
    EXPECT_TRUE(scheduleShown());
    // Another timed preset, not enabled.
    Command(H8Q_PARAM_SELECTED_TIMED_PRESET, 3);
    EXPECT_FALSE(scheduleShown());
    // Not on another tab.
    Command(H8Q_PARAM_SELECTED_TIMED_PRESET, 0);
    Command(H8Q_PARAM_TAB_PANES);
    EXPECT_FALSE(scheduleShown());
}

TEST_F(H8QPanelTest, ATimedPresetIsEnabledByItsBoxAndDrawnDimmedWhileDisabled)
{
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        SetScreenDpi(dpi);
        Show(ScaleDpi(840), ScaleDpi(700));
        CH8QControlPanel& p = Panel();
        Command(H8Q_PARAM_TAB_TIMED_PRESETS);
        const CH8QTimedPresetListControl* list = p.TimedPresetList();
        // The list has one row per timed preset on the device.
        ASSERT_EQ(list->GetRowCount(), CH8QDevice::kTimedPresets);
        // The name stops short of the box, which ends a pixel before the row's end.
        const CIntRect row = list->CalcRowRect(2);
        const CIntRect box = list->GetEnableBoxRect(2);
        // The box is 14 scaled pixels wide and ends 1 scaled pixel short of the row's right edge,
        // spanning the row's full height.
        EXPECT_EQ(box, CIntRect(row.right - ScaleDpi(1) - ScaleDpi(14), row.top, row.right - ScaleDpi(1), row.bottom));
        // The name rectangle ends exactly where the box begins.
        EXPECT_EQ(list->GetRowRect(2).right, box.left);

        // A press on the box of a disabled preset selects it and enables it; its schedule can then be edited.
        ClickAt(CIntPoint(box.left + box.Width() / 2, box.top + box.Height() / 2));
        EXPECT_EQ(Read(H8Q_PARAM_SELECTED_TIMED_PRESET), 2);
        EXPECT_EQ(Read(H8Q_PARAM_TIMED_PRESET_ENABLED, 2), 1);
        EXPECT_TRUE(p.HourField()->IsVisible());
        // A press on the name selects only.
        ClickRow(list, 4);
        EXPECT_EQ(Read(H8Q_PARAM_SELECTED_TIMED_PRESET), 4);
        EXPECT_EQ(Read(H8Q_PARAM_TIMED_PRESET_ENABLED, 4), 0);
        EXPECT_FALSE(p.HourField()->IsVisible());

        p.RefreshFromModel();
        p.RedrawVisible();
        CDC* dc = p.GetMemoryDC();
        const struct {
            int row;
            COLORREF outline, middle;
        } rows[] = {{2, RGB(255, 255, 255), RGB(255, 255, 255)}, {3, RGB(127, 127, 127), RGB(0, 0, 0)}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.row);
            const CIntRect b = list->GetEnableBoxRect(r.row);
            // Pixels are sampled on the box's middle line, once at its left edge and once at its
            // centre.
            const int y = (b.top + b.bottom) / 2;
            EXPECT_EQ(dc->GetPixel(b.left, y), r.outline);
            EXPECT_EQ(dc->GetPixel((b.left + b.right) / 2, y), r.middle);
            EXPECT_EQ(list->GetRowColour(r.row).GetARGB(), r.row == 2 ? 0xFFFFFFFFu : 0xFF7F7F7Fu);
        }
        // A second press on the box disables the preset again.
        ClickAt(CIntPoint(box.left + box.Width() / 2, box.top + box.Height() / 2));
        EXPECT_EQ(Read(H8Q_PARAM_TIMED_PRESET_ENABLED, 2), 0);
        EXPECT_FALSE(p.HourField()->IsVisible());
        // Detached so the next dpi pass shows a new panel.
        FamilyPanelHost::Detach(&p);
    }
}

TEST_F(H8QPanelTest, APageNamingADeviceMissingFromTheSystemIsListedInYellow)
{
    // Page 0 is a gain pane, so case i is written to preset page i + 1, each with a single preset
    // entry whose key is 0.
    MakePanes({H8Q_ADD_GAIN_CHANGE, H8Q_ADD_PRESET_RECALL, H8Q_ADD_PRESET_RECALL, H8Q_ADD_PRESET_RECALL});
    const auto cases = MissingDeviceCases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        PaneAt<CH8QPresetRecallItemData>(std::int32_t(i) + 1).presets = {{cases[i].mac, 1, 0}};
    Show();
    ExpectMissingDevicesInYellow(Panel().PageList());
}

TEST_F(H8QPanelTest, TheHeaderButtonsFollowTheConnectionTheClockAndTheServiceSwitch)
{
    Show();
    CH8QControlPanel& p = Panel();
    struct Case {
        bool online;
        std::int32_t clockOffset;
        bool service;
        bool setTime;
    };
    // While online with the service switch off, an offset of 60 hides the set-time button and 61
    // or -61 shows it. Offline with an offset of 600 hides it, and the service switch shows it at
    // offset 0 whether online or not.
    const Case cases[] = {{true, 60, false, false},   {true, 61, false, true}, {true, -61, false, true},
                          {false, 600, false, false}, {false, 0, true, true},  {true, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockOffset);
        device->SetConnected(c.online);
        device->SetClockOffset(c.clockOffset);
        device->SetServiceControlsShown(c.service);
        p.UpdateFromDevice();
        EXPECT_EQ(p.SetTimeButton()->IsVisible(), c.setTime);
        EXPECT_EQ(p.EveButton()->IsVisible(), c.service);
        EXPECT_EQ(p.RtcButton()->IsVisible(), c.service);
        EXPECT_EQ(p.RtcField()->IsVisible(), c.service);
        // The upgrade button is checked only in the offline cases.
        if (!c.online) {
            EXPECT_FALSE(p.UpgradeButton()->IsVisible()) << "an offline device is never upgraded";
        }
    }
}

TEST_F(H8QPanelTest, TheNetworkEditorShowsItsFieldsOnlyWhileOpenAndTheAddressAlways)
{
    Show();
    CH8QControlPanel& p = Panel();
    Command(H8Q_PARAM_TAB_SETTINGS);
    // On the settings tab these three stay hidden until advanced IP is set to 1, while the IP
    // field shows either way.
    const CBaseControl* network[] = {p.DhcpBox(), p.SubnetField(), p.ApplyButton()};
    for (const CBaseControl* c : network)
        EXPECT_FALSE(c->IsVisible());
    EXPECT_TRUE(p.IpField()->IsVisible());
    Command(H8Q_PARAM_IP_ADVANCED, 1);
    for (const CBaseControl* c : network)
        EXPECT_TRUE(c->IsVisible());
    EXPECT_TRUE(p.IpField()->IsVisible());
    // Leaving the settings tab hides them even though advanced IP is still on.
    Command(H8Q_PARAM_TAB_PANES);
    for (const CBaseControl* c : network)
        EXPECT_FALSE(c->IsVisible()) << "only on the Settings tab";
}

TEST_F(H8QPanelTest, TheRegionsAndIncrementsAreOfferedWithTheirValues)
{
    const CComboBoxControl& regions = *Panel().RegionBox();
    ASSERT_EQ(regions.GetItemCount(), 16);
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < regions.GetItemCount(); ++i)
        values.push_back(regions.GetItemValue(i));
    // Sixteen values with 2 skipped: 1, then 3 through 17.
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(regions.GetItemText(0), "UK & Europe");
    EXPECT_EQ(regions.GetItemText(15), "New Zealand - Chatham");
    for (const CComboBoxControl* steps : {Panel().StepBox(), Panel().OVKStepBox()}) {
        ASSERT_EQ(steps->GetItemCount(), 4);
        // Both step boxes pair the text 1.0dB with the value 100, one hundredth of a dB per unit.
        EXPECT_EQ(steps->GetItemText(3), "1.0dB");
        EXPECT_EQ(steps->GetItemValue(3), 100);
    }
    EXPECT_EQ(Panel().FormatBox(2)->GetItemText(1), "ASCII");
    EXPECT_EQ(Panel().ProtocolBox(1)->GetItemText(1), "TCP");
}

TEST_F(H8QPanelTest, EachModelHasItsColoursLogoAndTitle)
{
    struct Case {
        std::int32_t model;
        std::uint32_t accent, background, highlight;
        const char* title;
    };
    // On 405 and 406 the background differs from the accent, and on 407 the highlight differs from
    // the accent.
    const Case cases[] = {{405, 0xFF009CBE, 0xFF606060, 0xFF009CBE, "Velmont H8Q-405 - Stage"},
                          {406, 0xFF93ADB2, 0xFF202020, 0xFF93ADB2, "Velmont H8Q-406 - Stage"},
                          {407, 0xFF811B50, 0xFF811B50, 0xFFC12978, "Velmont H8Q-407 - Stage"}};
    // Keys 30, 31 and 32, one for each added device.
    std::int32_t key = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CH8QControlPanel& p = PanelOf(*AddDevice(c.model, key++));
        EXPECT_EQ(p.GetAccentColour(), c.accent);
        EXPECT_EQ(p.GetBackgroundColour(), c.background);
        EXPECT_EQ(p.GetHighlightColour(), c.highlight);
        EXPECT_EQ(p.GetTitle(), c.title);
        EXPECT_EQ(p.Logo()->GetImage(), H8QPanelPictures::Logo(c.model));
        EXPECT_EQ(p.LockButton()->GetColour().GetARGB(), c.accent) << "buttons take the accent";
    }
}

TEST_F(H8QPanelTest, ThePicturesAreSharedWhileAnyPanelLives)
{
    // The fixture's device already has a panel, so the holder count starts at one or more.
    ASSERT_NE(device->GetControlPanel(), nullptr) << "the device's own panel holds the pictures first";
    const int before = H8QPanelPictures::HolderCount();
    ASSERT_GE(before, 1);
    CImageHolder* logo = H8QPanelPictures::Logo(405);
    ASSERT_NE(logo, nullptr);
    {
        // The second panel adds one holder for as long as it is in scope, and its destruction at
        // the closing brace removes it.
        CH8QControlPanel second(&core, device);
        EXPECT_EQ(H8QPanelPictures::HolderCount(), before + 1);
        EXPECT_EQ(H8QPanelPictures::Logo(405), logo) << "a second panel draws nothing again";
    }
    EXPECT_EQ(H8QPanelPictures::HolderCount(), before);
    // The logo pointer is unchanged after the second panel goes.
    EXPECT_EQ(H8QPanelPictures::Logo(405), logo) << "closing one of two keeps them";
}

TEST_F(H8QPanelTest, TheRightClickMenuOffersPasteOnlyAfterACopy)
{
    Show();
    // The menu is opened at point (600, 600) on the shown panel.
    ExpectPasteOnlyAfterACopy(CIntPoint(600, 600));
}
