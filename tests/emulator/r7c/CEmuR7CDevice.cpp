/*
 * Emulates an R7C device's side of the protocol over one State that the request handler, the test
 * accessors and the report senders share under its mutex. presets[0] holds the current settings
 * and presets 1 to kPresets the stored slots, each as raw headers, per-channel blocks, output lock
 * records, modules, triplets, sets and FIR data. Device-wide frames (index -1) are answered by
 * command in State::Answer. Per-channel frames are answered by decoding the current channel
 * through CEmuR7CChannel, changing it and encoding it back. Store copies presets[0] into a slot
 * and Recall copies a slot back, side by side, as the slot's recall-flag word allows, and reports
 * can be sent only after Attach.
 */
#include "tests/emulator/r7c/CEmuR7CDevice.h"

#include "devices/shared/CR7COutputLocks.h"
#include "tests/emulator/CEmuDspBlocks.h"
#include "tests/emulator/EmuLevelReports.h"
#include "tests/emulator/EmuPresetRecall.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Command numbers of the frames the device answers or sends; kGetInfo also serves the per-channel
// whole-channel request and the dump that answers it.
constexpr int32_t kGetInfo = 104;
constexpr int32_t kMeterReport = 111;
constexpr int32_t kSetName = 113;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
constexpr int32_t kDelete = 116;
constexpr int32_t kRename = 117;
constexpr int32_t kPresetList = 118;
constexpr int32_t kGetHeader = 119;
constexpr int32_t kGetChannelBlocks = 120;
constexpr int32_t kSetRouting = 122;
constexpr int32_t kSystemFlag = 123;
constexpr int32_t kSetHeader = 125;
constexpr int32_t kStatusReport = 128;
constexpr int32_t kNotify = 129;
constexpr int32_t kStatusByte = 130;
constexpr int32_t kSetLock = 131;
constexpr int32_t kSettingsChanged = 132;
constexpr int32_t kSetRecallFlags = 134;
constexpr int32_t kRemoteAction = 135;
constexpr int32_t kFirConfig = 146;
constexpr int32_t kFirChunk = 147;
constexpr int32_t kGetFirChunk = 149;
constexpr int32_t kFirNames = 150;
constexpr int32_t kGetFirNames = 151;
constexpr int32_t kGetModule = 177;
constexpr int32_t kSetModule = 178;
constexpr int32_t kGetChannelState = 179;
constexpr int32_t kSetChannelBlocks = 180;
constexpr int32_t kGetLocks = 181;
constexpr int32_t kSetLocks = 182;
constexpr int32_t kGetTriplet = 183;
constexpr int32_t kSetTriplet = 184;
constexpr int32_t kGetSets = 185;
constexpr int32_t kSetSets = 186;
constexpr int32_t kChannelChanged = 187;
constexpr int32_t kSetNetwork = 188;

// Places in the information record and in a preset information.
constexpr size_t kNameBytes = 50;
// Offsets inside the information record, which starts kRecordAt bytes into the info answer.
constexpr size_t kSystemFlagAt = 68;
constexpr size_t kLockWordAt = 72; // the permission word follows at 76
constexpr size_t kStatusByteAt = 81;
// Bits 0-6 the preset current (slot + 1, 0 none), bit 7 set once the settings changed since.
constexpr size_t kCurrentPresetAt = 83;
constexpr size_t kNetworkAt = 84;
// Preset-header offsets: the preset name takes the first 64 bytes and 16 channel names of 12 bytes
// follow from byte 64, ending at byte 256.
constexpr size_t kPresetNameSize = 64;
constexpr size_t kChannelNamesAt = 64;
constexpr size_t kChannelNameSize = 12;     // 16 of them
constexpr size_t kStoredChannelNames = 121; // what a store carries of the channel-name area
// Module-slot map: a fresh header holds slot s at byte kRoutingMapAt + s.
constexpr size_t kRoutingMapAt = 292;
constexpr size_t kRoutingModeAt = 273;
// What the routing block carries of the channel-name area: names 0-7 and the first 8 bytes of name 8.
constexpr size_t kRoutedNameBytes = 104;
// Used as a byte count: at most this many bytes after the 12-byte head of a 147 chunk are copied
// into the coefficients.
constexpr size_t kFirChunkWords = 1020; // coefficient bytes a 147 chunk carries

// The gain flags in a channel's blocks (the short gain form: gain, then flags).
constexpr size_t kBlockGainFlagsAt = 4;

// Preset numbers run 0 to kPresets, where 0 is the current settings; this is the index into
// presets.
bool R7CIsPreset(int32_t preset)
{
    return preset >= 0 && preset <= CEmuR7CDevice::kPresets;
}

// Slot indices run 0 to kPresets - 1 and name presets[index + 1] and used[index].
bool R7CIsIndex(int32_t index)
{
    return index >= 0 && index < CEmuR7CDevice::kPresets;
}

bool R7CIsChannel(int32_t channel)
{
    return channel >= 0 && channel < CEmuR7CDevice::kChannels;
}

bool R7CIsOutputChannel(int32_t channel)
{
    // Outputs are channels 8-15; output o of the lock and FIR arrays is channel o + kInputs.
    return channel >= CEmuR7CDevice::kInputs && channel < CEmuR7CDevice::kChannels;
}

bool R7CInRange(int32_t value, int count)
{
    return value >= 0 && value < count;
}

// A device-wide frame: index -1, sub-index 0.
CEmuFrame R7CFrame(int32_t command, std::vector<uint8_t> payload)
{
    return CEmuFrame{-1, 0, command, std::move(payload)};
}

void R7CAppend(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// The payload bytes from `at`, at most `count` of them.
std::vector<uint8_t> R7CTail(const std::vector<uint8_t>& payload, size_t at, size_t count = SIZE_MAX)
{
    if (payload.size() <= at)
        return {};
    return std::vector<uint8_t>(payload.begin() + std::ptrdiff_t(at),
                                payload.begin() + std::ptrdiff_t(at + std::min(count, payload.size() - at)));
}

std::vector<uint8_t> R7CFreshHeader()
{
    // All zeros but the module-slot map, which starts as the identity.
    std::vector<uint8_t> header(CEmuR7CDevice::kHeaderSize, 0);
    for (uint8_t slot = 0; slot < CEmuR7CDevice::kModuleSlots; ++slot)
        header[kRoutingMapAt + slot] = slot;
    return header;
}

// The lock records of an output as a device fresh from the factory holds them: every limit at the whole range the
// program's own output records start with, nothing locked or hidden. Packed here, in the device's layout: 16-bit
// gain and limiter limits, whole-word delay and crossover limits, each record closed by its flag word.
std::vector<uint8_t> R7CFactoryLockRecords()
{
    // Packed layout: gain minimum and maximum as 16-bit values plus its flag word (8 bytes), three
    // 12-byte word records for delay, high pass and low pass, then the limiter's four 16-bit
    // limits plus flags (12 bytes), 56 bytes in all.
    const CR7COutputLocks factory;
    std::vector<uint8_t> records;
    auto shorts = [&records](std::initializer_list<int32_t> values, uint32_t flags) {
        for (int32_t value : values)
            records.push_back(uint8_t(value)), records.push_back(uint8_t(value >> 8));
        EmuPutInt32(records, int32_t(flags));
    };
    auto words = [&records](int32_t minimum, int32_t maximum, uint32_t flags) {
        EmuPutInt32(records, minimum), EmuPutInt32(records, maximum), EmuPutInt32(records, int32_t(flags));
    };
    shorts({factory.gain.minimum, factory.gain.maximum}, factory.gain.flags);
    words(factory.delay.minimum, factory.delay.maximum, factory.delay.flags);
    words(factory.highPass.minimum, factory.highPass.maximum, factory.highPass.flags);
    words(factory.lowPass.minimum, factory.lowPass.maximum, factory.lowPass.flags);
    const CDBLimiterObjLock& limiter = factory.limiter;
    // The limiter record puts the second threshold's limits before the first's.
    shorts({limiter.threshold2Minimum, limiter.threshold2Maximum, limiter.threshold1Minimum, limiter.threshold1Maximum},
           limiter.flags);
    return records;
}

void R7CPutAction(std::vector<uint8_t>& payload, int32_t kind)
{
    // Replaces the payload rather than appending to it: {0, kind} then zeros up to byte 68, where
    // each action builder appends its own count.
    payload = EmuWords({0, kind});
    // The action's text from byte 8; the receiver reads the entry count from byte 68, inside the text's 64 bytes.
    payload.resize(68, 0);
}

void R7CPutTarget(std::vector<uint8_t>& payload, const EmuR7CActionTarget& target)
{
    // The target's address bytes are appended as they stand, with no length word.
    payload.insert(payload.end(), target.mac.begin(), target.mac.end());
}

} // namespace

CEmuR7CDevice::CEmuR7CDevice(std::vector<uint8_t> infoAnswer) : m_state(std::make_shared<State>())
{
    // Pads with zeros, or truncates, to exactly the end of the record, so every fixed offset below
    // kRecordAt + kRecordSize can be written without a size check.
    infoAnswer.resize(kRecordAt + kRecordSize, 0);
    m_state->info = std::move(infoAnswer);
    m_state->presets.resize(kPresets + 1);
    // Every slot starts as the factory made it: the current settings are made and copied into each slot, rather
    // than each slot encoded anew, which cost most of what making an emulated device costs.
    Preset& factory = m_state->presets[0];
    // Only presets[0] is built here; the other kPresets slots are copies of it made below.
    factory.header = R7CFreshHeader();
    for (int c = 0; c < kChannels; ++c)
        factory.blocks[size_t(c)] = CEmuR7CChannel::Factory(c).Blocks();
    // Every output gets the same factory lock records; band locks start empty.
    factory.lockRecords.fill(R7CFactoryLockRecords());
    for (auto& module : factory.modules)
        module.assign(kModuleRecordSize, 0);
    for (auto& triplet : factory.triplets)
        triplet.assign(kTripletSize, 0);
    factory.sets.assign(kSetsSize, 0);
    factory.firConfig.assign(kFirConfigSize, 0);
    for (auto& coefficients : factory.firCoefficients)
        coefficients.assign(kFirChunks * kFirChunkSize, 0);
    // Copies the finished factory preset into slots 1 to kPresets; none of them is marked used, so
    // the preset list shows them free.
    std::fill(m_state->presets.begin() + 1, m_state->presets.end(), factory);
}

// Only a raw pointer is kept; the device must stay alive while reports are sent, and Send throws
// until this has run.
void CEmuR7CDevice::Attach(CEmulatedDevice& device)
{
    m_device = &device;
    device.SetRequestHandler(Handler());
    InstallLevelReport(device);
}

// Gives the current settings (always included, as preset 0) and each listed slot distinct channel
// blocks, so that a test can tell which preset a read came from.
void CEmuR7CDevice::HoldDistinctSettings(const std::vector<int>& stored)
{
    std::vector<int> presets = stored;
    presets.insert(presets.begin(), 0);
    std::lock_guard guard(m_state->lock);
    for (int preset : presets) {
        // Throws on the first bad number, leaving the presets before it already changed.
        if (!R7CIsPreset(preset))
            throw std::out_of_range("no R7C preset number " + std::to_string(preset));
        Preset& p = m_state->presets[size_t(preset)];
        for (int c = 0; c < kChannels; ++c)
            p.blocks[size_t(c)] = CEmuR7CChannel::Distinct(c, preset).Blocks();
        if (preset == 0)
            continue;
        // Listed slots are marked used and get a name written over the first bytes of their header
        // with no terminator added; the rest of the header stays as it was.
        m_state->used[size_t(preset - 1)] = 1;
        const std::string name = "Emu Preset " + std::to_string(preset);
        std::copy(name.begin(), name.end(), p.header.begin());
    }
}

CEmulatedDevice::RequestHandler CEmuR7CDevice::Handler() const
{
    // Captures the shared State rather than this object, so the handler keeps working after the
    // CEmuR7CDevice is gone.
    auto own = [state = m_state](const CEmuFrame& request) {
        std::lock_guard guard(state->lock);
        auto replies = state->Answer(request);
        // Faults touch only the first reply and only when there is one; a request answered with
        // nothing leaves an armed fault for a later reply of that command.
        if (replies && !replies->empty())
            state->ApplyFaults(replies->front());
        return replies;
    };
    return EmuChainHandlers({own, m_firmware.Handler()});
}

void CEmuR7CDevice::State::ApplyFaults(CEmuFrame& reply)
{
    // Replaces bytes 0-3, first padding a shorter payload to 4 bytes; each fault is one-shot and
    // erased once used.
    if (auto word = firstWordNext.find(reply.command); word != firstWordNext.end()) {
        reply.payload.resize(std::max<size_t>(reply.payload.size(), 4), 0);
        EmuPutInt32At(reply.payload, 0, word->second);
        firstWordNext.erase(word);
    }
    if (auto cut = cutNext.find(reply.command); cut != cutNext.end()) {
        // Only shrinks: a cut longer than the payload leaves it whole. It runs after the word
        // replacement, so a cut below 4 bytes also drops the replaced word.
        reply.payload.resize(std::min(reply.payload.size(), cut->second));
        cutNext.erase(cut);
    }
}

// Answers the current module (preset 0) as its stored record; a stored preset's record is
// rearranged into the library-entry order below. Both follow a {slot, preset, 0} head.
std::vector<uint8_t> CEmuR7CDevice::State::ModuleAnswer(int32_t slot, int32_t preset) const
{
    const std::vector<uint8_t>& record = presets[size_t(preset)].modules[size_t(slot)];
    std::vector<uint8_t> reply = EmuWords({slot, preset, 0});
    if (preset == 0) {
        R7CAppend(reply, record);
        return reply;
    }
    // A preset's module is answered in the library entry's arrangement: the texts where the slot form has them,
    // then the channel bytes, the channel count as a word, the file version and the password, then the blocks.
    // Offsets below are those of the record (payload offset - 12).
    std::vector<uint8_t> entry(record.begin(), record.begin() + 472);
    entry.insert(entry.end(), record.begin() + 512, record.begin() + 518); // channel bytes
    entry.resize(480, 0);
    // The channel-count byte at record 472 is sign-extended into a 4-byte word.
    EmuPutInt32(entry, int8_t(record[472]));                               // channel count
    entry.insert(entry.end(), record.begin() + 476, record.begin() + 480); // file version
    entry.insert(entry.end(), record.begin() + 480, record.begin() + 512); // password
    // The entry is 480 + 4 + 4 + 32 = 520 bytes before the blocks, so the blocks keep their record
    // offset from 520 onwards.
    entry.insert(entry.end(), record.begin() + 520, record.end());         // gain and delay blocks
    R7CAppend(reply, entry);
    return reply;
}

// index is a slot index; the recall-flag word is read from the slot's own header.
void CEmuR7CDevice::State::Recall(int index)
{
    Preset& current = presets[0];
    const Preset& from = presets[size_t(index) + 1];
    const int32_t flags = EmuGetInt32(from.header.data() + kRecallFlagsAt);
    // A set bit 0x2 keeps the current inputs and a set bit 0x8 keeps the current outputs; with
    // flags 0x8, for example, channels 0-7 are recalled while channels 8-15, their names and the
    // FIR data stay.
    const bool inputs = (flags & 0x2) == 0;
    const bool outputs = (flags & 0x8) == 0;
    // Whole channels, every block without its own lock byte; the outputs' lock records stay.
    for (int c = 0; c < kChannels; ++c) {
        if (!(c < kInputs ? inputs : outputs))
            continue;
        // Decoding and encoding again clears the lock bytes; a slot's blocks too short to decode
        // give factory values here.
        CEmuR7CChannel channel = CEmuR7CChannel::FromBlocks(c, from.blocks[size_t(c)]);
        channel.ClearLocks();
        current.blocks[size_t(c)] = channel.Blocks();
    }
    if (outputs) {
        current.firCoefficients = from.firCoefficients;
        current.firNames = from.firNames;
    }
    // The preset information comes whole but for the channel names of a side the recall leaves.
    const std::vector<uint8_t> kept = current.header;
    // The recall-flag word comes along with the header, so the current settings carry the slot's
    // flags afterwards.
    current.header = from.header;
    for (int c = 0; c < kChannels; ++c)
        if (!(c < kInputs ? inputs : outputs))
            std::copy_n(kept.begin() + std::ptrdiff_t(kChannelNamesAt + kChannelNameSize * size_t(c)), kChannelNameSize,
                        current.header.begin() + std::ptrdiff_t(kChannelNamesAt + kChannelNameSize * size_t(c)));
    // With bit 0x1 clear, bit 0 of the gain-flags byte is set in every output's current blocks,
    // whether or not the outputs were recalled.
    if ((flags & 0x1) == 0)
        for (int c = kInputs; c < kChannels; ++c) {
            if (current.blocks[size_t(c)].size() > kBlockGainFlagsAt)
                current.blocks[size_t(c)][kBlockGainFlagsAt] |= 1;
        }
}

std::optional<std::vector<CEmuFrame>> CEmuR7CDevice::State::Answer(const CEmuFrame& request)
{
    // Per-channel frames: a bad channel number gets no answer at all.
    if (request.index != -1) {
        if (!R7CIsChannel(request.index))
            return std::nullopt;
        // The whole-channel request that follows a settings-changed report is answered with the channel's dump.
        if (request.subIndex == -1)
            return request.command == kGetInfo ? std::optional(std::vector<CEmuFrame>{
                                                     {request.index, -1, kGetInfo, Current(request.index).Dump()}})
                                               : std::nullopt;
        // A single-object set changes the current channel; the device acknowledges it with the bare header. The
        // emulated device's plain acknowledgement carries a zero word, which the program would take for a report
        // of the object holding 0.
        CEmuR7CChannel channel = Current(request.index);
        // A set the channel does not recognise changes nothing and leaves the changed mark
        // untouched, yet it is still acknowledged below.
        if (channel.ApplyObjectSet(request)) {
            SetCurrent(channel);
            // Passes the current-preset byte, whose bit 7 marks settings changed since the last
            // store or recall.
            EmuMarkPresetChanged(info[kRecordAt + kCurrentPresetAt], request);
        }
        return std::vector<CEmuFrame>{{request.index, request.subIndex, request.command, {}}};
    }
    const std::vector<uint8_t>& p = request.payload;
    // Reads the 4-byte word at byte offset `at` of the payload.
    auto word = [&](size_t at) { return request.ValueAt(at); };
    auto one = [](int32_t command, std::vector<uint8_t> payload) {
        return std::vector<CEmuFrame>{R7CFrame(command, std::move(payload))};
    };
    switch (request.command) {
    case kGetInfo:
        return one(kGetInfo, info);
    case kMeterReport: {
        std::vector<uint8_t> payload;
        for (int32_t meter : meters)
            EmuPutInt32(payload, meter);
        return one(kMeterReport, payload);
    }
    case kSetName:
        // A short payload is ignored; the last of the 50 bytes is forced to zero, so the stored
        // name always ends inside its field.
        if (p.size() >= 4 + kNameBytes) {
            std::copy_n(p.begin() + 4, kNameBytes, info.begin() + kRecordAt);
            info[kRecordAt + kNameBytes - 1] = 0;
        }
        return std::nullopt;
    case kSystemFlag:
        EmuPutInt32At(info, kRecordAt + kSystemFlagAt, word(0));
        return std::nullopt;
    case kStatusByte:
        // Stores the low byte only when a value came, and always answers the byte held, so an
        // empty request reads it.
        if (p.size() >= 4)
            info[kRecordAt + kStatusByteAt] = uint8_t(word(0));
        return one(kStatusByte, {info[kRecordAt + kStatusByteAt]});
    case kSetLock:
        // Same pattern as the status byte, but for a whole word: written when present, always
        // answered.
        if (p.size() >= 4)
            EmuPutInt32At(info, kRecordAt + kLockWordAt, word(0));
        return one(kSetLock, EmuWords({EmuGetInt32(info.data() + kRecordAt + kLockWordAt)}));
    case kSetNetwork:
        // The six bytes are kept twice: for NetworkSettings and inside the information record.
        if (p.size() >= 6) {
            network.assign(p.begin(), p.begin() + 6);
            std::copy_n(p.begin(), 6, info.begin() + kRecordAt + kNetworkAt);
        }
        return std::nullopt;
    case kPresetList: {
        // The slot count as a word, then one used byte for each slot.
        std::vector<uint8_t> reply = EmuWords({kPresets});
        reply.insert(reply.end(), used.begin(), used.end());
        return one(kPresetList, reply);
    }
    case kGetHeader: {
        // Any preset number 0 to kPresets, including the current header; the reply is {preset, 0,
        // header}.
        if (!R7CIsPreset(word(0)))
            return std::nullopt;
        std::vector<uint8_t> reply = EmuWords({word(0), 0});
        R7CAppend(reply, presets[size_t(word(0))].header);
        return one(kGetHeader, reply);
    }
    case kSetHeader:
        // Marks a stored slot used; preset 0 has no used byte.
        if (p.size() >= 8 + kHeaderSize && R7CIsPreset(word(0))) {
            presets[size_t(word(0))].header.assign(p.begin() + 8, p.begin() + 8 + std::ptrdiff_t(kHeaderSize));
            if (word(0) > 0)
                used[size_t(word(0) - 1)] = 1;
        }
        return std::nullopt;
    case kSetRouting:
        // {105, the first bytes of the channel names, the routing mode}: the device takes the names as far as the
        // block carries them and keeps the rest of each name it cuts.
        if (p.size() >= 4 + kRoutedNameBytes + 1) {
            std::vector<uint8_t>& header = presets[0].header;
            std::copy_n(p.begin() + 4, kRoutedNameBytes, header.begin() + kChannelNamesAt);
            header[kRoutingModeAt] = p[4 + kRoutedNameBytes];
        }
        return std::nullopt;
    case kGetChannelBlocks: {
        // word(0) is a slot index here, so only stored presets can be read this way; the current
        // channel is read through 179 or the dump.
        if (!R7CIsIndex(word(0)) || !R7CIsChannel(word(4)))
            return std::nullopt;
        std::vector<uint8_t> reply = EmuWords({word(0), word(4), 0});
        R7CAppend(reply, presets[size_t(word(0) + 1)].blocks[size_t(word(4))]);
        return one(kGetChannelBlocks, reply);
    }
    case kSetChannelBlocks:
    case kSetLocks: {
        const bool blocks = request.command == kSetChannelBlocks;
        const int32_t channel = word(0);
        const int32_t preset = word(4);
        // The body length word at byte 8 must be non-negative and fully present; bytes past it are
        // ignored. Example: a 312-byte payload with word(8) = 300 takes bytes 12-311.
        const bool fits = p.size() >= 12 && word(8) >= 0 && p.size() >= 12 + size_t(word(8));
        // Blocks go to any channel of any preset including the current; locks only to outputs
        // 8-15.
        if (fits && R7CIsPreset(preset) && (blocks ? R7CIsChannel(channel) : R7CIsOutputChannel(channel))) {
            std::vector<uint8_t> body = R7CTail(p, 12, size_t(word(8)));
            Preset& target = presets[size_t(preset)];
            if (blocks) {
                // Stored as sent, whatever its length; a later decode of a too-short body yields
                // factory values.
                target.blocks[size_t(channel)] = std::move(body);
            } else if (body.size() >= kLockRecordsSize + 4) {
                const size_t o = size_t(channel - kInputs);
                target.lockRecords[o].assign(body.begin(), body.begin() + kLockRecordsSize);
                const size_t bands = size_t(std::max(0, EmuGetInt32(body.data() + kLockRecordsSize)));
                target.bandLocks[o] = R7CTail(body, kLockRecordsSize + 4, bands * kBandLockSize);
            }
        }
        // The device takes both with a non-zero first byte; a zero one would read as a lock reply.
        return one(request.command, EmuWords({std::exchange(zeroAckNext, false) ? 0 : 1}));
    }
    case kGetLocks: {
        const int32_t channel = word(0);
        const int32_t preset = word(4);
        if (!R7CIsOutputChannel(channel) || !R7CIsPreset(preset))
            return std::nullopt;
        const size_t o = size_t(channel - kInputs);
        const Preset& from = presets[size_t(preset)];
        std::vector<uint8_t> reply = EmuWords({channel, preset, 0});
        R7CAppend(reply, from.lockRecords[o]);
        // The band count is taken from the stored bytes, so a partial trailing record is never
        // sent.
        const size_t bands = from.bandLocks[o].size() / kBandLockSize;
        reply.push_back(uint8_t(bands));
        reply.push_back(uint8_t(bands >> 8));
        // After the 16-bit band count come 2 zero bytes for the current settings and 4 for a
        // stored preset. With 3 bands in preset 2, for example, the reply runs 03 00, four zeros,
        // then 3 * kBandLockSize bytes.
        reply.resize(reply.size() + (preset == 0 ? 2 : 4), 0);
        reply.insert(reply.end(), from.bandLocks[o].begin(),
                     from.bandLocks[o].begin() + std::ptrdiff_t(bands * kBandLockSize));
        return one(kGetLocks, reply);
    }
    case kGetChannelState:
        if (!R7CIsChannel(word(0)))
            return std::nullopt;
        // Always the current channel; this command names no preset.
        return one(kGetChannelState, Current(word(0)).State());
    case kGetModule:
        if (!R7CInRange(word(0), kModuleSlots) || !R7CIsPreset(word(4)))
            return std::nullopt;
        return one(kGetModule, ModuleAnswer(word(0), word(4)));
    case kSetModule:
        // Stores exactly kModuleRecordSize bytes from byte 12; a shorter payload is ignored.
        if (p.size() >= 12 + kModuleRecordSize && R7CInRange(word(0), kModuleSlots) && R7CIsPreset(word(4)))
            presets[size_t(word(4))].modules[size_t(word(0))] = R7CTail(p, 12, kModuleRecordSize);
        return std::nullopt;
    case kGetTriplet: {
        if (!R7CInRange(word(0), kInputs) || !R7CIsPreset(word(4)))
            return std::nullopt;
        // The triplet reply has a two-word head, not the three words of the module and blocks
        // replies.
        std::vector<uint8_t> reply = EmuWords({word(0), word(4)});
        R7CAppend(reply, presets[size_t(word(4))].triplets[size_t(word(0))]);
        return one(kGetTriplet, reply);
    }
    case kSetTriplet:
        if (p.size() >= 12 + kTripletSize && R7CInRange(word(0), kInputs) && R7CIsPreset(word(4)))
            presets[size_t(word(4))].triplets[size_t(word(0))] = R7CTail(p, 12, kTripletSize);
        return std::nullopt;
    case kGetSets: {
        if (!R7CIsPreset(word(0)))
            return std::nullopt;
        std::vector<uint8_t> reply = EmuWords({word(0), 0});
        R7CAppend(reply, presets[size_t(word(0))].sets);
        return one(kGetSets, reply);
    }
    case kSetSets:
        // Always the current sets, whatever the first word says.
        if (p.size() >= 8 + kSetsSize)
            presets[0].sets = R7CTail(p, 8, kSetsSize);
        return std::nullopt;
    case kFirConfig:
        // Stores the first kFirConfigSize bytes of the payload as they stand, its leading preset
        // word included.
        if (p.size() >= kFirConfigSize && R7CIsPreset(word(0)))
            presets[size_t(word(0))].firConfig.assign(p.begin(), p.begin() + kFirConfigSize);
        return std::nullopt;
    case kFirChunk:
        if (p.size() >= 12 && R7CInRange(word(0), kOutputs) && R7CIsPreset(word(4)) &&
            R7CInRange(word(8), kFirChunks)) {
            // A chunk shorter than kFirChunkWords copies only what came; the rest of that chunk
            // keeps its old bytes.
            const std::vector<uint8_t> words = R7CTail(p, 12, kFirChunkWords);
            auto& coefficients = presets[size_t(word(4))].firCoefficients[size_t(word(0))];
            std::copy(words.begin(), words.end(),
                      coefficients.begin() + std::ptrdiff_t(size_t(word(8)) * kFirChunkSize));
        }
        return std::nullopt;
    case kGetFirChunk: {
        if (!R7CInRange(word(0), kOutputs) || !R7CIsPreset(word(4)) || !R7CInRange(word(8), kFirChunks))
            return std::nullopt;
        // A four-word head {output, preset, chunk, 0} followed by one whole chunk of kFirChunkSize
        // bytes.
        std::vector<uint8_t> reply = EmuWords({word(0), word(4), word(8), 0});
        const auto& coefficients = presets[size_t(word(4))].firCoefficients[size_t(word(0))];
        const auto from = coefficients.begin() + std::ptrdiff_t(size_t(word(8)) * kFirChunkSize);
        reply.insert(reply.end(), from, from + std::ptrdiff_t(kFirChunkSize));
        return one(kGetFirChunk, reply);
    }
    case kFirNames:
        if (p.size() >= 4 + kOutputs * kFirNameSize && R7CIsPreset(word(0)))
            for (size_t o = 0; o < size_t(kOutputs); ++o) {
                const auto field = p.begin() + std::ptrdiff_t(4 + o * kFirNameSize);
                // Each name field is cut at its first zero byte, or taken whole when it holds
                // none.
                presets[size_t(word(0))].firNames[o].assign(field, std::find(field, field + kFirNameSize, 0));
            }
        return std::nullopt;
    case kGetFirNames: {
        if (!R7CIsPreset(word(0)))
            return std::nullopt;
        std::vector<uint8_t> reply = EmuWords({word(0)});
        for (const std::string& name : presets[size_t(word(0))].firNames) {
            std::vector<uint8_t> field(kFirNameSize, 0);
            // Names longer than the field lose their tail, so each field always ends with at least
            // one zero byte.
            std::copy_n(name.begin(), std::min(name.size(), kFirNameSize - 1), field.begin());
            R7CAppend(reply, field);
        }
        return one(kGetFirNames, reply);
    }
    case kStore: {
        const int32_t index = word(0);
        if (!R7CIsIndex(index) || p.size() < 8 + kPresetNameSize)
            return std::nullopt;
        // A slot stored over keeps its recall options, a new one starts with none; the current settings take the
        // slot's.
        Preset& slot = presets[size_t(index) + 1];
        // The slot keeps its recall flags when it was stored, and the current settings take them; an empty slot has
        // none.
        const int32_t flags = used[size_t(index)] ? EmuGetInt32(slot.header.data() + kRecallFlagsAt) : 0;
        EmuPutInt32At(presets[0].header, kRecallFlagsAt, flags);
        slot = presets[0];
        // The 64-byte name and up to 121 bytes of channel names from the request overwrite the
        // copied header; a payload that ends early copies fewer names.
        std::copy_n(p.begin() + 8, kPresetNameSize, slot.header.begin());
        const std::vector<uint8_t> names = R7CTail(p, 8 + kPresetNameSize, kStoredChannelNames);
        std::copy(names.begin(), names.end(), slot.header.begin() + kChannelNamesAt);
        // Written again last, so no bytes copied from the payload can replace them.
        EmuPutInt32At(slot.header, kRecallFlagsAt, flags);
        used[size_t(index)] = 1;
        // The whole current-preset byte is replaced by slot + 1.
        info[kRecordAt + kCurrentPresetAt] = uint8_t(index + 1);
        // Answers {slot, flags, 64} followed by the 64 name bytes now stored.
        std::vector<uint8_t> reply = EmuWords({index, flags, int32_t(kPresetNameSize)});
        reply.insert(reply.end(), slot.header.begin(), slot.header.begin() + kPresetNameSize);
        return one(kStore, reply);
    }
    case kRecall:
        // A free or unknown slot is acknowledged without a recall.
        if (R7CIsIndex(word(0)) && used[size_t(word(0))]) {
            Recall(word(0));
            info[kRecordAt + kCurrentPresetAt] = uint8_t(word(0) + 1);
        }
        return one(kRecall, EmuWords({word(0)}));
    case kDelete:
        if (R7CIsIndex(word(0))) {
            // Only the used byte and the recall flags are cleared; the slot's header and blocks
            // stay as they were.
            used[size_t(word(0))] = 0;
            EmuPutInt32At(presets[size_t(word(0)) + 1].header, kRecallFlagsAt, 0);
            // Passes the current-preset byte and the deleted slot's number (slot + 1).
            EmuForgetDeletedPreset(info[kRecordAt + kCurrentPresetAt], uint8_t(word(0) + 1));
        }
        return one(kDelete, EmuWords({word(0)}));
    case kRename: {
        const int32_t index = word(0);
        // Renaming does not check the used byte, so a free slot's header takes the name as well.
        if (!R7CIsIndex(index) || p.size() < 8 + kPresetNameSize)
            return std::nullopt;
        auto& header = presets[size_t(index) + 1].header;
        std::copy_n(p.begin() + 8, kPresetNameSize, header.begin());
        std::vector<uint8_t> reply = EmuWords({index, int32_t(kPresetNameSize)});
        reply.insert(reply.end(), header.begin(), header.begin() + kPresetNameSize);
        return one(kRename, reply);
    }
    case kSetRecallFlags:
        // {slot, recall-flag word}, as the preset list's boxes set it: kept by a stored slot, a free one keeps none.
        if (!R7CIsIndex(word(0)) || p.size() < 8)
            return std::nullopt;
        // A free slot keeps no flags; the request is still answered with a zero word.
        if (used[size_t(word(0))])
            EmuPutInt32At(presets[size_t(word(0)) + 1].header, kRecallFlagsAt, word(4));
        return one(kSetRecallFlags, EmuWords({0}));
    default:
        return std::nullopt;
    }
}

// --- State access

std::vector<uint8_t> CEmuR7CDevice::InfoAnswer() const
{
    std::lock_guard guard(m_state->lock);
    // Returns a copy, taken under the lock.
    return m_state->info;
}

void CEmuR7CDevice::SetInfoAnswer(std::vector<uint8_t> answer)
{
    // Padded or truncated like the constructor's, so the record offsets stay in range.
    answer.resize(kRecordAt + kRecordSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->info = std::move(answer);
}

bool CEmuR7CDevice::IsUsed(int preset) const
{
    std::lock_guard guard(m_state->lock);
    // preset counts from 1; at() throws for 0 or for anything beyond kPresets.
    return m_state->used.at(size_t(preset - 1)) != 0;
}

void CEmuR7CDevice::SetUsed(int preset, bool used)
{
    std::lock_guard guard(m_state->lock);
    m_state->used.at(size_t(preset - 1)) = used ? 1 : 0;
}

std::vector<uint8_t> CEmuR7CDevice::Header(int preset) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).header;
}

void CEmuR7CDevice::SetHeader(int preset, std::vector<uint8_t> header)
{
    // Padded or truncated to kHeaderSize so header offsets stay valid.
    header.resize(kHeaderSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->presets.at(size_t(preset)).header = std::move(header);
}

std::vector<uint8_t> CEmuR7CDevice::ChannelBlocks(int preset, int channel) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).blocks.at(size_t(channel));
}

void CEmuR7CDevice::SetChannelBlocks(int preset, int channel, std::vector<uint8_t> blocks)
{
    std::lock_guard guard(m_state->lock);
    // Stored raw with no size check, like a 180 frame.
    m_state->presets.at(size_t(preset)).blocks.at(size_t(channel)) = std::move(blocks);
}

CEmuR7CChannel CEmuR7CDevice::State::Current(int channel) const
{
    // Decodes the current blocks on every call; nothing decoded is cached, so each change must go
    // back through SetCurrent.
    return CEmuR7CChannel::FromBlocks(channel, presets[0].blocks.at(size_t(channel)));
}

void CEmuR7CDevice::State::SetCurrent(const CEmuR7CChannel& channel)
{
    // Encodes into the slot named by the channel's own number, not by a parameter.
    presets[0].blocks.at(size_t(channel.channel)) = channel.Blocks();
}

std::optional<CEmuFrame> CEmuR7CDevice::PanelSet(int channel, int objectType, int param, int32_t value, int band)
{
    if (!R7CIsChannel(channel))
        return std::nullopt;
    std::lock_guard guard(m_state->lock);
    // Reads the current channel under the lock; nothing is applied here.
    return m_state->Current(channel).PanelSet(objectType, param, value, band);
}

bool CEmuR7CDevice::ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band)
{
    // Needs Attach, since a change at the panel ends in a report sent to the program.
    if (m_device == nullptr)
        return false;
    const std::optional<CEmuFrame> set = PanelSet(channel, objectType, param, value, band);
    if (!set)
        return false;
    {
        std::lock_guard guard(m_state->lock);
        // The panel's set goes through the same path as a program's single-object set, so the
        // channel changes and the preset is marked changed; the reply is dropped.
        m_state->Answer(*set);
    }
    // Sent after the lock is released; the program is then expected to ask for the whole channel,
    // answered with its dump.
    SendSettingsChanged();
    return true;
}

CEmuR7CChannel CEmuR7CDevice::Channel(int preset, int channel) const
{
    std::lock_guard guard(m_state->lock);
    return CEmuR7CChannel::FromBlocks(channel, m_state->presets.at(size_t(preset)).blocks.at(size_t(channel)));
}

std::vector<uint8_t> CEmuR7CDevice::ChannelState(int channel) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->Current(channel).State();
}

void CEmuR7CDevice::SetChannelState(int channel, std::vector<uint8_t> state)
{
    // Padded to the full size before reading, so fields the caller left out are read as zeros
    // rather than kept.
    state.resize(channel < kInputs ? kInputStateSize : kOutputStateSize, 0);
    std::lock_guard guard(m_state->lock);
    CEmuR7CChannel current = m_state->Current(channel);
    current.ReadState(state);
    m_state->SetCurrent(current);
}

std::vector<uint8_t> CEmuR7CDevice::LockRecords(int preset, int output) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).lockRecords.at(size_t(output));
}

std::vector<uint8_t> CEmuR7CDevice::BandLocks(int preset, int output) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).bandLocks.at(size_t(output));
}

void CEmuR7CDevice::SetLocks(int preset, int output, std::vector<uint8_t> records, std::vector<uint8_t> bandLocks)
{
    records.resize(kLockRecordsSize, 0);
    // Band locks are trimmed down to whole kBandLockSize records.
    bandLocks.resize(bandLocks.size() / kBandLockSize * kBandLockSize);
    std::lock_guard guard(m_state->lock);
    Preset& target = m_state->presets.at(size_t(preset));
    target.lockRecords.at(size_t(output)) = std::move(records);
    target.bandLocks.at(size_t(output)) = std::move(bandLocks);
}

std::vector<uint8_t> CEmuR7CDevice::ModuleRecord(int preset, int slot) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).modules.at(size_t(slot));
}

void CEmuR7CDevice::SetModuleRecord(int preset, int slot, std::vector<uint8_t> record)
{
    record.resize(kModuleRecordSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->presets.at(size_t(preset)).modules.at(size_t(slot)) = std::move(record);
}

std::vector<uint8_t> CEmuR7CDevice::Triplet(int preset, int input) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).triplets.at(size_t(input));
}

void CEmuR7CDevice::SetTriplet(int preset, int input, std::vector<uint8_t> entries)
{
    entries.resize(kTripletSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->presets.at(size_t(preset)).triplets.at(size_t(input)) = std::move(entries);
}

std::vector<uint8_t> CEmuR7CDevice::SourceSets(int preset) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).sets;
}

void CEmuR7CDevice::SetSourceSets(int preset, std::vector<uint8_t> entries)
{
    entries.resize(kSetsSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->presets.at(size_t(preset)).sets = std::move(entries);
}

std::vector<uint8_t> CEmuR7CDevice::FirConfig(int preset) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).firConfig;
}

std::vector<uint8_t> CEmuR7CDevice::FirCoefficients(int preset, int output) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).firCoefficients.at(size_t(output));
}

void CEmuR7CDevice::SetFirCoefficients(int preset, int output, std::vector<uint8_t> bytes)
{
    bytes.resize(kFirChunks * kFirChunkSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->presets.at(size_t(preset)).firCoefficients.at(size_t(output)) = std::move(bytes);
}

std::string CEmuR7CDevice::FirName(int preset, int output) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->presets.at(size_t(preset)).firNames.at(size_t(output));
}

void CEmuR7CDevice::SetFirName(int preset, int output, const std::string& name)
{
    std::lock_guard guard(m_state->lock);
    m_state->presets.at(size_t(preset)).firNames.at(size_t(output)) = name;
}

std::vector<uint8_t> CEmuR7CDevice::Dump(int channel) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->Current(channel).Dump();
}

void CEmuR7CDevice::SetDump(int channel, std::vector<uint8_t> dump)
{
    // As with the state: missing bytes become zero fields, not kept ones.
    dump.resize(channel < kInputs ? kInputDumpSize : kOutputDumpSize, 0);
    std::lock_guard guard(m_state->lock);
    CEmuR7CChannel current = m_state->Current(channel);
    current.ReadDump(dump);
    m_state->SetCurrent(current);
}

void CEmuR7CDevice::SetMeterWords(std::vector<int32_t> words)
{
    // Padded or cut to kMeterWords words, the length the meter report and level source send.
    words.resize(kMeterWords, 0);
    std::lock_guard guard(m_state->lock);
    m_state->meters = std::move(words);
}

void CEmuR7CDevice::SetStatusReport(std::vector<uint8_t> report)
{
    report.resize(kStatusSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->status = std::move(report);
}

std::vector<uint8_t> CEmuR7CDevice::NetworkSettings() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->network;
}

// --- Faults

void CEmuR7CDevice::CutNextReply(int32_t command, size_t length)
{
    std::lock_guard guard(m_state->lock);
    // One armed cut per command; a second call before the reply replaces the first.
    m_state->cutNext[command] = length;
}

void CEmuR7CDevice::ReplaceNextFirstWord(int32_t command, int32_t word)
{
    std::lock_guard guard(m_state->lock);
    m_state->firstWordNext[command] = word;
}

void CEmuR7CDevice::AcknowledgeNextWithZero()
{
    std::lock_guard guard(m_state->lock);
    // Consumed by the next 180 or 182 acknowledgement only.
    m_state->zeroAckNext = true;
}

// --- Reports

void CEmuR7CDevice::Send(const CEmuFrame& frame) const
{
    // Throws logic_error before Attach rather than dropping the report.
    if (!m_device)
        throw std::logic_error("the emulated R7C sends its reports only once attached");
    m_device->SendFrame(frame);
}

void CEmuR7CDevice::SendMeterReport() const
{
    std::vector<uint8_t> payload;
    {
        // Meter words are copied under the lock and sent after it is released.
        std::lock_guard guard(m_state->lock);
        for (int32_t meter : m_state->meters)
            EmuPutInt32(payload, meter);
    }
    Send(R7CFrame(kMeterReport, payload));
}

void CEmuR7CDevice::SendStatusReport() const
{
    std::vector<uint8_t> payload;
    {
        std::lock_guard guard(m_state->lock);
        payload = m_state->status;
    }
    Send(R7CFrame(kStatusReport, payload));
}

void CEmuR7CDevice::SendNotify(int32_t value) const
{
    Send(R7CFrame(kNotify, EmuWords({value})));
}

void CEmuR7CDevice::SendSettingsChanged() const
{
    Send(R7CFrame(kSettingsChanged, EmuWords({0})));
}

void CEmuR7CDevice::SendRemoteAction(const std::vector<uint8_t>& payload) const
{
    Send(R7CFrame(kRemoteAction, payload));
}

void CEmuR7CDevice::SendChannelChanged(int32_t channel) const
{
    Send(R7CFrame(kChannelChanged, EmuWords({channel})));
}

void CEmuR7CDevice::SendProgress(int32_t command) const
{
    Send(R7CFrame(command, EmuWords({0})));
}

void CEmuR7CDevice::SendBlockReport(int32_t channel, int32_t kind, std::vector<uint8_t> payload) const
{
    // A per-channel frame: channel as index, kind as sub-index, command 0.
    Send(CEmuFrame{channel, kind, 0, std::move(payload)});
}

void CEmuR7CDevice::SendDump(int32_t channel) const
{
    // Frames the dump as the whole-channel answer does; Dump takes the lock itself, so it is not
    // held here.
    Send(CEmuFrame{channel, -1, kGetInfo, Dump(channel)});
}

// --- Relayed wall-controller actions

std::vector<uint8_t> EmuR7CRecallAction(const std::vector<EmuR7CActionTarget>& targets)
{
    // Recall action: {0, 1} padded to 68 bytes, the target count at 68, then for each target its
    // address bytes and value word.
    std::vector<uint8_t> payload;
    R7CPutAction(payload, 1);
    EmuPutInt32(payload, int32_t(targets.size()));
    for (const EmuR7CActionTarget& target : targets) {
        R7CPutTarget(payload, target);
        EmuPutInt32(payload, target.value);
    }
    return payload;
}

std::vector<uint8_t> EmuR7CGainAction(const std::vector<EmuR7CActionTarget>& targets, int32_t gain)
{
    std::vector<uint8_t> payload;
    R7CPutAction(payload, 2);
    // The gain action's count sits at byte 80 rather than 68; each target adds its address and
    // five words {0, type, channel, slot, 0}.
    payload.resize(80, 0); // the gain action's count stands further back
    EmuPutInt32(payload, int32_t(targets.size()));
    for (const EmuR7CActionTarget& target : targets) {
        R7CPutTarget(payload, target);
        for (int32_t word : {0, target.type, target.channel, target.slot, 0})
            EmuPutInt32(payload, word);
    }
    EmuPutInt32(payload, gain); // read 8 bytes before the end
    EmuPutInt32(payload, 0);
    return payload;
}

// Mute action: count at 68; each target adds its address and {0, type, channel, slot, value}.
std::vector<uint8_t> EmuR7CMuteAction(const std::vector<EmuR7CActionTarget>& targets)
{
    std::vector<uint8_t> payload;
    R7CPutAction(payload, 3);
    EmuPutInt32(payload, int32_t(targets.size()));
    for (const EmuR7CActionTarget& target : targets) {
        R7CPutTarget(payload, target);
        for (int32_t word : {0, target.type, target.channel, target.slot, target.value})
            EmuPutInt32(payload, word);
    }
    return payload;
}

std::vector<uint8_t> EmuR7CRoutingAction(const std::vector<EmuR7CActionTarget>& routed,
                                         const std::vector<EmuR7CActionTarget>& off)
{
    std::vector<uint8_t> payload;
    R7CPutAction(payload, 4);
    // Routing action: two lists, routed then off, each a count word followed by address plus
    // {type, 0, channel, slot} per target.
    for (const auto* list : {&routed, &off}) {
        EmuPutInt32(payload, int32_t(list->size()));
        for (const EmuR7CActionTarget& target : *list) {
            R7CPutTarget(payload, target);
            for (int32_t word : {target.type, 0, target.channel, target.slot})
                EmuPutInt32(payload, word);
        }
    }
    return payload;
}

void CEmuR7CDevice::InstallLevelReport(CEmulatedDevice& device) const
{
    // Level groups are the inputs, the dynamic-EQ bands and the outputs in fours; the source is
    // rebuilt under the lock each time it is asked, from the meter words and each current
    // channel's gain.
    EmuInstallLevelReport(device, EmuInputsThenOutputGroups(kInputs, CEmuR7CChannel::kDeqBands, kOutputs / 4),
                          [state = m_state] {
                              std::lock_guard guard(state->lock);
                              EmuLevelSource source{state->meters, {}};
                              for (int channel = 0; channel < kChannels; ++channel)
                                  source.AddMute(state->Current(channel).gain);
                              return source;
                          });
}
