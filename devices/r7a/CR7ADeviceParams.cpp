// Parameter access of the R7A device: every view, link and undo step reads and changes the device's DSP blocks
// here, and a change of a block becomes the message that the device takes. The device applies its own channel
// links, so a change spread over linked channels reaches it once, for the addressed channel only.

#include "devices/r7a/CR7ADevice.h"

#include "comm/dsp/CFilterObj.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "core/ParamRouting.h"
#include "devices/r7a/R7AParameterBlocks.h"
#include "devices/shared/EqBypassAll.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/LinkGroupChange.h"
#include "devices/shared/SentBlock.h"

#include <array>
#include <mutex>
#include <span>
#include <vector>

using namespace r7a;

namespace {

// Channel commands (object type -1 on a channel).
constexpr int kBypassAllEQ = 34;
// The three channel commands are 34, 35 and 36 in a row: SetValue and IsParamEditable accept a
// type -1 parameter only between kBypassAllEQ and kResetPEQ, so a new command outside that range
// is refused.
constexpr int kFlattenGEQ = 35;
constexpr int kResetPEQ = 36;

// Reply waits of the preset messages.
constexpr std::int32_t kBlockTimeoutTcp = 60;
// NewPresetBlockMessage uses the USB waits when the device has a USB handle and kBlockTimeoutTcp
// otherwise.
constexpr std::int32_t kBlockTimeoutUsb = 150;
// Only block selector 2 gets this longer USB wait; every other block and the header use
// kBlockTimeoutUsb.
constexpr std::int32_t kMatrixBlockTimeoutUsb = 250;

// Gain parameters.
constexpr int kGain = 0;
// Mute and polarity are the gain parameters that stay on their own channel: SetLinkedBlocks and
// LinkedChannelsOf keep them off linked channels.
constexpr int kMute = 1;
constexpr int kPolarity = 2;
// Filter parameters.
constexpr int kFrequency = 2;
// These ids mean something only together with object type 3; kFrequency shares its number with
// kPolarity and kBypass with kAutoMode.
constexpr int kBypass = 5;
// Limiter parameters.
constexpr int kAutoMode = 5;
// Written from the output high-pass frequency while the limiter's kAutoMode is 1, and set to 0
// when that filter is bypassed.
constexpr int kAttackFromFrequency = 6;

// Object types 7 to 10 are the meters: SetValue writes them only into the local block, with no
// device message, no preset mark and no permission or link test.
bool IsMeter(int objectType)
{
    return objectType >= 7 && objectType <= 10;
}

// A null host counts as offline, so SetValue then updates the model but queues nothing.
bool IsSystemOnline(const IFamilyHost* core)
{
    return core != nullptr && core->IsOnline();
}

} // namespace

// The panel sections whose permission bits guard a parameter.
enum class CR7ADevice::Section {
    // Both permission tests return false for None, so meters and unknown object types are never
    // refused by permission.
    None,
    InputGains,
    InputPhase,
    OutputGains,
    OutputMutes,
    OutputPhase,
    Matrix,
    InputDelay,
    OutputDelay,
    InputEQ,
    OutputEQ,
    Limiters,
    Compressors,
    InputDEQ,
    InputGEQ,
};

// Maps an address to the section guarding it, first by object type, then by parameter id and by
// the channel's side. For example, a kMute change reads as OutputMutes on an output but as
// InputGains on an input.
CR7ADevice::Section CR7ADevice::SectionOf(const CParamAddress& a, int channel)
{
    const bool input = IsInput(channel);
    switch (a.GetObjectType()) {
    case 0:
        if (a.GetParamId() == kPolarity)
            return input ? Section::InputPhase : Section::OutputPhase;
        // On an input every gain parameter except polarity, mute included, falls under InputGains.
        if (input)
            return Section::InputGains;
        return a.GetParamId() == kMute ? Section::OutputMutes : Section::OutputGains;
    case 1:
        return Section::Matrix;
    case 2:
        return input ? Section::InputDelay : Section::OutputDelay;
    case 3:
        return input ? Section::InputEQ : Section::OutputEQ;
    case 4:
        return Section::Limiters;
    case 5:
        return Section::Compressors;
    case 6:
        return Section::InputDEQ;
    case 11:
        return Section::InputGEQ;
    // Channel commands borrow the section of the EQ they act on: flatten uses the graphic EQ bits,
    // bypass-all and reset use the parametric EQ of the channel's side.
    case -1:
        if (a.GetParamId() == kFlattenGEQ)
            return Section::InputGEQ;
        return input ? Section::InputEQ : Section::OutputEQ;
    default:
        return Section::None;
    }
}

// True when the section's edit permission is withheld; IsChangeRefused and IsParamEditable both
// ask it.
bool CR7ADevice::IsSectionEditDisabled(Section section)
{
    switch (section) {
    case Section::InputGains:
        return IsInputGainsEditDisabled();
    case Section::OutputGains:
        return IsOutputGainsEditDisabled();
    case Section::OutputMutes:
        return IsOutputMutesEditDisabled();
    case Section::Matrix:
        return IsMatrixEditDisabled();
    case Section::InputDelay:
        return IsInputDelayEditDisabled();
    case Section::OutputDelay:
        return IsOutputDelayEditDisabled();
    case Section::InputEQ:
        return IsInputEQEditDisabled();
    case Section::OutputEQ:
        return IsOutputEQEditDisabled();
    case Section::Limiters:
        return IsOutputLimitersEditDisabled();
    case Section::Compressors:
        return IsInputCompressorEditDisabled();
    case Section::InputDEQ:
        return IsInputDEQEditDisabled();
    // On this family the output DEQ bits guard the input graphic EQ.
    case Section::InputGEQ:
        return IsOutputDEQEditDisabled();
    // Polarity has a single permission bit, its view bit.
    case Section::InputPhase:
        return IsInputPhaseViewDisabled();
    case Section::OutputPhase:
        return IsOutputPhaseViewDisabled();
    case Section::None:
        return false;
    }
    // Reached only for a value outside the named enumerators, which is then treated like None.
    return false;
}

// IsChangeRefused refuses a change when either this view test or the edit test holds;
// IsParamEditable asks only the edit test.
bool CR7ADevice::IsSectionViewDisabled(Section section)
{
    switch (section) {
    case Section::InputGains:
        return IsInputGainsViewDisabled();
    case Section::InputPhase:
        return IsInputPhaseViewDisabled();
    case Section::OutputGains:
        return IsOutputGainsViewDisabled();
    case Section::OutputMutes:
        return IsOutputMutesViewDisabled();
    case Section::OutputPhase:
        return IsOutputPhaseViewDisabled();
    case Section::Matrix:
        return IsMatrixViewDisabled();
    case Section::InputDelay:
        return IsInputDelayViewDisabled();
    case Section::OutputDelay:
        return IsOutputDelayViewDisabled();
    case Section::InputEQ:
        return IsInputEQViewDisabled();
    case Section::OutputEQ:
        return IsOutputEQViewDisabled();
    case Section::Limiters:
        return IsOutputLimitersViewDisabled();
    case Section::Compressors:
        return IsInputCompressorViewDisabled();
    case Section::InputDEQ:
        return IsInputDEQViewDisabled();
    case Section::InputGEQ:
        return IsOutputDEQViewDisabled();
    case Section::None:
        return false;
    }
    return false;
}

// Tests run in a fixed order: a value refused by the link group is refused even when it is not
// sent. Permission and lock tests apply only to changes headed for the device, so values that come
// from the device or a recall pass them.
bool CR7ADevice::IsChangeRefused(const CParamValue& value, int channel, bool sendToDevice)
{
    // Lookups go to the current settings, never to a stored preset.
    const auto find = [this](const CParamAddress& on) { return FindBlock(m_settings, on); };
    if (link_group::IsValueRefusedOn(value, channel, find))
        return true;
    if (!sendToDevice)
        return false;
    const CParamAddress& address = value.GetAddress();
    const Section section = SectionOf(address, channel);
    if (IsSectionEditDisabled(section) || IsSectionViewDisabled(section))
        return true;
    // Lock is tested last, after permissions, on the same channel.
    return link_group::IsLockedOn(address, channel, find);
}

// Holds the device mutex only for the queueing. Callers that already hold it (ResetChannelBands,
// ResetCurrentSettings, SetLock) call QueueMessage directly instead.
void CR7ADevice::QueueLocked(std::unique_ptr<CDeviceMessage> message)
{
    std::lock_guard lock(GetMutex());
    QueueMessage(std::move(message));
}

// ---- changes ----

SetResult CR7ADevice::SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    // Validates the address, refuses or dispatches by object type, marks the preset and queues at
    // most one device message. Linked channels get their values inside the per-type helpers.
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    // Device-level commands use channel -1 and are always reported as taken.
    if (channel == -1) {
        SetDeviceCommand(value);
        return SetResult::Taken;
    }
    // A channel that is neither input nor output names nothing.
    if (!IsInput(channel) && !IsOutput(channel))
        return SetResult::Refused;
    const int type = a.GetObjectType();
    // Channel commands have no block, so only their id range is checked; every other type needs an
    // existing block.
    if (type == -1) {
        if (a.GetParamId() < kBypassAllEQ || a.GetParamId() > kResetPEQ)
            return SetResult::Refused;
    } else if (FindBlock(m_settings, a) == nullptr) {
        return SetResult::Refused; // names nothing
    }
    // Marked also when a permission test stopped the change: the user did try to change the preset.
    const bool marksPreset = !(type == 0 && a.GetParamId() == kMute) && !IsMeter(type) && !m_applyingPreset;
    // A change the addressed channel refuses reaches none of its linked channels either.
    if (type >= 0 && !IsMeter(type) && IsChangeRefused(value, channel, sendToDevice)) {
        if (marksPreset && sendToDevice)
            SetPresetModified(true);
        return SetResult::Refused;
    }

    // Stays null for meters and channel commands; channel commands queue their own messages.
    std::unique_ptr<CDeviceMessage> message;
    switch (type) {
    case 0:
    case 2:
    case 5:
    case 6:
    case 11:
        // Gain, delay, compressor, DEQ and graphic EQ blocks all follow the same linked-block
        // path.
        message = SetLinkedBlocks(value, sendToDevice);
        break;
    case 1:
        message = SetMatrixGain(value, sendToDevice);
        break;
    case 3:
        message = SetLinkedFilters(value, sendToDevice);
        break;
    case 4:
        message = SetLinkedLimiters(value, sendToDevice);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        // FindBlock cannot return null here: the block's existence was checked before the switch.
        FindBlock(m_settings, a)->SetValue(value, false, nullptr);
        break;
    case -1:
        // Any id left in 34 to 36 other than the first two is kResetPEQ.
        if (a.GetParamId() == kBypassAllEQ)
            ToggleBypassAllEQ(channel);
        else if (a.GetParamId() == kFlattenGEQ)
            FlattenGEQ(channel);
        else
            ResetChannelEQ(channel);
        break;
    default:
        // An existing block of an object type not listed here is refused after the preset was
        // already left unmarked.
        return SetResult::Refused;
    }

    if (marksPreset)
        SetPresetModified(true);

    // The model was updated either way; the message is dropped when sending was not asked for or
    // the host is offline.
    if (message && sendToDevice && IsSystemOnline(m_core)) {
        // A kept-unmerged message is not folded into another queued message for the same
        // parameter.
        if (keepUnmerged)
            message->SetKeepUnmerged(true);
        QueueLocked(std::move(message));
    }
    return SetResult::Taken;
}

// Returns the channels from 0 to kChannels that a change on the addressed channel reaches through
// links. The refusal test is run per channel with sendToDevice true, so every linked channel's
// permissions and locks apply.
std::vector<int> CR7ADevice::ChannelsReached(const CParamValue& value, bool sendToDevice)
{
    const int channel = value.GetAddress().GetChannel();
    return link_group::ChannelsReached({.channel = channel,
                                        .first = 0,
                                        .last = kChannels,
                                        .sendToDevice = sendToDevice,
                                        .linked = [&](int c) { return AreChannelsLinked(channel, c); },
                                        .refused = [&](int c) { return IsChangeRefused(value, c, true); },
                                        .sent = &value,
                                        .madeAtDevice = link_group::MadeAtDevice(*this, value, sendToDevice),
                                        .find = [this](const CParamAddress& on) { return FindBlock(m_settings, on); }});
}

// The addressed channel takes the value unchanged; a linked channel takes it readdressed to
// itself. Returns the block's own device message, or null when the channel has no such block.
std::unique_ptr<CDeviceMessage> CR7ADevice::SetOnChannel(const CParamValue& value, int channel, bool addressed,
                                                         ValueSource source)
{
    const CParamValue onChannel = addressed ? value : link_group::OnChannel(value, channel);
    CProcObj* block = FindBlock(m_settings, onChannel.GetAddress());
    if (block == nullptr)
        return nullptr;
    CParamChanges moved;
    // Parameters the block moves as a side effect of this value are collected in moved and
    // announced below.
    std::unique_ptr<CDeviceMessage> message = block->SetValue(onChannel, addressed, &moved, source);
    // Only a linked channel's change is announced here; the addressed channel's change is not.
    if (!addressed)
        ParamRouting::NotifyParamChanged(onChannel);
    for (const CParamValue& other : moved)
        ParamRouting::NotifyParamChanged(other);
    return message;
}

// Spreads one gain, delay, compressor, DEQ or graphic EQ change over the reached channels, keeping
// only the message the link helper returns.
std::unique_ptr<CDeviceMessage> CR7ADevice::SetLinkedBlocks(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    // Each linked channel takes the value through its own block (link_group::SetOnReached); mute and polarity
    // belong to each channel alone.
    const bool ownOnly = a.GetObjectType() == 0 && (a.GetParamId() == kMute || a.GetParamId() == kPolarity);
    std::unique_ptr<CDeviceMessage> message = link_group::SetOnReached(
        ChannelsReached(value, sendToDevice), value, link_group::AddressedSource(*this, sendToDevice),
        [this](const CParamAddress& on) { return FindBlock(m_settings, on); },
        [&](const CParamValue& v, int c, bool addressed, ValueSource source) {
            // For mute or polarity a linked channel gets null and stays unchanged; for example, a
            // mute on channel 2 linked with 3 changes only channel 2.
            return addressed || !ownOnly ? SetOnChannel(v, c, addressed, source) : nullptr;
        },
        [](int) {});
    // Only a gain change going to the device sends the gain report.
    if (a.GetObjectType() == 0 && a.GetParamId() == kGain && sendToDevice)
        SendGainReport();
    return message;
}

// Like SetLinkedBlocks for EQ bands, with one addition: a frequency or bypass change of an output
// high-pass filter also resets the limiter attack on each reached channel.
std::unique_ptr<CDeviceMessage> CR7ADevice::SetLinkedFilters(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    // Only outputs have the high-pass sub-index; the same sub-index on an input is an ordinary
    // band.
    const bool highPass = IsOutput(channel) && a.GetSubIndex() == kOutputHighPass;
    // The user's change of the high-pass filter takes the limiter along; the device's own change of it leaves the
    // limiter as the device holds it, which it reports itself.
    const bool couplesLimiter = sendToDevice && highPass && (a.GetParamId() == kFrequency || a.GetParamId() == kBypass);
    // Each linked channel takes the value through its own band (link_group::SetOnReached).
    return link_group::SetOnReached(
        ChannelsReached(value, sendToDevice), value, link_group::AddressedSource(*this, sendToDevice),
        [this](const CParamAddress& on) { return FindBlock(m_settings, on); },
        [this](const CParamValue& v, int c, bool addressed, ValueSource source) {
            return SetOnChannel(v, c, addressed, source);
        },
        [&](int c) {
            if (couplesLimiter)
                CoupleLimiterToHighPass(link_group::OnChannel(value, c), c, c == channel && sendToDevice);
        });
}

// Acts only when the channel's limiter is in automatic mode (kAutoMode equal to 1). The attack
// takes the high-pass frequency, or 0 when that filter is bypassed. For example, a frequency
// reading 8000 gives an attack of 8000, and a bypass change to 1 gives 0.
void CR7ADevice::CoupleLimiterToHighPass(const CParamValue& value, int channel, bool sendToDevice)
{
    const int key = GetKey();
    const CParamValue frequency = GetValue(CParamAddress(key, channel, 3, kFrequency, kOutputHighPass, 0));
    if (GetValue(CParamAddress(key, channel, 4, kAutoMode, 0, 0)).GetInt() != 1)
        return;
    // A bypass change uses its own incoming value rather than the stored one; any other change
    // reads the stored bypass.
    const bool bypassed = value.GetAddress().GetParamId() == kBypass
                              ? value.GetInt() == 1
                              : GetValue(CParamAddress(key, channel, 3, kBypass, kOutputHighPass, 0)).GetInt() == 1;
    // The attack keeps the frequency value's type.
    const CParamValue attack(CParamAddress(key, channel, 4, kAttackFromFrequency, 0, 0),
                             bypassed ? 0 : frequency.GetInt(), frequency.GetType());
    ParamRouting::SetParamValue(attack, CParamChange{.sendToDevice = sendToDevice});
}

// Switching a limiter to automatic mode first sets the attack on every reached channel, then
// spreads the mode value itself like any linked limiter change.
std::unique_ptr<CDeviceMessage> CR7ADevice::SetLinkedLimiters(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    const int key = GetKey();
    if (a.GetParamId() == kAutoMode && value.GetInt() == 1) {
        // Switching to automatic mode takes the attack from the output's high-pass filter.
        const CParamValue frequency = GetValue(CParamAddress(key, channel, 3, kFrequency, kOutputHighPass, 0));
        const bool bypassed = GetValue(CParamAddress(key, channel, 3, kBypass, kOutputHighPass, 0)).GetInt() == 1;
        // Every reached channel takes its attack from the addressed channel's high-pass filter,
        // not its own.
        for (int m : ChannelsReached(value, sendToDevice)) {
            const CParamValue attack(CParamAddress(key, m, 4, kAttackFromFrequency, 0, 0),
                                     bypassed ? 0 : frequency.GetInt(), frequency.GetType());
            // These attack writes stay in the model and are not sent to the device.
            ParamRouting::SetParamValue(attack, CParamChange{.sendToDevice = false});
        }
    }
    // Each linked channel takes the value through its own limiter (link_group::SetOnReached).
    return link_group::SetOnReached(
        ChannelsReached(value, sendToDevice), value, link_group::AddressedSource(*this, sendToDevice),
        [this](const CParamAddress& on) { return FindBlock(m_settings, on); },
        [this](const CParamValue& v, int c, bool addressed, ValueSource source) {
            return SetOnChannel(v, c, addressed, source);
        },
        [](int) {});
}

// A matrix gain is never spread over linked channels: only the addressed channel changes.
std::unique_ptr<CDeviceMessage> CR7ADevice::SetMatrixGain(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    // A crossover routing cannot hold a free matrix edit: the edit turns the routing into a free one. While the
    // routing wizard (or a received channel) writes the matrix, the routing stays.
    if (m_header.routingMode != 0 && m_header.routingMode != 1 && !m_routingEdit) {
        // Any routing mode other than 0 or 1 becomes 1; the new mode is sent and the panel
        // repainted before the gain is applied.
        m_header.routingMode = 1;
        SendRouting();
        RepaintPanel();
    }
    auto message = SetOnChannel(value, a.GetChannel(), true, SourceOf(sendToDevice));
    // kGain is id 0 here as in the gain block; a sent matrix gain change also sends the gain
    // report.
    if (sendToDevice && a.GetParamId() == kGain)
        SendGainReport();
    return message;
}

// ---- channel commands ----

void CR7ADevice::ToggleBypassAllEQ(int channel)
{
    // Hands the shared bypass-all logic this device's channel layout, links, band lookup and
    // queue. Toggle flips m_eqBypassAll for the channel and records in m_eqBypassRestore the bands
    // it bypassed; StorePreset reads that record.
    const eq_bypass::Channels channels{
        .key = GetKey(),
        .inputs = kInputs,
        .channels = kChannels,
        .linked = [this](int a, int b) { return AreChannelsLinked(a, b); },
        .bandOf = [this](int c, int b) { return FindFilter(m_settings, c, b); },
        .keeps =
            [](CProcObj& band, const CParamAddress& address) {
                // Locked or hidden bands are left as they are by the toggle.
                return band.IsParamLocked(address) || band.IsParamHidden(address);
            },
        .queue = [this](std::unique_ptr<CDeviceMessage> message) { QueueLocked(std::move(message)); },
    };
    eq_bypass::Toggle(channels, channel, m_eqBypassAll, m_eqBypassRestore);
}

void CR7ADevice::FlattenGEQ(int channel)
{
    // Only inputs have a graphic EQ; the command does nothing on an output.
    if (!IsInput(channel))
        return;
    const CParamValue flat(CParamAddress(GetKey(), channel, 11, CGEQObj::kFlattenCommand, 0, 0), 1, PVT_BOOL);
    // Input i takes part when bit i of the channel's link mask is set. Each such input gets its
    // own kept-unmerged message, so none is folded into another; only the addressed one is flagged
    // as addressed.
    for (int i = 0; i < kInputs; ++i) {
        if ((m_header.linkMasks[std::size_t(channel)] & (1u << i)) == 0)
            continue;
        if (auto message = m_settings.inputGeq[std::size_t(i)].SetValue(flat, i == channel, nullptr)) {
            message->SetKeepUnmerged(true);
            QueueLocked(std::move(message));
        }
        ParamRouting::NotifyParamChanged(flat);
    }
}

void CR7ADevice::ResetChannelBands(int channel)
{
    // One reset frequency per band index, taken as they stand; std::array rejects a list longer
    // than the band count and zero-fills a shorter one.
    static constexpr std::array<std::int32_t, kInputBands> kInputFrequencies = {3175,  6250,   12500,  25000,
                                                                                50000, 100000, 200000, 400000};
    static constexpr std::array<std::int32_t, kOutputBands> kOutputFrequencies = {
        3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
        50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
    // The mutex is held across every band write and the queueing, so this method queues with
    // QueueMessage, not QueueLocked.
    std::lock_guard lock(GetMutex());
    if (IsInput(channel)) {
        for (int i = 0; i < kInputs; ++i) {
            // Inputs are chosen by the channel's link mask, outputs below by AreChannelsLinked.
            if ((m_header.linkMasks[std::size_t(channel)] & (1u << i)) == 0)
                continue;
            for (int b = 0; b < kInputBands; ++b) {
                CFilterObj& band = m_settings.InputPeq(i, b);
                // A band with any lock bit set keeps its whole setting.
                if (band.lockBits == 0)
                    band.ResetToFrequency(kInputFrequencies[std::size_t(b)]);
            }
        }
        // The bands changed directly, so the whole block (selector 1) is resent instead of one
        // message per parameter.
        QueueMessage(NewPresetBlockMessage(0, 1));
    } else if (IsOutput(channel)) {
        for (int c = kInputs; c < kChannels; ++c) {
            if (!AreChannelsLinked(channel, c))
                continue;
            for (int b = 0; b < kOutputBands; ++b) {
                // Output bands are indexed by output number, so channel c maps to output c -
                // kInputs.
                CFilterObj& band = m_settings.OutputPeq(c - kInputs, b);
                if (band.lockBits == 0)
                    band.ResetToFrequency(kOutputFrequencies[std::size_t(b)]);
            }
        }
        // The output side resends both selectors 3 and 4.
        QueueMessage(NewPresetBlockMessage(0, 3));
        QueueMessage(NewPresetBlockMessage(0, 4));
    }
}

// Resets the parametric bands of the channel and its links, then makes an open panel redraw its
// curves.
void CR7ADevice::ResetChannelEQ(int channel)
{
    ResetChannelBands(channel);
    // The bands changed without a parameter change each: the page's graphs and band fields read them again.
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    }
}

void CR7ADevice::SetPresetModified(bool modified)
{
    // Values applied from a recall or from the device never mark the preset as changed.
    if (modified && m_applyingPreset)
        return;
    // The label is refreshed only when MarkPresetModified returns true.
    if (m_info.MarkPresetModified(modified))
        NotifyCurrentPresetLabel();
}

// ---- reads ----

CParamValue CR7ADevice::GetValue(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    if (channel == -1)
        return GetDeviceCommand(a);
    if (!IsInput(channel) && !IsOutput(channel))
        return CParamValue();
    const int type = a.GetObjectType();
    if (type == -1) {
        if (a.GetParamId() == kBypassAllEQ)
            return CParamValue(a, m_eqBypassAll[std::size_t(channel)] != 0 ? 1 : 0, PVT_BOOL);
        if (a.GetParamId() == kFlattenGEQ || a.GetParamId() == kResetPEQ)
            return CParamValue(a, 0, PVT_BOOL);
        return CParamValue();
    }
    CProcObj* block = FindBlock(m_settings, a);
    if (block == nullptr)
        return CParamValue();
    if (type == 7 && a.GetParamId() == 1) {
        // The threshold mark of a level meter: where the output's limiter starts, relative to the top.
        if (IsInput(channel))
            return CParamValue(a, 0, PVT_INTEGER);
        // Limiters are indexed by output number. The mark is the threshold minus GetMaxLevel; for
        // example, a threshold of 1200 with a maximum of 2000 reads -800.
        const std::int32_t threshold = m_settings.limiters[std::size_t(channel - kInputs)].threshold;
        return CParamValue(a, threshold - GetMaxLevel(), PVT_INTEGER);
    }
    // While offline, meter types 7 and 10 read -20000 and types 8 and 9 read 0, whatever the block
    // last held.
    if (IsMeter(type) && !IsOnline())
        return CParamValue(a, type == 7 || type == 10 ? -20000 : 0);
    return block->GetValue(a);
}

// Asks only the section's edit bit, not its view bit, and then the block's own editability.
bool CR7ADevice::IsParamEditable(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    if (channel == -1)
        return IsDeviceCommandEditable(a);
    if (!IsInput(channel) && !IsOutput(channel))
        return false;
    if (a.GetObjectType() == -1) {
        // A channel command is editable when its id is in range and its EQ section may be edited.
        if (a.GetParamId() < kBypassAllEQ || a.GetParamId() > kResetPEQ)
            return false;
        return !IsSectionEditDisabled(SectionOf(a, channel));
    }
    CProcObj* block = FindBlock(m_settings, a);
    if (block == nullptr || IsSectionEditDisabled(SectionOf(a, channel)))
        return false;
    return block->IsParamEditable(a);
}

bool CR7ADevice::IsParamHidden(const CParamAddress& a)
{
    // Channel commands are never hidden; an address with no block is neither hidden nor locked.
    if (a.GetObjectType() == -1)
        return false;
    CProcObj* block = FindBlock(m_settings, a);
    return block != nullptr && block->IsParamHidden(a);
}

bool CR7ADevice::IsParamLocked(const CParamAddress& a)
{
    if (a.GetObjectType() == -1)
        return false;
    CProcObj* block = FindBlock(m_settings, a);
    return block != nullptr && block->IsParamLocked(a);
}

CFilterObj* CR7ADevice::GetFilterObj(int channel, int index)
{
    // Cast without a check; null when FindFilter finds no band.
    return static_cast<CFilterObj*>(FindFilter(m_settings, channel, index));
}

// ---- whole blocks ----

std::unique_ptr<CDeviceMessage> CR7ADevice::NewPresetBlockMessage(int preset, int selector)
{
    // Preset 0 is the current settings; presets 1 to kPresetSlots index the stored slots at preset
    // - 1.
    if (preset < 0 || preset > kPresetSlots)
        return nullptr;
    const CR7ASettings& settings = preset == 0 ? m_settings : m_presets[std::size_t(preset - 1)];
    const CR7APresetHeader& header = preset == 0 ? m_header : m_presetHeaders[std::size_t(preset - 1)];

    std::unique_ptr<CDeviceMessage> message;
    // A selector below kParameterBlocks is a parameter block, serialized into a zeroed buffer.
    // Only the n bytes WriteParameterBlock reports go into the message.
    if (selector >= 0 && selector < kParameterBlocks) {
        std::array<std::uint8_t, kBlockPayloadCapacity> image{};
        const int n = WriteParameterBlock(settings, selector, image.data());
        message = NewParameterBlockMessage(preset, selector, std::span(image.data(), std::size_t(n)));
    } else if (selector == DEVCMD_SET_PRESET_HEADER) {
        std::array<std::uint8_t, CR7APresetHeader::kSize> image{};
        header.WriteTo(image.data());
        message = NewPresetHeaderMessage(preset, image);
    } else {
        // Any other selector yields null, as does an out-of-range preset; the queue calls in this
        // file pass 0 with known selectors.
        return nullptr;
    }
    if (GetUsbHandle() != nullptr)
        message->SetTimeout(selector == 2 ? kMatrixBlockTimeoutUsb : kBlockTimeoutUsb);
    else
        message->SetTimeout(kBlockTimeoutTcp);
    return message;
}

std::vector<SentField> CR7ADevice::SentAlongWith(const CParamValue& value)
{
    // Lists what the device receives along with this value, framed from the block that holds it.
    return sent_block::FrameBlock(FindBlock(m_settings, value.GetAddress()), value);
}

// Returns the channels a change joins through links, for the same object types that SetValue
// spreads (0, 2 to 6 and 11). Matrix gains, meters, mute and polarity return an empty list.
std::vector<int> CR7ADevice::LinkedChannelsOf(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int type = a.GetObjectType();
    const int channel = a.GetChannel();
    // The blocks the channel links join, but mute and polarity, which belong to each channel alone.
    const bool joined = type == 0 || type == 2 || type == 3 || type == 4 || type == 5 || type == 6 || type == 11;
    if (!joined || (type == 0 && (a.GetParamId() == kMute || a.GetParamId() == kPolarity)))
        return {};
    return link_group::LinkedBySet({.channel = channel,
                                    .first = 0,
                                    .last = kChannels,
                                    .linked = [&](int c) { return AreChannelsLinked(channel, c); },
                                    .find = [this](const CParamAddress& on) { return FindBlock(m_settings, on); }},
                                   value);
}
