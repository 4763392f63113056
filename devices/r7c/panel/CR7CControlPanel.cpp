// The R7C panel's title, mouse handling, selections and binding, and the curve lists and combo contents it keeps
// in step with the device.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "comm/dsp/CFilterObj.h"
#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "foundation/ObjectType.h"
#include "devices/r7c/CR7CDevice.h"

#include "comm/CDeviceMutex.h"

#include <algorithm>
#include <mutex>

namespace {

using enum ObjectType::Value;

// Filter types from here on are crossovers, which stay behind the bands in a graph's list.
constexpr int32_t kFirstCrossoverType = 100;
// Source kind whose channel combo lists sixteen channels instead of eight; FillSourceChannels
// tests the kind against it.
constexpr int32_t kDanteKind = 3;
// Highest source kind FillSourceChannels accepts: kinds 0-6 fill a list, any other leaves the
// combo as it is.
constexpr int32_t kLastSourceKind = 6;
// Parameters of the module slots the Output Proc page shows.
constexpr int32_t kModuleRecordKind = 100;
// Together with kModuleRecordKind and a slot number as the sub-index, this forms the address of a
// module slot's name in the device's module space.
constexpr int32_t kModuleNameParam = 101;

// One row of the table that maps a model code to the title GetTitle shows.
struct R7CModelTitle {
    int32_t code;
    const char* title;
};
constexpr R7CModelTitle kR7CModelTitles[] = {{CR7CDevice::kModel, "R7C Processor"}};

} // namespace

// Linear search of the title table; a code with no row gives "", which GetTitle treats as having
// no caption.
std::string CR7CControlPanel::ModelCaption(int32_t modelCode)
{
    for (const R7CModelTitle& row : kR7CModelTitles)
        if (row.code == modelCode)
            return row.title;
    return "";
}

// With a caption the title is caption, " - ", device name, e.g. "R7C Processor - Stage"; without
// one it is the device name alone.
std::string CR7CControlPanel::GetTitle() const
{
    const std::string caption = ModelCaption(m_device->GetType());
    return caption.empty() ? m_device->GetName() : caption + " - " + m_device->GetName();
}

// The mode lives in the device's panel state, so it persists with the device rather than with this
// panel.
bool CR7CControlPanel::IsModuleLibraryShown() const
{
    return State().moduleViewMode != 0;
}

void CR7CControlPanel::SetModuleLibraryShown(bool shown)
{
    m_device->GetPanelState().moduleViewMode = shown ? 1 : 0;
}

// Preset rows on other pages are not shown, so renaming is refused there even when the base class
// would allow it.
bool CR7CControlPanel::BeginPresetRename(int row)
{
    // Only the Presets page shows the list and its editor.
    return m_currentPage == CR7CPanelState::kPresets && CDSPControlPanel::BeginPresetRename(row);
}

// ---- mouse ----

int CR7CControlPanel::ModuleTileAt(const CIntPoint& p) const
{
    // Tiles are only hit in the band below the S(70) header and above the S(6) bottom margin, and
    // only when there are outputs to divide the width by.
    const int outputs = OutputCount();
    if (outputs <= 0 || p.y < S(70) || p.y > m_viewHeight - S(6))
        return -1;
    // The width less nine S(6) gaps is shared equally among the tiles. With S(6)=6, width 1000 and
    // 8 outputs: room 946, w 118, tile i starts at 6 + i*124, so tile 1 spans 130-248 and the 6 px
    // gaps between tiles hit nothing.
    const int32_t room = m_viewWidth - 9 * S(6);
    if (room <= 0)
        return -1;
    const int32_t w = room / outputs;
    // Only tiles of loaded modules can be hit, and never more than there are outputs.
    const int loaded = std::min(m_device->GetLoadedModuleCount(), outputs);
    for (int i = 0; i < loaded; ++i) {
        const int32_t left = S(6) + i * (w + S(6));
        if (p.x >= left && p.x <= left + w)
            return i;
    }
    return -1;
}

// On the processing pages a hit is anywhere from the graph's top to the bottom margin, and the
// result is always the selected channel; on the DEQ sub-page the dynamic-EQ graph's top is used
// instead. A graph miss returns -1 and does not fall through to the routing test.
int CR7CControlPanel::ChannelMenuChannelAt(const CIntPoint& p) const
{
    const int sel = State().selectedChannel;
    const bool inputSub = State().inputSubPage == CR7CPanelState::kDEQSubPage;
    const CBaseControl* graph = nullptr;
    if (m_currentPage == CR7CPanelState::kInputProc)
        graph = inputSub ? static_cast<const CBaseControl*>(m_deqGraph)
                         : (sel >= 0 && sel < ChannelCount() ? m_channels[std::size_t(sel)].peq : nullptr);
    else if (m_currentPage == CR7CPanelState::kOutputProc)
        graph = sel >= 0 && sel < ChannelCount() ? m_channels[std::size_t(sel)].peq : nullptr;
    if (graph != nullptr) {
        const bool inside = p.x >= S(6) && p.x <= m_viewWidth - S(3) && p.y >= graph->GetControlRect().top &&
                            p.y <= m_viewHeight - S(6);
        return inside ? sel : -1;
    }
    if (m_currentPage != CR7CPanelState::kOutputRouting || p.y < S(70) || p.y > m_viewHeight - S(6))
        return -1;
    // Output Routing columns: room/channels wide with 3 px of slack on each side, and outputs
    // shifted by an extra S(8). With S=1, width 1000 and 16 channels, c is 61: input 2 spans
    // 131-186 and output 8 (j=8) spans 505-560.
    const int channels = ChannelCount();
    const int32_t room = m_viewWidth - 2 * S(6) - S(8);
    if (room <= 0 || channels <= 0)
        return -1;
    const int32_t c = room / channels;
    for (int j = 0; j < channels; ++j) {
        const int32_t shift = (j < InputCount() ? 0 : S(8)) + S(6);
        if (p.x >= j * c + S(3) + shift && p.x <= (j + 1) * c - S(3) + shift)
            return j;
    }
    return -1;
}

void CR7CControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                               int32_t wheel)
{
    // The base class handles the event first; hit tests then use panel coordinates, which are the
    // window point plus the scroll offsets.
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    const CIntPoint p(point->x + m_scrollX, point->y + m_scrollY);
    if (m_currentPage == CR7CPanelState::kModules) {
        if (type == MOUSE_LBUTTONDOWN) {
            // A press closes an open module library list when it lands outside it, before any drag
            // can start.
            CloseModuleLibraryAt(p);
            const int tile = ModuleTileAt(p);
            // The drag holds the slot the routing map places on the pressed tile, not the tile
            // index. A map entry of 255 becomes -1 through the int8 conversion, so no drag starts
            // for it. A hovered or captured control takes the press instead.
            if (tile >= 0 && GetHoveredControl() == nullptr && GetCapturedControl() == nullptr)
                m_draggedSlot = std::int8_t(m_device->GetCurrentHeader().routingMap[std::size_t(tile)]);
        } else if (type == MOUSE_LBUTTONUP) {
            m_draggedSlot = -1;
        } else if (type == MOUSE_MOVE && m_draggedSlot >= 0) {
            // The slot's position is looked up again on every move because earlier swaps during
            // the same drag have moved it.
            const int from = m_device->FindRoutingPosition(m_draggedSlot);
            const int to = ModuleTileAt(p);
            // A slot the map does not list (255) has no place to swap from.
            if (to >= 0 && from >= 0 && from < OutputCount() && to != from) {
                auto& map = m_device->GetCurrentHeader().routingMap;
                // Swapping keeps each slot in the map exactly once; m_draggedSlot is unchanged, so
                // the tile follows the pointer on later moves.
                std::swap(map[std::size_t(from)], map[std::size_t(to)]);
                {
                    // The preset information message that carries the new map is queued while
                    // holding the device's mutex.
                    std::lock_guard lock(m_device->GetMutex());
                    m_device->QueueMessage(m_device->NewPresetInfoMessage(0));
                }
                // The layout is redone over the whole view so the tiles take their new columns
                // before the main window repaints the panel.
                const CIntRect client(0, 0, m_viewWidth, m_viewHeight);
                Layout(&client);
                if (m_familyHost != nullptr)
                    m_familyHost->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(GetControlPanel()));
            }
        }
    }
    // The channel hit test uses panel coordinates, while the handler receives the click's window
    // position for placing the menu.
    if (type == MOUSE_RBUTTONDOWN) {
        const int channel = ChannelMenuChannelAt(p);
        if (channel >= 0 && m_channelMenu)
            m_channelMenu(channel, point->x, point->y);
    }
}

// ---- selection and binding ----

void CR7CControlPanel::SelectChannel(int channel)
{
    m_selectedChannel = channel;
    // On the dynamic-EQ sub-page, only the selected input's name label stays visible.
    if (m_currentPage == CR7CPanelState::kInputProc && State().inputSubPage == CR7CPanelState::kDEQSubPage)
        for (int i = 0; i < InputCount(); ++i)
            Show(m_channelNames[std::size_t(i)], i == channel);
    SetTabOrder({});
    ApplySelections();
}

void CR7CControlPanel::BindEQBandControls(int ch, int band)
{
    if (ch < 0 || ch >= ChannelCount())
        return;
    ChannelControls& c = m_channels[std::size_t(ch)];
    // An address is set only when it differs, so a rebind to the same band leaves the control
    // untouched.
    auto bind = [&](CBaseControl* control, int32_t param, int sub) {
        const CParamAddress address = Address(ch, kFilter, param, sub);
        if (control != nullptr && !(control->GetAddress() == address))
            control->SetAddress(&address);
    };
    bind(c.bandGain[0], 1, band);
    bind(c.bandFreq[0], 2, band);
    bind(c.bandQ[0], 3, band);
    bind(c.bandBypass[0], 5, band);
    // Crossovers follow the bands: high-pass at sub-index n, an output's low-pass at n + 1, with
    // param 4 the type, 2 the frequency and 5 the bypass. For an output with 5 bands these are
    // subs 5 and 6.
    if (ch < InputCount()) {
        const int n = m_device->GetInputEQBandCount(ch);
        bind(c.hpType, 4, n);
        bind(c.hpFreq, 2, n);
        bind(c.hpBypass, 5, n);
    } else {
        const int n = m_device->GetOutputEQBandCount(ch, 0);
        bind(c.hpType, 4, n);
        bind(c.lpType, 4, n + 1);
        bind(c.hpFreq, 2, n);
        bind(c.lpFreq, 2, n + 1);
        bind(c.lpBypass, 5, n + 1);
    }
}

void CR7CControlPanel::BindDEQBandControls(int band)
{
    const int sel = State().selectedChannel;
    BindDEQBand(m_deqBand, sel, band);
    const CParamAddress graph = Address(sel, kDeq, 5, 0);
    if (!(m_deqGraph->GetAddress() == graph))
        m_deqGraph->SetAddress(&graph);
}

void CR7CControlPanel::ResetDEQBandSelection()
{
    // The state's band selection is cleared first; the graph then gets pointers into the current
    // settings' dynamic bands of the selected input, and an output leaves it empty.
    m_device->GetPanelState().selectedDEQBand = -1;
    BindDEQBandControls(-1);
    m_deqGraph->RemoveAllBands();
    const int sel = State().selectedChannel;
    if (sel >= 0 && sel < InputCount())
        for (CDEQObj& band : m_device->GetCurrentSettings().inputs[std::size_t(sel)].dynamicBands)
            m_deqGraph->AddBand(&band);
    m_deqGraph->InvalidateBandCurves();
    m_deqGraphChannel = sel;
}

void CR7CControlPanel::SelectModuleSlot(int slot)
{
    const CParamAddress name = Address(CR7CDevice::kModuleSpace, kModuleRecordKind, kModuleNameParam, slot);
    if (!(m_moduleName->GetAddress() == name))
        m_moduleName->SetAddress(&name);
}

void CR7CControlPanel::ApplySelections()
{
    const CR7CPanelState& state = State();
    const int sel = state.selectedChannel;
    m_selectedChannel = sel;
    // Export bindings are applied before the range check, so they follow the state even when no
    // channel is selected.
    ApplyExportSelections();
    if (sel < 0 || sel >= ChannelCount())
        return;
    BindEQBandControls(sel, state.selectedEQBand);
    // The curve list is rebuilt only when it no longer matches, so a graph already in step keeps
    // its curves.
    if (!GraphMatchesDevice(sel)) {
        ClearChannelGraph(sel);
        FillChannelGraph(sel);
    }
    SetChannelGraphSelection(sel, state.selectedEQBand);
    if (m_deqGraphChannel != sel) {
        // The dynamic-EQ graph shows the selected input's bands; its band selection starts again.
        const int deqBand = state.selectedDEQBand;
        ResetDEQBandSelection();
        m_device->GetPanelState().selectedDEQBand = deqBand;
    }
    BindDEQBandControls(state.selectedDEQBand);
    SelectModuleSlot(state.selectedModuleSlot);
    // Each source row's channel list is sized by the source kind the device holds at {channel, 17,
    // 1, row}.
    for (int k = 0; k < kSourceRows; ++k)
        FillSourceChannels(sel, k, m_device->GetValue(Address(sel, 17, 1, k)).GetInt());

    std::vector<std::string> modules;
    for (int s = 0; s < CR7CDevice::kModuleSlots; ++s) {
        const CLibraryModule& module = m_device->GetModuleSlot(s);
        // Slots past the loaded count give empty names, which FillNameItems drops, so each item's
        // value stays its slot position.
        modules.push_back(s < m_device->GetModuleSlotCount() ? module.displayName : std::string());
    }
    FillNameItems(m_moduleSelector, modules);
    // The selection is clamped to 0-7 so the output list always reads an existing slot.
    FillModuleOutputs(m_outputSelector, m_device->GetModuleSlot(std::clamp(state.selectedModuleSlot, 0, 7)));
}

// ---- graphs ----

bool CR7CControlPanel::GraphMatchesDevice(int ch)
{
    const CPEQControl* graph = m_channels[std::size_t(ch)].peq;
    const int n = ch < InputCount() ? m_device->GetInputEQBandCount(ch) : m_device->GetOutputEQBandCount(ch, 0);
    // An input draws its bands plus one high-pass; an output draws its bands plus high-pass and
    // low-pass. Blocks are compared by pointer, so the graph must hold the device's own filter
    // objects.
    const int records = ch < InputCount() ? n + 1 : n + 2;
    if (graph->GetBandCount() != records)
        return false;
    for (int b = 0; b < records; ++b)
        if (graph->GetBandBlock(b) != m_device->GetEQBandFilter(ch, b))
            return false;
    return true;
}

void CR7CControlPanel::SetChannelGraphSelection(int channel, int item)
{
    m_channels[std::size_t(channel)].peq->SelectCurve(item);
}

void CR7CControlPanel::ClearChannelGraph(int channel)
{
    m_channels[std::size_t(channel)].peq->RemoveAllBands();
}

void CR7CControlPanel::ClearChannelGraphBands(int channel)
{
    CPEQControl* graph = m_channels[std::size_t(channel)].peq;
    // The crossovers sit behind every band, so taking bands from the front until a crossover leads removes them
    // all; a crossover in front is left and stops nothing after it from being looked at.
    const int records = graph->GetBandCount();
    int index = 0;
    for (int n = 0; n < records; ++n) {
        const CFilterObj* block = graph->GetBandBlock(index);
        if (block != nullptr && block->type < kFirstCrossoverType)
            graph->RemoveBandAt(index);
        else
            ++index;
    }
    graph->SelectCurve(-1);
}

void CR7CControlPanel::FillChannelGraph(int ch)
{
    CPEQControl* graph = m_channels[std::size_t(ch)].peq;
    const int records =
        ch < InputCount() ? m_device->GetInputEQBandCount(ch) + 1 : m_device->GetOutputEQBandCount(ch, 0) + 2;
    for (int b = 0; b < records; ++b)
        if (const CFilterObj* block = m_device->GetEQBandFilter(ch, b))
            graph->AddBand(block);
    graph->InvalidateBandCurves();
}

void CR7CControlPanel::UpdateChannelGraphBand(int ch, int band)
{
    CPEQControl* graph = m_channels[std::size_t(ch)].peq;
    const bool input = ch < InputCount();
    const int n = input ? m_device->GetInputEQBandCount(ch) : m_device->GetOutputEQBandCount(ch, 0);
    const CFilterObj* block = m_device->GetEQBandFilter(ch, band);
    if (block == nullptr)
        return;
    // A band within the count goes to InsertBand at position 1 for an input or 2 for an output,
    // provided the graph already holds at least that many curves; otherwise, or for a band past
    // the count, it is appended.
    if (band < n && graph->GetBandCount() >= (input ? 1 : 2))
        graph->InsertBand(block, input ? 1 : 2);
    else
        graph->AddBand(block);
    graph->InvalidateBandCurves();
}

void CR7CControlPanel::RemoveChannelGraphBand(int channel, int index)
{
    m_channels[std::size_t(channel)].peq->RemoveBandAt(index);
}

void CR7CControlPanel::InvalidateEQCurves()
{
    // After bulk changes the bands in use may differ: each graph's list is made again where it no longer matches.
    for (int ch = 0; ch < ChannelCount(); ++ch)
        if (!GraphMatchesDevice(ch)) {
            ClearChannelGraph(ch);
            FillChannelGraph(ch);
        }
    CDSPControlPanel::InvalidateEQCurves();
}

void CR7CControlPanel::ApplySampleRate(int rate)
{
    // Every R7C offers the steep crossover slopes, whatever its rate.
    for (int ch = InputCount(); ch < ChannelCount(); ++ch) {
        m_channels[std::size_t(ch)].hpType->SetSteepSlopeTypes(true);
        m_channels[std::size_t(ch)].lpType->SetSteepSlopeTypes(true);
    }
    CDSPControlPanel::ApplySampleRate(rate);
}

// ---- lists ----

void CR7CControlPanel::FillNameItems(CComboBoxControl* combo, const std::vector<std::string>& names)
{
    // Empty names are dropped but positions still count: {"A", "", "C"} gives A valued 0 and C
    // valued 2.
    std::vector<std::pair<std::string, int32_t>> wanted;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            wanted.emplace_back(names[i], int32_t(i));
    FillItems(combo, wanted);
}

void CR7CControlPanel::FillModuleOutputs(CComboBoxControl* combo, const CLibraryModule& module)
{
    std::vector<std::pair<std::string, int32_t>> wanted;
    // Module channel bytes are read as signed, so 0xFF becomes -1 and is skipped like any output
    // outside 0-7. For example, bytes {2, 0xFF} with names {"Sub", "Top"} give one item, Sub
    // valued 2.
    const int n = std::clamp(module.channelCount, 0, int32_t(module.channelNames.size()));
    for (int k = 0; k < n; ++k) {
        const int output = std::int8_t(module.channelBytes[std::size_t(k)]);
        const std::string& name = module.channelNames[std::size_t(k)];
        if (!name.empty() && output >= 0 && output < CR7CDevice::kOutputs)
            wanted.emplace_back(name, output);
    }
    FillItems(combo, wanted);
}

void CR7CControlPanel::FillItems(CComboBoxControl* combo, const std::vector<std::pair<std::string, int32_t>>& wanted)
{
    // Unchanged lists are left alone, so that a refresh does not reopen what the user looks at.
    bool same = combo->GetItemCount() == int32_t(wanted.size());
    for (std::size_t i = 0; same && i < wanted.size(); ++i)
        same = combo->GetItemText(int32_t(i)) == wanted[i].first && combo->GetItemValue(int32_t(i)) == wanted[i].second;
    if (same)
        return;
    combo->ClearItems();
    for (const auto& [text, value] : wanted)
        combo->AddItem(text, value);
}

void CR7CControlPanel::FillSourceChannels(int channel, int row, int kind)
{
    // Out-of-range channel, row or kind changes nothing.
    if (channel < 0 || channel >= ChannelCount() || row < 0 || row >= kSourceRows || kind < 0 || kind > kLastSourceKind)
        return;
    CComboBoxControl* combo = m_r7c[std::size_t(channel)].sources[std::size_t(row)].channel;
    const int count = kind == kDanteKind ? 16 : 8;
    // Only the item count is checked, so switching between two eight-channel kinds keeps the list.
    // Values are 0-based and the labels 1-based: kind 3 gives "Channel 1" to "Channel 16" valued
    // 0-15.
    if (combo->GetItemCount() == count)
        return;
    combo->ClearItems();
    for (int n = 0; n < count; ++n)
        combo->AddItem("Channel " + std::to_string(n + 1), n);
}
