// The H8Q's device-level commands: what each write of the panel does to the model, what it queues for the
// controller and how the panel is told. Indexes that come with a value (a page, a user, a row) are checked before
// anything changes: one that names nothing changes nothing.
#include "devices/wall/CH8QDevice.h"

#include "core/CClipboard.h"
#include "core/CUserInfo.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"
#include "foundation/Messages.h"
#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CursorPos.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace {

constexpr std::int32_t kH8QTimeoutCap = 120;
constexpr std::uint32_t kH8QAccessBits = 0x00FFFF00;
constexpr std::uint32_t kH8QRtcLowest = 3275889;
constexpr std::uint32_t kH8QRtcHighest = 3277696;
constexpr std::int32_t kH8QClockWait = 200;
constexpr UINT kH8QMenuBase = 35000;

// The copied device: what a paste may take of it.
struct CH8QDeviceCopy : CClipboardContent {
    // The whole settings are copied, but a paste takes only their display fields.
    CH8QSettings settings;
    // The page words as they are stored: pane slot, user access and kind in each.
    std::array<std::uint32_t, CH8QDevice::kItemSlots> pageWords{};
    // Indexed by pane slot and not by page; an empty pointer marks a free slot.
    std::array<std::unique_ptr<CRemoteControlItemData>, CH8QDevice::kItemSlots> panes;
    std::array<std::unique_ptr<CUserInfo>, CH8QDevice::kUsers> users;
    std::array<CH8QTimedPresetRecallItemData, CH8QDevice::kTimedPresets> timedPresets;
};

struct CH8QPaneKindOf {
    std::int32_t command;
    std::int32_t kind;
    const char* name;
};

// Menu command, pane kind and the pane's first name. Both OVK kinds reuse the names of their
// non-OVK kinds, and AddPage looks entries up by command.
constexpr CH8QPaneKindOf kH8QPaneKinds[] = {
    {H8Q_ADD_PRESET_RECALL, h8q::kPresetRecall, "Preset Recall"},
    {H8Q_ADD_GAIN_CHANGE, h8q::kGainChange, "Gain Change"},
    {H8Q_ADD_ROUTING_CHANGE, h8q::kRoutingChange, "Routing Change"},
    {H8Q_ADD_SOURCE_SELECT, h8q::kSourceSelect, "Source Select"},
    {H8Q_ADD_IP_COMMAND, h8q::kIPCommand, "IP Command"},
    {H8Q_ADD_OVK_GAIN_CHANGE, h8q::kOVKGainChange, "Gain Change"},
    {H8Q_ADD_OVK_SOURCE_SELECT, h8q::kOVKSourceSelect, "Source Select"},
};

// The digits after optional blanks and a sign, up to the first non-digit; nothing when there is no digit.
std::optional<std::uint32_t> H8QReadPin(const std::string& text)
{
    // An empty or blank string reaches no digit and gives nothing.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::uint32_t value = 0;
    bool any = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + std::uint32_t(text[at] - '0');
        any = true;
    }
    return any ? std::optional<std::uint32_t>(value) : std::nullopt;
}

} // namespace

// ---- follow-ups ----

void CH8QDevice::UpdatePanel()
{
    if (m_panel)
        m_panel->RefreshPage();
}

void CH8QDevice::RefreshPanelWindow()
{
    if (m_core && m_panel)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}

// ---- writes ----

SetResult CH8QDevice::SetValue(const CParamValue& value, bool, bool)
{
    // A channel other than -1 is refused before anything changes; every other write returns Taken,
    // even when the case it reaches changes nothing, and ids no case names go to SetPaneValue.
    const CParamAddress& a = value.GetAddress();
    if (a.GetChannel() != -1)
        return SetResult::Refused;
    const std::int32_t v = value.GetInt();
    CH8QSettings& s = m_settings;
    switch (a.GetParamId()) {
    case WALL_PARAM_NAME:
        Rename(value.GetText());
        break;
    case WALL_PARAM_UPGRADE_FIRMWARE:
        RunFirmwareUpgrade();
        break;
    case WALL_PARAM_FLASH_ID:
        QueueLocked(CDeviceMessage::DeviceRequest(DEVCMD_FLASH_ID, 0));
        break;
    case WALL_PARAM_DELETE_PAGE:
        DeleteSelectedPage();
        break;
    case WALL_PARAM_EDIT_PAGE_NAME:
        if (m_panel)
            m_panel->BeginPresetRename(m_selectedPage);
        break;
    case WALL_PARAM_PAGE_NAME:
        if (CRemoteControlItemData* pane = GetSelectedPane()) {
            pane->SetName(value.GetText());
            RefreshPanelWindow();
            // The top byte of the selected page's word is the slot of its pane, so the renamed
            // pane is sent by slot and not by page position.
            SendPane(int(GetItemSlotWord(m_selectedPage) >> 24));
        }
        break;
    case WALL_PARAM_SELECTED_PAGE:
        // The value is stored as it comes, and the selections of source and OVK states go back to
        // 0 because they belonged to the page before.
        m_selectedPage = v;
        m_selectedState = 0;
        m_selectedOVKState = 0;
        UpdatePanel();
        RefreshPanelWindow();
        break;
    case H8Q_PARAM_SET_SCREENSAVER:
        ChoosePicture(false);
        break;
    case H8Q_PARAM_SET_LOGO:
        ChoosePicture(true);
        break;
    case H8Q_PARAM_SET_EVE_FLASH:
        ChooseEVEFlashFile();
        break;
    case WALL_PARAM_SCREENSAVER_TIMEOUT:
        // The value is compared unsigned, so a negative one becomes a huge number and is capped
        // too: -5 gives 120, 30 stays 30.
        s.screensaverTimeout = std::uint32_t(v) > std::uint32_t(kH8QTimeoutCap) ? kH8QTimeoutCap : v;
        SendDisplaySettings();
        break;
    case WALL_PARAM_DISPLAY_OFF_TIMEOUT:
        // Zero becomes 1 and anything above the cap becomes 120, so the display-off timeout never
        // ends up 0.
        s.displayOffTimeout = v == 0 ? 1 : std::uint32_t(v) > std::uint32_t(kH8QTimeoutCap) ? kH8QTimeoutCap : v;
        SendDisplaySettings();
        break;
    case WALL_PARAM_LOCK:
        RunLockCommand();
        break;
    case WALL_PARAM_MOVE_PAGE:
        MoveSelectedPage(v);
        break;
    case H8Q_PARAM_ADD_USER:
        AddUserCommand();
        break;
    case H8Q_PARAM_DELETE_USER:
        DeleteSelectedUser();
        break;
    case H8Q_PARAM_USER_NAME:
    case H8Q_PARAM_USER_PIN: {
        CUserInfo* user =
            m_selectedUser >= 0 && m_selectedUser < kUsers ? m_users[std::size_t(m_selectedUser)].get() : nullptr;
        if (user == nullptr)
            break;
        if (a.GetParamId() == H8Q_PARAM_USER_NAME) {
            user->name = value.GetText();
        } else {
            // An answer with no digit leaves the pin as it was and sends nothing; " -42x" is read
            // as 42, because the sign is skipped and not applied.
            const std::optional<std::uint32_t> pin = H8QReadPin(value.GetText());
            if (!pin)
                break;
            user->pin = std::int32_t(*pin);
        }
        SendUsers();
        UpdatePanel();
        RefreshPanelWindow();
        break;
    }
    case H8Q_PARAM_SELECTED_USER:
        m_selectedUser = v;
        UpdatePanel();
        RefreshPanelWindow();
        break;
    case H8Q_PARAM_ADD_PAGE:
        ChoosePaneKind();
        break;
    case H8Q_PARAM_ORIENTATION_1:
    case H8Q_PARAM_ORIENTATION_0:
    case H8Q_PARAM_ORIENTATION_2:
        // Each of the three orientation ids writes its own number, and any id other than the first
        // two gives 2.
        s.screenOrientation = a.GetParamId() == H8Q_PARAM_ORIENTATION_1   ? 1
                              : a.GetParamId() == H8Q_PARAM_ORIENTATION_0 ? 0
                                                                          : 2;
        SendDisplaySettings();
        RefreshPanelWindow();
        break;
    case H8Q_PARAM_PAGE_USER_ACCESS:
        WritePageUserAccess(a.GetSubIndex(), a.GetExtra(), v);
        break;
    case H8Q_PARAM_PANE_COLOUR:
        // The colour dialog opens only when a page is selected, and cancelling it changes nothing.
        if (GetSelectedPane() != nullptr)
            if (const std::optional<std::uint32_t> colour = ChooseColour())
                SetSelectedPaneColour(*colour);
        break;
    case H8Q_PARAM_SET_DEVICE_TIME:
        SetDeviceClock();
        break;
    case H8Q_PARAM_BEZEL_FOLLOWS_PANE:
        // A toggle: the check box sends whatever it shows.
        s.bezelFollowsPane = s.bezelFollowsPane != 0 ? 0 : 1;
        SendDisplaySettings();
        RefreshPanelWindow();
        break;
    case H8Q_PARAM_BEZEL_COLOUR:
        // A cancelled dialog leaves the bezel colour, the panel and the controller untouched.
        if (const std::optional<std::uint32_t> colour = ChooseColour()) {
            s.bezelColour = *colour;
            UpdatePanel();
            SendDisplaySettings();
            RefreshPanelWindow();
        }
        break;
    case H8Q_PARAM_TAB_PANES:
    case H8Q_PARAM_TAB_TIMED_PRESETS:
    case H8Q_PARAM_TAB_SETTINGS:
        if (m_panel) {
            // The panel gets the tab's own param id to choose which page it shows.
            m_panel->ShowPage(a.GetParamId());
            RefreshPanelWindow();
        }
        break;
    case H8Q_PARAM_SEND_RTC_FREQUENCY: {
        std::uint8_t payload[4];
        // The frequency goes out as four little-endian bytes, in a message kept unmerged with the
        // others in the queue.
        boost::endian::store_little_s32(payload, m_rtcFrequency);
        auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_H8Q_RTC_FREQUENCY, 4, payload);
        message->SetKeepUnmerged(true);
        QueueLocked(std::move(message));
        break;
    }
    case H8Q_PARAM_RTC_FREQUENCY:
        // Compared unsigned, so that a negative value lands on the top of the range.
        m_rtcFrequency = std::int32_t(std::clamp(std::uint32_t(v), kH8QRtcLowest, kH8QRtcHighest));
        break;
    case H8Q_PARAM_DAYLIGHT_SAVING:
        // Only the value 1 turns daylight saving on, and any other value turns it off.
        s.dstEnabled = v == 1 ? 1 : 0;
        SendDisplaySettings();
        RefreshPanelWindow();
        break;
    case H8Q_PARAM_TIME_ZONE:
        // Only the low byte of the value is kept as the zone.
        s.timeZone = std::uint8_t(v);
        SendDisplaySettings();
        break;
    case H8Q_PARAM_BEZEL_OFF_TIMEOUT:
        // The value is cut to its low byte first and then capped at 120, so 200 gives 120.
        s.bezelOffTimeout = std::min<std::uint8_t>(std::uint8_t(v), kH8QTimeoutCap);
        SendDisplaySettings();
        break;
    case H8Q_PARAM_IP_ADVANCED:
        OpenIpSettings(v != 0);
        break;
    case H8Q_PARAM_DHCP:
        // The sense is inverted: a 0 from the control sets ipMode to 1, and any other value sets
        // 0.
        m_editSettings.ipMode = v == 0 ? 1 : 0;
        RefreshPanelWindow();
        break;
    case H8Q_PARAM_SUBNET_PREFIX:
        // These network edits change only the edit copy and the window; nothing is sent until
        // H8Q_PARAM_APPLY_IP.
        m_editSettings.prefixLength = std::uint8_t(v);
        RefreshPanelWindow();
        break;
    case H8Q_PARAM_IP_ADDRESS:
        m_editSettings.ipAddress = WallAddressOfWord(v);
        RefreshPanelWindow();
        break;
    case H8Q_PARAM_APPLY_IP:
        ApplyIpSettings();
        break;
    default:
        SetPaneValue(value);
        break;
    }
    return SetResult::Taken;
}

void CH8QDevice::Rename(const std::string& text)
{
    // The settings' field and the name message hold 49 bytes of it and their terminator.
    const std::string name = KeptDeviceName(text);
    SetName(name);
    m_settings.SetName(name);
    QueueLocked(NewDeviceNameMessage(name));
    // With no panel the title message carries 0 in place of the panel's handle.
    const std::uintptr_t panel = m_panel ? std::uintptr_t(m_panel->GetControlPanel()) : 0;
    PostToMainWindow(WM_PANEL_TITLE_CHANGED, panel);
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
}

void CH8QDevice::RunFirmwareUpgrade()
{
    // The call may write a new version into this copy, which is stored only when the upgrade
    // reports success.
    std::int32_t version = m_settings.firmwareVersion;
    if (!RunWallFirmwareUpgrade(*this, m_core, FAMILY_ID, version))
        return;
    m_settings.firmwareVersion = version;
    RefreshPanelWindow();
}

void CH8QDevice::RunLockCommand()
{
    const CLockCommandResult result =
        RunWallLockCommand(*this, m_core, std::uint32_t(m_settings.lockWord), std::uint32_t(m_settings.permissionWord));
    // With no action nothing changes. Otherwise the returned lock word is kept, and only a lock
    // refreshes the toolbar as well.
    if (result.action == CLockCommandResult::Action::None)
        return;
    m_settings.lockWord = std::int32_t(result.lockWord);
    UpdatePanel();
    if (m_panel)
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
    if (result.action == CLockCommandResult::Action::Lock && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

void CH8QDevice::SetDeviceClock()
{
    // The time comes from m_clock rather than straight from the system, so the source of now is
    // whatever that member holds.
    const boost::posix_time::ptime now = m_clock();
    const boost::gregorian::date day = now.date();
    const boost::posix_time::time_duration time = now.time_of_day();
    // The count word says 13 bytes follow, as the controller reads them: the year, month to second, and four
    // zero bytes that fill the message to its 17 bytes.
    std::uint8_t payload[17] = {};
    boost::endian::store_little_s32(payload, 13);
    boost::endian::store_little_s32(payload + 4, std::int32_t(day.year()));
    payload[8] = std::uint8_t(day.month().as_number());
    payload[9] = std::uint8_t(day.day().as_number());
    payload[10] = std::uint8_t(time.hours());
    payload[11] = std::uint8_t(time.minutes());
    payload[12] = std::uint8_t(time.seconds());
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_H8Q_SET_CLOCK, 17, payload);
    message->SetKeepUnmerged(true);
    // The clock message is kept unmerged and is given its own wait of kH8QClockWait.
    message->SetTimeout(kH8QClockWait);
    QueueLocked(std::move(message));
    // The offset is reset once the clock message is queued, before the panel and panes are
    // refreshed.
    m_clockOffset = 0;
    UpdatePanel();
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    RefreshPanelWindow();
}

// ---- pages ----

int CH8QDevice::FindFreeItemSlot() const
{
    for (int slot = 0; slot < kItemSlots; ++slot)
        if (!m_panes[std::size_t(slot)])
            return slot;
    // kItemSlots, one past the last slot, means every slot holds a pane.
    return kItemSlots;
}

void CH8QDevice::DeleteSelectedPage()
{
    const std::int32_t count = GetItemCount();
    if (count == 0 || m_selectedPage < 0 || m_selectedPage >= count)
        return;
    // The pane is freed through its slot in the top byte of the page word. The later words then
    // move down one place, and the last word is zeroed so the table ends in an empty page.
    m_panes[std::size_t(m_pageWords[std::size_t(m_selectedPage)] >> 24)].reset();
    std::copy(m_pageWords.begin() + m_selectedPage + 1, m_pageWords.end(), m_pageWords.begin() + m_selectedPage);
    m_pageWords[kItemSlots - 1] = 0;
    SendPageTable();
    const std::int32_t left = count - 1;
    // A selection at or past the new end moves to the new last page: with 3 pages and page 2
    // selected it becomes 1, and deleting the only page leaves 0.
    if (m_selectedPage >= left)
        m_selectedPage = std::max(left - 1, 0);
    UpdatePanel();
    RefreshPanelWindow();
}

void CH8QDevice::MoveSelectedPage(std::int32_t to)
{
    const std::int32_t count = GetItemCount();
    if (m_selectedPage < 0 || m_selectedPage >= count || to < 0 || to >= count)
        return;
    // The two pages swap places instead of shifting: moving page 0 to 2 in A B C gives C B A, and
    // the selection follows the moved page.
    std::swap(m_pageWords[std::size_t(m_selectedPage)], m_pageWords[std::size_t(to)]);
    m_selectedPage = to;
    SendPageTable();
    UpdatePanel();
    RefreshPanelWindow();
}

void CH8QDevice::ChoosePaneKind()
{
    CMenu menu;
    menu.CreatePopupMenu();
    // Devices of model type 406 are offered only the two OVK kinds, and every other type is
    // offered the five others.
    if (m_type == 406) {
        menu.AppendMenu(MF_STRING, kH8QMenuBase + H8Q_ADD_OVK_GAIN_CHANGE, "Add OVK Gain Change Pane");
        menu.AppendMenu(MF_STRING, kH8QMenuBase + H8Q_ADD_OVK_SOURCE_SELECT, "Add OVK Source Select Pane");
    } else {
        menu.AppendMenu(MF_STRING, kH8QMenuBase + H8Q_ADD_PRESET_RECALL, "Add Preset Recall Pane");
        menu.AppendMenu(MF_STRING, kH8QMenuBase + H8Q_ADD_GAIN_CHANGE, "Add Gain Change Pane");
        menu.AppendMenu(MF_STRING, kH8QMenuBase + H8Q_ADD_ROUTING_CHANGE, "Add Routing Change Pane");
        menu.AppendMenu(MF_STRING, kH8QMenuBase + H8Q_ADD_SOURCE_SELECT, "Add Source Select Pane");
        menu.AppendMenu(MF_STRING, kH8QMenuBase + H8Q_ADD_IP_COMMAND, "Add IP Command Pane");
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // Each item's id is its command plus kH8QMenuBase, so an answer at or below the base adds
    // nothing.
    const UINT chosen = CModalService::Get().TrackPopupMenu(menu, cursor.x, cursor.y, nullptr);
    if (chosen > kH8QMenuBase)
        AddPage(std::int32_t(chosen - kH8QMenuBase));
}

void CH8QDevice::AddPage(std::int32_t command)
{
    const auto* of = std::find_if(std::begin(kH8QPaneKinds), std::end(kH8QPaneKinds),
                                  [command](const CH8QPaneKindOf& k) { return k.command == command; });
    if (of == std::end(kH8QPaneKinds))
        return;
    const std::int32_t count = GetItemCount();
    // A full page table only warns; a table with room but no free pane slot returns without a
    // warning.
    if (count >= kItemSlots) {
        char text[64];
        std::snprintf(text, sizeof text, "Maximum number of H8Q pages is %d", kItemSlots);
        ShowWarning(0, text);
        return;
    }
    const int slot = FindFreeItemSlot();
    if (slot >= kItemSlots)
        return;
    auto pane = h8q::MakePane(of->kind);
    pane->SetName(of->name);
    pane->SetColour(CColour(kNewPaneColour));
    m_panes[std::size_t(slot)] = std::move(pane);
    // Every current user gets access to the new page: 3 users give the mask 0b111.
    const std::uint32_t users = (1u << GetUserCount()) - 1;
    // A page word holds the pane slot in bits 24 to 31, user access in bits 8 to 23 and the pane
    // kind in the low byte. Slot 2 with 3 users gives 0x02000700 plus the kind.
    m_pageWords[std::size_t(count)] = std::uint32_t(slot) << 24 | users << 8 | std::uint32_t(of->kind);
    m_selectedPage = count;
    UpdatePanel();
    RefreshPanelWindow();
    // The pane is queued before the page table that names its slot.
    SendPane(slot);
    SendPageTable();
}

void CH8QDevice::SetSelectedPaneColour(std::uint32_t argb)
{
    CRemoteControlItemData* pane = GetSelectedPane();
    if (pane == nullptr)
        return;
    pane->SetColour(CColour(argb));
    UpdatePanel();
    SendPane(int(GetItemSlotWord(m_selectedPage) >> 24));
    RefreshPanelWindow();
}

std::optional<std::uint32_t> CH8QDevice::ChooseColour()
{
    const std::optional<COLORREF> chosen = CModalService::Get().ChooseColour(0);
    if (!chosen)
        return std::nullopt;
    // The dialog answers 0x00BBGGRR.
    const std::uint32_t c = *chosen;
    // A pick of 0x00112233, with blue 11, green 22 and red 33, becomes 0xFF332211: opaque, with
    // red moved to the high colour byte and blue to the low one.
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

bool CH8QDevice::AreItemDevicesPresent(int page) const
{
    // A page out of range, or no host to ask, counts as present, so only a known page of a known
    // pane kind can report a missing device.
    if (page < 0 || page >= GetItemCount() || m_core == nullptr)
        return true;
    const CRemoteControlItemData* pane = GetPane(m_pageWords[std::size_t(page)] >> 24);
    // A zero MAC counts as present; an empty list is present too, and so is any pane of another
    // kind.
    auto present = [this](const CMACAddress& mac) { return mac.IsZero() || m_core->HasDeviceWithMAC(mac); };
    auto allTargets = [&](const std::vector<CItemTarget>& targets) {
        return std::all_of(targets.begin(), targets.end(), [&](const CItemTarget& t) { return present(t.mac); });
    };
    if (const auto* presets = dynamic_cast<const CRemotePresetRecallItemData*>(pane))
        return std::all_of(presets->presets.begin(), presets->presets.end(),
                           [&](const CPresetTarget& p) { return present(p.mac); });
    if (const auto* gain = dynamic_cast<const CRemoteGainChangeItemData*>(pane))
        return allTargets(gain->targets);
    if (const auto* routing = dynamic_cast<const CRemoteRoutingChangeItemData*>(pane))
        return allTargets(routing->targets);
    if (const auto* source = dynamic_cast<const CRemoteSourceSelectItemData*>(pane))
        return allTargets(source->outputs);
    return true;
}

// ---- users ----

void CH8QDevice::AddUserCommand()
{
    // The first empty user slot is taken, so a deleted user's slot is refilled before any later
    // one.
    const auto free = std::find(m_users.begin(), m_users.end(), nullptr);
    if (free == m_users.end())
        return;
    *free = std::make_unique<CUserInfo>();
    const int u = int(free - m_users.begin());
    m_selectedUser = u;
    // The new user may use every page there is.
    for (std::uint32_t& word : m_pageWords)
        if (word != 0)
            word |= 1u << (8 + u);
    SendUsers();
    SendPageTable();
    UpdatePanel();
    RefreshPanelWindow();
}

void CH8QDevice::DeleteSelectedUser()
{
    const int u = m_selectedUser;
    if (u < 0 || u >= kUsers || !m_users[std::size_t(u)])
        return;
    // The users after u move down one slot, and the last slot is emptied.
    std::move(m_users.begin() + u + 1, m_users.end(), m_users.begin() + u);
    m_users[kUsers - 1].reset();
    // The access bits of the later users move down with them; user u's bit goes.
    for (std::uint32_t& word : m_pageWords) {
        if (word == 0)
            continue;
        const std::uint32_t mask = (word & kH8QAccessBits) >> 8;
        const std::uint32_t below = mask & ((1u << u) - 1);
        // Example with mask 0b1011 (users 0, 1 and 3) and u = 1: below is 0b1 and above is 0b100,
        // so the result 0b101 keeps user 0 and gives old user 3 the bit of new user 2.
        const std::uint32_t above = (mask >> 1) & ~((1u << u) - 1) & 0xFFFF;
        word = (word & ~kH8QAccessBits) | (below | above) << 8;
    }
    if (u > 0)
        m_selectedUser = u - 1;
    SendUsers();
    SendPageTable();
    UpdatePanel();
    RefreshPanelWindow();
}

void CH8QDevice::WritePageUserAccess(int page, std::int32_t user, std::int32_t value)
{
    // Only the bits of the ten user slots of a used page: a larger user would reach the pane-slot byte.
    if (page < 0 || page >= GetItemCount() || user < 0 || user >= kUsers)
        return;
    // Only the value 1 grants access, and any other value removes it.
    SetPageUserAccess(page, user, value == 1);
    SendPageTable();
    UpdatePanel();
    RefreshPanelWindow();
}

// ---- network settings ----

void CH8QDevice::OpenIpSettings(bool open)
{
    m_ipAdvanced = open;
    // Opening or closing resets the edit copy from the stored settings, so edits not applied are
    // dropped.
    m_editSettings = m_settings;
    // When opening with no address stored, the address the device is known by is parsed into the
    // edit copy, with a prefix of 16.
    if (open && m_editSettings.ipAddress == std::array<std::uint8_t, 4>{} && !GetIPAddress().empty()) {
        if (const auto address = ParseWallAddress(GetIPAddress())) {
            m_editSettings.ipAddress = *address;
            m_editSettings.prefixLength = 16;
        }
    }
    UpdatePanel();
    RefreshPanelWindow();
}

void CH8QDevice::ApplyIpSettings()
{
    const CWallIpConfig edit{m_editSettings.ipMode, m_editSettings.ipAddress, m_editSettings.prefixLength};
    const std::optional<CWallIpConfig> kept = ApplyWallIpConfig(*this, m_core, edit);
    // When the apply does not succeed, the stored settings stay as they were while the edit copy
    // keeps the edits.
    if (!kept)
        return;
    m_settings.ipMode = kept->mode;
    m_settings.ipAddress = kept->address;
    m_settings.prefixLength = kept->prefixLength;
}

// ---- copy and paste ----

void CH8QDevice::OnContextCommand(int command, int)
{
    // 1 copies and 2 pastes, and any other command is ignored.
    if (command == 1)
        CopyToClipboard();
    else if (command == 2)
        PasteFromClipboard();
}

void CH8QDevice::CopyToClipboard()
{
    if (!m_core)
        return;
    // Every clipboard is cleared first, so this copy is the only content held afterwards.
    m_core->ClearClipboards();
    auto copy = std::make_unique<CH8QDeviceCopy>();
    copy->settings = m_settings;
    copy->pageWords = m_pageWords;
    for (int slot = 0; slot < kItemSlots; ++slot)
        if (const CRemoteControlItemData* pane = m_panes[std::size_t(slot)].get())
            copy->panes[std::size_t(slot)] = h8q::CopyPane(*pane);
    for (int u = 0; u < kUsers; ++u)
        if (const CUserInfo* user = m_users[std::size_t(u)].get())
            copy->users[std::size_t(u)] = std::make_unique<CUserInfo>(*user);
    copy->timedPresets = m_timedPresets;
    CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    clipboard.kind = CFamilyClipboard::kDevice;
    // The model code is stored beside the content, with the family id choosing the clipboard.
    clipboard.modelCode = m_type;
    clipboard.content = std::move(copy);
}

void CH8QDevice::PasteFromClipboard()
{
    if (!m_core)
        return;
    const CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    const auto* copy = dynamic_cast<const CH8QDeviceCopy*>(clipboard.content.get());
    // Content of another kind, or content that is not a device copy, leaves the device untouched.
    if (clipboard.kind != CFamilyClipboard::kDevice || copy == nullptr)
        return;
    {
        // The network thread reads the panes, users and timed presets while it sends; they change under the lock.
        std::lock_guard guard(GetMutex());
        // Only what the display message carries is taken: the controller keeps its own name, MAC, firmware
        // version, lock, permissions and network settings, and the model must go on describing it.
        m_settings.CopyDisplayFields(copy->settings);
        SendDisplaySettings();
        // Every slot is emptied before the copy's panes go in, so a slot the copy leaves empty
        // ends empty here.
        for (auto& pane : m_panes)
            pane.reset();
        m_pageWords = copy->pageWords;
        for (int slot = 0; slot < kItemSlots; ++slot) {
            if (const CRemoteControlItemData* pane = copy->panes[std::size_t(slot)].get()) {
                m_panes[std::size_t(slot)] = h8q::CopyPane(*pane);
                SendPane(slot);
            }
        }
        SendPageTable();
        for (int u = 0; u < kUsers; ++u) {
            const CUserInfo* user = copy->users[std::size_t(u)].get();
            m_users[std::size_t(u)] = user ? std::make_unique<CUserInfo>(*user) : nullptr;
        }
        SendUsers();
        for (int i = 0; i < kTimedPresets; ++i) {
            m_timedPresets[std::size_t(i)] = copy->timedPresets[std::size_t(i)];
            SendTimedPreset(i);
        }
        SendTimedPresetSchedules();
        // All selections go back to the first entry, since the old ones pointed into the content
        // that was replaced.
        m_selectedPage = 0;
        m_selectedUser = 0;
        m_selectedTimedPreset = 0;
        m_selectedState = 0;
        m_selectedOVKState = 0;
    }
    // The panel is refreshed after the lock is released.
    UpdatePanel();
    RefreshPanelWindow();
}
