// The R7C's answers to its read requests and its meter reports. Most fields become values on the device's
// parameter addresses, applied through the model, so that links, open panels and the modified mark see them as any
// other change; records without addresses (locks, library modules, presets' triplets and sets, FIR data) are read
// into place. Every reply is checked against its whole layout and its indexes before anything changes. Replies of
// the bulk read are counted whether they were taken or not, so that a damaged one cannot hold the read open.

#include "devices/r7c/R7CReplyReader.h"

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDBLimiterObj.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DynamicBandRecord.h"
#include "devices/shared/MeterWords.h"
#include "devices/shared/R7CLockRecords.h"
#include "devices/shared/R7CModuleSlots.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"

#include <algorithm>
#include <cstring>

namespace {

enum ReadBackCommand : std::int32_t {
    kReadBackMeterReport = 111,
    kReadBackFirChunk = 149,
    kReadBackFirNames = 151,
    kReadBackModuleRecord = 177,
    kReadBackChannelState = 179,
    kReadBackChannelBlocksAck = 180,
    kReadBackOutputLocks = 181,
    kReadBackOutputLocksAck = 182,
    kReadBackTriplet = 183,
    kReadBackSourceSets = 185,
};

constexpr int kReadBackPresets = 100;
constexpr int kReadBackMeterWordCount = 56;
constexpr int kReadBackMeterReportSize = 4 * kReadBackMeterWordCount;
constexpr double kReadBackLevelScale = 8388608.0; // 2^23

// Channel state: bytes the input and output layouts span, where the band records and source slots begin.
constexpr int kReadBackInputStateSize = 456;
constexpr int kReadBackOutputStateSize = 552;
constexpr int kReadBackStateBandsAt = 32;
constexpr int kReadBackStateBandSize = 24;
constexpr int kReadBackCompressorAt = 236;
constexpr int kReadBackDynamicBandsAt = 260;
constexpr int kReadBackStateSources = 4;
constexpr int kReadBackStateSourceSize = 16;

// Output locks: the five records of fixed size, the band count, and the band records behind it.
constexpr int kReadBackLocksBandCountAt = 68;
constexpr int kReadBackBandLockSize = 24;

// Module record.
constexpr int kReadBackModuleRecordSize = 552;
constexpr int kReadBackModuleIdAt = 12;

constexpr int kReadBackTripletSize = 8 + 3 * 8;
constexpr int kReadBackSourceSetsSize = 8 + 32 * 8;

constexpr int kReadBackFirChunkBytes = 1024;
constexpr int kReadBackFirChunkAt = 16;
constexpr int kReadBackFirNameSize = 64;

bool IsReadBackPreset(std::int32_t preset)
{
    return preset >= 0 && preset <= kReadBackPresets;
}

} // namespace

bool CR7CDevice::HandleReadBackReply(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    switch (command) {
    case kReadBackMeterReport:
    case kReadBackFirChunk:
    case kReadBackFirNames:
    case kReadBackModuleRecord:
    case kReadBackChannelState:
    case kReadBackChannelBlocksAck:
    case kReadBackOutputLocks:
    case kReadBackOutputLocksAck:
    case kReadBackTriplet:
    case kReadBackSourceSets:
        break;
    default:
        return false;
    }
    if (length < 0 || (length > 0 && payload == nullptr)) {
        LogIgnoredFrame("R7C", command, "no payload");
        return true;
    }
    // The device takes channel blocks and lock records with a non-zero first byte: a plain acknowledgement, which
    // the receive dispatch handles; only a zero one would carry lock records.
    if ((command == kReadBackChannelBlocksAck || command == kReadBackOutputLocksAck) && length >= 1 && payload[0] != 0)
        return false;
    // A reply reports the device's own state, which is no change to the current preset: a module slot's gain, say,
    // applied like a user's would otherwise mark the preset modified while the session merely reads the device.
    const bool suppressed = m_suppressModified;
    m_suppressModified = true;
    ReplyReader reader(*this, command, -1, length, payload);
    switch (command) {
    case kReadBackMeterReport:
        reader.MeterReport();
        break;
    case kReadBackFirChunk:
        reader.FirChunk();
        break;
    case kReadBackFirNames:
        reader.FirNames();
        break;
    case kReadBackModuleRecord:
        reader.ModuleRecord();
        break;
    case kReadBackChannelState:
        reader.ChannelState();
        break;
    case kReadBackOutputLocks:
        reader.OutputLocks(false);
        break;
    case kReadBackChannelBlocksAck:
    case kReadBackOutputLocksAck:
        reader.OutputLocks(true);
        break;
    case kReadBackTriplet:
        reader.Triplet();
        break;
    default:
        reader.SourceSets();
        break;
    }
    m_suppressModified = suppressed;
    return true;
}

const CLibraryModule* CR7CDevice::GetModuleLibraryEntry(int entry) const
{
    if (entry < 0 || entry >= kModuleLibrarySize)
        return nullptr;
    if (m_moduleLibrary.empty()) {
        // Nothing read back yet: every entry is the cleared module, kept once for all devices.
        static const CLibraryModule cleared = [] {
            CLibraryModule module;
            ClearModule(module);
            return module;
        }();
        return &cleared;
    }
    return &m_moduleLibrary[std::size_t(entry)];
}

// ---- reading and applying ----

bool CR7CDevice::ReplyReader::Holds(std::int64_t bytes) const
{
    return m_device.HasFrameBytes("R7C", m_command, m_length, bytes);
}

bool CR7CDevice::ReplyReader::Refuse(const std::string& why) const
{
    m_device.LogIgnoredFrame("R7C", m_command, why);
    return false;
}

std::int32_t CR7CDevice::ReplyReader::Int(int at) const
{
    return block_bytes::GetInt(m_data + at);
}

std::string CR7CDevice::ReplyReader::Text(int at, int size) const
{
    return ReadFixedText(m_data + at, std::size_t(size));
}

CParamValue CR7CDevice::ReplyReader::Value(int kind, int param, int sub, std::int32_t value, std::int32_t type,
                                           int extra) const
{
    const CParamAddress address(m_device.GetKey(), m_channel, kind, param, sub, extra);
    return type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, type);
}

void CR7CDevice::ReplyReader::Set(int kind, int param, int sub, std::int32_t value, std::int32_t type, int extra)
{
    m_device.Apply(Value(kind, param, sub, value, type, extra), false);
}

void CR7CDevice::ReplyReader::SetDeviceLevel(int word2, int id, int word4, std::int32_t value)
{
    m_device.Apply(CParamValue(CParamAddress(m_device.GetKey(), CParamAddress::kDeviceLevel, word2, id, word4, 0),
                               value, PVT_INDEX),
                   false);
}

int CR7CDevice::ReplyReader::BandCount() const
{
    return IsInput() ? m_device.GetInputEQBandCount(m_channel) : m_device.GetOutputEQBandCount(m_channel, 0);
}

CFilterDynObj& CR7CDevice::ReplyReader::BandSlot(int slot)
{
    CR7CSettings& settings = *m_device.m_settings;
    return IsInput() ? settings.inputs[std::size_t(m_channel)].bands[std::size_t(slot)]
                     : settings.outputs[std::size_t(m_channel - kInputs)].bands[std::size_t(slot)];
}

void CR7CDevice::ReplyReader::SetBand(int slot, int param, std::int32_t value, std::int32_t type, int extra)
{
    CFilterDynObj& band = BandSlot(slot);
    const int number = band.bandNumber;
    if (band.bandState == 0 && number >= 0 && number < BandCount() &&
        m_device.FindBandSlot(m_channel, number, 0) == slot) {
        int& selected = m_device.m_view.selectedEQBand;
        const int previous = selected;
        selected = number;
        Set(kEQKind, param, number, value, type, extra);
        selected = previous;
        return;
    }
    band.SetValue(Value(kEQKind, param, slot, value, type, extra), false, nullptr, ValueSource::Device);
    m_device.SetPresetModified(true);
}

void CR7CDevice::ReplyReader::SetCrossover(bool lowPass, int param, std::int32_t value, std::int32_t type)
{
    Set(kEQKind, param, BandCount() + (lowPass ? 1 : 0), value, type);
}

void CR7CDevice::ReplyReader::Gain(int at, int flagsAt)
{
    SetHundredths(kGainKind, 0, 0, Int(at));
    Set(kGainKind, 1, 0, Byte(flagsAt) & 1, PVT_BOOL);
    Set(kGainKind, 2, 0, Byte(flagsAt) >> 1 & 1, PVT_BOOL);
}

void CR7CDevice::ReplyReader::BandFields(int slot, int at, int qExtra)
{
    SetBand(slot, 4, Int(at), PVT_INDEX);
    SetBand(slot, 2, Int(at + 4), PVT_FREQUENCY);
    SetBand(slot, 1, Int(at + 8), PVT_HUNDREDTHS);
    SetBand(slot, 3, Int(at + 12), PVT_Q, qExtra);
    SetBand(slot, 5, Byte(at + 16), PVT_BOOL);
}

void CR7CDevice::ReplyReader::CrossoverFields(bool lowPass, int at)
{
    SetCrossover(lowPass, 4, Int(at), PVT_INDEX);
    SetCrossover(lowPass, 2, Int(at + 4), PVT_FREQUENCY);
    SetCrossover(lowPass, 5, Byte(at + 8), PVT_BOOL);
}

std::vector<CParamValue> CR7CDevice::ReplyReader::CompressorValues(int at) const
{
    return {Value(kCompressorKind, 0, 0, block_bytes::AddLimited(Int(at), kMaxLevel), PVT_HUNDREDTHS),
            Value(kCompressorKind, CCompressorObj::kReportedAttack, 0, Int(at + 4), PVT_TIME),
            Value(kCompressorKind, CCompressorObj::kReportedRelease, 0, Int(at + 8), PVT_TIME),
            Value(kCompressorKind, 4, 0, Int(at + 12), PVT_HUNDREDTHS),
            Value(kCompressorKind, 1, 0, Int(at + 16), PVT_INTEGER)};
}

void CR7CDevice::ReplyReader::Compressor(int at)
{
    for (const CParamValue& value : CompressorValues(at))
        m_device.Apply(value, false);
}

// The output limiter of the channel state: the switches first, as they decide how the other fields are taken.
std::vector<CParamValue> CR7CDevice::ReplyReader::LimiterValues() const
{
    static constexpr struct {
        int at;
        int param;
        std::int32_t type;
        bool byte;
        bool relative;
    } kLimiterFields[] = {
        {484, 11, PVT_BOOL, true, false},       {485, 12, PVT_BOOL, true, false},
        {440, 1, PVT_HUNDREDTHS, false, true},  {444, 2, PVT_TIME, false, false},
        {448, 3, PVT_INDEX, false, false},      {452, 7, PVT_HUNDREDTHS, false, false},
        {456, 8, PVT_INDEX, false, false},      {460, 4, PVT_HUNDREDTHS, false, true},
        {464, 5, PVT_TIME, false, false},       {468, 6, PVT_INDEX, false, false},
        {472, 9, PVT_HUNDREDTHS, false, false}, {476, 10, PVT_INDEX, false, false},
        {480, 0, PVT_FREQUENCY, false, false},
    };
    std::vector<CParamValue> values;
    for (const auto& field : kLimiterFields) {
        const std::int32_t value =
            field.byte ? Byte(field.at) : block_bytes::AddLimited(Int(field.at), field.relative ? kMaxLevel : 0);
        values.push_back(Value(kLimiterKind, field.param, 0, value, field.type));
    }
    return values;
}

void CR7CDevice::ReplyReader::LimiterFirstSection(int at)
{
    // The mode first, as reported: a user's switch to automatic mode would reset fields the device reports apart.
    Set(kLimiterKind, CDBLimiterObj::kReportedAutoMode, 0, Int(at + 20) != 0 ? 1 : 0, PVT_BOOL);
    SetHundredths(kLimiterKind, 1, 0, block_bytes::AddLimited(Int(at), kMaxLevel));
    Set(kLimiterKind, 2, 0, Int(at + 4), PVT_TIME);
    Set(kLimiterKind, 3, 0, Int(at + 8), PVT_INDEX);
    SetHundredths(kLimiterKind, 7, 0, Int(at + 12));
    Set(kLimiterKind, 8, 0, Int(at + 16), PVT_INDEX);
}

void CR7CDevice::ReplyReader::DynamicBand(int band, int at)
{
    for (const CParamValue& value :
         dynamic_band_record::Values(m_device.GetKey(), m_channel, kDynamicEQKind, band, m_data + at, kMaxLevel))
        m_device.Apply(value, false);
}

// ---- meters ----

// 56 words: five per input (level, compressor, three dynamic-EQ bands), then per half of the outputs four limiter
// and four level words; the message error count may follow. Only the meters someone shows are applied: the
// control panel's pages, the system monitor's tiles, and the system view's module boxes, which draw their outputs'
// levels and light a clip mark from the limiter words.
void CR7CDevice::ReplyReader::MeterReport()
{
    if (!Holds(kReadBackMeterReportSize))
        return;
    CR7CDevice& d = m_device;
    const bool monitor = d.m_core != nullptr && d.m_core->IsMonitorShown();
    const bool systemView = d.m_core != nullptr && d.m_core->IsSystemViewShown();
    const bool shown = d.m_panel != nullptr && d.m_panel->IsShown();
    const CR7CPanelState& view = d.m_view;
    const bool channelPages =
        shown && view.page >= CR7CPanelState::kOutputRouting && view.page <= CR7CPanelState::kOutputProc;
    // The System page's overview shows every channel's level too.
    const bool levels = channelPages || (shown && view.page == CR7CPanelState::kSystem);
    const bool inputPage = shown && view.page == CR7CPanelState::kInputProc;
    const bool compressor = inputPage && view.inputSubPage == CR7CPanelState::kEQSubPage;
    const bool outputs = shown && view.page == CR7CPanelState::kOutputProc;
    const int key = d.GetKey();

    std::vector<CParamValue> values;
    auto add = [&](int channel, int kind, int sub, std::int32_t hundredths) {
        values.emplace_back(CParamAddress(key, channel, kind, 0, sub, 0), hundredths);
    };
    int w = 0;
    for (int c = 0; c < kInputs; ++c, w += 5) {
        if (monitor || levels)
            add(c, 7, 0, meter_words::InputLevel(Int(4 * w)));
        if (compressor)
            add(c, 10, 0, meter_words::Decibels(double(Int(4 * (w + 1))), kReadBackLevelScale));
        if (inputPage && view.inputSubPage == CR7CPanelState::kDEQSubPage && view.selectedChannel == c)
            for (int k = 0; k < CR7CInputChannel::kDynamicBands; ++k)
                add(c, 9, k, meter_words::SignedReduction(Int(4 * (w + 2 + k))));
    }
    for (int half = 0; half < 2; ++half, w += 8)
        for (int o = 0; o < 4; ++o) {
            const int channel = kInputs + 4 * half + o;
            if (monitor || systemView || outputs)
                add(channel, 8, 0, meter_words::UnsignedReduction(Int(4 * (w + o))));
            if (monitor || systemView || levels)
                add(channel, 7, 0, meter_words::OutputLevel(Int(4 * (w + 4 + o))));
        }
    if (m_length >= kReadBackMeterReportSize + 4) {
        const std::int32_t errors = Int(kReadBackMeterReportSize);
        if (errors != d.m_errorCount) {
            d.m_errorCount = errors;
            if (shown && view.page == CR7CPanelState::kSystem)
                d.RepaintPanel();
        }
    }
    if (d.GetOwner() != nullptr && (!values.empty() || monitor))
        d.GetOwner()->ApplyDeviceReport(key, std::move(values), monitor);
    // Behind the values just applied, so that the boxes draw the new levels.
    if (systemView)
        d.PostToMainWindow(WM_REDRAW_MODULE_OBJECTS);
}

// ---- channel state ----

void CR7CDevice::ReplyReader::ChannelState()
{
    CR7CDevice& d = m_device;
    if (!Holds(4)) {
        d.OnBulkReply();
        return;
    }
    m_channel = Int(0);
    if (m_channel < 0 || m_channel >= kChannels) {
        Refuse("channel " + std::to_string(m_channel));
        d.OnBulkReply();
        return;
    }
    const int slots = IsInput() ? CR7CInputChannel::kBands : CR7COutputChannel::kBands;
    if (!Holds(IsInput() ? kReadBackInputStateSize : kReadBackOutputStateSize)) {
        d.OnBulkReply();
        return;
    }
    for (int k = 0; k < slots; ++k) {
        const std::int32_t state = Int(kReadBackStateBandsAt + kReadBackStateBandSize * k + 20);
        if (state != 0 && state != -1) {
            Refuse("band state " + std::to_string(state));
            d.OnBulkReply();
            return;
        }
    }

    const bool suppressed = d.m_suppressModified;
    d.m_suppressModified = true;
    Gain(12, 16);
    Set(kDelayKind, 0, 0, Int(20), PVT_DELAY);

    // The reply says which band slots are in use and which number each shows; the values follow on that basis.
    for (int k = 0; k < slots; ++k) {
        const int at = kReadBackStateBandsAt + kReadBackStateBandSize * k;
        CFilterDynObj& band = BandSlot(k);
        band.SetDefaults();
        band.SetBandState(Int(at + 20));
        band.SetBandNumber(std::int8_t(Byte(at + 17)));
    }
    if (!IsInput())
        PlaceReportedBandLocks();
    for (int k = 0; k < slots; ++k) {
        const int at = kReadBackStateBandsAt + kReadBackStateBandSize * k;
        if (Int(at + 20) != -1)
            BandFields(k, at, IsInput() ? 0 : 1);
    }
    const int filtersAt = kReadBackStateBandsAt + kReadBackStateBandSize * slots;
    CrossoverFields(false, filtersAt);
    if (!IsInput()) {
        SetCrossover(false, 6, Byte(filtersAt + 9), PVT_INDEX);
        CrossoverFields(true, filtersAt + 12);
        SetCrossover(true, 6, Byte(filtersAt + 21), PVT_INDEX);
    }
    if (d.m_panel)
        d.m_panel->InvalidateEQCurves();
    d.m_view.selectedEQBand = -1;

    int sourcesAt = 0;
    if (IsInput()) {
        Compressor(kReadBackCompressorAt);
        for (int band = 0; band < CR7CInputChannel::kDynamicBands; ++band)
            DynamicBand(band, kReadBackDynamicBandsAt + dynamic_band_record::kSize * band);
        sourcesAt = 392;
    } else {
        for (const CParamValue& value : LimiterValues())
            m_device.Apply(value, false);
        sourcesAt = 488;
    }

    // The device's routing is taken as it is: source gains do not switch the routing mode meanwhile.
    const bool routingEdit = d.m_routingEdit;
    d.m_routingEdit = true;
    const int key = d.GetKey();
    for (int i = 0; i < kReadBackStateSources; ++i) {
        const int at = sourcesAt + kReadBackStateSourceSize * i;
        Set(kSourceGainKind, 0, key, Int(at), PVT_HUNDREDTHS, i);
        Set(kSourceGainKind, 1, key, Byte(at + 4) != 0 ? 1 : 0, PVT_BOOL, i);
        Set(kSourceSelectKind, 0, i, Int(at + 8), PVT_INDEX);
        Set(kSourceSelectKind, 1, i, Byte(at + 12), PVT_INDEX);
    }
    d.m_routingEdit = routingEdit;
    d.m_suppressModified = suppressed;
    d.OnBulkReply();
}

// ---- output locks ----

// The device reads an output's band locks before its state: the records go to the bands by the numbers the state
// has just given them, before the band values, which the records bound, are applied.
void CR7CDevice::ReplyReader::PlaceReportedBandLocks()
{
    const int output = m_channel - kInputs;
    const auto& reported = m_device.m_reportedBandLocks[std::size_t(output)];
    if (!reported)
        return;
    CR7COutputLocks& locks = m_device.m_currentLocks[std::size_t(output)];
    const CFilterDynObjLock unlocked = CR7COutputLocks().bands[0];
    locks.bands.fill(unlocked);
    for (std::size_t j = 0; j < reported->size(); ++j) {
        const int slot = m_device.FindBandSlot(m_channel, int(j), 0);
        if (slot != kNoBand)
            locks.bands[std::size_t(slot)] = (*reported)[j];
    }
}

void CR7CDevice::ReplyReader::OutputLocks(bool acknowledgement)
{
    CR7CDevice& d = m_device;
    auto fail = [&] {
        if (!acknowledgement)
            d.OnBulkReply();
    };
    if (!Holds(kReadBackLocksBandCountAt + 4))
        return fail();
    const std::int32_t channel = Int(0);
    const std::int32_t preset = Int(4);
    if (channel < kInputs || channel >= kChannels || !IsReadBackPreset(preset)) {
        Refuse("output " + std::to_string(channel) + " of preset " + std::to_string(preset));
        return fail();
    }
    const int bands = int(Byte(kReadBackLocksBandCountAt)) | int(Byte(kReadBackLocksBandCountAt + 1)) << 8;
    if (bands > CR7COutputLocks::kBands) {
        Refuse(std::to_string(bands) + " band records");
        return fail();
    }
    // The current settings' records follow the count's two bytes and two more, a preset's four more.
    const int recordsAt = kReadBackLocksBandCountAt + 2 + (preset == 0 ? 2 : 4);
    if (!Holds(recordsAt + kReadBackBandLockSize * bands))
        return fail();

    CR7COutputLocks& locks = d.LocksOfPreset(preset)[channel - kInputs];
    int at = 12;
    at += ReadLockBlock(locks.gain, m_data + at);
    at += ReadLockBlock(locks.delay, m_data + at);
    at += ReadLockBlock(locks.highPass, m_data + at);
    at += ReadLockBlock(locks.lowPass, m_data + at);
    ReadLockBlock(locks.limiter, m_data + at);
    if (preset == 0) {
        auto& reported = d.m_reportedBandLocks[std::size_t(channel - kInputs)].emplace(std::size_t(bands));
        for (int j = 0; j < bands; ++j)
            ReadLockBlock(reported[std::size_t(j)], m_data + recordsAt + kReadBackBandLockSize * j);
    }
    // Record j belongs to the band showing number j.
    for (int j = 0; j < bands; ++j) {
        const int slot = d.FindBandSlot(channel, j, preset);
        if (slot != kNoBand)
            ReadLockBlock(locks.bands[std::size_t(slot)], m_data + recordsAt + kReadBackBandLockSize * j);
    }
    if (!acknowledgement)
        d.OnBulkReply();
}

// ---- module record ----

void CR7CDevice::ReplyReader::ModuleRecord()
{
    CR7CDevice& d = m_device;
    if (!Holds(kReadBackModuleRecordSize)) {
        d.OnBulkReply();
        return;
    }
    const std::int32_t slot = Int(0);
    const std::int32_t preset = Int(4);
    // The current settings' slot record and a preset's library entry place the later fields differently.
    const bool current = preset == 0;
    const std::int32_t channelCount = current ? std::int8_t(Byte(484)) : Int(492);
    if (slot < 0 || slot >= kModuleSlots || !IsReadBackPreset(preset) || channelCount < 0 ||
        channelCount > CLibraryModule::kMaxChannels) {
        Refuse("slot " + std::to_string(slot) + " of preset " + std::to_string(preset) + ", " +
               std::to_string(channelCount) + " channels");
        d.OnBulkReply();
        return;
    }
    if (!current && d.m_moduleLibrary.empty()) {
        d.m_moduleLibrary.resize(kModuleLibrarySize);
        for (CLibraryModule& entry : d.m_moduleLibrary)
            ClearModule(entry);
    }
    CLibraryModule& module = current ? d.m_moduleSlots[std::size_t(slot)] : d.m_moduleLibrary[std::size_t(preset - 1)];
    boost::uuids::uuid id{};
    std::memcpy(id.data, m_data + kReadBackModuleIdAt, 16);
    module.identifier = CUUID(id);
    module.firstText = Text(28, 64);
    module.displayName = Text(92, 64);
    for (int c = 0; c < CLibraryModule::kMaxChannels; ++c)
        module.channelNames[std::size_t(c)] = Text(156 + 12 * c, 12);
    module.thirdText = Text(228, 256);
    module.channelCount = channelCount;
    module.valueD = Int(current ? 488 : 496);
    module.password = Text(current ? 492 : 500, 32);
    std::memcpy(module.channelBytes.data(), m_data + (current ? 524 : 484), CLibraryModule::kMaxChannels);
    if (!current) {
        module.gain.gain = Int(532);
        module.gain.flags = Byte(536);
        module.delay.ReadBlock(m_data + 540);
        d.OnBulkReply();
        return;
    }
    auto setModule = [&](int kind, int param, std::int32_t value, std::int32_t type) {
        const CParamAddress address(d.GetKey(), kModuleSpace, kind, param, slot, 0);
        d.Apply(type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, type), false);
    };
    setModule(kGainKind, 0, Int(532), PVT_HUNDREDTHS);
    setModule(kGainKind, 1, Byte(536) & 1, PVT_BOOL);
    setModule(kGainKind, 2, Byte(536) >> 1 & 1, PVT_BOOL);
    setModule(kDelayKind, 0, Int(540), PVT_DELAY);
    setModule(kDelayKind, 1, Int(544), PVT_DELAY);
    // A module with a password is locked again, whatever was unlocked before.
    if (!module.password.empty())
        d.m_moduleUnlocked[std::size_t(slot)] = 0;
    d.m_slotCopies[std::size_t(slot)] = module;
    if (d.m_view.page == CR7CPanelState::kModules && d.m_panel) {
        d.ShowPage(CR7CPanelState::kModules);
        d.RefreshPanelWindow();
    }
    d.OnBulkReply();
}

// ---- source triplets and source-select sets ----

void CR7CDevice::ReplyReader::Triplet()
{
    CR7CDevice& d = m_device;
    if (!Holds(kReadBackTripletSize)) {
        d.OnBulkReply();
        return;
    }
    const std::int32_t input = Int(0);
    const std::int32_t preset = Int(4);
    if (input < 0 || input >= kInputs || !IsReadBackPreset(preset)) {
        Refuse("input " + std::to_string(input) + " of preset " + std::to_string(preset));
        d.OnBulkReply();
        return;
    }
    for (int l = 0; l < 3; ++l) {
        const int at = 8 + 8 * l;
        if (preset != 0) {
            d.SettingsOfPreset(preset)->triplets[std::size_t(input)].entries[std::size_t(l)].ReadBlock(m_data + at);
            continue;
        }
        SetDeviceLevel(input, 65, l, Byte(at + 4));
        SetDeviceLevel(input, 66, l, Int(at));
    }
    d.OnBulkReply();
}

void CR7CDevice::ReplyReader::SourceSets()
{
    CR7CDevice& d = m_device;
    if (!Holds(kReadBackSourceSetsSize))
        return;
    const std::int32_t preset = Int(0);
    if (!IsReadBackPreset(preset)) {
        Refuse("preset " + std::to_string(preset));
        return;
    }
    if (preset != 0) {
        CR7CSourceSelectSets& sets = d.m_presetSourceSets[std::size_t(preset - 1)];
        const std::uint8_t* at = m_data + 8;
        for (CSourceSelectObj& entry : sets.setA)
            at += entry.ReadBlock(at);
        for (CSourceSelectObj& entry : sets.setB)
            at += entry.ReadBlock(at);
        for (CSourceSelectObj& entry : sets.setC)
            at += entry.ReadBlock(at);
        return;
    }
    // Set A entries 0-7 (ids 55, 56), set B 8-15 (57, 58), set C 16-31 (59, 60): the enable, then the source.
    for (int e = 0; e < 32; ++e) {
        const int at = 8 + 8 * e;
        const int id = e < 8 ? 55 : e < 16 ? 57 : 59;
        const int entry = e < 8 ? e : e < 16 ? e - 8 : e - 16;
        SetDeviceLevel(0, id, entry, Byte(at + 4));
        SetDeviceLevel(0, id + 1, entry, Int(at));
    }
}

// ---- FIR data ----

void CR7CDevice::ReplyReader::FirChunk()
{
    CR7CDevice& d = m_device;
    if (!Holds(12))
        return;
    const std::int32_t output = Int(0);
    const std::int32_t preset = Int(4);
    const std::int32_t chunk = Int(8);
    const int chunks = GetFIRTapCount(1) * 4 / kReadBackFirChunkBytes;
    if (output < 0 || output >= kOutputs || !IsReadBackPreset(preset) || chunk < 0 || chunk >= chunks) {
        Refuse("output " + std::to_string(output) + " of preset " + std::to_string(preset) + ", chunk " +
               std::to_string(chunk));
        if (IsReadBackPreset(preset) && preset != 0)
            d.OnBulkReply();
        return;
    }
    if (Holds(kReadBackFirChunkAt + kReadBackFirChunkBytes)) {
        const CR7CPresetHeader& header = *d.HeaderOfPreset(preset);
        // Only an output the FIR configuration uses keeps taps.
        if (header.firMode == 1 && (header.firChannelMask >> output & 1) != 0) {
            auto& taps = d.SettingsOfPreset(preset)->outputs[std::size_t(output)].firCoefficients;
            constexpr int kWords = kReadBackFirChunkBytes / 4;
            for (int i = 0; i < kWords; ++i)
                taps[std::size_t(chunk * kWords + i)] = Int(kReadBackFirChunkAt + 4 * i);
        }
    }
    // The preset read asks for every chunk of a preset and counts each answer; the current settings' are extra.
    if (preset != 0)
        d.OnBulkReply();
}

void CR7CDevice::ReplyReader::FirNames()
{
    CR7CDevice& d = m_device;
    if (!Holds(4))
        return;
    const std::int32_t preset = Int(0);
    if (!IsReadBackPreset(preset)) {
        Refuse("preset " + std::to_string(preset));
        return;
    }
    if (Holds(4 + kOutputs * kReadBackFirNameSize)) {
        CR7CSettings& settings = *d.SettingsOfPreset(preset);
        for (int o = 0; o < kOutputs; ++o)
            settings.outputs[std::size_t(o)].firName =
                CUTF8String(Text(4 + kReadBackFirNameSize * o, kReadBackFirNameSize));
    }
    if (preset != 0)
        d.OnBulkReply();
}
