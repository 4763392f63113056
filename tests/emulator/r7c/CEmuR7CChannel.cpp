/*
 * Models one channel of an emulated R7C device: an input carries a compressor and dynamic-EQ
 * bands, an output a low-pass filter and a two-section limiter, and every channel carries gain,
 * delay, EQ band slots, a high-pass filter and source slots. The same fields are written and read
 * in three byte forms: the blocks, the state answer and the dump, whose writers and readers must
 * stay in step field by field. ApplyObjectSet takes a single-object set from the program and
 * changes one object. PanelSet goes the other way: it builds the set the device itself sends when
 * its panel turns one parameter.
 */
#include "tests/emulator/r7c/CEmuR7CChannel.h"

#include "tests/emulator/EmuDistinctObjects.h"

#include <algorithm>

namespace {

// Object kinds of the single-object sets (the frame's sub-index).
constexpr int32_t kR7CKindGain = 0;
constexpr int32_t kR7CKindSourceGain = 1;
constexpr int32_t kR7CKindDelay = 2;
constexpr int32_t kR7CKindFilter = 3;
constexpr int32_t kR7CKindCompressor = 5;
constexpr int32_t kR7CKindDynamicEq = 6;
constexpr int32_t kR7CKindLimiter = 16;
constexpr int32_t kR7CKindSourceSelect = 17;

// Sizes of the blocks as the device reads and writes them.
constexpr size_t kR7CGainBlock = 8; // the short gain form: gain, flags, 3 filler
constexpr size_t kR7CDelayBlock = 12;
constexpr size_t kR7CBandBlock = 16;
constexpr size_t kR7CShortFilterBlock = 8;
constexpr size_t kR7CCompressorBlock = 24;
constexpr size_t kR7CDynamicEqBlock = 44;
constexpr size_t kR7CLimiterBlock = 48;
constexpr size_t kR7CSourcePairBlock = 16; // source gain (short form) and source select

// The sizes of the single-object sets, for the forms that come in two sizes.
constexpr size_t kR7CIndexedGainSet = 13; // the address's sub-index and extra word before gain and flags
constexpr size_t kR7CBandSet = 26;        // an EQ band slot: the filter with its band number and state
constexpr size_t kR7CFilterSet = 22;      // a high- or low-pass filter, named by its shown position

// The lowest frequency the program sends as 0; the device runs such a filter at 10 Hz.
int32_t R7CWireFrequency(int32_t frequency)
{
    return frequency == 0 ? 1000 : frequency;
}

// Three ints and four bytes make the 16 bytes of kR7CBandBlock.
void R7CWriteBand(EmuWriter& w, const EmuR7CBand& b)
{
    w.Int(b.filter.frequency), w.Int(b.filter.gain), w.Int(b.filter.q);
    w.Byte(b.filter.type), w.Byte(b.filter.bypass), w.Byte(uint8_t(b.number)), w.Byte(uint8_t(b.state));
}

// The band number and state come back as signed bytes, so a stored value above 127 reads as
// negative.
void R7CReadBand(EmuReader& r, EmuR7CBand& b)
{
    b.filter.frequency = r.Int(), b.filter.gain = r.Int(), b.filter.q = r.Int();
    b.filter.type = r.Byte(), b.filter.bypass = r.Byte(), b.number = int8_t(r.Byte()), b.state = int8_t(r.Byte());
}

// Eleven ints, two mode bytes and two filler bytes make the 48 bytes of kR7CLimiterBlock.
void R7CWriteLimiter(EmuWriter& w, const EmuR7CLimiter& l)
{
    w.Int(l.threshold1), w.Int(l.attack1), w.Int(l.releaseFactor1), w.Int(l.clipThreshold1);
    w.Int(l.clipReleaseFactor1), w.Int(l.threshold2), w.Int(l.attack2), w.Int(l.releaseFactor2);
    w.Int(l.clipThreshold2), w.Int(l.clipReleaseFactor2), w.Int(l.splitFrequency);
    w.Byte(l.autoMode), w.Byte(l.bandMode), w.Fill(2);
}

// The limiter without its two filler bytes, as blocks and sets carry it.
void R7CReadLimiter(EmuReader& r, EmuR7CLimiter& l)
{
    // Reads 46 bytes; readers of the full 48-byte form skip the filler themselves.
    l.threshold1 = r.Int(), l.attack1 = r.Int(), l.releaseFactor1 = r.Int(), l.clipThreshold1 = r.Int();
    l.clipReleaseFactor1 = r.Int(), l.threshold2 = r.Int(), l.attack2 = r.Int(), l.releaseFactor2 = r.Int();
    l.clipThreshold2 = r.Int(), l.clipReleaseFactor2 = r.Int(), l.splitFrequency = r.Int();
    l.autoMode = r.Byte(), l.bandMode = r.Byte();
}

// A dynamic-EQ band as the state and the dump carry it.
void R7CWriteAnswerDeq(EmuWriter& w, const EmuDynamicEq& d)
{
    // Unlike the block form, the type and the mode go out as full ints: four ints, the bypass byte
    // with three filler bytes and six ints make 44 bytes.
    w.Int(d.type), w.Int(d.frequency), w.Int(d.gain), w.Int(d.q), w.Byte(d.bypass), w.Fill(3);
    w.Int(d.threshold), w.Int(d.attack), w.Int(d.release), w.Int(d.auxLevel), w.Int(d.ratio), w.Int(int32_t(d.mode));
}

void R7CReadAnswerDeq(EmuReader& r, EmuDynamicEq& d)
{
    d.type = uint8_t(r.Int()), d.frequency = r.Int(), d.gain = r.Int(), d.q = r.Int(), d.bypass = r.Byte();
    r.Skip(3);
    d.threshold = r.Int(), d.attack = r.Int(), d.release = r.Int(), d.auxLevel = r.Int(), d.ratio = r.Int();
    d.mode = uint32_t(r.Int());
}

// The compressor as the state and the dump carry it: threshold, attack, release, knee, ratio, 4 bytes.
void R7CWriteAnswerCompressor(EmuWriter& w, const EmuCompressor& c)
{
    w.Int(c.threshold), w.Int(c.attack), w.Int(c.release), w.Int(c.knee), w.Int(c.ratio), w.Fill(4);
}

void R7CReadAnswerCompressor(EmuReader& r, EmuCompressor& c)
{
    c.threshold = r.Int(), c.attack = r.Int(), c.release = r.Int(), c.knee = r.Int(), c.ratio = r.Int();
    r.Skip(4);
}

// A crossover filter in the answers' form: type, frequency, bypass byte, lock byte, 2 bytes.
void R7CWriteAnswerCrossover(EmuWriter& w, const EmuFilter& f)
{
    // Twelve bytes; the filter's gain and Q are not carried.
    w.Int(f.type), w.Int(f.frequency), w.Byte(f.bypass), w.Byte(f.lock), w.Fill(2);
}

void R7CReadAnswerCrossover(EmuReader& r, EmuFilter& f)
{
    f.type = uint8_t(r.Int()), f.frequency = r.Int(), f.bypass = r.Byte(), f.lock = r.Byte();
    r.Skip(2);
}

} // namespace

// Inputs get kInputBands band slots and outputs kOutputBands. The low-pass starts with its bypass
// byte set, and the lock bytes start at 0.
CEmuR7CChannel CEmuR7CChannel::Factory(int channel)
{
    CEmuR7CChannel c;
    c.channel = channel;
    c.bands.assign(channel < kInputs ? kInputBands : kOutputBands, EmuR7CBand{});
    c.highPass = {1000, 0, 100, 108, 0, 0};
    c.lowPass = {2000000, 0, 100, 208, 1, 0};
    for (EmuDynamicEq& band : c.dynamicEqs)
        band.threshold = 0; // at the maximum level
    if (channel >= kInputs) {
        // Each output takes the sources of its own parity; the others start muted.
        const int output = channel - kInputs;
        // Example: for output 1, slots 1, 3, 5 and so on get flags 0, while slots 0, 2, 4 and so
        // on get 1.
        for (int k = 0; k < kSourceSlots; ++k)
            c.slots[size_t(k)].flags = (k % 2 != output % 2) ? 1 : 0;
    }
    return c;
}

CEmuR7CChannel CEmuR7CChannel::Distinct(int channel, int preset)
{
    constexpr int32_t kMaxDelay = 1300000;
    constexpr int32_t kMinOutputGain = -3000;
    CEmuR7CChannel c = Factory(channel);
    // Every band, section and slot seed below is scaled from k by its count per channel, so no two
    // channels or presets share a seed.
    const int k = channel + kChannels * preset; // the channel's place, distinct over channels and presets
    const EmuGain gain = EmuDistinctGain(k);
    c.gain.gain = gain.gain, c.gain.flags = gain.flags;
    if (!c.IsInput())
        c.gain.gain = std::max(c.gain.gain, kMinOutputGain); // inside the output's lock record
    c.delay = EmuDistinctDelay(k, kMaxDelay);

    const int slots = int(c.bands.size());
    // The slots in use are counted first because the numbering below starts from that count.
    int inUse = 0;
    for (int b = 0; b < slots; ++b)
        inUse += (b + k) % 3 != 2 ? 1 : 0;
    int shown = 0;
    for (int b = 0; b < slots; ++b) {
        // A slot not in use keeps the factory filter: it holds nothing the device would run.
        if ((b + k) % 3 == 2)
            continue;
        EmuR7CBand& band = c.bands[size_t(b)];
        band.filter = EmuDistinctBand(kOutputBands * k + b);
        // The band numbers run backwards over the slots in use, so that a number read as a slot shows.
        band.state = 0;
        // Example: k = 0 with eight slots skips slots 2 and 5, so inUse = 6 and slots 0, 1, 3, 4,
        // 6, 7 get the numbers 5, 4, 3, 2, 1, 0.
        band.number = int8_t(inUse - 1 - shown++);
    }
    c.highPass = EmuDistinctCrossover(k, false, c.highPass);

    if (c.IsInput()) {
        c.compressor = EmuDistinctCompressor(k);
        for (int b = 0; b < kDeqBands; ++b)
            c.dynamicEqs[size_t(b)] = EmuDistinctDynamicEq(kDeqBands * k + b);
    } else {
        c.lowPass = EmuDistinctCrossover(k, true, c.lowPass);
        // The two sections are two distinct limiters; the split frequency reaches the low end of its range.
        const EmuLimiter first = EmuDistinctLimiter(2 * k);
        const EmuLimiter second = EmuDistinctLimiter(2 * k + 1);
        EmuR7CLimiter& l = c.limiter;
        l.threshold1 = first.threshold, l.attack1 = first.attack, l.releaseFactor1 = first.releaseFactor;
        l.clipThreshold1 = first.clipThreshold, l.clipReleaseFactor1 = first.clipReleaseFactor;
        l.threshold2 = second.threshold, l.attack2 = second.attack, l.releaseFactor2 = second.releaseFactor;
        l.clipThreshold2 = second.clipThreshold, l.clipReleaseFactor2 = second.clipReleaseFactor;
        // Example: k = 3 gives 153000, while k = 0, 7, 14 and so on give 2000.
        l.splitFrequency = k % 7 == 0 ? 2000 : 150000 + 1000 * k;
        l.autoMode = 0; // in automatic mode the device derives some fields from others
        l.bandMode = uint8_t(k % 2);
    }
    for (int s = 0; s < kSourceSlots; ++s) {
        EmuR7CSourceSlot& slot = c.slots[size_t(s)];
        slot.gain = EmuDistinctGain(kSourceSlots * k + s).gain;
        slot.flags = uint8_t((s + k) % 2);
        // The source number runs over 1 to 7 and the kind over 1 to 6, so neither is ever 0.
        slot.source = 1 + (s + k) % 7;
        slot.kind = uint8_t(1 + (s + 2 * k) % 6);
    }
    return c;
}

// Example: an input takes 8 + 12 + 8 * 16 + 8 + 24 + 2 * 44 = 268 bytes before the source pairs,
// and an output 8 + 12 + 16 * 16 + 2 * 8 + 48 = 340.
size_t CEmuR7CChannel::BlocksSize(int channel)
{
    const size_t pairs = kSourceSlots * kR7CSourcePairBlock;
    if (channel < kInputs)
        return kR7CGainBlock + kR7CDelayBlock + kInputBands * kR7CBandBlock + kR7CShortFilterBlock +
               kR7CCompressorBlock + kDeqBands * kR7CDynamicEqBlock + pairs;
    return kR7CGainBlock + kR7CDelayBlock + kOutputBands * kR7CBandBlock + 2 * kR7CShortFilterBlock + kR7CLimiterBlock +
           pairs;
}

// The order of the fields here must match FromBlocks and the sizes in BlocksSize.
std::vector<uint8_t> CEmuR7CChannel::Blocks() const
{
    std::vector<uint8_t> out;
    EmuWriter w{out};
    w.Int(gain.gain), w.Byte(gain.flags), w.Fill(3);
    EmuWriteObject(w, delay);
    for (const EmuR7CBand& band : bands)
        R7CWriteBand(w, band);
    EmuWriteShortFilter(w, highPass);
    if (IsInput()) {
        EmuWriteObject(w, compressor);
        for (const EmuDynamicEq& band : dynamicEqs)
            EmuWriteObject(w, band);
    } else {
        EmuWriteShortFilter(w, lowPass);
        R7CWriteLimiter(w, limiter);
    }
    for (const EmuR7CSourceSlot& slot : slots) {
        w.Int(slot.gain), w.Byte(slot.flags), w.Fill(3);
        w.Int(slot.source), w.Byte(slot.kind), w.Fill(3);
    }
    return out;
}

CEmuR7CChannel CEmuR7CChannel::FromBlocks(int channel, const std::vector<uint8_t>& blocks)
{
    CEmuR7CChannel c = Factory(channel);
    // Data too short yields the factory channel rather than a partly read one, and the size check
    // comes before any read.
    if (blocks.size() < BlocksSize(channel))
        return c;
    EmuReader r{blocks.data()};
    c.gain.gain = r.Int(), c.gain.flags = r.Byte(), r.Skip(3);
    EmuReadObject(r, c.delay);
    for (EmuR7CBand& band : c.bands)
        R7CReadBand(r, band);
    EmuReadShortFilter(r, c.highPass);
    if (c.IsInput()) {
        EmuReadObject(r, c.compressor);
        for (EmuDynamicEq& band : c.dynamicEqs)
            EmuReadObject(r, band);
    } else {
        EmuReadShortFilter(r, c.lowPass);
        // The block form carries the limiter's two filler bytes, which R7CReadLimiter leaves
        // unread.
        R7CReadLimiter(r, c.limiter), r.Skip(2);
    }
    for (EmuR7CSourceSlot& slot : c.slots) {
        slot.gain = r.Int(), slot.flags = r.Byte(), r.Skip(3);
        slot.source = r.Int(), slot.kind = r.Byte(), r.Skip(3);
    }
    return c;
}

// Zeroes the lock bytes of the delay and both crossovers and the spare bytes of the compressor and
// dynamic EQs; the gain's lock and the band filters' locks are left as they are.
void CEmuR7CChannel::ClearLocks()
{
    delay.lock = 0;
    highPass.lock = 0;
    lowPass.lock = 0;
    compressor.spare = 0;
    for (EmuDynamicEq& band : dynamicEqs)
        band.spare1 = band.spare2 = 0;
}

std::vector<uint8_t> CEmuR7CChannel::State() const
{
    std::vector<uint8_t> out;
    EmuWriter w{out};
    // The channel number and eight filler bytes make the 12-byte head that ReadState skips.
    w.Int(channel), w.Fill(8);
    w.Int(gain.gain), w.Byte(gain.flags), w.Fill(3);
    // The state carries the delay alone, without delay2 or the lock byte.
    w.Int(delay.delay), w.Fill(8);
    for (const EmuR7CBand& band : bands) {
        const EmuFilter& f = band.filter;
        // Each band takes 24 bytes here: four ints, the bypass and number bytes, two filler bytes,
        // then the state as an int.
        w.Int(f.type), w.Int(f.frequency), w.Int(f.gain), w.Int(f.q), w.Byte(f.bypass), w.Byte(uint8_t(band.number));
        w.Fill(2), w.Int(band.state);
    }
    if (IsInput()) {
        // An input's high-pass takes 12 bytes with no lock byte, while an output's two crossovers
        // use the answer form that carries it.
        w.Int(highPass.type), w.Int(highPass.frequency), w.Byte(highPass.bypass), w.Fill(3);
        R7CWriteAnswerCompressor(w, compressor);
        for (const EmuDynamicEq& band : dynamicEqs)
            R7CWriteAnswerDeq(w, band);
    } else {
        R7CWriteAnswerCrossover(w, highPass);
        R7CWriteAnswerCrossover(w, lowPass);
        R7CWriteLimiter(w, limiter);
    }
    // Only the first kAnsweredSlots source slots are written, and ReadState reads back just as
    // many.
    for (int i = 0; i < kAnsweredSlots; ++i) {
        const EmuR7CSourceSlot& slot = slots[size_t(i)];
        w.Int(slot.gain), w.Byte(slot.flags), w.Fill(3), w.Int(slot.source), w.Byte(slot.kind), w.Fill(3);
    }
    return out;
}

void CEmuR7CChannel::ReadState(const std::vector<uint8_t>& state)
{
    // A state too short changes nothing; the channel number in its head is never read back.
    if (state.size() < (IsInput() ? kInputStateSize : kOutputStateSize))
        return;
    EmuReader r{state.data()};
    r.Skip(12);
    gain.gain = r.Int(), gain.flags = r.Byte(), r.Skip(3);
    delay.delay = r.Int(), r.Skip(8);
    for (EmuR7CBand& band : bands) {
        EmuFilter& f = band.filter;
        f.type = uint8_t(r.Int()), f.frequency = r.Int(), f.gain = r.Int(), f.q = r.Int(), f.bypass = r.Byte();
        band.number = int8_t(r.Byte()), r.Skip(2), band.state = int8_t(r.Int());
    }
    if (IsInput()) {
        highPass.type = uint8_t(r.Int()), highPass.frequency = r.Int(), highPass.bypass = r.Byte(), r.Skip(3);
        R7CReadAnswerCompressor(r, compressor);
        for (EmuDynamicEq& band : dynamicEqs)
            R7CReadAnswerDeq(r, band);
    } else {
        R7CReadAnswerCrossover(r, highPass);
        R7CReadAnswerCrossover(r, lowPass);
        R7CReadLimiter(r, limiter), r.Skip(2);
    }
    for (int i = 0; i < kAnsweredSlots; ++i) {
        EmuR7CSourceSlot& slot = slots[size_t(i)];
        slot.gain = r.Int(), slot.flags = r.Byte(), r.Skip(3), slot.source = r.Int(), slot.kind = r.Byte(), r.Skip(3);
    }
}

std::vector<uint8_t> CEmuR7CChannel::Dump() const
{
    std::vector<uint8_t> out;
    EmuWriter w{out};
    auto band = [&](const EmuR7CBand& b) {
        const EmuFilter& f = b.filter;
        w.Int(f.type), w.Int(f.frequency), w.Int(f.gain), w.Int(f.q), w.Byte(f.bypass);
        // An input's bands carry 0 where the band number goes, and ReadDump ignores that byte for
        // inputs.
        w.Byte(IsInput() ? 0 : uint8_t(b.number)), w.Fill(2);
    };
    // Inputs and outputs lay the dump out in different orders; an input's dump has no source slots
    // and no delay2 or delay lock.
    if (IsInput()) {
        w.Int(gain.gain), w.Byte(gain.flags), w.Fill(3);
        R7CWriteAnswerCompressor(w, compressor);
        for (const EmuDynamicEq& d : dynamicEqs)
            R7CWriteAnswerDeq(w, d);
        std::for_each(bands.begin(), bands.end(), band);
        w.Int(highPass.type), w.Int(highPass.frequency), w.Byte(highPass.bypass), w.Fill(3);
        w.Int(delay.delay);
        return out;
    }
    std::for_each(bands.begin(), bands.end(), band);
    R7CWriteAnswerCrossover(w, highPass);
    R7CWriteAnswerCrossover(w, lowPass);
    w.Int(gain.gain), w.Byte(gain.flags), w.Byte(gain.lock), w.Fill(2);
    // The dump carries the limiter's first section in the one-section form.
    w.Int(limiter.threshold1), w.Int(limiter.attack1), w.Int(limiter.releaseFactor1), w.Int(limiter.clipThreshold1);
    w.Int(limiter.clipReleaseFactor1), w.Int(limiter.autoMode), w.Fill(4);
    // The dump carries every slot's gain and flags, but no slot's source or kind.
    for (const EmuR7CSourceSlot& slot : slots)
        w.Int(slot.gain), w.Byte(slot.flags), w.Fill(3);
    w.Int(delay.delay), w.Int(delay.delay2), w.Byte(delay.lock);
    return out;
}

void CEmuR7CChannel::ReadDump(const std::vector<uint8_t>& dump)
{
    // A dump too short changes nothing. An output's second limiter section, split frequency and
    // band mode, and every slot's source and kind, keep their values because the dump does not
    // carry them.
    if (dump.size() < (IsInput() ? kInputDumpSize : kOutputDumpSize))
        return;
    EmuReader r{dump.data()};
    auto band = [&](EmuR7CBand& b) {
        EmuFilter& f = b.filter;
        f.type = uint8_t(r.Int()), f.frequency = r.Int(), f.gain = r.Int(), f.q = r.Int(), f.bypass = r.Byte();
        const int8_t number = int8_t(r.Byte());
        if (!IsInput())
            b.number = number;
        r.Skip(2);
    };
    if (IsInput()) {
        gain.gain = r.Int(), gain.flags = r.Byte(), r.Skip(3);
        R7CReadAnswerCompressor(r, compressor);
        for (EmuDynamicEq& d : dynamicEqs)
            R7CReadAnswerDeq(r, d);
        std::for_each(bands.begin(), bands.end(), band);
        highPass.type = uint8_t(r.Int()), highPass.frequency = r.Int(), highPass.bypass = r.Byte(), r.Skip(3);
        delay.delay = r.Int();
        return;
    }
    std::for_each(bands.begin(), bands.end(), band);
    R7CReadAnswerCrossover(r, highPass);
    R7CReadAnswerCrossover(r, lowPass);
    gain.gain = r.Int(), gain.flags = r.Byte(), gain.lock = r.Byte(), r.Skip(2);
    limiter.threshold1 = r.Int(), limiter.attack1 = r.Int(), limiter.releaseFactor1 = r.Int();
    limiter.clipThreshold1 = r.Int(), limiter.clipReleaseFactor1 = r.Int(), limiter.autoMode = uint8_t(r.Int());
    r.Skip(4);
    for (EmuR7CSourceSlot& slot : slots)
        slot.gain = r.Int(), slot.flags = r.Byte(), r.Skip(3);
    delay.delay = r.Int(), delay.delay2 = r.Int(), delay.lock = r.Byte();
}

int CEmuR7CChannel::BandsInUse() const
{
    // A slot counts as in use when its state is 0, whatever its band number is.
    return int(std::count_if(bands.begin(), bands.end(), [](const EmuR7CBand& b) { return b.state == 0; }));
}

// Returns false for an unknown kind, a payload too short, an index out of range or an object the
// channel lacks; every such return comes before any field is written, so a refused set changes
// nothing.
bool CEmuR7CChannel::ApplyObjectSet(const CEmuFrame& request)
{
    const auto& p = request.payload;
    EmuReader r{p.data()};
    auto inRange = [](int32_t value, int count) { return value >= 0 && value < count; };
    switch (request.subIndex) {
    case kR7CKindGain:
        // {gain, flags}, with the address's sub-index and extra word first when either is set
        if (p.size() == kR7CIndexedGainSet)
            r.Skip(8);
        else if (p.size() < 5)
            return false;
        // A payload of any size other than 13 and at least 5 bytes is read from its start, and
        // bytes past the flags are ignored.
        gain.gain = r.Int(), gain.flags = r.Byte();
        return true;
    case kR7CKindSourceGain: {
        // {device key, slot, gain, flags}
        if (p.size() < kR7CIndexedGainSet)
            return false;
        // The 13 bytes are three ints and a byte; the device key in front is skipped.
        r.Skip(4);
        const int32_t slot = r.Int();
        if (!inRange(slot, kSourceSlots))
            return false;
        slots[size_t(slot)].gain = r.Int(), slots[size_t(slot)].flags = r.Byte();
        return true;
    }
    case kR7CKindDelay:
        if (p.size() < 9)
            return false;
        delay.delay = r.Int(), delay.delay2 = r.Int(), delay.lock = r.Byte();
        return true;
    case kR7CKindFilter: {
        // {gain, frequency, Q, type, where, flags, ...}: a band slot carries its band number and state after the
        // flags; a crossover filter carries its lock byte and is named by its place behind the bands in use.
        if (p.size() < kR7CFilterSet)
            return false;
        // The wire order (gain, frequency, Q, type) differs from the order of EmuFilter's fields,
        // and a frequency of 0 becomes 1000 here.
        const int32_t filterGain = r.Int(), frequency = R7CWireFrequency(r.Int()), q = r.Int(), type = r.Int();
        const int32_t where = r.Int();
        const uint8_t flags = r.Byte();
        if (p.size() >= kR7CBandSet) {
            if (!inRange(where, int(bands.size())))
                return false;
            EmuR7CBand& band = bands[size_t(where)];
            // The band keeps its own lock byte, because the band form carries none.
            band.filter = {frequency, filterGain, q, uint8_t(type), flags, band.filter.lock};
            band.number = int8_t(r.Byte()), band.state = int8_t(r.Int());
            return true;
        }
        const uint8_t lock = r.Byte();
        const int count = BandsInUse();
        // Example: with six bands in use, where = 6 names the high-pass and, on an output, where =
        // 7 names the low-pass; any other position is refused.
        EmuFilter* filter = where == count ? &highPass : (!IsInput() && where == count + 1 ? &lowPass : nullptr);
        if (!filter)
            return false;
        *filter = {frequency, filterGain, q, uint8_t(type), flags, lock};
        return true;
    }
    case kR7CKindCompressor:
        // {threshold, ratio, attack, release, knee, spare}
        if (!IsInput() || p.size() < 21)
            return false;
        // Five ints and the spare byte make 21 bytes; the wire order puts the ratio second, unlike
        // the answer form.
        compressor.threshold = r.Int(), compressor.ratio = r.Int(), compressor.attack = r.Int();
        compressor.release = r.Int(), compressor.knee = r.Int(), compressor.spare = int8_t(r.Byte());
        return true;
    case kR7CKindDynamicEq: {
        // {band, gain, frequency, Q, type, threshold, ratio, attack, release, aux, mode, bypass, spare1, spare2}
        if (!IsInput() || p.size() < 47)
            return false;
        // Eleven ints and three bytes make the 47 bytes checked above.
        const int32_t at = r.Int();
        if (!inRange(at, kDeqBands))
            return false;
        EmuDynamicEq& d = dynamicEqs[size_t(at)];
        d.gain = r.Int(), d.frequency = r.Int(), d.q = r.Int(), d.type = uint8_t(r.Int());
        d.threshold = r.Int(), d.ratio = r.Int(), d.attack = r.Int(), d.release = r.Int(), d.auxLevel = r.Int();
        d.mode = uint32_t(r.Int()), d.bypass = r.Byte(), d.spare1 = r.Byte(), d.spare2 = r.Byte();
        return true;
    }
    case kR7CKindLimiter:
        if (IsInput() || p.size() < kR7CLimiterBlock - 2)
            return false;
        // The set is the limiter block without its two filler bytes, 46 bytes in all.
        R7CReadLimiter(r, limiter);
        return true;
    case kR7CKindSourceSelect: {
        // {slot, source, kind}
        if (p.size() < 9)
            return false;
        const int32_t slot = r.Int();
        if (!inRange(slot, kSourceSlots))
            return false;
        slots[size_t(slot)].source = r.Int(), slots[size_t(slot)].kind = r.Byte();
        return true;
    }
    default:
        return false;
    }
}

// Works on a copy and returns the frame addressed to this channel with the object type as
// sub-index. The command starts as param and is reset to 0 for filters, compressor, dynamic EQ and
// limiter. Returns nothing for an unknown parameter or an object the channel lacks, and also when
// the turn leaves the channel equal to itself. Each payload has the layout ApplyObjectSet reads
// for that kind.
std::optional<CEmuFrame> CEmuR7CChannel::PanelSet(int objectType, int param, int32_t value, int band) const
{
    CEmuR7CChannel changed = *this;
    CEmuFrame set{channel, objectType, param, {}};
    EmuWriter w{set.payload};
    // A nonzero value sets the mask bits and zero clears them; param 1 turns bit 0x1 and param 2
    // bit 0x2.
    const auto flag = [&](uint8_t& flags, uint8_t mask) { flags = uint8_t(value != 0 ? flags | mask : flags & ~mask); };
    switch (objectType) {
    case kR7CKindGain:
        if (param == 0)
            changed.gain.gain = value;
        else if (param == 1 || param == 2)
            flag(changed.gain.flags, param == 1 ? 0x1 : 0x2);
        else
            return std::nullopt;
        w.Int(changed.gain.gain), w.Byte(changed.gain.flags);
        break;
    case kR7CKindSourceGain: {
        // The band argument is the slot number here, and only outputs take this set.
        if (IsInput() || param != 0 || band < 0 || band >= kSourceSlots)
            return std::nullopt;
        EmuR7CSourceSlot& slot = changed.slots[size_t(band)];
        slot.gain = value;
        // The device's own set names no device key.
        w.Int(0), w.Int(band), w.Int(slot.gain), w.Byte(slot.flags);
        break;
    }
    case kR7CKindDelay:
        if (param != 0)
            return std::nullopt;
        changed.delay.delay = value;
        w.Int(changed.delay.delay), w.Int(changed.delay.delay2), w.Byte(changed.delay.lock);
        break;
    case kR7CKindFilter: {
        // A band in use, by its shown number; its slot names it in the set.
        const auto shown = std::find_if(changed.bands.begin(), changed.bands.end(),
                                        [band](const EmuR7CBand& b) { return b.state == 0 && b.number == band; });
        if (shown == changed.bands.end() || param < 1 || param > 5)
            return std::nullopt;
        EmuFilter& f = shown->filter;
        if (param == 1)
            f.gain = value;
        else if (param == 2)
            f.frequency = value;
        else if (param == 3)
            f.q = value;
        else if (param == 4)
            f.type = uint8_t(value);
        else
            f.bypass = uint8_t(value);
        // Whichever field the panel turns, the band stays within its type's ranges.
        EmuKeepWithinType(f);
        set.command = 0;
        // Five ints, two bytes and the state int make the 26 bytes that ApplyObjectSet takes as a
        // band slot set.
        w.Int(f.gain), w.Int(f.frequency), w.Int(f.q), w.Int(f.type), w.Int(int32_t(shown - changed.bands.begin()));
        w.Byte(f.bypass), w.Byte(uint8_t(shown->number)), w.Int(shown->state);
        break;
    }
    case kR7CKindCompressor: {
        if (!IsInput() || param < 0 || param > 4)
            return std::nullopt;
        EmuCompressor& c = changed.compressor;
        // Params 0 to 4 follow the wire order of the compressor set.
        int32_t* field[] = {&c.threshold, &c.ratio, &c.attack, &c.release, &c.knee};
        *field[param] = value;
        set.command = 0;
        w.Int(c.threshold), w.Int(c.ratio), w.Int(c.attack), w.Int(c.release), w.Int(c.knee), w.Byte(uint8_t(c.spare));
        break;
    }
    case kR7CKindDynamicEq: {
        if (!IsInput() || band < 0 || band >= kDeqBands || param < 1 || (param > 8 && param != 11))
            return std::nullopt;
        EmuDynamicEq& d = changed.dynamicEqs[size_t(band)];
        // Params 1 to 8 name gain, frequency, Q, type, threshold, ratio, attack and release, and
        // 11 the bypass; the two byte fields are handled apart from the int fields, hence the null
        // entry for param 4.
        if (param == 4 || param == 11) {
            (param == 4 ? d.type : d.bypass) = uint8_t(value);
        } else {
            int32_t* field[] = {&d.gain, &d.frequency, &d.q, nullptr, &d.threshold, &d.ratio, &d.attack, &d.release};
            *field[param - 1] = value;
        }
        set.command = 0;
        w.Int(band), w.Int(d.gain), w.Int(d.frequency), w.Int(d.q), w.Int(d.type), w.Int(d.threshold), w.Int(d.ratio);
        w.Int(d.attack), w.Int(d.release), w.Int(d.auxLevel), w.Int(int32_t(d.mode)), w.Byte(d.bypass);
        w.Byte(d.spare1), w.Byte(d.spare2);
        break;
    }
    case kR7CKindLimiter: {
        EmuR7CLimiter& l = changed.limiter;
        // In automatic mode the device picks the first section's attack and release itself.
        const bool manual = l.autoMode == 0;
        if (IsInput() || (!manual && (param == 2 || param == 3 || param == 8)))
            return std::nullopt;
        switch (param) {
        case 11:
            // The switch alone: the device keeps every other field, whatever the sections held.
            l.autoMode = uint8_t(value != 0 ? 1 : 0);
            break;
        case 1:
            l.threshold1 = value;
            break;
        case 2:
            l.attack1 = value;
            break;
        case 3:
            l.releaseFactor1 = value;
            break;
        case 7:
            l.clipThreshold1 = value;
            break;
        case 8:
            l.clipReleaseFactor1 = value;
            break;
        default:
            return std::nullopt;
        }
        set.command = 0;
        R7CWriteLimiter(w, l);
        // The set carries the block without its two filler bytes.
        set.payload.resize(kR7CLimiterBlock - 2);
        break;
    }
    default:
        return std::nullopt;
    }
    // Sending a value equal to the current one therefore yields no frame.
    if (changed == *this)
        return std::nullopt;
    return set;
}
