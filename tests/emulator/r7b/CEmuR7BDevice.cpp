/*
 * Plays a whole R7B device for the emulator. All its state sits in one shared State guarded by its
 * lock: the information answer, a header and five raw parameter blocks for the current settings
 * and every slot, the stored marks, GPIO bytes, network names and level words. Settings exist only
 * as block bytes, so every read or change decodes them into a CEmuR7BSettings and any change
 * encodes them back. Requests on channel indices go to AnswerObject and device-level requests on
 * index -1 go to Answer, with the storage and firmware handlers chained after them. Reports go out
 * only after Attach; before it, Send does nothing.
 */
#include "tests/emulator/r7b/CEmuR7BDevice.h"

#include "tests/emulator/CEmuDspBlocks.h"
#include "tests/emulator/CEmuDspObjects.h"
#include "tests/emulator/EmuLevelReports.h"
#include "tests/emulator/EmuPresetRecall.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace {

constexpr int32_t kGetInfo = 104;
constexpr int32_t kPoll = 111;
constexpr int32_t kStatusReport = 128;
constexpr int32_t kNotify = 129;
constexpr int32_t kSettingsChanged = 132;
constexpr int32_t kSetRecallFlags = 134;
constexpr int32_t kRemoteAction = 135;
constexpr int32_t kSetName = 113;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
constexpr int32_t kDelete = 116;
constexpr int32_t kRename = 117;
constexpr int32_t kPresetList = 118;
constexpr int32_t kGetHeader = 119;
constexpr int32_t kGetBlock = 120;
constexpr int32_t kSetRouting = 122;
constexpr int32_t kSetLinks = 127;
constexpr int32_t kSystemFlag = 123;
constexpr int32_t kSetHeader = 125;
constexpr int32_t kSetBlock = 126;
constexpr int32_t kSetLock = 131;
constexpr int32_t kGetSection = 140;
constexpr int32_t kGetGpio = 141;
constexpr int32_t kInputNames = 153;
constexpr int32_t kOutputNames = 154;
// Offset of the information record inside the information answer; every record offset used below
// is added to it.
constexpr size_t kRecordAt = 8;
// In the record: bits 0-6 the preset current (slot + 1, 0 none), bit 7 set once the settings changed since.
constexpr size_t kInfoCurrentPreset = 87;
constexpr size_t kRecallFlags = 264; // in a header
constexpr size_t kNameSize = 64;
constexpr size_t kHeaderLinks = 276; // the first of the three link-mask arrays, a byte a channel
// Each of the three link-mask arrays spans 16 bytes, one per channel, and they follow each other
// from kHeaderLinks.
constexpr size_t kLinkMasksSize = 16;

// The header's sixteen channel names of 12 bytes, inputs first, and its routing mode.
constexpr size_t kHeaderChannelNames = 64;
constexpr size_t kChannelNamesSize = 16 * 12;
constexpr size_t kHeaderRoutingMode = 273;

// Preset 0 is the current settings and 1 to kPresetSlots are the slots, so the top bound is
// inclusive. Slot-based commands check 0 to kPresetSlots - 1 instead.
bool IsPreset(int32_t preset)
{
    return preset >= 0 && preset <= CEmuR7BDevice::kPresetSlots;
}

bool IsBlock(int32_t block)
{
    return block >= 0 && block < CEmuR7BDevice::kBlocks;
}

// Index -1 marks a device-level frame, one not tied to a channel.
CEmuFrame Frame(int32_t command, std::vector<uint8_t> payload)
{
    return CEmuFrame{-1, 0, command, std::move(payload)};
}

} // namespace

CEmuR7BDevice::CEmuR7BDevice(std::vector<uint8_t> infoAnswer) : m_state(std::make_shared<State>())
{
    // Padding (or cutting) the answer to kRecordAt + 132 bytes keeps every record offset written
    // later inside it. The highest is kRecordAt + 87.
    infoAnswer.resize(kRecordAt + 132, 0);
    m_state->info = std::move(infoAnswer);
    // There is one header and one block set per preset number, kPresetSlots + 1 in all, with index
    // 0 the current settings. Headers start all zero.
    m_state->headers.assign(kPresetSlots + 1, std::vector<uint8_t>(kHeaderSize, 0));
    m_state->blocks.assign(kPresetSlots + 1, std::vector<std::vector<uint8_t>>(kBlocks));
    // Every slot starts as the factory made it: the current settings are encoded and copied into each slot, rather
    // than each slot encoded anew, which cost most of what making an emulated device costs.
    m_state->Encode(0, CEmuR7BSettings::Factory());
    std::fill(m_state->blocks.begin() + 1, m_state->blocks.end(), m_state->blocks[0]);
    for (int n = 0; n < kNetworkNames; ++n) {
        // Names count from 1: entry 0 is "Emu In 1".
        m_state->inputNames[size_t(n)] = "Emu In " + std::to_string(n + 1);
        m_state->outputNames[size_t(n)] = "Emu Out " + std::to_string(n + 1);
    }
}

std::optional<CEmuFrame> CEmuR7BDevice::PanelSet(int channel, int objectType, int param, int32_t value, int band)
{
    std::lock_guard guard(m_state->lock);
    // The set is worked out on a decoded copy that is never encoded back, so PanelSet itself
    // leaves the state unchanged. The change happens only when ChangeAtPanel replays the returned
    // frame through the device.
    CEmuR7BSettings current = m_state->Decode(0);
    EmuDspObjectsOf<CEmuR7BSettings> objects(current);
    return EmuPanelSet(objects, channel, objectType, param, value, band);
}

bool CEmuR7BDevice::ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band)
{
    // Without Attach there is no device to act through.
    if (m_device == nullptr)
        return false;
    const std::optional<CEmuFrame> set = PanelSet(channel, objectType, param, value, band);
    if (!set)
        return false;
    // The R7B makes a change at its panel as it makes the set, and tells of it with the object's report it answers
    // the set with.
    m_device->ActByItself(*set);
    return true;
}

void CEmuR7BDevice::Attach(CEmulatedDevice& device)
{
    // m_device is kept for Send and ChangeAtPanel, so the device must outlive this object's
    // reports.
    m_device = &device;
    device.SetRequestHandler(Handler());
    InstallLevelReport(device);
}

CEmulatedDevice::RequestHandler CEmuR7BDevice::Handler() const
{
    // The lambda captures the shared State, not this, which lets the handler keep answering after
    // this object is destroyed.
    auto own = [state = m_state](const CEmuFrame& request) { return Answer(*state, request); };
    return EmuChainHandlers({own, m_storage.Handler(), m_firmware.Handler()});
}

// Each call decodes all five blocks afresh. ReadBlock's result is not checked.
CEmuR7BSettings CEmuR7BDevice::State::Decode(int preset) const
{
    CEmuR7BSettings settings;
    for (int block = 0; block < kBlocks; ++block) {
        const auto& bytes = blocks[size_t(preset)][size_t(block)];
        settings.ReadBlock(block, bytes.data(), bytes.size());
    }
    return settings;
}

// Each block's bytes are replaced whole by what WriteBlock produces.
void CEmuR7BDevice::State::Encode(int preset, const CEmuR7BSettings& settings)
{
    for (int block = 0; block < kBlocks; ++block)
        blocks[size_t(preset)][size_t(block)] = settings.WriteBlock(block);
}

void CEmuR7BDevice::State::Recall(int slot)
{
    // The slot's recall flags (header word at 264): bit 0 leaves the outputs unmuted; bits 1-3 leave the inputs,
    // both matrices or the outputs as they are.
    const size_t number = size_t(slot) + 1;
    const int32_t flags = EmuGetInt32(headers[number].data() + kRecallFlags);
    // Both sides are decoded whole, so any part the flags leave out keeps the current values in
    // to.
    const CEmuR7BSettings from = Decode(int(number));
    CEmuR7BSettings to = Decode(0);
    constexpr int kInputs = CEmuR7BSettings::kInputs;
    if ((flags & 0x2) == 0) {
        for (size_t i = 0; i < size_t(kInputs); ++i)
            to.gains[i] = from.gains[i], to.delays[i] = from.delays[i];
        to.inputEqs = from.inputEqs;
        to.inputHighPass = from.inputHighPass;
        to.compressors = from.compressors;
        to.dynamicEqs = from.dynamicEqs;
    }
    if ((flags & 0x4) == 0) {
        to.matrix = from.matrix;
        to.networkMatrix = from.networkMatrix;
    }
    if ((flags & 0x8) == 0) {
        for (size_t c = size_t(kInputs); c < size_t(CEmuR7BSettings::kChannels); ++c)
            to.gains[c] = from.gains[c], to.delays[c] = from.delays[c];
        to.outputEqs = from.outputEqs;
        to.outputHighPass = from.outputHighPass;
        to.outputLowPass = from.outputLowPass;
        to.offsetGains = from.offsetGains;
        to.limiters = from.limiters;
    }
    // Setting bit 0 of every output gain's flags is the mute. It applies even when bit 3 kept the
    // outputs. Example: flags 0x9 recall inputs and matrices, keep the outputs and leave them
    // unmuted. Flags 0x8 keep the outputs but mute them.
    if ((flags & 0x1) == 0)
        for (size_t c = size_t(kInputs); c < size_t(CEmuR7BSettings::kChannels); ++c)
            to.gains[c].flags |= 1;
    Encode(0, to);
    // The header comes whole but for the channel names and the link arrays' bytes of a side the recall leaves.
    const std::vector<uint8_t> kept = headers[0];
    headers[0] = headers[number];
    constexpr size_t kNameBytes = kChannelNamesSize / size_t(CEmuR7BSettings::kChannels);
    for (size_t c = 0; c < size_t(CEmuR7BSettings::kChannels); ++c) {
        // Channels below kInputs follow bit 1 and the rest follow bit 3. A channel whose side is
        // recalled keeps the slot's bytes.
        if ((flags & (c < size_t(kInputs) ? 0x2 : 0x8)) == 0)
            continue;
        const size_t name = kHeaderChannelNames + kNameBytes * c;
        std::copy_n(kept.begin() + std::ptrdiff_t(name), kNameBytes, headers[0].begin() + std::ptrdiff_t(name));
        for (size_t array = 0; array < 3; ++array)
            headers[0][kHeaderLinks + kLinkMasksSize * array + c] = kept[kHeaderLinks + kLinkMasksSize * array + c];
    }
}

CEmuFrame CEmuR7BDevice::State::LevelReport() const
{
    // The words go out as int32s in order. Polls and the own reports share this payload.
    CEmuFrame frame = Frame(kPoll, {});
    for (int32_t word : levels)
        EmuPutInt32(frame.payload, word);
    return frame;
}

std::optional<std::vector<CEmuFrame>> CEmuR7BDevice::AnswerObject(State& s, const CEmuFrame& request)
{
    std::lock_guard guard(s.lock);
    CEmuR7BSettings current = s.Decode(0);
    // Sub-index -1 asks about the whole channel, and only kGetInfo is answered for it. Every other
    // sub-index is taken as a single-object set.
    if (request.subIndex == -1) {
        if (request.command != kGetInfo)
            return std::nullopt;
        return std::vector<CEmuFrame>{{request.index, -1, kGetInfo, current.ChannelAnswer(request.index)}};
    }
    // Links come from the current header's first mask array, so only links set through kSetLinks,
    // a header write or a recall take effect.
    auto answer = current.ApplyObjectSet(request, s.headers[0].data() + kHeaderLinks);
    if (!answer)
        return std::nullopt;
    // Encoding and marking happen only when the frame named an object. A refused set leaves both
    // the blocks and the changed bit alone.
    s.Encode(0, current);
    // The byte passed is the record's current-preset byte, whose bit 7 records a change since that
    // preset.
    EmuMarkPresetChanged(s.info[kRecordAt + kInfoCurrentPreset], request);
    return std::vector<CEmuFrame>{*answer};
}

std::optional<std::vector<CEmuFrame>> CEmuR7BDevice::Answer(State& s, const CEmuFrame& request)
{
    // AnswerObject takes the lock itself, so it is called before the lock below is taken.
    if (request.index >= 0 && request.index < CEmuR7BSettings::kChannels)
        return AnswerObject(s, request);
    if (request.index != -1)
        return std::nullopt;
    const std::vector<uint8_t>& p = request.payload;
    auto word = [&](size_t at) { return request.ValueAt(at); };
    std::lock_guard guard(s.lock);
    switch (request.command) {
    case kGetInfo:
        return std::vector{Frame(kGetInfo, s.info)};
    case kPoll:
        return std::vector{s.LevelReport()};
    case kSetName:
        // The name starts 4 bytes into the payload. The record's first 50 bytes are cleared and at
        // most 49 copied, so the stored name always ends with a zero.
        if (p.size() >= 54) {
            std::fill_n(s.info.begin() + kRecordAt, 50, 0);
            std::copy_n(p.begin() + 4, 49, s.info.begin() + kRecordAt);
        }
        return std::nullopt;
    case kSystemFlag:
        EmuPutInt32At(s.info, kRecordAt + 72, word(0));
        return std::nullopt;
    case kSetLock:
        EmuPutInt32At(s.info, kRecordAt + 76, word(0));
        // The lock word is stored in the record and echoed back.
        return std::vector{Frame(kSetLock, EmuWords({word(0)}))};
    case kPresetList: {
        // The answer is the slot count, then one stored byte per slot.
        std::vector<uint8_t> reply = EmuWords({kPresetSlots});
        reply.insert(reply.end(), s.stored.begin(), s.stored.end());
        return std::vector{Frame(kPresetList, reply)};
    }
    case kGetHeader: {
        const int32_t preset = word(0);
        if (!IsPreset(preset))
            return std::nullopt;
        // The answer is {preset, 0} followed by the header. Preset 0 gives the current header.
        std::vector<uint8_t> reply = EmuWords({preset, 0});
        reply.insert(reply.end(), s.headers[size_t(preset)].begin(), s.headers[size_t(preset)].end());
        return std::vector{Frame(kGetHeader, reply)};
    }
    case kGetBlock: {
        const int32_t slot = word(0);
        const int32_t block = word(4);
        // Only slots are read here: slot s is preset number s + 1, so slot 0 reads blocks[1]. The
        // current settings are read through kGetSection instead.
        if (slot < 0 || slot >= kPresetSlots || !IsBlock(block))
            return std::nullopt;
        std::vector<uint8_t> reply = EmuWords({slot, block, 0});
        const auto& bytes = s.blocks[size_t(slot + 1)][size_t(block)];
        reply.insert(reply.end(), bytes.begin(), bytes.end());
        return std::vector{Frame(kGetBlock, reply)};
    }
    case kGetSection: {
        const int32_t section = word(0);
        if (!IsBlock(section))
            return std::nullopt;
        std::vector<uint8_t> reply = EmuWords({section, 0});
        // Sections always come from the current settings, preset 0.
        const auto& bytes = s.blocks[0][size_t(section)];
        reply.insert(reply.end(), bytes.begin(), bytes.end());
        return std::vector{Frame(kGetSection, reply)};
    }
    case kSetHeader:
        // A header written to a preset number above 0 makes that slot a stored preset, as a session in the mode that
        // sends the document's settings writes them.
        if (p.size() >= 8 + kHeaderSize && IsPreset(word(0))) {
            std::copy_n(p.begin() + 8, kHeaderSize, s.headers[size_t(word(0))].begin());
            if (word(0) > 0)
                s.stored[size_t(word(0) - 1)] = 1;
        }
        return std::nullopt;
    case kSetRouting:
        // {193, the sixteen channel names, the routing mode}: the current header takes them.
        if (p.size() >= 4 + kChannelNamesSize + 1) {
            std::copy_n(p.begin() + 4, kChannelNamesSize, s.headers[0].begin() + kHeaderChannelNames);
            s.headers[0][kHeaderRoutingMode] = p[4 + kChannelNamesSize];
        }
        return std::nullopt;
    case kSetLinks:
        // The first link-mask array, a byte a channel: the current header takes it, and the links it makes carry
        // every set that follows.
        if (p.size() >= kLinkMasksSize)
            std::copy_n(p.begin(), kLinkMasksSize, s.headers[0].begin() + kHeaderLinks);
        return std::nullopt;
    case kSetBlock:
        // {preset, block, length, bytes}: accepted only when the length equals the block's size
        // and the payload holds it all. The bytes overwrite the block in place. Preset 0 writes
        // the current settings. Unlike kSetHeader, this does not mark a slot stored.
        if (p.size() >= 12 && IsPreset(word(0)) && IsBlock(word(4)) &&
            size_t(word(8)) == kBlockSizes[size_t(word(4))] && p.size() >= 12 + size_t(word(8)))
            std::copy_n(p.begin() + 12, word(8), s.blocks[size_t(word(0))][size_t(word(4))].begin());
        return std::nullopt;
    case kGetGpio:
        // The four GPIO bytes go back as SetGpio left them.
        return std::vector{Frame(kGetGpio, std::vector<uint8_t>(s.gpio.begin(), s.gpio.end()))};
    case kInputNames:
    case kOutputNames: {
        const auto& names = request.command == kInputNames ? s.inputNames : s.outputNames;
        std::vector<CEmuFrame> pages;
        // Sixteen names answer in two pages of eight, each page being {0, page} followed by
        // 64-byte fields. Example: page 1, field 3 carries name 11.
        for (int32_t page = 0; page < 2; ++page) {
            std::vector<uint8_t> reply = EmuWords({0, page});
            for (int n = 0; n < 8; ++n) {
                std::vector<uint8_t> field(kNameSize, 0);
                const std::string& name = names[size_t(page * 8 + n)];
                // Cutting at 63 bytes leaves every field ending with a zero.
                std::copy_n(name.begin(), std::min(name.size(), kNameSize - 1), field.begin());
                reply.insert(reply.end(), field.begin(), field.end());
            }
            pages.push_back(Frame(request.command, reply));
        }
        return pages;
    }
    case kStore: {
        const int32_t slot = word(0);
        if (slot < 0 || slot >= kPresetSlots || p.size() < 8 + kNameSize)
            return std::nullopt;
        // A slot stored over keeps its recall options, a new one starts with none; the current settings take the
        // slot's.
        const int32_t flags =
            s.stored[size_t(slot)] ? EmuGetInt32(s.headers[size_t(slot + 1)].data() + kRecallFlags) : 0;
        EmuPutInt32At(s.headers[0], kRecallFlags, flags);
        s.stored[size_t(slot)] = 1;
        s.blocks[size_t(slot + 1)] = s.blocks[0];
        s.headers[size_t(slot + 1)] = s.headers[0];
        std::copy_n(p.begin() + 8, kNameSize, s.headers[size_t(slot + 1)].begin());
        // Writing slot + 1 also clears bit 7, the changed mark.
        s.info[kRecordAt + kInfoCurrentPreset] = uint8_t(slot + 1);
        std::vector<uint8_t> reply = EmuWords({slot, flags, int32_t(kNameSize)});
        reply.insert(reply.end(), p.begin() + 8, p.begin() + 8 + kNameSize);
        return std::vector{Frame(kStore, reply)};
    }
    case kSetRecallFlags: {
        // {slot, recall-flag word}, as the preset list's boxes set it: kept by a stored slot, a free one keeps none.
        const int32_t slot = word(0);
        if (slot < 0 || slot >= kPresetSlots || p.size() < 8)
            return std::nullopt;
        if (s.stored[size_t(slot)])
            EmuPutInt32At(s.headers[size_t(slot + 1)], kRecallFlags, word(4));
        // The answer is a zero word even when the slot is free and nothing was kept.
        return std::vector{Frame(kSetRecallFlags, EmuWords({0}))};
    }
    case kRecall: {
        const int32_t slot = word(0);
        // A free or out-of-range slot recalls nothing and gets no answer.
        if (slot < 0 || slot >= kPresetSlots || !s.stored[size_t(slot)])
            return std::nullopt;
        s.Recall(slot);
        s.info[kRecordAt + kInfoCurrentPreset] = uint8_t(slot + 1);
        return std::vector{Frame(kRecall, EmuWords({slot}))};
    }
    case kDelete: {
        const int32_t slot = word(0);
        // An out-of-range slot changes nothing but is still echoed. A deleted slot's header and
        // blocks stay in place; only its stored mark goes.
        if (slot >= 0 && slot < kPresetSlots) {
            s.stored[size_t(slot)] = 0;
            EmuForgetDeletedPreset(s.info[kRecordAt + kInfoCurrentPreset], uint8_t(slot + 1));
        }
        return std::vector{Frame(kDelete, EmuWords({slot}))};
    }
    case kRename: {
        // {slot, name length n, n name bytes}: the first n bytes of the slot's name, answered with the request.
        const int32_t slot = word(0);
        const int32_t length = word(4);
        // Only n name bytes change, so the rest of the old name stays. For example, "Mix" with n =
        // 3 over "Vocals" gives "Mixals".
        if (slot < 0 || slot >= kPresetSlots || length < 0 || length > int32_t(kNameSize) ||
            p.size() < 8 + size_t(length))
            return std::nullopt;
        std::copy_n(p.begin() + 8, length, s.headers[size_t(slot + 1)].begin());
        return std::vector{Frame(kRename, {p.begin(), p.begin() + 8 + length})};
    }
    default:
        return std::nullopt;
    }
}

std::vector<uint8_t> CEmuR7BDevice::InfoAnswer() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->info;
}

std::vector<uint8_t> CEmuR7BDevice::Header(int preset) const
{
    std::lock_guard guard(m_state->lock);
    // at() throws std::out_of_range for a preset outside 0 to kPresetSlots, and likewise in the
    // accessors below.
    return m_state->headers.at(size_t(preset));
}

void CEmuR7BDevice::SetHeader(int preset, std::vector<uint8_t> header)
{
    // The header is padded or cut to kHeaderSize, so offsets read from it stay inside.
    header.resize(kHeaderSize, 0);
    std::lock_guard guard(m_state->lock);
    m_state->headers.at(size_t(preset)) = std::move(header);
}

std::vector<uint8_t> CEmuR7BDevice::Block(int preset, int block) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->blocks.at(size_t(preset)).at(size_t(block));
}

void CEmuR7BDevice::SetBlock(int preset, int block, std::vector<uint8_t> bytes)
{
    // The block is sized to its block's length before the lock is taken.
    bytes.resize(kBlockSizes.at(size_t(block)), 0);
    std::lock_guard guard(m_state->lock);
    m_state->blocks.at(size_t(preset)).at(size_t(block)) = std::move(bytes);
}

bool CEmuR7BDevice::IsStored(int slot) const
{
    std::lock_guard guard(m_state->lock);
    return m_state->stored.at(size_t(slot)) != 0;
}

void CEmuR7BDevice::SetStored(int slot, bool stored)
{
    std::lock_guard guard(m_state->lock);
    m_state->stored.at(size_t(slot)) = stored ? 1 : 0;
}

void CEmuR7BDevice::SetGpio(const std::array<uint8_t, 4>& gpio)
{
    std::lock_guard guard(m_state->lock);
    m_state->gpio = gpio;
}

void CEmuR7BDevice::SetNetworkName(bool input, int n, const std::string& name)
{
    std::lock_guard guard(m_state->lock);
    (input ? m_state->inputNames : m_state->outputNames).at(size_t(n)) = name;
}

CEmuR7BSettings CEmuR7BDevice::Settings(int preset) const
{
    std::lock_guard guard(m_state->lock);
    // The set is decoded on every call, so it always reflects the current bytes.
    return m_state->Decode(preset);
}

void CEmuR7BDevice::SetLevelWords(std::vector<int32_t> words)
{
    // The words are padded with zeros or cut to kLevelWords, so every report has the same length.
    words.resize(kLevelWords, 0);
    std::lock_guard guard(m_state->lock);
    m_state->levels = std::move(words);
}

void CEmuR7BDevice::Send(const CEmuFrame& frame) const
{
    // Before Attach there is no device, and the frame is dropped.
    if (m_device)
        m_device->SendFrame(frame);
}

void CEmuR7BDevice::SendLevelReport() const
{
    CEmuFrame frame;
    {
        std::lock_guard guard(m_state->lock);
        frame = m_state->LevelReport();
    }
    Send(frame);
}

void CEmuR7BDevice::SendStatusReport(const std::vector<int32_t>& words) const
{
    std::vector<uint8_t> payload;
    // Always kStatusWords words: missing ones are sent as zero and extra ones are dropped.
    for (size_t w = 0; w < size_t(kStatusWords); ++w)
        EmuPutInt32(payload, w < words.size() ? words[w] : 0);
    Send(Frame(kStatusReport, payload));
}

void CEmuR7BDevice::SendNotify(int32_t value) const
{
    Send(Frame(kNotify, EmuWords({value})));
}

void CEmuR7BDevice::SendSettingsChanged() const
{
    Send(Frame(kSettingsChanged, EmuWords({0})));
}

void CEmuR7BDevice::SendRemoteAction(const std::vector<uint8_t>& payload) const
{
    Send(Frame(kRemoteAction, payload));
}

void CEmuR7BDevice::InstallLevelReport(CEmulatedDevice& device) const
{
    // The source is rebuilt for each report under the lock, from the level words and the current
    // gains' mutes. A recall that mutes the outputs therefore shows in the next report.
    EmuInstallLevelReport(device, EmuInputsThenOutputGroups(CEmuR7BSettings::kInputs, 2, 2), [state = m_state] {
        std::lock_guard guard(state->lock);
        EmuLevelSource source{state->levels, {}};
        source.AddMutes(state->Decode(0).gains);
        return source;
    });
}
