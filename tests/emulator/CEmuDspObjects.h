#pragma once
// The processing objects an emulated DSP device keeps (gain stages, delays, filter bands, dynamic-EQ bands,
// compressors, limiters, graphic EQs), in device units with thresholds relative to the maximum level, and the byte
// forms they travel in: their images inside parameter blocks, the single-object sets the program sends and the
// reports the device answers them with. The devices that use these layouts differ only in how many objects they
// have and where they sit; each says that through IEmuDspObjects. Written from the emulator's own reading of the
// layouts, never through the program's block classes, so that a test against it checks the program's layouts.

#include "tests/emulator/CEmuFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct EmuGain {
    int32_t gain = 0;
    int32_t gain2 = 0;
    int32_t gain3 = 0;
    uint8_t flags = 0; // bit 0 mute, bit 1 polarity
    uint8_t lock = 0;
    friend bool operator==(const EmuGain&, const EmuGain&) = default;
};

struct EmuDelay {
    int32_t delay = 0; // microseconds
    int32_t delay2 = 0;
    uint8_t lock = 0;
    friend bool operator==(const EmuDelay&, const EmuDelay&) = default;
};

struct EmuFilter {
    int32_t frequency = 100000; // hundredths of a hertz
    int32_t gain = 0;
    int32_t q = 300;
    uint8_t type = 0;
    uint8_t bypass = 0;
    uint8_t lock = 0;
    friend bool operator==(const EmuFilter&, const EmuFilter&) = default;
};

struct EmuDynamicEq {
    int32_t threshold = -1000; // relative to the maximum level
    int32_t attack = 45000;
    int32_t release = 720000;
    int32_t ratio = 8;
    int32_t auxLevel = 0;
    uint8_t spare2 = 0;
    int32_t frequency = 100000;
    int32_t gain = 1200;
    int32_t q = 300;
    uint8_t type = 0;
    uint8_t bypass = 1;
    uint8_t spare1 = 0;
    uint32_t mode = 0x80000002u;
    friend bool operator==(const EmuDynamicEq&, const EmuDynamicEq&) = default;
};

struct EmuCompressor {
    int32_t threshold = 0; // relative to the maximum level
    int32_t attack = 45000;
    int32_t release = 720000;
    int32_t ratio = 1;
    int32_t knee = 400;
    int8_t spare = 0;
    friend bool operator==(const EmuCompressor&, const EmuCompressor&) = default;
};

struct EmuLimiter {
    int32_t threshold = 0; // relative to the maximum level
    int32_t attack = 45000;
    int32_t releaseFactor = 16;
    int32_t clipThreshold = 400;
    int32_t clipReleaseFactor = 16;
    int32_t autoMode = 1;
    uint8_t lock = 0;
    friend bool operator==(const EmuLimiter&, const EmuLimiter&) = default;
};

struct EmuGraphicEq {
    std::array<int32_t, 28> bands{};
    uint8_t bypass = 0;
    uint8_t spare = 0;
    friend bool operator==(const EmuGraphicEq&, const EmuGraphicEq&) = default;
};

// A band whose type a device's own panel changed ends within the new type's ranges, as the device keeps a band: the
// gain -3000 to 1500 for a parametric band (type 0), else -1500 to 1500; the frequency at least 10000 for a high
// shelf (2) and at most 1200000 for a low shelf (1), 1000 to 2000000 for a crossover (a type above 99), else 2000
// to 2000000; the Q 25 to 200 for the shelves, 25 to 300 for the high- and low-pass (3, 4), 1 to 179 for the phase
// filter (6), else 40 to 12800.
template <class Filter>
void EmuKeepWithinType(Filter& f)
{
    const int32_t type = int32_t(f.type);
    const auto clamp = [](int32_t value, int32_t low, int32_t high) {
        return value < low ? low : value > high ? high : value;
    };
    f.gain = clamp(f.gain, type == 0 ? -3000 : -1500, 1500);
    f.frequency = type > 99 ? clamp(f.frequency, 1000, 2000000) : clamp(f.frequency, 2000, 2000000);
    if (type == 2)
        f.frequency = f.frequency < 10000 ? 10000 : f.frequency;
    if (type == 1)
        f.frequency = f.frequency > 1200000 ? 1200000 : f.frequency;
    const bool shelf = type == 1 || type == 2, pass = type == 3 || type == 4;
    f.q = clamp(f.q, shelf || pass ? 25 : type == 6 ? 1 : 40, shelf ? 200 : pass ? 300 : type == 6 ? 179 : 12800);
}

// A band given another type, as the band's own rule takes it: the shelves and the high- and low-pass filters (1 to 4)
// start from Q 70, the phase filter (6) from 90 and a band leaving the phase filter from 300; then the band ends within
// the new type's ranges (EmuKeepWithinType).
template <class Filter>
void EmuGiveType(Filter& f, uint8_t type)
{
    if (type != f.type) {
        if (type >= 1 && type <= 4)
            f.q = 70;
        else if (type == 6)
            f.q = 90;
        else if (f.type == 6)
            f.q = 300;
    }
    f.type = type;
    EmuKeepWithinType(f);
}

// What a device's link gives the linked band `to` of a set that took the addressed band from `before` to `after`.
// The link gives a linked channel the set's value through that channel's own band, as the band takes a value set on
// it; a filter's frame names no field, so the value is told by what the frame alters: a band's type is the one field
// whose change moves others (its Q, and a frequency or gain out of the new type's ranges), so a frame that alters the
// type gives the type alone, through the linked band's own rule (EmuGiveType), and the linked band keeps its gain,
// frequency and Q within the type's ranges from its own. Any other frame gives each field it alters (a user's
// change alters one), kept within the linked band's type. A field `to`'s lock byte keeps (bit 7 every field; bit 0
// gain, 1 frequency, 2 Q, 3 type, 4 bypass) it keeps whole; the lock byte is the band's own.
template <class Filter>
void EmuGiveBandValue(const Filter& before, const Filter& after, Filter& to)
{
    const auto keeps = [&to](unsigned bit) { return (to.lock & (0x80u | bit)) != 0; };
    if (after.type != before.type) {
        if (!keeps(0x08))
            EmuGiveType(to, after.type);
        return;
    }
    // Each field is limited as the band's own set of it limits it: to the band's type, the other fields untouched.
    const auto give = [&](auto field, unsigned bit) {
        if (before.*field == after.*field || keeps(bit))
            return;
        Filter limited = to;
        limited.*field = after.*field;
        EmuKeepWithinType(limited);
        to.*field = limited.*field;
    };
    give(&Filter::gain, 0x01);
    give(&Filter::frequency, 0x02);
    give(&Filter::q, 0x04);
    give(&Filter::bypass, 0x10);
}

// A limiter switched to automatic mode, as the limiter's own rule takes the switch: both release factors 16 and the
// clip threshold 400.
template <class Limiter>
void EmuStartAutoMode(Limiter& l)
{
    l.releaseFactor = l.clipReleaseFactor = 16;
    l.clipThreshold = 400;
}

// Object types as the device names them in object frames (the frame's sub-index).
namespace emu_dsp {
constexpr int32_t kTypeGain = 0;
constexpr int32_t kTypeMatrix = 1;
constexpr int32_t kTypeDelay = 2;
constexpr int32_t kTypeFilter = 3;
constexpr int32_t kTypeLimiter = 4;
constexpr int32_t kTypeCompressor = 5;
constexpr int32_t kTypeDynamicEq = 6;
constexpr int32_t kTypeGraphicEq = 11;
constexpr int32_t kTypeNetworkMatrix = 12;
constexpr int32_t kTypeOffsetGain = 13;

// Sizes of the objects in block data.
constexpr size_t kGainSize = 16;
constexpr size_t kDelaySize = 12;
constexpr size_t kFilterSize = 16;
constexpr size_t kShortFilterSize = 8;
constexpr size_t kDynamicEqSize = 44;
constexpr size_t kCompressorSize = 24;
constexpr size_t kLimiterSize = 28;
constexpr size_t kGraphicEqSize = 116;
} // namespace emu_dsp

// Appends little-endian fields; the filler bytes the layouts leave are written as zeros.
struct EmuWriter {
    std::vector<uint8_t>& out;
    void Int(int32_t value) { EmuPutInt32(out, value); }
    void Byte(uint8_t value) { out.push_back(value); }
    void Fill(size_t count) { out.insert(out.end(), count, 0); }
};

// Reads little-endian fields in order; the caller has checked the size.
struct EmuReader {
    const uint8_t* p;
    int32_t Int()
    {
        const int32_t value = EmuGetInt32(p);
        p += 4;
        return value;
    }
    uint8_t Byte() { return *p++; }
    void Skip(size_t count) { p += count; }
};

// --- Objects in block data. The short filter form keeps only the frequency and the bytes; gain and Q stay as the
// device holds them.
void EmuWriteObject(EmuWriter& w, const EmuGain& g);
void EmuReadObject(EmuReader& r, EmuGain& g);
void EmuWriteObject(EmuWriter& w, const EmuDelay& d);
void EmuReadObject(EmuReader& r, EmuDelay& d);
void EmuWriteObject(EmuWriter& w, const EmuFilter& f);
void EmuReadObject(EmuReader& r, EmuFilter& f);
void EmuWriteShortFilter(EmuWriter& w, const EmuFilter& f);
void EmuReadShortFilter(EmuReader& r, EmuFilter& f);
void EmuWriteObject(EmuWriter& w, const EmuDynamicEq& d);
void EmuReadObject(EmuReader& r, EmuDynamicEq& d);
void EmuWriteObject(EmuWriter& w, const EmuCompressor& c);
void EmuReadObject(EmuReader& r, EmuCompressor& c);
void EmuWriteObject(EmuWriter& w, const EmuLimiter& l);
void EmuReadObject(EmuReader& r, EmuLimiter& l);
void EmuWriteObject(EmuWriter& w, const EmuGraphicEq& g);
void EmuReadObject(EmuReader& r, EmuGraphicEq& g);

// Where a device keeps each object a frame can name; null where it has none. `channel` is the frame's object
// index, already checked against the device's channel count.
class IEmuDspObjects {
public:
    virtual int Channels() const = 0;
    virtual EmuGain* Gain(int channel) = 0;
    virtual EmuGain* OffsetGain(int) { return nullptr; }
    // The matrix gain from `source` to the output `channel` (local or network matrix).
    virtual EmuGain* MatrixGain(int channel, int source, bool network) = 0;
    virtual EmuDelay* Delay(int channel) = 0;
    // A filter by the band number of filter frames; `crossover` is set for a high- or low-pass filter.
    virtual EmuFilter* Filter(int channel, int band, bool& crossover) = 0;
    virtual EmuLimiter* Limiter(int channel) = 0;
    virtual EmuCompressor* Compressor(int channel) = 0;
    virtual EmuDynamicEq* DynamicEq(int channel, int band) = 0;
    virtual EmuGraphicEq* GraphicEq(int) { return nullptr; }

protected:
    ~IEmuDspObjects() = default;
};

// The locator of a processor laid out in the usual way: inputs 0..kInputs-1 with kInputBands PEQ bands, a high-pass
// filter (band kInputBands), a compressor and kDeqBands dynamic-EQ bands; outputs after them with kOutputBands PEQ
// bands, high- and low-pass filters (bands kOutputBands and kOutputBands + 1) and a limiter; a gain and a delay
// on every channel and a matrix gain from every input into every output. Offset gains, a network matrix and
// graphic EQs are there when the settings have them.
template <class Settings>
class EmuDspObjectsOf final : public IEmuDspObjects {
public:
    static constexpr int kInputs = Settings::kInputs;
    static constexpr int kOutputs = Settings::kOutputs;

    explicit EmuDspObjectsOf(Settings& s) : m_s(s) {}

    int Channels() const override { return kInputs + kOutputs; }
    EmuGain* Gain(int channel) override { return &m_s.gains[size_t(channel)]; }
    EmuGain* OffsetGain(int channel) override
    {
        if constexpr (requires { m_s.offsetGains; })
            return channel < kInputs ? nullptr : &m_s.offsetGains[size_t(channel - kInputs)];
        return nullptr;
    }
    EmuGain* MatrixGain(int channel, int source, bool network) override
    {
        if (channel < kInputs || source < 0 || source >= kInputs)
            return nullptr;
        const size_t at = size_t(source * kOutputs + channel - kInputs);
        if constexpr (requires { m_s.networkMatrix; })
            return network ? &m_s.networkMatrix[at] : &m_s.matrix[at];
        return network ? nullptr : &m_s.matrix[at];
    }
    EmuDelay* Delay(int channel) override { return &m_s.delays[size_t(channel)]; }
    EmuFilter* Filter(int channel, int band, bool& crossover) override
    {
        crossover = false;
        if (channel < kInputs) {
            if (band >= 0 && band < Settings::kInputBands)
                return &m_s.inputEqs[size_t(channel * Settings::kInputBands + band)];
            crossover = band == Settings::kInputBands;
            return crossover ? &m_s.inputHighPass[size_t(channel)] : nullptr;
        }
        const size_t o = size_t(channel - kInputs);
        if (band >= 0 && band < Settings::kOutputBands)
            return &m_s.outputEqs[o * Settings::kOutputBands + size_t(band)];
        crossover = band == Settings::kOutputBands || band == Settings::kOutputBands + 1;
        if (!crossover)
            return nullptr;
        return band == Settings::kOutputBands ? &m_s.outputHighPass[o] : &m_s.outputLowPass[o];
    }
    EmuLimiter* Limiter(int channel) override
    {
        return channel < kInputs ? nullptr : &m_s.limiters[size_t(channel - kInputs)];
    }
    EmuCompressor* Compressor(int channel) override
    {
        return channel < kInputs ? &m_s.compressors[size_t(channel)] : nullptr;
    }
    EmuDynamicEq* DynamicEq(int channel, int band) override
    {
        if (channel >= kInputs || band < 0 || band >= Settings::kDeqBands)
            return nullptr;
        return &m_s.dynamicEqs[size_t(channel * Settings::kDeqBands + band)];
    }
    EmuGraphicEq* GraphicEq(int channel) override
    {
        if constexpr (requires { m_s.graphicEqs; })
            return channel < kInputs ? &m_s.graphicEqs[size_t(channel)] : nullptr;
        return nullptr;
    }

private:
    Settings& m_s;
};

// One filter band as the channel answers carry it: type, frequency, gain, Q as int32, then the bypass byte and
// (outputs only) the lock byte, in 20 bytes.
void EmuWriteAnswerBand(EmuWriter& w, const EmuFilter& f, bool withLock);

// The answer to the object-level information request of a channel of a processor laid out as EmuDspObjectsOf
// says. An input: gain, compressor, dynamic-EQ bands, PEQ bands, high-pass filter, the graphic EQ where there is
// one, the delay. An output: PEQ bands, high- and low-pass filters, gain, limiter, the matrix gains from every
// input, the delay (with its second word and lock where Settings::kFullOutputDelay).
template <class Settings>
std::vector<uint8_t> EmuChannelAnswer(const Settings& s, int channel)
{
    constexpr int kInputs = Settings::kInputs;
    constexpr int kOutputs = Settings::kOutputs;
    std::vector<uint8_t> out;
    if (channel < 0 || channel >= kInputs + kOutputs)
        return out;
    EmuWriter w{out};
    if (channel < kInputs) {
        const int i = channel;
        const auto& g = s.gains[size_t(i)];
        w.Int(g.gain), w.Int(g.gain2), w.Int(g.gain3), w.Byte(g.flags), w.Fill(3);
        const auto& c = s.compressors[size_t(i)];
        w.Int(c.threshold), w.Int(c.attack), w.Int(c.release), w.Int(c.knee), w.Int(c.ratio);
        w.Fill(4);
        for (int b = 0; b < Settings::kDeqBands; ++b) {
            const auto& d = s.dynamicEqs[size_t(i * Settings::kDeqBands + b)];
            w.Int(d.type), w.Int(d.frequency), w.Int(d.gain), w.Int(d.q), w.Byte(d.bypass), w.Fill(3);
            w.Int(d.threshold), w.Int(d.attack), w.Int(d.release), w.Int(d.auxLevel), w.Int(d.ratio);
            w.Int(int32_t(d.mode));
        }
        for (int b = 0; b < Settings::kInputBands; ++b)
            EmuWriteAnswerBand(w, s.inputEqs[size_t(i * Settings::kInputBands + b)], false);
        const auto& hp = s.inputHighPass[size_t(i)];
        w.Int(hp.type), w.Int(hp.frequency), w.Byte(hp.bypass), w.Fill(3);
        if constexpr (requires { s.graphicEqs; }) {
            for (int32_t band : s.graphicEqs[size_t(i)].bands)
                w.Int(band);
            w.Byte(s.graphicEqs[size_t(i)].bypass), w.Fill(3);
        }
        w.Int(s.delays[size_t(i)].delay);
    } else {
        const int o = channel - kInputs;
        for (int b = 0; b < Settings::kOutputBands; ++b)
            EmuWriteAnswerBand(w, s.outputEqs[size_t(o * Settings::kOutputBands + b)], true);
        for (const auto* f : {&s.outputHighPass[size_t(o)], &s.outputLowPass[size_t(o)]}) {
            w.Int(f->type), w.Int(f->frequency), w.Byte(f->bypass), w.Byte(f->lock), w.Fill(2);
        }
        const auto& g = s.gains[size_t(channel)];
        w.Int(g.gain), w.Int(g.gain2), w.Int(g.gain3), w.Byte(g.flags), w.Byte(g.lock), w.Fill(2);
        EmuWriteObject(w, s.limiters[size_t(o)]);
        for (int i = 0; i < kInputs; ++i) {
            const auto& m = s.matrix[size_t(i * kOutputs + o)];
            w.Int(m.gain), w.Int(m.gain2), w.Int(m.gain3), w.Byte(m.flags & 1), w.Fill(3);
        }
        const auto& d = s.delays[size_t(channel)];
        w.Int(d.delay);
        if constexpr (Settings::kFullOutputDelay)
            w.Int(d.delay2), w.Byte(d.lock), w.Fill(3);
    }
    return out;
}

// Applies a single-object set the program sends (object index = channel, sub-index = object type) and returns
// the device's answer to it: the object's report as the device sends it on its own (with the request's command,
// so that the program can match it), the request itself for objects the device answers by echo, or nothing when
// the frame names no object of the device.
std::optional<CEmuFrame> EmuApplyObjectSet(IEmuDspObjects& objects, const CEmuFrame& request);
// The same set, made by a device that applies its own channel links: the set is made on the addressed channel and
// then on every other channel `linked` names. The device writes the whole object the set's frame carries, and its
// link gives each linked channel the set's value through that channel's own object, as it gives it a change made at
// the device's panel: a filter band the value a filter's frame tells (EmuGiveBandValue); another object every field
// the set altered on the addressed channel, whatever field the frame names (a gain's or delay's frame names one, the
// others none), a limiter switched to automatic mode starting from that mode's fields (EmuStartAutoMode). A linked
// channel keeps the others and what its own lock byte keeps (bit 7 every field, bit 0 the gain or delay), and mute
// and polarity, which belong to each channel. The matrices have no links. Answered as the addressed channel's set is.
std::optional<CEmuFrame> EmuApplyLinkedObjectSet(IEmuDspObjects& objects, const CEmuFrame& request,
                                                 const std::function<bool(int channel)>& linked);
// The object a set reaches on its channel, as it was before the set: what the set altered is what the link carries.
// The gain and delay as plain copies, each with whether it was there: GCC's optimiser takes an optional's value read
// under its own test for one that may be uninitialized.
struct EmuSetObject {
    EmuGain gain;
    bool hasGain = false;
    EmuDelay delay;
    bool hasDelay = false;
    std::optional<EmuFilter> filter;
    std::optional<EmuLimiter> limiter;
    std::optional<EmuCompressor> compressor;
    std::optional<EmuDynamicEq> dynamicEq;
};
EmuSetObject EmuObjectBefore(IEmuDspObjects& objects, const CEmuFrame& request);
// Gives `to` each of the fields `Fields` that differ between `before` and `after`: what a device's link carries of
// a set that altered an object from `before` to `after`.
template <auto... Fields, class Object>
void EmuCarryAltered(const Object& before, const Object& after, Object& to)
{
    ((before.*Fields != after.*Fields ? void(to.*Fields = after.*Fields) : void()), ...);
}
// What that set, made on `channel` of `from`, gives `member` of `to` linked with it, by the same rule, `before` the
// object the set reached on `channel` before it (EmuObjectBefore; where it does not hold the object, a linked channel
// takes the field a gain's or delay's set names, or the whole of another object); for a device that keeps each
// channel's objects apart.
void EmuApplyOnLinked(IEmuDspObjects& from, int channel, IEmuDspObjects& to, int member, const CEmuFrame& request,
                      const EmuSetObject& before);
// The single-object set a device's own panel makes when one field of a channel's gain or offset gain (object types 0
// and 13: parameter 0 gain, 1 mute, 2 polarity, 6 lock byte), crosspoint from input `band` (1, or 12 for the
// network matrix: parameter 0 gain, 1 mute), delay (2: parameter 0 delay, 2 lock byte), filter band `band` (3:
// parameter 1 gain, 2 frequency, 3 Q, 4 type, 5 bypass), limiter (4: 0 threshold, 1 attack, 2 release factor, 3
// clip threshold, 4 clip release factor, 5 automatic mode), compressor (5: 0 threshold, 1 ratio, 2 attack, 3 release,
// 4 knee), dynamic-EQ band `band` (6: 1 gain, 2 frequency, 3 Q, 4 type, 5 threshold, 6 ratio, 7 attack, 8 release,
// 11 bypass) or graphic EQ (11: 0 the gain of band `band`, 1 bypass) takes `value`, in device units (thresholds
// relative to the maximum level): the object's other fields as the device holds them, in the layout the program's
// sets have. Nothing for another field or a channel without the object, nor where the object holds that value
// already: a control turned to where it stands makes no set.
std::optional<CEmuFrame> EmuPanelSet(IEmuDspObjects& objects, int channel, int objectType, int param, int32_t value,
                                     int band = 0);
// The device's own report of one object: gain (0), delay (2), filter band (3), limiter (4) or offset gain (13).
std::optional<CEmuFrame> EmuObjectReport(IEmuDspObjects& objects, int channel, int objectType, int band = 0);
