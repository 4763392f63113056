/*
 * Emulates an R7A device: an information record, the current settings (preset number 0) and
 * kPresetSlots stored presets, each with a header and FIR data, answered from and written into by
 * the program's frames. All state sits in one State behind one mutex. The request handler and the
 * level-report source capture the shared_ptr to that State, so they keep it alive and share it
 * with the object's accessors. Frames to index -1 go to AnswerDevice; channel frames become
 * channel information or object sets on the current settings. FIR coefficient chunks wait in
 * pendingChunks until a FIR configuration for the same preset lays them out.
 */
#include "tests/emulator/r7a/CEmuR7ADevice.h"

#include "tests/emulator/CEmuDspObjects.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/EmuLevelReports.h"
#include "tests/emulator/EmuPresetRecall.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// The frame index that addresses the device itself rather than one of its channels.
constexpr int32_t kDeviceIndex = -1;

// Commands the device answers or takes.
constexpr int32_t kGetInfo = 104;
constexpr int32_t kPoll = 111;
constexpr int32_t kSetName = 113;
constexpr int32_t kStorePreset = 114;
constexpr int32_t kRecallPreset = 115;
constexpr int32_t kDeletePreset = 116;
constexpr int32_t kRenamePreset = 117;
constexpr int32_t kGetPresetList = 118;
constexpr int32_t kGetPresetHeader = 119;
constexpr int32_t kGetPresetData = 120;
constexpr int32_t kSetRouting = 122;
constexpr int32_t kSetSystemFlag = 123;
constexpr int32_t kSetPresetHeader = 125;
constexpr int32_t kSetBlock = 126;
constexpr int32_t kSetLinks = 127;
constexpr int32_t kSetInputMode = 130;
constexpr int32_t kSetLock = 131;
constexpr int32_t kSetPermissions = 133;
constexpr int32_t kSetRecallFlags = 134;
constexpr int32_t kSetFirConfig = 146;
constexpr int32_t kFirCoefficients = 147;
constexpr int32_t kGetFirCoefficients = 149;
constexpr int32_t kFirNames = 150;
constexpr int32_t kGetFirNames = 151;

constexpr size_t kInfoAnswerRecord = 8; // the record's offset in the answer to 104
constexpr size_t kDeviceNameSize = 50;
constexpr size_t kPresetNameSize = 64;
constexpr size_t kChannelNameSize = 12;
constexpr int kCoefficientsPerChunk = 256;

// Taps per FIR channel for a header's mode byte; any other mode, 0 included, means no FIR, and the
// 0 it returns makes callers skip the coefficient layout.
int FirTaps(uint8_t mode)
{
    switch (mode) {
    case 1:
        return 256;
    case 2:
        return 512;
    case 3:
        return 1024;
    default:
        return 0;
    }
}

// Writes text into a zero-padded field, cut so that a zero byte always ends it.
void PutText(std::vector<uint8_t>& bytes, size_t offset, size_t size, const std::string& text)
{
    // The whole field is zeroed first and at most size - 1 bytes are copied, so the last byte
    // stays zero; a 70-character name in a 64-byte field keeps 63 characters. The field must lie
    // inside bytes and size must be at least 1.
    std::fill_n(bytes.begin() + std::ptrdiff_t(offset), size, 0);
    std::copy_n(text.begin(), std::min(text.size(), size - 1), bytes.begin() + std::ptrdiff_t(offset));
}

std::string TextAt(const uint8_t* p, size_t size)
{
    // Stops at the first zero or after size bytes, so a field without a terminating zero still
    // gives at most size characters.
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size));
}

bool IsPresetNumber(int32_t preset)
{
    // Preset numbers run from 0 (the current settings) to kPresetSlots; commands that take a
    // 0-based slot check against kPresetSlots exclusive instead.
    return preset >= 0 && preset <= CEmuR7ADevice::kPresetSlots;
}

} // namespace

struct CEmuR7ADevice::State {
    std::mutex lock;
    int32_t modelCode = 0;
    // The record as kept, kInfoSize bytes, without the 8-byte prefix the info answer adds.
    std::vector<uint8_t> info = std::vector<uint8_t>(kInfoSize, 0);
    // Settings, headers and FIR data are indexed by preset number, so entry 0 is the current state
    // and slot s lives at s + 1.
    std::vector<CEmuR7ASettings> settings = std::vector<CEmuR7ASettings>(kPresetSlots + 1);
    std::vector<std::vector<uint8_t>> headers = std::vector<std::vector<uint8_t>>(kPresetSlots + 1);
    // Indexed by 0-based slot, unlike the arrays above.
    std::vector<bool> stored = std::vector<bool>(kPresetSlots, false);
    std::vector<Fir> fir = std::vector<Fir>(kPresetSlots + 1);
    // Coefficient chunks received for a preset number, placed when its FIR configuration arrives.
    std::map<int32_t, std::map<int32_t, std::vector<int32_t>>> pendingChunks;
    std::vector<uint8_t> status = std::vector<uint8_t>(kStatusSize, 0);
    std::vector<int32_t> levels = std::vector<int32_t>(kLevelWords, 0);

    std::optional<std::vector<CEmuFrame>> Answer(const CEmuFrame& request);
    std::optional<std::vector<CEmuFrame>> AnswerDevice(const CEmuFrame& request);
    CEmuFrame InfoAnswer() const;
    // A stored slot into the current settings, header and FIR as the slot's recall flags say; the outputs come
    // back muted unless the flags say not to.
    void Recall(int slot);
    CEmuFrame LevelReport() const;
    void PlaceFirChunks(int32_t preset);
};

bool CEmuR7ADevice::IsR7AModel(int32_t code)
{
    return code == 235 || code == 240 || code == 241 || (code >= 301 && code <= 306) || (code >= 311 && code <= 318) ||
           (code >= 320 && code <= 322);
}

CEmuR7ADevice::CEmuR7ADevice(int32_t modelCode, const std::array<uint8_t, 6>& mac, const std::string& name)
    : CEmuR7ADevice(EmuInfoRecord(modelCode, mac, name))
{}

CEmuR7ADevice::CEmuR7ADevice(const std::vector<uint8_t>& infoAnswer) : m_state(std::make_shared<State>())
{
    // An answer too short for the record leaves the model code 0 and the record zero-filled.
    if (infoAnswer.size() >= kInfoAnswerRecord + kInfoSize) {
        m_state->modelCode = EmuGetInt32(infoAnswer.data());
        std::copy_n(infoAnswer.begin() + kInfoAnswerRecord, kInfoSize, m_state->info.begin());
    }
    // Every preset number starts at the model's factory settings, stored or not; stored stays all
    // false until the program writes a header or stores a preset.
    m_state->settings.assign(kPresetSlots + 1, CEmuR7ASettings::Factory(m_state->modelCode));
    m_state->headers[0] = FactoryHeader("Current Settings");
    for (int slot = 0; slot < kPresetSlots; ++slot)
        m_state->headers[size_t(slot) + 1] = FactoryHeader("Preset " + std::to_string(slot + 1));
}

// Inputs are named by letter and outputs by number from 1. Each channel's link byte holds only its
// own bit within its side, so no channel starts linked to another: the second output gets "Output
// 2" and mask 1 << 1 = 2.
std::vector<uint8_t> CEmuR7ADevice::FactoryHeader(const std::string& name)
{
    std::vector<uint8_t> header(kHeaderSize, 0);
    PutText(header, kHeaderName, kPresetNameSize, name);
    for (int c = 0; c < CEmuR7ASettings::kChannels; ++c) {
        char text[16];
        if (c < CEmuR7ASettings::kInputs)
            std::snprintf(text, sizeof text, "Input %c", 'A' + c);
        else
            std::snprintf(text, sizeof text, "Output %d", c - CEmuR7ASettings::kInputs + 1);
        PutText(header, kHeaderChannelNames + size_t(c) * kChannelNameSize, kChannelNameSize, text);
        const int own = c < CEmuR7ASettings::kInputs ? c : c - CEmuR7ASettings::kInputs;
        header[kHeaderLinks + size_t(c)] = uint8_t(1u << own);
    }
    EmuPutInt32At(header, kHeaderSampleRate, 96000);
    return header;
}

std::optional<CEmuFrame> CEmuR7ADevice::PanelSet(int channel, int objectType, int param, int32_t value, int band)
{
    // Changes the current settings under the lock and returns the frame that describes the change;
    // an empty result makes ChangeAtPanel report false.
    std::lock_guard guard(m_state->lock);
    EmuDspObjectsOf<CEmuR7ASettings> objects(m_state->settings[0]);
    return EmuPanelSet(objects, channel, objectType, param, value, band);
}

bool CEmuR7ADevice::ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band)
{
    // Without Attach there is no device to tell, so nothing is changed.
    if (m_device == nullptr)
        return false;
    // PanelSet releases the lock before the device acts, so ActByItself never runs while the
    // state's mutex is held.
    const std::optional<CEmuFrame> set = PanelSet(channel, objectType, param, value, band);
    if (!set)
        return false;
    // The R7A makes a change at its panel as it makes the set, and tells of it with the object's report it answers
    // the set with.
    m_device->ActByItself(*set);
    return true;
}

void CEmuR7ADevice::Attach(CEmulatedDevice& device)
{
    m_device = &device;
    // The handler holds the shared State, so the answers go on working from the same state the
    // accessors read and write.
    device.SetRequestHandler(Handler());
    InstallLevelReport(device);
}

CEmulatedDevice::RequestHandler CEmuR7ADevice::Handler() const
{
    return [state = m_state](const CEmuFrame& request) { return state->Answer(request); };
}

std::optional<std::vector<CEmuFrame>> CEmuR7ADevice::State::Answer(const CEmuFrame& request)
{
    std::lock_guard guard(lock);
    // Device commands come first; any other negative index, or an index past the last channel,
    // gets no answer.
    if (request.index == kDeviceIndex)
        return AnswerDevice(request);
    if (request.index < 0 || request.index >= CEmuR7ASettings::kChannels)
        return std::nullopt;
    // Only 104 with sub-index -1 is a channel information request; every other channel frame is
    // tried as an object set, with links read from the current header.
    if (request.subIndex == -1 && request.command == kGetInfo)
        return std::vector<CEmuFrame>{{request.index, -1, kGetInfo, settings[0].ChannelAnswer(request.index)}};
    const std::vector<uint8_t>& header = headers[0];
    // Links are passed only when the current header is long enough to hold a byte for every
    // channel; otherwise the set is applied without links.
    const uint8_t* links =
        header.size() >= kHeaderLinks + CEmuR7ASettings::kChannels ? header.data() + kHeaderLinks : nullptr;
    if (auto answer = settings[0].ApplyObjectSet(request, links)) {
        // An accepted set marks the current preset as changed in the record's current-preset byte.
        EmuMarkPresetChanged(info[kInfoCurrentPreset], request);
        return std::vector<CEmuFrame>{*answer};
    }
    return std::nullopt;
}

void CEmuR7ADevice::State::Recall(int slot)
{
    // slot is 0-based; number indexes settings, headers and FIR data.
    const size_t number = size_t(slot) + 1;
    const CEmuR7ASettings& from = settings[number];
    CEmuR7ASettings& to = settings[0];
    // The flags come from the stored slot's header; a section whose flag is clear keeps its
    // current values.
    const EmuRecallFlags flags = EmuRecallFlags::Of(headers[number].data());
    constexpr int kInputs = CEmuR7ASettings::kInputs;
    if (flags.inputs) {
        // Gains and delays are arrays over all channels, so inputs take the first kInputs entries
        // and outputs the rest.
        for (int i = 0; i < kInputs; ++i) {
            to.gains[size_t(i)] = from.gains[size_t(i)];
            to.delays[size_t(i)] = from.delays[size_t(i)];
        }
        to.compressors = from.compressors;
        to.dynamicEqs = from.dynamicEqs;
        to.inputEqs = from.inputEqs;
        to.inputHighPass = from.inputHighPass;
        to.graphicEqs = from.graphicEqs;
    }
    if (flags.matrix)
        to.matrix = from.matrix;
    if (flags.outputs) {
        for (int c = kInputs; c < CEmuR7ASettings::kChannels; ++c) {
            to.gains[size_t(c)] = from.gains[size_t(c)];
            to.delays[size_t(c)] = from.delays[size_t(c)];
        }
        to.outputEqs = from.outputEqs;
        to.outputHighPass = from.outputHighPass;
        to.outputLowPass = from.outputLowPass;
        to.limiters = from.limiters;
        // FIR data travels with the outputs section.
        fir[0] = fir[number];
    }
    // Runs after the outputs are copied, so even outputs recalled unmuted end with bit 0 of their
    // gain flags set.
    if (flags.muteOutputs)
        for (int c = kInputs; c < CEmuR7ASettings::kChannels; ++c)
            to.gains[size_t(c)].flags |= 1;
    EmuRecallHeader(headers[0].data(), headers[number].data());
    // The record then names the recalled preset number as the current one.
    info[kInfoCurrentPreset] = uint8_t(number);
}

std::optional<std::vector<CEmuFrame>> CEmuR7ADevice::State::AnswerDevice(const CEmuFrame& request)
{
    const auto& p = request.payload;
    // Most commands carry a preset or slot number in the first word and a second argument in the
    // next.
    const int32_t first = request.ValueAt(0);
    const int32_t second = request.ValueAt(4);
    // The reply keeps the request's sub-index and command; each case fills the payload.
    CEmuFrame reply{kDeviceIndex, request.subIndex, request.command, {}};
    auto put = [&reply](int32_t value) { EmuPutInt32(reply.payload, value); };
    auto answer = [&reply]() { return std::vector<CEmuFrame>{reply}; };

    switch (request.command) {
    case kGetInfo:
        return std::vector<CEmuFrame>{InfoAnswer()};
    case kPoll:
        return std::vector<CEmuFrame>{LevelReport()};
    case kSetName:
        // {int32 50, 50 bytes of name ending in a zero}
        if (p.size() >= 4 + kDeviceNameSize)
            PutText(info, kInfoName, kDeviceNameSize, TextAt(p.data() + 4, kDeviceNameSize));
        // Answered with 0 even when the payload is too short to carry a name and nothing changes.
        put(0);
        return answer();
    case kSetSystemFlag:
        EmuPutInt32At(info, kInfoSystemFlag, first);
        put(0);
        return answer();
    case kSetLock:
        EmuPutInt32At(info, kInfoLock, first);
        put(first); // the program takes the answer as the lock word the device now holds
        return answer();
    case kSetPermissions:
        EmuPutInt32At(info, kInfoPermissions, first);
        put(first);
        return answer();
    case kSetInputMode:
        info[kInfoInputMode] = uint8_t(first);
        // Only the low byte is kept, so the answer echoes that byte rather than the whole word.
        put(first & 0xFF);
        return answer();
    case kGetPresetList:
        // The list is the slot count, then one byte per slot: 1 stored, 0 empty.
        put(kPresetSlots);
        for (bool isStored : stored)
            reply.payload.push_back(isStored ? 1 : 0);
        return answer();
    case kGetPresetHeader:
        // Any preset number, the current settings included, can be read; the answer is {number, 0,
        // header bytes}.
        if (!IsPresetNumber(first))
            return std::nullopt;
        put(first), put(0);
        reply.payload.insert(reply.payload.end(), headers[size_t(first)].begin(), headers[size_t(first)].end());
        return answer();
    case kGetPresetData: {
        // {slot, block}; answered with {slot, block, 4 bytes, block data}
        if (first < 0 || first >= kPresetSlots || CEmuR7ASettings::BlockSize(second) == 0)
            return std::nullopt;
        put(first), put(second), put(0);
        const auto data = settings[size_t(first) + 1].WriteBlock(second);
        reply.payload.insert(reply.payload.end(), data.begin(), data.end());
        return answer();
    }
    case kSetPresetHeader:
        // {preset number, 256, header}
        if (IsPresetNumber(first) && p.size() >= 8 + kHeaderSize) {
            headers[size_t(first)].assign(p.begin() + 8, p.begin() + 8 + kHeaderSize);
            if (first > 0)
                stored[size_t(first) - 1] = true;
        }
        put(0);
        return answer();
    case kSetBlock:
        // {preset number, block, n, n bytes}
        if (IsPresetNumber(first) && p.size() >= 12)
            settings[size_t(first)].ReadBlock(second, p.data() + 12, p.size() - 12);
        put(0);
        return answer();
    case kStorePreset:
        // {slot, 221, the slot's name, 12 channel names, 12 link masks, routing mode}; the device stores its
        // current settings under that name and confirms with {slot, recall flags, name length, name}
        if (first >= 0 && first < kPresetSlots && p.size() >= 229) {
            const size_t number = size_t(first) + 1;
            settings[number] = settings[0];
            fir[number] = fir[0];
            // A slot stored over keeps its recall options, a new one starts with none; the current settings take
            // the slot's.
            auto& header = headers[number];
            // The flag word is put into the current header first and the current header is then
            // copied, so the slot and the current settings end with the same flags.
            const int32_t recallFlags = stored[size_t(first)] ? EmuGetInt32(header.data() + kHeaderRecallFlags) : 0;
            EmuPutInt32At(headers[0], kHeaderRecallFlags, recallFlags);
            header = headers[0];
            // The request's name, channel names, links and routing mode then replace those parts
            // of the copied header.
            std::copy_n(p.begin() + 8, kPresetNameSize, header.begin() + kHeaderName);
            std::copy_n(p.begin() + 72, 12 * kChannelNameSize, header.begin() + kHeaderChannelNames);
            std::copy_n(p.begin() + 216, 12, header.begin() + kHeaderLinks);
            header[kHeaderRoutingMode] = p[228];
            stored[size_t(first)] = true;
            info[kInfoCurrentPreset] = uint8_t(number);
            // Confirmed with the slot, its recall flags, 64 and the slot's 64 name bytes.
            put(first), put(recallFlags), put(int32_t(kPresetNameSize));
            reply.payload.insert(reply.payload.end(), header.begin(), header.begin() + kPresetNameSize);
            return answer();
        }
        return std::nullopt;
    case kRecallPreset:
        // Recalling an empty or out-of-range slot changes nothing but is still confirmed with the
        // slot number.
        if (first >= 0 && first < kPresetSlots && stored[size_t(first)])
            Recall(first);
        put(first);
        return answer();
    case kSetRouting:
        // {int32 145, the twelve 12-byte channel names, the routing mode}: into the current header
        if (first == 145 && p.size() >= 4 + 12 * kChannelNameSize + 1) {
            std::copy_n(p.begin() + 4, 12 * kChannelNameSize, headers[0].begin() + kHeaderChannelNames);
            headers[0][kHeaderRoutingMode] = p[4 + 12 * kChannelNameSize];
        }
        put(0);
        return answer();
    case kSetLinks:
        // the twelve link masks of the current header
        if (p.size() >= 12)
            std::copy_n(p.begin(), 12, headers[0].begin() + kHeaderLinks);
        put(0);
        return answer();
    case kDeletePreset:
        if (first >= 0 && first < kPresetSlots) {
            // Only the stored flag is cleared; the slot's settings, header and FIR data stay in
            // place.
            stored[size_t(first)] = false;
            EmuForgetDeletedPreset(info[kInfoCurrentPreset], uint8_t(first + 1));
        }
        put(first);
        return answer();
    case kRenamePreset:
        // {slot, n, n name bytes}: confirmed with the same
        if (first >= 0 && first < kPresetSlots && second >= 0 && p.size() >= 8 + size_t(second)) {
            PutText(headers[size_t(first) + 1], kHeaderName, kPresetNameSize,
                    TextAt(p.data() + 8, std::min<size_t>(size_t(second), kPresetNameSize)));
            reply.payload = p;
            return answer();
        }
        return std::nullopt;
    case kSetRecallFlags:
        // {slot, recall-flag word}: kept in the slot's header
        if (first >= 0 && first < kPresetSlots && p.size() >= 8)
            EmuPutInt32At(headers[size_t(first) + 1], kHeaderRecallFlags, second);
        put(0);
        return answer();
    case kFirCoefficients:
        // {preset number, chunk, 256 coefficients}
        if (IsPresetNumber(first) && second >= 0 && p.size() >= 8 + 4 * kCoefficientsPerChunk) {
            std::vector<int32_t> chunk(kCoefficientsPerChunk);
            for (int t = 0; t < kCoefficientsPerChunk; ++t)
                chunk[size_t(t)] = EmuGetInt32(p.data() + 8 + 4 * t);
            pendingChunks[first][second] = std::move(chunk);
        }
        put(0);
        return answer();
    case kFirNames:
        // {preset number, 8 names of 64 bytes}
        if (IsPresetNumber(first) && p.size() >= 4 + kFirChannels * kFirNameSize)
            for (int c = 0; c < kFirChannels; ++c)
                fir[size_t(first)].names[size_t(c)] = TextAt(p.data() + 4 + c * kFirNameSize, kFirNameSize);
        put(0);
        return answer();
    case kSetFirConfig:
        // {preset number, mode byte, mask byte, int32 flags, 8 x int16 delays}: kept in the preset's header
        if (IsPresetNumber(first) && p.size() >= 26) {
            auto& header = headers[size_t(first)];
            header[kHeaderFirMode] = p[4];
            header[kHeaderFirMask] = p[5];
            std::copy_n(p.begin() + 6, 4, header.begin() + kHeaderFirFlags);
            std::copy_n(p.begin() + 10, 16, header.begin() + kHeaderFirDelays);
            // Runs after the header update, so this configuration's mode and mask decide where the
            // waiting chunks go.
            PlaceFirChunks(first);
        }
        put(0);
        return answer();
    case kGetFirCoefficients: {
        // {preset number, chunk}; answered with {preset number, chunk, 4 bytes, 256 coefficients}
        if (!IsPresetNumber(first))
            return std::nullopt;
        const auto& header = headers[size_t(first)];
        // Chunks per enabled channel: mode 2 gives 512 / 256 = 2.
        const int perChannel = FirTaps(header[kHeaderFirMode]) / kCoefficientsPerChunk;
        put(first), put(second), put(0);
        int channel = -1;
        if (perChannel > 0 && second >= 0) {
            // Chunks are numbered over enabled channels only. With 2 per channel, mask 0b101 and
            // chunk 3: enabled starts at 1, channel 0 uses it up, channel 1 is skipped without a
            // decrement, and channel 2 is chosen.
            int enabled = second / perChannel;
            for (int c = 0; c < kFirChannels && channel < 0; ++c)
                if (header[kHeaderFirMask] & (1 << c) && enabled-- == 0)
                    channel = c;
        }
        for (int t = 0; t < kCoefficientsPerChunk; ++t) {
            // The max keeps the modulo off zero when the mode has no FIR; the channel then stays
            // -1 and 256 zeros are sent. In the example above the tap offset is (3 % 2) x 256 =
            // 256.
            const size_t tap = size_t(second % std::max(perChannel, 1)) * kCoefficientsPerChunk + size_t(t);
            // Coefficients are kept kFirTaps per channel, so channel 2 starts at 2 x kFirTaps.
            put(channel < 0 ? 0 : fir[size_t(first)].coefficients[size_t(channel) * kFirTaps + tap]);
        }
        return answer();
    }
    case kGetFirNames:
        if (!IsPresetNumber(first))
            return std::nullopt;
        put(first);
        // Each of the names is written zero-padded into its own kFirNameSize-byte field.
        for (const auto& name : fir[size_t(first)].names) {
            const size_t at = reply.payload.size();
            reply.payload.resize(at + kFirNameSize, 0);
            PutText(reply.payload, at, kFirNameSize, name);
        }
        return answer();
    default:
        return std::nullopt;
    }
}

void CEmuR7ADevice::State::PlaceFirChunks(int32_t preset)
{
    const auto& header = headers[size_t(preset)];
    const int perChannel = FirTaps(header[kHeaderFirMode]) / kCoefficientsPerChunk;
    auto& target = fir[size_t(preset)].coefficients;
    // Old coefficients are cleared first, so a channel without a received chunk ends up all zero.
    std::fill(target.begin(), target.end(), 0);
    // The preset's waiting chunks are taken and removed even when the mode has no FIR, so they
    // never carry over into a later configuration.
    const auto chunks = std::move(pendingChunks[preset]);
    pendingChunks.erase(preset);
    if (perChannel == 0)
        return;
    int chunk = 0;
    // The chunk counter moves only over enabled channels, the same numbering the read in 735 uses.
    for (int c = 0; c < kFirChannels; ++c) {
        if (!(header[kHeaderFirMask] & (1 << c)))
            continue;
        for (int part = 0; part < perChannel; ++part, ++chunk) {
            const auto found = chunks.find(chunk);
            if (found != chunks.end())
                std::copy(found->second.begin(), found->second.end(),
                          target.begin() + std::ptrdiff_t(c * kFirTaps + part * kCoefficientsPerChunk));
        }
    }
}

CEmuFrame CEmuR7ADevice::State::InfoAnswer() const
{
    // The model code, a zero word, then the record: the 8-byte prefix the constructor skips, so an
    // InfoAnswer payload can build an equal device.
    CEmuFrame frame{kDeviceIndex, 0, kGetInfo, {}};
    EmuPutInt32(frame.payload, modelCode);
    EmuPutInt32(frame.payload, 0);
    frame.payload.insert(frame.payload.end(), info.begin(), info.end());
    return frame;
}

CEmuFrame CEmuR7ADevice::State::LevelReport() const
{
    CEmuFrame frame{kDeviceIndex, 0, kPoll, {}};
    // The words go out as set, with no check on their count.
    for (int32_t word : levels)
        EmuPutInt32(frame.payload, word);
    return frame;
}

int32_t CEmuR7ADevice::ModelCode() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->modelCode;
}

std::vector<uint8_t> CEmuR7ADevice::Info() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->info;
}

void CEmuR7ADevice::SetInfoWord(size_t offset, int32_t value)
{
    std::lock_guard guard(m_state->lock);
    // A word that would reach past the record's end is ignored.
    if (offset + 4 <= kInfoSize)
        EmuPutInt32At(m_state->info, offset, value);
}

void CEmuR7ADevice::SetInfoByte(size_t offset, uint8_t value)
{
    std::lock_guard guard(m_state->lock);
    if (offset < kInfoSize)
        m_state->info[offset] = value;
}

CEmuR7ASettings CEmuR7ADevice::Settings(int preset) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->settings.at(size_t(preset));
}

void CEmuR7ADevice::SetSettings(int preset, const CEmuR7ASettings& settings)
{
    std::lock_guard guard(m_state->lock);
    m_state->settings.at(size_t(preset)) = settings;
}

std::vector<uint8_t> CEmuR7ADevice::Header(int preset) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->headers.at(size_t(preset));
}

void CEmuR7ADevice::SetHeader(int preset, std::vector<uint8_t> header)
{
    // The header is padded or cut to kHeaderSize, so the fixed header offsets used in the answers
    // stay inside it.
    header.resize(kHeaderSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->headers.at(size_t(preset)) = std::move(header);
}

bool CEmuR7ADevice::IsStored(int slot) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->stored.at(size_t(slot));
}

void CEmuR7ADevice::SetStored(int slot, bool stored)
{
    std::lock_guard guard(m_state->lock);
    m_state->stored.at(size_t(slot)) = stored;
}

CEmuR7ADevice::Fir CEmuR7ADevice::FirData(int preset) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->fir.at(size_t(preset));
}

void CEmuR7ADevice::SetFirData(int preset, Fir fir)
{
    // The coefficients are padded or cut to the full kFirChannels x kFirTaps, the range the
    // coefficient reads index into.
    fir.coefficients.resize(size_t(kFirChannels) * kFirTaps, 0);
    std::lock_guard guard(m_state->lock);
    m_state->fir.at(size_t(preset)) = std::move(fir);
}

std::vector<uint8_t> CEmuR7ADevice::Status() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->status;
}

void CEmuR7ADevice::SetStatus(std::vector<uint8_t> status)
{
    // Padded or cut to kStatusSize like the headers.
    status.resize(kStatusSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->status = std::move(status);
}

void CEmuR7ADevice::SetLevelWords(std::vector<int32_t> words)
{
    std::lock_guard guard(m_state->lock);
    m_state->levels = std::move(words);
}

void CEmuR7ADevice::SendLevelReport() const
{
    CEmuFrame frame;
    {
        std::lock_guard guard(m_state->lock);
        frame = m_state->LevelReport();
    }
    if (m_device)
        m_device->SendFrame(frame);
}

void CEmuR7ADevice::SendStatusReport() const
{
    // Status takes the lock itself and returns a copy before the device sends it.
    if (m_device)
        m_device->SendStatusReport(Status());
}

void CEmuR7ADevice::SendNotify(int32_t value) const
{
    if (m_device)
        m_device->SendNotify(value);
}

void CEmuR7ADevice::SendSettingsChanged() const
{
    if (m_device)
        m_device->SendSettingsChanged();
}

void CEmuR7ADevice::InstallLevelReport(CEmulatedDevice& device) const
{
    // Each report is built under the lock from the words SetLevelWords last gave and the mute
    // flags of the current gains; the source holds the shared State like the request handler.
    EmuInstallLevelReport(device, EmuInputsThenOutputGroups(CEmuR7ASettings::kInputs, 3, 2), [state = m_state] {
        std::lock_guard guard(state->lock);
        EmuLevelSource source{state->levels, {}};
        source.AddMutes(state->settings[0].gains);
        return source;
    });
}
