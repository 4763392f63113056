// Reading X9 parameters, the edit rules, and the object path of a value change.
#include "devices/x9/CX9Device.h"

#include "core/IFamilyHost.h"
#include "devices/shared/LinkGroupChange.h"
#include "devices/shared/SentBlock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Object types 7 to 10 are the meter blocks (level, limiter, dynamic and compressor meters, as
// FindBlock maps them). A meter skips the refusal check, never marks the preset modified, and
// reads a fixed value while offline.
bool IsMeter(std::int32_t type)
{
    return type >= 7 && type <= 10;
}

} // namespace

// ---- addressing ----

CProcObj* CX9Device::FindBlock(const CParamAddress& a)
{
    // Channels below GetInputCount are inputs, and the rest are outputs numbered from 0 by `o`.
    // With 4 inputs, channel 5 is output 1. A channel out of range, or a type the channel's side
    // lacks, gives null.
    const int c = a.GetChannel();
    const int inputs = GetInputCount();
    if (c < 0 || c >= GetChannelCount())
        return nullptr;
    const bool input = c < inputs;
    const int o = c - inputs;
    const int sub = a.GetSubIndex();
    // Only object types 6 and 9 use this check. Their sub-index names a dynamic band, and any
    // other sub-index gives null for them.
    const bool dynamicBand = sub >= 0 && sub < CX9Settings::kDynamicBands;
    CX9Settings& s = m_currentSettings;
    switch (a.GetObjectType()) {
    case 0:
        return &s.gains[std::size_t(c)];
    case 1: {
        // Matrix gains exist only on outputs. The address's extra names the source input slot, and
        // the output index is the destination.
        const int from = a.GetExtra();
        return !input && from >= 0 && from < CX9Settings::kInputSlots ? &s.MatrixGain(from, o) : nullptr;
    }
    case 2:
        return &s.delays[std::size_t(c)];
    case 3:
        // The input side numbers EQ bands first, then one input filter at sub == kInputBands. The
        // output side has its bands, then the high-pass at kOutputBands and the low-pass at
        // kOutputBands + 1.
        if (input)
            return sub >= 0 && sub < CX9Settings::kInputBands ? &s.InputBand(c, sub)
                   : sub == CX9Settings::kInputBands          ? &s.inputFilters[std::size_t(c)]
                                                              : nullptr;
        if (sub >= 0 && sub < CX9Settings::kOutputBands)
            return &s.OutputBand(o, sub);
        if (sub == CX9Settings::kOutputBands)
            return &s.outputHighPass[std::size_t(o)];
        return sub == CX9Settings::kOutputBands + 1 ? &s.outputLowPass[std::size_t(o)] : nullptr;
    case 4:
        return input ? nullptr : &s.limiters[std::size_t(o)];
    case 5:
        return input ? &s.compressors[std::size_t(c)] : nullptr;
    case 6:
        if (!dynamicBand)
            return nullptr;
        return input ? &s.InputDynamicBand(c, sub) : &s.OutputDynamicBand(o, sub);
    case 7:
        return &s.levelMeters[std::size_t(c)];
    case 8:
        return input ? nullptr : &s.limiterMeters[std::size_t(o)];
    case 9:
        if (!dynamicBand)
            return nullptr;
        // The dynamic meter arrays hold two entries per channel. Input channel 1 with sub 1 reads
        // entry 3, and output 2 with sub 0 reads entry 4.
        return input ? &s.inputDynamicMeters[std::size_t(c * 2 + sub)]
                     : &s.outputDynamicMeters[std::size_t(o * 2 + sub)];
    case 10:
        return input ? &s.compressorMeters[std::size_t(c)] : nullptr;
    default:
        return nullptr;
    }
}

CFilterObj* CX9Device::GetFilterBlock(int channel, int index)
{
    // Filter blocks are object type 3 with `index` as the sub-index, so the band and filter
    // numbering of FindBlock applies here unchanged.
    return static_cast<CFilterObj*>(FindBlock(CParamAddress(m_key, channel, 3, 0, index, 0)));
}

namespace {

// Whether `masks` (inputs 0-3, then outputs 0-3) link channel b with channel a.
bool MasksLink(const std::array<std::uint8_t, 8>& masks, int a, int b, int inputs, int channels)
{
    // Each channel has one mask byte, with one bit per peer on the same side, and an input never
    // links with an output. With 4 inputs, a = 5 and b = 6 read bit 2 of masks[5].
    if (a < 0 || b < 0 || a >= channels || b >= channels)
        return false;
    if (a < inputs)
        return b < inputs && (masks[std::size_t(a)] >> b & 1) != 0;
    if (b < inputs)
        return false;
    return (masks[std::size_t(4 + a - inputs)] >> (b - inputs) & 1) != 0;
}

} // namespace

bool CX9Device::IsChannelLinked(int a, int b) const
{
    // These are the links as the model holds them now, including those a recall has just applied.
    return MasksLink(m_currentHeader.linkMasks, a, b, GetInputCount(), GetChannelCount());
}

bool CX9Device::IsChannelLinkedOnDevice(int a, int b)
{
    // While a recall this panel sent is still waiting, the device keeps the links it held before.
    // RecallSelected saved those in m_deviceLinkMasks.
    const auto& masks = IsOwnRecallWaiting() ? m_deviceLinkMasks : m_currentHeader.linkMasks;
    return MasksLink(masks, a, b, GetInputCount(), GetChannelCount());
}

// ---- reading ----

CParamValue CX9Device::GetValue(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    // Channel -1 addresses device-level commands, which are read from the panel and headers rather
    // than from a block.
    if (channel == -1)
        return GetCommandValue(a);
    CProcObj* block = FindBlock(a);
    if (!block)
        return CParamValue();
    const std::int32_t type = a.GetObjectType();
    // The marker is computed before the offline check, so it still reads offline. With a threshold
    // of -500 hundredths and a limiter maximum of 2000, it reads -2500.
    if (type == 7 && a.GetParamId() == 1) {
        // The limiter threshold marker of an output's level meter, relative to the top of the limiter range.
        if (channel < GetInputCount())
            return CParamValue(a, 0);
        // The threshold is parameter 0 of the output's limiter block (type 4), read through
        // GetValue itself.
        const CParamValue threshold = GetValue(CParamAddress(m_key, channel, 4, 0, 0, 0));
        return CParamValue(a, threshold.GetHundredths() - GetLimiterMaxLevel());
    }
    if (IsMeter(type) && !IsOnline())
        return CParamValue(a, type == 7 || type == 10 ? -20000 : 0);
    return block->GetValue(a);
}

bool CX9Device::IsParamEditable(const CParamAddress& a)
{
    // Commands are always editable and never hidden or locked. An address that names no block is
    // none of the three.
    if (a.GetChannel() == -1)
        return true;
    CProcObj* block = FindBlock(a);
    return block && block->IsParamEditable(a);
}

bool CX9Device::IsParamHidden(const CParamAddress& a)
{
    if (a.GetChannel() == -1)
        return false;
    CProcObj* block = FindBlock(a);
    return block && block->IsParamHidden(a);
}

bool CX9Device::IsParamLocked(const CParamAddress& a)
{
    if (a.GetChannel() == -1)
        return false;
    CProcObj* block = FindBlock(a);
    return block && block->IsParamLocked(a);
}

// ---- changes ----

SetResult CX9Device::SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    const int channel = value.GetAddress().GetChannel();
    // A command is run and always answered Taken. Any other negative or too-high channel is
    // refused before any block is looked up.
    if (channel == -1) {
        RunCommand(value);
        return SetResult::Taken;
    }
    if (channel < 0 || channel >= GetChannelCount())
        return SetResult::Refused;
    return SetObjectValue(value, sendToDevice, keepUnmerged);
}

bool CX9Device::IsChangeRefused(const CParamValue& value, int channel, bool sendToDevice)
{
    const auto find = [this](const CParamAddress& on) { return FindBlock(on); };
    // The lock is checked only for a change going to the device. A value the device reports is
    // taken even on a locked parameter, but a refused value is never taken.
    return link_group::IsValueRefusedOn(value, channel, find) ||
           (sendToDevice && link_group::IsLockedOn(value.GetAddress(), channel, find));
}

std::vector<int> CX9Device::ChannelsReached(const CParamValue& value, bool sendToDevice)
{
    const int channel = value.GetAddress().GetChannel();
    return link_group::ChannelsReached({.channel = channel,
                                        .first = 0,
                                        .last = GetChannelCount(),
                                        .sendToDevice = sendToDevice,
                                        // A frame of the device's is taken under the links it made it with.
                                        .linked =
                                            [&](int m) {
                                                // While settings from the device are being applied
                                                // (m_applyingSettings nonzero), the links it held
                                                // when it made the frame decide which channels it
                                                // reached.
                                                return m_applyingSettings != 0 ? IsChannelLinkedOnDevice(channel, m)
                                                                               : IsChannelLinked(channel, m);
                                            },
                                        .refused = [&](int m) { return IsChangeRefused(value, m, true); },
                                        .sent = &value,
                                        .madeAtDevice = link_group::MadeAtDevice(*this, value, sendToDevice),
                                        .find = [this](const CParamAddress& on) { return FindBlock(on); }});
}

SetResult CX9Device::SetObjectValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    const std::int32_t type = a.GetObjectType();
    // An address with no block is refused before anything is notified or marked.
    if (FindBlock(a) == nullptr)
        return SetResult::Refused; // names nothing
    // A change the addressed channel refuses reaches none of its linked channels either, and marks nothing.
    if (!IsMeter(type) && IsChangeRefused(value, channel, sendToDevice))
        return SetResult::Refused;
    const std::int32_t param = a.GetParamId();
    const int inputs = GetInputCount();
    std::unique_ptr<CDeviceMessage> message;
    CParamChanges changes;
    // Outputs whose limiters follow the changed high-pass filter, once the filter's own frame is queued.
    std::vector<int> coupled;
    auto notify = [this](const CParamValue& changed) {
        if (m_core)
            m_core->NotifyParamChanged(changed, nullptr, nullptr);
    };
    // Linked channels change only in this copy: the device applies its own links, to a change it is sent and to one
    // made at the device alike. Mute and phase stay per channel.
    auto setLinked = [&](const std::function<void(int)>& afterEach) {
        // Each linked channel takes the value through its own block (link_group::SetOnReached).
        message = link_group::SetOnReached(
            ChannelsReached(value, sendToDevice), value, link_group::AddressedSource(*this, sendToDevice),
            [this](const CParamAddress& on) { return FindBlock(on); },
            [&](const CParamValue& field, int m, bool addressed, ValueSource source) {
                // The field is retargeted to channel `m`. Only the addressed channel's block
                // builds a message, and its changes go into `changes` to be notified after the
                // switch. Each linked copy is applied locally without a message and notified at
                // once, together with what its block changed.
                const CParamValue copy = link_group::OnChannel(field, m);
                CProcObj* block = FindBlock(copy.GetAddress());
                if (block == nullptr || (!addressed && type == 0 && (param == 1 || param == 2)))
                    return std::unique_ptr<CDeviceMessage>();
                if (addressed)
                    return block->SetValue(copy, true, &changes, source);
                CParamChanges copyChanges;
                block->SetValue(copy, false, &copyChanges, source);
                notify(copy);
                for (const CParamValue& changed : copyChanges)
                    notify(changed);
                return std::unique_ptr<CDeviceMessage>();
            },
            [&](int m) {
                if (afterEach)
                    afterEach(m);
            });
    };
    switch (type) {
    case 0:
    case 2:
    case 5:
    case 6:
        setLinked({});
        break;
    case 3: {
        // An output limiter in automatic mode follows its high-pass filter when the user changes the filter; the
        // device's own change of it leaves the limiter as the device holds it, which it reports itself.
        const bool highPass = sendToDevice && channel >= inputs && a.GetSubIndex() == CX9Settings::kOutputBands &&
                              (param == 2 || param == 5);
        setLinked([&](int m) {
            if (highPass)
                coupled.push_back(m);
        });
        break;
    }
    case 4:
        // When the limiter switches to automatic (param 5 set to 1), each reached output is
        // coupled first with `force`, because the stored automatic flag still holds the old value
        // at this point. The coupling is not sent.
        if (param == 5 && value.GetInt() == 1)
            for (int m : ChannelsReached(value, sendToDevice))
                CoupleLimiter(m, true, false);
        setLinked({});
        break;
    case 1:
        // Matrix gains are never spread over linked channels. Only the addressed block takes the
        // value.
        if (CProcObj* block = FindBlock(a))
            message = block->SetValue(value, true, &changes);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        // A meter takes the level the device reports; asked for as a whole block, it builds the read request.
        if (CProcObj* block = FindBlock(a))
            message = block->SetValue(value, true, nullptr);
        break;
    default:
        return SetResult::Refused;
    }
    for (const CParamValue& changed : changes)
        notify(changed);
    // Mute (type 0, param 1), meters, and settings being applied from the device leave the preset
    // unmarked.
    if (!(type == 0 && param == 1) && !IsMeter(type) && !m_applyingSettings)
        SetPresetModified(true);
    // The message is queued only when the change is meant for the device and the device is online.
    // Otherwise the change stays in the model.
    if (message && sendToDevice && m_core && m_core->IsOnline()) {
        if (keepUnmerged)
            message->SetKeepUnmerged(true);
        QueueLocked(std::move(message));
    }
    // Only the addressed channel's limiter change is sent, after the filter's frame. Linked
    // outputs change in the model alone, since the device applies its own links.
    for (int m : coupled)
        CoupleLimiter(m, false, m == channel && sendToDevice);
    return SetResult::Taken;
}

// The limiter of output channel `channel` follows the output's high-pass filter while in automatic mode (or
// always when `force`, the switch to automatic mode): 0 while the filter is bypassed, else its frequency.
void CX9Device::CoupleLimiter(int channel, bool force, bool sendToDevice)
{
    // Inputs have no limiter, so they and out-of-range channels are ignored, as is a missing core.
    if (!m_core || channel < GetInputCount() || channel >= GetChannelCount())
        return;
    // These reads are the high-pass frequency (param 2) and bypass (param 5) at sub kOutputBands,
    // and the limiter's automatic flag (param 5).
    const std::int32_t frequency = GetValue(CParamAddress(m_key, channel, 3, 2, CX9Settings::kOutputBands, 0)).GetInt();
    const bool bypassed = GetValue(CParamAddress(m_key, channel, 3, 5, CX9Settings::kOutputBands, 0)).GetInt() == 1;
    const bool automatic = GetValue(CParamAddress(m_key, channel, 4, 5, 0, 0)).GetInt() == 1;
    if (!force && !automatic)
        return;
    CParamChange change = CParamChange::NotSent(nullptr);
    change.sendToDevice = sendToDevice;
    // The coupled value goes to limiter param 6 through the core, as a change not yet sent that
    // goes to the device only when `sendToDevice` is set. With bypass on it is 0, otherwise the
    // filter frequency.
    m_core->SetParamValue(
        CParamValue(CParamAddress(m_key, channel, 4, 6, 0, 0), bypassed ? 0 : frequency, PVT_FREQUENCY), change);
}

std::vector<SentField> CX9Device::SentAlongWith(const CParamValue& value)
{
    // These are the fields of the addressed block that travel in the same frame as `value`.
    return sent_block::FrameBlock(FindBlock(value.GetAddress()), value);
}

std::vector<int> CX9Device::LinkedChannelsOf(const CParamValue& value)
{
    return LinkedChannelsUnder(value, [this](int a, int b) { return IsChannelLinked(a, b); });
}

std::optional<std::vector<int>> CX9Device::LinkedChannelsBeforeRecallOf(const CParamValue& value)
{
    // Links are judged as the device holds them across a waiting recall. The result is always a
    // value, never empty.
    return LinkedChannelsUnder(value, [this](int a, int b) { return IsChannelLinkedOnDevice(a, b); });
}

std::vector<int> CX9Device::LinkedChannelsUnder(const CParamValue& value, const std::function<bool(int, int)>& linked)
{
    const int channel = value.GetAddress().GetChannel();
    // An address that FourInputLinkJoins does not accept has no linked channels, whatever the
    // masks say.
    if (!link_group::FourInputLinkJoins(value.GetAddress()))
        return {};
    return link_group::LinkedBySet({.channel = channel,
                                    .first = 0,
                                    .last = GetChannelCount(),
                                    .linked = [&](int m) { return linked(channel, m); },
                                    .find = [this](const CParamAddress& on) { return FindBlock(on); }},
                                   value);
}
