/*
 * Emulates an X9 DSP controller: it holds an information record, the current settings at index 0
 * with the stored presets after them, and answers request frames by their command. Gain, Filter,
 * Input, Output and Block list each record's fields once, with their places both in the preset
 * block and in the channel answer, so one walk through a RecordCodec either encodes or decodes.
 * Single-object sets go through X9Objects, which maps a channel, object and band to the field they
 * change, and come back as whole-channel answers. Panel changes take the same path and are then
 * reported. All state sits under m_lock, which each public method takes for itself; Recall relies
 * on its caller's guard.
 */
#include "tests/emulator/x9/CEmuX9.h"

#include "tests/emulator/CEmuRecordCodec.h"
#include "tests/emulator/EmuLevelReports.h"
#include "tests/emulator/EmuPresetRecall.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

using namespace emu_records;
using namespace emu_dsp;

namespace {

// Serves both the device-wide information request (index below 0) and the per-channel query;
// panel-change reports also go out under this command.
constexpr int32_t kGetInfo = 104;
constexpr int32_t kPoll = 111;
constexpr int32_t kSetName = 113;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
constexpr int32_t kDelete = 116;
constexpr int32_t kRename = 117;
constexpr int32_t kPresetList = 118;
constexpr int32_t kPresetHeader = 119;
constexpr int32_t kPresetData = 120;
constexpr int32_t kSetSampleRate = 121;
constexpr int32_t kSetNames = 122;
constexpr int32_t kSetHeader = 125;
constexpr int32_t kSetBlock = 126;
constexpr int32_t kSetLinks = 127;

// Header offsets.
constexpr size_t kNamesAt = 44;
// The header's sample-rate word; SetSampleRate writes it together with the information record's
// rate at byte 64.
constexpr size_t kRateAt = 140;
constexpr size_t kLinksAt = 148;
// Read only by Recall, and from the recalled preset's header, not the current one.
constexpr size_t kRecallFlagsAt = 156;
// In the information record: the slot current (bits 0-6), bit 7 set once the settings changed since; or none.
constexpr size_t kInfoCurrentPreset = 81;
// Value of byte 81 while no preset is current; the constructor starts there.
constexpr uint8_t kNoPreset = 0xFF;

// Each record lists its fields once with their places in the block (the shared object forms of CEmuDspObjects,
// field for field) and in the X9's own channel answer.
void Gain(RecordCodec& c, EmuGain& g, bool answerLock)
{
    // The block record holds three gain words and two bytes. The 16-byte answer carries only the
    // first gain and the flags, plus the lock when answerLock is set, as it is for outputs and
    // crosspoints.
    c.Record(kGainSize, 16, [&] {
        c(g.gain, Word(0), Word(0));
        c(g.gain2, Word(4), Nowhere);
        c(g.gain3, Word(8), Nowhere);
        c(g.flags, Byte(12), Byte(12));
        c(g.lock, Byte(13), answerLock ? Byte(13) : Nowhere);
    });
}
void Filter(RecordCodec& c, EmuFilter& f, bool answerLock)
{
    c.Record(kFilterSize, 20, [&] {
        // The block stores the type as a byte after the three words. The answer leads with it as a
        // word, which moves frequency, gain and q four bytes up, so bypass goes from block byte 13
        // to answer byte 16.
        c(f.type, Byte(12), Word(0));
        c(f.frequency, Word(0), Word(4));
        c(f.gain, Word(4), Word(8));
        c(f.q, Word(8), Word(12));
        c(f.bypass, Byte(13), Byte(16));
        c(f.lock, Byte(14), answerLock ? Byte(17) : Nowhere);
    });
}
void ShortFilter(RecordCodec& c, EmuFilter& f, bool answerLock)
{
    c.Record(kShortFilterSize, 12, [&] {
        // The same shift in the short form: the type at block byte 4 becomes answer word 0, and
        // the frequency moves from 0 to 4.
        c(f.type, Byte(4), Word(0));
        c(f.frequency, Word(0), Word(4));
        c(f.bypass, Byte(5), Byte(8));
        c(f.lock, Byte(6), answerLock ? Byte(9) : Nowhere);
    });
}
// The channel answers leave the dynamic bands out: `answerGap` bytes stand in for each.
void Dynamic(RecordCodec& c, EmuDynamicEq& d, size_t answerGap)
{
    // Every field maps to Nowhere, so each band adds answerGap bytes to the answer and nothing
    // else: 46 per band on inputs, 44 on outputs.
    c.Record(kDynamicEqSize, answerGap, [&] {
        c(d.threshold, Word(0), Nowhere);
        c(d.attack, Word(4), Nowhere);
        c(d.release, Word(8), Nowhere);
        c(d.ratio, Word(12), Nowhere);
        c(d.auxLevel, Word(16), Nowhere);
        c(d.spare2, Byte(20), Nowhere);
        c(d.frequency, Word(24), Nowhere);
        c(d.gain, Word(28), Nowhere);
        c(d.q, Word(32), Nowhere);
        c(d.type, Byte(36), Nowhere);
        c(d.bypass, Byte(37), Nowhere);
        c(d.spare1, Byte(38), Nowhere);
        c(d.mode, Word(40), Nowhere);
    });
}
void Delay(RecordCodec& c, EmuDelay& d, bool output)
{
    // Inputs answer a 4-byte delay; outputs add the lock byte at 8, for 9.
    c.Record(kDelaySize, output ? 9 : 4, [&] {
        c(d.delay, Word(0), Word(0));
        c(d.delay2, Word(4), Nowhere);
        c(d.lock, Byte(8), output ? Byte(8) : Nowhere);
    });
}

// The calls run in block order, and reading and writing follow that same order. Adding or moving a
// record here shifts every later offset in both the block and the answer.
void Input(RecordCodec& c, CEmuX9Input& in)
{
    Gain(c, in.gain, false);
    for (EmuFilter& band : in.bands)
        Filter(c, band, false);
    ShortFilter(c, in.filter, false);
    EmuCompressor& comp = in.compressor;
    c.Record(kCompressorSize, 20, [&] {
        c(comp.threshold, Word(0), Word(0));
        c(comp.attack, Word(4), Word(4));
        c(comp.release, Word(8), Word(8));
        // Ratio and knee trade places: block words 12 and 16 become answer words 16 and 12.
        c(comp.ratio, Word(12), Word(16));
        c(comp.knee, Word(16), Word(12));
        c(comp.spare, Byte(20), Nowhere);
    });
    for (EmuDynamicEq& d : in.dynamics)
        Dynamic(c, d, 46);
    Delay(c, in.delay, false);
}

void Output(RecordCodec& c, CEmuX9Output& out)
{
    // Unlike the input records, every output record answers its lock byte.
    Gain(c, out.gain, true);
    for (EmuGain& point : out.matrix)
        Gain(c, point, true);
    for (EmuFilter& band : out.bands)
        Filter(c, band, true);
    ShortFilter(c, out.highPass, true);
    ShortFilter(c, out.lowPass, true);
    for (EmuDynamicEq& d : out.dynamics)
        Dynamic(c, d, 44);
    EmuLimiter& lim = out.limiter;
    // The limiter keeps the same places in block and answer, 28 bytes in all.
    c.Record(kLimiterSize, 28, [&] {
        c(lim.threshold, Word(0), Word(0));
        c(lim.attack, Word(4), Word(4));
        c(lim.releaseFactor, Word(8), Word(8));
        c(lim.clipThreshold, Word(12), Word(12));
        c(lim.clipReleaseFactor, Word(16), Word(16));
        c(lim.autoMode, Word(20), Word(20));
        c(lim.lock, Byte(24), Byte(24));
    });
    Delay(c, out.delay, true);
}

void Block(RecordCodec& c, CEmuX9Settings& s, int blockId)
{
    // Block 0 is every input in order and block 1 every output slot; any other id walks nothing,
    // so an encoding comes out empty.
    if (blockId == 0)
        for (CEmuX9Input& in : s.inputs)
            Input(c, in);
    else if (blockId == 1)
        for (CEmuX9Output& out : s.outputs)
            Output(c, out);
}

// Where the X9 keeps each object a single-object frame names: inputs 0-1 (six PEQ bands, the input filter as band 6,
// a compressor, two dynamic-EQ bands), then the model's outputs (eight PEQ bands, high- and low-pass as bands 8 and
// 9, two dynamic-EQ bands, a limiter, a crosspoint from each input). Unlike the usual layout the outputs have
// dynamic-EQ bands too, and there are no offset gains, network matrix or graphic EQs.
class X9Objects final : public IEmuDspObjects {
public:
    X9Objects(CEmuX9Settings& s, int outputs) : m_s(s), m_outputs(outputs) {}

    // m_outputs comes from the model, so a two-output model exposes channels 0 to 3 while the
    // settings carry four output slots. In and Out do not check range, so callers must keep
    // channel below this.
    int Channels() const override { return kInputs + m_outputs; }
    EmuGain* Gain(int channel) override { return channel < kInputs ? &In(channel).gain : &Out(channel).gain; }
    EmuGain* MatrixGain(int channel, int source, bool network) override
    {
        // Crosspoints exist only on outputs, one per input; a network-matrix request or a source
        // outside 0-1 gets null.
        if (network || channel < kInputs || source < 0 || source >= kInputs)
            return nullptr;
        return &Out(channel).matrix[size_t(source)];
    }
    EmuDelay* Delay(int channel) override { return channel < kInputs ? &In(channel).delay : &Out(channel).delay; }
    EmuFilter* Filter(int channel, int band, bool& crossover) override
    {
        // Cleared first, so a null return never leaves a stale crossover flag.
        crossover = false;
        if (band < 0)
            return nullptr;
        if (channel < kInputs) {
            CEmuX9Input& in = In(channel);
            if (band < int(in.bands.size()))
                return &in.bands[size_t(band)];
            // The band just past the PEQ bands is the input filter: with six bands, band 6.
            crossover = band == int(in.bands.size());
            return crossover ? &in.filter : nullptr;
        }
        CEmuX9Output& out = Out(channel);
        const int bands = int(out.bands.size());
        if (band < bands)
            return &out.bands[size_t(band)];
        // With eight bands, band 8 gives the high-pass and 9 the low-pass, both flagged as
        // crossover; 10 and above give null.
        crossover = band == bands || band == bands + 1;
        if (!crossover)
            return nullptr;
        return band == bands ? &out.highPass : &out.lowPass;
    }
    EmuLimiter* Limiter(int channel) override { return channel < kInputs ? nullptr : &Out(channel).limiter; }
    EmuCompressor* Compressor(int channel) override { return channel < kInputs ? &In(channel).compressor : nullptr; }
    EmuDynamicEq* DynamicEq(int channel, int band) override
    {
        // Both sides hold two dynamic-EQ bands, so one range check serves inputs and outputs.
        if (band < 0 || band >= 2)
            return nullptr;
        return channel < kInputs ? &In(channel).dynamics[size_t(band)] : &Out(channel).dynamics[size_t(band)];
    }

private:
    // Channels 0 and 1 are the inputs; Out subtracts this, so channel 2 is output slot 0.
    static constexpr int kInputs = 2;
    CEmuX9Input& In(int channel) { return m_s.inputs[size_t(channel)]; }
    CEmuX9Output& Out(int channel) { return m_s.outputs[size_t(channel - kInputs)]; }

    CEmuX9Settings& m_s;
    // Read only by Channels.
    int m_outputs;
};

// Distinct valid values for every field, shifted by `seed` so that presets differ from each other.
CEmuX9Settings SeededSettings(int seed)
{
    // m_settings index p gets seed p: 0 for the current settings, s+1 for stored slot s. With seed
    // 3 the first input's gain value is -100*1-3 = -103 and the second's is -203.
    CEmuX9Settings s;
    for (int i = 0; i < 2; ++i) {
        CEmuX9Input& in = s.inputs[size_t(i)];
        in.gain = {-100 * (i + 1) - seed, 0, 0, uint8_t(i == 1 ? 2 : 0), 0};
        for (int b = 0; b < 6; ++b)
            in.bands[size_t(b)] = {
                20000 + 1000 * (10 * i + b) + seed, 100 * b - 200, 200 + 10 * b + seed, 0, uint8_t(b % 2), 0};
        in.filter = {3000 + 100 * i + seed, 0, 100, uint8_t(100 + i), uint8_t(i), 0};
        in.compressor = {-1000 - 10 * i - seed, 1000 + 10 * i, 100000 + seed, 2 + i, 400, 0};
        in.delay = {100 * (i + 1) + seed, 0, 0};
        for (int b = 0; b < 2; ++b) {
            EmuDynamicEq& d = in.dynamics[size_t(b)];
            d.threshold = -1000 - 100 * b - seed;
            d.frequency = 50000 + 1000 * i + seed;
            d.gain = 900 + 100 * b;
            d.bypass = uint8_t(i % 2);
        }
    }
    for (int o = 0; o < 4; ++o) {
        CEmuX9Output& out = s.outputs[size_t(o)];
        out.gain = {-50 * o - seed, 0, 0, uint8_t(o == 1 ? 1 : o == 2 ? 2 : 0), 0};
        for (int i = 0; i < 2; ++i)
            out.matrix[size_t(i)] = {-10 * (i + o) - seed, 0, 0, uint8_t(i != o % 2 ? 1 : 0), 0};
        // With seed 0, output 1 band 2 gets the first value 30000+2000*12 = 54000, so no two bands
        // share a value.
        for (int b = 0; b < 8; ++b)
            out.bands[size_t(b)] = {
                30000 + 2000 * (10 * o + b) + seed, 50 * b - 150, 150 + 5 * b + seed, 0, uint8_t((b + o) % 2), 0};
        out.highPass = {2500 + 100 * o + seed, 0, 100, uint8_t(100 + o), uint8_t(o % 2), 0};
        out.lowPass = {1500000 - 1000 * o - seed, 0, 100, uint8_t(200 + o), uint8_t((o + 1) % 2), 0};
        for (int b = 0; b < 2; ++b) {
            EmuDynamicEq& d = out.dynamics[size_t(b)];
            d.threshold = -1500 - 10 * o - seed;
            d.frequency = 70000 + 1000 * o + seed;
            d.bypass = uint8_t(b);
        }
        out.limiter = {-500 - 100 * o - seed, 2000 + o, 2 + o, 300 + 10 * o, 4 + o, 0, 0};
        out.delay = {1000 + 10 * o + seed, 0, 0};
    }
    // Copies at most size-1 bytes into the header field, so the field's last byte is left as it
    // was.
    auto text = [&s](size_t at, const std::string& t, size_t size) {
        std::copy_n(t.begin(), std::min(t.size(), size - 1), s.header.begin() + std::ptrdiff_t(at));
    };
    // The name field is 44 bytes at 0, so 44 + 8*12 = 140 ends the channel names exactly at
    // kRateAt.
    text(0, seed == 0 ? "Emu Current" : "Emu Preset " + std::to_string(seed), 44);
    for (int n = 0; n < 8; ++n)
        text(kNamesAt + 12 * size_t(n), (n < 4 ? "In " : "Out ") + std::to_string(n < 4 ? n + 1 : n - 3), 12);
    PutAt(s.header.data() + kRateAt, 96000);
    for (int n = 0; n < 8; ++n)
        s.header[kLinksAt + size_t(n)] = uint8_t(1 << (n % 4));
    return s;
}

} // namespace

CEmuX9::CEmuX9(int32_t modelCode, std::array<uint8_t, 6> mac, std::string name, std::vector<int> storedSlots)
    : m_model(modelCode), m_outputs(OutputCount(modelCode))
{
    // The name takes at most 49 bytes of the 50 that kSetName writes; the MAC follows at 52 and
    // the sample rate at 64.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 49), m_info.begin());
    std::copy(mac.begin(), mac.end(), m_info.begin() + 52);
    PutAt(m_info.data() + 60, 100200);
    PutAt(m_info.data() + 64, 96000);
    m_info[kInfoCurrentPreset] = kNoPreset;
    // The bound is inclusive: index 0 is the current settings and 1 to kSlots are the stored
    // slots.
    for (int p = 0; p <= kSlots; ++p)
        m_settings[size_t(p)] = SeededSettings(p);
    // Slots outside 0 to kSlots-1 are dropped without notice.
    for (int slot : storedSlots)
        if (slot >= 0 && slot < kSlots)
            m_stored[size_t(slot)] = 1;
    // The meters start as kMeterWords zero words until SetMeterWords replaces them.
    m_meters.assign(kMeterWords, 0);
}

// An unknown model gets no outputs, so only channels 0 and 1 answer.
int CEmuX9::OutputCount(int32_t model)
{
    switch (model) {
    case 203:
    case 205:
    case 208:
    case 219:
        return 2;
    case 223:
    case 226:
    case 227:
    case 229:
    case 234:
    case 238:
        return 4;
    default:
        return 0;
    }
}

// Models 223 and 229 cap at 1200, here and in LimiterMaxLevel alike.
int32_t CEmuX9::CompressorMaxLevel(int32_t model)
{
    return model == 223 || model == 229 ? 1200 : 2200;
}

int32_t CEmuX9::LimiterMaxLevel(int32_t model)
{
    return model == 223 || model == 229 ? 1200 : 1400;
}

// The same model word, zero word and information record as the kGetInfo answer.
CEmuDeviceConfig CEmuX9::Config(const std::string& address) const
{
    CEmuDeviceConfig config;
    config.address = address;
    std::vector<uint8_t> payload;
    EmuPutInt32(payload, m_model);
    EmuPutInt32(payload, 0);
    const std::vector<uint8_t> info = InfoRecord();
    payload.insert(payload.end(), info.begin(), info.end());
    config.infoRecord = std::move(payload);
    return config;
}

// Also keeps the device that ChangeAtPanel needs; before Attach, ChangeAtPanel returns false.
void CEmuX9::Attach(CEmulatedDevice& device)
{
    m_device = &device;
    device.SetRequestHandler(Handler());
    device.SetChangeReport([this](const std::vector<CEmuFrame>& sets) { return ChangeReport(sets); });
    InstallLevelReport(device);
}

CEmulatedDevice::RequestHandler CEmuX9::Handler()
{
    return [this](const CEmuFrame& request) { return Answer(request); };
}

// Preset 0 is the current settings; at() throws for a preset outside 0 to kSlots.
CEmuX9Settings CEmuX9::Settings(int preset) const
{
    std::lock_guard guard(m_lock);
    return m_settings.at(size_t(preset));
}

void CEmuX9::SetSettings(int preset, const CEmuX9Settings& settings)
{
    std::lock_guard guard(m_lock);
    m_settings.at(size_t(preset)) = settings;
}

bool CEmuX9::IsStored(int slot) const
{
    std::lock_guard guard(m_lock);
    return m_stored.at(size_t(slot)) != 0;
}

// Unlike the kSetSampleRate request, which writes only the information record, this also writes
// the current header's rate.
void CEmuX9::SetSampleRate(int32_t hz)
{
    std::lock_guard guard(m_lock);
    PutAt(m_info.data() + 64, hz);
    PutAt(m_settings[0].header.data() + kRateAt, hz);
}

std::vector<uint8_t> CEmuX9::InfoRecord() const
{
    std::lock_guard guard(m_lock);
    return {m_info.begin(), m_info.end()};
}

void CEmuX9::SetMeterWords(std::vector<int32_t> words)
{
    std::lock_guard guard(m_lock);
    m_meters = std::move(words);
}

// The raw bytes a kSetHeader last wrote for this preset, kept apart from the header they were
// copied into.
std::vector<uint8_t> CEmuX9::HeaderWritten(int preset) const
{
    std::lock_guard guard(m_lock);
    return m_headersWritten.at(size_t(preset));
}

// Only blocks that decoded are kept here.
std::vector<uint8_t> CEmuX9::BlockWritten(int preset, int blockId) const
{
    std::lock_guard guard(m_lock);
    return m_blocksWritten.at(size_t(preset)).at(size_t(blockId));
}

std::vector<uint8_t> CEmuX9::EncodeBlock(const CEmuX9Settings& settings, int blockId)
{
    // A copy, because the codec takes fields by non-const reference in both directions.
    CEmuX9Settings copy = settings;
    std::vector<uint8_t> out;
    RecordCodec c(Layout::Block, out);
    Block(c, copy, blockId);
    return out;
}

bool CEmuX9::DecodeBlock(CEmuX9Settings& settings, int blockId, const std::vector<uint8_t>& data)
{
    // Exact size only: block 0 must be kInputBlock bytes and block 1 kOutputBlock, so a short or
    // long block changes nothing.
    if (data.size() != (blockId == 0 ? kInputBlock : blockId == 1 ? kOutputBlock : 0))
        return false;
    RecordCodec c(Layout::Block, data.data(), data.size());
    Block(c, settings, blockId);
    return true;
}

std::vector<uint8_t> CEmuX9::ChannelAnswer(int channel) const
{
    std::lock_guard guard(m_lock);
    // Copied under the lock so the encoding sees one consistent state; the codec also needs a
    // non-const object.
    CEmuX9Settings s = m_settings[0];
    std::vector<uint8_t> bytes;
    RecordCodec c(Layout::Answer, bytes);
    // Channel is not range-checked here; Answer and ChangeReport check it against 2 + m_outputs
    // first.
    if (channel < 2)
        Input(c, s.inputs[size_t(channel)]);
    else
        Output(c, s.outputs[size_t(channel - 2)]);
    return bytes;
}

std::optional<std::vector<CEmuFrame>> CEmuX9::Answer(const CEmuFrame& request)
{
    const auto& p = request.payload;
    if (request.index >= 0) {
        // Channels the model lacks are ignored, so a two-output model drops index 4 and 5.
        if (request.index >= 2 + m_outputs)
            return std::nullopt;
        // A subIndex of -1 marks a channel query; anything else is a single-object set.
        if (request.subIndex != -1) {
            // A single-object set changes the current settings. The X9 answers it under the set's header with the
            // whole channel as it holds it then, in its channel answer's layout.
            ApplySet(request);
            {
                // ApplySet and ChannelAnswer each take m_lock themselves, so this guard covers
                // only this one step and is released before the answer is built.
                std::lock_guard guard(m_lock);
                EmuMarkPresetChanged(m_info[kInfoCurrentPreset], request, kNoPreset);
            }
            // The answer repeats the set's index, subIndex and command, with the channel as it
            // stands after the change.
            return std::vector<CEmuFrame>{
                {request.index, request.subIndex, request.command, ChannelAnswer(request.index)}};
        }
        // A channel query answers only kGetInfo.
        if (request.command != kGetInfo)
            return std::nullopt;
        return std::vector<CEmuFrame>{{request.index, -1, kGetInfo, ChannelAnswer(request.index)}};
    }
    // Device-wide answers carry index -1 and echo the request's subIndex and command; the switch
    // fills the payload.
    CEmuFrame reply{-1, request.subIndex, request.command, {}};
    // Held to the end of the function, so Recall runs under this guard.
    std::lock_guard guard(m_lock);
    switch (request.command) {
    case kGetInfo:
        EmuPutInt32(reply.payload, m_model);
        EmuPutInt32(reply.payload, 0);
        reply.payload.insert(reply.payload.end(), m_info.begin(), m_info.end());
        break;
    case kPoll:
        for (int32_t w : m_meters)
            EmuPutInt32(reply.payload, w);
        break;
    case kPresetList:
        // A kListSlots count, then one byte per slot, nonzero when stored.
        EmuPutInt32(reply.payload, kListSlots);
        reply.payload.insert(reply.payload.end(), m_stored.begin(), m_stored.end());
        break;
    case kPresetHeader: {
        // Preset numbers count the current settings as 0. kPresetData below takes a slot number
        // instead and reads m_settings[slot+1], so slot 0 is preset 1.
        const int32_t preset = request.ValueAt(0);
        if (preset < 0 || preset > kSlots)
            return std::nullopt;
        EmuPutInt32(reply.payload, preset);
        // 168 is the header's length.
        EmuPutInt32(reply.payload, 168);
        const auto& header = m_settings[size_t(preset)].header;
        reply.payload.insert(reply.payload.end(), header.begin(), header.end());
        break;
    }
    case kPresetData: {
        const int32_t slot = request.ValueAt(0);
        const int32_t block = request.ValueAt(4);
        if (slot < 0 || slot >= kSlots || (block != 0 && block != 1))
            return std::nullopt;
        CEmuX9Settings copy = m_settings[size_t(slot + 1)];
        std::vector<uint8_t> data;
        RecordCodec c(Layout::Block, data);
        Block(c, copy, block);
        EmuPutInt32(reply.payload, slot);
        EmuPutInt32(reply.payload, block);
        // Slot, block and the block's byte length come before the data.
        EmuPutInt32(reply.payload, int32_t(data.size()));
        reply.payload.insert(reply.payload.end(), data.begin(), data.end());
        break;
    }
    case kSetHeader: {
        const int32_t preset = request.ValueAt(0);
        // The payload holds a preset word, a word that is not read, then the 168 header bytes. A
        // shorter payload or a bad preset changes nothing, and like every set command it gets no
        // answer.
        if (preset >= 0 && preset <= kSlots && p.size() >= 8 + 168) {
            std::copy_n(p.begin() + 8, 168, m_settings[size_t(preset)].header.begin());
            m_headersWritten[size_t(preset)].assign(p.begin() + 8, p.begin() + 8 + 168);
        }
        return std::nullopt;
    }
    case kSetBlock: {
        const int32_t preset = request.ValueAt(0);
        const int32_t block = request.ValueAt(4);
        const int32_t length = request.ValueAt(8);
        // The length word must match the rest of the payload exactly: 12 + length.
        if (preset >= 0 && preset <= kSlots && (block == 0 || block == 1) && length >= 0 &&
            p.size() == 12 + size_t(length)) {
            const std::vector<uint8_t> data(p.begin() + 12, p.end());
            if (DecodeBlock(m_settings[size_t(preset)], block, data))
                m_blocksWritten[size_t(preset)][size_t(block)] = data;
            // A block written to preset p above 0 marks slot p-1 stored.
            if (preset > 0)
                m_stored[size_t(preset - 1)] = 1;
        }
        return std::nullopt;
    }
    case kRename: {
        const int32_t slot = request.ValueAt(0);
        // Only the 44-byte name field of the stored slot's header is replaced.
        if (slot >= 0 && slot < kSlots && p.size() >= 8 + 44)
            std::copy_n(p.begin() + 8, 44, m_settings[size_t(slot + 1)].header.begin());
        return std::nullopt;
    }
    case kSetNames:
        // The count word must be 96, eight 12-byte names; only the current settings' names change.
        if (p.size() >= 4 + 96 && request.ValueAt(0) == 96)
            std::copy_n(p.begin() + 4, 96, m_settings[0].header.begin() + kNamesAt);
        return std::nullopt;
    case kSetLinks:
        // Eight link bytes from the payload's start, with no count word.
        if (p.size() >= 8)
            std::copy_n(p.begin(), 8, m_settings[0].header.begin() + kLinksAt);
        return std::nullopt;
    case kSetName:
        // Four bytes ahead of a 50-byte name, 54 in all.
        if (p.size() >= 54) {
            std::fill_n(m_info.begin(), 50, 0);
            std::copy_n(p.begin() + 4, 50, m_info.begin());
        }
        return std::nullopt;
    case kStore: {
        // slot, 148, the slot's name, the 8 channel names, the 8 link masks: the current settings become the
        // slot's, under the header the payload describes.
        const int32_t slot = request.ValueAt(0);
        // 148 = 44-byte name + 96 bytes of channel names + 8 link bytes.
        if (slot >= 0 && slot < kSlots && p.size() >= 8 + 148) {
            CEmuX9Settings& stored = m_settings[size_t(slot + 1)];
            const std::array<uint8_t, 168> header = m_settings[0].header;
            stored = m_settings[0];
            stored.header = header;
            // The name and channel names land on header bytes 0 to 139; the rate, the recall flags
            // and the other bytes come from the current header.
            std::copy_n(p.begin() + 8, 44 + 96, stored.header.begin());
            // The link bytes follow at payload offset 148, which is 8 + 140.
            std::copy_n(p.begin() + 8 + 140, 8, stored.header.begin() + kLinksAt);
            m_stored[size_t(slot)] = 1;
            // The stored slot becomes the current preset.
            m_info[kInfoCurrentPreset] = uint8_t(slot);
        }
        return std::nullopt;
    }
    case kRecall: {
        const int32_t slot = request.ValueAt(0);
        // Recalling a slot that was never stored is ignored.
        if (slot >= 0 && slot < kSlots && m_stored[size_t(slot)])
            Recall(slot);
        return std::nullopt;
    }
    case kDelete: {
        const int32_t slot = request.ValueAt(0);
        if (slot >= 0 && slot < kSlots) {
            m_stored[size_t(slot)] = 0;
            EmuForgetDeletedPreset(m_info[kInfoCurrentPreset], uint8_t(slot), kNoPreset);
        }
        return std::nullopt;
    }
    case kSetSampleRate:
        // Only the information record changes; the header's rate at kRateAt stays.
        if (p.size() >= 4)
            PutAt(m_info.data() + 64, request.ValueAt(0));
        return std::nullopt;
    default:
        return std::nullopt;
    }
    // Only the query commands reach this point; every set has already returned nullopt.
    return std::vector<CEmuFrame>{std::move(reply)};
}

// Runs under the caller's m_lock. With flags 0x8 the inputs and crosspoints are replaced and each
// output's other objects kept. With flags 0x6 the inputs and crosspoints are kept and the rest of
// each output is replaced, except its dynamic-EQ bands.
void CEmuX9::Recall(int slot)
{
    const CEmuX9Settings& from = m_settings[size_t(slot + 1)];
    CEmuX9Settings& current = m_settings[0];
    // Bits 1, 2 and 3 keep the inputs, the matrix and the outputs; bit 0 mutes the outputs.
    const int32_t flags = EmuGetInt32(from.header.data() + kRecallFlagsAt);
    if ((flags & 0x2) == 0)
        current.inputs = from.inputs;
    // Walks all output slots, including those the model does not have.
    for (size_t o = 0; o < current.outputs.size(); ++o) {
        CEmuX9Output& out = current.outputs[o];
        const CEmuX9Output& stored = from.outputs[o];
        if ((flags & 0x4) == 0)
            out.matrix = stored.matrix;
        if ((flags & 0x8) == 0) {
            // The dynamic-EQ bands are not recalled.
            const auto dynamics = out.dynamics;
            // Saved after the crosspoint step, so the whole-output copy keeps whatever bit 2
            // decided.
            const auto matrix = out.matrix;
            out = stored;
            out.dynamics = dynamics;
            out.matrix = matrix;
        }
        // Applied last, so the mute survives the copy of the stored gain.
        if ((flags & 0x1) != 0)
            out.gain.flags |= 1;
    }
    // Of the preset's header the channel names and the link masks.
    std::copy_n(from.header.begin() + kNamesAt, 8 * 12, current.header.begin() + kNamesAt);
    // The preset's name, rate and recall flags are not copied into the current header.
    std::copy_n(from.header.begin() + kLinksAt, 8, current.header.begin() + kLinksAt);
    // The recalled slot becomes the current preset.
    m_info[kInfoCurrentPreset] = uint8_t(slot);
}

void CEmuX9::ApplySet(const CEmuFrame& request)
{
    // Takes the lock itself; Answer calls it outside its guard.
    std::lock_guard guard(m_lock);
    X9Objects objects(m_settings[0], m_outputs);
    // The device applies its own links: the output masks follow the four input masks, bit k naming channel k of
    // the same side.
    const int side = request.index < 2 ? 0 : 2;
    // Link bytes 0 and 1 belong to the inputs and 4 to 7 to output slots 0 to 3, so channel 3
    // reads byte kLinksAt + 5.
    const uint8_t mask =
        m_settings[0].header[kLinksAt + size_t(request.index < 2 ? request.index : 4 + request.index - 2)];
    // side is the first channel of the requester's side. For example, channel 3 with mask 0b0101
    // links channels 2 and 4. Channel 3 itself never counts, and the side test keeps an input's
    // mask bits 2 and 3 from ever reaching the outputs.
    const auto linked = [&](int member) {
        return member != request.index && (member < 2) == (side == 0) && (mask >> (member - side) & 1) != 0;
    };
    EmuApplyLinkedObjectSet(objects, request, linked);
}

std::optional<CEmuFrame> CEmuX9::PanelSet(int channel, int objectType, int param, int32_t value, int band)
{
    // Channels outside the model's range give no frame.
    if (channel < 0 || channel >= 2 + m_outputs)
        return std::nullopt;
    std::lock_guard guard(m_lock);
    X9Objects objects(m_settings[0], m_outputs);
    // Builds the set frame from the current settings without applying it.
    return EmuPanelSet(objects, channel, objectType, param, value, band);
}

bool CEmuX9::ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band)
{
    // The report needs the attached device.
    if (m_device == nullptr)
        return false;
    const std::optional<CEmuFrame> set = PanelSet(channel, objectType, param, value, band);
    if (!set)
        return false;
    // Applied before the report, so the channel answer shows the new value.
    ApplySet(*set);
    for (const CEmuFrame& report : ChangeReport({*set}))
        m_device->SendFrame(report);
    return true;
}

std::vector<CEmuFrame> CEmuX9::ChangeReport(const std::vector<CEmuFrame>& sets) const
{
    // The X9 has no message that its settings changed: it tells of a change made at its panel with the whole
    // channel, in the layout of its channel answer, under a header that names the object changed, once for each
    // channel the change was made on.
    std::vector<CEmuFrame> reports;
    for (const CEmuFrame& set : sets) {
        // Only single-object sets on channels the model has are reported.
        if (set.index < 0 || set.index >= 2 + m_outputs || set.subIndex == -1)
            continue;
        // One report per channel: the first set on it names the object. Later sets add nothing,
        // since the answer already holds the whole channel.
        const bool told = std::any_of(reports.begin(), reports.end(),
                                      [&](const CEmuFrame& report) { return report.index == set.index; });
        if (!told)
            reports.push_back({set.index, set.subIndex, kGetInfo, ChannelAnswer(set.index)});
    }
    return reports;
}

void CEmuX9::InstallLevelReport(CEmulatedDevice& device)
{
    // The inputs, the output slots' dynamic-EQ bands, four words the device leaves unused, the slots' limiters and
    // their levels; always four output slots, whatever the model.
    constexpr int kInputs = std::tuple_size_v<decltype(CEmuX9Settings::inputs)>;
    // The number of output slots in the settings array; it shadows the class's preset slot count.
    constexpr int kSlots = std::tuple_size_v<decltype(CEmuX9Settings::outputs)>;
    EmuMeterLayout layout;
    EmuAddInputMeters(layout, kInputs, 2, 24);
    EmuAddChannelWords(layout, kInputs, kSlots, {{EmuMeter::DynamicEq, 0, 0}, {EmuMeter::DynamicEq, 0, 1}});
    EmuAddOtherWords(layout, 4);
    EmuAddChannelWords(layout, kInputs, kSlots, {{EmuMeter::Limiter}});
    EmuAddChannelWords(layout, kInputs, kSlots, {{EmuMeter::OutputLevel}});
    // The source is rebuilt under the lock each time it is asked for: the meter words, plus each
    // channel's gain for muting, inputs first and then all four output slots.
    EmuInstallLevelReport(device, std::move(layout), [this] {
        std::lock_guard guard(m_lock);
        EmuLevelSource source{m_meters, {}};
        for (const CEmuX9Input& input : m_settings[0].inputs)
            source.AddMute(input.gain);
        for (const CEmuX9Output& output : m_settings[0].outputs)
            source.AddMute(output.gain);
        return source;
    });
}
