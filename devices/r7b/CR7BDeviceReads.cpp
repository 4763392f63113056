// Parameter reads of the R7B device: what every control shows and whether it may be edited. Nothing here sends
// or changes a value; the reads index the records directly and allocate only for texts.

#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BDeviceParams.h"

#include "comm/dsp/CFilterObj.h"
#include "devices/r7b/R7BParameterBlocks.h"

using namespace r7b;

namespace {

// The reading of a level meter with nothing to show: -200.00 dB.
constexpr std::int32_t kSilentLevel = -20000;
// Parameter id of a level meter that reports where the output's limiter starts rather than a
// level.
constexpr int kLimitMarkParam = 1;

// Ids 0 to 8, kPageMixer and 39 (the network output page) are page buttons. Each one reads 1 only
// while its page is the panel's current page.
bool IsPageButton(int id)
{
    return (id >= 0 && id <= 8) || id == CR7BDevice::kPageMixer || id == 39;
}

// Packs the octets with the first one in the high byte: {10, 0, 0, 1} gives 0x0A000001. A first
// octet of 128 or more makes the word negative.
std::int32_t IpWord(const std::array<std::uint8_t, 4>& bytes)
{
    return std::int32_t(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
                        bytes[3]);
}

} // namespace

CFilterObj* CR7BDevice::GetEQFilter(int channel, int band)
{
    return FindFilter(m_settings, channel, band);
}

// Channel -1 addresses the device itself. Any other channel must be an input or an output. Channel
// commands are answered here, and every other read goes to the processing block for that address,
// with the meters overridden while the device is offline.
CParamValue CR7BDevice::GetValue(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    if (channel == -1)
        return GetDeviceValue(a);
    if (!IsInput(channel) && !IsOutput(channel))
        return CParamValue();
    const int type = a.GetObjectType();
    if (type == kChannelCommand) {
        if (a.GetParamId() == kBypassAllEQ)
            return CParamValue(a, m_eqBypassAll[std::size_t(channel)] != 0 ? 1 : 0, PVT_BOOL);
        if (a.GetParamId() == kResetEQ)
            return CParamValue(a, 0, PVT_BOOL);
        return CParamValue();
    }
    CProcObj* block = FindBlock(m_settings, a, GetInputCount());
    if (block == nullptr)
        return CParamValue();
    const bool silent = !IsOnline();
    switch (type) {
    case kLevelMeter:
        if (a.GetParamId() == kLimitMarkParam) {
            // Where the output's limiter starts, relative to the top of the channel's range.
            if (IsInput(channel))
                return CParamValue(a, 0);
            const std::int32_t threshold = m_settings.limiters[std::size_t(channel - kInputs)].threshold;
            // For example, a threshold of -600 on a channel whose maximum level is 0 gives -600.
            // Inputs have no limiter and give 0.
            return CParamValue(a, threshold - GetChannelMaxLevel(channel));
        }
        // A nonzero warning word blanks the level meters as well, even while the device is online.
        if (silent || m_warningWord != 0)
            return CParamValue(a, kSilentLevel);
        break;
    case kLimiterMeter:
    case kDynamicEQMeter:
        // Limiter and dynamic-EQ meters show 0 when offline, while the compressor meter drops to
        // kSilentLevel.
        if (silent)
            return CParamValue(a, 0);
        break;
    case kCompressorMeter:
        if (silent)
            return CParamValue(a, kSilentLevel);
        break;
    default:
        break;
    }
    return block->GetValue(a);
}

CParamValue CR7BDevice::GetDeviceValue(const CParamAddress& a)
{
    const int id = a.GetParamId();
    const int sub = a.GetSubIndex();
    const bool validSlot = sub >= 0 && sub < kPresetSlots;
    if (IsPageButton(id))
        return m_panel ? CParamValue(a, m_panel->GetCurrentPage() == id ? 1 : 0, PVT_BOOL) : CParamValue();
    switch (id) {
    case kChannelButton:
        // The channel travels in the object-type word.
        if (!m_panel)
            return CParamValue();
        // Compares the channel carried in the object type with the panel's currently selected
        // channel.
        return CParamValue(a, AreChannelsLinked(a.GetObjectType(), m_panel->GetSelectedChannel()) ? 1 : 0, PVT_BOOL);
    case kName:
        return CParamValue(a, GetName());
    case kUpgradeFirmware:
    case kResetEQ:
        return CParamValue(a, 0, PVT_BOOL);
    case kPresetList:
        // With extra 0, a valid slot gives its name text and kListSelection gives the selected
        // index. A nonzero extra on a valid slot gives whether the slot is stored. Any other
        // address reads false.
        if (a.GetExtra() == 0) {
            if (validSlot)
                return CParamValue(a, IsPresetStored(sub) ? m_presetHeaders[std::size_t(sub)].GetName() : "--");
            if (sub == kListSelection)
                return CParamValue(a, m_selectedPreset, PVT_INDEX);
        } else if (validSlot) {
            return CParamValue(a, IsPresetStored(sub) ? 1 : 0, PVT_BOOL);
        }
        return CParamValue(a, 0, PVT_BOOL);
    case kRecallOptions: {
        const int which = a.GetExtra();
        if (!IsPresetStored(sub) || which < 0 || which > 4)
            return CParamValue(a, 0, PVT_BOOL);
        const std::int32_t flags = m_presetHeaders[std::size_t(sub)].GetRecallFlags();
        // Options 0 to 3 are on when their bit is clear; option 4 is on when kRecallOption4 is
        // set. For example, flags 0b0010 make option 1 off and option 0 on.
        const bool on = which == 4 ? (flags & CR7BPresetHeader::kRecallOption4) != 0 : (flags & (1 << which)) == 0;
        return CParamValue(a, on ? 1 : 0, PVT_BOOL);
    }
    case kChannelName:
        return CParamValue(a, m_header.GetChannelName(a.GetObjectType()));
    case kTextField:
        return CParamValue(a, std::string());
    case kLinkedChannels: {
        std::string names;
        for (int c = 0; c < kChannels; ++c) {
            if (!AreChannelsLinked(a.GetObjectType(), c))
                continue;
            if (!names.empty())
                names += " \\ ";
            names += m_header.GetChannelName(c);
        }
        return CParamValue(a, std::move(names));
    }
    case kCurrentPresetLabel: {
        const int slot = m_info.GetCurrentPresetIndex();
        if (slot < 0 || slot >= kPresetSlots)
            return CParamValue(a, std::string());
        // A set kPresetChanged bit puts "*" before the name. With no current preset the label is
        // empty.
        const bool changed = (m_info.currentPreset & CR7BDeviceInfoRecord::kPresetChanged) != 0;
        return CParamValue(a, (changed ? "*" : "") + m_presetHeaders[std::size_t(slot)].GetName());
    }
    case kShowGlobalEQ:
        return CParamValue(a, m_showGlobalEQ ? 1 : 0, PVT_BOOL);
    case kBypassAllEQ:
        // The channel travels in the sub-index.
        return CParamValue(a, IsInput(sub) || IsOutput(sub) ? m_eqBypassAll[std::size_t(sub)] : 0, PVT_BOOL);
    case kGpioFunction:
    case kGpioPreset: {
        if (sub < 0 || sub >= int(m_info.gpio.size()))
            return CParamValue();
        const std::uint8_t contact = m_info.gpio[std::size_t(sub)];
        // The low three bits hold the function and the bits above them the preset: 0x1A gives
        // function 2 and preset 3.
        return CParamValue(a, id == kGpioFunction ? contact & 0x7 : contact >> 3, PVT_INDEX);
    }
    case kNetworkFailover:
        return CParamValue(a, m_info.networkFailover, PVT_BOOL);
    case kRoutingSource:
        if (sub < 0 || sub >= int(m_info.networkRouting.size()))
            return CParamValue();
        // The low byte of a routing word is its source and the upper 16 bits its kind. Each kind
        // reads true only when it equals the sub-index: 0x00020005 is source 5, kind 2.
        return CParamValue(a, m_info.networkRouting[std::size_t(sub)] & 0xFF, PVT_INDEX);
    case kRoutingKind: {
        const int output = a.GetExtra();
        if (output < 0 || output >= int(m_info.networkRouting.size()))
            return CParamValue();
        const std::uint32_t kind = std::uint32_t(m_info.networkRouting[std::size_t(output)]) >> 16;
        return CParamValue(a, kind == std::uint32_t(sub) ? 1 : 0, PVT_BOOL);
    }
    case kAdvanced:
        return CParamValue(a, m_networkSettingsOpen ? 1 : 0, PVT_BOOL);
    case kDhcp:
        return CParamValue(a, m_networkSettings.ipMode == 0 ? 1 : 0, PVT_BOOL);
    case kIpAddress:
        // While the network settings are open, the edited address is shown as a word. Otherwise
        // the connection's address text is shown, and 0 when that text is empty.
        if (m_networkSettingsOpen)
            return CParamValue(a, IpWord(m_networkSettings.ipAddress), PVT_IPV4);
        if (!GetIPAddress().empty())
            return CParamValue(a, GetIPAddress());
        return CParamValue(a, 0, PVT_IPV4);
    case kPrefix:
        return CParamValue(a, m_networkSettings.ipPrefix, PVT_INTEGER);
    default:
        return CParamValue();
    }
}

bool CR7BDevice::IsParamEditable(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    if (channel == -1)
        return IsDeviceValueEditable(a);
    if (!IsInput(channel) && !IsOutput(channel))
        return false;
    // Of the channel commands, only Bypass All EQ and Reset EQ can ever be edited.
    if (a.GetObjectType() == kChannelCommand) {
        if (a.GetParamId() != kBypassAllEQ && a.GetParamId() != kResetEQ)
            return false;
        return !IsEditBarred(a, channel);
    }
    CProcObj* block = FindBlock(m_settings, a, GetInputCount());
    if (block == nullptr || IsEditBarred(a, channel))
        return false;
    return block->IsParamEditable(a);
}

bool CR7BDevice::IsDeviceValueEditable(const CParamAddress& a)
{
    // Network fields can be edited only while their editor is open and the device is online.
    const bool networkOpen = m_networkSettingsOpen && IsOnline();
    switch (a.GetParamId()) {
    case kBypassAllEQ:
    case kResetEQ:
        // A sub-index below kInputs counts as an input, and anything else as an output.
        return a.GetSubIndex() < kInputs ? !IsInputEQEditDisabled() : !IsOutputEQEditDisabled();
    case kRoutingSource:
    case kRoutingKind:
        return !IsNetworkRoutingEditDisabled();
    case kDhcp:
    case kApplyIp:
        return networkOpen;
    case kIpAddress:
    case kPrefix:
        // Address and prefix are editable only with ipMode 1, that is, with DHCP off.
        return networkOpen && m_networkSettings.ipMode == 1;
    default:
        return true;
    }
}

bool CR7BDevice::IsParamHidden(const CParamAddress& a)
{
    // Device-level values and channel commands are never hidden. An address with no block also
    // reads false.
    if (a.GetChannel() == -1 || a.GetObjectType() == kChannelCommand)
        return false;
    const CProcObj* block = FindBlock(m_settings, a, GetInputCount());
    return block != nullptr && block->IsParamHidden(a);
}

bool CR7BDevice::IsParamLocked(const CParamAddress& a)
{
    // Device-level values and channel commands are never locked. An address with no block also
    // reads false.
    if (a.GetChannel() == -1 || a.GetObjectType() == kChannelCommand)
        return false;
    const CProcObj* block = FindBlock(m_settings, a, GetInputCount());
    return block != nullptr && block->IsParamLocked(a);
}
