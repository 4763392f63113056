// Parameter access of the R7B device: every view, link and undo step reads and changes the device's DSP blocks
// here, and a change of a block becomes the message that the device takes. The device applies its own channel
// links, so a change spread over linked channels reaches it once, for the addressed channel only.

#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BDeviceParams.h"

#include "comm/dsp/CFilterObj.h"
#include "core/IFamilyHost.h"
#include "core/ParamRouting.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "devices/shared/EqBypassAll.h"
#include "devices/shared/GainReport.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/LinkGroupChange.h"
#include "devices/shared/SentBlock.h"
#include "foundation/Messages.h"

#include <array>
#include <mutex>
#include <vector>

using namespace r7b;

namespace {

// Gain parameters.
constexpr int kGainParam = 0;
constexpr int kPhaseParam = 2;
// Filter parameters.
constexpr int kFrequencyParam = 2;
constexpr int kOffParam = 5;
// Limiter parameters: 5 switches the attack to follow the output's high-pass frequency, which 6 holds.
constexpr int kFollowHighPassParam = 5;
constexpr int kHighPassFrequencyParam = 6;
// Lock bits of a filter that keep its on/off switch: its flag byte's, or the whole band's.
constexpr std::uint8_t kOffLocked = 0x10 | 0x80;
constexpr std::int32_t kBlockReplyWait = 100;

} // namespace

// ---- permission gates ----
//
// Each guarded part of the panel has an edit and a view test; a change is barred by either. Polarity has a view
// bit only, which also bars its edit.

namespace {

using Test = bool (CR7BDevice::*)();

struct Gate {
    Test edit = nullptr;
    Test view = nullptr;
};

Gate GateOf(int objectType, int paramId, bool input)
{
    using D = CR7BDevice;
    switch (objectType) {
    case kGain:
        if (paramId == kGainParam)
            return input ? Gate{&D::IsInputGainsEditDisabled, &D::IsInputGainsViewDisabled}
                         : Gate{&D::IsOutputGainsEditDisabled, &D::IsOutputGainsViewDisabled};
        if (paramId == kMuteParam)
            return input ? Gate{&D::IsInputGainsEditDisabled, &D::IsInputGainsViewDisabled}
                         : Gate{&D::IsOutputMutesEditDisabled, &D::IsOutputMutesViewDisabled};
        if (paramId == kPhaseParam)
            return input ? Gate{nullptr, &D::IsInputPhaseViewDisabled} : Gate{nullptr, &D::IsOutputPhaseViewDisabled};
        return {};
    case kMatrixGain:
        return {&D::IsMatrixEditDisabled, &D::IsMatrixViewDisabled};
    case kNetworkMatrixGain:
        return {&D::IsNetworkMatrixEditDisabled, &D::IsNetworkMatrixViewDisabled};
    case kDelay:
        return input ? Gate{&D::IsInputDelayEditDisabled, &D::IsInputDelayViewDisabled}
                     : Gate{&D::IsOutputDelayEditDisabled, &D::IsOutputDelayViewDisabled};
    case kFilter:
    case kChannelCommand:
        return input ? Gate{&D::IsInputEQEditDisabled, &D::IsInputEQViewDisabled}
                     : Gate{&D::IsOutputEQEditDisabled, &D::IsOutputEQViewDisabled};
    case kOffsetGain:
        return {&D::IsOutputEQEditDisabled, &D::IsOutputEQViewDisabled};
    case kLimiter:
        return {&D::IsOutputLimitersEditDisabled, &D::IsOutputLimitersViewDisabled};
    case kCompressor:
        return {&D::IsInputCompressorEditDisabled, &D::IsInputCompressorViewDisabled};
    case kDynamicEQ:
        return {&D::IsInputDEQEditDisabled, &D::IsInputDEQViewDisabled};
    default:
        return {};
    }
}

} // namespace

bool CR7BDevice::IsChangeBarred(const CParamValue& value, int channel, bool sendToDevice)
{
    const auto find = [this](const CParamAddress& on) { return FindBlock(m_settings, on, GetInputCount()); };
    if (link_group::IsValueRefusedOn(value, channel, find))
        return true;
    if (!sendToDevice)
        return false;
    const CParamAddress& a = value.GetAddress();
    const Gate gate = GateOf(a.GetObjectType(), a.GetParamId(), IsInput(channel));
    if ((gate.edit != nullptr && (this->*gate.edit)()) || (gate.view != nullptr && (this->*gate.view)()))
        return true;
    return link_group::IsLockedOn(a, channel, find);
}

bool CR7BDevice::IsEditBarred(const CParamAddress& a, int channel)
{
    const Gate gate = GateOf(a.GetObjectType(), a.GetParamId(), IsInput(channel));
    const Test test = gate.edit != nullptr ? gate.edit : gate.view;
    return test != nullptr && (this->*test)();
}

// ---- links ----

bool CR7BDevice::AreChannelsLinked(int channel, int other) const
{
    if (IsInput(channel))
        return IsInput(other) && (m_header.LinkMask(channel) >> other & 1) != 0;
    if (IsOutput(channel))
        return IsOutput(other) && (m_header.LinkMask(channel) >> (other - kInputs) & 1) != 0;
    return false;
}

int CR7BDevice::GetLinkBehaviour(const CParamAddress& a)
{
    constexpr int kCopy = 1;
    constexpr int kKeep = 2;
    constexpr int kKeepAndWarn = 10;
    if (a.GetChannel() != -1)
        return kCopy;
    const int id = a.GetParamId();
    switch (id) {
    case kBypassAllEQ:
    case kResetEQ:
        return kCopy;
    case 13:
    case 14:
    case 15:
    case 31:
    case 32:
    case 36:
    case 38:
    case 40:
    case 41:
    case 42:
        return kKeepAndWarn;
    default:
        return id >= 20 && id <= 29 ? kKeepAndWarn : kKeep;
    }
}

// ---- changes ----

SetResult CR7BDevice::SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    const int type = a.GetObjectType();
    // Device-level parameters have handlers of their own; ids without one change nothing.
    if (channel == -1) {
        if (a.GetParamId() >= 0 && a.GetParamId() <= 49)
            SetDeviceCommand(value);
        return SetResult::Taken;
    }
    if (!IsInput(channel) && !IsOutput(channel))
        return SetResult::Refused;
    // Marked also when a permission test stopped the change: the user did try to change the preset.
    const bool marksPreset = !(type == kGain && a.GetParamId() == kMuteParam) && !IsMeter(type) && !m_applying;
    // A change the addressed channel refuses reaches none of its linked channels either.
    if (type >= 0 && !IsMeter(type) && IsChangeBarred(value, channel, sendToDevice)) {
        if (marksPreset && sendToDevice)
            SetPresetModified(true);
        return SetResult::Refused;
    }

    std::unique_ptr<CDeviceMessage> message;
    switch (type) {
    case kGain:
    case kDelay:
    case kCompressor:
    case kDynamicEQ:
    case kOffsetGain:
        message = SetLinked(value, sendToDevice, 0, kChannels);
        break;
    case kFilter:
        // An input a four-input model does not have takes nothing.
        if (IsInput(channel) && channel >= GetInputCount())
            return SetResult::Refused;
        message = SetLinked(value, sendToDevice, 0, kChannels);
        break;
    case kLimiter:
        if (a.GetParamId() == kFollowHighPassParam && value.GetInt() == 1)
            TakeHighPassForLimiters(value, sendToDevice);
        message = SetLinked(value, sendToDevice, kInputs, kChannels);
        break;
    case kMatrixGain:
    case kNetworkMatrixGain:
        message = SetMatrixGain(value, sendToDevice);
        break;
    case kLevelMeter:
    case kLimiterMeter:
    case kDynamicEQMeter:
    case kCompressorMeter:
        // Readings: no gates, no links.
        if (CProcObj* meter = FindBlock(m_settings, a, GetInputCount()))
            message = meter->SetValue(value, true, nullptr);
        break;
    case kChannelCommand:
        if (a.GetParamId() == kBypassAllEQ)
            ToggleBypassAllEQ(channel);
        else if (a.GetParamId() == kResetEQ)
            ResetChannelEQ(channel);
        break;
    default:
        return SetResult::Refused;
    }

    if (marksPreset)
        SetPresetModified(true);

    if (message && sendToDevice && m_core != nullptr && m_core->IsOnline()) {
        if (keepUnmerged)
            message->SetKeepUnmerged(true);
        QueueLocked(std::move(message));
    }
    return SetResult::Taken;
}

std::unique_ptr<CDeviceMessage> CR7BDevice::SetOnChannel(const CParamValue& value, int channel, bool addressed,
                                                         ValueSource source)
{
    const CParamValue onChannel = addressed ? value : link_group::OnChannel(value, channel);
    CProcObj* block = FindBlock(m_settings, onChannel.GetAddress(), GetInputCount());
    if (block == nullptr)
        return nullptr;
    const CParamAddress& a = onChannel.GetAddress();
    // Mute and polarity belong to each channel alone: a linked channel only shows its own again.
    const bool own = a.GetObjectType() == kGain && (a.GetParamId() == kMuteParam || a.GetParamId() == kPhaseParam);
    CParamChanges moved;
    std::unique_ptr<CDeviceMessage> message;
    if (addressed || !own)
        message = block->SetValue(onChannel, addressed, &moved, source);
    if (!addressed)
        ParamRouting::NotifyParamChanged(own ? block->GetValue(a) : onChannel);
    for (const CParamValue& other : moved)
        ParamRouting::NotifyParamChanged(other);
    return message;
}

std::vector<int> CR7BDevice::ChannelsReached(const CParamValue& value, bool sendToDevice, int first, int last)
{
    const int channel = value.GetAddress().GetChannel();
    // The addressed channel always takes its value, also when a header from a device or file lacks its own link bit.
    return link_group::ChannelsReached(
        {.channel = channel,
         .first = first,
         .last = last,
         .sendToDevice = sendToDevice,
         .linked = [&](int c) { return AreChannelsLinked(channel, c); },
         .refused = [&](int c) { return IsChangeBarred(value, c, true); },
         .sent = &value,
         .madeAtDevice = link_group::MadeAtDevice(*this, value, sendToDevice),
         .find = [this](const CParamAddress& on) { return FindBlock(m_settings, on, GetInputCount()); }});
}

std::unique_ptr<CDeviceMessage> CR7BDevice::SetLinked(const CParamValue& value, bool sendToDevice, int first, int last)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    const bool highPass = a.GetObjectType() == kFilter && IsOutput(channel) && a.GetSubIndex() == kOutputHighPass;
    // The user's change of the high-pass filter takes the limiter along; the device's own change of it leaves the
    // limiter as the device holds it, which it reports itself.
    const bool couplesLimiter =
        sendToDevice && highPass && (a.GetParamId() == kFrequencyParam || a.GetParamId() == kOffParam);
    // Each linked channel takes the value through its own block (link_group::SetOnReached).
    std::unique_ptr<CDeviceMessage> message = link_group::SetOnReached(
        ChannelsReached(value, sendToDevice, first, last), value, link_group::AddressedSource(*this, sendToDevice),
        [this](const CParamAddress& on) { return FindBlock(m_settings, on, GetInputCount()); },
        [this](const CParamValue& v, int c, bool addressed, ValueSource source) {
            return SetOnChannel(v, c, addressed, source);
        },
        [&](int c) {
            if (couplesLimiter)
                CoupleLimiterToHighPass(link_group::OnChannel(value, c), c, c == channel && sendToDevice);
        });
    if (a.GetObjectType() == kGain && a.GetParamId() == kGainParam && sendToDevice)
        SendGainReport();
    return message;
}

void CR7BDevice::CoupleLimiterToHighPass(const CParamValue& filterValue, int channel, bool sendToDevice)
{
    const CLimiterObj& limiter = m_settings.limiters[std::size_t(channel - kInputs)];
    const CParamAddress follows(GetKey(), channel, kLimiter, kFollowHighPassParam, 0, 0);
    if (limiter.GetValue(follows).GetInt() != 1)
        return;
    const CFilterObj& filter = m_settings.outputHighPass[std::size_t(channel - kInputs)];
    const CParamAddress frequency(GetKey(), channel, kFilter, kFrequencyParam, kOutputHighPass, 0);
    const bool off =
        filterValue.GetAddress().GetParamId() == kOffParam
            ? filterValue.GetInt() == 1
            : filter.GetValue(CParamAddress(GetKey(), channel, kFilter, kOffParam, kOutputHighPass, 0)).GetInt() == 1;
    const CParamValue f = filter.GetValue(frequency);
    const CParamValue attack(CParamAddress(GetKey(), channel, kLimiter, kHighPassFrequencyParam, 0, 0),
                             off ? 0 : f.GetInt(), f.GetType());
    ParamRouting::SetParamValue(attack, CParamChange{.sendToDevice = sendToDevice});
}

void CR7BDevice::TakeHighPassForLimiters(const CParamValue& value, bool sendToDevice)
{
    const int channel = value.GetAddress().GetChannel();
    if (!IsOutput(channel))
        return;
    const CParamValue f = GetValue(CParamAddress(GetKey(), channel, kFilter, kFrequencyParam, kOutputHighPass, 0));
    const bool off = GetValue(CParamAddress(GetKey(), channel, kFilter, kOffParam, kOutputHighPass, 0)).GetInt() == 1;
    for (int k : ChannelsReached(value, sendToDevice, kInputs, kChannels)) {
        const CParamValue attack(CParamAddress(GetKey(), k, kLimiter, kHighPassFrequencyParam, 0, 0),
                                 off ? 0 : f.GetInt(), f.GetType());
        ParamRouting::SetParamValue(attack, CParamChange{.sendToDevice = false});
    }
}

std::unique_ptr<CDeviceMessage> CR7BDevice::SetMatrixGain(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    if (FindBlock(m_settings, a, GetInputCount()) == nullptr)
        return nullptr;
    // A crossover routing cannot hold a hand edit of the local matrix: the edit turns it into free routing.
    // While the routing wizard (or a channel reported by the device) writes the matrix, the routing stays.
    const std::uint8_t mode = m_header.GetRoutingMode();
    if (a.GetObjectType() == kMatrixGain && mode != CR7BPresetHeader::kMixMatrix &&
        mode != CR7BPresetHeader::kFreeRouting && !m_keepRoutingMode) {
        m_header.SetRoutingMode(CR7BPresetHeader::kFreeRouting);
        SendRouting();
        if (m_panel) {
            m_panel->ShowPage(m_panel->GetCurrentPage());
            PostToMainWindow(WM_REPAINT_PANEL_WINDOW, reinterpret_cast<std::uintptr_t>(m_panel->GetControlPanel()));
        }
    }
    auto message = SetOnChannel(value, a.GetChannel(), true, SourceOf(sendToDevice));
    if (sendToDevice && a.GetParamId() == kGainParam)
        SendGainReport();
    return message;
}

// ---- channel commands ----

void CR7BDevice::ToggleBypassAllEQ(int channel)
{
    const eq_bypass::Channels channels{
        .key = GetKey(),
        .inputs = kInputs,
        .channels = kChannels,
        .linked = [this](int a, int b) { return AreChannelsLinked(a, b); },
        .bandOf = [this](int k, int b) -> CProcObj* { return FindFilter(m_settings, k, b); },
        // A band whose switch is locked keeps it, whatever the press.
        .keeps = [](CProcObj& band,
                    const CParamAddress&) { return (static_cast<CFilterObj&>(band).lockBits & kOffLocked) != 0; },
        .queue = [this](std::unique_ptr<CDeviceMessage> message) { QueueLocked(std::move(message)); },
    };
    eq_bypass::Toggle(channels, channel, m_eqBypassAll, m_eqBypassMask);
}

void CR7BDevice::ResetChannelEQ(int channel)
{
    const bool input = IsInput(channel);
    if (!input && !IsOutput(channel))
        return;
    for (int k = 0; k < kChannels; ++k) {
        if (!AreChannelsLinked(channel, k))
            continue;
        const int bands = input ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b) {
            CFilterObj* band = FindFilter(m_settings, k, b);
            if (band->lockBits == 0)
                band->ResetToFrequency(input ? kInputPeqFrequencies[std::size_t(b)]
                                             : kOutputPeqFrequencies[std::size_t(b)]);
        }
    }
    {
        std::lock_guard lock(GetMutex());
        QueueMessage(MakeBlockMessage(0, input ? 0 : 5));
        QueueMessage(MakeBlockMessage(0, input ? 1 : 6));
    }
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        if (m_core != nullptr)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, reinterpret_cast<WPARAM>(m_panel->GetControlPanel()));
    }
}

void CR7BDevice::SetPresetRecallFlag(int slot, int which, bool on)
{
    if (!IsPresetStored(slot))
        return;
    std::int32_t& flags = m_presetHeaders[std::size_t(slot)].RecallFlags();
    if (which >= 0 && which <= 3) {
        // A set bit leaves that part out of a recall.
        const std::int32_t bit = 1 << which;
        flags = on ? flags & ~bit : flags | bit;
    } else if (which == 4) {
        flags = on ? flags | CR7BPresetHeader::kRecallOption4 : flags & ~CR7BPresetHeader::kRecallOption4;
    }
}

// ---- messages ----

std::unique_ptr<CDeviceMessage> CR7BDevice::MakeBlockMessage(int preset, int block)
{
    if (preset < 0 || preset > kPresetSlots)
        return nullptr;
    std::unique_ptr<CDeviceMessage> message;
    if (block >= 0 && block < kParameterBlocks) {
        const CR7BSettings& settings = preset == 0 ? m_settings : m_presets[std::size_t(preset - 1)];
        std::array<std::uint8_t, kBlockPayloadCapacity> bytes{};
        const int n = WriteParameterBlock(settings, block, bytes.data());
        message = NewParameterBlockMessage(preset, block, std::span(bytes.data(), std::size_t(n)));
    } else if (block == kHeaderBlock) {
        const CR7BPresetHeader& header = preset == 0 ? m_header : m_presetHeaders[std::size_t(preset - 1)];
        std::array<std::uint8_t, CR7BPresetHeader::kSize> bytes{};
        header.WriteTo(bytes.data());
        message = NewPresetHeaderMessage(preset, bytes);
    } else {
        return nullptr;
    }
    message->SetTimeout(kBlockReplyWait);
    return message;
}

std::vector<std::uint8_t> CR7BDevice::BuildGainReport()
{
    // The channel gains, then both matrices output by output, each with its eight sources.
    std::array<std::int32_t, kChannels + 2 * CR7BSettings::kMatrixGains> values{};
    std::size_t at = 0;
    for (const CGainObj& gain : m_settings.gains)
        values[at++] = gain.gain;
    for (int o = 0; o < kOutputs; ++o)
        for (int i = 0; i < kInputs; ++i)
            values[at++] = m_settings.Matrix(i, o).gain;
    for (int o = 0; o < kOutputs; ++o)
        for (int i = 0; i < kInputs; ++i)
            values[at++] = m_settings.NetworkMatrix(i, o).gain;
    return ::BuildGainReport(m_type, m_mac, values);
}

void CR7BDevice::SendGainReport()
{
    const std::vector<std::uint8_t> report = BuildGainReport();
    if (m_core != nullptr)
        m_core->BroadcastToRemoteControllers(int(report.size()), report.data());
}

std::vector<SentField> CR7BDevice::SentAlongWith(const CParamValue& value)
{
    return sent_block::FrameBlock(FindBlock(m_settings, value.GetAddress(), GetInputCount()), value);
}

std::vector<int> CR7BDevice::LinkedChannelsOf(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int type = a.GetObjectType();
    const int channel = a.GetChannel();
    // The blocks the channel links join, but mute and polarity, which belong to each channel alone; a limiter's
    // link joins outputs only.
    const bool joined = type == kGain || type == kDelay || type == kCompressor || type == kDynamicEQ ||
                        type == kOffsetGain || type == kFilter || type == kLimiter;
    if (!joined || (type == kGain && (a.GetParamId() == kMuteParam || a.GetParamId() == kPhaseParam)))
        return {};
    return link_group::LinkedBySet(
        {.channel = channel,
         .first = type == kLimiter ? kInputs : 0,
         .last = kChannels,
         .linked = [&](int c) { return AreChannelsLinked(channel, c); },
         .find = [this](const CParamAddress& on) { return FindBlock(m_settings, on, GetInputCount()); }},
        value);
}
