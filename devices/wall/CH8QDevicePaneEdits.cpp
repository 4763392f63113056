// The H8Q's writes on the selected pane and the selected timed preset: gain limits, the typed command texts of the
// IP-command buttons, the partner-amplifier targets and the timed-preset schedule. A write names the pane kind it
// is for; while another kind (or none) is selected it changes nothing. Every index that comes with a write (a
// button, a target row, a channel bit, a state) is checked first: one that names nothing changes nothing.
#include "devices/wall/CH8QDevice.h"

#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"
#include "devices/wall/WallPageEditing.h"
#include "foundation/types/FixedText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <regex>

namespace {

// Byte limit handed to CutUtf8 for an IP-command button name.
constexpr std::size_t kH8QButtonNameBytes = 15;

// True when row indexes an existing element of list. For a list of 3, rows 0 to 2 pass and -1 or 3
// fail.
template <class List>
bool IsH8QEditRow(const List& list, std::int32_t row)
{
    return row >= 0 && std::size_t(row) < list.size();
}

// Sets or clears one bit and leaves the others alone. For example, flags 0b101 with bit 1 on
// becomes 0b111, and bit 0 off becomes 0b100. The shift is on int, and the callers here pass bits
// 0 to 2.
void SetH8QFlag(std::int32_t& flags, int bit, bool on)
{
    flags = on ? (flags | (1 << bit)) : (flags & ~(1 << bit));
}

// Gives the value 0 to 15 of one hex digit in either case, or -1 for any other character; callers
// treat -1 as "not a digit".
int H8QHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Groups of three characters, two hex digits and a separator; a group that is not two digits stores nothing.
void H8QStoreHexCommand(CIPCommandButton& b, const std::string& text)
{
    // length counts the stored bytes and is also the next write index into command.
    std::size_t length = 0;
    // Steps three characters at a time, so the digits must sit at 0-1, 3-4, 6-7 and so on; the
    // last group needs no separator. "0A FF" stores two bytes, while "0A1B" stores only 0x0A
    // because the next group would start past the end. A bad group such as "G1" is skipped without
    // taking a byte, and groups past a full command are dropped.
    for (std::size_t at = 0; at + 2 <= text.size() && length < b.command.size(); at += 3) {
        const int high = H8QHexDigit(text[at]);
        const int low = H8QHexDigit(text[at + 1]);
        if (high >= 0 && low >= 0)
            b.command[length++] = std::uint8_t(high << 4 | low);
    }
    // The new length replaces the old one; bytes past it from an earlier, longer command stay in
    // the array but are not counted.
    b.commandLength = std::int32_t(length);
}

// The text as typed, "\r" and "\n" written as two characters each.
void H8QStoreAsciiCommand(CIPCommandButton& b, const std::string& text)
{
    // Escapes are resolved into a separate string first, so the length cap below applies to the
    // resolved bytes.
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Only backslash-r and backslash-n are translated; any other backslash, including one at
        // the very end, is copied as it is. For example, the 6 typed characters of AB\r\n become 4
        // bytes.
        if (text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == 'r' || text[at + 1] == 'n')) {
            bytes += text[at + 1] == 'r' ? '\r' : '\n';
            ++at;
        } else {
            bytes += text[at];
        }
    }
    // Longer text is cut to the array size. The array is not zero-filled, so bytes past the new
    // length keep older content.
    const std::size_t length = std::min(bytes.size(), b.command.size());
    std::memcpy(b.command.data(), bytes.data(), length);
    b.commandLength = std::int32_t(length);
}

// Six hex numbers, each followed by one separator; the low byte of each is the next MAC byte.
CMACAddress H8QMACOfText(const std::string& text)
{
    // Starts zeroed, so a byte whose digits run out stays 0.
    std::uint8_t bytes[6] = {};
    std::size_t at = 0;
    for (auto& byte : bytes) {
        unsigned value = 0;
        // Reads hex digits up to the first non-digit. More than two digits push the earlier ones
        // out of the low byte: "1AB" gives 0xAB. SetOVKAddress validates the text first, so each
        // group has exactly two digits there.
        for (; at < text.size() && H8QHexDigit(text[at]) >= 0; ++at)
            value = (value << 4) | unsigned(H8QHexDigit(text[at]));
        byte = std::uint8_t(value & 0xFF);
        // Stepping past the end is harmless, because the inner loop's size check then leaves every
        // remaining byte 0.
        ++at; // the separator
    }
    return CMACAddress(bytes);
}

} // namespace

// Accepts six two-digit hex pairs joined by ':', '.' or '-', and mixed separators pass too. It
// then rejects the all-zero and all-F addresses: "00:00:00:00:00:00" fails notZero and
// "ff-FF-ff-FF-ff-FF" fails notAllF.
bool CH8QDevice::IsValidMACText(std::string text)
{
    // Built once on first use and reused for every later call.
    static const std::regex pattern("^([0-9A-Fa-f]{2}[:.-]){5}([0-9A-Fa-f]{2})$");
    if (!std::regex_match(text, pattern))
        return false;
    // A character outside '0' and the separators can only be a nonzero digit, because the regex
    // has already passed the text.
    const bool notZero = text.find_first_not_of("0:.-") != std::string::npos;
    const bool notAllF = text.find_first_not_of("Ff:-.") != std::string::npos;
    return notZero && notAllF;
}

// Takes the top byte of the selected page's slot word as the pane slot, the same slot that
// GetSelectedPane reads from the page table, and hands it to SendPane to resend that pane whole.
void CH8QDevice::SendSelectedPane()
{
    SendPane(int(GetItemSlotWord(m_selectedPage) >> 24));
}

// Routes one parameter write to the selected pane or the selected timed preset. It returns true
// for every id it owns, even when the write is dropped, and false only for ids outside its cases
// and outside the day range. A kept change ends with a resend of the pane or preset and, for most
// ids, a panel redraw.
bool CH8QDevice::SetPaneValue(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const std::int32_t id = a.GetParamId();
    const std::int32_t sub = a.GetSubIndex();
    const std::int32_t extra = a.GetExtra();
    const std::int32_t v = value.GetInt();
    // Resolved once, before any case. GetSelectedPane gives null when the page's stored kind
    // differs from the pane's, so every dynamic_cast below then fails and the write is dropped.
    CRemoteControlItemData* selected = GetSelectedPane();
    // SetListValue gets the write first; when it takes it, none of the cases below run and nothing
    // here is sent.
    if (SetListValue(value))
        return true;

    switch (id) {
    case WALL_PARAM_GAIN_MAX:
    case WALL_PARAM_GAIN_MIN:
    case WALL_PARAM_GAIN_DISPLAY_OFFSET:
    case WALL_PARAM_GAIN_STEP:
    case WALL_PARAM_GAIN_AS_PERCENT:
    case WALL_PARAM_GAIN_MIN_MUTES: {
        auto* gain = dynamic_cast<CH8QGainChangeItemData*>(selected);
        if (!gain)
            return true;
        // The Settled helpers return nullopt to refuse a new limit, and then nothing changes or is
        // sent. The maximum is judged against the current minimum and whether a matrix target
        // exists; the minimum is judged against the current maximum.
        if (id == WALL_PARAM_GAIN_MAX || id == WALL_PARAM_GAIN_MIN) {
            const std::optional<std::int32_t> settled =
                id == WALL_PARAM_GAIN_MAX
                    ? wall_editing::SettledMaxGain(value.GetHundredths(), gain->minimum, gain->HasMatrixTarget())
                    : wall_editing::SettledMinGain(value.GetHundredths(), gain->maximum);
            if (!settled)
                return true;
            (id == WALL_PARAM_GAIN_MAX ? gain->maximum : gain->minimum) = *settled;
        } else if (id == WALL_PARAM_GAIN_DISPLAY_OFFSET) {
            gain->offset = value.GetHundredths();
        } else if (id == WALL_PARAM_GAIN_STEP) {
            gain->step = v;
        } else {
            // AS_PERCENT is bit 0 and MIN_MUTES is bit 1 of the gain flags, the same bits GetValue
            // reads back.
            SetH8QFlag(gain->flags, id == WALL_PARAM_GAIN_AS_PERCENT ? 0 : 1, v != 0);
        }
        SendSelectedPane();
        return true;
    }
    case WALL_PARAM_MUTE_STATE: {
        auto* routing = dynamic_cast<CH8QRoutingChangeItemData*>(selected);
        // sub picks the target row, and extra, not the value, becomes that row's new state.
        if (routing && IsH8QEditRow(routing->targets, sub)) {
            routing->targets[std::size_t(sub)].state = extra;
            SendSelectedPane();
        }
        return true;
    }
    case WALL_PARAM_PAGE_OUTPUTS:
    case WALL_PARAM_AVAILABLE_OUTPUTS:
    case WALL_PARAM_STATE_SOURCES:
    case WALL_PARAM_AVAILABLE_SOURCES:
    case WALL_PARAM_REFRESH_PAGE:
        // These ids change no field here; they only redraw the panel window and resend the
        // selected pane.
        RefreshPanelWindow();
        SendSelectedPane();
        return true;
    case WALL_PARAM_SELECTED_STATE:
    case WALL_PARAM_STATE_NAME: {
        auto* source = dynamic_cast<CH8QSourceSelectItemData*>(selected);
        if (!source)
            return true;
        if (id == WALL_PARAM_SELECTED_STATE) {
            // A selection of 0 passes even when the pane has no states, so the selection can
            // always be reset; a nonzero v must name an existing state. With 3 states, 0 to 2 pass
            // and 3 is dropped.
            if (v < 0 || (v > 0 && !IsH8QEditRow(source->states, v)))
                return true;
            m_selectedState = v;
        } else {
            // A rename goes to the state chosen earlier through SELECTED_STATE, not to sub, and a
            // selection past the list drops it.
            if (!IsH8QEditRow(source->states, m_selectedState))
                return true;
            source->states[std::size_t(m_selectedState)].name = value.GetText();
        }
        UpdatePanel();
        RefreshPanelWindow();
        SendSelectedPane();
        return true;
    }

    // ---- the IP command pane: the sub-index names the button ----
    case H8Q_PARAM_IPCMD_ENABLE:
    case H8Q_PARAM_IPCMD_FORMAT:
    case H8Q_PARAM_IPCMD_ADDRESS:
    case H8Q_PARAM_IPCMD_PORT:
    case H8Q_PARAM_IPCMD_COMMAND:
    case H8Q_PARAM_IPCMD_NAME:
    case H8Q_PARAM_IPCMD_PROTOCOL: {
        auto* pane = dynamic_cast<CH8QIPCommandItemData*>(selected);
        if (!pane || !IsH8QEditRow(pane->buttons, sub))
            return true;
        CIPCommandButton& b = pane->buttons[std::size_t(sub)];
        switch (id) {
        case H8Q_PARAM_IPCMD_ENABLE:
            // The written value is ignored: each write toggles the flag, 0 becoming 1 and any
            // nonzero becoming 0.
            b.enabled = b.enabled != 0 ? 0 : 1;
            break;
        case H8Q_PARAM_IPCMD_FORMAT:
            b.format = v;
            break;
        case H8Q_PARAM_IPCMD_ADDRESS:
            b.address = std::uint32_t(v);
            break;
        case H8Q_PARAM_IPCMD_PORT:
            b.port = v;
            break;
        case H8Q_PARAM_IPCMD_COMMAND:
            // A button in a format other than hex or ASCII keeps its old command, but the pane is
            // still resent below.
            if (b.format == CIPCommandButton::FormatHex)
                H8QStoreHexCommand(b, value.GetText());
            else if (b.format == CIPCommandButton::FormatAscii)
                H8QStoreAsciiCommand(b, value.GetText());
            break;
        case H8Q_PARAM_IPCMD_NAME: {
            // The field holds 15 bytes and the terminator; a longer name is cut where a character begins.
            const std::string name = CutUtf8(value.GetText(), kH8QButtonNameBytes);
            // Zeroing the whole field first removes the tail of a longer earlier name.
            b.name.fill(0);
            std::memcpy(b.name.data(), name.data(), name.size());
            break;
        }
        // Only H8Q_PARAM_IPCMD_PROTOCOL reaches here.
        default:
            b.protocol = v;
            break;
        }
        SendSelectedPane();
        RefreshPanelWindow();
        return true;
    }

    // ---- the selected timed preset ----
    case H8Q_PARAM_SELECTED_TIMED_PRESET:
        // An out-of-range pick is dropped. Changing the selection sends nothing to the device; it
        // only redraws the panel.
        if (v >= 0 && v < kTimedPresets) {
            m_selectedTimedPreset = v;
            UpdatePanel();
            RefreshPanelWindow();
        }
        return true;
    case H8Q_PARAM_TIMED_PRESET_NAME:
    case H8Q_PARAM_TIMED_PRESET_ENABLED:
    case H8Q_PARAM_TIMED_PRESET_HOUR:
    case H8Q_PARAM_TIMED_PRESET_MINUTE: {
        // Name, enable, hour and minute act on the selected timed preset, not on sub.
        if (m_selectedTimedPreset < 0 || m_selectedTimedPreset >= kTimedPresets)
            return true;
        CH8QTimedPresetRecallItemData& timed = m_timedPresets[std::size_t(m_selectedTimedPreset)];
        if (id == H8Q_PARAM_TIMED_PRESET_NAME) {
            timed.name = value.GetText();
            RefreshPanelWindow();
        } else if (id == H8Q_PARAM_TIMED_PRESET_ENABLED) {
            // Only v equal to 1 sets the bit; 0, 2 or -1 all clear it.
            timed.flags = std::uint8_t(v == 1 ? (timed.flags | CH8QTimedPresetRecallItemData::kEnabled)
                                              : (timed.flags & ~CH8QTimedPresetRecallItemData::kEnabled));
            UpdatePanel();
            RefreshPanelWindow();
            // The enable bit is part of the schedule record, so the schedule list is resent as
            // well as the preset.
            SendTimedPresetSchedules();
        } else {
            (id == H8Q_PARAM_TIMED_PRESET_HOUR ? timed.hour : timed.minute) = std::uint8_t(v & 0xFF);
            SendTimedPresetSchedules();
        }
        // Every branch of these four ids ends by resending this preset's full record.
        SendTimedPreset(m_selectedTimedPreset);
        return true;
    }

    // ---- the partner-amplifier gain pane ----
    case H8Q_PARAM_OVK_GAIN_DISPLAY_OFFSET:
    case H8Q_PARAM_OVK_GAIN_STEP:
    case H8Q_PARAM_OVK_GAIN_AS_PERCENT:
    case H8Q_PARAM_OVK_GAIN_MIN_MUTES:
    case H8Q_PARAM_OVK_GAIN_SUBZONE:
    case H8Q_PARAM_ADD_OVK_GAIN_TARGET:
    case H8Q_PARAM_OVK_GAIN_CHANNEL:
    case H8Q_PARAM_OVK_GAIN_ADDRESS: {
        auto* gain = dynamic_cast<CH8QOVKGainChangeItemData*>(selected);
        if (!gain)
            return true;
        switch (id) {
        case H8Q_PARAM_OVK_GAIN_DISPLAY_OFFSET:
            gain->displayOffset = value.GetHundredths();
            SendSelectedPane();
            return true;
        case H8Q_PARAM_OVK_GAIN_STEP:
            gain->step = v;
            SendSelectedPane();
            return true;
        case H8Q_PARAM_OVK_GAIN_AS_PERCENT:
        case H8Q_PARAM_OVK_GAIN_MIN_MUTES:
        case H8Q_PARAM_OVK_GAIN_SUBZONE:
            // The bit is the id's offset from AS_PERCENT, so AS_PERCENT is bit 0 and the next two
            // ids follow in order. GetValue reads the flags with the same offset.
            SetH8QFlag(gain->flags, id - H8Q_PARAM_OVK_GAIN_AS_PERCENT, v != 0);
            SendSelectedPane();
            return true;
        case H8Q_PARAM_ADD_OVK_GAIN_TARGET:
            // Appends a default-constructed target and rebuilds the panel, then goes on to the
            // common send and redraw below.
            gain->targets.emplace_back();
            UpdatePanel();
            break;
        case H8Q_PARAM_OVK_GAIN_CHANNEL:
            // extra is the channel bit, 0 to 31 for the 32-bit mask, and a nonzero v sets it. For
            // example, extra 5 with v 1 on mask 0x1 gives 0x21.
            if (!IsH8QEditRow(gain->targets, sub) || extra < 0 || extra > 31)
                return true;
            gain->targets[std::size_t(sub)].channelMask =
                v != 0 ? gain->targets[std::size_t(sub)].channelMask | (1u << extra)
                       : gain->targets[std::size_t(sub)].channelMask & ~(1u << extra);
            break;
        default: {
            if (!IsH8QEditRow(gain->targets, sub))
                return true;
            COVKGainTarget& t = gain->targets[std::size_t(sub)];
            // SetOVKAddress returns false for MAC text that fails IsValidMACText or for an extra
            // other than 0 or 1, and then nothing is sent.
            if (!SetOVKAddress(t.mac, t.ipAddress, extra, value))
                return true;
            break;
        }
        }
        SendSelectedPane();
        RefreshPanelWindow();
        return true;
    }

    // ---- the partner-amplifier source select pane ----
    case H8Q_PARAM_SELECTED_OVK_STATE:
    case H8Q_PARAM_ADD_OVK_STATE_TARGET:
    case H8Q_PARAM_OVK_STATE_NAME:
    case H8Q_PARAM_OVK_STATE_TARGET_DATA: {
        auto* pane = dynamic_cast<CH8QOVKSourceSelectItemData*>(selected);
        if (!pane)
            return true;
        if (id == H8Q_PARAM_SELECTED_OVK_STATE) {
            if (v < 0 || (v > 0 && !IsH8QEditRow(pane->states, v)))
                return true;
            m_selectedOVKState = v;
            UpdatePanel();
            RefreshPanelWindow();
            SendSelectedPane();
            return true;
        }
        // Adding a target, renaming and editing target data all act on the selected state; a
        // selection past the list drops them.
        if (!IsH8QEditRow(pane->states, m_selectedOVKState))
            return true;
        COVKSourceSelectState& state = pane->states[std::size_t(m_selectedOVKState)];
        if (id == H8Q_PARAM_ADD_OVK_STATE_TARGET) {
            COVKTarget target;
            // A new target starts on channel 1 rather than its default-constructed channel.
            target.channel = 1;
            state.targets.push_back(target);
            UpdatePanel();
            RefreshPanelWindow();
            SendSelectedPane();
            return true;
        }
        if (id == H8Q_PARAM_OVK_STATE_NAME) {
            state.name = value.GetText();
            UpdatePanel();
            RefreshPanelWindow();
            SendSelectedPane();
            return true;
        }
        if (!IsH8QEditRow(state.targets, sub))
            return true;
        COVKTarget& t = state.targets[std::size_t(sub)];
        // extra picks the column: 2 is the channel, 3 the source by name, and 0 or 1 the IP word
        // or MAC text through SetOVKAddress.
        if (extra == 2) {
            t.channel = v;
        } else if (extra == 3) {
            t.source = h8q::OVKSourceOfName(value.GetText());
        } else if (!SetOVKAddress(t.mac, t.ipAddress, extra, value)) {
            return true;
        }
        SendSelectedPane();
        RefreshPanelWindow();
        return true;
    }
    default:
        break;
    }
    // The day ids are handled after the switch as a contiguous range; any other id is not this
    // function's and returns false.
    if (id < H8Q_PARAM_TIMED_PRESET_DAY_1 || id > H8Q_PARAM_TIMED_PRESET_DAY_7)
        return false;
    // A day write with no valid selected preset changes nothing but is still reported as handled.
    if (m_selectedTimedPreset >= 0 && m_selectedTimedPreset < kTimedPresets) {
        CH8QTimedPresetRecallItemData& timed = m_timedPresets[std::size_t(m_selectedTimedPreset)];
        // Monday (id 92) is bit 1, Sunday (98) bit 7.
        const auto bit = std::uint8_t(1u << (id - H8Q_PARAM_TIMED_PRESET_MINUTE));
        timed.flags = std::uint8_t(v == 1 ? (timed.flags | bit) : (timed.flags & ~bit));
        UpdatePanel();
        RefreshPanelWindow();
        SendTimedPresetSchedules();
        SendTimedPreset(m_selectedTimedPreset);
    }
    return true;
}

// Stores an OVK target's address: extra 0 reads the value as an IP word and extra 1 as MAC text.
// Any other extra returns false with both fields untouched.
bool CH8QDevice::SetOVKAddress(CMACAddress& mac, std::array<std::uint8_t, 4>& ipAddress, std::int32_t extra,
                               const CParamValue& value)
{
    // An amplifier is found by one of the two: setting one clears the other.
    if (extra == 0) {
        const std::int32_t word = value.GetInt();
        // A word of 0 leaves the MAC as it is; any other word resets the MAC to a default
        // CMACAddress.
        if (word != 0)
            mac = CMACAddress();
        ipAddress = WallAddressOfWord(word);
        return true;
    }
    if (extra == 1) {
        const std::string text = value.GetText();
        // Text that fails IsValidMACText returns false before either field is touched.
        if (!IsValidMACText(text))
            return false;
        ipAddress = {};
        mac = H8QMACOfText(text);
        return true;
    }
    return false;
}
