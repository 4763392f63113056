// The ZKN52 panel's construction (bindings, pages, shared pictures, model colours, contact lists) and its page
// state: which controls each page shows by lock, permission bits, model and device state, and the keyboard order.
#include "tests/devices/zkn52/ZKN52PanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "devices/zkn52/ZKN52Commands.h"
#include "devices/zkn52/panel/ZKN52PanelImages.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/support/CScratchFolder.h"

#include <algorithm>
#include <functional>

namespace {

using C = CZKN52ControlPanel;
using Pick = std::function<const CBaseControl*(const C&)>;

bool Listed(const C& panel, int page, const CBaseControl* control)
{
    // Membership is by pointer identity in the page's control list.
    const auto& list = panel.PageControls(page);
    return std::find(list.begin(), list.end(), control) != list.end();
}

} // namespace

TEST_F(ZKN52PanelTest, EveryControlIsBoundToItsParameterAndFiledInItsPages)
{
    CZKN52Device* d = Make(502);
    const C& panel = Panel(d);
    // The device key. It opens every expected address, and the crosspoint row uses it again as the
    // fifth field.
    const std::int32_t K = d->GetKey();
    // One expected binding: the six-field address the control must carry, and exactly the page ids
    // whose control lists hold it.
    struct Row {
        const char* what;
        Pick control;
        CParamAddress address;
        std::vector<int> pages;
    } rows[] = {
        {"ID", [](const C& p) { return p.GetPageButton(10); }, {K, -1, 0, 10, 0, 0}, {0, 1, 2, 3, 4, 5, 35}},
        {"Matrix", [](const C& p) { return p.GetPageButton(3); }, {K, -1, 0, 3, 0, 0}, {0, 1, 2, 3, 4, 5}},
        {"gain of output 3", [](const C& p) { return p.GetChannel(2).gainText; }, {K, 2, 0, 0, 0, 0}, {0}},
        {"fader of output 12", [](const C& p) { return p.GetChannel(11).fader; }, {K, 11, 0, 0, 0, 0}, {1}},
        {"meter of output 12", [](const C& p) { return p.GetChannel(11).meter; }, {K, 11, 7, 0, 0, 0}, {1}},
        {"reduction of output 1", [](const C& p) { return p.GetChannel(0).grMeter; }, {K, 0, 8, 0, 0, 0}, {0}},
        {"name of output 9", [](const C& p) { return p.GetChannel(8).name; }, {K, -1, 8, 19, 0, 0}, {1}},
        {"limiter of output 5", [](const C& p) { return p.GetChannel(4).limiterAuto; }, {K, 4, 4, 5, 0, 0}, {0}},
        {"EQ summary of output 16", [](const C& p) { return p.GetChannel(15).eqSummary; }, {K, -1, 0, 2, 1, 15}, {1}},
        {"linked outputs of output 4", [](const C& p) { return p.GetChannel(3).heading; }, {K, -1, 3, 28, 0, 0}, {2}},
        {"output button 4", [](const C& p) { return p.GetChannel(3).select; }, {K, -1, 3, 7, 0, 0}, {2}},
        {"EQ-bypass of output 2", [](const C& p) { return p.GetChannel(1).bypassAll; }, {K, 1, -1, 32, 0, 0}, {2}},
        {"Force Flat of output 2", [](const C& p) { return p.GetChannel(1).forceFlat; }, {K, -1, 0, 33, 1, 0}, {2}},
        {"offset gain of output 10", [](const C& p) { return p.GetOffsetGain(9); }, {K, 9, 13, 0, 0, 0}, {1, 2}},
        {"band 5 Q of output 1", [](const C& p) { return p.GetChannel(0).bandQ[4]; }, {K, 0, 3, 3, 4, 0}, {2}},
        {"low-pass bypass", [](const C& p) { return p.GetChannel(0).lpBypass; }, {K, 0, 3, 5, 17, 0}, {2}},
        {"crosspoint input 3 to output 7", [](const C& p) { return p.GetMatrixKnob(2, 6); }, {K, 6, 12, 0, K, 2}, {3}},
        {"input gain 5", [](const C& p) { return p.GetInputGainText(4); }, {K, 4, 14, 0, 0, 0}, {3}},
        {"volume", [](const C& p) { return p.GetVolumeKnob(); }, {K, 0, 0, 0, 0, 0}, {35}},
        {"preset button 6", [](const C& p) { return p.GetLockedPresetButton(5); }, {K, -1, 0, 37, 5, 0}, {35}},
        {"locked meter 16", [](const C& p) { return p.GetLockedMeter(15); }, {K, 15, 7, 0, 0, 0}, {35}},
        {"device name", [](const C& p) { return p.GetDeviceNameText(); }, {K, -1, 0, 8, 0, 0}, {0, 1, 2, 3, 4, 5, 35}},
        {"contact 3 preset", [](const C& p) { return p.GetContactPreset(2); }, {K, -1, 0, 38, 2, 0}, {5}},
        {"Reset", [](const C& p) { return p.GetPresetsButton(24); }, {K, -1, 0, 24, 0, 0}, {4}},
        {"module list", [](const C& p) { return p.GetLibraryView(); }, {K, -1, 0, 40, 0, 0}, {0, 1}},
    };
    // Every row is checked against every page id. For example, output 3's gain text must be listed
    // on page 0 and absent from pages 1-5 and 35.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CBaseControl* control = row.control(panel);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetAddress(), row.address);
        for (int page : C::PageIds())
            EXPECT_EQ(Listed(panel, page, control),
                      std::find(row.pages.begin(), row.pages.end(), page) != row.pages.end())
                << "page " << page;
    }
    // The high-pass filter has a type and a frequency but no bypass.
    EXPECT_EQ(panel.GetChannel(0).hpBypass, nullptr);
    // 18 bands: the 16 tabbed bands of the EQ tab test plus the high- and low-pass filters.
    EXPECT_EQ(panel.GetChannel(0).peq->GetBandCount(), 18);
}

TEST_F(ZKN52PanelTest, TheModelsTakeTheirColoursAndPictures)
{
    struct Row {
        std::int32_t model;
        // Colours are 32-bit words with the top byte 0xFF, like the background value below.
        std::uint32_t accent;
        const char* title;
    } rows[] = {{502, 0xFF009CBE, "ZKN52 - Hall"},
                {505, 0xFF6B816B, "NetAmp 505 - Hall"},
                {507, 0xFF6B816B, "NetAmp 507 - Hall"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        C& panel = Panel(Make(row.model));
        EXPECT_EQ(panel.GetAccentColour(), row.accent);
        EXPECT_EQ(panel.GetBackgroundColour(), 0xFF202020u);
        EXPECT_EQ(panel.GetTitle(), row.title);
        // The 502 takes picture 4076, while the 505 and 507 share 4115. Both sides are pointers
        // into the shared picture store.
        EXPECT_EQ(panel.GetModelPicture()->GetImage(), ZKN52PanelImages().Get(row.model == 502 ? 4076 : 4115));
    }
}

TEST_F(ZKN52PanelTest, TheSharedPicturesLiveAsLongAsTheLastPanel)
{
    // Counts are taken relative to this value, so holders kept by other panels do not disturb the
    // test.
    const int before = ZKN52PanelImages().GetHolderCount();
    {
        CZKN52Device lone(m_core.get(), 502, 90, "Lone", Mac(90));
        EXPECT_EQ(ZKN52PanelImages().GetHolderCount(), before) << "a device never shown keeps no panel";
        ASSERT_NE(lone.GetControlPanel(), nullptr) << "a panel is made when first asked for";
        EXPECT_EQ(ZKN52PanelImages().GetHolderCount(), before + 1);
        // Kept so a second panel can be shown to return the same picture holder rather than
        // loading a new one.
        CImageHolder* fader = ZKN52PanelImages().Get(4029);
        {
            CZKN52Device second(m_core.get(), 505, 91, "Second", Mac(91));
            ASSERT_NE(second.GetControlPanel(), nullptr);
            EXPECT_EQ(ZKN52PanelImages().Get(4029), fader) << "a second panel draws no pictures again";
        }
        EXPECT_NE(ZKN52PanelImages().Get(4029), nullptr) << "one of two panels gone keeps them";
    }
    // Once both panels are gone, the holder count is back where it started.
    EXPECT_EQ(ZKN52PanelImages().GetHolderCount(), before);
}

TEST_F(ZKN52PanelTest, OnlyTheFirstContactOffersTheFireAlarmFunctions)
{
    C& panel = Panel(Make(502));
    // Contact 0 offers four functions. Every other contact offers two, and item 1 is preset recall
    // with value 3.
    EXPECT_EQ(panel.GetContactFunction(0)->GetItemCount(), 4);
    for (int c = 1; c < C::kContacts; ++c) {
        ASSERT_EQ(panel.GetContactFunction(c)->GetItemCount(), 2) << c;
        EXPECT_EQ(panel.GetContactFunction(c)->GetItemText(1), "Preset Recall Contact Closed");
        EXPECT_EQ(panel.GetContactFunction(c)->GetItemValue(1), 3);
    }
}

TEST_F(ZKN52PanelTest, APresetRecallContactShowsItsPresetHoweverItsFunctionWasSet)
{
    CZKN52Device* d = Make(502);
    C& panel = Panel(d);
    Show(d, 840, 700);
    struct Case {
        int contact;
        std::uint8_t byte; // what the device reported: bits 0-2 the function, 3-7 the preset number
        const char* shown;
    };
    // For example, 0x2B & 7 = 3 is the function and 0x2B >> 3 = 5 is the preset, shown one-based
    // as "6". Likewise 0x03 gives "1", 0x4C (function 4, preset 9) gives "10", and 0x1B gives "4".
    const Case cases[] = {{2, 0x2B, "6"}, {2, 0x03, "1"}, {3, 0x4C, "10"}, {1, 0x1B, "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contact << " " << int(c.byte));
        // Cleared for each case so an earlier case's byte cannot decide what this one shows.
        d->GetInfo().gpioConfig = {};
        panel.ShowPage(C::kPageSystem);
        std::vector<std::uint8_t> bytes(4, 0);
        bytes[std::size_t(c.contact)] = c.byte;
        // A four-byte reply, one byte per contact, with only the case's contact set.
        d->OnDeviceMessage(ZKN52_GET_GPIO_CONFIG, std::int32_t(bytes.size()), bytes.data());
        ASSERT_TRUE(Visible(panel.GetContactPreset(c.contact)));
        EXPECT_EQ(panel.GetContactPreset(c.contact)->GetBoxText(), c.shown);
    }
    // Chosen in the panel: the function first, then the preset.
    d->GetInfo().gpioConfig = {};
    panel.ShowPage(C::kPageSystem);
    // Parameter 34 sets contact 3's function to 3, then parameter 38 sets its preset index to 7.
    // This stores 3 | 7 << 3 = 0x3B, shown one-based as "8".
    Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 34, 2, 0), 3, PVT_INDEX));
    Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 38, 2, 0), 7, PVT_INDEX));
    EXPECT_EQ(int(d->GetInfo().gpioConfig[2]), 0x3B);
    ASSERT_TRUE(Visible(panel.GetContactPreset(2)));
    EXPECT_EQ(panel.GetContactPreset(2)->GetBoxText(), "8");
}

TEST_F(ZKN52PanelTest, EachPageShowsWhatTheLockPermissionsAndDeviceStateAllow)
{
    struct Row {
        const char* what;
        std::int32_t model;
        std::uint32_t permissions; // with a restricting lock; 0: unlocked
        // When set, lockWord is overwritten with 1234 after Restrict, and the row expects the
        // restriction to hide nothing.
        bool lockWithoutRestriction;
        int page;
        Pick control;
        bool visible;
        // Runs on the fresh device before its panel is fetched and the page shown.
        std::function<void(CSwitchableZKN52&)> arrange = nullptr;
    };
    const std::vector<Row> rows = {
        {"gains shown unlocked", 502, 0, false, 0, [](const C& p) { return p.GetChannel(3).fader; }, true},
        {"gains hidden by 0x2", 502, 0x2, false, 0, [](const C& p) { return p.GetChannel(3).fader; }, false},
        {"locked without restricted access hides nothing", 502, 0x2, true, 0,
         [](const C& p) { return p.GetChannel(3).fader; }, true},
        {"EQ summary hidden by 0x8", 502, 0x8, false, 1, [](const C& p) { return p.GetChannel(9).eqSummary; }, false},
        {"EQ button hidden by 0x8", 502, 0x8, false, 4, [](const C& p) { return p.GetPageButton(2); }, false},
        {"Matrix button hidden by 0x20", 502, 0x20, false, 5, [](const C& p) { return p.GetPageButton(3); }, false},
        {"delay hidden by 0x80", 502, 0x80, false, 0, [](const C& p) { return p.GetChannel(1).delay; }, false},
        {"offset gain stays with 0x80", 502, 0x80, false, 0, [](const C& p) { return p.GetOffsetGain(1); }, true},
        {"limiter values hidden by 0x200", 502, 0x200, false, 0, [](const C& p) { return p.GetChannel(1).limiter[3]; },
         false},
        {"polarity hidden by 0x400", 502, 0x400, false, 1, [](const C& p) { return p.GetChannel(8).polarity; }, false},
        {"mute hidden by 0x1000", 502, 0x1000, false, 0, [](const C& p) { return p.GetChannel(0).mute; }, false},
        {"Store hidden by 0x2000", 502, 0x2000, false, 4, [](const C& p) { return p.GetPresetsButton(11); }, false},
        {"Rename hidden by 0x2000", 502, 0x2000, false, 4, [](const C& p) { return p.GetPresetsButton(14); }, false},
        {"Recall stays with 0x2000", 502, 0x2000, false, 4, [](const C& p) { return p.GetPresetsButton(12); }, true},
        {"Recall hidden by 0x4000", 502, 0x4000, false, 4, [](const C& p) { return p.GetPresetsButton(12); }, false},
        {"Linking hidden by 0x8000", 502, 0x8000, false, 0, [](const C& p) { return p.GetLinkingButton(); }, false},
        {"file buttons hidden by 0x10000", 502, 0x10000, false, 4, [](const C& p) { return p.GetPresetsButton(27); },
         false},
        {"Reset hidden by 0x10000", 502, 0x10000, false, 4, [](const C& p) { return p.GetPresetsButton(24); }, false},
        {"Module Library on the 502", 502, 0, false, 0, [](const C& p) { return p.GetModuleLibraryButton(); }, true},
        {"no Module Library on the 505", 505, 0, false, 0, [](const C& p) { return p.GetModuleLibraryButton(); },
         false},
        {"no Module Library on the 507", 507, 0, false, 1, [](const C& p) { return p.GetModuleLibraryButton(); },
         false},
        {"closed module list", 502, 0, false, 0, [](const C& p) { return p.GetLibraryView(); }, false},
        {"open module list", 502, 0, false, 0, [](const C& p) { return p.GetLibraryView(); }, true,
         [](CSwitchableZKN52& d) { d.GetPanel()->SetModuleLibraryShown(true); }},
        {"contact preset list for function 3", 502, 0, false, 5, [](const C& p) { return p.GetContactPreset(1); }, true,
         [](CSwitchableZKN52& d) { d.GetInfo().gpioConfig[1] = 3; }},
        {"contact preset list for function 4", 502, 0, false, 5, [](const C& p) { return p.GetContactPreset(0); }, true,
         [](CSwitchableZKN52& d) { d.GetInfo().gpioConfig[0] = 4 | (2 << 3); }},
        {"no contact preset list for fire alarm", 502, 0, false, 5, [](const C& p) { return p.GetContactPreset(0); },
         false, [](CSwitchableZKN52& d) { d.GetInfo().gpioConfig[0] = 1; }},
        {"network fields hidden", 502, 0, false, 5, [](const C& p) { return p.GetApplyButton(); }, false},
        {"network fields while edited", 502, 0, false, 5, [](const C& p) { return p.GetPrefixLengthText(); }, true,
         [](CSwitchableZKN52& d) {
             // Online first, then parameter 41 set true; in this state the prefix-length field is
             // expected visible.
             d.SetOnline(true);
             d.SetValue(CParamValue(CParamAddress(d.GetKey(), -1, 0, 41, 0, 0), 1, PVT_BOOL), false, false);
         }},
        {"firmware offer offline", 502, 0, false, 5, [](const C& p) { return p.GetUpgradeFirmwareButton(); }, false,
         [](CSwitchableZKN52& d) { d.GetInfo().firmwareVersion = 200100; }},
        {"preset button of an empty slot", 507, 0, false, 35, [](const C& p) { return p.GetLockedPresetButton(2); },
         false},
        {"preset button of a stored slot", 507, 0, false, 35, [](const C& p) { return p.GetLockedPresetButton(2); },
         true, [](CSwitchableZKN52& d) { d.SetPresetValid(2, true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CSwitchableZKN52* d = Make(row.model);
        // A permissions value of 0 means unlocked, so Restrict is skipped.
        if (row.permissions != 0)
            Restrict(d, row.permissions);
        if (row.lockWithoutRestriction)
            d->GetInfo().lockWord = 1234;
        if (row.arrange)
            row.arrange(*d);
        C& panel = Panel(d);
        panel.ShowPage(row.page);
        EXPECT_EQ(panel.GetCurrentPage(), row.page);
        // Each row builds its own device, so no row's lock or arrangement reaches the next.
        EXPECT_EQ(Visible(row.control(panel)), row.visible);
    }
}

TEST_F(ZKN52PanelTest, TheFirmwareOfferShowsOnlyOnlineWithNewerFirmwareKnown)
{
    CSwitchableZKN52* d = Make(502);
    d->GetInfo().firmwareVersion = 200100;
    // The known firmware 200200 is newer than the device's 200100.
    KnowFirmware(200200);
    C& panel = Panel(d);
    panel.ShowPage(C::kPageSystem);
    EXPECT_FALSE(Visible(panel.GetUpgradeFirmwareButton())) << "offline";
    d->SetOnline(true);
    // Visibility is worked out again on ShowPage, so the page is shown once more after going
    // online.
    panel.ShowPage(C::kPageSystem);
    EXPECT_TRUE(Visible(panel.GetUpgradeFirmwareButton()));
}

TEST_F(ZKN52PanelTest, TheEQPageShowsOnlyTheSelectedOutputAfterThePageIsShownAgain)
{
    CZKN52Device* d = Make(502);
    C& panel = Panel(d);
    panel.ShowPage(C::kPageEQ);
    EXPECT_TRUE(Visible(panel.GetChannel(0).peq));
    EXPECT_TRUE(Visible(panel.GetChannel(0).heading));
    // Selects output 7 (index 6). The visibility check that follows expects nothing to change
    // until the page is shown again.
    panel.SelectEqChannel(6);
    EXPECT_TRUE(Visible(panel.GetChannel(0).peq)) << "selection alone changes no visibility";
    panel.ShowPage(C::kPageEQ);
    // After that, only output 7 shows its PEQ, heading and offset gain, while every output's
    // select button stays visible.
    for (int o = 0; o < C::kOutputs; ++o) {
        EXPECT_EQ(Visible(panel.GetChannel(o).peq), o == 6) << o;
        EXPECT_EQ(Visible(panel.GetChannel(o).heading), o == 6) << o;
        EXPECT_EQ(Visible(panel.GetOffsetGain(o)), o == 6) << o;
        EXPECT_TRUE(Visible(panel.GetChannel(o).select)) << o;
    }
}

TEST_F(ZKN52PanelTest, AModulePickLeavesNoControlHoveredWhetherItLoadsOrNot)
{
    CZKN52Device* d = Make(502);
    C& panel = Panel(d);
    Show(d, 1200, 800);
    panel.ShowPage(C::kPageOutputs1);
    const CBaseControl* target = panel.GetLinkingButton();
    ASSERT_TRUE(Visible(target));
    const CIntRect r = target->GetControlRect();
    const CIntPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::vector<CIntRect> dirty;
    // A move alone, with no button, makes the linking button the hovered control.
    panel.OnMouse(MOUSE_MOVE, &middle, 0, &dirty, 0);
    ASSERT_EQ(panel.GetHoveredControl(), target);
    // A stored module that cannot be read: the pick ends at once, with nothing asked.
    Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 40, 0, 0), std::string("not a module")));
    EXPECT_EQ(panel.GetHoveredControl(), nullptr);
}

TEST_F(ZKN52PanelTest, TheOverviewPageIdChangesNothing)
{
    CZKN52Device* d = Make(502);
    C& panel = Panel(d);
    panel.ShowPage(C::kPageMatrix);
    // Id 6 is not a panel page: the matrix page stays current and keeps showing its knobs.
    panel.ShowPage(6);
    EXPECT_EQ(panel.GetCurrentPage(), C::kPageMatrix);
    EXPECT_TRUE(Visible(panel.GetMatrixKnob(0, 0)));
    EXPECT_FALSE(d->GetValue(CParamAddress(d->GetKey(), -1, 0, 6, 0, 0)).GetInt() != 0) << "id 6 reads false";
}

TEST_F(ZKN52PanelTest, TabMovesThroughEachPagesValuesInItsOrder)
{
    CZKN52Device* d = Make(502);
    C& panel = Panel(d);
    auto tab = [&](int page) {
        panel.ShowPage(page);
        return panel.GetTabList();
    };
    // 40 entries, five kinds for outputs 9-16: entries 0, 8, 16 and 24 are output 9's first of
    // each kind, and entry 39 is output 16's name.
    const auto outputs2 = tab(C::kPageOutputs2);
    ASSERT_EQ(outputs2.size(), 40u);
    EXPECT_EQ(outputs2[0], panel.GetChannel(8).limiter[0]);
    EXPECT_EQ(outputs2[8], panel.GetOffsetGain(8));
    EXPECT_EQ(outputs2[16], panel.GetChannel(8).delay);
    EXPECT_EQ(outputs2[24], panel.GetChannel(8).gainText);
    EXPECT_EQ(outputs2[39], panel.GetChannel(15).name);

    // Only the selected output 4 is tabbed. The 51 entries are high-pass frequency, offset gain,
    // 16 bands of gain, Q and frequency (48), and low-pass frequency.
    panel.SelectEqChannel(3);
    const auto eq = tab(C::kPageEQ);
    ASSERT_EQ(eq.size(), 51u);
    EXPECT_EQ(eq[0], panel.GetChannel(3).hpFreq);
    EXPECT_EQ(eq[1], panel.GetOffsetGain(3));
    EXPECT_EQ(eq[2], panel.GetChannel(3).bandGain[0]);
    EXPECT_EQ(eq[3], panel.GetChannel(3).bandQ[0]);
    EXPECT_EQ(eq[4], panel.GetChannel(3).bandFreq[0]);
    EXPECT_EQ(eq[50], panel.GetChannel(3).lpFreq);

    // 272 = 16 rows of 17 entries: each input's gain followed by its 16 crosspoint texts, so entry
    // 17 is input 2's gain.
    const auto matrix = tab(C::kPageMatrix);
    ASSERT_EQ(matrix.size(), 272u);
    EXPECT_EQ(matrix[0], panel.GetInputGainText(0));
    EXPECT_EQ(matrix[1], panel.GetMatrixText(0, 0));
    EXPECT_EQ(matrix[17], panel.GetInputGainText(1));

    // These pages have no tab stops at all.
    for (int page : {C::kPagePresets, C::kPageSystem, C::kPageLocked})
        EXPECT_TRUE(tab(page).empty()) << page;
}

TEST_F(ZKN52PanelTest, ADeviceOpenedFromASystemFileHasNoPanelUntilShownAndThenShowsItsValues)
{
    CZKN52Device* saved = Make(502);
    // Output 3 at -6 dB and preset slot 5 (index 4) marked valid are what the file must carry
    // across the save and open.
    saved->GetCurrentSettings().outputGains[2].gain = -600;
    saved->SetPresetValid(4, true);
    const std::int32_t key = saved->GetKey();
    CScratchFolder folder;
    ASSERT_TRUE(m_core->SaveSystemFile(folder / "hall.vma"));
    ASSERT_TRUE(m_core->OpenSystemFile(folder / "hall.vma"));
    m_devices.clear(); // the open replaced them

    auto* d = dynamic_cast<CZKN52Device*>(m_core->FindDevice(key));
    ASSERT_NE(d, nullptr);
    // The reopened device exists with neither a found nor a made panel, and with no meters wanted.
    EXPECT_EQ(d->FindControlPanel(), nullptr);
    EXPECT_EQ(d->GetPanel(), nullptr) << "finding the panel makes none";
    EXPECT_FALSE(d->AreMetersWanted()) << "without a panel nothing is shown";
    EXPECT_TRUE(d->IsPresetValid(4));

    // GetControlPanel makes the panel on first request.
    ASSERT_NE(d->GetControlPanel(), nullptr);
    // Detaches the made panel even when a later ASSERT returns early.
    struct DetachAtEnd {
        CZKN52Device* device;
        ~DetachAtEnd() { FamilyPanelHost::Detach(device->GetPanel()->GetControlPanel()); }
    } detach{d};
    Show(d, 840, 700);
    C& panel = Panel(d);
    // A newly shown panel starts on Outputs 1, with the values read from the file.
    EXPECT_EQ(panel.GetCurrentPage(), C::kPageOutputs1);
    EXPECT_EQ(panel.GetChannel(2).gainText->GetShownText(), "-6.0 dB");
    EXPECT_EQ(panel.GetChannel(3).gainText->GetShownText(), "0.0 dB");
}
