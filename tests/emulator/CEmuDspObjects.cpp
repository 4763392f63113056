/*
 * Models the DSP objects of an emulated device on the wire: fixed byte layouts for reading and
 * writing each object type, applying an object-set frame to an IEmuDspObjects store and answering
 * it, carrying that set to linked channels, and building the set a panel control would send. A
 * linked set runs in a fixed order: EmuObjectBefore snapshots the addressed object,
 * EmuApplyObjectSet changes it, then EmuApplyOnLinked compares the snapshot with the result for
 * each member. Set payloads use layouts that differ from the stored object layouts that reports
 * carry.
 */
#include "tests/emulator/CEmuDspObjects.h"

#include <optional>
#include <type_traits>

using namespace emu_dsp;

// The stored gain layout is 16 bytes: three 32-bit gains, the flags and lock bytes, then two bytes
// of padding; the reader skips the same padding so the two stay in step.
void EmuWriteObject(EmuWriter& w, const EmuGain& g)
{
    w.Int(g.gain), w.Int(g.gain2), w.Int(g.gain3), w.Byte(g.flags), w.Byte(g.lock), w.Fill(2);
}
void EmuReadObject(EmuReader& r, EmuGain& g)
{
    g.gain = r.Int(), g.gain2 = r.Int(), g.gain3 = r.Int(), g.flags = r.Byte(), g.lock = r.Byte(), r.Skip(2);
}
// Delay: two 32-bit delays, the lock byte and three padding bytes, 12 bytes in all.
void EmuWriteObject(EmuWriter& w, const EmuDelay& d)
{
    w.Int(d.delay), w.Int(d.delay2), w.Byte(d.lock), w.Fill(3);
}
void EmuReadObject(EmuReader& r, EmuDelay& d)
{
    d.delay = r.Int(), d.delay2 = r.Int(), d.lock = r.Byte(), r.Skip(3);
}
// Filter: frequency, gain and Q as 32-bit words, then type, bypass and lock bytes and one padding
// byte, 16 bytes.
void EmuWriteObject(EmuWriter& w, const EmuFilter& f)
{
    w.Int(f.frequency), w.Int(f.gain), w.Int(f.q), w.Byte(f.type), w.Byte(f.bypass), w.Byte(f.lock), w.Fill(1);
}
void EmuReadObject(EmuReader& r, EmuFilter& f)
{
    f.frequency = r.Int(), f.gain = r.Int(), f.q = r.Int();
    f.type = r.Byte(), f.bypass = r.Byte(), f.lock = r.Byte(), r.Skip(1);
}
// The 8-byte short form drops gain and Q and keeps frequency, type, bypass and lock; reading it
// leaves the filter's gain and Q as they were.
void EmuWriteShortFilter(EmuWriter& w, const EmuFilter& f)
{
    w.Int(f.frequency), w.Byte(f.type), w.Byte(f.bypass), w.Byte(f.lock), w.Fill(1);
}
void EmuReadShortFilter(EmuReader& r, EmuFilter& f)
{
    f.frequency = r.Int(), f.type = r.Byte(), f.bypass = r.Byte(), f.lock = r.Byte(), r.Skip(1);
}
// Dynamic EQ: five 32-bit dynamics words, spare2 padded to four bytes, frequency, gain and Q,
// three bytes padded to four, then the mode word, 44 bytes in all.
void EmuWriteObject(EmuWriter& w, const EmuDynamicEq& d)
{
    w.Int(d.threshold), w.Int(d.attack), w.Int(d.release), w.Int(d.ratio), w.Int(d.auxLevel);
    w.Byte(d.spare2), w.Fill(3);
    w.Int(d.frequency), w.Int(d.gain), w.Int(d.q);
    w.Byte(d.type), w.Byte(d.bypass), w.Byte(d.spare1), w.Fill(1);
    w.Int(int32_t(d.mode));
}
void EmuReadObject(EmuReader& r, EmuDynamicEq& d)
{
    d.threshold = r.Int(), d.attack = r.Int(), d.release = r.Int(), d.ratio = r.Int(), d.auxLevel = r.Int();
    d.spare2 = r.Byte(), r.Skip(3);
    d.frequency = r.Int(), d.gain = r.Int(), d.q = r.Int();
    d.type = r.Byte(), d.bypass = r.Byte(), d.spare1 = r.Byte(), r.Skip(1);
    d.mode = uint32_t(r.Int());
}
// Compressor: five words and the signed spare byte written as unsigned, padded to 24 bytes; the
// reader casts it back to signed.
void EmuWriteObject(EmuWriter& w, const EmuCompressor& c)
{
    w.Int(c.threshold), w.Int(c.attack), w.Int(c.release), w.Int(c.ratio), w.Int(c.knee);
    w.Byte(uint8_t(c.spare)), w.Fill(3);
}
void EmuReadObject(EmuReader& r, EmuCompressor& c)
{
    c.threshold = r.Int(), c.attack = r.Int(), c.release = r.Int(), c.ratio = r.Int(), c.knee = r.Int();
    c.spare = int8_t(r.Byte()), r.Skip(3);
}
// Limiter: six words and the lock byte padded to 28 bytes.
void EmuWriteObject(EmuWriter& w, const EmuLimiter& l)
{
    w.Int(l.threshold), w.Int(l.attack), w.Int(l.releaseFactor), w.Int(l.clipThreshold);
    w.Int(l.clipReleaseFactor), w.Int(l.autoMode), w.Byte(l.lock), w.Fill(3);
}
void EmuReadObject(EmuReader& r, EmuLimiter& l)
{
    l.threshold = r.Int(), l.attack = r.Int(), l.releaseFactor = r.Int(), l.clipThreshold = r.Int();
    l.clipReleaseFactor = r.Int(), l.autoMode = r.Int(), l.lock = r.Byte(), r.Skip(3);
}
// Graphic EQ: one word per band in band order, then the bypass and spare bytes and two padding
// bytes.
void EmuWriteObject(EmuWriter& w, const EmuGraphicEq& g)
{
    for (int32_t band : g.bands)
        w.Int(band);
    w.Byte(g.bypass), w.Byte(g.spare), w.Fill(2);
}
void EmuReadObject(EmuReader& r, EmuGraphicEq& g)
{
    for (int32_t& band : g.bands)
        band = r.Int();
    g.bypass = r.Byte(), g.spare = r.Byte(), r.Skip(2);
}

// Writes a band as type, frequency, gain and Q words, then the bypass byte and the lock byte,
// padded to 20 bytes; with withLock false the lock byte is written as 0 whatever the filter holds.
void EmuWriteAnswerBand(EmuWriter& w, const EmuFilter& f, bool withLock)
{
    w.Int(f.type), w.Int(f.frequency), w.Int(f.gain), w.Int(f.q), w.Byte(f.bypass);
    w.Byte(withLock ? f.lock : 0), w.Fill(2);
}

// Builds the frame reporting one object: the index is the channel, the sub-index the object type,
// the command 0. Only gain, offset gain, delay, filter and limiter are reported; any other type, a
// channel outside 0..Channels()-1 or an object the store lacks yields nullopt.
std::optional<CEmuFrame> EmuObjectReport(IEmuDspObjects& objects, int channel, int objectType, int band)
{
    if (channel < 0 || channel >= objects.Channels())
        return std::nullopt;
    CEmuFrame frame{channel, objectType, 0, {}};
    EmuWriter w{frame.payload};
    switch (objectType) {
    case kTypeGain:
    case kTypeOffsetGain: {
        const EmuGain* gain = objectType == kTypeGain ? objects.Gain(channel) : objects.OffsetGain(channel);
        if (!gain)
            return std::nullopt;
        EmuWriteObject(w, *gain);
        return frame;
    }
    case kTypeDelay:
        if (const EmuDelay* delay = objects.Delay(channel)) {
            EmuWriteObject(w, *delay);
            return frame;
        }
        return std::nullopt;
    case kTypeFilter: {
        bool crossover = false;
        const EmuFilter* filter = objects.Filter(channel, band, crossover);
        if (!filter)
            return std::nullopt;
        // A filter report starts with the band, type and frequency; a crossover band then has only
        // its bypass byte padded to four (16 bytes in all), any other band its gain, Q and bypass
        // as words (24 bytes).
        w.Int(band), w.Int(filter->type), w.Int(filter->frequency);
        if (crossover)
            w.Byte(filter->bypass), w.Fill(3);
        else
            w.Int(filter->gain), w.Int(filter->q), w.Int(filter->bypass);
        return frame;
    }
    case kTypeLimiter:
        if (const EmuLimiter* limiter = objects.Limiter(channel)) {
            EmuWriteObject(w, *limiter);
            return frame;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

namespace {

// Applies a set to the addressed channel's object and returns the answer: a fresh report for gain,
// offset gain, delay, filter and limiter, and the request itself for the rest. The reader has no
// bounds of its own, so each case checks the payload size before reading; nullopt means the set
// was refused.
std::optional<CEmuFrame> Apply(IEmuDspObjects& objects, const CEmuFrame& request)
{
    const int channel = request.index;
    if (channel < 0 || channel >= objects.Channels())
        return std::nullopt;
    const auto& p = request.payload;
    auto has = [&](size_t bytes) { return p.size() >= bytes; };
    EmuReader r{p.data()};
    switch (request.subIndex) {
    // Only a payload of exactly 22 bytes counts as prefixed; one of 14 to 21 bytes, or above 22,
    // is read from byte 0.
    case kTypeGain:
    case kTypeOffsetGain: {
        // {gain, flags, lock, gain2, gain3}; with the address's sub-index and extra word first when either is set
        if (p.size() == 22)
            r.Skip(8);
        else if (!has(14))
            return std::nullopt;
        // The wire order (gain, flags, lock, gain2, gain3) differs from the stored order, so the
        // fields are assigned one by one rather than through EmuReadObject.
        EmuGain* g = request.subIndex == kTypeGain ? objects.Gain(channel) : objects.OffsetGain(channel);
        if (!g)
            return std::nullopt;
        g->gain = r.Int(), g->flags = r.Byte(), g->lock = r.Byte(), g->gain2 = r.Int(), g->gain3 = r.Int();
        return EmuObjectReport(objects, channel, request.subIndex);
    }
    case kTypeMatrix:
    case kTypeNetworkMatrix: {
        // {device key, source, gain, flags, lock, gain2, gain3} at the output channel
        if (!has(22))
            return std::nullopt;
        // Skips the device key; the second word names the source input of the crosspoint, and the
        // addressed channel is the output.
        r.Skip(4);
        const int32_t from = r.Int();
        EmuGain* m = objects.MatrixGain(channel, from, request.subIndex == kTypeNetworkMatrix);
        if (!m)
            return std::nullopt;
        m->gain = r.Int(), m->flags = r.Byte(), m->lock = r.Byte(), m->gain2 = r.Int(), m->gain3 = r.Int();
        // Matrix sets are answered by echoing the request, since EmuObjectReport has no matrix
        // case.
        return request;
    }
    case kTypeDelay: {
        EmuDelay* d = objects.Delay(channel);
        // Nine bytes: two words and the lock byte, without the padding that the stored layout has.
        if (!d || !has(9))
            return std::nullopt;
        d->delay = r.Int(), d->delay2 = r.Int(), d->lock = r.Byte();
        return EmuObjectReport(objects, channel, kTypeDelay);
    }
    case kTypeFilter: {
        // {gain, frequency (0 for 10 Hz and below), Q, type, band, flags, lock}
        if (!has(22))
            return std::nullopt;
        // The band comes fifth, after gain, frequency, Q and type; SetFilter relies on this when
        // it reads the band at byte 16.
        const int32_t gain = r.Int(), frequency = r.Int(), q = r.Int(), type = r.Int(), band = r.Int();
        const uint8_t bypass = r.Byte(), lock = r.Byte();
        bool crossover = false;
        EmuFilter* filter = objects.Filter(channel, band, crossover);
        if (!filter)
            return std::nullopt;
        // The lowest frequency the program sends as 0; the device runs such a band at 10 Hz.
        *filter = {frequency == 0 ? 1000 : frequency, gain, q, uint8_t(type), bypass, lock};
        // The report is built after the store was changed, so it shows the value held, for example
        // 1000 for a band sent with frequency 0.
        return EmuObjectReport(objects, channel, kTypeFilter, band);
    }
    case kTypeLimiter: {
        // {threshold, attack, release factor, clip threshold, clip release factor, automatic, lock}
        EmuLimiter* l = objects.Limiter(channel);
        // 25 bytes: six words and the lock byte.
        if (!l || !has(25))
            return std::nullopt;
        l->threshold = r.Int(), l->attack = r.Int(), l->releaseFactor = r.Int(), l->clipThreshold = r.Int();
        l->clipReleaseFactor = r.Int(), l->autoMode = r.Int(), l->lock = r.Byte();
        return EmuObjectReport(objects, channel, kTypeLimiter);
    }
    case kTypeCompressor: {
        // {threshold, ratio, attack, release, knee, spare}
        EmuCompressor* c = objects.Compressor(channel);
        if (!c || !has(21))
            return std::nullopt;
        // The wire order is threshold, ratio, attack, release, knee, unlike the stored order,
        // where ratio comes fourth.
        c->threshold = r.Int(), c->ratio = r.Int(), c->attack = r.Int(), c->release = r.Int(), c->knee = r.Int();
        c->spare = int8_t(r.Byte());
        return request;
    }
    case kTypeDynamicEq: {
        // {band, gain, frequency, Q, type, threshold, ratio, attack, release, aux, mode, bypass, spare1, spare2}
        if (!has(47))
            return std::nullopt;
        // The first word selects the band; the 47 bytes are eleven words and three bytes. Type and
        // mode arrive as full words and are narrowed or reinterpreted when stored.
        EmuDynamicEq* d = objects.DynamicEq(channel, r.Int());
        if (!d)
            return std::nullopt;
        d->gain = r.Int(), d->frequency = r.Int(), d->q = r.Int(), d->type = uint8_t(r.Int());
        d->threshold = r.Int(), d->ratio = r.Int(), d->attack = r.Int(), d->release = r.Int(), d->auxLevel = r.Int();
        d->mode = uint32_t(r.Int()), d->bypass = r.Byte(), d->spare1 = r.Byte(), d->spare2 = r.Byte();
        return request;
    }
    case kTypeGraphicEq: {
        EmuGraphicEq* g = objects.GraphicEq(channel);
        if (!g)
            return std::nullopt;
        // The command says which graphic EQ set this is: 0 sets one band (band word then value, 8
        // bytes), 1 sets bypass from a word narrowed to a byte, and 2 sets every band from
        // consecutive words. Any other command or a short payload is refused, and an out-of-range
        // band is refused without any change.
        if (request.command == 0 && has(8)) {
            const int32_t band = r.Int();
            if (band < 0 || band >= int32_t(g->bands.size()))
                return std::nullopt;
            g->bands[size_t(band)] = r.Int();
        } else if (request.command == 1 && has(4)) {
            g->bypass = uint8_t(r.Int());
        } else if (request.command == 2 && has(112)) {
            for (int32_t& band : g->bands)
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

} // namespace

// Report answers come back from EmuObjectReport with command 0, so the request's command is
// restored here; echoed answers already carry it.
std::optional<CEmuFrame> EmuApplyObjectSet(IEmuDspObjects& objects, const CEmuFrame& request)
{
    // The answer carries the request's header, so that the program can match it; its payload is the report.
    auto answer = Apply(objects, request);
    if (answer)
        answer->command = request.command;
    return answer;
}

namespace {

// Whether a lock byte keeps the field of `bit`: bit 7 keeps every field.
bool Keeps(uint8_t lock, unsigned bit)
{
    // Example: lock 0x01 keeps only the field of bit 0x01, lock 0x80 keeps every field, and lock 0
    // keeps none.
    return (lock & (0x80u | bit)) != 0;
}

// Gives `to` the field of gain `from` that gain parameter `param` names; mute (1) and polarity (2) stay, and so
// does a gain `to`'s own lock byte keeps.
void CopyGainParam(const EmuGain& from, EmuGain& to, int32_t param)
{
    // Only the gain itself honours the target's lock byte; the third switch (bit 0x4 of flags),
    // gain2, gain3 and the lock byte are copied regardless. Example: to.flags 0x03 and from.flags
    // 0x04 give 0x07.
    switch (param) {
    case 0:
        if (!Keeps(to.lock, 0x01))
            to.gain = from.gain;
        break;
    case 3:
        to.flags = uint8_t((to.flags & ~0x4) | (from.flags & 0x4));
        break;
    case 4:
        to.gain2 = from.gain2;
        break;
    case 5:
        to.gain3 = from.gain3;
        break;
    case 6:
        to.lock = from.lock;
        break;
    default:
        break;
    }
}

// Whether gain parameter `param` (0 gain, 3 the third switch, 4 and 5 the other gains, 6 the lock byte) differs.
bool GainParamDiffers(const EmuGain& a, const EmuGain& b, int32_t param)
{
    // Parameters 1 and 2 are never reported as differing, which matches CopyGainParam leaving them
    // alone.
    switch (param) {
    case 0:
        return a.gain != b.gain;
    case 3:
        return ((a.flags ^ b.flags) & 0x4) != 0;
    case 4:
        return a.gain2 != b.gain2;
    case 5:
        return a.gain3 != b.gain3;
    case 6:
        return a.lock != b.lock;
    default:
        return false;
    }
}

// Whether delay parameter `param` (0 delay, 1 the second delay, 2 the lock byte) differs.
bool DelayParamDiffers(const EmuDelay& a, const EmuDelay& b, int32_t param)
{
    // Any param other than 0 or 1 falls to the last test, which is false unless param is 2.
    return param == 0 ? a.delay != b.delay : param == 1 ? a.delay2 != b.delay2 : param == 2 && a.lock != b.lock;
}

// As with gains, only the first delay honours the target's lock bit 0x01; the second delay and the
// lock byte are copied outright.
void CopyDelayParam(const EmuDelay& from, EmuDelay& to, int32_t param)
{
    switch (param) {
    case 0:
        if (!Keeps(to.lock, 0x01))
            to.delay = from.delay;
        break;
    case 1:
        to.delay2 = from.delay2;
        break;
    case 2:
        to.lock = from.lock;
        break;
    default:
        break;
    }
}

// A filter or limiter set names no parameter: the member takes the whole object but what its own lock byte keeps,
// and keeps the lock byte itself, which belongs to the member's own preset.
void KeepLocked(const EmuFilter& own, EmuFilter& to)
{
    // Lock bits: 0x01 gain, 0x02 frequency, 0x04 Q, 0x08 type, 0x10 bypass, and bit 0x80 restores
    // all five. `own` is the member's object before the set and `to` the same object after it.
    if (Keeps(own.lock, 0x01))
        to.gain = own.gain;
    if (Keeps(own.lock, 0x02))
        to.frequency = own.frequency;
    if (Keeps(own.lock, 0x04))
        to.q = own.q;
    if (Keeps(own.lock, 0x08))
        to.type = own.type;
    if (Keeps(own.lock, 0x10))
        to.bypass = own.bypass;
    to.lock = own.lock;
}

void KeepLocked(const EmuLimiter& own, EmuLimiter& to)
{
    // Lock bits 0x01 to 0x20 follow the member order, from threshold through automatic mode.
    if (Keeps(own.lock, 0x01))
        to.threshold = own.threshold;
    if (Keeps(own.lock, 0x02))
        to.attack = own.attack;
    if (Keeps(own.lock, 0x04))
        to.releaseFactor = own.releaseFactor;
    if (Keeps(own.lock, 0x08))
        to.clipThreshold = own.clipThreshold;
    if (Keeps(own.lock, 0x10))
        to.clipReleaseFactor = own.clipReleaseFactor;
    if (Keeps(own.lock, 0x20))
        to.autoMode = own.autoMode;
    to.lock = own.lock;
}

// The member's object a whole-object set reaches; null when the set names none.
EmuFilter* SetFilter(IEmuDspObjects& objects, int channel, const CEmuFrame& request)
{
    // {gain, frequency, Q, type, band, flags, lock}
    if (request.payload.size() < 22)
        return nullptr;
    bool crossover = false;
    // The band is the fifth word of the set, at byte offset 16; whether it is a crossover band is
    // not needed here.
    return objects.Filter(channel, EmuGetInt32(request.payload.data() + 16), crossover);
}

// The dynamic-EQ band a set reaches; null when the set names none.
EmuDynamicEq* SetDynamicEq(IEmuDspObjects& objects, int channel, const CEmuFrame& request)
{
    // {band, ...}
    if (request.payload.size() < 4)
        return nullptr;
    // The band is the first word of the set.
    return objects.DynamicEq(channel, EmuGetInt32(request.payload.data()));
}

// A linked channel's object `to`, before the set reached it, takes what the set altered on its channel: `before` and
// `after` the object there. True when it did; false, changing nothing, when the set's object is not known.
template <class Object>
bool TakeAltered(const std::optional<Object>& before, const Object* after, Object* to)
{
    // Each branch hands EmuCarryAltered the fields of its type, and no list includes a lock byte.
    // Any Object that is neither limiter nor compressor takes the dynamic-EQ list; the calls below
    // pass only these three types.
    if (!before || after == nullptr || to == nullptr)
        return false;
    if constexpr (std::is_same_v<Object, EmuLimiter>) {
        EmuCarryAltered<&EmuLimiter::threshold, &EmuLimiter::attack, &EmuLimiter::releaseFactor,
                        &EmuLimiter::clipThreshold, &EmuLimiter::clipReleaseFactor, &EmuLimiter::autoMode>(*before,
                                                                                                           *after, *to);
    } else if constexpr (std::is_same_v<Object, EmuCompressor>) {
        EmuCarryAltered<&EmuCompressor::threshold, &EmuCompressor::attack, &EmuCompressor::release,
                        &EmuCompressor::ratio, &EmuCompressor::knee, &EmuCompressor::spare>(*before, *after, *to);
    } else {
        EmuCarryAltered<&EmuDynamicEq::threshold, &EmuDynamicEq::attack, &EmuDynamicEq::release, &EmuDynamicEq::ratio,
                        &EmuDynamicEq::auxLevel, &EmuDynamicEq::spare2, &EmuDynamicEq::frequency, &EmuDynamicEq::gain,
                        &EmuDynamicEq::q, &EmuDynamicEq::type, &EmuDynamicEq::bypass, &EmuDynamicEq::spare1,
                        &EmuDynamicEq::mode>(*before, *after, *to);
    }
    return true;
}

template <class Object>
std::optional<Object> Held(const Object* object)
{
    // Copies the object, so the snapshot stays as it was when the store changes afterwards; a null
    // pointer gives an empty optional.
    return object != nullptr ? std::optional(*object) : std::nullopt;
}

} // namespace

// Snapshots the object a set is about to change, for EmuApplyOnLinked to compare with, so it must
// run before the set is applied. Gains and delays use a flag beside the value and the rest an
// optional; matrix, graphic EQ and unknown types take no snapshot, and a missing object leaves the
// snapshot empty.
EmuSetObject EmuObjectBefore(IEmuDspObjects& objects, const CEmuFrame& request)
{
    EmuSetObject before;
    switch (request.subIndex) {
    case kTypeGain:
    case kTypeOffsetGain:
        if (const EmuGain* gain =
                request.subIndex == kTypeGain ? objects.Gain(request.index) : objects.OffsetGain(request.index)) {
            before.gain = *gain;
            before.hasGain = true;
        }
        break;
    case kTypeDelay:
        if (const EmuDelay* delay = objects.Delay(request.index)) {
            before.delay = *delay;
            before.hasDelay = true;
        }
        break;
    case kTypeFilter:
        before.filter = Held(SetFilter(objects, request.index, request));
        break;
    case kTypeLimiter:
        before.limiter = Held(objects.Limiter(request.index));
        break;
    case kTypeCompressor:
        before.compressor = Held(objects.Compressor(request.index));
        break;
    case kTypeDynamicEq:
        before.dynamicEq = Held(SetDynamicEq(objects, request.index, request));
        break;
    default:
        break;
    }
    return before;
}

// Carries a set already applied on `channel` of `from` over to `member` of `to`. Gains and delays
// copy only the parameters that changed compared with `before`, or the parameter the command names
// when there is no snapshot. Matrix sets are not carried at all.
void EmuApplyOnLinked(IEmuDspObjects& from, int channel, IEmuDspObjects& to, int member, const CEmuFrame& request,
                      const EmuSetObject& before)
{
    switch (request.subIndex) {
    case kTypeMatrix:
    case kTypeNetworkMatrix:
        break;
    case kTypeGain:
    case kTypeOffsetGain: {
        const bool offset = request.subIndex == kTypeOffsetGain;
        const EmuGain* source = offset ? from.OffsetGain(channel) : from.Gain(channel);
        EmuGain* target = offset ? to.OffsetGain(member) : to.Gain(member);
        if (!source || !target)
            break;
        if (!before.hasGain) {
            CopyGainParam(*source, *target, request.command);
            break;
        }
        // Mute (1) and polarity (2) are not in the list, so they stay per channel. Example: a set
        // that changed only gain2 copies gain2 alone and leaves the member's gain untouched.
        for (const int32_t param : {0, 3, 4, 5, 6})
            if (GainParamDiffers(before.gain, *source, param))
                CopyGainParam(*source, *target, param);
        break;
    }
    case kTypeDelay: {
        const EmuDelay* source = from.Delay(channel);
        EmuDelay* target = to.Delay(member);
        if (!source || !target)
            break;
        if (!before.hasDelay) {
            CopyDelayParam(*source, *target, request.command);
            break;
        }
        for (const int32_t param : {0, 1, 2})
            if (DelayParamDiffers(before.delay, *source, param))
                CopyDelayParam(*source, *target, param);
        break;
    }
    // Covers filters, limiters, compressors, dynamic EQ, graphic EQ and unknown types. The
    // member's own filter or limiter is copied first, so that what its lock keeps can be put back
    // after the set lands.
    default: {
        EmuFilter* filter = request.subIndex == kTypeFilter ? SetFilter(to, member, request) : nullptr;
        EmuLimiter* limiter = request.subIndex == kTypeLimiter ? to.Limiter(member) : nullptr;
        const std::optional<EmuFilter> ownFilter = Held(filter);
        const std::optional<EmuLimiter> ownLimiter = Held(limiter);
        bool carried = false;
        // setBand is the addressed band after the set, found through the same band word.
        const EmuFilter* setBand = filter != nullptr ? SetFilter(from, channel, request) : nullptr;
        if (filter != nullptr && before.filter && setBand != nullptr) {
            // The link gives the band the set's value through the band's own rule, and keeps what its lock keeps.
            EmuGiveBandValue(*before.filter, *setBand, *filter);
            break;
        }
        // Limiter, compressor and dynamic EQ carry only the fields that changed. When nothing can
        // be carried (no snapshot, no object, or another type such as graphic EQ), the request
        // itself is replayed on the member through Apply, and its answer is dropped.
        if (limiter != nullptr)
            carried = TakeAltered(before.limiter, from.Limiter(channel), limiter);
        else if (request.subIndex == kTypeCompressor)
            carried = TakeAltered(before.compressor, from.Compressor(channel), to.Compressor(member));
        else if (request.subIndex == kTypeDynamicEq)
            carried =
                TakeAltered(before.dynamicEq, SetDynamicEq(from, channel, request), SetDynamicEq(to, member, request));
        if (!carried) {
            CEmuFrame onMember = request;
            onMember.index = member;
            Apply(to, onMember);
        }
        // Puts back what the member's lock keeps, and its lock byte, after either path has written
        // the object.
        if (ownFilter)
            KeepLocked(*ownFilter, *filter);
        // carried being true means TakeAltered found a snapshot, so before.limiter holds a value
        // when it is read below.
        if (ownLimiter) {
            KeepLocked(*ownLimiter, *limiter);
            // A limiter switched to automatic mode by its own rule starts its release factors and clip threshold
            // from their defaults, as the addressed limiter's did.
            if (carried && limiter->autoMode == 1 && before.limiter->autoMode != 1)
                EmuStartAutoMode(*limiter);
        }
        break;
    }
    }
}

// Builds the set frame the program would send when a panel control turns parameter `param` of an
// object to `value`. It starts from the held object, so the payload carries every other field
// unchanged. It returns nullopt when the channel, object or parameter is unknown, or when the
// value would change nothing.
std::optional<CEmuFrame> EmuPanelSet(IEmuDspObjects& objects, int channel, int objectType, int param, int32_t value,
                                     int band)
{
    if (channel < 0 || channel >= objects.Channels())
        return std::nullopt;
    CEmuFrame set{channel, objectType, param, {}};
    EmuWriter w{set.payload};
    // Gain parameters: 0 gain, 1 mute bit 0x1, 2 polarity bit 0x2, 6 lock byte; the 14-byte
    // payload has the layout that Apply reads, and the command stays the parameter.
    if (objectType == kTypeGain || objectType == kTypeOffsetGain) {
        const EmuGain* held = objectType == kTypeGain ? objects.Gain(channel) : objects.OffsetGain(channel);
        if (!held)
            return std::nullopt;
        EmuGain g = *held;
        // Any nonzero value sets the bit, and zero clears it.
        const auto bit = [&](uint8_t mask) { g.flags = uint8_t(value != 0 ? g.flags | mask : g.flags & ~mask); };
        switch (param) {
        case 0:
            g.gain = value;
            break;
        case 1:
            bit(0x1);
            break;
        case 2:
            bit(0x2);
            break;
        case 6:
            g.lock = uint8_t(value);
            break;
        default:
            return std::nullopt;
        }
        if (g == *held)
            return std::nullopt;
        w.Int(g.gain), w.Byte(g.flags), w.Byte(g.lock), w.Int(g.gain2), w.Int(g.gain3);
        return set;
    }
    if (objectType == kTypeMatrix || objectType == kTypeNetworkMatrix) {
        // A crosspoint from input `band` into the output: its gain (parameter 0) or its mute (1).
        const EmuGain* held = objects.MatrixGain(channel, band, objectType == kTypeNetworkMatrix);
        if (!held || (param != 0 && param != 1))
            return std::nullopt;
        EmuGain m = *held;
        if (param == 0)
            m.gain = value;
        else
            m.flags = uint8_t(value != 0 ? m.flags | 0x1 : m.flags & ~0x1);
        if (m == *held)
            return std::nullopt;
        // The device's own set names no device key.
        w.Int(0), w.Int(band), w.Int(m.gain), w.Byte(m.flags), w.Byte(m.lock), w.Int(m.gain2), w.Int(m.gain3);
        return set;
    }
    if (objectType == kTypeGraphicEq) {
        // A band's gain (parameter 0, the band its first word) or the bypass (1), as the program's sets name them.
        const EmuGraphicEq* held = objects.GraphicEq(channel);
        // A band set is 8 bytes, band then value, with command 0; a bypass set is one word with
        // command 1, matching Apply's graphic EQ cases.
        if (!held || (param == 0 && (band < 0 || band >= int(held->bands.size()))) || (param != 0 && param != 1))
            return std::nullopt;
        // Bypass is compared after narrowing, so a value of 256 counts as equal to a bypass of 0.
        if (param == 0 ? held->bands[size_t(band)] == value : held->bypass == uint8_t(value))
            return std::nullopt;
        if (param == 0)
            w.Int(band);
        w.Int(value);
        return set;
    }
    if (objectType == kTypeDelay) {
        const EmuDelay* held = objects.Delay(channel);
        // Only the first delay (0) and the lock byte (2) have panel controls; the 9-byte payload
        // matches Apply.
        if (!held || (param != 0 && param != 2))
            return std::nullopt;
        EmuDelay d = *held;
        if (param == 0)
            d.delay = value;
        else
            d.lock = uint8_t(value);
        if (d == *held)
            return std::nullopt;
        w.Int(d.delay), w.Int(d.delay2), w.Byte(d.lock);
        return set;
    }
    if (objectType == kTypeFilter) {
        bool crossover = false;
        const EmuFilter* held = objects.Filter(channel, band, crossover);
        // Parameters 1 to 5 are gain, frequency, Q, type and bypass; the band comes from the
        // `band` argument.
        if (!held || param < 1 || param > 5)
            return std::nullopt;
        EmuFilter f = *held;
        switch (param) {
        case 1:
            f.gain = value;
            break;
        case 2:
            f.frequency = value;
            break;
        case 3:
            f.q = value;
            break;
        case 4:
            f.type = uint8_t(value);
            break;
        default:
            f.bypass = uint8_t(value);
            break;
        }
        // The panel's controls keep a band within its type's ranges, whichever field they turn: a phase band's Q
        // stops where the type's range ends, as it does when the band is given the type.
        EmuKeepWithinType(f);
        // The comparison comes after clamping, so a turn that the type's range undoes sends
        // nothing.
        if (f == *held)
            return std::nullopt;
        // A filter's set names no parameter.
        set.command = 0;
        w.Int(f.gain), w.Int(f.frequency), w.Int(f.q), w.Int(f.type), w.Int(band), w.Byte(f.bypass), w.Byte(f.lock);
        return set;
    }
    // The limiter, compressor and dynamic-EQ sets name no parameter either.
    set.command = 0;
    if (objectType == kTypeLimiter) {
        const EmuLimiter* held = objects.Limiter(channel);
        // Parameter numbers index the fields in wire order, from 0 threshold through 5 automatic
        // mode.
        if (!held || param < 0 || param > 5)
            return std::nullopt;
        EmuLimiter l = *held;
        int32_t* field[] = {&l.threshold,         &l.attack,  &l.releaseFactor, &l.clipThreshold,
                            &l.clipReleaseFactor, &l.autoMode};
        *field[param] = value;
        if (l == *held)
            return std::nullopt;
        w.Int(l.threshold), w.Int(l.attack), w.Int(l.releaseFactor), w.Int(l.clipThreshold);
        w.Int(l.clipReleaseFactor), w.Int(l.autoMode), w.Byte(l.lock);
        return set;
    }
    if (objectType == kTypeCompressor) {
        const EmuCompressor* held = objects.Compressor(channel);
        if (!held || param < 0 || param > 4)
            return std::nullopt;
        EmuCompressor c = *held;
        // Here parameter 1 is ratio and 2 is attack, following the compressor's wire order rather
        // than its stored order.
        int32_t* field[] = {&c.threshold, &c.ratio, &c.attack, &c.release, &c.knee};
        *field[param] = value;
        if (c == *held)
            return std::nullopt;
        w.Int(c.threshold), w.Int(c.ratio), w.Int(c.attack), w.Int(c.release), w.Int(c.knee);
        w.Byte(uint8_t(c.spare));
        return set;
    }
    if (objectType == kTypeDynamicEq) {
        const EmuDynamicEq* held = objects.DynamicEq(channel, band);
        // Accepted parameters are 1 to 8 and 11: 1 gain, 2 frequency, 3 Q, 4 type, 5 threshold, 6
        // ratio, 7 attack, 8 release, 11 bypass. The null slot for type is never reached, because
        // parameter 4 is handled above.
        if (!held || param < 1 || (param > 8 && param != 11))
            return std::nullopt;
        EmuDynamicEq d = *held;
        if (param == 4) {
            d.type = uint8_t(value);
        } else if (param == 11) {
            d.bypass = uint8_t(value);
        } else {
            int32_t* field[] = {&d.gain, &d.frequency, &d.q, nullptr, &d.threshold, &d.ratio, &d.attack, &d.release};
            *field[param - 1] = value;
        }
        if (d == *held)
            return std::nullopt;
        // The 47-byte payload matches Apply's dynamic-EQ case, with the band first.
        w.Int(band), w.Int(d.gain), w.Int(d.frequency), w.Int(d.q), w.Int(d.type), w.Int(d.threshold), w.Int(d.ratio);
        w.Int(d.attack), w.Int(d.release), w.Int(d.auxLevel), w.Int(int32_t(d.mode)), w.Byte(d.bypass);
        w.Byte(d.spare1), w.Byte(d.spare2);
        return set;
    }
    return std::nullopt;
}

// Applies a set to the addressed channel, then carries it to every other channel for which
// `linked` returns true, all within the same store. The snapshot is taken first because
// EmuApplyOnLinked compares against the object as it was; a refused set changes no member.
std::optional<CEmuFrame> EmuApplyLinkedObjectSet(IEmuDspObjects& objects, const CEmuFrame& request,
                                                 const std::function<bool(int channel)>& linked)
{
    const EmuSetObject before = EmuObjectBefore(objects, request);
    auto answer = EmuApplyObjectSet(objects, request);
    if (!answer)
        return answer;
    for (int member = 0; member < objects.Channels(); ++member)
        if (member != request.index && linked(member))
            EmuApplyOnLinked(objects, request.index, objects, member, request, before);
    return answer;
}
