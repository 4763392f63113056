// The R7C panel's Output Routing, Failover and Modules pages: their controls, the rules that show them and their
// places at any view size and resolution. Every 96-dpi length goes through S on its own.
#include "devices/r7c/panel/CR7CRoutingPages.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CFaderControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/IFamilyHost.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/CR7CControlPanel.h"
#include "foundation/Messages.h"
#include "panels/CLibraryView.h"

#include <algorithm>
#include <string>

namespace {

using Page = CR7CPanelState;

// Device-level events of these pages.
enum RoutingPageEvent : int32_t {
    // Each kind event has its channel event one above it, and every Command built from these
    // carries the row index as its second argument.
    kRoutingPageEditSlot = 2,
    kRoutingPageLoadModule = 41,
    kRoutingPageLibraryModule = 53,
    kRoutingPageLibraryShown = 54,
    kRoutingPageAnalogueKind = 55,
    kRoutingPageAnalogueChannel = 56,
    kRoutingPageAesKind = 57,
    kRoutingPageAesChannel = 58,
    kRoutingPageDanteKind = 59,
    kRoutingPageDanteChannel = 60,
    // The failover pair is not sent as a Command but used inside a per-input Address, with the
    // input first and the priority last.
    kRoutingPageFailoverKind = 65,
    kRoutingPageFailoverChannel = 66,
};

// Object types and parameters of the module slots' addresses.
constexpr int32_t kRoutingPageSlotGain = 0;
// Object 0 carries a slot's gain (parameter 0), mute (1) and polarity (2); object 2 carries its
// delay.
constexpr int32_t kRoutingPageSlotDelay = 2;
// Object 100 holds the slot's module record: its name (101), its text (102) and the display flag
// (107).
constexpr int32_t kRoutingPageModuleRecord = 100;
constexpr int32_t kRoutingPageModuleName = 101;
constexpr int32_t kRoutingPageModuleText = 102;
constexpr int32_t kRoutingPageModuleDisplay = 107;

// Equals the index of "Dante in." in the kind list; FillChannelItems gives this kind sixteen
// channels and every other kind eight.
constexpr int32_t kRoutingPageDanteKindValue = 3;
// The last kind each kind list offers.
constexpr int kRoutingPageLastKind = 6;
// Failover lists stop at "Dante in.", so they offer only the first four kinds of the list.
constexpr int kRoutingPageLastFailoverKind = 3;
// Indexed by kind value: each kind list adds these with its index as the item value, so item value
// and kind agree.
constexpr const char* kRoutingPageKinds[] = {"Unused Source", "Analogue in.", "AES in.",     "Dante in.",
                                             "Failover",      "Input Proc.",  "Output Proc."};

constexpr uint32_t kRoutingPageLibrarySelection = 0xFF811B50;
constexpr uint32_t kRoutingPageRecordFill = 0xFFDDDDDD;
constexpr uint32_t kRoutingPageRecordText = 0xFF000000;
constexpr uint32_t kRoutingPageMuteColour = 0xFF800000;
constexpr uint32_t kRoutingPagePolarityColour = 0xFFD0D000;
// Passed to the fader as an unscaled length; LayoutRoutingPages then sets the fader's real span.
constexpr int32_t kRoutingPageFaderTravel = 200;
// The routing position recorded for an unloaded slot; TileColumns never lists a slot that is not
// loaded.
constexpr int32_t kRoutingPageNoPlace = 255;

// The layout reads built sizes back through these, so a control keeps the S(...) width or height
// it was built with across layouts.
int32_t RoutingPageW(const CBaseControl* c)
{
    return c->GetControlRect().Width();
}
int32_t RoutingPageH(const CBaseControl* c)
{
    return c->GetControlRect().Height();
}

// Every rectangle goes through CIntRect, which orders its corners.
void RoutingPageEdges(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const CIntRect r(left, top, right, bottom);
    c->SetRect(r.left, r.top, r.right, r.bottom);
}

// Centred on x: the width's half on each side, so an odd width loses a pixel once.
void RoutingPageCentre(CBaseControl* c, int32_t x, int32_t width, int32_t top, int32_t bottom)
{
    // With x = 100 and width 15, the edges are 93 and 107: the control is 14 wide.
    RoutingPageEdges(c, x - width / 2, top, x + width / 2, bottom);
}

} // namespace

// ShowModuleTiles shows or hides a tile's controls together through this list.
std::array<CBaseControl*, 9> R7CRoutingPages::Tile::All() const
{
    return {name, gainText, fader, mute, delay, polarity, edit, record, display};
}

// Two passes: listed slots claim their own columns first, then each unlisted loaded slot, in slot
// order, takes the lowest column still free. With 4 columns and slots 0, 1, 2 loaded at positions
// 2, 255, 0, slot 0 gets 2, slot 2 gets 0 and slot 1 gets 1. Two slots with the same position both
// keep it, and a slot finding no free column stays at -1.
std::array<int, R7CRoutingPages::kTiles> R7CRoutingPages::TileColumns(const std::array<bool, kTiles>& loaded,
                                                                      const std::array<int, kTiles>& position,
                                                                      int columns)
{
    std::array<int, kTiles> column{};
    std::array<bool, kTiles> taken{};
    for (int s = 0; s < kTiles; ++s) {
        // Bounding by min(columns, kTiles) keeps the index into `taken` inside the array; a zero
        // or negative column count lists nothing.
        const bool listed = loaded[std::size_t(s)] && position[std::size_t(s)] >= 0 &&
                            position[std::size_t(s)] < std::min(columns, kTiles);
        column[std::size_t(s)] = listed ? position[std::size_t(s)] : -1;
        if (listed)
            taken[std::size_t(position[std::size_t(s)])] = true;
    }
    // A loaded slot the map lost would stand far outside the view; it takes the first column left free instead.
    for (int s = 0; s < kTiles; ++s) {
        // Skips empty slots, which stay at -1, and slots the first pass already placed.
        if (!loaded[std::size_t(s)] || column[std::size_t(s)] >= 0)
            continue;
        // The search covers only the columns the view has, so a slot placed here never stands
        // outside the view.
        for (int c = 0; c < std::min(columns, kTiles); ++c)
            if (!taken[std::size_t(c)]) {
                taken[std::size_t(c)] = true;
                column[std::size_t(s)] = c;
                break;
            }
    }
    return column;
}

// A null list, or a kind below zero or above lastKind, leaves everything as it is. Kind 3 gives
// "Channel 1" to "Channel 16" with values 0 to 15; kinds 0 to 2 give eight.
void R7CRoutingPages::FillChannelItems(CComboBoxControl* combo, int kind, int lastKind)
{
    if (combo == nullptr || kind < 0 || kind > lastKind)
        return;
    const int count = kind == kRoutingPageDanteKindValue ? 16 : 8;
    // The list counts as unchanged only when it has exactly `count` items whose values run 0, 1, 2
    // and so on; any other list is cleared and rebuilt.
    bool same = combo->GetItemCount() == count;
    for (int n = 0; same && n < count; ++n)
        same = combo->GetItemValue(n) == n;
    if (same)
        return;
    combo->ClearItems();
    for (int n = 0; n < count; ++n)
        combo->AddItem("Channel " + std::to_string(n + 1), n);
}

// ---- construction ----

void CR7CControlPanel::BuildFailoverPage()
{
    // Every control built here is filed in this one page's list.
    const std::vector<int> page = {ListIndex(Page::kFailover)};
    const uint32_t accent = GetAccentColour();
    for (int i = 0; i < R7CRoutingPages::kFailoverInputs; ++i)
        for (int r = 0; r < R7CRoutingPages::kPriorities; ++r) {
            // Rows are stored by 3 x input + priority: input 5, priority 2 is row 17.
            R7CRoutingPages::Row& row = m_routing.failover[std::size_t(R7CRoutingPages::kPriorities * i + r)];
            const CParamAddress kind = Address(-1, i, kRoutingPageFailoverKind, r);
            // Built at a placeholder size; LayoutRoutingPages sets the real rectangles.
            row.kind = Put(std::make_unique<CComboBoxControl>(this, 0, 0, S(100), S(15), &kind, accent, 0), page);
            for (int k = 0; k <= kRoutingPageLastFailoverKind; ++k)
                row.kind->AddItem(kRoutingPageKinds[k], k);
            const CParamAddress channel = Address(-1, i, kRoutingPageFailoverChannel, r);
            row.channel = Put(std::make_unique<CComboBoxControl>(this, 0, 0, S(100), S(15), &channel, accent, 0), page);
            // Starts with eight channels; ShowFailoverRows refills each list from the device's
            // kind when the page is shown.
            R7CRoutingPages::FillChannelItems(row.channel, 0, kRoutingPageLastFailoverKind);
        }
}

void CR7CControlPanel::BuildModulesPage()
{
    const std::vector<int> page = {ListIndex(Page::kModules)};
    const uint32_t accent = GetAccentColour();

    // The Modules page shows the list while the device's module view asks for it. It is filed in the page's list
    // after the tiles, so that it is drawn over them.
    const CParamAddress library = Command(kRoutingPageLibraryModule);
    m_routing.library =
        Put(std::make_unique<CLibraryView>(this, &library, m_device, CIntRect(0, 0, S(100), S(15))), {});
    m_routing.library->SetSelectionColour(kRoutingPageLibrarySelection);
    m_routing.library->SetWheelStep(20);

    for (int s = 0; s < R7CRoutingPages::kTiles; ++s) {
        R7CRoutingPages::Tile& t = m_routing.tiles[std::size_t(s)];
        t.name = MakeText(Address(CR7CDevice::kModuleSpace, kRoutingPageModuleRecord, kRoutingPageModuleName, s), 0, 0,
                          0x480004, S(90), S(20), page);
        t.name->SetFontSize(8.0f);
        const CParamAddress gain = Address(CR7CDevice::kModuleSpace, kRoutingPageSlotGain, 0, s);
        // The gain text and the fader below share one address, so both show and edit the same gain
        // parameter.
        t.gainText = MakeText(gain, -3000, 1500, kValueStyle, S(52), S(15), page);
        // The fader is as wide as its knob picture and as long as its travel, unscaled; the layout sizes it.
        t.fader = Put(std::make_unique<CFaderControl>(this, Image(4022), &gain, 0, 1500, -3000, 0, 0, ImageWidth(4022),
                                                      kRoutingPageFaderTravel),
                      page);
        // Parameter 1 of the gain object: the mute.
        t.mute = MakeButton(Address(CR7CDevice::kModuleSpace, kRoutingPageSlotGain, 1, s), S(52), S(15), 4024, 4023,
                            kRoutingPageMuteColour, 0, page);
        t.delay = MakeText(Address(CR7CDevice::kModuleSpace, kRoutingPageSlotDelay, 0, s), 0, 1300000, kValueStyle,
                           S(60), S(15), page);
        // Parameter 2 of the gain object: the polarity.
        t.polarity = MakeButton(Address(CR7CDevice::kModuleSpace, kRoutingPageSlotGain, 2, s), S(52), S(15), 4059, 4058,
                                kRoutingPagePolarityColour, 0, page);
        // The slot index travels with the Edit command, so one event serves all eight tiles.
        t.edit = MakeButton(Command(kRoutingPageEditSlot, s), S(60), S(20), 0, 0, accent, 0, page);
        t.edit->SetCaption("Edit");
        t.edit->SetFontSize(9);
        t.record = MakeText(Address(CR7CDevice::kModuleSpace, kRoutingPageModuleRecord, kRoutingPageModuleText, s), 0,
                            1300000, kValueStyle, S(90), S(20), page);
        t.record->SetFillColour(CColour(kRoutingPageRecordFill));
        t.record->SetFontSize(8.0f);
        t.record->SetTextColour(CColour(kRoutingPageRecordText));
        const CParamAddress display =
            Address(CR7CDevice::kModuleSpace, kRoutingPageModuleRecord, kRoutingPageModuleDisplay, s);
        t.display = Put(
            std::make_unique<CCheckBoxControl>(this, "Display Module", &display, 0x440000, 0, 0, S(80), S(15)), page);
        t.display->SetFontSize(8.0f);
    }

    m_routing.loadModule = MakeButton(Command(kRoutingPageLoadModule), S(100), S(18), 0, 0, accent, 0, page);
    m_routing.loadModule->SetCaption("Load Custom Module");
    m_routing.loadModule->SetFontSize(8);
    // Showing or hiding the list is no edit of the device: it records no undo step.
    m_routing.moduleLibrary =
        MakeButton(Command(kRoutingPageLibraryShown), S(100), S(18), 0, 0, accent, CButtonControl::STYLE_NO_UNDO, page);
    m_routing.moduleLibrary->SetCaption("Module Library");
    m_routing.moduleLibrary->SetFontSize(8);
    // Filed last, after the tiles and both buttons, as the comment above requires.
    m_pages[std::size_t(ListIndex(Page::kModules))].push_back(m_routing.library);
}

void CR7CControlPanel::BuildOutputRoutingPage()
{
    const std::vector<int> page = {ListIndex(Page::kOutputRouting)};
    const uint32_t accent = GetAccentColour();
    // Every Output Routing kind list offers all seven kinds, up to "Output Proc.".
    auto build = [&](R7CRoutingPages::Row* rows, int count, int32_t kindEvent, int32_t channelEvent) {
        for (int n = 0; n < count; ++n) {
            R7CRoutingPages::Row& row = rows[n];
            const CParamAddress kind = Command(kindEvent, n);
            row.kind = Put(std::make_unique<CComboBoxControl>(this, 0, 0, S(100), S(15), &kind, accent, 0), page);
            for (int k = 0; k <= kRoutingPageLastKind; ++k)
                row.kind->AddItem(kRoutingPageKinds[k], k);
            const CParamAddress channel = Command(channelEvent, n);
            row.channel = Put(std::make_unique<CComboBoxControl>(this, 0, 0, S(100), S(15), &channel, accent, 0), page);
            // The Dante set's channel lists start with all sixteen channels, the others with eight.
            R7CRoutingPages::FillChannelItems(row.channel,
                                              count == R7CRoutingPages::kDanteRows ? kRoutingPageDanteKindValue : 0,
                                              kRoutingPageLastKind);
        }
    };
    build(m_routing.analogue.data(), R7CRoutingPages::kAnalogueRows, kRoutingPageAnalogueKind,
          kRoutingPageAnalogueChannel);
    build(m_routing.aes.data(), R7CRoutingPages::kAesRows, kRoutingPageAesKind, kRoutingPageAesChannel);
    build(m_routing.dante.data(), R7CRoutingPages::kDanteRows, kRoutingPageDanteKind, kRoutingPageDanteChannel);
}

// ---- showing ----

void CR7CControlPanel::ShowRoutingRows(bool show)
{
    // Hiding changes nothing; showing refills each channel list from the kind the device holds
    // now.
    if (!show)
        return;
    auto refill = [&](const R7CRoutingPages::Row* rows, int count, int32_t kindEvent) {
        for (int n = 0; n < count; ++n)
            R7CRoutingPages::FillChannelItems(rows[n].channel, m_device->GetValue(Command(kindEvent, n)).GetInt(),
                                              kRoutingPageLastKind);
    };
    refill(m_routing.analogue.data(), R7CRoutingPages::kAnalogueRows, kRoutingPageAnalogueKind);
    refill(m_routing.aes.data(), R7CRoutingPages::kAesRows, kRoutingPageAesKind);
    refill(m_routing.dante.data(), R7CRoutingPages::kDanteRows, kRoutingPageDanteKind);
}

void CR7CControlPanel::ShowFailoverRows(bool show)
{
    if (!show)
        return;
    // Failover rows read their kind per input and priority, and are refilled against the shorter
    // failover kind list.
    for (int i = 0; i < R7CRoutingPages::kFailoverInputs; ++i)
        for (int r = 0; r < R7CRoutingPages::kPriorities; ++r)
            R7CRoutingPages::FillChannelItems(
                m_routing.failover[std::size_t(R7CRoutingPages::kPriorities * i + r)].channel,
                m_device->GetValue(Address(-1, i, kRoutingPageFailoverKind, r)).GetInt(), kRoutingPageLastFailoverKind);
}

void CR7CControlPanel::ShowModuleTiles(bool show)
{
    // The list shows only while this page is shown and the panel state's moduleViewMode is not
    // zero.
    const bool libraryShown = show && State().moduleViewMode != 0;
    Show(m_routing.library, libraryShown);
    // Read after the library's show state is set; the rectangle is the one the last layout gave
    // it.
    const CIntRect list = m_routing.library->GetControlRect();
    for (int s = 0; s < R7CRoutingPages::kTiles; ++s) {
        // Slots at or beyond the device's slot count are treated as empty without asking the
        // device about them.
        const bool loaded = s < m_device->GetModuleSlotCount() && m_device->IsModuleSlotLoaded(s);
        // The list stands over the tiles while it is shown: what it covers is hidden, so that nothing paints over
        // the list or takes its clicks.
        for (CBaseControl* c : m_routing.tiles[std::size_t(s)].All())
            Show(c, show && loaded && !(libraryShown && RectIntersects(c->GetControlRect(), &list)));
    }
}

// Returns true only when it closed the list: on the Modules page, with the list open, for a point
// outside both the list and its Module Library button. A click on that button returns false.
bool CR7CControlPanel::CloseModuleLibraryAt(const CIntPoint& p)
{
    if (m_currentPage != Page::kModules || State().moduleViewMode == 0)
        return false;
    if (m_routing.library->GetControlRect().PtInRect(p) || m_routing.moduleLibrary->GetControlRect().PtInRect(p))
        return false;
    // The mode is written straight into the device's panel state rather than sent as an event,
    // then the covered tiles are shown again and the main window is asked to refresh.
    m_device->GetPanelState().moduleViewMode = 0;
    ShowModuleTiles(true);
    if (m_familyHost != nullptr)
        m_familyHost->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(GetControlPanel()));
    return true;
}

// ---- layout ----

std::array<int, R7CRoutingPages::kTiles> CR7CControlPanel::ModuleTileColumns() const
{
    // A slot at or past the output count counts as empty, and the output count is also the number
    // of columns.
    const int outputs = OutputCount();
    std::array<bool, R7CRoutingPages::kTiles> loaded{};
    std::array<int, R7CRoutingPages::kTiles> position{};
    for (int s = 0; s < R7CRoutingPages::kTiles; ++s) {
        loaded[std::size_t(s)] = s < outputs && m_device->IsModuleSlotLoaded(s);
        position[std::size_t(s)] = loaded[std::size_t(s)] ? m_device->FindRoutingPosition(s) : kRoutingPageNoPlace;
    }
    return R7CRoutingPages::TileColumns(loaded, position, outputs);
}

void CR7CControlPanel::LayoutRoutingPages(int32_t width, int32_t height)
{
    // Failover: two rows of four inputs, each three priorities of a kind with its channel under it.
    const int32_t eighth = width / 8;
    const int32_t half = int32_t(uint32_t(3 * (width / 16)) / 2);
    for (int i = 0; i < R7CRoutingPages::kFailoverInputs; ++i) {
        const int32_t x = eighth * (2 * (i % 4) + 1);
        // Inputs 4 to 7 move down by half the height below S(100): with height 700 at 96 dpi, by
        // 300.
        const int32_t lower = i < 4 ? 0 : int32_t(uint32_t(height - S(100)) / 2);
        for (int r = 0; r < R7CRoutingPages::kPriorities; ++r) {
            R7CRoutingPages::Row& row = m_routing.failover[std::size_t(R7CRoutingPages::kPriorities * i + r)];
            // At 96 dpi, priority 2 of an upper input starts at 70 x 2 + 160 = 300.
            const int32_t top = S(70) * r + S(100) + S(60) + lower;
            RoutingPageEdges(row.kind, x - half, top, x + half, top + RoutingPageH(row.kind));
            // Each channel list sits S(10) under its kind list's bottom, as the layout just placed
            // it.
            const int32_t below = row.kind->GetControlRect().bottom + S(10);
            RoutingPageEdges(row.channel, x - half, below, x + half, below + RoutingPageH(row.channel));
        }
    }

    // Modules: one tile per output, in routing-map order.
    const int outputs = OutputCount();
    // With no outputs, the tiles keep their last places and the division below is skipped.
    if (outputs > 0) {
        // At 96 dpi, with width 800 and 4 outputs, each tile is (800 - 54) / 4 = 186 wide.
        const int32_t tile = int32_t(uint32_t(width - 9 * S(6)) / uint32_t(outputs));
        const std::array<int, R7CRoutingPages::kTiles> columns = ModuleTileColumns();
        for (int s = 0; s < R7CRoutingPages::kTiles; ++s) {
            const int p = columns[std::size_t(s)];
            if (p < 0)
                continue; // an empty slot keeps its place
            R7CRoutingPages::Tile& t = m_routing.tiles[std::size_t(s)];
            // The centre of column p: with tile 186, column 0 centres at 192 - 93 = 99 and column
            // 1 at 384 - 93 = 291. These match the column boxes PaintRoutingPages draws from S(6)
            // + p x (tile + S(6)).
            const int32_t x = (tile + S(6)) * (p + 1) - int32_t(uint32_t(tile) / 2);
            RoutingPageCentre(t.fader, x, S(ImageWidth(4029)), S(150), height - S(150));
            const CIntRect fader = t.fader->GetControlRect();
            // The fader's centre line also centres the gain text and polarity button beneath it.
            const int32_t line = fader.left + fader.Width() / 2;
            RoutingPageCentre(t.gainText, line, RoutingPageW(t.gainText), fader.bottom + S(5),
                              fader.bottom + S(5) + RoutingPageH(t.gainText));
            const int32_t polarityTop = t.gainText->GetControlRect().bottom + S(10);
            RoutingPageCentre(t.polarity, line, S(ImageWidth(4058)), polarityTop, polarityTop + S(ImageHeight(4058)));
            const CIntRect polarity = t.polarity->GetControlRect();
            // The mute button takes the polarity button's left and right edges, so both are
            // equally wide.
            RoutingPageEdges(t.mute, polarity.left, polarity.bottom + S(10), polarity.right,
                             polarity.bottom + S(10) + S(ImageHeight(4023)));
            const CIntRect mute = t.mute->GetControlRect();
            RoutingPageEdges(t.delay, mute.left, mute.bottom + S(25), mute.right,
                             mute.bottom + S(25) + RoutingPageH(t.delay));
            // The module's name takes the tile's whole width: a factory module's name is longer than the field's
            // own width holds.
            RoutingPageCentre(t.name, x, tile, S(5) + S(70), S(5) + S(70) + RoutingPageH(t.name));
            const int32_t recordTop = t.name->GetControlRect().bottom + S(5);
            RoutingPageCentre(t.record, x, RoutingPageW(t.record), recordTop, recordTop + RoutingPageH(t.record));
            const int32_t editTop = t.record->GetControlRect().bottom + S(5);
            RoutingPageCentre(t.edit, x, RoutingPageW(t.edit), editTop, editTop + RoutingPageH(t.edit));
            const CIntRect delay = t.delay->GetControlRect();
            // The check box reaches S(20) past the delay field on each side.
            RoutingPageEdges(t.display, delay.left - S(20), delay.bottom + S(10), delay.right + S(20),
                             delay.bottom + S(10) + RoutingPageH(t.display));
        }
    }
    // The Load Custom Module button is right-aligned S(8) from the view's edge, S(2) under the
    // device name.
    const int32_t loadRight = width - S(2) - S(6);
    const int32_t loadTop = m_deviceName->GetControlRect().bottom + S(2);
    RoutingPageEdges(m_routing.loadModule, loadRight - RoutingPageW(m_routing.loadModule), loadTop, loadRight,
                     loadTop + RoutingPageH(m_routing.loadModule));
    const CIntRect load = m_routing.loadModule->GetControlRect();
    RoutingPageEdges(m_routing.moduleLibrary, load.left, load.bottom + S(2), load.right,
                     load.bottom + S(2) + RoutingPageH(m_routing.moduleLibrary));
    // The list runs from width - S(250) to width - S(2) and down to height - S(302).
    RoutingPageEdges(m_routing.library, width - S(250), m_routing.moduleLibrary->GetControlRect().bottom + S(1),
                     width - S(2), height - S(302));
    m_routing.library->ClampScroll(CLibraryView::kUpperArea);

    // Output Routing: the analogue and AES sets share the left half, one above the other; the Dante set has the
    // right half to itself.
    const int32_t available = height - S(100);
    // Each half holds a kind list and a channel list of this width: with width 800 at 96 dpi, (400
    // - 70) / 2 = 165.
    const int32_t column = (width / 2 - S(70)) / 2;
    const int32_t rowHalf = int32_t(uint32_t(S(16)) / 2);
    // Each eight-row set gets half the height left below S(100), less S(50), split into 16
    // half-rows: with height 700, (300 - 10 - 40) / 16 = 15.
    const int32_t pitch8 = int32_t((uint32_t(available) / 2 - uint32_t(S(10)) - uint32_t(S(40))) / 16);
    // With height 700, the sixteen Dante rows get (600 - 40) / 32 = 17 per half-row.
    const int32_t pitch16 = int32_t(uint32_t(available - S(40)) / 32);
    auto place = [&](R7CRoutingPages::Row* rows, int count, int32_t pitch, int32_t offset, int32_t kindLeft,
                     int32_t channelRight) {
        for (int n = 0; n < count; ++n) {
            // y is a row's centre, and each row spans S(8) either side of it. With pitch 15,
            // analogue rows centre at 155 to 365 and AES rows, offset by 300, at 455 to 665.
            const int32_t y = S(100) + S(40) + pitch * (2 * n + 1) + offset;
            RoutingPageEdges(rows[n].kind, kindLeft, y - rowHalf, kindLeft + column, y + rowHalf);
            RoutingPageEdges(rows[n].channel, channelRight - column, y - rowHalf, channelRight, y + rowHalf);
        }
    };
    // The kind column starts at S(40), leaving room for the row numbers painted S(20) wide to its
    // left.
    place(m_routing.analogue.data(), R7CRoutingPages::kAnalogueRows, pitch8, 0, S(20) + S(20), width / 2 - S(20));
    place(m_routing.aes.data(), R7CRoutingPages::kAesRows, pitch8, int32_t(uint32_t(available) / 2), S(20) + S(20),
          width / 2 - S(20));
    place(m_routing.dante.data(), R7CRoutingPages::kDanteRows, pitch16, 0, width / 2 + S(20) + S(20), width - S(20));
}
