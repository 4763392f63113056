// Pastes from another R7B device when a device or channel joins a link (filtered by the link's class mask), the
// information text of the System page, and the targets and labels the wall-controller page editors list.

#include "devices/r7b/CR7BDevice.h"

#include "core/CLink.h"
#include "devices/r7b/R7BChannelCopy.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"

#include <cstdio>
#include <mutex>

namespace r7b_copy {

// Copies the blocks of one input that the bits of parts select onto another input; with parts zero
// nothing changes. Both indices must already be valid input numbers, because nothing here checks
// them.
void CopyInputParts(CR7BSettings& to, int toInput, const CR7BSettings& from, int fromInput, unsigned parts)
{
    const auto t = std::size_t(toInput);
    const auto f = std::size_t(fromInput);
    if ((parts & kGain) != 0)
        to.gains[t] = from.gains[f];
    if ((parts & kDelay) != 0)
        to.delays[t] = from.delays[f];
    if ((parts & kDynamics) != 0)
        to.compressors[t] = from.compressors[f];
    // The copied PEQ bands and input high-pass have their lock cleared, so the target does not
    // keep the source's lock. The DEQ bands below are copied with whatever they hold.
    if ((parts & kEQ) != 0) {
        for (int b = 0; b < CR7BSettings::kInputPeqBands; ++b) {
            to.InputPeq(toInput, b) = from.InputPeq(fromInput, b);
            to.InputPeq(toInput, b).lock = nullptr;
        }
        to.inputHighPass[t] = from.inputHighPass[f];
        to.inputHighPass[t].lock = nullptr;
    }
    if ((parts & kDEQ) != 0)
        for (int b = 0; b < CR7BSettings::kDeqBands; ++b)
            to.InputDeq(toInput, b) = from.InputDeq(fromInput, b);
}

// Offset gains are indexed by output number, 0 to kOutputs - 1, not by device channel.
void CopyOffsetGain(CR7BSettings& to, int toOutput, const CR7BSettings& from, int fromOutput)
{
    to.offsetGains[std::size_t(toOutput)] = from.offsetGains[std::size_t(fromOutput)];
}

// Takes the preset name, channel names, words, bytes and arrays, including arrays[0], which holds
// each channel's link mask. Header members not named here keep the target's values.
void TakeHeaderHead(CR7BPresetHeader& to, const CR7BPresetHeader& from)
{
    to.name = from.name;
    to.channelNames = from.channelNames;
    to.words = from.words;
    to.bytes = from.bytes;
    to.arrays = from.arrays;
}

} // namespace r7b_copy

namespace {

// The channel parts a link's class mask lets a paste take; the family has no output DEQ and no graphic EQ.
unsigned R7BInputPartsOfMask(int mask)
{
    // Builds the input parts from each class bit that CLink::CopiesClass allows. For example, a
    // mask allowing only input gains and input EQ gives kGain | kEQ, and a mask allowing none
    // gives 0.
    unsigned parts = 0;
    const auto take = [&](int classBit, unsigned part) {
        if (CLink::CopiesClass(mask, classBit))
            parts |= part;
    };
    take(CLink::kInputGains, r7b_copy::kGain);
    take(CLink::kInputDelays, r7b_copy::kDelay);
    take(CLink::kInputCompressors, r7b_copy::kDynamics);
    take(CLink::kInputEQ, r7b_copy::kEQ);
    take(CLink::kInputDEQ, r7b_copy::kDEQ);
    return parts;
}

unsigned R7BOutputPartsOfMask(int mask)
{
    unsigned parts = 0;
    const auto take = [&](int classBit, unsigned part) {
        if (CLink::CopiesClass(mask, classBit))
            parts |= part;
    };
    // A single output-gain class bit brings both the output gain and its offset gain.
    take(CLink::kOutputGains, r7b_copy::kGain | r7b_copy::kOffsetGain);
    take(CLink::kOutputDelays, r7b_copy::kDelay);
    take(CLink::kOutputLimiters, r7b_copy::kDynamics);
    take(CLink::kOutputEQ, r7b_copy::kEQ);
    return parts;
}

// CopyOutputParts is given kInputs because output blocks sit after the inputs in the shared
// arrays, so output 2 reads gains[kInputs + 2]. The offset gains are a separate array indexed by
// output.
void R7BCopyOutput(CR7BSettings& to, int toOutput, const CR7BSettings& from, int fromOutput, unsigned parts)
{
    r7b_copy::CopyOutputParts(to, toOutput, from, CR7BSettings::kInputs, fromOutput, parts);
    if ((parts & r7b_copy::kOffsetGain) != 0)
        r7b_copy::CopyOffsetGain(to, toOutput, from, fromOutput);
}

// The point kinds stored in CItemTarget::pointKind by ListGains and read back by PointLabel.
constexpr int kTargetChannelGain = 0;
constexpr int kTargetMatrix = 1;
constexpr int kTargetNetworkMatrix = 12;

} // namespace

// Skips a source that is not an R7B device, or that is this device itself.
void CR7BDevice::PasteDevice(const CDevice* source, int classMask)
{
    const auto* from = dynamic_cast<const CR7BDevice*>(source);
    if (from == nullptr || from == this)
        return;
    {
        std::lock_guard lock(GetMutex());
        // The watch starts before any change, so QueueChanged after the copies queues messages for
        // what differs.
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        const unsigned inputParts = R7BInputPartsOfMask(classMask);
        for (int input = 0; input < kInputs; ++input)
            r7b_copy::CopyInputParts(m_settings, input, from->m_settings, input, inputParts);
        const unsigned outputParts = R7BOutputPartsOfMask(classMask);
        // Both matrices are copied together, over every input of each output, only when the mask
        // allows the matrix class.
        const bool matrix = CLink::CopiesClass(classMask, CLink::kMatrix);
        for (int output = 0; output < kOutputs; ++output) {
            if (matrix)
                for (int input = 0; input < kInputs; ++input) {
                    m_settings.Matrix(input, output) = from->m_settings.Matrix(input, output);
                    m_settings.NetworkMatrix(input, output) = from->m_settings.NetworkMatrix(input, output);
                }
            R7BCopyOutput(m_settings, output, from->m_settings, output, outputParts);
        }
        // The EQ bypass state and the header head are taken whatever the class mask allows.
        m_eqBypassAll = from->m_eqBypassAll;
        m_eqBypassMask = from->m_eqBypassMask;
        r7b_copy::TakeHeaderHead(m_header, from->m_header);
        sent.QueueChanged(*this);
    }
    // The pasted settings are no stored preset, so none stays current.
    m_info.currentPreset = 0;
    RefreshPanelAfterSettings();
}

// Refuses channels out of range and any pair that mixes an input with an output. Output channels
// become output indices by subtracting kInputs, so channel kInputs + 3 is output 3. Unlike
// PasteDevice, it accepts this device as the source and leaves the current preset unchanged.
void CR7BDevice::PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask)
{
    const auto* from = dynamic_cast<const CR7BDevice*>(source);
    if (from == nullptr || sourceChannel < 0 || sourceChannel >= kChannels || targetChannel < 0 ||
        targetChannel >= kChannels || (sourceChannel < kInputs) != (targetChannel < kInputs))
        return;
    {
        std::lock_guard lock(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        if (sourceChannel < kInputs)
            r7b_copy::CopyInputParts(m_settings, targetChannel, from->m_settings, sourceChannel,
                                     R7BInputPartsOfMask(classMask));
        else
            R7BCopyOutput(m_settings, targetChannel - kInputs, from->m_settings, sourceChannel - kInputs,
                          R7BOutputPartsOfMask(classMask));
        // The bypass arrays are indexed by device channel, not by output.
        m_eqBypassAll[std::size_t(targetChannel)] = from->m_eqBypassAll[std::size_t(sourceChannel)];
        m_eqBypassMask[std::size_t(targetChannel)] = from->m_eqBypassMask[std::size_t(sourceChannel)];
        sent.QueueChanged(*this);
    }
    RefreshPanelAfterSettings();
}

// ---- information text ----

std::string CR7BDevice::GetInformationText() const
{
    std::string text;
    // The serial is the last status entry; a value of 0 or -1 prints only an empty line.
    const std::int32_t serial = m_status.back();
    text += serial != 0 && serial != -1 ? "Serial Number : " + std::to_string(serial) + "\n" : "\n";
    const auto& mac = m_info.mac;
    char line[128];
    // Prints each MAC byte twice: in decimal, then as two hex digits.
    std::snprintf(line, sizeof line, "MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", mac[0], mac[1],
                  mac[2], mac[3], mac[4], mac[5], mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    text += line;
    text += "Sample Rate : " + std::to_string(m_info.sampleRate) + "\n";
    const std::int32_t v = m_info.firmwareVersion;
    // Splits the packed version into decimal fields, so 12345678 prints as 1.23.45.678.
    std::snprintf(line, sizeof line, "Firmware Version : %d.%d.%d.%d\n", v / 10000000, (v % 10000000) / 100000,
                  (v % 100000) / 1000, v % 1000);
    text += line;
    text += "Message Error Count : " + std::to_string(m_messageErrorCount) + "\n";
    return text;
}

// ---- wall-controller targets and labels ----

std::string CR7BDevice::GetPresetLabel(int preset)
{
    // A slot that holds no stored preset is labelled "Invalid Preset" after the device name.
    return GetName() + " - " +
           (IsPresetStored(preset) ? m_presetHeaders[std::size_t(preset)].GetName() : std::string("Invalid Preset"));
}

// Appends one target for each stored slot and leaves the existing entries in the list as they are.
void CR7BDevice::ListPresets(std::vector<CPresetTarget>& list)
{
    for (int slot = 0; slot < kPresetSlots; ++slot) {
        if (!IsPresetStored(slot))
            continue;
        CPresetTarget target;
        target.mac = GetMACAddress();
        target.preset = slot;
        target.deviceKey = GetKey();
        list.push_back(target);
    }
}

std::string CR7BDevice::PointLabel(int channel, int source, int objectType, const char* invalid) const
{
    std::string text = m_name + " - ";
    switch (objectType) {
    case kTargetChannelGain:
        return text + m_header.GetChannelName(channel);
    case kTargetMatrix:
        return text + m_header.GetChannelName(channel) + " - Matrix In from " + m_header.GetChannelName(source);
    // A network source outside 0 to kNames - 1 gives an empty name after "Network In ".
    case kTargetNetworkMatrix: {
        const bool known = source >= 0 && source < CR7BNetworkNames::kNames;
        return text + m_header.GetChannelName(channel) + " - Network In " +
               (known ? m_networkNames.inputs[std::size_t(source)] : std::string());
    }
    // Any other kind is labelled with the caller's invalid text.
    default:
        return text + invalid;
    }
}

std::string CR7BDevice::GetGainLabel(int channel, int source, int objectType)
{
    return PointLabel(channel, source, objectType, "Invalid Gain");
}

std::string CR7BDevice::GetMuteLabel(int channel, int source, int objectType)
{
    return PointLabel(channel, source, objectType, "Invalid Mute");
}

// Lists gain targets filtered by kind and returns the output count whatever kind is asked for. A
// kind other than 0 to 3 lists nothing.
int CR7BDevice::ListGains(std::vector<CItemTarget>& list, int kind)
{
    const int inputs = GetInputCount();
    const int outputs = GetOutputCount();
    const auto target = [this](int objectType, int channel, int source) {
        CItemTarget t;
        t.mac = GetMACAddress();
        t.modelCode = GetType();
        t.pointKind = objectType;
        t.channel = channel;
        t.secondIndex = source;
        t.deviceKey = GetKey();
        return t;
    };
    // Kind 0 all, 1 output gains, 2 both matrices, 3 input gains.
    for (int c = 0; c < kChannels; ++c) {
        const bool input = c < kInputs;
        // A channel counts only within the reported counts; for example, channel kInputs + 1 is
        // listed only when there are at least two outputs.
        const bool exists = input ? c < inputs : c - kInputs < outputs;
        if (exists && (kind == 0 || (kind == 3 && input) || (kind == 1 && !input)))
            list.push_back(target(kTargetChannelGain, c, 0));
    }
    if (kind == 0 || kind == 2) {
        // Matrix targets put the output's device channel (kInputs + j) in channel and the input
        // number in secondIndex.
        for (int j = 0; j < outputs; ++j)
            for (int k = 0; k < inputs; ++k)
                list.push_back(target(kTargetMatrix, kInputs + j, k));
        // The network matrix uses the network counts, which can differ from the analogue input and
        // output counts.
        for (int j = 0; j < GetNetworkOutputCount(); ++j)
            for (int k = 0; k < GetNetworkInputCount(); ++k)
                list.push_back(target(kTargetNetworkMatrix, kInputs + j, k));
    }
    return outputs;
}

void CR7BDevice::ListMutes(std::vector<CItemTarget>& list)
{
    // Mutes use the same targets as every gain kind; the returned output count is not used.
    ListGains(list, 0);
}
