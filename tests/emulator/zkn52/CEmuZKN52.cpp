/*
 * Emulates a sixteen-output ZKN52. It keeps the current settings and kSlots stored presets, each a
 * 512-byte header and ten parameter blocks, together with an information record, stored-slot
 * marks, input names and meter words, all behind one mutex. Answer is the request handler:
 * requests addressed to an output go to OutputReport or ApplySet, and device-wide requests read or
 * rewrite the records under the lock. ZKN52Output lifts one output's objects out of the blocks so
 * that the shared set helpers can edit them, and WriteBack puts them back. Attach must come before
 * ChangeAtPanel, which needs the device pointer.
 */
#include "tests/emulator/zkn52/CEmuZKN52.h"

#include "tests/emulator/CEmuDspObjects.h"
#include "tests/emulator/EmuLevelReports.h"
#include "tests/emulator/EmuPresetRecall.h"

#include <algorithm>
#include <cstring>

using namespace emu_dsp;

namespace {

constexpr int32_t kGetInfo = 104;
constexpr int32_t kPoll = 111;
constexpr int32_t kSetName = 113;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
constexpr int32_t kDelete = 116;
constexpr int32_t kRename = 117;
constexpr int32_t kRecallFlags = 134;
constexpr int32_t kSetLock = 131;
constexpr int32_t kSetPermissions = 133;
// Byte offsets in the information record where kSetLock and kSetPermissions keep their words.
constexpr size_t kLockWordAt = 76;
constexpr size_t kPermissionsAt = 80;
constexpr int32_t kPresetList = 118;
constexpr int32_t kPresetHeader = 119;
constexpr int32_t kPresetData = 120;
constexpr int32_t kSettingsSent = 124;
constexpr int32_t kSetHeader = 125;
constexpr int32_t kSetBlock = 126;
constexpr int32_t kSetLinks = 127;
constexpr int32_t kTypeInputGain = 14; // a network input's gain, by the input
constexpr int32_t kSettingsBlock = 140;
constexpr int32_t kGpio = 141;
constexpr int32_t kInputNames = 153;
// One frequency per PEQ band, which DefaultBlock gives to band k of every output.
constexpr int32_t kBandFrequencies[16] = {3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
                                          50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// Writes value little-endian, low byte first, into four bytes that must already exist at at:
// Put(v, 0, 300) gives 2C 01 00 00. It never grows out.
void Put(std::vector<uint8_t>& out, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// One output of the current settings as the shared objects, read from the blocks' bytes and written back to them,
// so that a single-object set is taken and answered in the forms every DSP device of the generation uses. Block 0
// holds the twelve-byte delays; blocks 6-9 four outputs of 332 bytes each: 16 PEQ bands, the high- and low-pass
// filters in the short form, the offset gain, the gain and the limiter.
class ZKN52Output final : public IEmuDspObjects {
public:
    static constexpr int kOutputs = 16;
    static constexpr int kBands = 16;

    // Reads the delay from block 0 and the rest from the output's record; output 5, for one, reads
    // block 7 from byte 332. The reads follow the record's order: 256 bytes of bands, 8 + 8 of
    // short filters, 16 of offset gain, 16 of gain and 28 of limiter, which fill the 332 bytes.
    ZKN52Output(const std::array<std::vector<uint8_t>, 10>& blocks, int output)
    {
        EmuReader delay{blocks[0].data() + DelayAt(output)};
        EmuReadObject(delay, m_delay);
        EmuReader r{blocks[RecordBlock(output)].data() + RecordAt(output)};
        for (EmuFilter& band : m_bands)
            EmuReadObject(r, band);
        EmuReadShortFilter(r, m_highPass);
        EmuReadShortFilter(r, m_lowPass);
        EmuReadObject(r, m_offsetGain);
        EmuReadObject(r, m_gain);
        EmuReadObject(r, m_limiter);
    }
    // Encodes each object afresh and copies only this output's slices into block 0 and its record
    // block, so the other three outputs sharing that block keep their bytes. The write order must
    // match the constructor's reads, or the objects would land in each other's places.
    void WriteBack(std::array<std::vector<uint8_t>, 10>& blocks, int output) const
    {
        std::vector<uint8_t> delay;
        EmuWriter d{delay};
        EmuWriteObject(d, m_delay);
        std::copy(delay.begin(), delay.end(), blocks[0].begin() + std::ptrdiff_t(DelayAt(output)));
        std::vector<uint8_t> record;
        EmuWriter w{record};
        for (const EmuFilter& band : m_bands)
            EmuWriteObject(w, band);
        EmuWriteShortFilter(w, m_highPass);
        EmuWriteShortFilter(w, m_lowPass);
        EmuWriteObject(w, m_offsetGain);
        EmuWriteObject(w, m_gain);
        EmuWriteObject(w, m_limiter);
        std::copy(record.begin(), record.end(), blocks[RecordBlock(output)].begin() + std::ptrdiff_t(RecordAt(output)));
    }

    int Channels() const override { return kOutputs; }
    // Channel arguments are ignored: the object stands for the single output it was built for.
    EmuGain* Gain(int) override { return &m_gain; }
    EmuGain* OffsetGain(int) override { return &m_offsetGain; }
    // The crosspoints keep a path of their own: kind 12 is the ZKN52's matrix.
    EmuGain* MatrixGain(int, int, bool) override { return nullptr; }
    EmuDelay* Delay(int) override { return &m_delay; }
    // Bands 0-15 are the PEQ bands, 16 and 17 give the high- and low-pass with crossover set, and
    // any other band gives nullptr with crossover false.
    EmuFilter* Filter(int, int band, bool& crossover) override
    {
        crossover = band == kBands || band == kBands + 1;
        if (band >= 0 && band < kBands)
            return &m_bands[size_t(band)];
        if (!crossover)
            return nullptr;
        return band == kBands ? &m_highPass : &m_lowPass;
    }
    EmuLimiter* Limiter(int) override { return &m_limiter; }
    // This output keeps neither a compressor nor a dynamic EQ, so sets of those kinds find no
    // object.
    EmuCompressor* Compressor(int) override { return nullptr; }
    EmuDynamicEq* DynamicEq(int, int) override { return nullptr; }

private:
    // Output o's delay sits kDelaySize bytes apart in block 0; its record is in block 6 + o/4 at
    // 332·(o mod 4), so output 10 is in block 8 at byte 664.
    static size_t DelayAt(int output) { return kDelaySize * size_t(output); }
    static size_t RecordBlock(int output) { return size_t(6 + output / 4); }
    static size_t RecordAt(int output) { return 332 * size_t(output % 4); }

    std::array<EmuFilter, kBands> m_bands;
    EmuFilter m_highPass;
    EmuFilter m_lowPass;
    EmuGain m_offsetGain;
    EmuGain m_gain;
    EmuLimiter m_limiter;
    EmuDelay m_delay;
};

} // namespace

// The byte size of each of the ten blocks: delays (16 × 12), input gains (16 × 16), crosspoints in
// blocks 2-5 (four outputs × 16 inputs × 16 bytes) and output records in 6-9 (four × 332). Any
// other number gives 0, and SetBlock and kSetBlock check payload sizes against this.
size_t CEmuZKN52::BlockSize(int block)
{
    if (block == 0)
        return 16 * 12;
    if (block == 1)
        return 16 * 16;
    if (block >= 2 && block <= 5)
        return 4 * 16 * 16;
    if (block >= 6 && block <= 9)
        return 4 * 332;
    return 0;
}

// Makes distinct, predictable contents for a block. Variant is the preset index, 0 for the current
// settings, so every preset differs: in preset 3, block 0 gives output 2 the delay 2030 and block
// 1 gives input 4 the gain -43.
std::vector<uint8_t> CEmuZKN52::DefaultBlock(int block, int32_t model, int variant)
{
    std::vector<uint8_t> b(BlockSize(block), 0);
    if (block == 0) {
        for (int o = 0; o < 16; ++o)
            Put(b, size_t(12 * o), 1000 * o + 10 * variant);
    } else if (block == 1) {
        for (int i = 0; i < 16; ++i)
            Put(b, size_t(16 * i), -10 * i - variant);
    } else if (block <= 5) {
        // Crosspoint entries run output by output, 16 inputs each, 16 bytes apart. Byte 12 is 0
        // for the two feeding inputs and 1 for the others, so output 0 is fed by inputs 0 and 15.
        size_t at = 0;
        for (int o = 4 * (block - 2); o < 4 * (block - 1); ++o)
            for (int i = 0; i < 16; ++i, at += 16) {
                Put(b, at, -20 * i - variant);
                // Input n feeds output n and, as the device was set up, output n + 1 too.
                b[at + 12] = i == o || i == (o + 15) % 16 ? 0 : 1;
            }
    } else {
        // Each output's 332-byte record holds 16 bands of 16 bytes: the frequency, a gain that
        // cycles from -300 in steps of 100 over seven values, a third word of 300 + 10·o +
        // variant, and band 5 bypassed. The high- and low-pass follow in 8 bytes each, then the
        // offset gain, the gain and a 28-byte limiter.
        size_t at = 0;
        for (int o = 4 * (block - 6); o < 4 * (block - 5); ++o) {
            for (int k = 0; k < 16; ++k, at += 16) {
                Put(b, at, kBandFrequencies[k]);
                Put(b, at + 4, 100 * ((o + k) % 7) - 300);
                Put(b, at + 8, 300 + 10 * o + variant);
                b[at + 13] = k == 5 ? 1 : 0; // bypassed
            }
            // The short-form high-pass gets a frequency word, then bytes 4 and 5; output 1 gets
            // 2100.
            Put(b, at, 2000 + 100 * o);
            b[at + 4] = 108;
            at += 8;
            Put(b, at, 2000000);
            b[at + 4] = 208;
            b[at + 5] = 1;
            at += 8;
            Put(b, at, -50 * o);
            at += 16;
            // Model 507 gives every output the same gain, -300 minus the variant; other models
            // step down 100 per output, so output 2 of preset 1 gets -201.
            Put(b, at, model == 507 ? -300 - variant : -100 * o - variant);
            b[at + 12] = o == 3 ? 1 : o == 6 ? 2 : 0; // output 4 muted, output 7 inverted
            at += 16;
            // The limiter words go at 0, 4, 8, 12, 16 and 20, and at += 28 closes the record at
            // 332 bytes.
            Put(b, at, -100 * o);
            Put(b, at + 4, 45000);
            Put(b, at + 8, 16);
            Put(b, at + 12, 400);
            Put(b, at + 16, 16);
            Put(b, at + 20, 1);
            at += 28;
        }
    }
    return b;
}

// The name is copied up to 49 bytes, so byte 49 stays zero; the MAC goes at 52. The words for 60,
// 64 and 68 are built in a scratch vector by Put and then copied over, with both rates at 96000.
CEmuZKN52::CEmuZKN52(int32_t modelCode, std::array<uint8_t, 6> mac, std::string name, std::vector<int> storedSlots)
    : m_model(modelCode)
{
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 49), m_info.begin());
    std::copy(mac.begin(), mac.end(), m_info.begin() + 52);
    std::vector<uint8_t> words(kInfoSize);
    Put(words, 60, kFirmware);
    Put(words, 64, 96000);
    Put(words, 68, 96000);
    std::copy(words.begin() + 60, words.begin() + 72, m_info.begin() + 60);
    m_info[86] = 64;
    m_info[92] = 1;
    m_info[93] = 192;
    m_info[94] = 168;
    m_info[95] = 1;
    m_info[96] = 60;
    m_info[97] = 24;
    // The GPIO bytes are copied into the record from byte 88.
    std::copy(m_gpio.begin(), m_gpio.end(), m_info.begin() + 88);
    // Presets run from 0 through kSlots: index 0 is the current settings and index p is slot p −
    // 1. The header holds a title at 0 and sixteen 12-byte output names from 64. From 256 come the
    // rate word, the recall flags at 264 and three link-mask sets of 16 words from 276 to 468.
    for (int p = 0; p <= kSlots; ++p) {
        CEmuZKN52Preset& preset = m_presets[size_t(p)];
        const std::string title = p == 0 ? "Current" : "Stored " + std::to_string(p);
        std::copy(title.begin(), title.end(), preset.header.begin());
        for (int o = 0; o < 16; ++o) {
            const std::string out = "Out " + std::to_string(o + 1) + (p == 0 ? "" : "p");
            std::copy(out.begin(), out.end(), preset.header.begin() + 64 + 12 * o);
        }
        std::vector<uint8_t> h(512, 0);
        Put(h, 256, 96000);
        // The recall flags, by the bits RecallSlot reads: none for the current settings, 9
        // (outputs kept and left unmuted) for even p, and 4 (matrix and input gains kept, outputs
        // taken and muted) for odd p. Slot 0, which is p = 1, thus gets 4.
        Put(h, 264, p == 0 ? 0 : (p % 2 == 0 ? 9 : 4));
        for (int o = 0; o < 16; ++o) {
            // In the stored presets outputs 1 and 2 (0-based) are linked.
            const int32_t mask = p != 0 && (o == 1 || o == 2) ? 0x6 : 1 << o;
            for (int set = 0; set < 3; ++set)
                Put(h, size_t(276 + 64 * set + 4 * o), mask);
        }
        // Only bytes 256-467 of the scratch header are taken, so the titles and names written
        // above stay.
        std::copy(h.begin() + 256, h.begin() + 468, preset.header.begin() + 256);
        for (int b = 0; b < kBlocks; ++b)
            preset.blocks[size_t(b)] = DefaultBlock(b, modelCode, p);
    }
    // Slots outside 0..kSlots − 1 are skipped.
    for (int slot : storedSlots)
        if (slot >= 0 && slot < kSlots)
            m_stored[size_t(slot)] = 1;
    for (int i = 0; i < 16; ++i)
        m_inputNames[size_t(i)] = "Net " + std::to_string(i + 1);
    // Thirty-four zero meter words stand until SetMeterWords replaces them.
    m_meters.assign(34, 0);
}

// The device pointer kept here is what ChangeAtPanel needs. The handler and the level report both
// capture this, so the object must outlive the device's use of them.
void CEmuZKN52::Attach(CEmulatedDevice& device)
{
    m_device = &device;
    device.SetRequestHandler(Handler());
    InstallLevelReport(device);
}

CEmulatedDevice::RequestHandler CEmuZKN52::Handler()
{
    return [this](const CEmuFrame& request) { return Answer(request); };
}

// Builds the set frame from a copy of the current output. Nothing is written back, so the blocks
// themselves stay untouched here. Channels outside 0-15 give nullopt.
std::optional<CEmuFrame> CEmuZKN52::PanelSet(int channel, int objectType, int param, int32_t value, int band)
{
    if (channel < 0 || channel >= ZKN52Output::kOutputs)
        return std::nullopt;
    std::lock_guard guard(m_lock);
    ZKN52Output output(m_presets[0].blocks, channel);
    return EmuPanelSet(output, channel, objectType, param, value, band);
}

// Returns false until Attach has set the device, and also when PanelSet finds no set for the
// arguments. PanelSet's lock is released on its return, so no lock is held while the device acts.
bool CEmuZKN52::ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band)
{
    if (m_device == nullptr)
        return false;
    const std::optional<CEmuFrame> set = PanelSet(channel, objectType, param, value, band);
    if (!set)
        return false;
    // The ZKN52 makes a change at its panel as it makes the set, and tells of it with the output's report it
    // answers the set with.
    m_device->ActByItself(*set);
    return true;
}

// Copies the preset under the lock. Like the other indexed accessors, at throws std::out_of_range
// for a bad index.
CEmuZKN52Preset CEmuZKN52::Preset(int preset) const
{
    std::lock_guard guard(m_lock);
    return m_presets.at(size_t(preset));
}

bool CEmuZKN52::IsStored(int slot) const
{
    std::lock_guard guard(m_lock);
    return m_stored.at(size_t(slot)) != 0;
}

std::array<uint8_t, CEmuZKN52::kInfoSize> CEmuZKN52::InfoRecord() const
{
    std::lock_guard guard(m_lock);
    return m_info;
}

std::array<uint8_t, 4> CEmuZKN52::Gpio() const
{
    std::lock_guard guard(m_lock);
    return m_gpio;
}

std::string CEmuZKN52::InputName(int input) const
{
    std::lock_guard guard(m_lock);
    return m_inputNames.at(size_t(input));
}

// Replaces the words that kPoll answers with and the level report reads; a list of any length is
// taken.
void CEmuZKN52::SetMeterWords(std::vector<int32_t> words)
{
    std::lock_guard guard(m_lock);
    m_meters = std::move(words);
}

// A block whose size does not match its number is dropped without notice.
void CEmuZKN52::SetBlock(int preset, int block, std::vector<uint8_t> bytes)
{
    std::lock_guard guard(m_lock);
    if (bytes.size() == BlockSize(block))
        m_presets.at(size_t(preset)).blocks.at(size_t(block)) = std::move(bytes);
}

void CEmuZKN52::SetHeader(int preset, const std::array<uint8_t, 512>& header)
{
    std::lock_guard guard(m_lock);
    m_presets.at(size_t(preset)).header = header;
}

// Lays out an output's report from the current blocks. It holds 16 band entries of 20 bytes (the
// flag byte as a word, the three band words, then bytes 13 and 14) and two 12-byte pass entries
// from 320. Then come the gain at 344 with its flag bytes at 356-357, six limiter words from 360
// plus the limiter's byte 24 at 384, and the delay at 388. The caller keeps output in 0-15.
std::vector<uint8_t> CEmuZKN52::OutputReport(int output) const
{
    std::lock_guard guard(m_lock);
    std::vector<uint8_t> r(kOutputReport, 0);
    const auto& blocks = m_presets[0].blocks;
    const uint8_t* e = blocks[size_t(6 + output / 4)].data() + 332 * (output % 4);
    for (int k = 0; k < 16; ++k, e += 16) {
        const size_t at = size_t(20 * k);
        Put(r, at, e[12]);
        Put(r, at + 4, EmuGetInt32(e));
        Put(r, at + 8, EmuGetInt32(e + 4));
        Put(r, at + 12, EmuGetInt32(e + 8));
        r[at + 16] = e[13];
        r[at + 17] = e[14];
    }
    // Here e stands at record byte 256, the short filters, and walks the record in step with
    // ZKN52Output's reads.
    for (int pass = 0; pass < 2; ++pass, e += 8) {
        const size_t at = size_t(320 + 12 * pass);
        Put(r, at, e[4]);
        Put(r, at + 4, EmuGetInt32(e));
        r[at + 8] = e[5];
        r[at + 9] = e[6];
    }
    e += 16; // offset gain: not in the report
    Put(r, 344, EmuGetInt32(e));
    r[356] = e[12];
    r[357] = e[13];
    e += 16;
    for (int w = 0; w < 6; ++w)
        Put(r, size_t(360 + 4 * w), EmuGetInt32(e + 4 * w));
    Put(r, 384, e[24]);
    // The delay is read straight from block 0, 12 bytes per output.
    Put(r, 388, EmuGetInt32(blocks[0].data() + 12 * output));
    return r;
}

// Makes a single-object set on output request.index, which Answer keeps in 0-15, and on its linked
// outputs, all under the lock. Gain, delay, filter, limiter and offset gain go through the shared
// set helpers and are answered. Crosspoints and input gains change one entry and get no answer,
// and other sub-indexes change nothing.
std::optional<std::vector<CEmuFrame>> CEmuZKN52::ApplySet(const CEmuFrame& request)
{
    const auto& p = request.payload;
    const int o = request.index;
    std::lock_guard guard(m_lock);
    auto& blocks = m_presets[0].blocks;
    // The device applies links itself: a change of one output is made on every output of its group, as the
    // current header's first link-mask set groups them.
    const uint32_t group = uint32_t(EmuGetInt32(m_presets[0].header.data() + 276 + 4 * size_t(o))) | (1u << o);
    auto forEachLinked = [group](auto&& apply) {
        for (int member = 0; member < 16; ++member)
            if ((group & (1u << member)) != 0)
                apply(member);
    };
    // This is called before the kind is checked, so even sets that change nothing pass through it.
    EmuMarkPresetChanged(m_info[kCurrentPresetAt], request);
    switch (request.subIndex) {
    case kTypeGain:
    case kTypeDelay:
    case kTypeFilter:
    case kTypeLimiter:
    case kTypeOffsetGain: {
        // Answered with the object's report from the set output, after the set was made on every linked output.
        ZKN52Output set(blocks, o);
        // Before holds the object as it was, for EmuApplyOnLinked. The set output is written back
        // before any linked one is read, and each linked output is then read, changed and written
        // back in turn. Linked outputs are left alone when the set gave no answer.
        const EmuSetObject before = EmuObjectBefore(set, request);
        std::optional<CEmuFrame> answer = EmuApplyObjectSet(set, request);
        set.WriteBack(blocks, o);
        forEachLinked([&](int member) {
            if (member == o || !answer)
                return;
            ZKN52Output output(blocks, member);
            EmuApplyOnLinked(set, o, output, o, request, before);
            output.WriteBack(blocks, member);
        });
        if (!answer)
            return std::nullopt;
        return std::vector<CEmuFrame>{std::move(*answer)};
    }
    case 12: { // crosspoint {sub-index, input, gain, flags, lock byte, gain2, gain3}
        if (p.size() < 22)
            return std::nullopt;
        const int32_t input = EmuGetInt32(p.data() + 4);
        if (input < 0 || input >= 16)
            return std::nullopt;
        // The links carry the output's own blocks (gain, delay, filters, limiter, offset gain), not the crosspoints
        // into it.
        uint8_t* e = blocks[size_t(2 + o / 4)].data() + 16 * (16 * (o % 4) + input);
        // The payload's gain goes from 8 to entry bytes 0-3, gain2 and gain3 from 14 to bytes
        // 4-11, and flags and lock to bytes 12 and 13. Output 5, input 3 lands in block 3 at
        // 16·(16 + 3) = 304.
        std::copy_n(p.begin() + 8, 4, e);
        std::copy_n(p.begin() + 14, 8, e + 4);
        e[12] = p[12];
        e[13] = p[13];
        return std::nullopt;
    }
    case kTypeInputGain: {
        // A network input's gain {gain, flags, lock byte, gain2, gain3}, with the address's sub-index and extra word
        // first when either is set: block 1 holds the sixteen, input 0 first. Links group outputs only.
        EmuGain gain;
        // The payload is either the bare 14-byte gain or 22 bytes with 8 address bytes before it;
        // any other size is dropped. Here request.index names the input, whose entry in block 1 is
        // overwritten. The gain is encoded again, so the block keeps the object's byte form.
        if (p.size() != 14 && p.size() != 22)
            return std::nullopt;
        EmuReader r{p.data() + (p.size() == 22 ? 8 : 0)};
        gain.gain = r.Int(), gain.flags = r.Byte(), gain.lock = r.Byte(), gain.gain2 = r.Int(), gain.gain3 = r.Int();
        std::vector<uint8_t> bytes;
        EmuWriter w{bytes};
        EmuWriteObject(w, gain);
        std::copy(bytes.begin(), bytes.end(), blocks[1].begin() + std::ptrdiff_t(kGainSize * size_t(o)));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The caller holds the lock. The name at 0, words 256-275 (the rate word and the recall flags) and
// bytes 468-511 always follow the slot. Output names from 64 and link masks from 276 follow it
// only together with the outputs.
void CEmuZKN52::RecallSlot(int slot)
{
    const CEmuZKN52Preset& from = m_presets[size_t(slot + 1)];
    CEmuZKN52Preset& current = m_presets[0];
    const int32_t flags = EmuGetInt32(from.header.data() + 264);
    // Bit 2 keeps the matrix and input gains, bit 3 the outputs with their names and links, bit 0 leaves the
    // outputs unmuted.
    if ((flags & 4) == 0)
        for (int b = 1; b <= 5; ++b)
            current.blocks[size_t(b)] = from.blocks[size_t(b)];
    if ((flags & 8) == 0) {
        current.blocks[0] = from.blocks[0];
        for (int b = 6; b <= 9; ++b)
            current.blocks[size_t(b)] = from.blocks[size_t(b)];
        std::copy_n(from.header.begin() + 64, 192, current.header.begin() + 64);
        std::copy_n(from.header.begin() + 276, 192, current.header.begin() + 276);
    }
    std::copy_n(from.header.begin(), 64, current.header.begin());
    std::copy_n(from.header.begin() + 256, 20, current.header.begin() + 256);
    std::copy_n(from.header.begin() + 468, 44, current.header.begin() + 468);
    // Without bit 0, bit 0 of every output's gain flags (record byte 300 = 288 + 12) is set, and
    // the level report reads that as muted. Slot 0 with its made flags of 4 keeps the current
    // matrix and input gains, takes the outputs and delays, and mutes all sixteen outputs.
    if ((flags & 1) == 0)
        for (int o = 0; o < 16; ++o)
            current.blocks[size_t(6 + o / 4)][size_t(332 * (o % 4) + 300)] |= 1;
}

// Requests with an index of 0 or more address an output and are handled before the lock is taken.
// OutputReport and ApplySet take m_lock themselves, and std::mutex is not recursive. Indexes of 16
// or more get no reply.
std::optional<std::vector<CEmuFrame>> CEmuZKN52::Answer(const CEmuFrame& request)
{
    const auto& p = request.payload;
    if (request.index >= 0) {
        if (request.index >= 16)
            return std::nullopt;
        if (request.subIndex == -1 && request.command == kGetInfo)
            return std::vector<CEmuFrame>{{request.index, -1, kGetInfo, OutputReport(request.index)}};
        // Any other output request goes to ApplySet, which picks by sub-index alone, whatever the
        // command.
        return ApplySet(request);
    }
    // Device-wide replies keep the request's sub-index and command; returning nullopt means no
    // reply at all.
    CEmuFrame reply{-1, request.subIndex, request.command, {}};
    std::lock_guard guard(m_lock);
    switch (request.command) {
    case kGetInfo:
        // The reply is the model code, a zero word, then the whole information record.
        EmuPutInt32(reply.payload, m_model);
        EmuPutInt32(reply.payload, 0);
        reply.payload.insert(reply.payload.end(), m_info.begin(), m_info.end());
        break;
    case kPoll:
        for (int32_t w : m_meters)
            EmuPutInt32(reply.payload, w);
        break;
    case kSetName:
        // A payload shorter than 54 bytes leaves the name as it was but is still answered;
        // otherwise the 50 name bytes from offset 4 replace it.
        if (p.size() >= 54) {
            std::fill_n(m_info.begin(), 50, 0);
            std::copy_n(p.begin() + 4, 50, m_info.begin());
        }
        break;
    case kSetLock:
    case kSetPermissions:
        // The device keeps both words in its information record, so that the next session finds it locked.
        if (p.size() < 4)
            return std::nullopt;
        std::copy_n(p.begin(), 4,
                    m_info.begin() + std::ptrdiff_t(request.command == kSetLock ? kLockWordAt : kPermissionsAt));
        reply.payload.assign(p.begin(), p.begin() + 4);
        break;
    case kPresetList:
        EmuPutInt32(reply.payload, kSlots);
        reply.payload.insert(reply.payload.end(), m_stored.begin(), m_stored.end());
        break;
    case kPresetHeader: {
        // Here 0 is the current settings and 1..kSlots are the slots, while kPresetData below
        // numbers slots from 0 and reads preset slot + 1.
        const int32_t preset = request.ValueAt(0);
        if (preset < 0 || preset > kSlots)
            return std::nullopt;
        EmuPutInt32(reply.payload, preset);
        EmuPutInt32(reply.payload, 512);
        const auto& header = m_presets[size_t(preset)].header;
        reply.payload.insert(reply.payload.end(), header.begin(), header.end());
        break;
    }
    case kPresetData: {
        const int32_t slot = request.ValueAt(0);
        const int32_t block = request.ValueAt(4);
        if (slot < 0 || slot >= kSlots || block < 0 || block >= kBlocks)
            return std::nullopt;
        const auto& data = m_presets[size_t(slot + 1)].blocks[size_t(block)];
        EmuPutInt32(reply.payload, slot);
        EmuPutInt32(reply.payload, block);
        EmuPutInt32(reply.payload, int32_t(data.size()));
        reply.payload.insert(reply.payload.end(), data.begin(), data.end());
        break;
    }
    // This reads the current settings' block, where kPresetData reads stored slots.
    case kSettingsBlock: {
        const int32_t block = request.ValueAt(0);
        if (block < 0 || block >= kBlocks)
            return std::nullopt;
        const auto& data = m_presets[0].blocks[size_t(block)];
        EmuPutInt32(reply.payload, block);
        EmuPutInt32(reply.payload, int32_t(data.size()));
        reply.payload.insert(reply.payload.end(), data.begin(), data.end());
        break;
    }
    case kGpio:
        reply.payload.assign(m_gpio.begin(), m_gpio.end());
        break;
    case kInputNames: {
        const int32_t group = request.ValueAt(0);
        if (group != 0 && group != 1)
            return std::nullopt;
        EmuPutInt32(reply.payload, 0);
        EmuPutInt32(reply.payload, group);
        // Group 0 gives inputs 0-7 and group 1 gives inputs 8-15, each in a 64-byte field cut at
        // 63 characters, so a zero always ends the name.
        for (int k = 0; k < 8; ++k) {
            std::array<uint8_t, 64> field{};
            const std::string& name = m_inputNames[size_t(8 * group + k)];
            std::copy_n(name.begin(), std::min<size_t>(name.size(), 63), field.begin());
            reply.payload.insert(reply.payload.end(), field.begin(), field.end());
        }
        break;
    }
    case kSetHeader: {
        const int32_t preset = request.ValueAt(0);
        // Any header from 0 to kSlots may be written, the current one included, and no slot is
        // marked stored by it.
        if (preset < 0 || preset > kSlots || p.size() < 8 + 512)
            return std::nullopt;
        std::copy_n(p.begin() + 8, 512, m_presets[size_t(preset)].header.begin());
        EmuPutInt32(reply.payload, 0);
        break;
    }
    case kSetBlock: {
        const int32_t preset = request.ValueAt(0);
        const int32_t block = request.ValueAt(4);
        const int32_t n = request.ValueAt(8);
        // The declared length must equal the block's size and be present in the payload. Writing a
        // slot's block marks that slot stored, so preset 3 marks slot 2.
        if (preset < 0 || preset > kSlots || block < 0 || block >= kBlocks || n != int32_t(BlockSize(block)) ||
            p.size() < 12 + size_t(n))
            return std::nullopt;
        m_presets[size_t(preset)].blocks[size_t(block)].assign(p.begin() + 12, p.begin() + 12 + n);
        if (preset > 0)
            m_stored[size_t(preset - 1)] = 1;
        EmuPutInt32(reply.payload, 0);
        break;
    }
    case kSetLinks: {
        // The sixteen int32 link masks, output 0 first: the current header's first link-mask set, which groups the
        // outputs every later set is made on. Taking them copies no output's settings.
        if (p.size() < 64)
            return std::nullopt;
        // The masks are copied into the current header only; no stored preset's masks change.
        std::copy_n(p.begin(), 64, m_presets[0].header.begin() + 276);
        EmuPutInt32(reply.payload, 0);
        break;
    }
    case kStore: {
        // {slot, 449, the slot's name, 16 output names, three link-mask sets, output-names flag}
        const int32_t slot = request.ValueAt(0);
        // After the first 8 bytes the payload holds a 64-byte name, sixteen 12-byte names, three
        // 64-byte link sets and a flag byte at 456, 449 bytes in all.
        if (slot < 0 || slot >= kSlots || p.size() < 8 + 449)
            return std::nullopt;
        CEmuZKN52Preset& preset = m_presets[size_t(slot + 1)];
        // A slot stored over keeps its recall options, a new one starts with none; the current settings take the
        // slot's.
        const int32_t flags = m_stored[size_t(slot)] != 0 ? EmuGetInt32(preset.header.data() + 264) : 0;
        std::vector<uint8_t> word(4);
        Put(word, 0, flags);
        std::copy(word.begin(), word.end(), m_presets[0].header.begin() + 264);
        // The whole current preset, blocks and header, becomes the slot. Then the name, output
        // names, links and byte 273 are overwritten from the payload.
        preset = m_presets[0];
        std::copy_n(p.begin() + 8, 64 + 192, preset.header.begin());
        std::copy_n(p.begin() + 8 + 256, 192, preset.header.begin() + 276);
        preset.header[273] = p[8 + 448];
        m_stored[size_t(slot)] = 1;
        // The slot becomes the current preset, numbered slot + 1.
        m_info[kCurrentPresetAt] = uint8_t(slot + 1);
        EmuPutInt32(reply.payload, slot);
        EmuPutInt32(reply.payload, flags);
        EmuPutInt32(reply.payload, 64);
        reply.payload.insert(reply.payload.end(), preset.header.begin(), preset.header.begin() + 64);
        break;
    }
    // Only a stored slot can be recalled; any other gets no reply.
    case kRecall: {
        const int32_t slot = request.ValueAt(0);
        if (slot < 0 || slot >= kSlots || m_stored[size_t(slot)] == 0)
            return std::nullopt;
        RecallSlot(slot);
        m_info[kCurrentPresetAt] = uint8_t(slot + 1);
        EmuPutInt32(reply.payload, slot);
        break;
    }
    case kDelete: {
        const int32_t slot = request.ValueAt(0);
        if (slot < 0 || slot >= kSlots)
            return std::nullopt;
        // Only the stored mark, the name (now "Preset n") and the recall flags are reset; the
        // slot's blocks stay as they were.
        m_stored[size_t(slot)] = 0;
        EmuForgetDeletedPreset(m_info[kCurrentPresetAt], uint8_t(slot + 1));
        auto& header = m_presets[size_t(slot + 1)].header;
        std::fill_n(header.begin(), 64, 0);
        const std::string name = "Preset " + std::to_string(slot + 1);
        std::copy(name.begin(), name.end(), header.begin());
        std::fill_n(header.begin() + 264, 4, 0);
        EmuPutInt32(reply.payload, slot);
        break;
    }
    case kRename: {
        // {slot, 64, name}
        const int32_t slot = request.ValueAt(0);
        // The length word must be 64, and the reply echoes the slot, the length and the name.
        if (slot < 0 || slot >= kSlots || p.size() < 8 + 64 || request.ValueAt(4) != 64)
            return std::nullopt;
        std::copy_n(p.begin() + 8, 64, m_presets[size_t(slot + 1)].header.begin());
        reply.payload.assign(p.begin(), p.begin() + 8 + 64);
        break;
    }
    case kRecallFlags: {
        // {slot, flags}
        const int32_t slot = request.ValueAt(0);
        if (slot < 0 || slot >= kSlots || p.size() < 8)
            return std::nullopt;
        // The flags are written whether or not the slot is stored, and RecallSlot reads them at
        // the next recall.
        std::copy_n(p.begin() + 4, 4, m_presets[size_t(slot + 1)].header.begin() + 264);
        EmuPutInt32(reply.payload, 0);
        break;
    }
    // Answered with 0; nothing is kept.
    case kSettingsSent:
        EmuPutInt32(reply.payload, 0);
        break;
    // Unknown commands get no reply.
    default:
        return std::nullopt;
    }
    return std::vector<CEmuFrame>{reply};
}

void CEmuZKN52::InstallLevelReport(CEmulatedDevice& device)
{
    // Sixteen outputs, channels 0-15, in groups of four; each output's gain entry (its flags at byte 12) sits 288
    // bytes into its 332-byte record of the output blocks 6-9.
    constexpr int kOutputs = 16;
    // The meter groups cover outputs 0-15. The source is rebuilt under the lock each time the
    // report asks for it, so it sees the meter words and mutes as requests leave them. An output
    // counts as muted when bit 0 of its gain flags is set: with the made blocks, output 3 (flag 1)
    // reads muted and output 6 (flag 2) does not.
    EmuMeterLayout layout;
    EmuAddOutputMeterGroups(layout, 0, kOutputs / 4);
    EmuInstallLevelReport(device, std::move(layout), [this] {
        std::lock_guard guard(m_lock);
        EmuLevelSource source{m_meters, {}};
        const auto& blocks = m_presets[0].blocks;
        for (int o = 0; o < kOutputs; ++o)
            source.muted.push_back((blocks[size_t(6 + o / 4)][332 * size_t(o % 4) + 288 + 12] & 1) != 0);
        return source;
    });
}
