// The Export Module page of the R7C panel: its controls, their bindings to the selected module slot, output and
// EQ band, its show rules and its layout. The page edits the slot copy and the edited lock records; "Continue"
// writes them through the device's module export, "Cancel" drops them.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CLibraryModule.h"
#include "devices/r7c/CR7CDevice.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Page = CR7CPanelState;
using X = R7CExportControls;

// Device-level events of the page.
enum R7CExportEvent : int32_t {
    kExportSelectOutput = 46,
    kExportSelectBand = 47,
    kExportLockAll = 48,
    kExportHideAll = 49,
    kExportUnlockAll = 50,
    kExportContinue = 51,
    kExportCancel = 52,
};

// The module record's texts the page edits.
constexpr int32_t kExportModuleRecord = 100;
constexpr int32_t kExportModuleName = 101;
constexpr int32_t kExportChannelName = 103;
constexpr int32_t kExportPassword = 104;
constexpr int32_t kExportNotes = 105;
constexpr int32_t kExportVersion = 106;

// The parameters of the EQ-band lock record that have a control, in the order of the page.
constexpr int kExportBandParams[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 15, 16};

constexpr int32_t kExportLimitStyle = 0x004a3101;
constexpr int32_t kExportSwitchStyle = 0x00440000;

} // namespace

void CR7CControlPanel::BuildExportPage()
{
    const std::vector<int> page = {ListIndex(Page::kExportModule)};
    const uint32_t accent = GetAccentColour();
    X& e = m_export;

    const CParamAddress output = Command(kExportSelectOutput);
    e.output =
        Put(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(15), &output, accent, 0), page);
    auto button = [&](int32_t event, int32_t width, const char* caption) {
        CButtonControl* made = MakeButton(Command(event), ScaleDpi(width), ScaleDpi(20), 0, 0, accent, 0, page);
        made->SetCaption(caption);
        made->SetFontSize(10);
        return made;
    };
    e.continueButton = button(kExportContinue, 95, "Continue");
    e.cancel = button(kExportCancel, 95, "Cancel");
    e.lockAll = button(kExportLockAll, 200, "Lock all in Channel");
    e.hideAll = button(kExportHideAll, 200, "Lock + hide all in Channel");
    e.unlockAll = button(kExportUnlockAll, 200, "Unlock all in Channel");

    auto moduleText = [&](int32_t param, int32_t width, int32_t height, int32_t style) {
        const CParamAddress address = Address(CR7CDevice::kModuleSpace, kExportModuleRecord, param, 0);
        CTextControl* made = MakeText(address, 0, 0, style, ScaleDpi(width), ScaleDpi(height), page);
        made->SetFontSize(11.0f);
        return made;
    };
    e.channelName = moduleText(kExportChannelName, 220, 60, 0x00440000);
    e.moduleName = moduleText(kExportModuleName, 220, 60, 0x00440000);
    e.password = moduleText(kExportPassword, 220, 60, 0x00440000);
    // Whoever looks at the screen must not read the module's password; it is still typed here.
    e.password->SetMasked(true);
    e.notes = moduleText(kExportNotes, 215, 190, 0x10440000);
    e.version = moduleText(kExportVersion, 100, 60, 0x00480004);

    // The lock grid, by lock kind and sub-index: limit pairs as text fields, switches as "Lock" and "Hide" boxes.
    auto limits = [&](auto& slots, int32_t kind, int32_t sub, int param, int32_t minimum, int32_t maximum) {
        for (int p : {param, param + 1})
            slots[std::size_t(p)] = MakeText(Address(0, kind, p, sub), minimum, maximum, kExportLimitStyle,
                                             ScaleDpi(60), ScaleDpi(20), page);
    };
    auto box = [&](auto& slots, int32_t kind, int32_t sub, int param, const char* caption) {
        const CParamAddress address = Address(0, kind, param, sub);
        slots[std::size_t(param)] = Put(std::make_unique<CCheckBoxControl>(this, caption, &address, kExportSwitchStyle,
                                                                           0, 0, ScaleDpi(50), ScaleDpi(10)),
                                        page);
    };
    auto lockHide = [&](auto& slots, int32_t kind, int32_t sub, std::initializer_list<int> params) {
        for (int p : params) {
            box(slots, kind, sub, p, "Lock");
            box(slots, kind, sub, p + 1, "Hide");
        }
    };

    limits(e.gain, X::kGainLock, 0, 0, -3000, 1500);
    lockHide(e.gain, X::kGainLock, 0, {2});
    box(e.gain, X::kGainLock, 0, 4, "Lock");
    box(e.gain, X::kGainLock, 0, 6, "Lock");

    limits(e.delay, X::kDelayLock, 0, 0, 0, 1300000);
    lockHide(e.delay, X::kDelayLock, 0, {2});

    lockHide(e.limiter, X::kLimiterLock, 0, {0, 2, 4});
    limits(e.limiter, X::kLimiterLock, 0, 6, -3000, 2200);
    lockHide(e.limiter, X::kLimiterLock, 0, {8, 10, 12, 14, 16});
    limits(e.limiter, X::kLimiterLock, 0, 18, -3000, 2200);
    lockHide(e.limiter, X::kLimiterLock, 0, {20, 22, 24, 26, 28});

    limits(e.highPass, X::kCrossoverLock, 0, 0, 1000, 2000000);
    lockHide(e.highPass, X::kCrossoverLock, 0, {2, 4});
    limits(e.lowPass, X::kCrossoverLock, 1, 0, 1000, 2000000);
    lockHide(e.lowPass, X::kCrossoverLock, 1, {2, 4, 6});

    for (int n = 0; n < X::kBandButtons; ++n) {
        CButtonControl* made =
            MakeButton(Command(kExportSelectBand, n), ScaleDpi(20), ScaleDpi(20), 0, 0, accent, 0, page);
        made->SetCaption(std::to_string(n + 1));
        e.bandButtons[std::size_t(n)] = made;
    }

    // Bound to band 0 until a band is chosen.
    limits(e.band, X::kBandLock, 0, 0, -3000, 1500);
    lockHide(e.band, X::kBandLock, 0, {2});
    limits(e.band, X::kBandLock, 0, 4, 2000, 2000000);
    lockHide(e.band, X::kBandLock, 0, {6});
    limits(e.band, X::kBandLock, 0, 9, 40, 12800);
    lockHide(e.band, X::kBandLock, 0, {11, 15});
}

// ---- binding ----

void CR7CControlPanel::BindEQBandLockControls(int band)
{
    for (int p : kExportBandParams) {
        CBaseControl* control = m_export.band[std::size_t(p)];
        const CParamAddress address = Address(0, X::kBandLock, p, band);
        if (control != nullptr && !(control->GetAddress() == address))
            control->SetAddress(&address);
    }
}

void CR7CControlPanel::ApplyExportSelections()
{
    const CR7CPanelState& state = State();
    BindEQBandLockControls(state.selectedEQBand);
    const int slot = state.selectedModuleSlot;
    if (slot < 0 || slot >= CR7CDevice::kModuleSlots)
        return;
    for (const auto& [field, param] : {std::pair<CTextControl*, int32_t>{m_export.channelName, kExportChannelName},
                                       {m_export.moduleName, kExportModuleName},
                                       {m_export.password, kExportPassword},
                                       {m_export.notes, kExportNotes},
                                       {m_export.version, kExportVersion}}) {
        const CParamAddress address = Address(CR7CDevice::kModuleSpace, kExportModuleRecord, param, slot);
        if (!(field->GetAddress() == address))
            field->SetAddress(&address);
    }
    // A renamed output reaches the list when the device's refresh shows the page again.
    FillModuleOutputs(m_export.output, m_device->GetSlotCopy(slot));
}

// ---- show rules ----

void CR7CControlPanel::ShowExportRules(bool show)
{
    // The band buttons offer the bands the selected output uses; with an input selected they stay as the list
    // left them.
    const int sel = State().selectedChannel;
    if (sel < InputCount() || sel >= ChannelCount())
        return;
    const int bands = m_device->GetOutputEQBandCount(sel, 0);
    for (int n = 0; n < X::kBandButtons; ++n)
        Show(m_export.bandButtons[std::size_t(n)], show && n < bands);
}

// ---- layout ----

void CR7CControlPanel::LayoutExportPage(int32_t width, int32_t height)
{
    X& e = m_export;
    auto left = [](const CBaseControl* c) { return c->GetControlRect().left; };
    auto top = [](const CBaseControl* c) { return c->GetControlRect().top; };
    auto right = [](const CBaseControl* c) { return c->GetControlRect().right; };
    auto bottom = [](const CBaseControl* c) { return c->GetControlRect().bottom; };
    auto edges = [](CBaseControl* c, int32_t l, int32_t t, int32_t r, int32_t b) {
        const CIntRect ordered(l, t, r, b);
        c->SetRect(ordered.left, ordered.top, ordered.right, ordered.bottom);
    };
    // What the pass before left: "Cancel" stands level with "Continue", the band buttons hang from the EQ band
    // group's first limit text.
    const CIntRect continueBefore = e.continueButton->GetControlRect();
    const CIntRect bandTextBefore = e.band[0]->GetControlRect();

    Place(e.output, width - S(110), S(85));

    Place(e.lockAll, S(580), S(520));
    Place(e.hideAll, S(580), bottom(e.lockAll) + S(5));
    Place(e.unlockAll, S(580), bottom(e.hideAll) + S(5));
    edges(e.cancel, left(e.unlockAll), continueBefore.top, left(e.unlockAll) + W(e.cancel), continueBefore.bottom);
    Place(e.continueButton, right(e.unlockAll) - W(e.continueButton), bottom(e.unlockAll) + S(5));

    const CTextControl* names = GetChannelNameText(0);
    edges(e.channelName, left(names), top(names), left(names) + W(e.channelName), bottom(names));
    edges(e.moduleName, right(e.channelName) + S(6), top(names), right(e.channelName) + S(220) + S(6), bottom(names));
    edges(e.password, right(e.moduleName) + S(6), top(names), right(e.moduleName) + S(220) + S(6), bottom(names));
    edges(e.notes, S(345), S(440), S(560), S(630));
    edges(e.version, S(20), height - S(25), S(120), height - S(5));

    // A limit pair: the second text S(5) under the first; its Lock and Hide S(20) right of each, S(5) lower.
    auto pairUnder = [&](CBaseControl* first, CBaseControl* second) {
        Place(second, left(first), bottom(first) + S(5));
    };
    auto beside = [&](CBaseControl* text, CBaseControl* box) { Place(box, right(text) + S(20), top(text) + S(5)); };

    // Gain.
    Place(e.gain[0], S(60), S(170));
    PlaceSized(e.gain[1], left(e.gain[0]), bottom(e.gain[0]) + S(5), W(e.gain[1]), S(20));
    beside(e.gain[0], e.gain[2]);
    Place(e.gain[3], left(e.gain[2]), bottom(e.gain[2]) + S(15));
    Place(e.gain[4], left(e.gain[1]), bottom(e.gain[1]) + S(30));
    Place(e.gain[6], left(e.gain[2]), top(e.gain[4]));

    // Delay.
    Place(e.delay[0], S(60), S(355));
    pairUnder(e.delay[0], e.delay[1]);
    beside(e.delay[0], e.delay[2]);
    Place(e.delay[3], left(e.delay[2]), bottom(e.delay[2]) + S(15));

    // High-pass and low-pass crossovers; the low-pass adds its bypass.
    auto crossover = [&](auto& g, int32_t firstTop) {
        Place(g[0], S(60), firstTop);
        PlaceSized(g[1], left(g[0]), bottom(g[0]) + S(5), W(g[0]), H(g[0]));
        beside(g[0], g[2]);
        beside(g[1], g[3]);
        Place(g[4], right(g[2]) + 3 * S(5), top(g[2]));
        Place(g[5], left(g[4]), bottom(g[4]) + S(15));
    };
    crossover(e.highPass, S(470));
    crossover(e.lowPass, bottom(e.highPass[0]) + S(90));
    Place(e.lowPass[6], right(e.lowPass[4]) + 3 * S(5), top(e.lowPass[4]));
    Place(e.lowPass[7], left(e.lowPass[6]), top(e.lowPass[5]));

    // EQ band: gain, frequency and Q rows, then the bypass switches.
    Place(e.band[0], S(615), S(240));
    pairUnder(e.band[0], e.band[1]);
    beside(e.band[0], e.band[2]);
    PlaceSized(e.band[3], left(e.band[2]), top(e.band[1]) + S(5), W(e.band[2]), H(e.band[3]));
    Place(e.band[4], left(e.band[0]), bottom(e.band[3]) + S(30));
    pairUnder(e.band[4], e.band[5]);
    beside(e.band[4], e.band[6]);
    beside(e.band[5], e.band[7]);
    Place(e.band[9], left(e.band[0]), bottom(e.band[7]) + S(30));
    pairUnder(e.band[9], e.band[10]);
    beside(e.band[9], e.band[11]);
    beside(e.band[10], e.band[12]);
    Place(e.band[15], left(e.band[12]), bottom(e.band[10]) + S(30));
    Place(e.band[16], left(e.band[12]), bottom(e.band[10]) + S(10) + S(15) + S(30));

    // Limiter: the switches of auto, mode and crossover in the first row, then the low band's column of rows at
    // the left and the high band's at the right.
    auto& l = e.limiter;
    Place(l[0], S(225), S(170));
    Place(l[1], right(l[0]) + S(5), top(l[0]));
    Place(l[2], S(115) + S(225), S(170));
    Place(l[3], right(l[2]) + S(5), top(l[2]));
    Place(l[4], S(225) + S(230), S(170));
    Place(l[5], right(l[4]) + S(5), top(l[4]));

    Place(l[18], S(225) + S(25), bottom(l[0]) + S(10) + S(30));
    pairUnder(l[18], l[19]);
    beside(l[18], l[20]);
    beside(l[19], l[21]);
    Place(l[22], left(l[19]), bottom(l[19]) + S(30));
    Place(l[23], left(l[22]), bottom(l[22]) + S(15));
    Place(l[24], left(l[20]), top(l[22]));
    Place(l[25], left(l[20]), top(l[23]));
    Place(l[26], left(l[23]), bottom(l[23]) + S(30));
    Place(l[27], left(l[26]), bottom(l[26]) + S(15));
    Place(l[28], left(l[20]), top(l[26]));
    Place(l[29], left(l[20]), top(l[27]));

    Place(l[6], right(l[20]) + S(40), top(l[18]));
    pairUnder(l[6], l[7]);
    Place(l[8], right(l[6]) + S(20), top(l[20]));
    PlaceSized(l[9], right(l[7]) + S(20), top(l[21]), W(l[8]), H(l[9]));
    Place(l[10], left(l[7]), top(l[22]));
    PlaceSized(l[11], left(l[7]), top(l[23]), W(l[10]), H(l[11]));
    Place(l[12], left(l[8]), top(l[22]));
    Place(l[13], left(l[8]), top(l[23]));
    Place(l[14], left(l[7]), top(l[26]));
    Place(l[15], left(l[7]), top(l[27]));
    Place(l[16], left(l[12]), top(l[26]));
    Place(l[17], left(l[12]), top(l[27]));

    // Band buttons: two rows of eight stepping 5 px whatever the resolution; the second row starts 30 px left
    // of the text, unscaled, where the first starts S(30) left of it.
    for (int n = 0; n < X::kBandButtons; ++n) {
        CButtonControl* b = e.bandButtons[std::size_t(n)];
        const bool firstRow = n < X::kBandButtons / 2;
        const int32_t rowTop = firstRow ? S(170) : S(200);
        const int32_t x = n % (X::kBandButtons / 2) == 0 ? bandTextBefore.left - (firstRow ? S(30) : 30)
                                                         : right(e.bandButtons[std::size_t(n - 1)]) + 5;
        Place(b, x, rowTop);
    }
}
