// What the X9 does with what the device sends: device-level frames, and the channel blocks of a read or of a
// change made at the device.
#include "devices/x9/CX9Device.h"

#include "comm/dsp/BlockBytes.h"
#include "core/IDevicePanel.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "core/IFamilyHost.h"
#include "devices/shared/LinkGroupChange.h"
#include "devices/shared/MeterWords.h"
#include "devices/shared/ReportedWords.h"
#include "devices/x9/X9Pages.h"
#include "foundation/Messages.h"
#include "platform/CWindow.h"
#include "devices/shared/SlotImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kInfoAnswerSize = 8 + CDeviceInfoRecord::kSize;

std::int32_t Word(const std::uint8_t* at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | at[i];
    return std::int32_t(v);
}

CParamValue Make(const CParamAddress& address, std::int32_t value, std::int32_t type)
{
    return type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, type);
}

// The fields of one channel's answer, each handed on as a value of that channel; the parts both answers hold
// alike are read here once.
class ChannelAnswerFields {
public:
    ChannelAnswerFields(std::int32_t key, int channel, std::function<void(const CParamValue&)> apply)
        : m_key(key), m_channel(channel), m_apply(std::move(apply))
    {}

    void operator()(int type, int param, int sub, std::int32_t value, std::int32_t valueType) const
    {
        m_apply(Make(CParamAddress(m_key, m_channel, type, param, sub, 0), value, valueType));
    }
    // The gain word, then the mute and phase bits of byte 12.
    void Gain(const std::uint8_t* data) const
    {
        (*this)(0, 0, 0, Word(data), PVT_HUNDREDTHS);
        (*this)(0, 1, 0, data[12] & 1, PVT_BOOL);
        (*this)(0, 2, 0, data[12] >> 1 & 1, PVT_BOOL);
    }
    // A 20-byte EQ band: type, frequency, gain and Q words, the bypass byte and, on outputs, the lock byte.
    void Band(int sub, const std::uint8_t* band, bool withLock) const
    {
        (*this)(3, CFilterObj::kReportedType, sub, Word(band), PVT_INDEX);
        (*this)(3, 2, sub, Word(band + 4), PVT_FREQUENCY);
        (*this)(3, 1, sub, Word(band + 8), PVT_HUNDREDTHS);
        (*this)(3, 3, sub, Word(band + 12), PVT_Q);
        (*this)(3, 5, sub, band[16] != 0, PVT_BOOL);
        if (withLock)
            (*this)(3, 6, sub, band[17], PVT_INDEX);
    }
    // A 12-byte crossover filter: type and frequency words, the bypass byte and, on outputs, the lock byte.
    void CrossoverFilter(int sub, const std::uint8_t* filter, bool withLock) const
    {
        (*this)(3, CFilterObj::kReportedType, sub, Word(filter), PVT_INDEX);
        (*this)(3, 2, sub, Word(filter + 4), PVT_FREQUENCY);
        (*this)(3, 5, sub, filter[8] != 0, PVT_BOOL);
        if (withLock)
            (*this)(3, 6, sub, filter[9], PVT_INDEX);
    }

private:
    std::int32_t m_key;
    int m_channel;
    std::function<void(const CParamValue&)> m_apply;
};

// How the log names the family in the lines of the frames it drops.
constexpr const char* kX9LogName = "X9";
// The sub-index of the program's channel request, which its answer repeats.
constexpr std::int32_t kChannelAnswerKind = -1;
// The parameter blocks a preset slot is read in.
constexpr int kPresetBlocks = 2;

} // namespace

void CX9Device::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    // A refused or failed transfer ends the upload with its failure and clears transfer-busy there.
    if (HandleTransferAnswer(command, length, payload))
        return;
    if (length < 0 || (length > 0 && !payload))
        return;
    switch (command) {
    case DEVCMD_GET_INFO:
        OnInfo(length, payload);
        break;
    case DEVCMD_POLL:
        OnMeters(length, payload);
        break;
    case DEVCMD_GET_PRESET_LIST:
        OnPresetDirectoryAnswer(PresetSlots(), length, payload);
        break;
    case DEVCMD_GET_PRESET_HEADER:
        OnPresetHeaderAnswer(PresetSlots(), length, payload);
        break;
    case DEVCMD_GET_PRESET_DATA:
        OnPresetBlockAnswer(PresetSlots(), length, payload);
        break;
    case DEVCMD_SET_BLOCK:
        StepTransferProgress();
        break;
    case DEVCMD_RECALL_PRESET:
        OnRecallAnswer();
        break;
    case DEVCMD_STATUS_REPORT:
        if (!HasFrameBytes(kX9LogName, command, length, kStatusBlockSize))
            break;
        std::copy(payload, payload + kStatusBlockSize, m_statusBlock.begin());
        PostToMainWindow(WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(m_key));
        break;
    case DEVCMD_NOTIFY:
        if (!HasFrameBytes(kX9LogName, command, length, 4))
            break;
        PostReportedWord(*this, command, Word(payload));
        break;
    default:
        break;
    }
}

void CX9Device::OnRecallAnswer()
{
    // The answer names no slot: the device took the program's recall of the slot asked, which the model applied when
    // it was sent, or took it again after its first answer (the program wrote it again), over whatever it did
    // between, links made at its panel included, so the slot is applied again under what still waits. Either way
    // the device holds the slot's links, and makes its reports under them until it takes the next recall waiting.
    const std::optional<std::int32_t> asked = AskedFirstWord(DEVCMD_RECALL_PRESET);
    const std::optional<std::int32_t> again = AskedAgainFirstWord(DEVCMD_RECALL_PRESET);
    const std::optional<std::int32_t> slot = asked ? asked : again;
    // A delete of the slot waiting behind the recall empties the model's copy at once; the device held the slot when
    // it recalled it, its links included (a delete leaves the slot's header), and where it recalled it again the
    // current settings are read back (TakeRecallMadeAtDevice), the model holding no copy the device is known to hold.
    if (!slot || (!IsPresetValid(*slot) && !IsSlotChangeWaiting(*slot)))
        return;
    m_deviceLinkMasks = m_presetHeaders[std::size_t(*slot)].linkMasks;
    if (again)
        TakeRecallMadeAtDevice(*again);
}

void CX9Device::OnInfo(std::int32_t length, const std::uint8_t* payload)
{
    // Two words the family does not read, then the record.
    if (!HasFrameBytes(kX9LogName, DEVCMD_GET_INFO, length, kInfoAnswerSize))
        return;
    const std::int32_t oldRate = m_info.sampleRate;
    m_info.ReadFrom(payload + 8);
    SetName(m_info.GetName());
    ApplySampleRateToPanel();
    if (m_panel)
        m_panel->ShowPage(m_panel->GetCurrentPage());
    if (m_core && m_info.systemFlag != std::int32_t(m_core->IsGlobalMute()))
        SendSystemFlag(m_core->IsGlobalMute() ? 1 : 0);
    if (m_info.sampleRate != oldRate && m_panel) {
        m_panel->ShowPage(m_panel->GetCurrentPage());
        RepaintPanel();
    }
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
}

void CX9Device::OnMeters(std::int32_t length, const std::uint8_t* payload)
{
    const int inputs = GetInputCount();
    // Four words per input, eight output dynamic-EQ words, four skipped, four limiter and four output words.
    const std::int64_t words = 4 * std::int64_t(inputs) + 20;
    if (!HasFrameBytes(kX9LogName, DEVCMD_POLL, length, 4 * words))
        return;
    int next = 0;
    auto word = [&]() { return Word(payload + 4 * next++); };
    std::vector<CParamValue> values;
    auto add = [&](int channel, int type, int band, std::int32_t hundredths) {
        values.emplace_back(CParamAddress(m_key, channel, type, 0, band, 0), hundredths);
    };
    for (int c = 0; c < inputs; ++c) {
        add(c, 7, 0, meter_words::InputLevel(word()));
        add(c, 10, 0, meter_words::SignedReduction(word()));
        add(c, 9, 0, meter_words::SignedReduction(word()));
        add(c, 9, 1, meter_words::SignedReduction(word()));
    }
    for (int k = 0; k < CX9Settings::kOutputSlots; ++k)
        for (int band = 0; band < CX9Settings::kDynamicBands; ++band)
            add(inputs + k, 9, band, meter_words::SignedReduction(word()));
    next += 4;
    for (int k = 0; k < CX9Settings::kOutputSlots; ++k)
        add(inputs + k, 8, 0, meter_words::UnsignedReduction(word()));
    for (int k = 0; k < CX9Settings::kOutputSlots; ++k)
        add(inputs + k, 7, 0, meter_words::OutputLevel(word()));
    // Meters of output slots the model does not have address no block; the model drops them.
    if (m_owner)
        m_owner->ApplyDeviceReport(m_key, std::move(values), m_core && m_core->IsMonitorShown());
}

std::uint8_t* CX9Device::StoredSlotFlags()
{
    return m_presetValid.data();
}

CDSPDevice::PresetSlotTable CX9Device::PresetSlots() const
{
    return {.logName = kX9LogName,
            .slots = kSlots,
            .blocks = kPresetBlocks,
            .headerSize = CX9PresetHeader::kSize,
            // The directory may list every slot the device object holds; only those the protocol carries are asked.
            .askedSlots = kProtocolSlots,
            .reportedChannels = GetChannelCount(),
            .presetsPage = X9Pages::kPageMixer};
}

bool CX9Device::IsPanelOnPage(int page) const
{
    return m_panel && m_panel->GetCurrentPage() == page;
}

void CX9Device::ShowCurrentPageAgain()
{
    if (!m_panel)
        return;
    m_panel->ShowPage(m_panel->GetCurrentPage());
    RepaintPanel();
}

bool CX9Device::TakeCurrentHeader(const std::uint8_t* image)
{
    m_currentHeader.ReadFrom(image);
    m_deviceLinkMasks = m_currentHeader.linkMasks;
    return false;
}

void CX9Device::TakeSlotHeader(int slot, const std::uint8_t* image)
{
    m_presetHeaders[std::size_t(slot)].ReadFrom(image);
}

bool CX9Device::TakeSlotBlock(int slot, int block, const std::uint8_t* bytes, std::int32_t length, CMendTally& mended)
{
    return ReadPresetBlock(EditSlotSettings(slot), block, bytes, length, mended);
}

void CX9Device::ApplyFromDevice(const CParamValue& value)
{
    if (m_core)
        m_core->SetParamValue(value, CParamChange::NotSent(nullptr));
}

bool CX9Device::OnObjectMessage(CDeviceMessage* message)
{
    if (!message)
        return false;
    const int channel = message->GetIndex();
    if (channel < 0 || channel >= GetChannelCount())
        return false;
    // Every frame about a channel carries the whole channel, whatever its header: the answer to the program's
    // channel request {channel, -1, 104}, the device's answer to the program's single-object set (the channel
    // after it took the set's whole block), or its report of a change made at the device. What the last two
    // changed reaches the linked channels as the device's own link carried it.
    const bool answersOwnSet = IsAnswerToOwnRequest() && message->GetSubIndex() != kChannelAnswerKind;
    const link_group::DeviceReport report(*this, answersOwnSet);
    const bool input = channel < GetInputCount();
    // The layout has no length of its own: a frame short of it is never applied in part.
    if (message->GetLength() < (input ? kInputAnswerSize : kOutputAnswerSize)) {
        LogIgnoredFrame(kX9LogName, message->GetCommand(), "channel " + std::to_string(channel) + " answer too short");
        return false;
    }
    m_applyingSettings = 1;
    if (input)
        OnInputAnswer(channel, message->GetPayload());
    else
        OnOutputAnswer(channel, message->GetPayload());
    m_applyingSettings = 0;
    return true;
}

// Neither channel answer carries the channel's dynamic-EQ bands: the program's copy, the bands the device holds
// since the last recall or edit, stays as it is.
void CX9Device::OnInputAnswer(int channel, const std::uint8_t* data)
{
    const ChannelAnswerFields field(m_key, channel, [this](const CParamValue& v) { ApplyFromDevice(v); });
    field.Gain(data);
    for (int b = 0; b < CX9Settings::kInputBands; ++b)
        field.Band(b, data + 16 + 20 * b, false);
    field.CrossoverFilter(CX9Settings::kInputBands, data + 136, false);
    field(5, 0, 0, block_bytes::AddLimited(Word(data + 148), GetCompressorMaxLevel()), PVT_HUNDREDTHS);
    field(5, CCompressorObj::kReportedAttack, 0, Word(data + 152), PVT_TIME);
    field(5, CCompressorObj::kReportedRelease, 0, Word(data + 156), PVT_TIME);
    field(5, 4, 0, Word(data + 160), PVT_HUNDREDTHS);
    field(5, 1, 0, Word(data + 164), PVT_INTEGER);
    field(2, 0, 0, Word(data + 260), PVT_DELAY);
}

void CX9Device::OnOutputAnswer(int channel, const std::uint8_t* data)
{
    const int inputs = GetInputCount();
    const ChannelAnswerFields field(m_key, channel, [this](const CParamValue& v) { ApplyFromDevice(v); });
    field.Gain(data);
    field(0, 6, 0, data[13], PVT_INDEX);
    for (int i = 0; i < inputs; ++i) {
        const std::uint8_t* point = data + 16 + 16 * i;
        // The mixer controls address a crosspoint with the device key in the sub-index word and the input in extra.
        auto crosspoint = [&](int param, std::int32_t value, std::int32_t valueType) {
            ApplyFromDevice(Make(CParamAddress(m_key, channel, 1, param, m_key, i), value, valueType));
        };
        crosspoint(0, Word(point), PVT_HUNDREDTHS);
        crosspoint(1, point[12] != 0, PVT_BOOL);
        crosspoint(6, point[13], PVT_INDEX);
    }
    const int bands = 16 + 16 * inputs;
    for (int b = 0; b < CX9Settings::kOutputBands; ++b)
        field.Band(b, data + bands + 20 * b, true);
    const int f = 176 + 16 * inputs;
    field.CrossoverFilter(CX9Settings::kOutputBands, data + f, true);
    field.CrossoverFilter(CX9Settings::kOutputBands + 1, data + f + 12, true);
    field(4, 0, 0, block_bytes::AddLimited(Word(data + f + 112), GetLimiterMaxLevel()), PVT_HUNDREDTHS);
    field(4, 1, 0, Word(data + f + 116), PVT_TIME);
    field(4, 2, 0, Word(data + f + 120), PVT_INDEX);
    field(4, 3, 0, Word(data + f + 124), PVT_HUNDREDTHS);
    field(4, 4, 0, Word(data + f + 128), PVT_INDEX);
    field(4, CLimiterObj::kReportedAutoMode, 0, Word(data + f + 132) != 0, PVT_BOOL);
    field(4, 7, 0, data[f + 136], PVT_INDEX);
    field(2, 0, 0, Word(data + f + 140), PVT_DELAY);
    field(2, 2, 0, data[f + 148], PVT_INDEX);
}

void CX9Device::ReadCurrentSettingsAgain()
{
    QueueReportsRead(PresetSlots());
}

CDevice::PendingAction CX9Device::SlotImage(int from, int into, bool withSettings)
{
    return preset_files::SlotImageStep(PresetFileRecords(), kProtocolSlots, from, into, withSettings);
}

CDevice::PendingAction CX9Device::SlotNameImage(int slot)
{
    return preset_files::SlotNameStep(PresetFileRecords().slotHeaders, kProtocolSlots, slot);
}

CDevice::PendingAction CX9Device::CurrentHeaderStep(std::int32_t command)
{
    // The routing message carries the channel names alone.
    if (command == DEVCMD_SET_ROUTING)
        return PartsAsNow(m_currentHeader.channelNames);
    if (command == DEVCMD_SET_LINKS)
        return PartsAsNow(m_currentHeader.linkMasks);
    return {};
}

std::uint8_t* CX9Device::CurrentPresetByte()
{
    return &m_info.inputMode;
}

std::uint8_t CX9Device::CurrentPresetNumber(int slot) const
{
    return std::uint8_t(slot);
}

std::uint8_t CX9Device::NoCurrentPreset() const
{
    return kNoPreset;
}
