// The W3L's device-level parameters: what its panel reads, and the commands that edit its pages and settings.
#include "devices/wall/CW3LDevice.h"

#include "core/CClipboard.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/wall/IW3LPanel.h"
#include "devices/wall/W3LPageRecord.h"
#include "devices/wall/W3LParams.h"
#include "devices/wall/WallDeviceCommands.h"
#include "devices/wall/WallPageEditing.h"
#include "foundation/Messages.h"
#include "platform/Bitmap.h"
#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CursorPos.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// Set as the timeout on each page store and page delete message, so that a slow answer for one
// page slot does not hold up the queue without end.
constexpr std::int32_t kPageMessageTimeout = 200;
// The upper bound for both display timeouts. Each value is compared as unsigned, so a negative
// entry also lands on this cap.
constexpr std::int32_t kTimeoutCap = 120;
// What the gain editor shows as the step while the page's own step is 0, the value a new page has
// not yet set.
constexpr std::int32_t kDefaultGainStep = 10;
// The list a gain-row drag must come from.
constexpr std::int32_t kGainListId = 16;
// The PIN sits in the low 16 bits of the settings' lock word. A value of 0 in these bits means the
// panel is not locked.
constexpr std::uint32_t kPinBits = 0xFFFF;
// How many digits the PIN dialog asks for.
constexpr int kPinDigits = 4;

// A matrix crosspoint, plain or of the network matrix: its gain may not rise above 0 dB.
bool IsCrosspoint(const CItemTarget& t)
{
    return t.pointKind == 1 || t.pointKind == 12;
}

// The payload is the slot as 4 bytes, low byte first. For example, slot 5 gives 05 00 00 00. The
// message is kept unmerged, so that queued messages for different slots stay separate.
std::unique_ptr<CDeviceMessage> SlotMessage(std::int32_t command, std::int32_t slot)
{
    std::uint8_t payload[4];
    for (int i = 0; i < 4; ++i)
        payload[i] = std::uint8_t(std::uint32_t(slot) >> (8 * i));
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, 4, payload);
    message->SetTimeout(kPageMessageTimeout);
    message->SetKeepUnmerged(true);
    return message;
}

// A message to the device object that carries a single word instead of a byte payload. The
// flash-ID command sends 0 this way.
std::unique_ptr<CDeviceMessage> WordMessage(std::int32_t command, std::int32_t value)
{
    return std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, value, true);
}

// Whether the row indexes the list.
template <class List>
bool IsRow(const List& list, std::int32_t row)
{
    // A negative row, such as the one a list reports when nothing is selected, is rejected before
    // the cast to unsigned. Without that check it would turn into a huge index.
    return row >= 0 && std::size_t(row) < list.size();
}

// The copied device: its settings and each of its 40 page slots.
struct CW3LDeviceCopy : CClipboardContent {
    // A copy of the settings record at the time of copying. Pasting takes only the pages from it.
    CW3LSettings settings;
    // Clones, not pointers into the device, so edits made after the copy do not change what a
    // later paste writes. A slot that was empty at copy time stays null.
    std::array<std::unique_ptr<CW3LItemData>, CW3LDevice::kPageSlots> pages;
};

} // namespace

// ---- helpers ----

template <class Page>
Page* CW3LDevice::SelectedPageAs()
{
    // The index is checked against the packed page count before the cast. The cast then gives null
    // when the page is of another kind, so each command below does nothing unless the selected
    // page matches its editor.
    if (m_selectedPage < 0 || m_selectedPage >= GetItemCount())
        return nullptr;
    return dynamic_cast<Page*>(GetPage(m_selectedPage));
}

void CW3LDevice::RefreshPanelWindow()
{
    // Nothing is repainted before the panel exists or without a host. The message carries the
    // panel pointer, so the main window knows which window to refresh.
    if (m_host && m_panel)
        m_host->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel));
}

void CW3LDevice::UpdatePanel()
{
    // The panel is read from the device first, and only then repainted, so the repaint shows the
    // new values.
    UpdatePanelFromDevice();
    RefreshPanelWindow();
}

void CW3LDevice::RefreshAndResend()
{
    // The editors' lists follow the page at once: the next command acts on the rows shown.
    UpdatePanelFromDevice();
    RefreshPanelWindow();
    // The send comes after the refresh, so the controller gets the page exactly as the editors now
    // show it.
    SendPage(m_selectedPage);
}

// ---- reading ----

CParamValue CW3LDevice::GetValue(const CParamAddress& a)
{
    // Every W3L parameter is device-level. An address with a channel reads as an empty value.
    if (a.GetChannel() != -1)
        return CParamValue();
    const std::int32_t sub = a.GetSubIndex();
    // Looked up once here for all the gain cases. It is null while the selected page is not a gain
    // change page, and each of those cases then returns an empty value.
    auto* gain = SelectedPageAs<CW3LGainChangeItemData>();
    switch (a.GetParamId()) {
    case WALL_PARAM_NAME:
        return CParamValue(a, GetName());
    case WALL_PARAM_UPGRADE_FIRMWARE:
        return CParamValue(a, 0, PVT_BOOL);
    case WALL_PARAM_SELECTED_PAGE:
        return CParamValue(a, m_selectedPage, PVT_INDEX);
    case WALL_PARAM_PAGE_COUNT:
        return CParamValue(a, GetItemCount(), PVT_INDEX);
    case WALL_PARAM_PAGE_NAME_AT: {
        // A sub-index past the packed page count gives an empty value rather than a name.
        const CW3LItemData* page = sub < GetItemCount() ? GetPage(sub) : nullptr;
        return page ? CParamValue(a, page->GetName()) : CParamValue();
    }
    case WALL_PARAM_GAIN_MAX:
        return gain ? CParamValue(a, gain->maxGain) : CParamValue();
    case WALL_PARAM_GAIN_MIN:
        return gain ? CParamValue(a, gain->minGain) : CParamValue();
    case WALL_PARAM_GAIN_DISPLAY_OFFSET:
        return gain ? CParamValue(a, gain->displayOffset) : CParamValue();
    case WALL_PARAM_GAIN_STEP:
        // A stored step of 0 is shown as the default step, 10.
        return gain ? CParamValue(a, gain->step == 0 ? kDefaultGainStep : gain->step, PVT_INDEX) : CParamValue();
    case WALL_PARAM_GAIN_AS_PERCENT:
        return gain ? CParamValue(a, gain->flags & CW3LGainChangeItemData::kDisplayAsPercentage ? 1 : 0, PVT_BOOL)
                    : CParamValue();
    case WALL_PARAM_GAIN_MIN_MUTES:
        return gain ? CParamValue(a, gain->flags & CW3LGainChangeItemData::kMinimumMutes ? 1 : 0, PVT_BOOL)
                    : CParamValue();
    case WALL_PARAM_MUTE_STATE: {
        auto* routing = SelectedPageAs<CW3LRoutingChangeItemData>();
        if (!routing || !IsRow(routing->mutes, sub))
            return CParamValue();
        // The sub-index picks the row of the routing page's mute list. A row outside the list
        // reads as empty.
        return CParamValue(a, routing->mutes[std::size_t(sub)].state, PVT_BOOL);
    }
    case WALL_PARAM_SCREENSAVER_TIMEOUT:
        return CParamValue(a, m_settings.GetScreensaverTimeout(), PVT_INTEGER);
    case WALL_PARAM_DISPLAY_OFF_TIMEOUT:
        return CParamValue(a, m_settings.GetDisplayOffTimeout(), PVT_INTEGER);
    case WALL_PARAM_SELECTED_STATE:
        return CParamValue(a, m_selectedState, PVT_INDEX);
    case W3L_PARAM_IP_ADVANCED:
        return CParamValue(a, m_ipEditOpen ? 1 : 0, PVT_BOOL);
    case W3L_PARAM_DHCP:
        // An IP mode of 0 is shown as DHCP on. Any other mode shows it as off.
        return CParamValue(a, m_ipEdit.GetIpMode() == 0 ? 1 : 0, PVT_BOOL);
    case W3L_PARAM_IP_ADDRESS: {
        // While the IP editor is closed and the device reports an address, that reported text is
        // shown. Otherwise the edit copy's address is given as a word, or 0 while the editor is
        // closed.
        if (!m_ipEditOpen && !GetIPAddress().empty())
            return CParamValue(a, GetIPAddress());
        return CParamValue(a, m_ipEditOpen ? WallAddressWord(m_ipEdit.GetIpAddress()) : 0, PVT_IPV4);
    }
    case W3L_PARAM_SUBNET_PREFIX:
        return CParamValue(a, m_ipEdit.GetPrefixLength(), PVT_INTEGER);
    default:
        return CParamValue();
    }
}

bool CW3LDevice::IsParamEditable(const CParamAddress& a)
{
    // Channel parameters are never editable, which matches GetValue and SetValue refusing them.
    if (a.GetChannel() != -1)
        return false;
    switch (a.GetParamId()) {
    case W3L_PARAM_DHCP:
    case W3L_PARAM_APPLY_IP:
        // The DHCP switch and the Apply button work only while the IP editor is open and the
        // device is online.
        return m_ipEditOpen && IsOnline();
    case W3L_PARAM_IP_ADDRESS:
    case W3L_PARAM_SUBNET_PREFIX:
        // The address and prefix can be edited only in the static mode (1). Under DHCP (mode 0)
        // they stay read-only.
        return m_ipEditOpen && IsOnline() && m_ipEdit.GetIpMode() == 1;
    default:
        // Every other device parameter is editable at any time, including while offline.
        return true;
    }
}

// ---- commands ----

SetResult CW3LDevice::SetValue(const CParamValue& value, bool, bool)
{
    const CParamAddress& a = value.GetAddress();
    // A channel address is refused. Every other address is reported as taken, even one that
    // matches no case below.
    if (a.GetChannel() != -1)
        return SetResult::Refused;
    const std::int32_t sub = a.GetSubIndex();
    switch (a.GetParamId()) {
    case WALL_PARAM_NAME:
        Rename(value.GetText());
        break;
    case WALL_PARAM_UPGRADE_FIRMWARE:
        RunFirmwareUpgrade();
        break;
    case WALL_PARAM_FLASH_ID:
        // Queued through the locking queue call, because this handler does not already hold the
        // device mutex.
        QueueLocked(WordMessage(DEVCMD_FLASH_ID, 0));
        break;
    case WALL_PARAM_DELETE_PAGE:
        DeleteSelectedPage();
        break;
    case WALL_PARAM_PAGE_NAME:
        if (CW3LItemData* page = m_selectedPage < GetItemCount() ? GetPage(m_selectedPage) : nullptr) {
            page->SetName(value.GetText());
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_SELECTED_PAGE:
        // The selected state is reset because its index belongs to the page that was selected
        // before. No page is sent for a change of selection alone.
        m_selectedPage = value.GetInt();
        m_selectedState = 0;
        UpdatePanel();
        break;
    case WALL_PARAM_REMOVE_PRESET:
        if (auto* page = SelectedPageAs<CW3LPresetRecallItemData>()) {
            // The row removed is the one the panel last reported for the preset list. The page is
            // sent again even when that row was out of range.
            if (IsRow(page->presets, m_rows.presets))
                page->presets.erase(page->presets.begin() + m_rows.presets);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_REMOVE_GAIN:
        if (auto* page = SelectedPageAs<CW3LGainChangeItemData>()) {
            if (IsRow(page->gains, m_rows.gains))
                page->gains.erase(page->gains.begin() + m_rows.gains);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_REMOVE_MUTE:
        if (auto* page = SelectedPageAs<CW3LRoutingChangeItemData>()) {
            if (IsRow(page->mutes, m_rows.mutes))
                page->mutes.erase(page->mutes.begin() + m_rows.mutes);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_GAIN_MAX:
    case WALL_PARAM_GAIN_MIN:
    case WALL_PARAM_GAIN_DISPLAY_OFFSET:
    case WALL_PARAM_GAIN_STEP:
    case WALL_PARAM_GAIN_AS_PERCENT:
    case WALL_PARAM_GAIN_MIN_MUTES:
        SetGainSetting(a.GetParamId(), value);
        break;
    case WALL_PARAM_MUTE_STATE:
        if (auto* page = SelectedPageAs<CW3LRoutingChangeItemData>(); page && IsRow(page->mutes, sub)) {
            // The new mute state comes from the address's extra field, not from the value. Only
            // the page is sent; the panel is not refreshed here.
            page->mutes[std::size_t(sub)].state = a.GetExtra();
            SendPage(m_selectedPage);
        }
        break;
    case WALL_PARAM_SCREENSAVER_TIMEOUT:
        // For example, 300 becomes 120. A value of -1 is read as 4294967295 when cast to unsigned,
        // so it also becomes 120.
        m_settings.SetScreensaverTimeout(std::uint32_t(value.GetInt()) > kTimeoutCap ? kTimeoutCap : value.GetInt());
        SendDisplaySettings();
        break;
    case WALL_PARAM_DISPLAY_OFF_TIMEOUT: {
        const std::int32_t v = value.GetInt();
        // 0 is raised to 1, so the display-off timeout is never 0. Values above 120, and negative
        // values, become 120.
        m_settings.SetDisplayOffTimeout(v == 0 ? 1 : std::uint32_t(v) > kTimeoutCap ? kTimeoutCap : v);
        SendDisplaySettings();
        break;
    }
    case W3L_PARAM_SET_BITMAP:
        ChoosePicture();
        break;
    case WALL_PARAM_LOCK:
        RunLockCommand();
        break;
    case WALL_PARAM_PAGE_OUTPUTS:
    case WALL_PARAM_AVAILABLE_OUTPUTS:
    case WALL_PARAM_STATE_SOURCES:
    case WALL_PARAM_AVAILABLE_SOURCES:
    // These list parameters have no value to store. Setting any of them only redraws the editors
    // and sends the selected page again.
    case WALL_PARAM_REFRESH_PAGE:
        RefreshAndResend();
        break;
    case WALL_PARAM_REMOVE_OUTPUT:
        if (auto* page = SelectedPageAs<CW3LSourceSelectItemData>()) {
            // The output row is passed together with the page's states, so that the helper can
            // also remove what each state holds for that output.
            wall_editing::RemoveOutputAndSources(page->outputs, page->states, m_rows.outputs);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_EDIT_PAGE_NAME:
        if (IW3LPanel* panel = WallPanel())
            panel->BeginPageNameEdit();
        break;
    case WALL_PARAM_ADD_PRESET:
        if (SelectedPageAs<CW3LPresetRecallItemData>()) {
            if (m_rows.offeredPreset)
                AddPresetTarget(*m_rows.offeredPreset);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_ADD_GAIN:
        // Sent whatever the addition did: with nothing offered, or refused as full, the controller still gets the
        // page the editor shows.
        if (SelectedPageAs<CW3LGainChangeItemData>()) {
            if (m_rows.offeredGain)
                AddGainTarget(*m_rows.offeredGain);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_ADD_MUTE:
        if (SelectedPageAs<CW3LRoutingChangeItemData>()) {
            if (m_rows.offeredMute)
                AddMuteTarget(*m_rows.offeredMute);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_ADD_OUTPUT:
        if (SelectedPageAs<CW3LSourceSelectItemData>()) {
            if (m_rows.offeredOutput)
                AddOutputTarget(*m_rows.offeredOutput);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_ADD_SOURCE:
        if (SelectedPageAs<CW3LSourceSelectItemData>()) {
            if (m_rows.offeredSource)
                AddSourceTarget(*m_rows.offeredSource);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_ADD_STATE:
        if (auto* page = SelectedPageAs<CW3LSourceSelectItemData>()) {
            // The size check comes before the state count check. A page already over its message
            // budget gets a warning, and that path breaks out without resending.
            if (w3l::PagePayloadSize(page) > w3l::kPageBudget) {
                ShowWarning(0, "Page contains too many active sources, cannot add pages state");
                break;
            }
            // Once the maximum number of states is reached, a further add does nothing and shows
            // no warning, but the page is still sent again.
            if (page->states.size() < wall_editing::kMaxSourceStates) {
                CSourceSelectState state;
                // The name is derived from the current state count, which is the index the new
                // state will take.
                state.name = wall_editing::NewStateName(page->states.size());
                page->states.push_back(std::move(state));
            }
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_REMOVE_SOURCE:
        if (auto* page = SelectedPageAs<CW3LSourceSelectItemData>()) {
            if (IsRow(page->states, m_rows.states)) {
                // The source row is looked up inside the state row the panel selected, not inside
                // the selected state index.
                auto& points = page->states[std::size_t(m_rows.states)].points;
                if (IsRow(points, m_rows.sources))
                    points.erase(points.begin() + m_rows.sources);
            }
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_SELECTED_STATE:
        m_selectedState = value.GetInt();
        RefreshAndResend();
        break;
    case WALL_PARAM_REMOVE_STATE:
        if (auto* page = SelectedPageAs<CW3LSourceSelectItemData>()) {
            if (IsRow(page->states, m_rows.states))
                page->states.erase(page->states.begin() + m_rows.states);
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_STATE_NAME:
        if (auto* page = SelectedPageAs<CW3LSourceSelectItemData>()) {
            // The name goes to the selected state index, not to the state list's selected row.
            if (IsRow(page->states, m_selectedState))
                page->states[std::size_t(m_selectedState)].name = value.GetText();
            RefreshAndResend();
        }
        break;
    case WALL_PARAM_MOVE_PAGE:
        MoveSelectedPage(value.GetInt());
        break;
    case WALL_PARAM_MOVE_GAIN:
        // Only a drag that comes from the gain list is taken. The sub-index names the list the
        // drag started in.
        if (auto* page = SelectedPageAs<CW3LGainChangeItemData>(); page && sub == kGainListId) {
            const std::int32_t to = value.GetInt();
            // The target index is checked against the size before the erase, so inserting after
            // the erase is at most at the end. For example, gains [A,B,C] with row 0 moved to 2
            // gives [B,C,A].
            if (!IsRow(page->gains, m_rows.gains) || to < 0 || std::size_t(to) >= page->gains.size())
                break;
            const CItemTarget moved = page->gains[std::size_t(m_rows.gains)];
            page->gains.erase(page->gains.begin() + m_rows.gains);
            page->gains.insert(page->gains.begin() + to, moved);
            SendPage(m_selectedPage);
            UpdatePanel();
        }
        break;
    case W3L_PARAM_ADD_PAGE:
        ChoosePageKind();
        break;
    case W3L_PARAM_IP_ADVANCED:
        OpenIpSettings(value.GetInt() != 0);
        break;
    case W3L_PARAM_DHCP:
        // The switch is the inverse of the mode. Turning DHCP on (1) sets mode 0, and turning it
        // off sets static mode 1.
        m_ipEdit.SetIpMode(value.GetInt() == 0 ? 1 : 0);
        RefreshPanelWindow();
        break;
    case W3L_PARAM_IP_ADDRESS:
        // Edits go only into the working copy. The controller and m_settings change only when
        // Apply succeeds.
        m_ipEdit.SetIpAddress(WallAddressOfWord(value.GetInt()));
        RefreshPanelWindow();
        break;
    case W3L_PARAM_SUBNET_PREFIX:
        m_ipEdit.SetPrefixLength(std::uint8_t(value.GetInt()));
        RefreshPanelWindow();
        break;
    case W3L_PARAM_APPLY_IP:
        ApplyIpSettings();
        break;
    default:
        break;
    }
    return SetResult::Taken;
}

void CW3LDevice::Rename(const std::string& text)
{
    // The settings' field and the name message hold 49 bytes of it and their terminator.
    const std::string name = KeptDeviceName(text);
    SetName(name);
    m_settings.SetName(name);
    SendName();
    // The title and both side panes are posted rather than sent, so they repaint after this
    // handler returns.
    PostToMainWindow(WM_PANEL_TITLE_CHANGED, std::uintptr_t(m_panel));
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
}

void CW3LDevice::SetGainSetting(std::int32_t id, const CParamValue& value)
{
    auto* page = SelectedPageAs<CW3LGainChangeItemData>();
    if (!page)
        return;
    // Gains and the display offset are taken in hundredths, while the step is taken as a plain
    // integer.
    const std::int32_t hundredths = value.GetHundredths();
    switch (id) {
    case WALL_PARAM_GAIN_MAX:
    case WALL_PARAM_GAIN_MIN: {
        // Any crosspoint on the page is passed on, because a crosspoint keeps the maximum at 0 dB
        // or lower.
        const bool crosspoint = std::any_of(page->gains.begin(), page->gains.end(), IsCrosspoint);
        const std::optional<std::int32_t> settled =
            id == WALL_PARAM_GAIN_MAX ? wall_editing::SettledMaxGain(hundredths, page->minGain, crosspoint)
                                      : wall_editing::SettledMinGain(hundredths, page->maxGain);
        // When the helper rejects the value against the opposite bound, nothing changes and the
        // page is not sent.
        if (!settled)
            return;
        (id == WALL_PARAM_GAIN_MAX ? page->maxGain : page->minGain) = *settled;
        break;
    }
    case WALL_PARAM_GAIN_DISPLAY_OFFSET:
        page->displayOffset = hundredths;
        break;
    case WALL_PARAM_GAIN_STEP:
        page->step = value.GetInt();
        break;
    case WALL_PARAM_GAIN_AS_PERCENT:
    case WALL_PARAM_GAIN_MIN_MUTES: {
        const std::int32_t bit = id == WALL_PARAM_GAIN_AS_PERCENT ? CW3LGainChangeItemData::kDisplayAsPercentage
                                                                  : CW3LGainChangeItemData::kMinimumMutes;
        // Only the flag for this parameter is set or cleared. All the other flags in the word keep
        // their values.
        page->flags = value.GetInt() != 0 ? page->flags | bit : page->flags & ~bit;
        break;
    }
    default:
        return;
    }
    // Reached only when a field was changed: the early returns above skip the send.
    SendPage(m_selectedPage);
}

bool CW3LDevice::AddGainTarget(const CItemTarget& target)
{
    auto* page = SelectedPageAs<CW3LGainChangeItemData>();
    if (!page)
        return false;
    // The fullness check looks at the list before the target is appended, so a refused add leaves
    // the page unchanged.
    if (wall_editing::GainPageFull(page->gains.size())) {
        ShowWarning(0, "Page contains too many gains, cannot add gain");
        return false;
    }
    page->gains.push_back(target);
    // A crosspoint cannot be raised above 0 dB. The range keeps its width below the lowered maximum, so that the
    // minimum stays below it.
    if (std::any_of(page->gains.begin(), page->gains.end(), IsCrosspoint))
        wall_editing::LowerForCrosspoint(page->maxGain, page->minGain);
    return true;
}

bool CW3LDevice::AddMuteTarget(const CItemTarget& target)
{
    auto* page = SelectedPageAs<CW3LRoutingChangeItemData>();
    if (!page)
        return false;
    if (wall_editing::RoutingPageFull(page->mutes.size())) {
        ShowWarning(0, "Page contains too many routing points, cannot add mute");
        return false;
    }
    page->mutes.push_back(target);
    return true;
}

bool CW3LDevice::AddPresetTarget(const CPresetTarget& target)
{
    auto* page = SelectedPageAs<CW3LPresetRecallItemData>();
    if (!page)
        return false;
    // The limit check comes before the duplicate-device check. A refused duplicate returns false
    // without showing a warning.
    if (wall_editing::PresetPageFull(page->presets.size())) {
        ShowWarning(0, "Page contains too many presets, cannot add preset");
        return false;
    }
    // One preset of a device at most: a second one of the same device would take the first one's place.
    if (!wall_editing::OfferedPresets(page->presets, {target}).empty()) {
        page->presets.push_back(target);
        return true;
    }
    return false;
}

bool CW3LDevice::AddOutputTarget(const CItemTarget& target)
{
    auto* page = SelectedPageAs<CW3LSourceSelectItemData>();
    if (!page)
        return false;
    // The budget check uses the page's encoded size as it stands, before the output is added.
    if (w3l::PagePayloadSize(page) > w3l::kPageBudget) {
        ShowWarning(0, "Page contains too many active sources, cannot add output");
        return false;
    }
    page->outputs.push_back(target);
    return true;
}

bool CW3LDevice::AddSourceTarget(const CItemTarget& target)
{
    auto* page = SelectedPageAs<CW3LSourceSelectItemData>();
    if (!page)
        return false;
    if (w3l::PagePayloadSize(page) > w3l::kPageBudget) {
        ShowWarning(0, "Page contains too many active sources, cannot add source");
        return false;
    }
    // The source goes into the state row the panel selected. With no valid state row, nothing is
    // added and no warning is shown.
    if (!IsRow(page->states, m_rows.states))
        return false;
    page->states[std::size_t(m_rows.states)].points.push_back(target);
    return true;
}

void CW3LDevice::DeleteSelectedPage()
{
    const std::int32_t count = GetItemCount();
    if (count == 0 || m_selectedPage < 0 || m_selectedPage >= count)
        return;
    // After the reset and the pack, the later pages each move down one slot. For example, deleting
    // slot 1 of 5 leaves pages in slots 0 to 3.
    m_pages[std::size_t(m_selectedPage)].reset();
    PackPages();
    // The controller's last slot is deleted because its page has moved down. The shifted pages are
    // then rewritten from the selected slot onward.
    QueueLocked(SlotMessage(DEVCMD_DELETE_PRESET, count - 1));
    const std::int32_t left = count - 1;
    if (m_selectedPage >= left)
        m_selectedPage = std::max(left - 1, 0);
    for (int slot = m_selectedPage; slot < left; ++slot)
        SendPage(slot);
    UpdatePanel();
}

void CW3LDevice::MoveSelectedPage(std::int32_t to)
{
    const std::int32_t count = GetItemCount();
    if (m_selectedPage < 0 || m_selectedPage >= count || to < 0 || to >= count)
        return;
    // The two pages trade places; the pages between them do not shift. Both slots are sent,
    // because each now holds the other's page.
    std::swap(m_pages[std::size_t(m_selectedPage)], m_pages[std::size_t(to)]);
    SendPage(m_selectedPage);
    SendPage(to);
    m_selectedPage = to;
    UpdatePanel();
}

void CW3LDevice::AddPage(std::int32_t command)
{
    std::int32_t kind = 0;
    switch (command) {
    case 3:
        kind = CW3LItemData::KindPresetRecall;
        break;
    case 4:
        kind = CW3LItemData::KindGainChange;
        break;
    case 5:
        kind = CW3LItemData::KindRoutingChange;
        break;
    case 35:
        kind = CW3LItemData::KindSourceSelect;
        break;
    default:
        return;
    }
    // Pages are packed, so the page count is also the first empty slot.
    const std::int32_t slot = GetItemCount();
    if (slot >= kPageSlots) {
        char text[64];
        // With 40 slots the text reads "Maximum number of H8P pages is 40".
        std::snprintf(text, sizeof text, "Maximum number of H8P pages is %d", kPageSlots);
        ShowWarning(0, text);
        return;
    }
    m_pages[std::size_t(slot)] = CW3LItemData::Create(kind, CW3LItemData::DefaultName(kind));
    // The new page is selected and shown before it is sent, so its editor is on screen as the
    // controller receives it.
    m_selectedPage = slot;
    UpdatePanelFromDevice();
    SendPage(slot);
    RefreshPanelWindow();
}

void CW3LDevice::ChoosePageKind()
{
    // The menu's commands are the page commands of AddPage above this base.
    constexpr UINT kBase = 35000;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kBase + 3, "Add Preset Recall Page");
    menu.AppendMenu(MF_STRING, kBase + 4, "Add Gain Change Page");
    menu.AppendMenu(MF_STRING, kBase + 5, "Add Routing Change Page");
    menu.AppendMenu(MF_STRING, kBase + 35, "Add Source Select Page");
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = CModalService::Get().TrackPopupMenu(menu, cursor.x, cursor.y, nullptr);
    // Each item's ID is the base plus the AddPage command. For example, 35035 adds a source select
    // page. A result not above the base adds nothing.
    if (chosen > kBase)
        AddPage(std::int32_t(chosen - kBase));
}

void CW3LDevice::OnContextCommand(int command, int)
{
    // Both copy and paste go through the host's clipboard for the family. Without a host, nothing
    // happens.
    if (!m_host)
        return;
    CFamilyClipboard& clipboard = m_host->GetClipboard(FAMILY_ID);
    if (command == 1) {
        // Every family's clipboard is cleared first, so only this device copy is left to paste.
        m_host->ClearClipboards();
        auto copy = std::make_unique<CW3LDeviceCopy>();
        copy->settings = m_settings;
        for (int slot = 0; slot < kPageSlots; ++slot)
            if (m_pages[std::size_t(slot)])
                copy->pages[std::size_t(slot)] = m_pages[std::size_t(slot)]->Clone();
        clipboard.kind = CFamilyClipboard::kDevice;
        // The copy is tagged with this device's type, in the clipboard's model code field.
        clipboard.modelCode = m_type;
        clipboard.content = std::move(copy);
        return;
    }
    auto* copy = dynamic_cast<CW3LDeviceCopy*>(clipboard.content.get());
    // Any command other than 2, or a clipboard holding something other than a W3L device copy,
    // does nothing.
    if (command != 2 || clipboard.kind != CFamilyClipboard::kDevice || !copy)
        return;
    {
        std::lock_guard guard(GetMutex());
        // The page count before the paste decides which controller slots need a delete. For
        // example, pasting 3 pages over 5 stores slots 0 to 2 and deletes slots 3 and 4.
        const std::int32_t before = GetItemCount();
        for (int slot = 0; slot < kPageSlots; ++slot) {
            const auto& from = copy->pages[std::size_t(slot)];
            // All 40 slots are replaced, including slots that are empty in the copy, so no page of
            // this device survives the paste.
            m_pages[std::size_t(slot)] = from ? from->Clone() : nullptr;
        }
        for (int slot = 0; slot < kPageSlots; ++slot) {
            if (m_pages[std::size_t(slot)]) {
                // A page whose encoding fails is not sent, and it still stays in the local slot.
                if (auto payload = w3l::EncodePage(*m_pages[std::size_t(slot)], slot)) {
                    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_STORE_PRESET,
                                                                    std::int32_t(payload->size()), payload->data());
                    message->SetTimeout(kPageMessageTimeout);
                    message->SetKeepUnmerged(true);
                    // Queued directly, because the guard above already holds the device mutex for
                    // the whole batch.
                    QueueMessage(std::move(message));
                }
            } else if (slot < before) {
                QueueMessage(SlotMessage(DEVCMD_DELETE_PRESET, slot));
            }
        }
    }
    // After the paste, the last pasted page is selected, or slot 0 when the copy held no pages.
    m_selectedPage = std::max(GetItemCount() - 1, 0);
    UpdatePanelFromDevice();
    // As after every edit of the pages, the selected one is sent (again) last.
    SendPage(m_selectedPage);
    RefreshPanelWindow();
}

// ---- settings ----

void CW3LDevice::RunFirmwareUpgrade()
{
    std::int32_t version = m_settings.GetFirmwareVersion();
    // The upgrade helper updates the version in place, and the new version is stored only when the
    // helper reports success.
    if (!RunWallFirmwareUpgrade(*this, m_host, FAMILY_ID, version))
        return;
    m_settings.SetFirmwareVersion(version);
    RefreshPanelWindow();
}

void CW3LDevice::ChoosePicture()
{
    if (!IsOnline()) {
        ShowWarning(0, "Warning - Cannot edit H8P bitmap offline");
        return;
    }
    CFileDialogOptions options;
    options.title = "Open Bitmap File";
    options.filter = "Bitmap Files (*.bmp;*.bmp)|*.bmp;*.bmp||";
    options.defaultExtension = "bmp";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    if (!path)
        return;
    // Opened with GDI+, so any file it can decode is accepted, as long as it is exactly 128 by 128
    // pixels.
    const Gdiplus::Bitmap picture(*path);
    if (picture.GetWidth() != unsigned(w3l::kPictureSide) || picture.GetHeight() != unsigned(w3l::kPictureSide)) {
        ShowWarning(0, "Bitmap file must be a 128x128px BMP file");
        return;
    }
    std::vector<std::uint32_t> pixels;
    pixels.reserve(std::size_t(w3l::kPictureSide * w3l::kPictureSide));
    // Read row by row from the top row, giving 128 × 128 = 16384 ARGB values, which is the order
    // SetPicture expects.
    for (int y = 0; y < w3l::kPictureSide; ++y)
        for (int x = 0; x < w3l::kPictureSide; ++x) {
            Gdiplus::Color colour;
            picture.GetPixel(x, y, &colour);
            pixels.push_back(colour.GetValue());
        }
    SetPicture(std::move(pixels));
    // The first chunk is queued before the progress dialog opens. Each answer from the controller
    // then sends the next chunk.
    StartPictureUpload();
    RunWallTransferProgress(*this, "Set Bitmap File");
}

void CW3LDevice::RunLockCommand()
{
    const CLockCommandResult result = RunWallLockCommand(*this, m_host, std::uint32_t(m_settings.GetLockWord()),
                                                         std::uint32_t(m_settings.GetPermissions()));
    // When the user cancels, the lock word stays as it is and nothing is redrawn.
    if (result.action == CLockCommandResult::Action::None)
        return;
    m_settings.SetLockWord(std::int32_t(result.lockWord));
    // Laid out again: the lock caption, and the firmware button's visibility with it.
    if (IW3LPanel* panel = WallPanel())
        panel->LayoutAgain();
    else
        UpdatePanel();
    if (m_panel)
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, std::uintptr_t(m_panel));
    // The toolbar is refreshed only after a lock, not after an unlock.
    if (result.action == CLockCommandResult::Action::Lock && m_host)
        m_host->SendMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

bool CW3LDevice::MayOpenPanel()
{
    // For example, a lock word whose low 16 bits are 0 opens the panel without a dialog, whatever
    // its upper bits hold.
    const std::uint32_t pin = std::uint32_t(m_settings.GetLockWord()) & kPinBits;
    if (pin == 0)
        return true;
    IUserInterface* ui = IUserInterface::Get();
    // Without a user interface to show the PIN dialog, the panel stays closed.
    return ui != nullptr &&
           ui->CheckDevicePin(this, "Enter PIN number to open control panel", std::int32_t(pin), kPinDigits);
}

void CW3LDevice::ShowControlPanel()
{
    if (MayOpenPanel() && m_host)
        m_host->ShowDevicePanel(GetControlPanel());
}

void CW3LDevice::OpenIpSettings(bool open)
{
    m_ipEditOpen = open;
    // The working copy is copied again from the settings both when the editor opens and when it
    // closes, so edits that were not applied are discarded.
    m_ipEdit = m_settings;
    // An all-zero address in the record is replaced by the device's reported address with a prefix
    // of 16, so the editor starts from the address in use.
    if (open && m_ipEdit.GetIpAddress() == std::array<std::uint8_t, 4>{} && !GetIPAddress().empty()) {
        if (const auto address = ParseWallAddress(GetIPAddress())) {
            m_ipEdit.SetIpAddress(*address);
            m_ipEdit.SetPrefixLength(16);
        }
    }
    UpdatePanel();
}

void CW3LDevice::ApplyIpSettings()
{
    const CWallIpConfig edit{m_ipEdit.GetIpMode(), m_ipEdit.GetIpAddress(), m_ipEdit.GetPrefixLength()};
    const std::optional<CWallIpConfig> kept = ApplyWallIpConfig(*this, m_host, edit);
    // A failed or cancelled apply leaves the settings record unchanged. The working copy keeps the
    // user's edits while the editor stays open.
    if (!kept)
        return;
    m_settings.SetIpMode(kept->mode);
    m_settings.SetIpAddress(kept->address);
    m_settings.SetPrefixLength(kept->prefixLength);
}
