// The H8Q's device-level parameters as the panel reads them, and which of them it may edit. Every read returns
// exactly what the matching write stores, so that the system's parameter access drops a write that changes
// nothing. An index that names nothing (a page past the used ones, a user outside the ten, a row past its list)
// reads the empty value.
#include "devices/wall/CH8QDevice.h"

#include "core/CUserInfo.h"
#include "core/IDevicePanel.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Reported in place of a stored step of 0, for both the DSP gain pane and the OVK gain pane.
constexpr std::int32_t kH8QDefaultGainStep = 10;

// Same row test as the edit code: negative or past-the-end rows fail.
template <class List>
bool IsH8QRow(const List& list, std::int32_t row)
{
    return row >= 0 && std::size_t(row) < list.size();
}

// Wraps a flag as a PVT_BOOL value of 1 or 0.
CParamValue H8QBool(const CParamAddress& a, bool on)
{
    return CParamValue(a, on ? 1 : 0, PVT_BOOL);
}

// Writes the four bytes as decimals joined by colons: {192,168,1,20} gives "192:168:1:20". The
// 20-byte buffer holds the longest form of 15 characters plus the terminator.
std::string H8QAddressColonText(const std::array<std::uint8_t, 4>& a)
{
    char text[20];
    std::snprintf(text, sizeof text, "%d:%d:%d:%d", a[0], a[1], a[2], a[3]);
    return text;
}

// Hex: two upper-case digits and a blank per byte. ASCII: the bytes as they are, carriage return and line feed
// written as the two characters the editor takes back ("\r", "\n").
std::optional<std::string> H8QCommandText(const CIPCommandButton& button)
{
    // A stored length is clamped into the array: -1 reads as empty and a length above the array
    // size reads the whole array.
    const std::size_t length = std::size_t(std::clamp(button.commandLength, 0, std::int32_t(button.command.size())));
    std::string text;
    if (button.format == CIPCommandButton::FormatHex) {
        char digits[4];
        for (std::size_t i = 0; i < length; ++i) {
            // Each byte takes three characters, and the buffer of 4 fits them plus the terminator.
            // Bytes 0x0A and 0xFF give "0A FF " with a trailing blank. H8QStoreHexCommand reads
            // that back as the same two bytes, stopping because a third group would start past the
            // end.
            std::snprintf(digits, sizeof digits, "%02X ", button.command[i]);
            text += digits;
        }
        return text;
    }
    // Any other format has no text form, and GetValue then returns an empty value.
    if (button.format != CIPCommandButton::FormatAscii)
        return std::nullopt;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = char(button.command[i]);
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text;
}

} // namespace

// Returns the pane only when the selected page is within the used pages, the top byte of its slot
// word names an existing pane, and that pane's kind equals the word's low byte. Otherwise it
// returns null, which makes every SelectedPaneAs fail and every pane read come back empty.
CRemoteControlItemData* CH8QDevice::GetSelectedPane() const
{
    if (m_selectedPage < 0 || m_selectedPage >= GetItemCount())
        return nullptr;
    const std::uint32_t word = m_pageWords[std::size_t(m_selectedPage)];
    CRemoteControlItemData* pane = GetPane(word >> 24);
    return pane != nullptr && pane->GetKind() == std::int32_t(word & 0xFF) ? pane : nullptr;
}

// Null when there is no selected pane or the selected pane is of another type.
template <class Pane>
Pane* CH8QDevice::SelectedPaneAs() const
{
    return dynamic_cast<Pane*>(GetSelectedPane());
}

// Answers only device-level addresses with channel -1; every other channel reads the empty value.
CParamValue CH8QDevice::GetValue(const CParamAddress& a)
{
    if (a.GetChannel() != -1)
        return CParamValue();
    const std::int32_t sub = a.GetSubIndex();
    const std::int32_t extra = a.GetExtra();
    const std::int32_t id = a.GetParamId();
    const CH8QSettings& s = m_settings;
    // Resolved once for the hour, minute and day reads; it is null when the selection is out of
    // range, and those reads are then empty.
    const CH8QTimedPresetRecallItemData* timed = m_selectedTimedPreset >= 0 && m_selectedTimedPreset < kTimedPresets
                                                     ? &m_timedPresets[std::size_t(m_selectedTimedPreset)]
                                                     : nullptr;
    switch (id) {
    case WALL_PARAM_NAME:
        return CParamValue(a, GetName());
    case WALL_PARAM_UPGRADE_FIRMWARE:
        return H8QBool(a, false);
    case WALL_PARAM_SELECTED_PAGE:
        return CParamValue(a, m_selectedPage, PVT_INDEX);
    case WALL_PARAM_PAGE_COUNT:
        return CParamValue(a, GetItemCount(), PVT_INDEX);
    case WALL_PARAM_PAGE_NAME_AT: {
        const CRemoteControlItemData* pane =
            sub >= 0 && sub < GetItemCount() ? GetPane(GetItemSlotWord(sub) >> 24) : nullptr;
        return pane ? CParamValue(a, pane->GetName()) : CParamValue();
    }
    case WALL_PARAM_SCREENSAVER_TIMEOUT:
        return CParamValue(a, s.screensaverTimeout, PVT_INTEGER);
    case WALL_PARAM_DISPLAY_OFF_TIMEOUT:
        return CParamValue(a, s.displayOffTimeout, PVT_INTEGER);
    case H8Q_PARAM_SELECTED_USER:
        return CParamValue(a, m_selectedUser, PVT_INDEX);
    case H8Q_PARAM_USER_COUNT:
        return CParamValue(a, GetUserCount(), PVT_INDEX);
    case H8Q_PARAM_ORIENTATION_1:
        return H8QBool(a, s.screenOrientation == 1);
    case H8Q_PARAM_ORIENTATION_0:
        return H8QBool(a, s.screenOrientation == 0);
    case H8Q_PARAM_ORIENTATION_2:
        return H8QBool(a, s.screenOrientation == 2);
    case H8Q_PARAM_PAGE_USER_ACCESS:
        // Only the bits of the ten user slots: a bit above them is the pane slot's byte, not an access.
        if (sub < 0 || sub >= kItemSlots || extra < 0 || extra >= kUsers)
            return CParamValue();
        // Bit 8 plus extra of the slot word holds user extra's access: user 0 is bit 8 and user 9
        // is bit 17.
        return H8QBool(a, (m_pageWords[std::size_t(sub)] >> (8 + extra) & 1) != 0);
    case H8Q_PARAM_PANE_COLOUR:
    case H8Q_PARAM_BEZEL_COLOUR:
        // Both colour ids read as a constant true.
        return H8QBool(a, true);
    case H8Q_PARAM_BEZEL_FOLLOWS_PANE:
        return H8QBool(a, s.bezelFollowsPane != 0);
    case H8Q_PARAM_TAB_PANES:
    case H8Q_PARAM_TAB_TIMED_PRESETS:
    case H8Q_PARAM_TAB_SETTINGS:
        // A tab reads true when the panel's current page equals this id; with no panel it reads
        // empty.
        return m_panel ? H8QBool(a, m_panel->GetCurrentPage() == id) : CParamValue();
    case H8Q_PARAM_RTC_FREQUENCY:
        return CParamValue(a, m_rtcFrequency, PVT_INTEGER);
    case H8Q_PARAM_DAYLIGHT_SAVING:
        return H8QBool(a, s.dstEnabled != 0);
    case H8Q_PARAM_TIME_ZONE:
        return CParamValue(a, s.timeZone, PVT_INDEX);
    case H8Q_PARAM_BEZEL_OFF_TIMEOUT:
        return CParamValue(a, s.bezelOffTimeout, PVT_INTEGER);

    // ---- the DSP panes ----
    case WALL_PARAM_GAIN_MAX:
    case WALL_PARAM_GAIN_MIN:
    case WALL_PARAM_GAIN_DISPLAY_OFFSET:
    case WALL_PARAM_GAIN_STEP:
    case WALL_PARAM_GAIN_AS_PERCENT:
    case WALL_PARAM_GAIN_MIN_MUTES: {
        const auto* gain = SelectedPaneAs<CH8QGainChangeItemData>();
        if (!gain)
            return CParamValue();
        switch (id) {
        case WALL_PARAM_GAIN_MAX:
            return CParamValue(a, gain->maximum);
        case WALL_PARAM_GAIN_MIN:
            return CParamValue(a, gain->minimum);
        case WALL_PARAM_GAIN_DISPLAY_OFFSET:
            return CParamValue(a, gain->offset);
        case WALL_PARAM_GAIN_STEP:
            // A stored step of 0 reads as the default of 10.
            return CParamValue(a, gain->step == 0 ? kH8QDefaultGainStep : gain->step, PVT_INDEX);
        case WALL_PARAM_GAIN_AS_PERCENT:
            // Bit 0 is AS_PERCENT and bit 1 is MIN_MUTES, the same bits the edit code sets.
            return H8QBool(a, (gain->flags & 1) != 0);
        default:
            return H8QBool(a, (gain->flags & 2) != 0);
        }
    }
    case WALL_PARAM_MUTE_STATE: {
        const auto* routing = SelectedPaneAs<CH8QRoutingChangeItemData>();
        if (!routing || !IsH8QRow(routing->targets, sub))
            return CParamValue();
        // The row's state is reported as a bool value; a row past the list reads empty.
        return CParamValue(a, routing->targets[std::size_t(sub)].state, PVT_BOOL);
    }
    case WALL_PARAM_SELECTED_STATE: {
        const auto* source = SelectedPaneAs<CH8QSourceSelectItemData>();
        // The selection reads empty while the pane has no states, even though the edit code still
        // accepts a selection of 0 then.
        return source && !source->states.empty() ? CParamValue(a, m_selectedState, PVT_INDEX) : CParamValue();
    }

    // ---- the IP command pane ----
    case H8Q_PARAM_IPCMD_ENABLE:
    case H8Q_PARAM_IPCMD_FORMAT:
    case H8Q_PARAM_IPCMD_ADDRESS:
    case H8Q_PARAM_IPCMD_PORT:
    case H8Q_PARAM_IPCMD_COMMAND:
    case H8Q_PARAM_IPCMD_NAME:
    case H8Q_PARAM_IPCMD_PROTOCOL: {
        const auto* pane = SelectedPaneAs<CH8QIPCommandItemData>();
        if (!pane || !IsH8QRow(pane->buttons, sub))
            return CParamValue();
        const CIPCommandButton& b = pane->buttons[std::size_t(sub)];
        switch (id) {
        case H8Q_PARAM_IPCMD_ENABLE:
            return H8QBool(a, b.enabled != 0);
        case H8Q_PARAM_IPCMD_FORMAT:
            return CParamValue(a, b.format, PVT_INDEX);
        case H8Q_PARAM_IPCMD_ADDRESS:
            // The stored address is reinterpreted as a signed word and typed PVT_IPV4.
            return CParamValue(a, std::int32_t(b.address), PVT_IPV4);
        case H8Q_PARAM_IPCMD_PORT:
            return CParamValue(a, b.port, PVT_INTEGER);
        case H8Q_PARAM_IPCMD_COMMAND: {
            const std::optional<std::string> text = H8QCommandText(b);
            return text ? CParamValue(a, *text) : CParamValue();
        }
        case H8Q_PARAM_IPCMD_NAME:
            // strnlen stops at the end of the field, so a name that fills every byte without a
            // terminator still reads correctly.
            return CParamValue(a, std::string(b.name.data(), strnlen(b.name.data(), b.name.size())));
        default:
            return CParamValue(a, b.protocol, PVT_INDEX);
        }
    }

    // ---- timed presets ----
    case H8Q_PARAM_SELECTED_TIMED_PRESET:
        return CParamValue(a, m_selectedTimedPreset, PVT_INDEX);
    case H8Q_PARAM_TIMED_PRESET_ENABLED:
        // ENABLED and NAME_AT take the preset index from sub, while hour, minute and the days use
        // the selected preset.
        if (sub < 0 || sub >= kTimedPresets)
            return CParamValue();
        // Reads bit 0 of the preset's flags.
        return H8QBool(a, (m_timedPresets[std::size_t(sub)].flags & 1) != 0);
    case H8Q_PARAM_TIMED_PRESET_NAME_AT:
        if (sub < 0 || sub >= kTimedPresets)
            return CParamValue();
        return CParamValue(a, m_timedPresets[std::size_t(sub)].name);
    case H8Q_PARAM_TIMED_PRESET_COUNT:
        return CParamValue(a, kTimedPresets, PVT_INDEX);
    case H8Q_PARAM_TIMED_PRESET_HOUR:
        return timed ? CParamValue(a, timed->hour, PVT_TWO_DIGITS) : CParamValue();
    case H8Q_PARAM_TIMED_PRESET_MINUTE:
        return timed ? CParamValue(a, timed->minute, PVT_TWO_DIGITS) : CParamValue();

    // ---- the OVK panes ----
    case H8Q_PARAM_OVK_GAIN_DISPLAY_OFFSET:
    case H8Q_PARAM_OVK_GAIN_STEP:
    case H8Q_PARAM_OVK_GAIN_AS_PERCENT:
    case H8Q_PARAM_OVK_GAIN_MIN_MUTES:
    case H8Q_PARAM_OVK_GAIN_SUBZONE:
    case H8Q_PARAM_OVK_GAIN_TARGETS:
    case H8Q_PARAM_OVK_GAIN_CHANNEL:
    case H8Q_PARAM_OVK_GAIN_ADDRESS: {
        const auto* gain = SelectedPaneAs<CH8QOVKGainChangeItemData>();
        if (!gain)
            return CParamValue();
        switch (id) {
        case H8Q_PARAM_OVK_GAIN_DISPLAY_OFFSET:
            return CParamValue(a, gain->displayOffset);
        case H8Q_PARAM_OVK_GAIN_STEP:
            return CParamValue(a, gain->step == 0 ? kH8QDefaultGainStep : gain->step, PVT_INDEX);
        case H8Q_PARAM_OVK_GAIN_AS_PERCENT:
        case H8Q_PARAM_OVK_GAIN_MIN_MUTES:
        case H8Q_PARAM_OVK_GAIN_SUBZONE:
            // Uses the same bit numbering as the edit: the bit is the id's offset from AS_PERCENT.
            return H8QBool(a, (gain->flags >> (id - H8Q_PARAM_OVK_GAIN_AS_PERCENT) & 1) != 0);
        default:
            break;
        }
        // The ids left are per target: sub picks the target row and extra picks the channel bit or
        // the address column.
        if (!IsH8QRow(gain->targets, sub))
            return CParamValue();
        const COVKGainTarget& t = gain->targets[std::size_t(sub)];
        if (id == H8Q_PARAM_OVK_GAIN_CHANNEL)
            return extra >= 0 && extra < 32 ? H8QBool(a, (t.channelMask >> extra & 1) != 0) : CParamValue();
        if (id == H8Q_PARAM_OVK_GAIN_ADDRESS)
            return extra == 0 ? CParamValue(a, WallAddressWord(t.ipAddress), PVT_INDEX) : CParamValue();
        return extra == 0   ? CParamValue(a, H8QAddressColonText(t.ipAddress))
               : extra == 1 ? CParamValue(a, t.mac.ToText())
                            : CParamValue();
    }
    case H8Q_PARAM_SELECTED_OVK_STATE:
    case H8Q_PARAM_OVK_STATE_NAME:
    case H8Q_PARAM_OVK_STATE_TARGETS:
    case H8Q_PARAM_OVK_STATE_TARGET_DATA: {
        const auto* pane = SelectedPaneAs<CH8QOVKSourceSelectItemData>();
        // When the pane has no states, every id here reads empty, the selection included.
        if (!pane || pane->states.empty())
            return CParamValue();
        if (id == H8Q_PARAM_SELECTED_OVK_STATE)
            return CParamValue(a, m_selectedOVKState, PVT_INDEX);
        if (!IsH8QRow(pane->states, m_selectedOVKState))
            return CParamValue();
        // The name a rename replaces: the model passes on only a name that differs from it, an empty one too.
        if (id == H8Q_PARAM_OVK_STATE_NAME)
            return CParamValue(a, pane->states[std::size_t(m_selectedOVKState)].name);
        const auto& targets = pane->states[std::size_t(m_selectedOVKState)].targets;
        if (!IsH8QRow(targets, sub))
            return CParamValue();
        const COVKTarget& t = targets[std::size_t(sub)];
        if (id == H8Q_PARAM_OVK_STATE_TARGET_DATA)
            return extra == 0 ? CParamValue(a, WallAddressWord(t.ipAddress), PVT_INDEX) : CParamValue();
        // The TARGETS columns follow the edit code's extra: 0 IP text, 1 MAC text, 2 channel as
        // decimal text, 3 source name.
        switch (extra) {
        case 0:
            return CParamValue(a, H8QAddressColonText(t.ipAddress));
        case 1:
            return CParamValue(a, t.mac.ToText());
        case 2:
            return CParamValue(a, std::to_string(t.channel));
        case 3:
            return CParamValue(a, h8q::OVKSourceName(t.source));
        default:
            return CParamValue();
        }
    }

    // ---- the network editor ----
    case H8Q_PARAM_IP_ADVANCED:
        return H8QBool(a, m_ipAdvanced);
    case H8Q_PARAM_DHCP:
        // ipMode 0 reads as DHCP on; the address fields become editable only with ipMode 1.
        return H8QBool(a, m_editSettings.ipMode == 0);
    case H8Q_PARAM_SUBNET_PREFIX:
        return CParamValue(a, m_editSettings.prefixLength, PVT_INTEGER);
    case H8Q_PARAM_IP_ADDRESS:
        // In advanced mode this shows the address being edited. Otherwise it shows the device's
        // current address text, or 0 as IPv4 when there is none.
        if (m_ipAdvanced)
            return CParamValue(a, WallAddressWord(m_editSettings.ipAddress), PVT_IPV4);
        return GetIPAddress().empty() ? CParamValue(a, 0, PVT_IPV4) : CParamValue(a, GetIPAddress());
    default:
        break;
    }
    if (id >= H8Q_PARAM_TIMED_PRESET_DAY_1 && id <= H8Q_PARAM_TIMED_PRESET_DAY_7)
        return timed ? H8QBool(a, (timed->flags >> (id - 91) & 1) != 0) : CParamValue();
    return CParamValue();
}

// Only device-level addresses are editable. IP-command fields other than ENABLE are locked unless
// the button under sub is enabled, but they stay editable when no IP-command pane is selected.
// Time zone needs daylight saving on; DHCP and apply need advanced mode and an online device, and
// the address fields also need ipMode 1.
bool CH8QDevice::IsParamEditable(const CParamAddress& a)
{
    if (a.GetChannel() != -1)
        return false;
    switch (a.GetParamId()) {
    case H8Q_PARAM_IPCMD_FORMAT:
    case H8Q_PARAM_IPCMD_ADDRESS:
    case H8Q_PARAM_IPCMD_PORT:
    case H8Q_PARAM_IPCMD_COMMAND:
    case H8Q_PARAM_IPCMD_NAME:
    case H8Q_PARAM_IPCMD_PROTOCOL: {
        const auto* pane = SelectedPaneAs<CH8QIPCommandItemData>();
        if (!pane)
            return true;
        const std::int32_t sub = a.GetSubIndex();
        return IsH8QRow(pane->buttons, sub) && pane->buttons[std::size_t(sub)].enabled != 0;
    }
    case H8Q_PARAM_TIME_ZONE:
        return m_settings.dstEnabled != 0;
    case H8Q_PARAM_DHCP:
    case H8Q_PARAM_APPLY_IP:
        return m_ipAdvanced && IsOnline();
    case H8Q_PARAM_SUBNET_PREFIX:
    case H8Q_PARAM_IP_ADDRESS:
        return m_ipAdvanced && IsOnline() && m_editSettings.ipMode == 1;
    default:
        return true;
    }
}
