#include "tests/emulator/r7a/CEmuR7ASettings.h"

#include "tests/emulator/CEmuFrame.h"

#include <cstring>

namespace {

// Object types as the device names them in object frames.
constexpr int32_t kTypeGain = 0;
constexpr int32_t kTypeMatrix = 1;
constexpr int32_t kTypeDelay = 2;
constexpr int32_t kTypeFilter = 3;
constexpr int32_t kTypeLimiter = 4;
constexpr int32_t kTypeCompressor = 5;
constexpr int32_t kTypeDynamicEq = 6;
constexpr int32_t kTypeGraphicEq = 11;

// Band numbers of the crossover filters in filter frames.
constexpr int32_t kInputHighPassBand = 8;
constexpr int32_t kOutputHighPassBand = 16;
constexpr int32_t kOutputLowPassBand = 17;

// Sizes of the objects in block data.
constexpr size_t kGainSize = 16;
constexpr size_t kDelaySize = 12;
constexpr size_t kFilterSize = 16;
constexpr size_t kShortFilterSize = 8;
constexpr size_t kDynamicEqSize = 44;
constexpr size_t kCompressorSize = 24;
constexpr size_t kLimiterSize = 28;
constexpr size_t kGraphicEqSize = 116;

constexpr int kInputs = CEmuR7ASettings::kInputs;
constexpr int kOutputs = CEmuR7ASettings::kOutputs;

// Appends little-endian fields; the filler bytes the layouts leave are written as zeros.
struct Writer {
    std::vector<uint8_t>& out;
    void Int(int32_t value) { EmuPutInt32(out, value); }
    void Byte(uint8_t value) { out.push_back(value); }
    void Fill(size_t count) { out.insert(out.end(), count, 0); }
};

// Reads little-endian fields in order; the caller has checked the size.
struct Reader {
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

// --- Objects in block data

void WriteGain(Writer& w, const EmuR7AGain& g)
{
    w.Int(g.gain), w.Int(g.gain2), w.Int(g.gain3), w.Byte(g.flags), w.Byte(g.lock), w.Fill(2);
}
void ReadGain(Reader& r, EmuR7AGain& g)
{
    g.gain = r.Int(), g.gain2 = r.Int(), g.gain3 = r.Int(), g.flags = r.Byte(), g.lock = r.Byte(), r.Skip(2);
}
void WriteDelay(Writer& w, const EmuR7ADelay& d)
{
    w.Int(d.delay), w.Int(d.delay2), w.Byte(d.lock), w.Fill(3);
}
void ReadDelay(Reader& r, EmuR7ADelay& d)
{
    d.delay = r.Int(), d.delay2 = r.Int(), d.lock = r.Byte(), r.Skip(3);
}
void WriteFilter(Writer& w, const EmuR7AFilter& f)
{
    w.Int(f.frequency), w.Int(f.gain), w.Int(f.q), w.Byte(f.type), w.Byte(f.bypass), w.Byte(f.lock), w.Fill(1);
}
void ReadFilter(Reader& r, EmuR7AFilter& f)
{
    f.frequency = r.Int(), f.gain = r.Int(), f.q = r.Int();
    f.type = r.Byte(), f.bypass = r.Byte(), f.lock = r.Byte(), r.Skip(1);
}
// The short form keeps only the frequency and the bytes; gain and Q stay as the device holds them.
void WriteShortFilter(Writer& w, const EmuR7AFilter& f)
{
    w.Int(f.frequency), w.Byte(f.type), w.Byte(f.bypass), w.Byte(f.lock), w.Fill(1);
}
void ReadShortFilter(Reader& r, EmuR7AFilter& f)
{
    f.frequency = r.Int(), f.type = r.Byte(), f.bypass = r.Byte(), f.lock = r.Byte(), r.Skip(1);
}
void WriteDynamicEq(Writer& w, const EmuR7ADynamicEq& d)
{
    w.Int(d.threshold), w.Int(d.attack), w.Int(d.release), w.Int(d.ratio), w.Int(d.auxLevel);
    w.Byte(d.spare2), w.Fill(3);
    w.Int(d.frequency), w.Int(d.gain), w.Int(d.q);
    w.Byte(d.type), w.Byte(d.bypass), w.Byte(d.spare1), w.Fill(1);
    w.Int(int32_t(d.mode));
}
void ReadDynamicEq(Reader& r, EmuR7ADynamicEq& d)
{
    d.threshold = r.Int(), d.attack = r.Int(), d.release = r.Int(), d.ratio = r.Int(), d.auxLevel = r.Int();
    d.spare2 = r.Byte(), r.Skip(3);
    d.frequency = r.Int(), d.gain = r.Int(), d.q = r.Int();
    d.type = r.Byte(), d.bypass = r.Byte(), d.spare1 = r.Byte(), r.Skip(1);
    d.mode = uint32_t(r.Int());
}
void WriteCompressor(Writer& w, const EmuR7ACompressor& c)
{
    w.Int(c.threshold), w.Int(c.attack), w.Int(c.release), w.Int(c.ratio), w.Int(c.knee);
    w.Byte(uint8_t(c.spare)), w.Fill(3);
}
void ReadCompressor(Reader& r, EmuR7ACompressor& c)
{
    c.threshold = r.Int(), c.attack = r.Int(), c.release = r.Int(), c.ratio = r.Int(), c.knee = r.Int();
    c.spare = int8_t(r.Byte()), r.Skip(3);
}
void WriteLimiter(Writer& w, const EmuR7ALimiter& l)
{
    w.Int(l.threshold), w.Int(l.attack), w.Int(l.releaseFactor), w.Int(l.clipThreshold);
    w.Int(l.clipReleaseFactor), w.Int(l.autoMode), w.Byte(l.lock), w.Fill(3);
}
void ReadLimiter(Reader& r, EmuR7ALimiter& l)
{
    l.threshold = r.Int(), l.attack = r.Int(), l.releaseFactor = r.Int(), l.clipThreshold = r.Int();
    l.clipReleaseFactor = r.Int(), l.autoMode = r.Int(), l.lock = r.Byte(), r.Skip(3);
}
void WriteGraphicEq(Writer& w, const EmuR7AGraphicEq& g)
{
    for (int32_t band : g.bands)
        w.Int(band);
    w.Byte(g.bypass), w.Byte(g.spare), w.Fill(2);
}
void ReadGraphicEq(Reader& r, EmuR7AGraphicEq& g)
{
    for (int32_t& band : g.bands)
        band = r.Int();
    g.bypass = r.Byte(), g.spare = r.Byte(), r.Skip(2);
}

// One filter band as the channel answers carry it: type, frequency, gain, Q as int32, then the bypass byte and
// (outputs only) the lock byte, in 20 bytes.
void WriteAnswerBand(Writer& w, const EmuR7AFilter& f, bool withLock)
{
    w.Int(f.type), w.Int(f.frequency), w.Int(f.gain), w.Int(f.q), w.Byte(f.bypass);
    w.Byte(withLock ? f.lock : 0), w.Fill(2);
}

} // namespace

CEmuR7ASettings CEmuR7ASettings::Distinct(int seed)
{
    // Every value stays where the program keeps it as it is: band types that neither limit Q nor gain further
    // (parametric, notch, all-pass, band-pass), crossover codes inside their families, times and ratios inside
    // their ranges. Crossover filters keep the gain and Q of the factory state, which their short form in the
    // blocks does not carry; the second gain and delay words and the spare bytes keep theirs too, as the channel
    // answers do not carry them.
    static constexpr uint8_t kBandTypes[] = {0, 5, 7, 8};
    CEmuR7ASettings s;
    const int32_t k = seed % 7;
    for (int c = 0; c < kChannels; ++c) {
        s.gains[c] = {-600 - 50 * c - 10 * k, 0, 0, uint8_t(c % 4), 0};
        s.delays[c] = {1000 + 250 * c + 100 * k, 0, 0};
    }
    for (int i = 0; i < kInputs; ++i) {
        s.compressors[i] = {-900 - 100 * i - 10 * k, 4000 + i, 300000 + i, 2 + i + k, 300 + i, 0};
        for (int b = 0; b < 3; ++b) {
            const int n = i * 3 + b;
            auto& d = s.dynamicEqs[n];
            d = {-2000 - 10 * n - k,
                 5000 + n,
                 400000 + n,
                 3 + b,
                 50 + n,
                 0,
                 20000 + 1000 * n + 10 * k,
                 700 + 10 * n,
                 150 + n,
                 uint8_t(b),
                 uint8_t(n % 2),
                 0,
                 0x80000004u + uint32_t(b % 2 * 4)};
        }
        for (int b = 0; b < 8; ++b) {
            const int n = i * 8 + b;
            s.inputEqs[n] = {5000 + 700 * n + 10 * k, -1200 + 40 * n, 100 + n, kBandTypes[n % 4], uint8_t(n % 2), 0};
        }
        s.inputHighPass[i] = {2500 + 100 * i + k, 0, 300, uint8_t(100 + (i + k) % 12), uint8_t(i % 2), 0};
        for (int b = 0; b < 28; ++b)
            s.graphicEqs[i].bands[b] = -1200 + 37 * b + 11 * i + k;
        s.graphicEqs[i].bypass = uint8_t(i % 2);
    }
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < 16; ++b) {
            const int n = o * 16 + b;
            s.outputEqs[n] = {3000 + 900 * n + 10 * k, -1400 + 20 * n, 60 + n,
                              kBandTypes[(n + 1) % 4], uint8_t(n % 2), 0};
        }
        s.outputHighPass[o] = {4000 + 200 * o + k, 0, 300, uint8_t(100 + (o + k) % 12), uint8_t(o % 2), 0};
        s.outputLowPass[o] = {1500000 - 10000 * o - k, 0, 300, uint8_t(200 + (o + k + 3) % 12),
                              uint8_t((o + 1) % 2),    0};
        s.limiters[o] = {-300 - 100 * o - 10 * k, 1000 + 100 * o, 4 + o, 300 + 10 * o, 6 + o, 0, 0};
    }
    for (int n = 0; n < kInputs * kOutputs; ++n)
        s.matrix[n] = {-3000 + 100 * n + k, 0, 0, uint8_t(n % 2), 0};
    return s;
}

size_t CEmuR7ASettings::BlockSize(int block)
{
    switch (block) {
    case 0:
        return kInputs * (kGainSize + kCompressorSize + 3 * kDynamicEqSize);
    case 1:
        return kInputs * (8 * kFilterSize + kShortFilterSize + kGraphicEqSize);
    case 2:
        return kOutputs * kInputs * kGainSize + kChannels * kDelaySize;
    case 3:
    case 4:
        return 4 * (16 * kFilterSize + 2 * kShortFilterSize + kGainSize + kLimiterSize);
    default:
        return 0;
    }
}

std::vector<uint8_t> CEmuR7ASettings::WriteBlock(int block) const
{
    std::vector<uint8_t> out;
    Writer w{out};
    switch (block) {
    case 0:
        for (int i = 0; i < kInputs; ++i) {
            WriteGain(w, gains[i]);
            WriteCompressor(w, compressors[i]);
            for (int b = 0; b < 3; ++b)
                WriteDynamicEq(w, dynamicEqs[i * 3 + b]);
        }
        break;
    case 1:
        for (int i = 0; i < kInputs; ++i) {
            for (int b = 0; b < 8; ++b)
                WriteFilter(w, inputEqs[i * 8 + b]);
            WriteShortFilter(w, inputHighPass[i]);
            WriteGraphicEq(w, graphicEqs[i]);
        }
        break;
    case 2:
        for (int o = 0; o < kOutputs; ++o)
            for (int i = 0; i < kInputs; ++i)
                WriteGain(w, matrix[i * kOutputs + o]);
        for (const auto& delay : delays)
            WriteDelay(w, delay);
        break;
    case 3:
    case 4:
        for (int o = (block - 3) * 4; o < (block - 3) * 4 + 4; ++o) {
            for (int b = 0; b < 16; ++b)
                WriteFilter(w, outputEqs[o * 16 + b]);
            WriteShortFilter(w, outputHighPass[o]);
            WriteShortFilter(w, outputLowPass[o]);
            WriteGain(w, gains[kInputs + o]);
            WriteLimiter(w, limiters[o]);
        }
        break;
    default:
        break;
    }
    return out;
}

bool CEmuR7ASettings::ReadBlock(int block, const uint8_t* data, size_t size)
{
    if (BlockSize(block) == 0 || size < BlockSize(block))
        return false;
    Reader r{data};
    switch (block) {
    case 0:
        for (int i = 0; i < kInputs; ++i) {
            ReadGain(r, gains[i]);
            ReadCompressor(r, compressors[i]);
            for (int b = 0; b < 3; ++b)
                ReadDynamicEq(r, dynamicEqs[i * 3 + b]);
        }
        break;
    case 1:
        for (int i = 0; i < kInputs; ++i) {
            for (int b = 0; b < 8; ++b)
                ReadFilter(r, inputEqs[i * 8 + b]);
            ReadShortFilter(r, inputHighPass[i]);
            ReadGraphicEq(r, graphicEqs[i]);
        }
        break;
    case 2:
        for (int o = 0; o < kOutputs; ++o)
            for (int i = 0; i < kInputs; ++i)
                ReadGain(r, matrix[i * kOutputs + o]);
        for (auto& delay : delays)
            ReadDelay(r, delay);
        break;
    default:
        for (int o = (block - 3) * 4; o < (block - 3) * 4 + 4; ++o) {
            for (int b = 0; b < 16; ++b)
                ReadFilter(r, outputEqs[o * 16 + b]);
            ReadShortFilter(r, outputHighPass[o]);
            ReadShortFilter(r, outputLowPass[o]);
            ReadGain(r, gains[kInputs + o]);
            ReadLimiter(r, limiters[o]);
        }
        break;
    }
    return true;
}

std::vector<uint8_t> CEmuR7ASettings::ChannelAnswer(int channel) const
{
    std::vector<uint8_t> out;
    if (channel < 0 || channel >= kChannels)
        return out;
    Writer w{out};
    if (channel < kInputs) {
        const int i = channel;
        const auto& g = gains[i];
        w.Int(g.gain), w.Int(g.gain2), w.Int(g.gain3), w.Byte(g.flags), w.Fill(3); // 0-15
        const auto& c = compressors[i];
        w.Int(c.threshold), w.Int(c.attack), w.Int(c.release), w.Int(c.knee), w.Int(c.ratio); // 16-35
        w.Fill(4);                                                                            // 36-39
        for (int b = 0; b < 3; ++b) {                                                         // 40-171
            const auto& d = dynamicEqs[i * 3 + b];
            w.Int(d.type), w.Int(d.frequency), w.Int(d.gain), w.Int(d.q), w.Byte(d.bypass), w.Fill(3);
            w.Int(d.threshold), w.Int(d.attack), w.Int(d.release), w.Int(d.auxLevel), w.Int(d.ratio);
            w.Int(int32_t(d.mode));
        }
        for (int b = 0; b < 8; ++b) // 172-331
            WriteAnswerBand(w, inputEqs[i * 8 + b], false);
        const auto& hp = inputHighPass[i];
        w.Int(hp.type), w.Int(hp.frequency), w.Byte(hp.bypass), w.Fill(3); // 332-343
        for (int32_t band : graphicEqs[i].bands)                           // 344-455
            w.Int(band);
        w.Byte(graphicEqs[i].bypass), w.Fill(3); // 456-459
        w.Int(delays[i].delay);                  // 460-463
    } else {
        const int o = channel - kInputs;
        for (int b = 0; b < 16; ++b) // 0-319
            WriteAnswerBand(w, outputEqs[o * 16 + b], true);
        for (const auto* f : {&outputHighPass[o], &outputLowPass[o]}) { // 320-343
            w.Int(f->type), w.Int(f->frequency), w.Byte(f->bypass), w.Byte(f->lock), w.Fill(2);
        }
        const auto& g = gains[channel];
        w.Int(g.gain), w.Int(g.gain2), w.Int(g.gain3), w.Byte(g.flags), w.Byte(g.lock), w.Fill(2); // 344-359
        const auto& l = limiters[o];                                                               // 360-387
        w.Int(l.threshold), w.Int(l.attack), w.Int(l.releaseFactor), w.Int(l.clipThreshold);
        w.Int(l.clipReleaseFactor), w.Int(l.autoMode), w.Byte(l.lock), w.Fill(3);
        for (int i = 0; i < kInputs; ++i) { // 388-451
            const auto& m = matrix[i * kOutputs + o];
            w.Int(m.gain), w.Int(m.gain2), w.Int(m.gain3), w.Byte(m.flags & 1), w.Fill(3);
        }
        const auto& d = delays[channel];
        w.Int(d.delay), w.Int(d.delay2), w.Byte(d.lock), w.Fill(3); // 452-463
    }
    return out;
}

std::optional<CEmuFrame> CEmuR7ASettings::ObjectReport(int channel, int objectType, int band) const
{
    if (channel < 0 || channel >= kChannels)
        return std::nullopt;
    CEmuFrame frame{channel, objectType, 0, {}};
    Writer w{frame.payload};
    const bool input = channel < kInputs;
    switch (objectType) {
    case kTypeGain:
        WriteGain(w, gains[channel]);
        return frame;
    case kTypeDelay:
        WriteDelay(w, delays[channel]);
        return frame;
    case kTypeFilter: {
        const EmuR7AFilter* filter = nullptr;
        bool crossover = false;
        if (input && band >= 0 && band < 8)
            filter = &inputEqs[channel * 8 + band];
        else if (input && band == kInputHighPassBand)
            filter = &inputHighPass[channel], crossover = true;
        else if (!input && band >= 0 && band < 16)
            filter = &outputEqs[(channel - kInputs) * 16 + band];
        else if (!input && band == kOutputHighPassBand)
            filter = &outputHighPass[channel - kInputs], crossover = true;
        else if (!input && band == kOutputLowPassBand)
            filter = &outputLowPass[channel - kInputs], crossover = true;
        if (!filter)
            return std::nullopt;
        w.Int(band), w.Int(filter->type), w.Int(filter->frequency);
        if (crossover)
            w.Byte(filter->bypass), w.Fill(3);
        else
            w.Int(filter->gain), w.Int(filter->q), w.Int(filter->bypass);
        return frame;
    }
    case kTypeLimiter:
        if (input)
            return std::nullopt;
        WriteLimiter(w, limiters[channel - kInputs]);
        return frame;
    default:
        return std::nullopt;
    }
}

std::optional<CEmuFrame> CEmuR7ASettings::ApplyObjectSet(const CEmuFrame& request)
{
    // The answer carries the request's header, so that the program can match it; its payload is the report.
    auto answer = Apply(request);
    if (answer)
        answer->command = request.command;
    return answer;
}

std::optional<CEmuFrame> CEmuR7ASettings::Apply(const CEmuFrame& request)
{
    const int channel = request.index;
    if (channel < 0 || channel >= kChannels)
        return std::nullopt;
    const bool input = channel < kInputs;
    const auto& p = request.payload;
    auto has = [&](size_t bytes) { return p.size() >= bytes; };
    Reader r{p.data()};
    switch (request.subIndex) {
    case kTypeGain: {
        // {gain, flags, lock, gain2, gain3}; with the address's sub-index and extra word first when either is set
        if (p.size() == 22)
            r.Skip(8);
        else if (!has(14))
            return std::nullopt;
        auto& g = gains[channel];
        g.gain = r.Int(), g.flags = r.Byte(), g.lock = r.Byte(), g.gain2 = r.Int(), g.gain3 = r.Int();
        return ObjectReport(channel, kTypeGain);
    }
    case kTypeMatrix: {
        // {device key, input, gain, flags, lock, gain2, gain3} at the output channel
        if (input || !has(22))
            return std::nullopt;
        r.Skip(4);
        const int32_t from = r.Int();
        if (from < 0 || from >= kInputs)
            return std::nullopt;
        auto& m = matrix[from * kOutputs + (channel - kInputs)];
        m.gain = r.Int(), m.flags = r.Byte(), m.lock = r.Byte(), m.gain2 = r.Int(), m.gain3 = r.Int();
        return request;
    }
    case kTypeDelay: {
        if (!has(9))
            return std::nullopt;
        auto& d = delays[channel];
        d.delay = r.Int(), d.delay2 = r.Int(), d.lock = r.Byte();
        return ObjectReport(channel, kTypeDelay);
    }
    case kTypeFilter: {
        // {gain, frequency (0 for 10 Hz and below), Q, type, band, flags, lock}
        if (!has(22))
            return std::nullopt;
        const int32_t gain = r.Int(), frequency = r.Int(), q = r.Int(), type = r.Int(), band = r.Int();
        const uint8_t bypass = r.Byte(), lock = r.Byte();
        EmuR7AFilter* filter = nullptr;
        if (input && band >= 0 && band < 8)
            filter = &inputEqs[channel * 8 + band];
        else if (input && band == kInputHighPassBand)
            filter = &inputHighPass[channel];
        else if (!input && band >= 0 && band < 16)
            filter = &outputEqs[(channel - kInputs) * 16 + band];
        else if (!input && band == kOutputHighPassBand)
            filter = &outputHighPass[channel - kInputs];
        else if (!input && band == kOutputLowPassBand)
            filter = &outputLowPass[channel - kInputs];
        if (!filter)
            return std::nullopt;
        // The lowest frequency the program sends as 0; the device runs such a band at 10 Hz.
        *filter = {frequency == 0 ? 1000 : frequency, gain, q, uint8_t(type), bypass, lock};
        return ObjectReport(channel, kTypeFilter, band);
    }
    case kTypeLimiter: {
        if (input || !has(25))
            return std::nullopt;
        // {threshold, attack, release factor, clip threshold, clip release factor, automatic, lock}
        auto& l = limiters[channel - kInputs];
        l.threshold = r.Int(), l.attack = r.Int(), l.releaseFactor = r.Int(), l.clipThreshold = r.Int();
        l.clipReleaseFactor = r.Int(), l.autoMode = r.Int(), l.lock = r.Byte();
        return ObjectReport(channel, kTypeLimiter);
    }
    case kTypeCompressor: {
        // {threshold, ratio, attack, release, knee, spare}
        if (!input || !has(21))
            return std::nullopt;
        auto& c = compressors[channel];
        c.threshold = r.Int(), c.ratio = r.Int(), c.attack = r.Int(), c.release = r.Int(), c.knee = r.Int();
        c.spare = int8_t(r.Byte());
        return request;
    }
    case kTypeDynamicEq: {
        // {band, gain, frequency, Q, type, threshold, ratio, attack, release, aux, mode, bypass, spare1, spare2}
        if (!input || !has(47))
            return std::nullopt;
        const int32_t band = r.Int();
        if (band < 0 || band >= 3)
            return std::nullopt;
        auto& d = dynamicEqs[channel * 3 + band];
        d.gain = r.Int(), d.frequency = r.Int(), d.q = r.Int(), d.type = uint8_t(r.Int());
        d.threshold = r.Int(), d.ratio = r.Int(), d.attack = r.Int(), d.release = r.Int(), d.auxLevel = r.Int();
        d.mode = uint32_t(r.Int()), d.bypass = r.Byte(), d.spare1 = r.Byte(), d.spare2 = r.Byte();
        return request;
    }
    case kTypeGraphicEq: {
        if (!input)
            return std::nullopt;
        auto& g = graphicEqs[channel];
        if (request.command == 0 && has(8)) {
            const int32_t band = r.Int();
            if (band < 0 || band >= 28)
                return std::nullopt;
            g.bands[size_t(band)] = r.Int();
        } else if (request.command == 1 && has(4)) {
            g.bypass = uint8_t(r.Int());
        } else if (request.command == 2 && has(112)) {
            for (int32_t& band : g.bands)
                band = r.Int();
        } else {
            return std::nullopt;
        }
        return request;
    }
    default:
        return std::nullopt;
    }
}
