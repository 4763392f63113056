// Which controls the R7B panel shows: the page buttons by model, the channel slots a model lacks, the sections
// that the view permissions of a locked device withhold, the EQ and DEQ selection fix-ups, the DEQ rebinding and
// the keyboard order of each page.
#include "tests/devices/r7b/R7BPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"
#include "tests/core/GoldenBytes.h"

#include <functional>
#include <map>

namespace {

using C = CR7BControlPanel;
using Getter = std::function<const CBaseControl*(const C&)>;

// Every control of a channel slot.
std::vector<const CBaseControl*> SlotControls(const C::ChannelControls& c)
{
    // The slot's single controls come first; the compressor, band-gain and band-type arrays are
    // appended whole below, so a visibility check over this list covers every element of those
    // arrays whatever their length.
    std::vector<const CBaseControl*> all = {
        c.heading,  c.select,    c.gainText,  c.fader, c.meter,     c.monitorMeter, c.name,   c.mute,   c.delay,
        c.polarity, c.eqSummary, c.compGraph, c.peq,   c.bypassAll, c.forceFlat,    c.hpType, c.hpFreq, c.hpBypass};
    all.insert(all.end(), c.comp.begin(), c.comp.end());
    all.insert(all.end(), c.bandGain.begin(), c.bandGain.end());
    all.insert(all.end(), c.bandType.begin(), c.bandType.end());
    return all;
}

} // namespace

// Each model is checked on every page id, because the page buttons must not change with the page
// shown: amplifier models trade the Inputs and Outputs buttons for Mixer and Monitor, and network
// models add both network buttons.
TEST_F(R7BPanelTest, ThePageButtonsFollowTheModelOnEveryPage)
{
    // One row per model; amplifier decides Mixer and Monitor against Inputs and Outputs, network
    // decides the two network page buttons.
    struct Row {
        std::int32_t model;
        bool amplifier;
        bool network;
    };
    // By these rows 501 and 506 are network models without amplifier, 508 has neither, 511 and 514
    // are amplifiers without network, and 521 and 525 have both.
    const Row rows[] = {
        {501, false, true}, {506, false, true}, {508, false, false}, {511, true, false},
        {514, true, false}, {521, true, true},  {525, true, true},
    };
    for (const Row& row : rows) {
        // Each row adds a fresh device of its model, so no panel state from an earlier row carries
        // over.
        CR7BDevice* d = AddModel(row.model);
        C& panel = Panel(d);
        for (int page : C::PageIds()) {
            panel.ShowPage(page);
            // A label such as "511 page 4" names the failing model and page in every message
            // below.
            const std::string where = std::to_string(row.model) + " page " + std::to_string(page);
            EXPECT_EQ(Visible(panel.GetPageButton(C::kPageMixer)), row.amplifier) << where;
            EXPECT_EQ(Visible(panel.GetPageButton(C::kPageMonitor)), row.amplifier) << where;
            EXPECT_EQ(Visible(panel.GetPageButton(C::kPageInputs)), !row.amplifier) << where;
            EXPECT_EQ(Visible(panel.GetPageButton(C::kPageOutputs)), !row.amplifier) << where;
            EXPECT_EQ(Visible(panel.GetPageButton(C::kPageNetworkIn)), row.network) << where;
            EXPECT_EQ(Visible(panel.GetPageButton(C::kPageNetworkOut)), row.network) << where;
            // These buttons are expected on every model and page; 12 is checked as it stands
            // alongside the named page ids.
            for (int always : std::initializer_list<int>{C::kPageEQ, C::kPageDEQ, C::kPageMatrix, C::kPagePresets,
                                                         C::kPageSystem, 12})
                EXPECT_TRUE(Visible(panel.GetPageButton(always))) << where << " button " << always;
        }
    }
}

TEST_F(R7BPanelTest, InputSlotsAModelLacksStayHiddenOnEveryPage)
{
    // On 511 and 525 the slots from 4 up belong to inputs the model lacks, and they must stay
    // hidden on every page, not just on the page that lays out inputs.
    for (std::int32_t model : {511, 525}) {
        C& panel = Panel(AddModel(model));
        for (int page : C::PageIds()) {
            panel.ShowPage(page);
            // Slots 0 to 3 are skipped because those inputs exist on these models.
            for (int slot = 4; slot < C::kInputSlots; ++slot)
                for (const CBaseControl* control : SlotControls(panel.GetChannel(slot)))
                    EXPECT_FALSE(Visible(control)) << model << " page " << page << " slot " << slot;
        }
    }
    // On a model with eight inputs the same slots are there.
    C& panel = Panel();
    // The fixture's own device is of kModel, which has eight inputs, so slot 6 and its third
    // compressor control show.
    panel.ShowPage(C::kPageInputs);
    EXPECT_TRUE(Visible(panel.GetChannel(6).fader));
    EXPECT_TRUE(Visible(panel.GetChannel(6).comp[2]));
    // Slot 8 is the first output slot, so even on a full model its fader is hidden on the Inputs
    // page.
    EXPECT_FALSE(Visible(panel.GetChannel(8).fader)) << "outputs are on their own page";
}

// Each row's view bit is tried under three lock states; of those, only the lock word with 0x20000
// set withholds the row's control, while an unlocked device or a plain lock shows it.
TEST_F(R7BPanelTest, EachWithheldViewHidesExactlyItsControlsWhileTheDeviceIsLockedWithRestrictedAccess)
{
    struct Row {
        const char* what;
        std::int32_t model;
        int page;
        // The one bit written into the device's permission mask for this row, so a hidden control
        // can come from no other bit.
        uint32_t bit;
        // A getter rather than a pointer, so the control is looked up on the panel after ShowPage
        // has laid out the page.
        Getter control;
    };
    // Several bits appear on more than one row to show one bit covering several controls:
    // 0x4000000 for Store and Rename, 0x80000000 for the library and reset, 0x8 for the input EQ
    // thumbnail and the input channel buttons on the EQ page.
    const Row rows[] = {
        {"input fader", 501, C::kPageInputs, 0x2, [](const C& p) { return p.GetChannel(1).fader; }},
        {"input mute on the mixer", 521, C::kPageMixer, 0x2, [](const C& p) { return p.GetChannel(2).mute; }},
        {"input polarity", 501, C::kPageInputs, 0x400000, [](const C& p) { return p.GetChannel(0).polarity; }},
        {"input delay", 501, C::kPageInputs, 0x80, [](const C& p) { return p.GetChannel(3).delay; }},
        {"compressor attack", 501, C::kPageInputs, 0x200, [](const C& p) { return p.GetChannel(0).comp[1]; }},
        {"compressor graph on the mixer", 521, C::kPageMixer, 0x200,
         [](const C& p) { return p.GetChannel(1).compGraph; }},
        {"input EQ thumbnail", 501, C::kPageInputs, 0x8, [](const C& p) { return p.GetChannel(1).eqSummary; }},
        {"output mute", 501, C::kPageOutputs, 0x2000000, [](const C& p) { return p.GetChannel(12).mute; }},
        {"output polarity", 501, C::kPageOutputs, 0x800000, [](const C& p) { return p.GetChannel(14).polarity; }},
        {"output fader", 501, C::kPageOutputs, 0x2000, [](const C& p) { return p.GetChannel(15).fader; }},
        {"output delay", 501, C::kPageOutputs, 0x80000, [](const C& p) { return p.GetChannel(8).delay; }},
        {"output EQ thumbnail", 501, C::kPageOutputs, 0x8000, [](const C& p) { return p.GetChannel(9).eqSummary; }},
        {"limiter button", 501, C::kPageOutputs, 0x200000, [](const C& p) { return p.GetChannel(10).limiterAuto; }},
        {"limiter on the monitor", 521, C::kPageMonitor, 0x200000,
         [](const C& p) { return p.GetChannel(11).limiter[0]; }},
        {"output gain on the monitor", 521, C::kPageMonitor, 0x2000,
         [](const C& p) { return p.GetChannel(13).gainText; }},
        {"routing wizard", 501, C::kPageInputs, 0x10000000, [](const C& p) { return p.GetRoutingWizardButton(); }},
        {"DEQ button", 501, C::kPageSystem, 0x20, [](const C& p) { return p.GetPageButton(3); }},
        {"Matrix button", 501, C::kPagePresets, 0x800, [](const C& p) { return p.GetPageButton(4); }},
        {"Network In button", 501, C::kPageMatrix, 0x20000, [](const C& p) { return p.GetPageButton(5); }},
        {"Network Out button", 525, C::kPageMixer, 0x40000000, [](const C& p) { return p.GetPageButton(39); }},
        {"input channel buttons", 501, C::kPageEQ, 0x8, [](const C& p) { return p.GetChannel(2).select; }},
        {"output channel buttons", 501, C::kPageEQ, 0x8000, [](const C& p) { return p.GetChannel(12).select; }},
        {"DEQ channel buttons", 501, C::kPageDEQ, 0x20, [](const C& p) { return p.GetChannel(2).select; }},
        {"Store", 501, C::kPagePresets, 0x4000000, [](const C& p) { return p.GetPresetsButton(13); }},
        {"Rename", 501, C::kPagePresets, 0x4000000, [](const C& p) { return p.GetPresetsButton(16); }},
        {"Recall", 501, C::kPagePresets, 0x8000000, [](const C& p) { return p.GetPresetsButton(14); }},
        {"open library", 501, C::kPagePresets, 0x80000000, [](const C& p) { return p.GetPresetsButton(29); }},
        {"reset", 501, C::kPagePresets, 0x80000000, [](const C& p) { return p.GetPresetsButton(26); }},
    };
    struct Lock {
        const char* how;
        std::int32_t lockWord;
        bool withheld;
    };
    // The plain lock uses 4321 as its lock word; OR-ing 0x20000 into the same word is what the
    // labels call restricted access.
    const Lock locks[] = {{"unlocked", 0, false},
                          {"locked without restricted access", 4321, false},
                          {"locked with restricted access", 0x20000 | 4321, true}};
    // Devices are reused per model: the fixture's device serves kModel and every other model is
    // added once, on its first row.
    std::map<std::int32_t, CR7BDevice*> byModel = {{kModel, device}};
    for (const Row& row : rows) {
        if (byModel.count(row.model) == 0)
            byModel[row.model] = AddModel(row.model);
        for (const Lock& lock : locks) {
            CR7BDevice* d = byModel[row.model];
            // Lock word and mask are written straight into the device's info and then ShowPage is
            // called, so the page is laid out under the new lock.
            d->m_info.lockWord = lock.lockWord;
            d->m_info.permissionMask = std::int32_t(row.bit);
            C& panel = *dynamic_cast<C*>(d->GetControlPanel());
            panel.ShowPage(row.page);
            EXPECT_EQ(Visible(row.control(panel)), !lock.withheld) << row.what << ", " << lock.how;
            // The bit withholds nothing else of the page: the neighbours of the row's control still show.
            if (lock.withheld) {
                // These buttons are not tied to any row's bit, so they must still show when the
                // row's control is withheld.
                EXPECT_TRUE(Visible(panel.GetPageButton(C::kPageSystem))) << row.what;
                EXPECT_TRUE(Visible(panel.GetPageButton(12))) << row.what;
            }
        }
    }
}

// Compares against the controls shown before locking, so a control already hidden for another
// reason cannot be mistaken for one the bit withheld.
TEST_F(R7BPanelTest, AWithheldViewHidesNoControlOfAnotherSection)
{
    // Locked with restricted access and one view bit: of the page's controls exactly those of the bit go.
    C& panel = Panel();
    panel.ShowPage(C::kPageInputs);
    std::vector<const CBaseControl*> shownFree;
    // Baseline: every control of the Inputs page that shows while the device is unlocked.
    for (const CBaseControl* control : panel.PageControls(C::kPageInputs))
        if (Visible(control))
            shownFree.push_back(control);
    // 0x80 is the input delay bit in the table above, so after locking exactly the eight input
    // delay controls may vanish.
    LockWithPermissions(*device, 0x80);
    panel.ShowPage(C::kPageInputs);
    for (const CBaseControl* control : shownFree) {
        bool isDelay = false;
        // Slots 0 to 7 are the inputs of this model, so their delay controls are the ones the bit
        // may hide.
        for (int i = 0; i < 8; ++i)
            isDelay |= control == panel.GetChannel(i).delay;
        // The param id in the message tells which control broke the expectation.
        EXPECT_EQ(Visible(control), !isDelay) << control->GetAddress().GetParamId();
    }
}

TEST_F(R7BPanelTest, WithheldEQViewsMoveTheSelectionToAChannelThatShows)
{
    C& panel = Panel();
    // With the input EQ bit 0x8 withheld, the page cannot show an input, so the selection moves
    // from 0 to slot 8, the first output.
    LockWithPermissions(*device, 0x8);
    panel.ShowPage(C::kPageEQ);
    EXPECT_EQ(panel.GetSelectedChannel(), 8) << "with the input EQ withheld the page opens on output 1";
    EXPECT_TRUE(Visible(panel.GetChannel(8).peq));
    EXPECT_TRUE(Visible(panel.GetChannel(8).heading));
    EXPECT_FALSE(Visible(panel.GetChannel(0).peq));

    // With both the input (0x8) and output (0x8000) EQ views withheld, the selection goes back to
    // 0 and the EQ page button itself is hidden.
    LockWithPermissions(*device, 0x8 | 0x8000);
    panel.ShowPage(C::kPageEQ);
    EXPECT_EQ(panel.GetSelectedChannel(), 0);
    EXPECT_FALSE(Visible(panel.GetPageButton(C::kPageEQ)));

    // A lock whose mask holds no bit withholds nothing, so what follows tests only the DEQ rule:
    // output 12 is selected, and the DEQ page moves the selection back to an input.
    LockWithPermissions(*device, 0);
    panel.SelectChannel(12);
    panel.ShowPage(C::kPageDEQ);
    EXPECT_EQ(panel.GetSelectedChannel(), 0) << "the DEQ page always ends on an input";
    EXPECT_TRUE(Visible(panel.GetDeqBand(1).threshold));
}

TEST_F(R7BPanelTest, TheEQPageShowsTheSelectedChannelAndItsOffsetGainBesideForceFlat)
{
    C& panel = Panel();
    Show(1000, 700);
    // Slot 10 is an output: minus the first output slot 8 it gives offset gain index 2, which is
    // why index 2 shows below and index 3 does not.
    panel.SelectChannel(10);
    panel.ShowPage(C::kPageEQ);
    const C::ChannelControls& c = panel.GetChannel(10);
    for (const CBaseControl* control :
         {static_cast<const CBaseControl*>(c.peq), static_cast<const CBaseControl*>(c.lpFreq),
          static_cast<const CBaseControl*>(c.bandGain[15])})
        EXPECT_TRUE(Visible(control));
    // Only the selected channel's EQ shows; other channels' graphs and band controls stay hidden.
    EXPECT_FALSE(Visible(panel.GetChannel(9).peq));
    EXPECT_FALSE(Visible(panel.GetChannel(2).bandGain[0]));
    const CIntRect flat = c.forceFlat->GetControlRect();
    const CIntRect offset = panel.GetOffsetGain(2)->GetControlRect();
    EXPECT_TRUE(Visible(panel.GetOffsetGain(2)));
    EXPECT_FALSE(Visible(panel.GetOffsetGain(3)));
    // On the EQ page the offset gain sits 100 DPI-scaled units right of Force Flat and aligned
    // with its top.
    EXPECT_EQ(offset.left, flat.right + ScaleDpi(100));
    EXPECT_EQ(offset.top, flat.top);

    // The Outputs page puts it back into the strip.
    panel.ShowPage(C::kPageOutputs);
    // On Outputs the same control returns to the channel strip, below channel 10's polarity.
    EXPECT_GT(panel.GetOffsetGain(2)->GetControlRect().top, panel.GetChannel(10).polarity->GetControlRect().bottom);
}

TEST_F(R7BPanelTest, SelectingAChannelOnTheDEQPageRebindsItsControlsAndGraph)
{
    C& panel = Panel();
    panel.ShowPage(C::kPageDEQ);
    panel.SelectChannel(3);
    // The device key is the first part of every parameter address checked below.
    const int32_t k = kKey;
    for (int b = 0; b < C::kDeqBands; ++b) {
        const C::DeqBand& d = panel.GetDeqBand(b);
        // Each band control paired with the parameter number its address must carry once channel 3
        // is selected; the band index goes into the address beside it.
        const std::pair<const CBaseControl*, int32_t> controls[] = {
            {d.type, 4},   {d.maxEffect, 1}, {d.frequency, 2}, {d.q, 3},     {d.bypass, 11}, {d.threshold, 5},
            {d.attack, 7}, {d.release, 8},   {d.ratio, 6},     {d.mode, 10}, {d.graph, 0}};
        for (const auto& [control, param] : controls)
            EXPECT_EQ(control->GetAddress(), CParamAddress(k, 3, 6, param, b, 0)) << "band " << b << " " << param;
    }
    // The shared DEQ graph is bound to parameter 5 of band 0 on the selected channel and draws two
    // bands.
    EXPECT_EQ(panel.GetDEQGraph()->GetAddress(), CParamAddress(k, 3, 6, 5, 0, 0));
    EXPECT_EQ(panel.GetDEQGraph()->GetBandCount(), 2);
    // Only the selected channel's heading shows on the DEQ page.
    EXPECT_TRUE(Visible(panel.GetChannel(3).heading));
    EXPECT_FALSE(Visible(panel.GetChannel(0).heading));

    // Elsewhere a selection moves no binding.
    panel.ShowPage(C::kPageEQ);
    // Selecting channel 5 on the EQ page leaves the DEQ controls bound to channel 3, as the check
    // reads back.
    panel.SelectChannel(5);
    EXPECT_EQ(panel.GetDeqBand(0).q->GetAddress().GetChannel(), 3);
}

TEST_F(R7BPanelTest, EachPageHasItsKeyboardOrderAndASwitchClearsTheFocus)
{
    struct Row {
        std::int32_t model;
        int page;
        int selected;
        std::size_t length;
        std::size_t at;
        Getter expected;
    };
    // Each row gives the tab list length and the control expected at position at; the EQ page with
    // output 9 selected has 51 entries against 25 for input 2, the outputs adding the offset gain
    // at 1 and lpFreq last at 50. A null getter checks only the length, here 0.
    const Row rows[] = {
        {501, C::kPageInputs, 0, 32, 8, [](const C& p) { return p.GetChannel(0).delay; }},
        {501, C::kPageInputs, 0, 32, 31, [](const C& p) { return p.GetChannel(7).name; }},
        {501, C::kPageOutputs, 0, 40, 8, [](const C& p) { return p.GetOffsetGain(0); }},
        {501, C::kPageEQ, 2, 25, 0, [](const C& p) { return p.GetChannel(2).hpFreq; }},
        {501, C::kPageEQ, 2, 25, 2, [](const C& p) { return p.GetChannel(2).bandQ[0]; }},
        {501, C::kPageEQ, 9, 51, 1, [](const C& p) { return p.GetOffsetGain(1); }},
        {501, C::kPageEQ, 9, 51, 50, [](const C& p) { return p.GetChannel(9).lpFreq; }},
        {501, C::kPageDEQ, 1, 8, 1, [](const C& p) { return p.GetDeqBand(0).maxEffect; }},
        {501, C::kPageMatrix, 0, 64, 9, [](const C& p) { return p.GetMatrixText(1, 1); }},
        {511, C::kPageMatrix, 0, 32, 31, [](const C& p) { return p.GetMatrixText(3, 7); }},
        {511, C::kPageNetworkIn, 0, 64, 63, [](const C& p) { return p.GetNetworkInText(7, 7); }},
        {521, C::kPageMonitor, 0, 32, 8, [](const C& p) { return p.GetChannel(0).delay; }},
        {521, C::kPageMonitor, 0, 32, 12, [](const C& p) { return p.GetChannel(8).delay; }},
        {501, C::kPageMixer, 0, 0, 0, nullptr},
        {501, C::kPageNetworkOut, 0, 0, 0, nullptr},
        {501, C::kPagePresets, 0, 0, 0, nullptr},
        {501, C::kPageSystem, 0, 0, 0, nullptr},
    };
    for (const Row& row : rows) {
        // kModel reuses the fixture's device; any other model gets a new device for its row.
        C& panel = Panel(row.model == kModel ? device : AddModel(row.model));
        panel.ShowPage(row.page);
        // The selection comes after ShowPage, so on the EQ and DEQ pages the order is built for
        // the selected channel.
        panel.SelectChannel(row.selected);
        const std::vector<CBaseControl*>& order = panel.GetTabList();
        // An assertion, so order[row.at] below is never read past the end.
        ASSERT_EQ(order.size(), row.length) << row.model << " page " << row.page;
        if (row.expected) {
            EXPECT_EQ(order[row.at], row.expected(panel)) << row.model << " page " << row.page << " at " << row.at;
        }
    }

    C& panel = Panel();
    Show(1000, 700);
    // Clicks the centre of the control, turned from panel into view coordinates by taking off the
    // scroll offsets, and reads the focus after the press and before the release.
    auto focusOn = [&](const CBaseControl* field) {
        const CIntRect r = field->GetControlRect();
        const CIntPoint centre((r.left + r.right) / 2 - panel.GetScrollX(),
                               (r.top + r.bottom) / 2 - panel.GetScrollY());
        std::vector<CIntRect> dirty;
        panel.OnMouse(MOUSE_LBUTTONDOWN, &centre, MK_LBUTTON, &dirty, 0);
        CBaseControl* focused = panel.GetFocusedControl();
        panel.OnMouse(MOUSE_LBUTTONUP, &centre, 0, &dirty, 0);
        return focused;
    };
    panel.ShowPage(C::kPageInputs);
    ASSERT_EQ(focusOn(panel.GetChannel(0).delay), panel.GetChannel(0).delay);
    panel.ShowPage(C::kPageOutputs);
    // Switching page clears the focus left on channel 0's delay.
    EXPECT_EQ(panel.GetFocusedControl(), nullptr) << "a page switch";
    ASSERT_EQ(focusOn(panel.GetChannel(9).delay), panel.GetChannel(9).delay);
    panel.SelectChannel(9);
    // Selecting a channel clears the focus too, even when the focused control belongs to that
    // channel.
    EXPECT_EQ(panel.GetFocusedControl(), nullptr) << "a channel selection";
}

TEST_F(R7BPanelTest, AChangedWarningInALevelReportRepaintsAndKeepsThePageAndTheFocus)
{
    struct Row {
        int page;
        Getter field;
    };
    const Row rows[] = {
        {C::kPageInputs, [](const C& p) { return p.GetChannel(2).delay; }},
        {C::kPageOutputs, [](const C& p) { return p.GetOffsetGain(3); }},
        {C::kPageMatrix, [](const C& p) { return p.GetMatrixText(1, 4); }},
    };
    C& panel = Panel();
    Show(1000, 700);
    // Repaint messages are posted only for a shown panel, so the flag is set before counting and
    // cleared again at the end.
    panel.SetShownInWindow(true); // as its floating window shows it: only a shown panel is repainted
    // Raised before each report, giving 1, 2 and 3, so every report carries a warning that differs
    // from the one before.
    std::int32_t warning = 0;
    for (const Row& row : rows) {
        panel.ShowPage(row.page);
        CBaseControl* field = const_cast<CBaseControl*>(row.field(panel));
        const CIntRect r = field->GetControlRect();
        const CIntPoint centre((r.left + r.right) / 2 - panel.GetScrollX(),
                               (r.top + r.bottom) / 2 - panel.GetScrollY());
        std::vector<CIntRect> dirty;
        panel.OnMouse(MOUSE_LBUTTONDOWN, &centre, MK_LBUTTON, &dirty, 0);
        panel.OnMouse(MOUSE_LBUTTONUP, &centre, 0, &dirty, 0);
        ASSERT_EQ(panel.GetFocusedControl(), field) << row.page;
        // Drains the messages posted by the click, so the count below holds only those caused by
        // the report.
        window.Take();

        // A level report of 200 bytes whose last word, the warning, differs from the one before.
        std::vector<std::uint8_t> report(200, 0);
        // 200 bytes are 50 words; byte 196 starts the last word, and the check below expects the
        // device to read this value as its warning.
        report[196] = std::uint8_t(++warning);
        // The report goes straight into the device's message handler, with no transport in
        // between.
        device->OnDeviceMessage(DEVCMD_POLL, std::int32_t(report.size()), report.data());
        EXPECT_EQ(device->m_warningWord, warning);
        EXPECT_EQ(panel.GetFocusedControl(), field) << "page " << row.page << ": the focus stays";
        EXPECT_EQ(panel.GetCurrentPage(), row.page);
        // A changed warning posts exactly one repaint request, and neither the page nor the focus
        // is reset by it.
        EXPECT_EQ(RecordingWindow::Count(window.Take(), WM_REPAINT_PANEL_WINDOW), 1) << row.page;
    }
    panel.SetShownInWindow(false);
}

TEST_F(R7BPanelTest, OnlyALoadedSystemFileTurnsThePanelToItsFirstPage)
{
    // Each model's first page: Inputs for 501, Mixer for 521, whose page buttons are the amplifier
    // set.
    for (const auto& [model, first] : {std::pair{501, int(C::kPageInputs)}, std::pair{521, int(C::kPageMixer)}}) {
        CR7BDevice* d = OfModel(model);
        C& panel = Panel(d);
        panel.ShowPage(C::kPageSystem);
        // Storing the device reads its state out; the page must not move.
        const std::vector<char> bytes = StoredBytes(*d);
        EXPECT_EQ(panel.GetCurrentPage(), C::kPageSystem) << model << ": a save leaves the page";
        // Loading those same bytes back is what turns the panel to its first page.
        LoadFrom(bytes, *d);
        EXPECT_EQ(panel.GetCurrentPage(), first) << model << ": a load shows the first page";
    }
}

TEST_F(R7BPanelTest, TheSystemPageFollowsTheLockTheContactsAndTheNetworkSettings)
{
    C& panel = Panel();
    // Contacts 0 and 2, which recall, get a visible preset field; contact 1, which mutes, and
    // contact 3 do not.
    device->m_info.gpio = {0x03, 0x01, 0x0C, 0x00}; // contact 0 recalls, 1 mutes, 2 recalls on opening (low bits 4)
    panel.ShowPage(C::kPageSystem);
    EXPECT_EQ(panel.GetLockButton()->GetCaption(), "Lock Device");
    EXPECT_TRUE(Visible(panel.GetContactPreset(0)));
    EXPECT_FALSE(Visible(panel.GetContactPreset(1)));
    EXPECT_TRUE(Visible(panel.GetContactPreset(2)));
    EXPECT_FALSE(Visible(panel.GetContactPreset(3)));
    EXPECT_FALSE(Visible(panel.GetFailoverBox()));
    // The firmware upgrade button is hidden because the device is offline.
    EXPECT_FALSE(Visible(panel.GetUpgradeFirmwareButton())) << "offline";
    EXPECT_TRUE(Visible(panel.GetIpAddressText()));
    // With the network settings closed, Apply is hidden.
    EXPECT_FALSE(Visible(panel.GetApplyButton()));

    // Opening the network settings shows Apply and the DHCP box on the next ShowPage, and the lock
    // changes the button's caption.
    device->m_networkSettingsOpen = true;
    LockWithPermissions(*device, 0);
    panel.ShowPage(C::kPageSystem);
    EXPECT_EQ(panel.GetLockButton()->GetCaption(), "Unlock Device");
    EXPECT_TRUE(Visible(panel.GetApplyButton()));
    EXPECT_TRUE(Visible(panel.GetDhcpBox()));
}

TEST_F(R7BPanelTest, TheModuleLibraryShowsOnTheOutputsPageOfTheModelsThatLoadModules)
{
    struct Row {
        std::int32_t model;
        bool button;
    };
    // 501 and 511 show the library button on Outputs; 506 and 525 do not.
    for (const Row row : {Row{501, true}, Row{506, false}, Row{511, true}, Row{525, false}}) {
        C& panel = Panel(row.model == kModel ? device : AddModel(row.model));
        // The flag is set before the page is shown; the library view appears on Outputs for every
        // model here, whether or not its button shows.
        panel.SetModuleLibraryShown(true);
        panel.ShowPage(C::kPageOutputs);
        EXPECT_EQ(Visible(panel.GetModuleLibraryButton()), row.button) << row.model;
        EXPECT_TRUE(Visible(panel.GetLibraryView())) << row.model;
        panel.ShowPage(C::kPageEQ);
        // Leaving Outputs hides the view but keeps the flag set.
        EXPECT_FALSE(Visible(panel.GetLibraryView())) << row.model;
        EXPECT_TRUE(panel.IsModuleLibraryShown()) << "the flag survives page changes";
    }
}

TEST_F(R7BPanelTest, AnUnknownPageIdOnlyRecordsTheIdWithAnEmptyKeyboardOrder)
{
    C& panel = Panel();
    panel.ShowPage(C::kPageInputs);
    const auto* before = panel.GetControls();
    // Page 12 is not a known page: the id is recorded, the control list stays the same object, the
    // tab list is emptied, and the Inputs controls stay shown.
    panel.ShowPage(12);
    EXPECT_EQ(panel.GetCurrentPage(), 12);
    EXPECT_EQ(panel.GetControls(), before);
    EXPECT_TRUE(panel.GetTabList().empty());
    EXPECT_TRUE(Visible(panel.GetChannel(0).fader));
}

TEST_F(R7BPanelTest, OnlyTheRenameOfTheShownPresetsPageStarts)
{
    C& panel = Panel();
    panel.ShowPage(C::kPageInputs);
    // The panel is on Inputs, not Presets, so the rename request is refused and returns false.
    EXPECT_FALSE(panel.BeginPresetRename(0));
}
