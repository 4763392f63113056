// What the R7A panel builds: the parameter each control is bound to, the pages and overlay it belongs to, the
// per-side controls, the model's colours, title and pictures, and the pictures shared by all R7A panels.
#include "tests/devices/r7a/R7APanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGEQControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "devices/r7a/panel/R7APanelImages.h"
#include "panels/CR7APresetControl.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

using Getter = std::function<const CBaseControl*(const CR7AControlPanel&)>;

// Linear search by pointer; a null control is simply not found, so the page checks fail on it
// rather than crash.
bool Contains(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

TEST_F(R7APanelTest, EachControlIsBoundToItsParameter)
{
    using C = CR7AControlPanel;
    // One row per control: a label for failures, a getter run on the shown panel, and the full
    // address expected, key first.
    struct Row {
        const char* what;
        Getter control;
        CParamAddress address;
    };
    // kKey is the fixture device's key, so every expected address names this panel's device.
    const int32_t k = kKey;
    // Panel buttons carry -1 second, a channel or 0 third and the button id fourth, e.g. channel
    // select 6 is {k, -1, 6, 7, 0, 0}; a channel's processing controls carry the channel second,
    // e.g. gain 5 is {k, 5, 0, 0, 0, 0}. Crosspoints repeat k fifth with the input last: C to 6 is
    // output strip 9 (6 + 3), xpKnob[2]. Array index and parameter need not match: comp[3] is
    // bound to parameter 1.
    const Row rows[] = {
        {"ID", [](const C& p) { return p.GetHeaderButton(12); }, {k, -1, 0, 12, 0, 0}},
        {"GEQ page", [](const C& p) { return p.GetHeaderButton(3); }, {k, -1, 0, 3, 0, 0}},
        {"Limiters", [](const C& p) { return p.GetHeaderButton(10); }, {k, -1, 0, 10, 0, 0}},
        {"routing mode text", [](const C& p) { return p.GetRoutingModeText(); }, {k, -1, 0, 23, 0, 0}},
        {"channel select 6", [](const C& p) { return p.GetChannel(6).select; }, {k, -1, 6, 7, 0, 0}},
        {"channel name 9", [](const C& p) { return p.GetChannel(9).name; }, {k, -1, 9, 21, 0, 0}},
        {"gain 5", [](const C& p) { return p.GetChannel(5).fader; }, {k, 5, 0, 0, 0, 0}},
        {"polarity 2", [](const C& p) { return p.GetChannel(2).polarity; }, {k, 2, 0, 2, 0, 0}},
        {"level meter 3", [](const C& p) { return p.GetChannel(3).monitorMeter; }, {k, 3, 7, 0, 0, 0}},
        {"reduction meter 10", [](const C& p) { return p.GetChannel(10).grMeter; }, {k, 10, 8, 0, 0, 0}},
        {"crosspoint gain C to 6", [](const C& p) { return p.GetChannel(9).xpKnob[2]; }, {k, 9, 1, 0, k, 2}},
        {"crosspoint on/off A to 1", [](const C& p) { return p.GetChannel(4).xpButton[0]; }, {k, 4, 1, 1, k, 0}},
        {"compressor knee 0", [](const C& p) { return p.GetChannel(0).comp[4]; }, {k, 0, 5, 4, 0, 0}},
        {"compressor ratio 3", [](const C& p) { return p.GetChannel(3).comp[3]; }, {k, 3, 5, 1, 0, 0}},
        {"limiter parameter 3 of 6", [](const C& p) { return p.GetChannel(6).limiter[3]; }, {k, 6, 4, 3, 0, 0}},
        {"limiter mode 11", [](const C& p) { return p.GetChannel(11).limiterAuto; }, {k, 11, 4, 5, 0, 0}},
        {"EQ summary 2", [](const C& p) { return p.GetChannel(2).eqSummary; }, {k, -1, 0, 1, 1, 2}},
        {"PEQ graph 7", [](const C& p) { return p.GetChannel(7).peq; }, {k, 7, 3, 99, 0, 0}},
        {"bypass all 8", [](const C& p) { return p.GetChannel(8).bypassAll; }, {k, 8, -1, 34, 0, 0}},
        {"force flat 3", [](const C& p) { return p.GetChannel(3).forceFlat; }, {k, -1, 0, 36, 3, 0}},
        {"input band 7 Q", [](const C& p) { return p.GetChannel(1).bandQ[7]; }, {k, 1, 3, 3, 7, 0}},
        {"input high-pass bypass", [](const C& p) { return p.GetChannel(2).hpBypass; }, {k, 2, 3, 5, 8, 0}},
        {"output high-pass frequency", [](const C& p) { return p.GetChannel(4).hpFreq; }, {k, 4, 3, 2, 16, 0}},
        {"output low-pass bypass", [](const C& p) { return p.GetChannel(11).lpBypass; }, {k, 11, 3, 5, 17, 0}},
        {"DEQ graph", [](const C& p) { return p.GetDEQGraph(); }, {k, 0, 6, 5, 0, 0}},
        {"DEQ band 2 mode", [](const C& p) { return p.GetDeqBand(2).mode; }, {k, 0, 6, 10, 2, 0}},
        {"DEQ band 1 dynamics", [](const C& p) { return p.GetDeqBand(1).graph; }, {k, 0, 6, 0, 1, 0}},
        {"GEQ fader 27", [](const C& p) { return p.GetGEQFader(27); }, {k, 0, 11, 0, 27, 0}},
        {"GEQ force flat", [](const C& p) { return p.GetGEQForceFlat(); }, {k, -1, 0, 35, 0, 0}},
        {"mode selector Outputs 5&6", [](const C& p) { return p.GetModeSelector(4); }, {k, -1, 0, 27, 4, 0}},
        {"lock button", [](const C& p) { return p.GetLockButton(); }, {k, -1, 0, 32, 0, 0}},
        {"preset list", [](const C& p) { return p.GetPresetList(); }, {k, -1, 0, 18, 0, 0}},
        {"open library", [](const C& p) { return p.GetPresetsButton(29); }, {k, -1, 0, 29, 0, 0}},
        {"model picture", [](const C& p) { return p.GetModelPicture(); }, {k, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        // The ASSERT stops at a null getter result before it is dereferenced for its address.
        const CBaseControl* control = row.control(Panel());
        ASSERT_NE(control, nullptr) << row.what;
        EXPECT_EQ(control->GetAddress(), row.address) << row.what;
    }
}

TEST_F(R7APanelTest, EachControlBelongsToItsPagesAndOnlyDeviceReportedOnesToTheOverlay)
{
    using C = CR7AControlPanel;
    struct Row {
        const char* what;
        Getter control;
        std::set<int> pages;
        bool overlay;
    };
    const Row rows[] = {
        {"ID", [](const C& p) { return p.GetHeaderButton(12); }, {0, 1, 2, 3, 4, 5, 6}, false},
        {"device name", [](const C& p) { return p.GetDeviceNameText(); }, {0, 1, 2, 3, 4, 5, 6}, false},
        {"Routing Wizard", [](const C& p) { return p.GetHeaderButton(22); }, {0}, false},
        {"Show Global EQ", [](const C& p) { return p.GetHeaderButton(33); }, {1}, false},
        {"channel heading", [](const C& p) { return p.GetChannel(5).heading; }, {1, 2, 3}, false},
        {"gain fader", [](const C& p) { return p.GetChannel(5).fader; }, {0, 6}, false},
        {"level meter", [](const C& p) { return p.GetChannel(5).meter; }, {0}, true},
        {"monitor meter", [](const C& p) { return p.GetChannel(5).monitorMeter; }, {6}, true},
        {"monitor reduction meter", [](const C& p) { return p.GetChannel(5).monitorGrMeter; }, {6}, true},
        {"compressor graph", [](const C& p) { return p.GetChannel(1).compGraph; }, {0}, true},
        {"limiter threshold", [](const C& p) { return p.GetChannel(7).limiter[0]; }, {0, 6}, false},
        {"limiter attack", [](const C& p) { return p.GetChannel(7).limiter[1]; }, {0}, false},
        {"DEQ graph", [](const C& p) { return p.GetDEQGraph(); }, {2}, true},
        {"DEQ dynamics graph", [](const C& p) { return p.GetDeqBand(0).graph; }, {2}, false},
        {"GEQ graph", [](const C& p) { return p.GetGEQGraph(); }, {3}, false},
        {"preset list", [](const C& p) { return p.GetPresetList(); }, {4}, false},
        {"Upgrade Firmware", [](const C& p) { return p.GetUpgradeFirmwareButton(); }, {5}, false},
    };
    // Each row is checked against all seven page lists: the control must be in exactly the pages
    // listed and absent from the rest, e.g. the gain fader on 0 and 6 only.
    for (const Row& row : rows) {
        const CBaseControl* control = row.control(Panel());
        for (int page = 0; page < 7; ++page)
            EXPECT_EQ(Contains(Panel().GetPageList(page), control), row.pages.count(page) == 1)
                << row.what << " on page " << page;
        // Only the rows marked true, the three meters and the compressor and DEQ graphs, may be in
        // the overlay list.
        EXPECT_EQ(Contains(Panel().GetOverlayList(), control), row.overlay) << row.what;
        // Whatever its pages, every control must also be in the main list.
        EXPECT_TRUE(Contains(Panel().GetMainList(), control)) << row.what;
    }
}

TEST_F(R7APanelTest, InputsAndOutputsGetTheirOwnControls)
{
    // Channels 0 to 3 are inputs captioned A to D, 4 to 11 outputs captioned 1 to 8: channel 4
    // gives "1", channel 11 gives "8".
    for (int ch = 0; ch < 12; ++ch) {
        const CR7AControlPanel::ChannelControls& c = Panel().GetChannel(ch);
        const bool input = ch < 4;
        EXPECT_EQ(c.select->GetCaption(), input ? std::string(1, char('A' + ch)) : std::to_string(ch - 3)) << ch;
        EXPECT_EQ(c.grMeter != nullptr, !input) << ch;
        EXPECT_EQ(c.limiterAuto != nullptr, !input) << ch;
        EXPECT_EQ(c.eqPane != nullptr, !input) << ch;
        EXPECT_EQ(c.compGraph != nullptr, input) << ch;
        // Inputs have 8 bands, outputs 16; the check on back() makes sure the last band's control
        // was built too.
        EXPECT_EQ(c.bands, input ? 8 : 16) << ch;
        EXPECT_EQ(c.bandGain.size(), input ? 8u : 16u) << ch;
        EXPECT_NE(c.bandGain.back(), nullptr) << ch;
        // Crosspoints live in the output strips, one per input.
        EXPECT_EQ(c.xpKnob.size(), input ? 0u : 4u) << ch;
        // The output high-pass filter has a type and a frequency but no bypass; the low-pass has all three.
        EXPECT_EQ(c.hpBypass != nullptr, input) << ch;
        EXPECT_EQ(c.lpBypass != nullptr, !input) << ch;
        // Each graph carries its channel's filters: 8 bands and the high-pass, or 16 bands and both crossovers.
        EXPECT_EQ(c.peq->GetBandCount(), input ? 9 : 18) << ch;
        EXPECT_EQ(c.eqSummary->GetBandCount(), input ? 9 : 18) << ch;
    }
    // Output bands use their own value styles; input bands share one.
    EXPECT_EQ(Panel().GetChannel(0).bandGain[0]->GetStyle(), 0x4A3101);
    EXPECT_EQ(Panel().GetChannel(0).bandFreq[0]->GetStyle(), 0x4A3101);
    EXPECT_EQ(Panel().GetChannel(4).bandGain[0]->GetStyle(), 0x4A0101);
    EXPECT_EQ(Panel().GetChannel(4).bandFreq[0]->GetStyle(), 0x024A0101);
}

TEST_F(R7APanelTest, TheModelChoosesColoursTitlePictureAndFilterPictures)
{
    // Per model: the three colours as 32-bit words, whether the title names the model, the
    // picture's id in the shared set and the style of channel 2's first band-type button.
    struct Row {
        int32_t model;
        uint32_t accent;
        uint32_t background;
        uint32_t highlight;
        bool titled;
        uint32_t picture;
        int32_t bandTypeStyle;
    };
    const Row rows[] = {
        {301, 0xFF009CBE, 0xFF606060, 0xFF009CBE, true, 4076, 0x2000},
        {311, 0xFF009CBE, 0xFF606060, 0xFF009CBE, true, 4076, 0x2000},
        {302, 0xFF009CBE, 0xFF202020, 0xFF009CBE, true, 4076, 0x2000},
        {312, 0xFF009CBE, 0xFF202020, 0xFF009CBE, true, 4076, 0x2000},
        {305, 0xFF811B50, 0xFF811B50, 0xFFC12978, true, 4030, 0x1000},
        {315, 0xFF6B006B, 0xFF6B006B, 0xFFFFFFFF, true, 4072, 0x1000},
        {303, 0xFF2B2B2B, 0xFF2B2B2B, 0xFFFFFFFF, true, 4089, 0x2000},
        {241, 0xFF2B2B2B, 0xFF2B2B2B, 0xFF8BA18B, false, 4115, 0x2000},
        {318, 0xFF929191, 0xFF202020, 0xFFFFFFFF, true, 4107, 0x2000},
        {322, 0xFF929191, 0xFF202020, 0xFFFFFFFF, true, 4133, 0x2000},
        {321, 0xFF00BE9A, 0xFF4B7471, 0xFFFFFFFF, true, 4132, 0x1000},
        {317, 0xFF006D85, 0xFF202020, 0xFF009CBE, true, 4113, 0x2000},
        {320, 0xFFA8111F, 0xFF202020, 0xFFA8111F, true, 4131, 0x1000},
        {235, 0xFF1160C5, 0xFF202020, 0xFFFFFFFF, true, 4109, 0x1000},
    };
    for (const Row& row : rows) {
        // AddModel makes a second device, key kKey + 1 and named Other, so each row gets a new
        // panel built for that model.
        CR7ADevice* d = AddModel(row.model);
        CR7AControlPanel& panel = Panel(d);
        EXPECT_EQ(panel.GetAccentColour(), row.accent) << row.model;
        EXPECT_EQ(panel.GetBackgroundColour(), row.background) << row.model;
        EXPECT_EQ(panel.GetHighlightColour(), row.highlight) << row.model;
        // A titled model reads e.g. "R7A-301 - Other"; model 241 shows the device name alone.
        if (row.titled)
            EXPECT_EQ(panel.GetTitle(), "R7A-" + std::to_string(row.model) + " - Other") << row.model;
        else
            EXPECT_EQ(panel.GetTitle(), "Other") << row.model;
        // Pictures are compared as holder pointers, so the panel must use the very image the
        // shared set holds for that id.
        EXPECT_EQ(panel.GetModelPicture()->GetImage(), R7APanelImages().Get(row.picture)) << row.model;
        EXPECT_EQ(panel.GetChannel(2).bandType[0]->GetStyle(), row.bandTypeStyle) << row.model;
        // The device is removed and other cleared before the next row adds one with the same key;
        // the fixture's destructor detaches the panels of device and other, so no stale pointer
        // may stay.
        core.RemoveDevice(d->GetKey(), false);
        other = nullptr;
    }
}

TEST_F(R7APanelTest, OneSetOfPicturesServesEveryPanelUntilTheLastOneCloses)
{
    // Making the main device's panel first puts its holder into the count taken as before.
    ASSERT_NE(device->GetControlPanel(), nullptr) << "a panel is made when first asked for";
    const int before = R7APanelImages().GetHolderCount();
    CImageHolder* knob = R7APanelImages().Get(4022);
    ASSERT_NE(knob, nullptr);
    {
        // Not added to the core: only its panel is made, through Panel(&second), and key 99 shows
        // in the fader's address whose panel it is.
        CR7ADevice second(&core, 305, 99, "Second", CMACAddress(), nullptr);
        EXPECT_EQ(Panel(&second).GetChannel(0).fader->GetAddress().GetDeviceKey(), 99);
        // The second panel adds one holder but no new pictures: the same knob image comes back.
        EXPECT_EQ(R7APanelImages().GetHolderCount(), before + 1);
        EXPECT_EQ(R7APanelImages().Get(4022), knob);
    }
    // Closing one of two panels keeps the pictures for the other.
    EXPECT_EQ(R7APanelImages().GetHolderCount(), before);
    EXPECT_EQ(R7APanelImages().Get(4022), knob);
}

} // namespace

TEST_F(R7APanelTest, ADeviceMakesItsPanelWhenFirstAskedForIt)
{
    // FindControlPanel only looks and makes nothing; with no panel the main page value reads 0.
    EXPECT_EQ(device->FindControlPanel(), nullptr) << "a device never shown has no panel";
    EXPECT_EQ(Get(Address(-1, 0, 0)).GetInt(), 0) << "without a panel the main page is not shown";

    CBaseControlPanel* panel = device->GetControlPanel();
    ASSERT_NE(panel, nullptr);
    // A second GetControlPanel returns the same pointer rather than building again.
    EXPECT_EQ(device->GetControlPanel(), panel) << "made once";
    EXPECT_EQ(device->FindControlPanel(), panel);
}

TEST_F(R7APanelTest, RemovingADeviceNeverShownMakesNoPanelToClose)
{
    AddModel(301);
    window.Take();
    // The removed device is held in removed; other is cleared so the fixture's destructor does not
    // touch it.
    std::unique_ptr<CDevice> removed = core.RemoveDevice(kKey + 1, false);
    other = nullptr;
    EXPECT_EQ(RecordingWindow::Count(window.Take(), WM_PANEL_DELETED), 0);

    // A device whose panel was made lets the window know it is gone.
    ASSERT_NE(device->GetControlPanel(), nullptr);
    // Assigning the second removal to removed destroys the first one; device is cleared for the
    // same reason as other.
    removed = core.RemoveDevice(kKey, false);
    device = nullptr;
    EXPECT_EQ(RecordingWindow::Count(window.Take(), WM_PANEL_DELETED), 1);
}
