/*
 * Plays a four-input DSP device family: its information record, its current settings (index 0) and
 * kSlots stored presets (indexes 1 to kSlots), answered through Answer. Frames addressed to a
 * channel go to the object sets, which ApplyLinkedObjectSet carries on to linked channels. Frames
 * addressed to the device as a whole (index -1) go to the command switch. Each record is described
 * once with RecordCodec, with its place in the parameter block and in the channel answer, so
 * encoding, decoding and the channel answer cannot drift apart. Every public entry point takes
 * m_lock before touching state, and Attach must run before ChangeAtPanel does anything.
 */
#include "tests/emulator/q5m/CEmuQ5M.h"

#include "tests/emulator/CEmuDspObjects.h"
#include "tests/emulator/CEmuRecordCodec.h"
#include "tests/emulator/EmuLevelReports.h"
#include "tests/emulator/EmuPresetRecall.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

// These are command codes of frames addressed to the device as a whole. A channel-addressed frame
// is only checked for kGetInfo; every other channel frame is routed by its sub-index.
constexpr int32_t kGetInfo = 104;
constexpr int32_t kPoll = 111;
constexpr int32_t kSetName = 113;
constexpr int32_t kStore = 114;
constexpr int32_t kDelete = 116;
constexpr int32_t kSetSampleRate = 121;
constexpr int32_t kRecall = 115;
constexpr int32_t kRename = 117;
constexpr int32_t kSetSystemFlag = 123;
constexpr int32_t kSetInputMode = 130;
constexpr int32_t kSetRecallFlags = 134;
constexpr int32_t kPresetList = 118;
constexpr int32_t kPresetHeader = 119;
constexpr int32_t kPresetData = 120;
constexpr int32_t kSetHeader = 125;
constexpr int32_t kSetBlock = 126;
constexpr int32_t kSetRouting = 122;
constexpr int32_t kSetLinks = 127;
constexpr int32_t kSetLock = 131;
constexpr int32_t kSetPermissions = 133;

// Object types of a single-object set (the frame's sub-index; the object index is the channel).
constexpr int32_t kTypeGain = 0;
// The matrix sub-index addresses an output channel. The crosspoint's input is carried in the
// payload.
constexpr int32_t kTypeMatrix = 1;
constexpr int32_t kTypeDelay = 2;
constexpr int32_t kTypeFilter = 3;
constexpr int32_t kTypeLimiter = 4;
constexpr int32_t kTypeCompressor = 5;
constexpr int32_t kTypeDynamic = 6;

// Offsets in the information record and in a preset header.
// The twelve link-mask bytes, one a channel: inputs 0-3, then outputs.
constexpr size_t kHeaderLinks = 228;
// Byte offsets in the information record: an int32 system flag, and the single input-mode byte
// that kSetInputMode confirms.
constexpr size_t kInfoSystemFlag = 68;
constexpr size_t kInfoInputMode = 81;
// Bits 0-6 the preset current (slot + 1, 0 none), bit 7 set once the settings changed since.
constexpr size_t kInfoCurrentPreset = 83;
constexpr size_t kHeaderRecallFlags = 216;

// The ranges are inclusive at both ends. For example, 225 is matched by {225, 225} and 223 by none
// of the amplifier ranges.
bool In(int32_t model, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [model](const auto& r) { return model >= r.first && model <= r.second; });
}

// Only the limiter's maximum level depends on this.
bool IsAmplifier(int32_t model)
{
    return In(
        model,
        {{206, 207}, {210, 211}, {213, 214}, {221, 222}, {225, 225}, {228, 228}, {230, 233}, {236, 237}, {242, 243}});
}

// Models in these ranges start at 48000 Hz and all others at 96000 Hz. For example, 203 gives
// 96000. kSetSampleRate can later overwrite the stored rate.
int32_t SampleRateOf(int32_t model)
{
    return In(model, {{202, 202},
                      {206, 207},
                      {210, 211},
                      {213, 216},
                      {220, 222},
                      {224, 225},
                      {228, 228},
                      {230, 233},
                      {236, 237},
                      {242, 243}})
               ? 48000
               : 96000;
}

using namespace emu_records;

// What a channel answer carries of a record that both the inputs and the outputs have.
enum class Answered { WithoutLock, WithLock, MuteOnly };

// The records, each field once with its place in the parameter block and in the channel answer.
void Gain(RecordCodec& c, CEmuQ5MGain& g, Answered answered)
{
    // The first size is the record's bytes in the parameter block, the second its bytes in the
    // channel answer. The per-channel block sizes in BlockSize and the answer totals 248 and 354
    // are sums of these.
    c.Record(16, 14, [&] {
        c(g.gain, Word(0), Word(0));
        // A crosspoint (MuteOnly) gives 0x01 here instead of 0xFF, so its answer carries only the
        // flags' mute bit.
        c(g.flags, Byte(12), Byte(12, answered == Answered::MuteOnly ? 0x01u : 0xFFu));
        // The lock always has a place in the block. In the answer it has one only for WithLock
        // records; Nowhere leaves it out, which is why the answer record is 14 bytes against the
        // block's 16.
        c(g.lock, Byte(13), answered == Answered::WithLock ? Byte(13) : Nowhere);
    });
}
void Filter(RecordCodec& c, CEmuQ5MFilter& f, Answered answered)
{
    c.Record(16, 18, [&] {
        // The two layouts order the fields differently. Type is a byte at 12 in the block but the
        // first word of the answer.
        c(f.type, Byte(12), Word(0));
        c(f.frequency, Word(0), Word(4));
        c(f.gain, Word(4), Word(8));
        c(f.q, Word(8), Word(12));
        c(f.bypass, Byte(13), Byte(16));
        c(f.lock, Byte(14), answered == Answered::WithLock ? Byte(17) : Nowhere);
    });
}
// A high- or low-pass: type and frequency only.
void ShortFilter(RecordCodec& c, CEmuQ5MFilter& f, Answered answered)
{
    // A crossover filter has no gain or Q, so its record is 8 bytes in the block and 10 in the
    // answer.
    c.Record(8, 10, [&] {
        c(f.type, Byte(4), Word(0));
        c(f.frequency, Word(0), Word(4));
        c(f.bypass, Byte(5), Byte(8));
        c(f.lock, Byte(6), answered == Answered::WithLock ? Byte(9) : Nowhere);
    });
}
void Dynamic(RecordCodec& c, CEmuQ5MDynamic& d)
{
    // The spare bytes have no place in the answer, which is why the answer (43 bytes) is shorter
    // than the block (44).
    c.Record(44, 43, [&] {
        c(d.thresholdRelative, Word(0), Word(18));
        c(d.attack, Word(4), Word(22));
        c(d.release, Word(8), Word(26));
        c(d.ratio, Word(12), Word(34));
        c(d.auxLevel, Word(16), Word(30));
        c(d.spare2, Byte(20), Nowhere);
        c(d.frequency, Word(24), Word(4));
        c(d.gain, Word(28), Word(8));
        c(d.q, Word(32), Word(12));
        c(d.type, Byte(36), Word(0));
        c(d.bypass, Byte(37), Byte(16));
        c(d.spare1, Byte(38), Nowhere);
        c(d.mode, Word(40), Word(38));
    });
}
void Delay(RecordCodec& c, int32_t& delay, uint8_t& lock, Answered answered)
{
    // Only the delay word and the lock byte at 8 are described. The bytes between them are not.
    c.Record(12, 9, [&] {
        c(delay, Word(0), Word(0));
        c(lock, Byte(8), answered == Answered::WithLock ? Byte(8) : Nowhere);
    });
}
void Compressor(RecordCodec& c, CEmuQ5MInput& in)
{
    // Ratio and knee swap places between the layouts: in the block at 12 and 16, in the answer at
    // 16 and 12.
    c.Record(24, 21, [&] {
        c(in.compThresholdRelative, Word(0), Word(0));
        c(in.compAttack, Word(4), Word(4));
        c(in.compRelease, Word(8), Word(8));
        c(in.compRatio, Word(12), Word(16));
        c(in.compKnee, Word(16), Word(12));
        c(in.compSpare, Byte(20), Nowhere);
    });
}
void Limiter(RecordCodec& c, CEmuQ5MOutput& out)
{
    c.Record(28, 25, [&] {
        c(out.limThresholdRelative, Word(0), Word(0));
        c(out.limAttack, Word(4), Word(4));
        c(out.limReleaseFactor, Word(8), Word(8));
        c(out.limClipThreshold, Word(12), Word(12));
        c(out.limClipReleaseFactor, Word(16), Word(16));
        c(out.limAutoMode, Word(20), Word(20));
        c(out.limLock, Byte(24), Byte(24));
    });
}

// A channel's records in the order both layouts keep them. An input's all sit in parameter block 0; an output's
// filters in block 1 or 2 and its levels in block 3, and its answer holds both parts in that order.
void Input(RecordCodec& c, CEmuQ5MInput& in)
{
    // With its six bands and two dynamic bands, an input takes 16 + 96 + 24 + 12 + 8 + 88 = 244
    // block bytes. This is the per-input figure BlockSize uses for block 0.
    Gain(c, in.gain, Answered::WithoutLock);
    for (CEmuQ5MFilter& band : in.bands)
        Filter(c, band, Answered::WithoutLock);
    Compressor(c, in);
    Delay(c, in.delay, in.delayLock, Answered::WithoutLock);
    ShortFilter(c, in.highPass, Answered::WithoutLock);
    for (CEmuQ5MDynamic& d : in.dynamics)
        Dynamic(c, d);
}
// With 4 inputs an output's filter part is 64 + 128 + 8 + 8 + 88 = 296 bytes, and four outputs
// fill one block.
void OutputFilters(RecordCodec& c, CEmuQ5MOutput& out, int inputs)
{
    for (int i = 0; i < inputs; ++i)
        Gain(c, out.matrix[size_t(i)], Answered::MuteOnly);
    for (CEmuQ5MFilter& band : out.bands)
        Filter(c, band, Answered::WithLock);
    ShortFilter(c, out.highPass, Answered::WithLock);
    ShortFilter(c, out.lowPass, Answered::WithLock);
    for (CEmuQ5MDynamic& d : out.dynamics)
        Dynamic(c, d);
}
// Gain, limiter and delay take 16 + 28 + 12 = 56 block bytes per output.
void OutputLevels(RecordCodec& c, CEmuQ5MOutput& out)
{
    Gain(c, out.gain, Answered::WithLock);
    Limiter(c, out);
    Delay(c, out.delay, out.delayLock, Answered::WithLock);
}

// Blocks 1 and 2 each hold four outputs' filters, and block 3 holds the levels of all eight
// outputs. An unknown block id describes nothing.
void Block(RecordCodec& c, CEmuQ5MSettings& s, int inputs, int blockId)
{
    switch (blockId) {
    case 0:
        for (int i = 0; i < inputs; ++i)
            Input(c, s.inputs[size_t(i)]);
        break;
    case 1:
    case 2:
        // For example, block 2 covers outputs 4 to 7.
        for (int o = (blockId - 1) * 4; o < blockId * 4; ++o)
            OutputFilters(c, s.outputs[size_t(o)], inputs);
        break;
    case 3:
        // Every output the settings hold is covered, including outputs a six-output model has no
        // channel for.
        for (CEmuQ5MOutput& out : s.outputs)
            OutputLevels(c, out);
        break;
    default:
        break;
    }
}

// The argument is taken by value because the record functions take non-const references. A copy
// lets const settings be encoded.
std::vector<uint8_t> InputInfo(CEmuQ5MInput in)
{
    std::vector<uint8_t> bytes;
    RecordCodec c(Layout::Answer, bytes);
    Input(c, in);
    return bytes; // 248
}

// The answer is 56 bytes of crosspoints, 144 of bands, 20 of crossovers, 86 of dynamic bands, then
// 48 of levels, giving 354.
std::vector<uint8_t> OutputInfo(CEmuQ5MOutput out)
{
    std::vector<uint8_t> bytes;
    RecordCodec c(Layout::Answer, bytes);
    // The answer has room for the four inputs' matrix gains whatever the model has.
    OutputFilters(c, out, int(out.matrix.size()));
    OutputLevels(c, out);
    return bytes; // 354
}

// Distinct valid values for every field, shifted by `seed` so that presets differ from each other.
CEmuQ5MSettings SeededSettings(int seed)
{
    CEmuQ5MSettings s;
    for (int i = 0; i < 4; ++i) {
        CEmuQ5MInput& in = s.inputs[size_t(i)];
        in.gain = {-100 * (i + 1) - seed, uint8_t(i == 1 ? 1 : i == 2 ? 2 : 0), 0};
        for (int b = 0; b < 6; ++b)
            in.bands[size_t(b)] = {
                20000 + 1000 * (10 * i + b) + seed, 100 * b - 200, 200 + 10 * b + seed, 0, uint8_t(b % 2), 0};
        in.compThresholdRelative = -2000 - 100 * i - seed;
        in.compAttack = 1000 + 10 * i;
        in.compRelease = 100000 + seed;
        in.compRatio = 2 + i;
        in.compKnee = 400;
        in.delay = 100 * (i + 1) + seed;
        in.highPass = {3000 + 100 * i + seed, 0, 100, uint8_t(100 + i), 0, 0};
        for (int b = 0; b < 2; ++b) {
            CEmuQ5MDynamic& d = in.dynamics[size_t(b)];
            d.thresholdRelative = -1000 - 100 * b - seed;
            d.attack = 1000 + i;
            d.release = 10000 + i;
            d.ratio = 4 + b;
            d.frequency = 50000 + 1000 * i + seed;
            d.gain = 900 + 100 * b;
            d.q = 300 + b;
            d.type = 0;
            d.bypass = uint8_t(i % 2);
            d.mode = b ? 0x10000004u : 0x20000001u;
        }
    }
    for (int o = 0; o < 8; ++o) {
        CEmuQ5MOutput& out = s.outputs[size_t(o)];
        for (int i = 0; i < 4; ++i)
            out.matrix[size_t(i)] = {-10 * (i + o) - seed, uint8_t(i % 2 != o % 2 ? 1 : 0), 0};
        for (int b = 0; b < 8; ++b)
            out.bands[size_t(b)] = {
                30000 + 2000 * (10 * o + b) + seed, 50 * b - 150, 150 + 5 * b + seed, 0, uint8_t((b + o) % 2), 0};
        out.highPass = {2500 + 100 * o + seed, 0, 100, uint8_t(100 + o % 12), uint8_t(o % 2), 0};
        out.lowPass = {1500000 - 1000 * o - seed, 0, 100, uint8_t(200 + o % 12), uint8_t((o + 1) % 2), 0};
        for (int b = 0; b < 2; ++b) {
            CEmuQ5MDynamic& d = out.dynamics[size_t(b)];
            d.thresholdRelative = -1500 - 10 * o - seed;
            d.attack = 2000 + o;
            d.release = 20000 + o;
            d.ratio = 2 + b + o % 4;
            d.frequency = 70000 + 1000 * o + seed;
            d.gain = 700 + 100 * b;
            d.q = 200 + o;
            d.type = 0;
            d.bypass = uint8_t(b);
            d.mode = 0x80000002u;
        }
        out.gain = {-50 * o - seed, uint8_t(o == 3 ? 1 : o == 5 ? 2 : 0), 0};
        out.limThresholdRelative = -500 - 100 * o - seed;
        out.limAttack = 2000 + o;
        out.limReleaseFactor = 2 + o;
        out.limClipThreshold = 300 + 10 * o;
        out.limClipReleaseFactor = 4 + o;
        out.limAutoMode = 0;
        out.delay = 1000 + 10 * o + seed;
    }
    // Copies at most size - 1 characters, so the last byte of each text field is never written
    // from the text. For example, "Emu Preset 12" fits its 64-byte field.
    auto text = [&s](size_t at, const std::string& t, size_t size) {
        std::copy_n(t.begin(), std::min(t.size(), size - 1), s.header.begin() + std::ptrdiff_t(at));
    };
    text(0, seed == 0 ? "Emu Current" : "Emu Preset " + std::to_string(seed), 64);
    for (int c = 0; c < 12; ++c)
        text(64 + 12 * size_t(c), (c < 4 ? "In " : "Out ") + std::to_string(c < 4 ? c + 1 : c - 3), 12);
    PutAt(s.header.data() + 208, 96000);
    for (int c = 0; c < 12; ++c)
        s.header[kHeaderLinks + size_t(c)] = uint8_t(1 << (c < 4 ? c : c - 4));
    return s;
}

// Reads the little-endian fields of a single-object set one after the other.
class FieldReader {
public:
    explicit FieldReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    // Has compares with the whole payload, not with what remains after earlier reads. Each caller
    // tests the full length it will read once, before reading.
    bool Has(size_t bytes) const { return m_bytes.size() >= bytes; }
    int32_t Int()
    {
        // Int and Byte read without bounds checks and advance the position.
        const int32_t v = EmuGetInt32(m_bytes.data() + m_at);
        m_at += 4;
        return v;
    }
    uint8_t Byte() { return m_bytes[m_at++]; }
    void Skip(size_t bytes) { m_at += bytes; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

// A filter set: {gain, frequency, Q, type, band, flags, lock}, 22 bytes. The program sends the lowest frequency
// as 0; the device runs such a band at 10 Hz.
void ApplyFilter(FieldReader& r, CEmuQ5MFilter& filter)
{
    const int32_t gain = r.Int(), frequency = r.Int(), q = r.Int(), type = r.Int();
    // The skipped word is the band, which the caller has already read at offset 16 to pick the
    // filter.
    r.Skip(4);
    const uint8_t bypass = r.Byte(), lock = r.Byte();
    // A frequency of 0 is stored as 1000. Every field is replaced, including the lock.
    filter = {frequency == 0 ? 1000 : frequency, gain, q, uint8_t(type), bypass, lock};
}

// The device's report of a gain after a set: {gain, gain2, gain3, flags, lock, 2 bytes}, under the set's header.
CEmuFrame GainReport(const CEmuFrame& request, int32_t gain, uint8_t flags, uint8_t lock)
{
    // The report is 14 bytes of fields padded with zeros to 16. gain2 and gain3 are always
    // reported as 0.
    CEmuFrame report{request.index, request.subIndex, request.command, {}};
    EmuPutInt32(report.payload, gain);
    EmuPutInt32(report.payload, 0);
    EmuPutInt32(report.payload, 0);
    report.payload.push_back(flags);
    report.payload.push_back(lock);
    report.payload.resize(16, 0);
    return report;
}

} // namespace

// The information record is filled first: the name at 0, the MAC at 52, an int32 at 60 (the word
// SetFirmware writes), the sample rate at 64, then byte 82.
CEmuQ5M::CEmuQ5M(int32_t modelCode, std::array<uint8_t, 6> mac, std::string name, int storedPresets)
    : m_model(modelCode), m_inputs(InputCount(modelCode))
{
    // At most 49 name bytes are copied, so a longer name is cut.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 49), m_info.begin());
    std::copy(mac.begin(), mac.end(), m_info.begin() + 52);
    PutAt(m_info.data() + 60, 600400);
    PutAt(m_info.data() + 64, SampleRateOf(modelCode));
    m_info[82] = 0x40;
    // The current settings and every slot are seeded, whether or not the slot is stored. This is
    // why reading a deleted slot's data still answers with its settings.
    for (int p = 0; p <= kSlots; ++p)
        m_settings[size_t(p)] = SeededSettings(p);
    for (int slot = 0; slot < kSlots; ++slot)
        m_stored[size_t(slot)] = slot < storedPresets ? 1 : 0;
    m_levels.assign(57, 0);
}

// A model outside these ranges has 0 inputs and, through OutputCount, 0 outputs. Answer then
// rejects every channel-addressed frame.
int CEmuQ5M::InputCount(int32_t model)
{
    return In(model, {{201, 202},
                      {204, 204},
                      {206, 207},
                      {209, 211},
                      {213, 218},
                      {220, 222},
                      {224, 225},
                      {228, 228},
                      {230, 233},
                      {236, 237},
                      {239, 239},
                      {242, 243}})
               ? 4
               : 0;
}

int CEmuQ5M::OutputCount(int32_t model)
{
    // These models have eight outputs and the other four-input models six. For example, 201 gives
    // 8 and 206 gives 6.
    if (In(model, {{201, 202}, {204, 204}, {209, 209}, {215, 218}, {220, 220}, {224, 224}, {239, 239}}))
        return 8;
    return InputCount(model) ? 6 : 0;
}

// Must agree with the record sizes Block describes, since DecodeBlock and kSetBlock accept only
// this length. With 4 inputs, block 0 is 976 bytes, blocks 1 and 2 are 1184 each, and block 3 is
// 448 whatever the input count.
size_t CEmuQ5M::BlockSize(int inputs, int blockId)
{
    switch (blockId) {
    case 0:
        return size_t(inputs) * (16 + 6 * 16 + 24 + 12 + 8 + 2 * 44);
    case 1:
    case 2:
        return 4 * (size_t(inputs) * 16 + 8 * 16 + 8 + 8 + 2 * 44);
    case 3:
        return 8 * (16 + 28 + 12);
    default:
        return 0;
    }
}

int32_t CEmuQ5M::MaxLevel() const
{
    // Model 216 gives 1000 and every other model 2200.
    return m_model == 216 ? 1000 : 2200;
}

int32_t CEmuQ5M::LimiterMaxLevel() const
{
    // Amplifier models give 1400 and the rest the device's MaxLevel.
    return IsAmplifier(m_model) ? 1400 : MaxLevel();
}

CEmuDeviceConfig CEmuQ5M::Config(const std::string& address) const
{
    CEmuDeviceConfig config;
    config.address = address;
    std::vector<uint8_t> payload;
    // This builds the same layout kGetInfo answers with: model code, a zero word, then the
    // information record.
    EmuPutInt32(payload, m_model);
    EmuPutInt32(payload, 0);
    const std::vector<uint8_t> info = InfoRecord();
    payload.insert(payload.end(), info.begin(), info.end());
    config.infoRecord = std::move(payload);
    return config;
}

void CEmuQ5M::Attach(CEmulatedDevice& device)
{
    // ChangeAtPanel needs this pointer and refuses every change until Attach has run.
    m_device = &device;
    device.SetRequestHandler(Handler());
    InstallLevelReport(device);
}

CEmulatedDevice::RequestHandler CEmuQ5M::Handler()
{
    // The handler captures `this`, so this object must outlive the device's use of the handler.
    return [this](const CEmuFrame& request) { return Answer(request); };
}

CEmuQ5MSettings CEmuQ5M::Settings(int preset) const
{
    std::lock_guard guard(m_lock);
    // at() throws std::out_of_range for an index outside 0 to kSlots, where 0 is the current
    // settings.
    return m_settings.at(size_t(preset));
}

void CEmuQ5M::SetSettings(int preset, const CEmuQ5MSettings& settings)
{
    std::lock_guard guard(m_lock);
    m_settings.at(size_t(preset)) = settings;
}

bool CEmuQ5M::IsStored(int slot) const
{
    std::lock_guard guard(m_lock);
    // at() throws std::out_of_range for a slot outside 0 to kSlots - 1.
    return m_stored.at(size_t(slot)) != 0;
}

std::vector<uint8_t> CEmuQ5M::InfoRecord() const
{
    std::lock_guard guard(m_lock);
    return {m_info.begin(), m_info.end()};
}

void CEmuQ5M::SetFirmware(int32_t version)
{
    std::lock_guard guard(m_lock);
    PutAt(m_info.data() + 60, version);
}

void CEmuQ5M::SetLockWord(uint32_t lockWord)
{
    std::lock_guard guard(m_lock);
    PutAt(m_info.data() + 72, int32_t(lockWord));
}

int32_t CEmuQ5M::SampleRate() const
{
    std::lock_guard guard(m_lock);
    // Assembles the little-endian int32 at offset 64 byte by byte, the same place kSetSampleRate
    // writes.
    return int32_t(uint32_t(m_info[64]) | uint32_t(m_info[65]) << 8 | uint32_t(m_info[66]) << 16 |
                   uint32_t(m_info[67]) << 24);
}

std::string CEmuQ5M::Name() const
{
    std::lock_guard guard(m_lock);
    // The name stops at the first NUL or after 50 bytes.
    return std::string(reinterpret_cast<const char*>(m_info.data()),
                       strnlen(reinterpret_cast<const char*>(m_info.data()), 50));
}

void CEmuQ5M::SetLevelWords(std::vector<int32_t> words)
{
    std::lock_guard guard(m_lock);
    // These words are what kPoll answers with, and what the level report writes its meters over.
    m_levels = std::move(words);
}

int CEmuQ5M::BlocksWritten(int preset) const
{
    std::lock_guard guard(m_lock);
    return m_blocksWritten.at(size_t(preset));
}

int CEmuQ5M::HeadersWritten(int preset) const
{
    std::lock_guard guard(m_lock);
    return m_headersWritten.at(size_t(preset));
}

std::vector<uint8_t> CEmuQ5M::EncodeBlock(const CEmuQ5MSettings& settings, int blockId) const
{
    // A copy is needed because Block takes the settings by non-const reference, even when it only
    // encodes them.
    CEmuQ5MSettings copy = settings;
    std::vector<uint8_t> out;
    RecordCodec c(Layout::Block, out);
    Block(c, copy, m_inputs, blockId);
    return out;
}

bool CEmuQ5M::DecodeBlock(CEmuQ5MSettings& settings, int blockId, const std::vector<uint8_t>& data) const
{
    // Only the exact length is accepted. For example, block 0 of a four-input model needs 976
    // bytes. An unknown block id has size 0, so empty data for it succeeds and changes nothing.
    if (data.size() != BlockSize(m_inputs, blockId))
        return false;
    RecordCodec c(Layout::Block, data.data(), data.size());
    Block(c, settings, m_inputs, blockId);
    return true;
}

std::vector<uint8_t> CEmuQ5M::ChannelInfo(int channel) const
{
    std::lock_guard guard(m_lock);
    // Channel answers always come from the current settings, never from a preset.
    const CEmuQ5MSettings& s = m_settings[0];
    return channel < m_inputs ? InputInfo(s.inputs[size_t(channel)])
                              : OutputInfo(s.outputs[size_t(channel - m_inputs)]);
}

std::optional<std::vector<CEmuFrame>> CEmuQ5M::Answer(const CEmuFrame& request)
{
    const auto& p = request.payload;
    // An index of 0 or more addresses a channel, numbered inputs first and then outputs.
    if (request.index >= 0) {
        // For example, with 4 inputs and 6 outputs, index 10 gets no answer.
        if (request.index >= m_inputs + OutputCount(m_model))
            return std::nullopt;
        // This answer comes before the guard because ChannelInfo takes m_lock itself.
        if (request.subIndex == -1 && request.command == kGetInfo)
            return std::vector<CEmuFrame>{{request.index, -1, kGetInfo, ChannelInfo(request.index)}};
        std::lock_guard guard(m_lock);
        if (std::optional<CEmuFrame> answer = ApplyLinkedObjectSet(request)) {
            // Only a set that was applied can mark the current preset changed.
            EmuMarkPresetChanged(m_info[kInfoCurrentPreset], request);
            return std::vector<CEmuFrame>{*answer};
        }
        return std::nullopt;
    }
    // The reply keeps the request's sub-index and command, under index -1.
    CEmuFrame reply{-1, request.subIndex, request.command, {}};
    std::lock_guard guard(m_lock);
    switch (request.command) {
    case kGetInfo:
        EmuPutInt32(reply.payload, m_model);
        EmuPutInt32(reply.payload, 0);
        reply.payload.insert(reply.payload.end(), m_info.begin(), m_info.end());
        break;
    case kPoll:
        // The stored words are sent as they are. The meters are filled in only by the report
        // InstallLevelReport installs.
        for (int32_t w : m_levels)
            EmuPutInt32(reply.payload, w);
        break;
    case kPresetList:
        // The slot count comes first, then one stored byte per slot.
        EmuPutInt32(reply.payload, kSlots);
        reply.payload.insert(reply.payload.end(), m_stored.begin(), m_stored.end());
        break;
    case kPresetHeader: {
        // Preset 0 is the current settings. An out-of-range number still gets an answer, with its
        // own number and an all-zero header.
        const int32_t preset = request.ValueAt(0);
        EmuPutInt32(reply.payload, preset);
        EmuPutInt32(reply.payload, 0);
        std::array<uint8_t, 256> header{};
        if (preset >= 0 && preset <= kSlots)
            header = m_settings[size_t(preset)].header;
        reply.payload.insert(reply.payload.end(), header.begin(), header.end());
        break;
    }
    case kPresetData: {
        const int32_t slot = request.ValueAt(0);
        const int32_t block = request.ValueAt(4);
        // Only stored slots can be read this way, not the current settings. For example, slot 2
        // reads m_settings[3], and any block outside 0-3 gets no answer.
        if (slot < 0 || slot >= kSlots || block < 0 || block > 3)
            return std::nullopt;
        CEmuQ5MSettings copy = m_settings[size_t(slot + 1)];
        std::vector<uint8_t> data;
        RecordCodec c(Layout::Block, data);
        Block(c, copy, m_inputs, block);
        EmuPutInt32(reply.payload, slot);
        EmuPutInt32(reply.payload, block);
        EmuPutInt32(reply.payload, int32_t(data.size()));
        reply.payload.insert(reply.payload.end(), data.begin(), data.end());
        break;
    }
    case kSetHeader: {
        const int32_t preset = request.ValueAt(0);
        // A header write to a slot (preset p > 0) also lists slot p - 1 as stored. For example,
        // preset 3 marks m_stored[2].
        if (preset >= 0 && preset <= kSlots && p.size() >= 8 + 256) {
            std::copy_n(p.begin() + 8, 256, m_settings[size_t(preset)].header.begin());
            ++m_headersWritten[size_t(preset)];
            if (preset > 0)
                m_stored[size_t(preset - 1)] = 1;
        }
        return std::nullopt;
    }
    case kSetBlock: {
        const int32_t preset = request.ValueAt(0);
        const int32_t block = request.ValueAt(4);
        const int32_t length = request.ValueAt(8);
        // The payload must be exactly 12 bytes plus the stated length, and the length must be the
        // block's size. Any other write is dropped without an answer or a count.
        if (preset >= 0 && preset <= kSlots && length >= 0 && p.size() == 12 + size_t(length)) {
            RecordCodec c(Layout::Block, p.data() + 12, size_t(length));
            if (size_t(length) == BlockSize(m_inputs, block)) {
                Block(c, m_settings[size_t(preset)], m_inputs, block);
                ++m_blocksWritten[size_t(preset)];
            }
        }
        return std::nullopt;
    }
    case kSetRouting:
        // int32 145, the twelve 12-byte channel names, the routing mode: into the current header.
        if (p.size() >= 4 + 144 + 1 && request.ValueAt(0) == 145) {
            // The 144 name bytes land at header 64 to 207, and the routing mode byte at 225.
            std::copy_n(p.begin() + 4, 144, m_settings[0].header.begin() + 64);
            m_settings[0].header[225] = p[4 + 144];
        }
        return std::nullopt;
    case kSetLinks:
        // These masks decide which channels ApplyLinkedObjectSet carries each later set to.
        if (p.size() >= 12)
            std::copy_n(p.begin(), 12, m_settings[0].header.begin() + kHeaderLinks);
        return std::nullopt;
    case kSetName:
        if (p.size() >= 54) {
            // Clearing 50 bytes and then copying 49 leaves byte 49 at 0, so the stored name always
            // ends within 50 bytes.
            std::fill_n(m_info.begin(), 50, 0);
            std::copy_n(p.begin() + 4, 49, m_info.begin());
        }
        return std::nullopt;
    case kStore: {
        // slot, 221, the slot's name, 12 channel names, 12 link masks, routing mode: the current settings become
        // the slot's, under the header the payload describes.
        const int32_t slot = request.ValueAt(0);
        // The slot name spans 8 to 71, the channel names 72 to 215, the link masks 216 to 227, and
        // the mode is at 228. This is why 229 bytes are needed.
        if (slot >= 0 && slot < kSlots && p.size() >= 229) {
            // A slot stored over keeps its recall options, a new one starts with none.
            CEmuQ5MSettings& stored = m_settings[size_t(slot + 1)];
            const int32_t recallFlags =
                m_stored[size_t(slot)] ? EmuGetInt32(stored.header.data() + kHeaderRecallFlags) : 0;
            // The order matters. The whole current settings are copied first, then the kept flags
            // are written back, then the payload's names, masks and mode overwrite the copied
            // header.
            stored = m_settings[0];
            PutAt(stored.header.data() + kHeaderRecallFlags, recallFlags);
            std::copy_n(p.begin() + 8, 64 + 144, stored.header.begin());
            std::copy_n(p.begin() + 216, 12, stored.header.begin() + kHeaderLinks);
            stored.header[225] = p[228];
            m_stored[size_t(slot)] = 1;
            // The byte names the stored slot as slot + 1, with bit 7 clear.
            m_info[kInfoCurrentPreset] = uint8_t(slot + 1);
        }
        return std::nullopt;
    }
    case kDelete: {
        const int32_t slot = request.ValueAt(0);
        if (slot >= 0 && slot < kSlots) {
            // Only the stored mark is cleared. The slot's settings stay in m_settings.
            m_stored[size_t(slot)] = 0;
            EmuForgetDeletedPreset(m_info[kInfoCurrentPreset], uint8_t(slot + 1));
        }
        return std::nullopt;
    }
    case kSetLock:
    case kSetPermissions:
        // The device keeps the word in its information record and confirms it.
        if (p.size() < 4)
            return std::nullopt;
        // The lock word goes to 72, the same place SetLockWord writes, and the permission word to
        // 76. The reply echoes the word received.
        PutAt(m_info.data() + (request.command == kSetLock ? 72 : 76), request.ValueAt(0));
        EmuPutInt32(reply.payload, request.ValueAt(0));
        break;
    case kRename:
        // {slot, 64, the 64-byte name}
        if (const int32_t slot = request.ValueAt(0); slot >= 0 && slot < kSlots && p.size() >= 8 + 64) {
            std::copy_n(p.begin() + 8, 64, m_settings[size_t(slot + 1)].header.begin());
            // The last name byte is forced to 0 whatever the payload held there.
            m_settings[size_t(slot + 1)].header[63] = 0;
        }
        return std::nullopt;
    case kSetRecallFlags:
        // {slot, recall-flag word}: kept in the slot's header
        if (const int32_t slot = request.ValueAt(0); slot >= 0 && slot < kSlots && p.size() >= 8)
            PutAt(m_settings[size_t(slot + 1)].header.data() + kHeaderRecallFlags, request.ValueAt(4));
        return std::nullopt;
    case kSetInputMode:
        // The device confirms the mode byte it now holds.
        if (p.size() < 4)
            return std::nullopt;
        // The confirmation sends the byte held, so 257 is confirmed as 1.
        m_info[kInfoInputMode] = uint8_t(request.ValueAt(0));
        EmuPutInt32(reply.payload, m_info[kInfoInputMode]);
        break;
    case kSetSystemFlag:
        if (p.size() >= 4)
            PutAt(m_info.data() + kInfoSystemFlag, request.ValueAt(0));
        return std::nullopt;
    case kSetSampleRate:
        // SampleRate reads the value from here.
        if (p.size() >= 4)
            PutAt(m_info.data() + 64, request.ValueAt(0));
        return std::nullopt;
    case kRecall: {
        const int32_t slot = request.ValueAt(0);
        // Only a stored slot is recalled, but the confirmation is sent anyway, even for an
        // out-of-range slot.
        if (slot >= 0 && slot < kSlots && m_stored[size_t(slot)])
            Recall(slot);
        // The confirmation names the slot recalled.
        EmuPutInt32(reply.payload, slot);
        break;
    }
    default:
        // A device-level command not listed here gets no answer.
        return std::nullopt;
    }
    return std::vector<CEmuFrame>{std::move(reply)};
}

void CEmuQ5M::Recall(int slot)
{
    const CEmuQ5MSettings& stored = m_settings[size_t(slot + 1)];
    CEmuQ5MSettings& current = m_settings[0];
    const EmuRecallFlags flags = EmuRecallFlags::Of(stored.header.data());
    if (flags.inputs)
        current.inputs = stored.inputs;
    for (size_t o = 0; o < current.outputs.size(); ++o) {
        CEmuQ5MOutput& out = current.outputs[o];
        // The matrix is taken before `out` may be overwritten, so the matrix flag stays
        // independent of the outputs flag. With 0x8 clear and 0x4 set, an output takes the stored
        // settings but keeps its current crosspoints.
        const auto matrix = flags.matrix ? stored.outputs[o].matrix : out.matrix;
        if (flags.outputs)
            out = stored.outputs[o];
        out.matrix = matrix;
        // Muting comes after both copies, so it holds whichever settings the output ended with.
        if (flags.muteOutputs)
            out.gain.flags |= 1;
    }
    EmuRecallHeader(current.header.data(), stored.header.data());
    // Recall leaves the current preset unchanged since then, so bit 7 is clear.
    m_info[kInfoCurrentPreset] = uint8_t(slot + 1);
}

namespace {

// Inputs: bands 0-5, the high-pass at 6; outputs: bands 0-7, the high-pass at 8, the low-pass at 9. Null for none.
CEmuQ5MFilter* FilterOf(CEmuQ5MSettings& s, int inputs, int channel, int32_t band)
{
    if (channel < inputs) {
        CEmuQ5MInput& in = s.inputs[size_t(channel)];
        // For example, band 7 on an input has no filter (null), while on an output it is the last
        // PEQ band.
        return band >= 0 && band < 6 ? &in.bands[size_t(band)] : band == 6 ? &in.highPass : nullptr;
    }
    CEmuQ5MOutput& out = s.outputs[size_t(channel - inputs)];
    return band >= 0 && band < 8 ? &out.bands[size_t(band)]
           : band == 8           ? &out.highPass
           : band == 9           ? &out.lowPass
                                 : nullptr;
}

CEmuQ5MDynamic* DynamicOf(CEmuQ5MSettings& s, int inputs, int channel, int32_t band)
{
    // Only dynamic bands 0 and 1 exist on either side.
    if (band < 0 || band >= 2)
        return nullptr;
    return channel < inputs ? &s.inputs[size_t(channel)].dynamics[size_t(band)]
                            : &s.outputs[size_t(channel - inputs)].dynamics[size_t(band)];
}

// What linked channel `member` of `now` takes of a set that names no parameter, made on `channel`, which held
// `before` until then: a filter band the set's value through its own rule (EmuGiveBandValue); of another object
// every field the set altered there, as the link carries a change made at the panel, a limiter switched to automatic
// mode starting from that mode's factors; the member keeps the others and its lock byte.
void CarryAlteredObject(CEmuQ5MSettings& before, CEmuQ5MSettings& now, int inputs, int channel, int member,
                        const CEmuFrame& request)
{
    // A filter set carries its band at 16 and a dynamic set at 0. A payload under 20 bytes gives
    // -1, so neither object is found and nothing is carried.
    const int32_t band = request.payload.size() >= 20 ? request.ValueAt(request.subIndex == kTypeFilter ? 16 : 0) : -1;
    switch (request.subIndex) {
    case kTypeFilter: {
        CEmuQ5MFilter* from = FilterOf(before, inputs, channel, band);
        CEmuQ5MFilter* to = FilterOf(now, inputs, member, band);
        if (from != nullptr && to != nullptr)
            EmuGiveBandValue(*from, *FilterOf(now, inputs, channel, band), *to);
        break;
    }
    case kTypeLimiter:
        // Limiters exist only on outputs, so only output-to-output links carry them.
        if (channel >= inputs && member >= inputs) {
            const CEmuQ5MOutput& was = before.outputs[size_t(channel - inputs)];
            const CEmuQ5MOutput& set = now.outputs[size_t(channel - inputs)];
            CEmuQ5MOutput& to = now.outputs[size_t(member - inputs)];
            // This holds only when the set switched the channel to automatic mode and the member
            // was not already in it. The fixed factors then overwrite what the carry gave the
            // member.
            const bool startsAuto = was.limAutoMode != 1 && set.limAutoMode == 1 && to.limAutoMode != 1;
            EmuCarryAltered<&CEmuQ5MOutput::limThresholdRelative, &CEmuQ5MOutput::limAttack,
                            &CEmuQ5MOutput::limReleaseFactor, &CEmuQ5MOutput::limClipThreshold,
                            &CEmuQ5MOutput::limClipReleaseFactor, &CEmuQ5MOutput::limAutoMode>(was, set, to);
            if (startsAuto) {
                to.limReleaseFactor = to.limClipReleaseFactor = 16;
                to.limClipThreshold = 400;
            }
        }
        break;
    case kTypeCompressor:
        // Compressors exist only on inputs.
        if (channel < inputs && member < inputs)
            EmuCarryAltered<&CEmuQ5MInput::compThresholdRelative, &CEmuQ5MInput::compAttack, &CEmuQ5MInput::compRelease,
                            &CEmuQ5MInput::compRatio, &CEmuQ5MInput::compKnee, &CEmuQ5MInput::compSpare>(
                before.inputs[size_t(channel)], now.inputs[size_t(channel)], now.inputs[size_t(member)]);
        break;
    case kTypeDynamic: {
        CEmuQ5MDynamic* from = DynamicOf(before, inputs, channel, band);
        CEmuQ5MDynamic* to = DynamicOf(now, inputs, member, band);
        if (from != nullptr && to != nullptr)
            EmuCarryAltered<&CEmuQ5MDynamic::thresholdRelative, &CEmuQ5MDynamic::attack, &CEmuQ5MDynamic::release,
                            &CEmuQ5MDynamic::ratio, &CEmuQ5MDynamic::auxLevel, &CEmuQ5MDynamic::spare2,
                            &CEmuQ5MDynamic::frequency, &CEmuQ5MDynamic::gain, &CEmuQ5MDynamic::q,
                            &CEmuQ5MDynamic::type, &CEmuQ5MDynamic::bypass, &CEmuQ5MDynamic::spare1,
                            &CEmuQ5MDynamic::mode>(*from, *DynamicOf(now, inputs, channel, band), *to);
        break;
    }
    default:
        break;
    }
}

} // namespace

std::optional<CEmuFrame> CEmuQ5M::ApplyLinkedObjectSet(const CEmuFrame& request)
{
    // The snapshot lets only the fields the set actually altered be carried to the linked
    // channels.
    CEmuQ5MSettings before = m_settings[0];
    std::optional<CEmuFrame> answer = ApplyObjectSet(request);
    // Failed sets and matrix sets are never carried.
    if (!answer || request.subIndex == kTypeMatrix)
        return answer;
    CEmuQ5MSettings& s = m_settings[0];
    const int channel = request.index;
    const bool input = channel < m_inputs;
    const int side = input ? 0 : m_inputs;
    // Mask bits for channels beyond the model's count are ignored.
    const int count = input ? m_inputs : OutputCount(m_model);
    // Channel c's mask byte has bit k set for the channel k of its own side it is linked with.
    const uint8_t mask = s.header[kHeaderLinks + size_t(channel)];
    auto gainOf = [&](CEmuQ5MSettings& of, int c) -> CEmuQ5MGain& {
        return c < m_inputs ? of.inputs[size_t(c)].gain : of.outputs[size_t(c - m_inputs)].gain;
    };
    auto delayOf = [&](CEmuQ5MSettings& of, int c) -> std::pair<int32_t&, uint8_t&> {
        if (c < m_inputs)
            return {of.inputs[size_t(c)].delay, of.inputs[size_t(c)].delayLock};
        CEmuQ5MOutput& out = of.outputs[size_t(c - m_inputs)];
        return {out.delay, out.delayLock};
    };
    for (int member = side; member < side + count; ++member) {
        // For example, with 4 inputs, output channel 5 with mask 0x06 skips itself (bit 1) and
        // reaches channel 6 (bit 2).
        if (member == channel || (mask >> (member - side) & 1) == 0)
            continue;
        // Of a gain or delay set, as of every other, the link carries what the set altered on the channel, whatever
        // field the frame names: mute and polarity stay, and a channel that locks the gain or delay keeps its own.
        switch (request.subIndex) {
        case kTypeGain: {
            const CEmuQ5MGain& was = gainOf(before, channel);
            const CEmuQ5MGain& from = gainOf(s, channel);
            CEmuQ5MGain& to = gainOf(s, member);
            // A member with either of lock bits 0x81 keeps its own gain. A change of the lock byte
            // itself is always carried.
            if (from.gain != was.gain && (to.lock & 0x81) == 0)
                to.gain = from.gain;
            if (from.lock != was.lock)
                to.lock = from.lock;
            break;
        }
        case kTypeDelay: {
            const auto [wasDelay, wasLock] = delayOf(before, channel);
            const auto [fromDelay, fromLock] = delayOf(s, channel);
            auto [toDelay, toLock] = delayOf(s, member);
            // The same rule applies to delay as to gain: a locked member keeps its delay, but the
            // lock byte is carried.
            if (fromDelay != wasDelay && (toLock & 0x81) == 0)
                toDelay = fromDelay;
            if (fromLock != wasLock)
                toLock = fromLock;
            break;
        }
        default:
            CarryAlteredObject(before, s, m_inputs, channel, member, request);
            break;
        }
    }
    return answer;
}

std::optional<CEmuFrame> CEmuQ5M::PanelSet(int channel, int objectType, int param, int32_t value, int band)
{
    // Channels are numbered inputs first, and an index past the model's outputs gets no frame.
    if (channel < 0 || channel >= m_inputs + OutputCount(m_model))
        return std::nullopt;
    const bool input = channel < m_inputs;
    CEmuFrame set{channel, objectType, param, {}};
    // The field holds the value already: a control turned to where it stands makes no set.
    bool held = false;
    {
        std::lock_guard guard(m_lock);
        const CEmuQ5MSettings& s = m_settings[0];
        // Gain parameters 3 to 5 have no panel control and fall through to no frame.
        if (objectType == kTypeGain && (param <= 2 || param == 6)) {
            CEmuQ5MGain g = input ? s.inputs[size_t(channel)].gain : s.outputs[size_t(channel - m_inputs)].gain;
            const uint8_t bit = param == 1 ? 0x1 : 0x2;
            // Parameters 1 and 2 switch flag bits 0x1 and 0x2. Any nonzero value sets the bit.
            held = param == 0   ? g.gain == value
                   : param == 6 ? g.lock == uint8_t(value)
                                : ((g.flags & bit) != 0) == (value != 0);
            if (param == 0)
                g.gain = value;
            else if (param == 6)
                g.lock = uint8_t(value);
            else
                g.flags = uint8_t(value != 0 ? g.flags | bit : g.flags & ~bit);
            // This payload is 14 bytes (gain, flags, lock, two zero words), the length
            // ApplyObjectSet accepts for a gain without the address words.
            EmuPutInt32(set.payload, g.gain);
            set.payload.push_back(g.flags);
            set.payload.push_back(g.lock);
            EmuPutInt32(set.payload, 0);
            EmuPutInt32(set.payload, 0);
        } else if (objectType == kTypeDelay && (param == 0 || param == 2)) {
            int32_t delay = input ? s.inputs[size_t(channel)].delay : s.outputs[size_t(channel - m_inputs)].delay;
            uint8_t lock =
                input ? s.inputs[size_t(channel)].delayLock : s.outputs[size_t(channel - m_inputs)].delayLock;
            held = param == 0 ? delay == value : lock == uint8_t(value);
            if (param == 0)
                delay = value;
            else
                lock = uint8_t(value);
            // This payload is 9 bytes (delay, a zero word, lock), the minimum ApplyObjectSet reads
            // for a delay.
            EmuPutInt32(set.payload, delay);
            EmuPutInt32(set.payload, 0);
            set.payload.push_back(lock);
        } else if (objectType == kTypeMatrix && !input && (param == 0 || param == 1) && band >= 0 && band < m_inputs) {
            // The crosspoint from input `band`: its gain or its mute, in the layout of the program's set.
            CEmuQ5MGain g = s.outputs[size_t(channel - m_inputs)].matrix[size_t(band)];
            held = param == 0 ? g.gain == value : ((g.flags & 0x1) != 0) == (value != 0);
            if (param == 0)
                g.gain = value;
            else
                g.flags = uint8_t(value != 0 ? g.flags | 0x1 : g.flags & ~0x1);
            // The zero first word is the one ApplyObjectSet skips. The whole frame is 22 bytes, as
            // it requires.
            for (int32_t word : {0, band, g.gain})
                EmuPutInt32(set.payload, word);
            set.payload.push_back(g.flags);
            set.payload.push_back(g.lock);
            EmuPutInt32(set.payload, 0);
            EmuPutInt32(set.payload, 0);
        } else if (objectType == kTypeFilter && param >= 1 && param <= 5 &&
                   FilterOf(m_settings[0], m_inputs, channel, band) != nullptr) {
            // The band, in the layout of the program's filter set, which names no parameter.
            const CEmuQ5MFilter before = *FilterOf(m_settings[0], m_inputs, channel, band);
            CEmuQ5MFilter f = before;
            // Parameters 1 to 3 are gain, frequency and Q, 4 is the type and 5 the bypass.
            int32_t* field[] = {&f.gain, &f.frequency, &f.q};
            if (param <= 3)
                *field[param - 1] = value;
            else if (param == 4)
                f.type = uint8_t(value);
            else
                f.bypass = uint8_t(value);
            // Whichever field the panel turns, the band stays within its type's ranges.
            EmuKeepWithinType(f);
            // The comparison comes after the band is kept within its type's ranges, so a value
            // clamped back to what the band held makes no set.
            held = f.gain == before.gain && f.frequency == before.frequency && f.q == before.q &&
                   f.type == before.type && f.bypass == before.bypass;
            // Command 0 marks a set that names no parameter. ApplyObjectSet routes by sub-index
            // alone.
            set.command = 0;
            // The band is the fifth word, at 16, where ApplyObjectSet and CarryAlteredObject read
            // it. With bypass and lock the frame is 22 bytes.
            for (int32_t word : {f.gain, f.frequency, f.q, int32_t(f.type), band})
                EmuPutInt32(set.payload, word);
            set.payload.push_back(f.bypass);
            set.payload.push_back(f.lock);
        } else if (objectType == kTypeLimiter && !input && param >= 0 && param <= 5) {
            // The limiter's set names no parameter either.
            const CEmuQ5MOutput& out = s.outputs[size_t(channel - m_inputs)];
            // The index into this array is the parameter number. Six words and the lock give the
            // 25 bytes ApplyObjectSet requires.
            int32_t fields[] = {out.limThresholdRelative, out.limAttack,  out.limReleaseFactor, out.limClipThreshold,
                                out.limClipReleaseFactor, out.limAutoMode};
            held = fields[param] == value;
            fields[param] = value;
            set.command = 0;
            for (int32_t word : fields)
                EmuPutInt32(set.payload, word);
            set.payload.push_back(out.limLock);
        } else if (objectType == kTypeCompressor && input && param >= 0 && param <= 4) {
            // An input's compressor, whose set names no parameter: threshold, ratio, attack, release and knee, the
            // address's parameters 0-4 in that order.
            const CEmuQ5MInput& in = s.inputs[size_t(channel)];
            // This order, not the block's, is the order ApplyObjectSet reads. With the spare byte
            // the frame is 21 bytes.
            int32_t fields[] = {in.compThresholdRelative, in.compRatio, in.compAttack, in.compRelease, in.compKnee};
            held = fields[param] == value;
            fields[param] = value;
            set.command = 0;
            for (int32_t word : fields)
                EmuPutInt32(set.payload, word);
            set.payload.push_back(uint8_t(in.compSpare));
        } else if (objectType == kTypeDynamic && ((param >= 1 && param <= 8) || param == 11) &&
                   DynamicOf(m_settings[0], m_inputs, channel, band) != nullptr) {
            // The dynamic-EQ band, whose set names no parameter: the fields of the address's parameters 1-8 and its
            // bypass (11).
            CEmuQ5MDynamic d = *DynamicOf(m_settings[0], m_inputs, channel, band);
            if (param == 4 || param == 11) {
                uint8_t& byte = param == 4 ? d.type : d.bypass;
                held = byte == uint8_t(value);
                byte = uint8_t(value);
            } else {
                // Parameter 4 (the type) is handled above as a byte, hence the null slot.
                // Parameters 9 and 10 were already refused.
                int32_t* field[] = {&d.gain,  &d.frequency, &d.q,      nullptr, &d.thresholdRelative,
                                    &d.ratio, &d.attack,    &d.release};
                held = *field[param - 1] == value;
                *field[param - 1] = value;
            }
            set.command = 0;
            // Eleven words and three bytes give the 47 bytes ApplyObjectSet requires, with the
            // band first.
            for (int32_t word : {band, d.gain, d.frequency, d.q, int32_t(d.type), d.thresholdRelative, d.ratio,
                                 d.attack, d.release, d.auxLevel, int32_t(d.mode)})
                EmuPutInt32(set.payload, word);
            set.payload.push_back(d.bypass);
            set.payload.push_back(d.spare1);
            set.payload.push_back(d.spare2);
        } else {
            return std::nullopt;
        }
    }
    // When nothing would change, no frame is made. ChangeAtPanel then returns false.
    if (held)
        return std::nullopt;
    return set;
}

bool CEmuQ5M::TellsPanelChangeAsSettingsChanged(int objectType) const
{
    // True for dynamic-EQ, compressor and matrix changes. Gain, delay, filter and limiter changes
    // are told by their set's answer.
    return objectType == kTypeDynamic || objectType == kTypeCompressor || objectType == kTypeMatrix;
}

bool CEmuQ5M::ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band)
{
    if (m_device == nullptr)
        return false;
    const std::optional<CEmuFrame> set = PanelSet(channel, objectType, param, value, band);
    if (!set)
        return false;
    // The Q5M makes a change at its panel as it makes the set, and tells of it with the object's report it answers
    // the set with; of a compressor or a dynamic-EQ band, whose frames the program does not read, with its notice
    // that its settings changed, upon which the program reads every channel again.
    m_device->ActByItself(*set, TellsPanelChangeAsSettingsChanged(objectType));
    return true;
}

std::optional<CEmuFrame> CEmuQ5M::ApplyObjectSet(const CEmuFrame& request)
{
    const int channel = request.index;
    const bool input = channel < m_inputs;
    const int o = channel - m_inputs;
    CEmuQ5MSettings& s = m_settings[0];
    FieldReader r(request.payload);
    switch (request.subIndex) {
    case kTypeGain: {
        // {gain, flags, lock, gain2, gain3}; with the address's sub-index and extra word first when either is set
        if (request.payload.size() == 22)
            r.Skip(8);
        else if (!r.Has(14))
            return std::nullopt;
        CEmuQ5MGain& g = input ? s.inputs[size_t(channel)].gain : s.outputs[size_t(o)].gain;
        g.gain = r.Int(), g.flags = r.Byte(), g.lock = r.Byte();
        return GainReport(request, g.gain, g.flags, g.lock);
    }
    case kTypeMatrix: {
        // {device key, input, gain, flags, lock, gain2, gain3} at the output channel
        if (input || !r.Has(22))
            return std::nullopt;
        r.Skip(4);
        const int32_t from = r.Int();
        if (from < 0 || from >= m_inputs)
            return std::nullopt;
        CEmuQ5MGain& g = s.outputs[size_t(o)].matrix[size_t(from)];
        g.gain = r.Int(), g.flags = r.Byte(), g.lock = r.Byte();
        // The crosspoint's answer is the request itself.
        return request;
    }
    case kTypeDelay: {
        // {delay, delay2, lock}
        if (!r.Has(9))
            return std::nullopt;
        int32_t& delay = input ? s.inputs[size_t(channel)].delay : s.outputs[size_t(o)].delay;
        uint8_t& lock = input ? s.inputs[size_t(channel)].delayLock : s.outputs[size_t(o)].delayLock;
        delay = r.Int();
        // delay2 is skipped. The report is 9 bytes padded to 12, with delay2 always 0.
        r.Skip(4);
        lock = r.Byte();
        CEmuFrame report{request.index, request.subIndex, request.command, {}};
        EmuPutInt32(report.payload, delay);
        EmuPutInt32(report.payload, 0);
        report.payload.push_back(lock);
        report.payload.resize(12, 0);
        return report;
    }
    case kTypeFilter: {
        if (!r.Has(22))
            return std::nullopt;
        // The band is the fifth word of the payload, after gain, frequency, Q and type.
        const int32_t band = request.ValueAt(16);
        CEmuQ5MFilter* filter = FilterOf(s, m_inputs, channel, band);
        if (filter == nullptr)
            return std::nullopt;
        ApplyFilter(r, *filter);
        // {band, type, frequency, then gain, Q, bypass for a PEQ band or the bypass byte for a crossover filter}
        CEmuFrame report{request.index, request.subIndex, request.command, {}};
        EmuPutInt32(report.payload, band);
        EmuPutInt32(report.payload, filter->type);
        EmuPutInt32(report.payload, filter->frequency);
        // A crossover is input band 6 or output bands 8 and 9. Its report is 13 bytes padded to
        // 16; a PEQ band's report is six words.
        const bool crossover = band >= (input ? 6 : 8);
        if (crossover) {
            report.payload.push_back(filter->bypass);
            report.payload.resize(16, 0);
        } else {
            EmuPutInt32(report.payload, filter->gain);
            EmuPutInt32(report.payload, filter->q);
            EmuPutInt32(report.payload, filter->bypass);
        }
        return report;
    }
    case kTypeLimiter: {
        // {threshold relative, attack, release factor, clip threshold, clip release factor, automatic, lock}
        if (input || !r.Has(25))
            return std::nullopt;
        CEmuQ5MOutput& out = s.outputs[size_t(o)];
        out.limThresholdRelative = r.Int(), out.limAttack = r.Int(), out.limReleaseFactor = r.Int();
        out.limClipThreshold = r.Int(), out.limClipReleaseFactor = r.Int(), out.limAutoMode = r.Int();
        out.limLock = r.Byte();
        CEmuFrame report{request.index, request.subIndex, request.command, {}};
        for (int32_t word : {out.limThresholdRelative, out.limAttack, out.limReleaseFactor, out.limClipThreshold,
                             out.limClipReleaseFactor, out.limAutoMode})
            EmuPutInt32(report.payload, word);
        report.payload.push_back(out.limLock);
        // 25 bytes of fields padded to 28.
        report.payload.resize(28, 0);
        return report;
    }
    case kTypeCompressor: {
        // {threshold relative, ratio, attack, release, knee, spare}
        if (!input || !r.Has(21))
            return std::nullopt;
        CEmuQ5MInput& in = s.inputs[size_t(channel)];
        in.compThresholdRelative = r.Int(), in.compRatio = r.Int(), in.compAttack = r.Int();
        in.compRelease = r.Int(), in.compKnee = r.Int(), in.compSpare = int8_t(r.Byte());
        // The compressor set is answered with the request itself, as the dynamic-EQ set below is.
        return request;
    }
    case kTypeDynamic: {
        // {band, gain, frequency, Q, type, threshold relative, ratio, attack, release, aux, mode, bypass, spare1,
        // spare2}, inputs and outputs alike
        if (!r.Has(47))
            return std::nullopt;
        const int32_t band = r.Int();
        // A band outside 0 and 1 is refused before any field is written.
        if (band < 0 || band >= 2)
            return std::nullopt;
        CEmuQ5MDynamic& d =
            input ? s.inputs[size_t(channel)].dynamics[size_t(band)] : s.outputs[size_t(o)].dynamics[size_t(band)];
        d.gain = r.Int(), d.frequency = r.Int(), d.q = r.Int(), d.type = uint8_t(r.Int());
        d.thresholdRelative = r.Int(), d.ratio = r.Int(), d.attack = r.Int(), d.release = r.Int();
        d.auxLevel = r.Int(), d.mode = uint32_t(r.Int()), d.bypass = r.Byte(), d.spare1 = r.Byte();
        d.spare2 = r.Byte();
        return request;
    }
    default:
        return std::nullopt;
    }
}

void CEmuQ5M::InstallLevelReport(CEmulatedDevice& device)
{
    // The inputs, eight words the device leaves unused, the outputs' limiters, their levels, then their dynamic-EQ
    // bands; always four inputs and eight outputs, whatever the model.
    constexpr int kInputs = 4;
    constexpr int kOutputs = 8;
    EmuMeterLayout layout;
    // Four inputs with four words each (level, compressor with unity at 2^23, two dynamic bands)
    // give 16 words. With 8 unused, 8 limiters, 8 levels and 16 dynamic-EQ words, the layout has
    // 56 words.
    EmuAddInputMeters(layout, kInputs, 2, 23);
    EmuAddOtherWords(layout, 8);
    EmuAddChannelWords(layout, kInputs, kOutputs, {{EmuMeter::Limiter}});
    EmuAddChannelWords(layout, kInputs, kOutputs, {{EmuMeter::OutputLevel}});
    // Band 0 then band 1 of each output, numbered from channel 4.
    EmuAddChannelWords(layout, kInputs, kOutputs, {{EmuMeter::DynamicEq, 0, 0}, {EmuMeter::DynamicEq, 0, 1}});
    EmuInstallLevelReport(device, std::move(layout), [this] {
        std::lock_guard guard(m_lock);
        // The words and mutes are read under m_lock, so a report never mixes two states. Mutes are
        // added inputs first, then all eight outputs, matching the channel numbers 0 to 11 of the
        // layout.
        EmuLevelSource source{m_levels, {}};
        for (const CEmuQ5MInput& input : m_settings[0].inputs)
            source.AddMute(input.gain);
        for (const CEmuQ5MOutput& output : m_settings[0].outputs)
            source.AddMute(output.gain);
        return source;
    });
}
