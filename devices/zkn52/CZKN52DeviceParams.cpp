// Reading and changing ZKN52 parameters: addressing, edit rules, permissions, linked outputs and the device-level
// commands that need no dialog of their own.
#include "devices/zkn52/CZKN52Device.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/ParamRouting.h"
#include "devices/shared/LinkGroupChange.h"
#include "devices/shared/SentBlock.h"
#include "foundation/Messages.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Parameter ids are per block type, so one number means different things: polarity and frequency
// are both 2, and bypass and follow-high-pass are both 5. Which one applies depends on the object
// type checked alongside.
constexpr int kGainParam = 0;
constexpr int kMuteParam = 1;
constexpr int kPolarityParam = 2;
constexpr int kFrequencyParam = 2;
constexpr int kBypassParam = 5;
constexpr int kFollowHighPassParam = 5;
constexpr int kHighPassValueParam = 6;
constexpr int kThresholdMarkerParam = 1;
// Returned as the level-meter reading while the device is offline or a fire-alarm mute is active.
constexpr std::int32_t kSilentLevel = -20000;
constexpr std::int32_t kModelWithCommonGain = 507;
// Sub index that asks parameter 16 for the selected preset row instead of a file slot.
constexpr int kSelectedRowParam = 30;

// The permission bits that refuse a user's change of a block parameter; 0 for none.
std::uint32_t RefusingBits(std::int32_t type, std::int32_t param)
{
    // Each type maps to a mask of permission bits; IsChangeRestricted refuses the change if any
    // bit in the mask is restricted. Output gain differs by parameter: gain 0x3, mute 0x1800,
    // polarity 0x400. Any other gain parameter, and any unknown type, has no refusing bits.
    switch (type) {
    case CZKN52Device::kOutputGain:
        return param == kGainParam ? 0x3u : param == kMuteParam ? 0x1800u : param == kPolarityParam ? 0x400u : 0u;
    case CZKN52Device::kOffsetGain:
    case CZKN52Device::kFilter:
        return 0xCu;
    case CZKN52Device::kCrosspoint:
    case CZKN52Device::kInputGain:
        return 0x30u;
    case CZKN52Device::kDelay:
        return 0xC0u;
    case CZKN52Device::kLimiter:
        return 0x300u;
    default:
        return 0u;
    }
}

std::int32_t IPv4Word(const std::array<std::uint8_t, 4>& bytes)
{
    return std::int32_t(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
                        bytes[3]);
}

} // namespace

// ---- addressing ----

CProcObj* CZKN52Device::FindBlock(const CParamAddress& a)
{
    // The output bound is checked once here, so every case below may index the per-output arrays.
    // The crosspoint's extra field is its input and is checked against kInputs. An input gain is
    // indexed by the channel itself, so the channel must also be below kInputs.
    const int o = a.GetChannel();
    if (o < 0 || o >= kOutputs)
        return nullptr;
    // Lookups always go to the current settings, never to a stored preset.
    CZKN52Settings& s = m_currentSettings;
    const auto at = std::size_t(o);
    switch (a.GetObjectType()) {
    case kOutputGain:
        return &s.outputGains[at];
    case kDelay:
        return &s.delays[at];
    case kFilter:
        return s.Filter(o, a.GetSubIndex());
    case kLimiter:
        return &s.limiters[at];
    case kLevelMeter:
        return &s.levelMeters[at];
    case kLimiterMeter:
        return &s.limiterMeters[at];
    case kCrosspoint:
        return a.GetExtra() >= 0 && a.GetExtra() < kInputs ? &s.Crosspoint(a.GetExtra(), o) : nullptr;
    case kOffsetGain:
        return &s.offsetGains[at];
    case kInputGain:
        return o < kInputs ? &s.inputGains[at] : nullptr;
    default:
        return nullptr;
    }
}

// ---- reading ----

CParamValue CZKN52Device::GetValue(const CParamAddress& a)
{
    // Channel -1 addresses device-level values rather than a per-output block.
    if (a.GetChannel() == -1)
        return GetDeviceValue(a);
    const int o = a.GetChannel();
    if (o < 0 || o >= kOutputs)
        return {};
    switch (a.GetObjectType()) {
    case kLevelMeter:
        if (a.GetParamId() == kThresholdMarkerParam) {
            // The threshold marker is the same output's limiter parameter 0, shifted by kMaxLevel
            // onto the meter's scale.
            const CParamValue threshold = GetValue(CParamAddress(GetKey(), o, kLimiter, 0, 0, 0));
            return CParamValue(a, threshold.GetHundredths() - CZKN52Settings::kMaxLevel);
        }
        if (!IsOnline() || m_fireAlarmMute != 0)
            return CParamValue(a, kSilentLevel);
        break;
    case kLimiterMeter:
        if (!IsOnline())
            return CParamValue(a, 0);
        break;
    case kOutputFlags:
        if (a.GetParamId() == kEqBypassParam)
            return CParamValue(a, m_eqBypassState[std::size_t(o)] != 0, PVT_BOOL);
        if (a.GetParamId() == kResetEqParam)
            return CParamValue(a, 0, PVT_BOOL);
        return {};
    default:
        break;
    }
    // Types handled above fall through to the block. Types with no block, or an out-of-range extra
    // or input, return an empty value.
    CProcObj* block = FindBlock(a);
    return block ? block->GetValue(a) : CParamValue();
}

CParamValue CZKN52Device::GetDeviceValue(const CParamAddress& a)
{
    const int id = a.GetParamId();
    // Despite their accessors, word2 serves as an output index for ids 7, 19 and 28, and word4 as
    // a file slot, contact or bit index.
    const int word2 = a.GetObjectType();
    const int word4 = a.GetSubIndex();
    auto boolean = [&](bool on) { return CParamValue(a, on ? 1 : 0, PVT_BOOL); };
    auto index = [&](int value) { return CParamValue(a, value, PVT_INDEX); };
    auto text = [&](std::string s) { return CParamValue(a, std::move(s)); };
    // Guards every index into m_presetHeaders and m_presetValid below.
    const bool fileSlot = word4 >= 0 && word4 < kFileSlots;
    switch (id) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        // Ids 0-6 each read true only when the panel shows the page with that number; without a
        // panel the value is empty.
        return m_panel ? boolean(m_panel->GetCurrentPage() == id) : CParamValue();
    case 7:
        return m_panel ? boolean(IsLinked(word2, m_panel->GetSelectedChannel())) : CParamValue();
    case 8:
        return text(GetName());
    case 9:
    case 33:
    case 36:
        return boolean(false);
    case 16:
        // Extra 0 asks for text: the slot's preset name or "--" for an invalid preset, or, for sub
        // index 30, the selected row. Any other extra asks whether the slot holds a valid preset.
        if (a.GetExtra() == 0) {
            if (fileSlot)
                return text(IsPresetValid(word4) ? m_presetHeaders[std::size_t(word4)].GetName() : "--");
            if (word4 == kSelectedRowParam)
                return index(m_selectedPreset);
            return boolean(false);
        }
        return boolean(fileSlot && m_presetValid[std::size_t(word4)] != 0);
    case 17: {
        if (!fileSlot || !IsPresetValid(word4))
            return boolean(false);
        const std::int32_t flags = m_presetHeaders[std::size_t(word4)].recallFlags;
        const int view = a.GetExtra();
        // Recall bits 0-3 read inverted: a set bit shows as false. For example, flags 0b0101 give
        // view 0 false and view 1 true. View 4 reads kRecallOption4 directly, and every other view
        // is false.
        if (view >= 0 && view <= 3)
            return boolean((flags >> view & 1) == 0);
        return boolean(view == 4 && (flags & CZKN52PresetHeader::kRecallOption4) != 0);
    }
    case 19:
        return text(m_currentHeader.GetChannelName(word2));
    case 21:
        return text(std::string());
    case 25:
        // Returns one bit of the control byte. For example, controlBits 0x05 with word4 2 gives 1;
        // indices outside 0-7 give 0.
        return index(word4 >= 0 && word4 < 8 ? m_info.controlBits >> word4 & 1 : 0);
    case 28: {
        if (word2 < 0 || word2 >= kOutputs)
            return text(std::string());
        std::string names;
        for (int j = 0; j < kOutputs; ++j) {
            if (!IsLinked(word2, j))
                continue;
            if (!names.empty())
                names += " \\ ";
            names += m_currentHeader.GetChannelName(j);
        }
        return text(names);
    }
    case 29: {
        const int slot = m_info.GetCurrentPresetSlot();
        if (slot < 0)
            return text(std::string());
        const std::string name = m_presetHeaders[std::size_t(slot)].GetName();
        // Bit 7 marks the preset as changed since recall. For example, 0x83 names slot 2 and shows
        // it with a leading "*".
        return text((m_info.currentPreset & CZKN52DeviceInfoRecord::kPresetChanged) != 0 ? "*" + name : name);
    }
    case 31:
        return boolean(m_showGlobalEq);
    case 32:
        return boolean(word4 >= 0 && word4 < kOutputs && m_eqBypassState[std::size_t(word4)] != 0);
    case 34:
        // A contact byte's low three bits are its function. For example, 0x2B gives function 3,
        // and id 38 below reads preset number 5 from the same byte.
        return index(word4 >= 0 && word4 < 4 ? m_info.gpioConfig[std::size_t(word4)] & 7 : 0);
    case 37:
        // Compares the whole byte, so while bit 7 is set no slot reads as current.
        return boolean(m_info.currentPreset == word4 + 1);
    case 38:
        return index(word4 >= 0 && word4 < 4 ? m_info.gpioConfig[std::size_t(word4)] >> 3 : 0);
    case 41:
        return boolean(m_networkEditPending);
    case 42:
        // While a network edit is pending, the edited address is shown as a word; otherwise the
        // live address text, or zero when there is none.
        if (m_networkEditPending)
            return CParamValue(a, IPv4Word(m_pendingNetwork.ipAddress), PVT_IPV4);
        if (!GetIPAddress().empty())
            return text(GetIPAddress());
        return CParamValue(a, 0, PVT_IPV4);
    case 43:
        // True when the edited settings use DHCP.
        return boolean(m_pendingNetwork.ipMode == 0);
    case 44:
        return CParamValue(a, m_pendingNetwork.prefixLength, PVT_INTEGER);
    default:
        return {};
    }
}

// ---- edit rules ----

bool CZKN52Device::IsDeviceValueEditable(const CParamAddress& a)
{
    // Ids 32 and 33 follow permission bit 0x4. The address and prefix (42, 44) can be edited only
    // during an online network edit in static mode. Ids 43 and 45 need only the online edit, and
    // every other device value is editable.
    switch (a.GetParamId()) {
    case 32:
    case 33:
        return !Restricts(0x4);
    case 42:
    case 44:
        return m_networkEditPending && IsOnline() && m_pendingNetwork.ipMode == 1;
    case 43:
    case 45:
        return m_networkEditPending && IsOnline();
    default:
        return true;
    }
}

bool CZKN52Device::IsParamEditable(const CParamAddress& a)
{
    if (a.GetChannel() == -1)
        return IsDeviceValueEditable(a);
    const std::int32_t type = a.GetObjectType();
    const int param = a.GetParamId();
    switch (type) {
    case kOutputGain:
        // Each gain parameter has its own permission bit: gain 0x1, polarity 0x400, mute 0x800.
        if ((param == kGainParam && Restricts(0x1)) || (param == kPolarityParam && Restricts(0x400)) ||
            (param == kMuteParam && Restricts(0x800)))
            return false;
        break;
    case kDelay:
        if (Restricts(0x40))
            return false;
        break;
    case kFilter:
    case kOffsetGain:
        if (Restricts(0x4))
            return false;
        break;
    case kLimiter:
        if (Restricts(0x100))
            return false;
        break;
    case kCrosspoint:
    case kInputGain:
        if (Restricts(0x10))
            return false;
        break;
    case kLevelMeter:
    case kLimiterMeter:
        // Meters skip the permission checks and leave the decision to the block.
        break;
    case kOutputFlags:
        // Output flags have no block, so the answer is decided here alone.
        return (param == kEqBypassParam || param == kResetEqParam) && !Restricts(0x4);
    default:
        // Unknown types are never editable.
        return false;
    }
    CProcObj* block = FindBlock(a);
    return block && block->IsParamEditable(a);
}

bool CZKN52Device::IsParamHidden(const CParamAddress& a)
{
    if (a.GetChannel() == -1)
        return false;
    CProcObj* block = FindBlock(a);
    return block && block->IsParamHidden(a);
}

bool CZKN52Device::IsParamLocked(const CParamAddress& a)
{
    if (a.GetChannel() == -1)
        return false;
    CProcObj* block = FindBlock(a);
    return block && block->IsParamLocked(a);
}

bool CZKN52Device::IsChangeRestricted(const CParamAddress& a)
{
    const std::uint32_t bits = RefusingBits(a.GetObjectType(), a.GetParamId());
    if (bits == 0)
        return false;
    // Either bit of the group refuses: the section's edit bit or its view bit.
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
        if ((bits & bit) != 0 && Restricts(bit))
            return true;
    return false;
}

bool CZKN52Device::IsChangeRefused(const CParamValue& value, int output, bool sendToDevice)
{
    const auto find = [this](const CParamAddress& on) { return FindBlock(on); };
    // The link-group check applies to every change. Permission and lock checks on the addressed
    // output apply only to changes sent to the device, so a change reported by the device is not
    // refused by local permissions.
    if (link_group::IsValueRefusedOn(value, output, find))
        return true;
    if (!sendToDevice)
        return false;
    const CParamValue onOutput = link_group::OnChannel(value, output);
    return IsChangeRestricted(onOutput.GetAddress()) || link_group::IsLockedOn(onOutput.GetAddress(), output, find);
}

// ---- changes ----

SetResult CZKN52Device::SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    const CParamAddress& a = value.GetAddress();
    // Device-level ids up to 45 are always reported as taken. A higher id on channel -1 goes on to
    // SetObjectValue, which refuses it because -1 is out of range.
    if (a.GetChannel() == -1 && a.GetParamId() <= 45) {
        SetDeviceValue(value, sendToDevice);
        return SetResult::Taken;
    }
    return SetObjectValue(value, sendToDevice, keepUnmerged);
}

SetResult CZKN52Device::SetObjectValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    const CParamAddress& a = value.GetAddress();
    const int t = a.GetChannel();
    const std::int32_t type = a.GetObjectType();
    const int param = a.GetParamId();
    if (t < 0 || t >= kOutputs)
        return SetResult::Refused;
    std::unique_ptr<CDeviceMessage> message;
    bool refused = false;
    switch (type) {
    case kOutputGain:
    case kDelay:
    case kOffsetGain:
    case kFilter:
    case kLimiter: {
        if (!FindBlock(a))
            return SetResult::Refused;
        // A change the addressed output refuses reaches none of its linked outputs either.
        if (IsChangeRefused(value, t, sendToDevice)) {
            refused = true;
            break;
        }
        // On model 507, output gain parameter 0 is one value for all outputs. Every output counts
        // as linked, and the reached set is worked out as if the change were sent.
        const bool common = m_type == kModelWithCommonGain && type == kOutputGain && param == kGainParam;
        // The copy mirrors what the device's links do with a change it is sent or one made at the device; any other
        // change not sent (the answer to the program's read of one output, which reads every output itself) sets
        // that output alone. Outputs that share one
        // gain hold it all the same. A linked output that refuses the change keeps its value.
        const std::vector<int> reached =
            link_group::ChannelsReached({.channel = t,
                                         .first = 0,
                                         .last = kOutputs,
                                         .sendToDevice = sendToDevice || common,
                                         .linked = [&](int o) { return common || IsLinked(t, o); },
                                         .refused = [&](int o) { return IsChangeRefused(value, o, sendToDevice); },
                                         .sent = &value,
                                         .madeAtDevice = link_group::MadeAtDevice(*this, value, sendToDevice),
                                         .find = [this](const CParamAddress& on) { return FindBlock(on); }});
        // Turning follow-high-pass on gives each reached limiter the addressed output's high-pass
        // frequency, or 0 when bit 0 of that filter's flags is set. These changes are made locally
        // and not sent to the device.
        if (type == kLimiter && param == kFollowHighPassParam && value.GetInt() == 1) {
            const CFilterObj& highPass = m_currentSettings.highPass[std::size_t(t)];
            const std::int32_t follow = highPass.flags & 1 ? 0 : highPass.frequency;
            for (int o : reached)
                if (m_core)
                    m_core->SetParamValue(CParamValue(CParamAddress(GetKey(), o, kLimiter, kHighPassValueParam, 0, 0),
                                                      follow, PVT_FREQUENCY),
                                          CParamChange::NotSent(nullptr));
        }
        // Mute and polarity stay with each output: linked outputs keep their value and are only
        // notified of what they already hold.
        const bool ownOnly = type == kOutputGain && (param == kMuteParam || param == kPolarityParam);
        // The user's change of the high-pass filter takes the limiter along; the device's own change of it leaves
        // the limiter as the device holds it, which it reports itself.
        const bool couplesLimiter = sendToDevice && type == kFilter && a.GetSubIndex() == CZKN52Settings::kHighPass &&
                                    (param == kBypassParam || param == kFrequencyParam);
        // Each linked output takes the value through its own block (link_group::SetOnReached).
        message = link_group::SetOnReached(
            reached, value, link_group::AddressedSource(*this, sendToDevice),
            [this](const CParamAddress& on) { return FindBlock(on); },
            [&](const CParamValue& field, int o, bool addressed, ValueSource source) {
                const CParamValue onOutput = addressed ? field : link_group::OnChannel(field, o);
                CProcObj* block = FindBlock(onOutput.GetAddress());
                std::unique_ptr<CDeviceMessage> built;
                if (block == nullptr)
                    return built;
                CParamChanges moved;
                if (addressed) {
                    // Only the addressed output builds the device message; linked outputs are set
                    // locally without one.
                    built = block->SetValue(onOutput, true, &moved, source);
                    // On the model whose outputs share one gain, only output 0 speaks for all of them.
                    if (common && t != 0)
                        built.reset();
                } else {
                    if (!ownOnly)
                        block->SetValue(onOutput, false, &moved, source);
                    ParamRouting::NotifyParamChanged(ownOnly ? block->GetValue(onOutput.GetAddress()) : onOutput);
                }
                for (const CParamValue& other : moved)
                    ParamRouting::NotifyParamChanged(other);
                return built;
            },
            [&](int o) {
                // Each reached output whose limiter is in auto mode 1 takes its own high-pass
                // frequency. Only the addressed output's copy is sent to the device, and only when
                // the change itself is sent.
                if (!couplesLimiter || m_currentSettings.limiters[std::size_t(o)].autoMode != 1 || !m_core)
                    return;
                const CFilterObj& highPass = m_currentSettings.highPass[std::size_t(o)];
                const std::int32_t follow = highPass.flags & 1 ? 0 : highPass.frequency;
                CParamChange change = CParamChange::NotSent(nullptr);
                change.sendToDevice = o == t && sendToDevice;
                m_core->SetParamValue(
                    CParamValue(CParamAddress(GetKey(), o, kLimiter, kHighPassValueParam, 0, 0), follow, PVT_FREQUENCY),
                    change);
            });
        // Remote controllers hear of gain changes only when the user made them, not when the
        // device reported them.
        if (type == kOutputGain && param == kGainParam && sendToDevice)
            ReportGainsToRemoteControllers();
        break;
    }
    case kLevelMeter:
    case kLimiterMeter:
        if (CProcObj* meter = FindBlock(a))
            message = meter->SetValue(value, true, nullptr);
        break;
    case kCrosspoint:
    case kInputGain: {
        CProcObj* block = FindBlock(a);
        if (!block)
            break;
        // Crosspoints and input gains are not linked, so only the addressed block changes.
        if (IsChangeRefused(value, t, sendToDevice)) {
            refused = true;
            break;
        }
        CParamChanges moved;
        message = block->SetValue(value, true, &moved);
        for (const CParamValue& other : moved)
            ParamRouting::NotifyParamChanged(other);
        if (type == kCrosspoint && param == kGainParam && sendToDevice)
            ReportGainsToRemoteControllers();
        break;
    }
    case kOutputFlags:
        // These actions build no message here, so nothing is queued below for them.
        if (param == kEqBypassParam)
            ToggleEqBypass(t);
        else if (param == kResetEqParam)
            ResetChannelEQ(t);
        break;
    default:
        return SetResult::Refused;
    }
    // A change the permissions refused marks nothing: the preset holds what it held.
    const bool marks =
        !refused && !(type == kOutputGain && param == kMuteParam) && type != kLevelMeter && type != kLimiterMeter;
    if (marks && !m_applyingDeviceBlock)
        SetPresetModified(true);
    // A built message is queued only for a sent change while the core is online; otherwise it is
    // dropped.
    if (message && sendToDevice && m_core && m_core->IsOnline()) {
        if (keepUnmerged)
            message->SetKeepUnmerged(true);
        QueueLocked(std::move(message));
    }
    return refused ? SetResult::Refused : SetResult::Taken;
}

std::vector<SentField> CZKN52Device::SentAlongWith(const CParamValue& value)
{
    // Finds the addressed block, which may be null, and hands it to FrameBlock with the value.
    return sent_block::FrameBlock(FindBlock(value.GetAddress()), value);
}

std::vector<int> CZKN52Device::LinkedChannelsOf(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int type = a.GetObjectType();
    const int t = a.GetChannel();
    // The blocks the output links join, but mute and polarity, which belong to each output alone.
    const bool joined =
        type == kOutputGain || type == kDelay || type == kOffsetGain || type == kFilter || type == kLimiter;
    // Types outside the linked blocks, and gain-block mute and polarity, report no linked outputs.
    if (!joined || (type == kOutputGain && (a.GetParamId() == kMuteParam || a.GetParamId() == kPolarityParam)))
        return {};
    return link_group::LinkedBySet({.channel = t,
                                    .first = 0,
                                    .last = kOutputs,
                                    .linked = [&](int o) { return IsLinked(t, o); },
                                    .find = [this](const CParamAddress& on) { return FindBlock(on); }},
                                   value);
}
