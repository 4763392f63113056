/*
 * Builds per-channel, per-output and per-preset tables of Field rows. Encode turns each table into
 * a zero-filled byte block, and Install and InstallPreset hand those blocks, together with module
 * records, triplets and source sets built directly as bytes, to the emulated device. A test can
 * keep the same rows and later call each row's read function on a CR7CDevice to compare against
 * model. Install fills preset 0 only. InstallPreset marks a preset used and fills its locks,
 * module records and triplets, but writes neither channel blocks nor source sets. Every value is a
 * small arithmetic function of the channel, slot, entry and preset numbers, so the tables can be
 * rebuilt on demand instead of stored.
 */
#pragma once
// A device state in which every field the session read takes differs from its default and from the same field of
// every other channel, output, slot or entry: the channel states in their read-back form, the output lock records,
// the module slots, the source triplets and the source-select sets. Each field is a row that says where it stands
// in the reply, what the device holds there, what the model must hold after reading it and where the model keeps
// it, so that one table both fills the emulated device and checks the model: a read that is dropped, misplaced or
// applied to the wrong channel leaves some row unequal.

#include "devices/r7c/CR7CDevice.h"
#include "devices/shared/CR7COutputLocks.h"
#include "tests/devices/r7c/R7CReplyBytes.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace r7c_distinct_state {

using Bytes = std::vector<std::uint8_t>;

// Offset between a threshold in the reply and in the model: the compressor, dynamic band and
// limiter threshold rows expect reply + 2200, so a reply of -1000 must read back as 1200.
constexpr std::int32_t kMaxLevel = 2200;

struct Field {
    std::string name;
    std::size_t at; // in the reply (or record) the row is read from
    int width;      // 4: a little-endian int32, 2: an int16, 1: a byte
    // Value written at at; only the low width bytes are stored, so a negative value lands in two's
    // complement.
    std::int64_t reply;
    // What read must return; it differs from reply where the model converts, as with the
    // thresholds shifted by kMaxLevel or an unused band number byte 0xFF held as -1.
    std::int64_t model;
    // Fetches the model's value from the device, widened to int64 so one comparison fits every
    // field type.
    std::function<std::int64_t(CR7CDevice&)> read;
};

// Writes reply little-endian, low byte first: a width-4 reply of -350 becomes A2 FE FF FF. at +
// width must lie within bytes, because the indexing is unchecked.
inline void Put(Bytes& bytes, const Field& f)
{
    for (int i = 0; i < f.width; ++i)
        bytes[f.at + std::size_t(i)] = std::uint8_t(std::uint64_t(f.reply) >> (8 * i));
}

// Starts from zeros, so any byte no row covers stays 0; where rows overlap, the later row's bytes
// win.
inline Bytes Encode(std::size_t size, const std::vector<Field>& fields)
{
    Bytes bytes(size, 0);
    for (const Field& f : fields)
        Put(bytes, f);
    return bytes;
}

// ---- channel states ----

inline bool IsBandInUse(int channel, int slot)
{
    // The unused slots shift with the channel: channel 0 leaves slots 2, 5, 8… unused, channel 1
    // leaves 1, 4, 7…, so a band read from a neighbouring channel lands on a different pattern.
    return (slot + channel) % 3 != 2;
}

// The band numbers run backwards over the slots in use, so that a number read as a slot shows.
inline int BandNumber(int channel, int slot, int slots)
{
    // Counts the slots in use and those in use before slot. Channel 0 with 4 slots has 0, 1 and 3
    // in use, so slot 0 gets 2, slot 1 gets 1 and slot 3 gets 0. Only meaningful for a slot in
    // use.
    int inUse = 0;
    int before = 0;
    for (int k = 0; k < slots; ++k)
        if (IsBandInUse(channel, k)) {
            ++inUse;
            if (k < slot)
                ++before;
        }
    return inUse - 1 - before;
}

template <class Channel>
std::function<Channel&(CR7CDevice&)> ChannelOf(int channel)
{
    // Inputs are indexed by the channel itself; any other Channel type is taken as an output at
    // channel - 8, so channel 8 is outputs[0]. The lambda looks the channel up again on each call,
    // so it follows the device's current settings.
    if constexpr (std::is_same_v<Channel, CR7CInputChannel>)
        return [channel](CR7CDevice& d) -> Channel& { return d.GetCurrentSettings().inputs[std::size_t(channel)]; };
    else
        return
            [channel](CR7CDevice& d) -> Channel& { return d.GetCurrentSettings().outputs[std::size_t(channel - 8)]; };
}

template <class Channel>
void AddHeadFields(std::vector<Field>& rows, int c)
{
    const auto ch = ChannelOf<Channel>(c);
    // The head fields sit at the same offsets (12, 16, 20) in input and output blocks, so one
    // helper serves both.
    rows.push_back({"gain", 12, 4, -350 - 10 * c, -350 - 10 * c, [ch](CR7CDevice& d) { return ch(d).gain.gain; }});
    // Only the low two flag bits are compared; other bits the model may set in flags do not affect
    // this row.
    rows.push_back({"mute and polarity", 16, 1, c & 3, c & 3, [ch](CR7CDevice& d) { return ch(d).gain.flags & 3; }});
    rows.push_back({"delay", 20, 4, 1250 + 10 * c, 1250 + 10 * c, [ch](CR7CDevice& d) { return ch(d).delay.delay; }});
}

template <class Channel>
void AddBandFields(std::vector<Field>& rows, int c, int slots)
{
    const auto ch = ChannelOf<Channel>(c);
    for (int k = 0; k < slots; ++k) {
        // Each band slot is a 24-byte record starting at 32: type +0, frequency +4, gain +8, Q
        // +12, flags byte +16, number byte +17, state +20.
        const std::size_t at = 32 + 24 * std::size_t(k);
        const std::string band = "band slot " + std::to_string(k) + " ";
        auto slot = [ch, k](CR7CDevice& d) -> CFilterDynObj& { return ch(d).bands[std::size_t(k)]; };
        // An unused slot gets only its state (-1) and a number byte of 0xFF, which the model must
        // hold as -1. Its other bytes stay zero from Encode.
        if (!IsBandInUse(c, k)) {
            rows.push_back({band + "state", at + 20, 4, -1, -1, [slot](CR7CDevice& d) { return slot(d).bandState; }});
            rows.push_back(
                {band + "number", at + 17, 1, 0xFF, -1, [slot](CR7CDevice& d) { return slot(d).bandNumber; }});
            continue;
        }
        const int number = BandNumber(c, k, slots);
        const std::int32_t frequency = 20000 + 3000 * k + 100 * c;
        const std::int32_t gain = -600 + 70 * k + 9 * c;
        const std::int32_t q = 100 + 20 * k + c;
        // Bypass alternates with k + c, so adjacent slots and adjacent channels disagree.
        const std::int32_t bypass = (k + c) % 2;
        rows.push_back({band + "state", at + 20, 4, 0, 0, [slot](CR7CDevice& d) { return slot(d).bandState; }});
        rows.push_back(
            {band + "number", at + 17, 1, number, number, [slot](CR7CDevice& d) { return slot(d).bandNumber; }});
        rows.push_back(
            {band + "type", at, 4, FT_PARAMETRIC, FT_PARAMETRIC, [slot](CR7CDevice& d) { return slot(d).type; }});
        rows.push_back(
            {band + "frequency", at + 4, 4, frequency, frequency, [slot](CR7CDevice& d) { return slot(d).frequency; }});
        rows.push_back({band + "gain", at + 8, 4, gain, gain, [slot](CR7CDevice& d) { return slot(d).gain; }});
        rows.push_back({band + "Q", at + 12, 4, q, q, [slot](CR7CDevice& d) { return slot(d).q; }});
        rows.push_back({band + "bypass", at + 16, 1, bypass, bypass, [slot](CR7CDevice& d) { return slot(d).flags; }});
    }
}

template <class Channel>
void AddSourceFields(std::vector<Field>& rows, int c, std::size_t sourcesAt)
{
    const auto ch = ChannelOf<Channel>(c);
    // Four 16-byte source slots from sourcesAt (392 for inputs, 488 for outputs): gain +0, on byte
    // +4 of which only bit 0 is compared, source +8, kind byte +12.
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = sourcesAt + 16 * std::size_t(i);
        const auto n = std::size_t(i);
        const std::string slot = "source slot " + std::to_string(i) + " ";
        const std::int32_t gain = -1200 + 100 * i + 10 * c;
        rows.push_back(
            {slot + "gain", at, 4, gain, gain, [ch, n](CR7CDevice& d) { return ch(d).sourceGains[n].gain; }});
        rows.push_back({slot + "on", at + 4, 1, (i + c) % 2, (i + c) % 2,
                        [ch, n](CR7CDevice& d) { return ch(d).sourceGains[n].flags & 1; }});
        rows.push_back({slot + "source", at + 8, 4, (i + c) % 8, (i + c) % 8,
                        [ch, n](CR7CDevice& d) { return ch(d).sourceSelects[n].source; }});
        rows.push_back({slot + "kind", at + 12, 1, (i + c) % 4, (i + c) % 4,
                        [ch, n](CR7CDevice& d) { return ch(d).sourceSelects[n].enable; }});
    }
}

inline std::vector<Field> InputStateFields(int c)
{
    std::vector<Field> rows;
    AddHeadFields<CR7CInputChannel>(rows, c);
    AddBandFields<CR7CInputChannel>(rows, c, CR7CInputChannel::kBands);
    const auto ch = ChannelOf<CR7CInputChannel>(c);
    // The filter type is offset by the channel number, so each input expects a different type
    // value.
    const std::int32_t highPass = FT_CROSSOVER_HIGH_PASS + c;
    rows.push_back({"high-pass type", 224, 4, highPass, highPass, [ch](CR7CDevice& d) { return ch(d).highPass.type; }});
    rows.push_back({"high-pass frequency", 228, 4, 4000 + 100 * c, 4000 + 100 * c,
                    [ch](CR7CDevice& d) { return ch(d).highPass.frequency; }});
    rows.push_back({"high-pass bypass", 232, 1, c % 2, c % 2, [ch](CR7CDevice& d) { return ch(d).highPass.flags; }});
    // The model adds kMaxLevel: channel 2 writes -1100 and must read back 1100.
    rows.push_back({"compressor threshold", 236, 4, -1000 - 50 * c, -1000 - 50 * c + kMaxLevel,
                    [ch](CR7CDevice& d) { return ch(d).compressor.threshold; }});
    rows.push_back({"compressor attack", 240, 4, 1000 + 100 * c, 1000 + 100 * c,
                    [ch](CR7CDevice& d) { return ch(d).compressor.attack; }});
    rows.push_back({"compressor release", 244, 4, 100000 + 1000 * c, 100000 + 1000 * c,
                    [ch](CR7CDevice& d) { return ch(d).compressor.release; }});
    rows.push_back(
        {"compressor knee", 248, 4, 300 + 10 * c, 300 + 10 * c, [ch](CR7CDevice& d) { return ch(d).compressor.knee; }});
    rows.push_back({"compressor ratio", 252, 4, 2 + c, 2 + c, [ch](CR7CDevice& d) { return ch(d).compressor.ratio; }});
    // Dynamic band records are 44 bytes each from 260, with eleven 4- or 1-byte fields per record.
    for (int b = 0; b < CR7CInputChannel::kDynamicBands; ++b) {
        const std::size_t at = 260 + 44 * std::size_t(b);
        const auto n = std::size_t(b);
        const std::string band = "dynamic band " + std::to_string(b) + " ";
        auto deq = [ch, n](CR7CDevice& d) -> CDEQObj& { return ch(d).dynamicBands[n]; };
        // The top bit is always set, 0x20000000 is added when b + c is odd, and one of bits 0 to 3
        // is picked by (b + c) % 4: b = 1, c = 0 gives 0xA0000002.
        const std::uint32_t mode = ((b + c) % 2 != 0 ? 0xA0000000u : 0x80000000u) | (1u << ((b + c) % 4));
        const std::int32_t threshold = -1000 - 100 * b - 10 * c;
        rows.push_back({band + "type", at, 4, b, b, [deq](CR7CDevice& d) { return deq(d).type; }});
        rows.push_back({band + "frequency", at + 4, 4, 50000 + 10000 * b + 100 * c, 50000 + 10000 * b + 100 * c,
                        [deq](CR7CDevice& d) { return deq(d).frequency; }});
        rows.push_back({band + "gain", at + 8, 4, 700 + 100 * b + 10 * c, 700 + 100 * b + 10 * c,
                        [deq](CR7CDevice& d) { return deq(d).gain; }});
        rows.push_back(
            {band + "Q", at + 12, 4, 100 + 10 * b + c, 100 + 10 * b + c, [deq](CR7CDevice& d) { return deq(d).q; }});
        rows.push_back(
            {band + "bypass", at + 16, 1, (b + c) % 2, (b + c) % 2, [deq](CR7CDevice& d) { return deq(d).bypass; }});
        rows.push_back({band + "threshold", at + 20, 4, threshold, threshold + kMaxLevel,
                        [deq](CR7CDevice& d) { return deq(d).threshold; }});
        rows.push_back({band + "attack", at + 24, 4, 1000 + 100 * b + c, 1000 + 100 * b + c,
                        [deq](CR7CDevice& d) { return deq(d).attack; }});
        rows.push_back({band + "release", at + 28, 4, 100000 + 1000 * b + c, 100000 + 1000 * b + c,
                        [deq](CR7CDevice& d) { return deq(d).release; }});
        rows.push_back({band + "aux level", at + 32, 4, 300 + 10 * b + c, 300 + 10 * b + c,
                        [deq](CR7CDevice& d) { return deq(d).auxLevel; }});
        // c % 5 binds before the additions, so b = 1, c = 7 gives a ratio of 2 + 1 + 2 = 5.
        rows.push_back(
            {band + "ratio", at + 36, 4, 2 + b + c % 5, 2 + b + c % 5, [deq](CR7CDevice& d) { return deq(d).ratio; }});
        // reply is the int32 cast of mode, so Put writes the same four bytes, while model keeps
        // the unsigned value, 0xA0000002 rather than a negative number. The read widens the model
        // field to int64 for that comparison.
        rows.push_back({band + "mode", at + 40, 4, std::int32_t(mode), mode,
                        [deq](CR7CDevice& d) { return std::int64_t(deq(d).mode); }});
    }
    AddSourceFields<CR7CInputChannel>(rows, c, 392);
    return rows;
}

inline std::vector<Field> OutputStateFields(int c)
{
    std::vector<Field> rows;
    AddHeadFields<CR7COutputChannel>(rows, c);
    AddBandFields<CR7COutputChannel>(rows, c, CR7COutputChannel::kBands);
    const auto ch = ChannelOf<CR7COutputChannel>(c);
    // Output filter types run from the channel: high-pass rises from FT_CROSSOVER_HIGH_PASS at
    // channel 8, and low-pass starts at FT_CROSSOVER_LOW_PASS + 7 at channel 8 and falls by one
    // per channel.
    const std::int32_t highPass = FT_CROSSOVER_HIGH_PASS + c - 8;
    const std::int32_t lowPass = FT_CROSSOVER_LOW_PASS + 15 - c;
    rows.push_back({"high-pass type", 416, 4, highPass, highPass, [ch](CR7CDevice& d) { return ch(d).highPass.type; }});
    rows.push_back({"high-pass frequency", 420, 4, 4000 + 100 * c, 4000 + 100 * c,
                    [ch](CR7CDevice& d) { return ch(d).highPass.frequency; }});
    rows.push_back({"high-pass bypass", 424, 1, c % 2, c % 2, [ch](CR7CDevice& d) { return ch(d).highPass.flags; }});
    // The lock bytes sit right after the bypass bytes and use c % 3 and (c + 1) % 3, so the
    // high-pass and low-pass lock bytes of one output differ.
    rows.push_back(
        {"high-pass lock byte", 425, 1, c % 3, c % 3, [ch](CR7CDevice& d) { return ch(d).highPass.lockBits; }});
    rows.push_back({"low-pass type", 428, 4, lowPass, lowPass, [ch](CR7CDevice& d) { return ch(d).lowPass.type; }});
    rows.push_back({"low-pass frequency", 432, 4, 1800000 - 1000 * c, 1800000 - 1000 * c,
                    [ch](CR7CDevice& d) { return ch(d).lowPass.frequency; }});
    rows.push_back(
        {"low-pass bypass", 436, 1, (c + 1) % 2, (c + 1) % 2, [ch](CR7CDevice& d) { return ch(d).lowPass.flags; }});
    rows.push_back({"low-pass lock byte", 437, 1, (c + 1) % 3, (c + 1) % 3,
                    [ch](CR7CDevice& d) { return ch(d).lowPass.lockBits; }});
    // A manual two-band limiter: in automatic mode the device derives some fields from others.
    const int o = c - 8;
    // The two mode bytes at 484 and 485 follow the numeric limiter fields, which run from 440 to
    // 483.
    rows.push_back({"limiter automatic", 484, 1, 0, 0, [ch](CR7CDevice& d) { return ch(d).limiter.autoMode; }});
    rows.push_back({"limiter two bands", 485, 1, 1, 1, [ch](CR7CDevice& d) { return ch(d).limiter.bandMode; }});
    rows.push_back({"limiter threshold 1", 440, 4, -300 - 10 * c, -300 - 10 * c + kMaxLevel,
                    [ch](CR7CDevice& d) { return ch(d).limiter.threshold1; }});
    rows.push_back({"limiter attack 1", 444, 4, 2000 + 100 * c, 2000 + 100 * c,
                    [ch](CR7CDevice& d) { return ch(d).limiter.attack1; }});
    // The release factors are small counts based on the output index o, starting at 4, 5, 6 and 7
    // for the first output, so the four factors of one output all differ.
    rows.push_back(
        {"limiter release 1", 448, 4, 4 + o, 4 + o, [ch](CR7CDevice& d) { return ch(d).limiter.releaseFactor1; }});
    rows.push_back({"limiter clip threshold 1", 452, 4, 400 + 10 * c, 400 + 10 * c,
                    [ch](CR7CDevice& d) { return ch(d).limiter.clipThreshold1; }});
    rows.push_back({"limiter clip release 1", 456, 4, 5 + o, 5 + o,
                    [ch](CR7CDevice& d) { return ch(d).limiter.clipReleaseFactor1; }});
    rows.push_back({"limiter threshold 2", 460, 4, -400 - 10 * c, -400 - 10 * c + kMaxLevel,
                    [ch](CR7CDevice& d) { return ch(d).limiter.threshold2; }});
    rows.push_back({"limiter attack 2", 464, 4, 3000 + 100 * c, 3000 + 100 * c,
                    [ch](CR7CDevice& d) { return ch(d).limiter.attack2; }});
    rows.push_back(
        {"limiter release 2", 468, 4, 6 + o, 6 + o, [ch](CR7CDevice& d) { return ch(d).limiter.releaseFactor2; }});
    rows.push_back({"limiter clip threshold 2", 472, 4, 500 + 10 * c, 500 + 10 * c,
                    [ch](CR7CDevice& d) { return ch(d).limiter.clipThreshold2; }});
    rows.push_back({"limiter clip release 2", 476, 4, 7 + o, 7 + o,
                    [ch](CR7CDevice& d) { return ch(d).limiter.clipReleaseFactor2; }});
    rows.push_back({"limiter split", 480, 4, 150000 + 1000 * c, 150000 + 1000 * c,
                    [ch](CR7CDevice& d) { return ch(d).limiter.splitFrequency; }});
    AddSourceFields<CR7COutputChannel>(rows, c, 488);
    return rows;
}

// Channels below 8 are inputs; every other number is handed to the output table, which subtracts
// 8.
inline std::vector<Field> StateFields(int channel)
{
    return channel < 8 ? InputStateFields(channel) : OutputStateFields(channel);
}

// ---- output locks: the five records (56 bytes) and the band records behind them ----

inline int BandLockCount(int output)
{
    // Gives 2, 3, 4, 2, … band lock records for outputs 0, 1, 2, 3, …, so the size of the band
    // block varies between outputs.
    return 2 + output % 3;
}

// The records of a preset differ from those of the current settings and of every other preset.
inline std::vector<Field> LockFields(int o, int preset = 0)
{
    // The preset enters each row either added in or shifted into the second byte of the flags:
    // output 1 of preset 2 gets gain flags 0x11 + 1 + 0x200 = 0x212.
    auto locks = [o, preset](CR7CDevice& d) -> CR7COutputLocks& { return d.LocksOfPreset(preset)[o]; };
    const int p = preset;
    // One 56-byte record of pairs and flags: gain limits are int16 at 0 and 2, the filter and
    // delay limits int32, the limiter threshold limits int16 from 44, and the limiter flags int32
    // at 52.
    std::vector<Field> rows = {
        {"gain minimum", 0, 2, -2000 - o - p, -2000 - o - p, [locks](CR7CDevice& d) { return locks(d).gain.minimum; }},
        {"gain maximum", 2, 2, 600 + o + p, 600 + o + p, [locks](CR7CDevice& d) { return locks(d).gain.maximum; }},
        {"gain flags", 4, 4, 0x11 + o + (p << 8), 0x11 + o + (p << 8),
         [locks](CR7CDevice& d) { return locks(d).gain.flags; }},
        {"delay minimum", 8, 4, o + p, o + p, [locks](CR7CDevice& d) { return locks(d).delay.minimum; }},
        {"delay maximum", 12, 4, 3000 + 10 * o, 3000 + 10 * o,
         [locks](CR7CDevice& d) { return locks(d).delay.maximum; }},
        {"delay flags", 16, 4, 0x2 + o + (p << 8), 0x2 + o + (p << 8),
         [locks](CR7CDevice& d) { return locks(d).delay.flags; }},
        {"high-pass minimum", 20, 4, 2000 + o + p, 2000 + o + p,
         [locks](CR7CDevice& d) { return locks(d).highPass.minimum; }},
        {"high-pass maximum", 24, 4, 50000 + o, 50000 + o,
         [locks](CR7CDevice& d) { return locks(d).highPass.maximum; }},
        {"high-pass flags", 28, 4, 0x30 + o + (p << 8), 0x30 + o + (p << 8),
         [locks](CR7CDevice& d) { return locks(d).highPass.flags; }},
        {"low-pass minimum", 32, 4, 100000 + o + p, 100000 + o + p,
         [locks](CR7CDevice& d) { return locks(d).lowPass.minimum; }},
        {"low-pass maximum", 36, 4, 2000000 - o, 2000000 - o,
         [locks](CR7CDevice& d) { return locks(d).lowPass.maximum; }},
        {"low-pass flags", 40, 4, 0x40 + o + (p << 8), 0x40 + o + (p << 8),
         [locks](CR7CDevice& d) { return locks(d).lowPass.flags; }},
        {"limiter threshold 2 minimum", 44, 2, -3000 + o + p, -3000 + o + p,
         [locks](CR7CDevice& d) { return locks(d).limiter.threshold2Minimum; }},
        {"limiter threshold 2 maximum", 46, 2, 2200 - o, 2200 - o,
         [locks](CR7CDevice& d) { return locks(d).limiter.threshold2Maximum; }},
        {"limiter threshold 1 minimum", 48, 2, -2900 + o + p, -2900 + o + p,
         [locks](CR7CDevice& d) { return locks(d).limiter.threshold1Minimum; }},
        {"limiter threshold 1 maximum", 50, 2, 2100 - o, 2100 - o,
         [locks](CR7CDevice& d) { return locks(d).limiter.threshold1Maximum; }},
        {"limiter flags", 52, 4, 0x50 + o + (p << 8), 0x50 + o + (p << 8),
         [locks](CR7CDevice& d) { return locks(d).limiter.flags; }},
    };
    return rows;
}

// Band record j (24 bytes) belongs to the band slot that shows number j in the same settings.
inline std::vector<Field> BandLockFields(int o, int preset = 0)
{
    // Band lock records are laid out by band number, not by slot. The read resolves number j to a
    // slot of the same preset, so a lock applied by slot index instead of number fails here.
    const int channel = 8 + o;
    const int p = preset;
    std::vector<Field> rows;
    for (int j = 0; j < BandLockCount(o); ++j) {
        const std::size_t at = 24 * std::size_t(j);
        auto band = [o, channel, j, preset](CR7CDevice& d) -> CFilterDynObjLock& {
            // A negative result, meaning no slot shows number j, falls back to slot 0, so the
            // index never goes below zero.
            const int slot = d.FindBandSlot(channel, j, preset);
            return d.LocksOfPreset(preset)[o].bands[std::size_t(slot < 0 ? 0 : slot)];
        };
        const std::string name = "band record " + std::to_string(j) + " ";
        rows.push_back({name + "gain minimum", at, 2, -1500 - j - p, -1500 - j - p,
                        [band](CR7CDevice& d) { return band(d).gainMinimum; }});
        rows.push_back({name + "gain maximum", at + 2, 2, 1500 + j, 1500 + j,
                        [band](CR7CDevice& d) { return band(d).gainMaximum; }});
        rows.push_back({name + "Q minimum", at + 4, 4, 40 + j + p, 40 + j + p,
                        [band](CR7CDevice& d) { return band(d).qMinimum; }});
        rows.push_back(
            {name + "Q maximum", at + 8, 4, 1000 + j, 1000 + j, [band](CR7CDevice& d) { return band(d).qMaximum; }});
        rows.push_back({name + "frequency minimum", at + 12, 4, 2000 + j + p, 2000 + j + p,
                        [band](CR7CDevice& d) { return band(d).frequencyMinimum; }});
        rows.push_back({name + "frequency maximum", at + 16, 4, 2000000 - j, 2000000 - j,
                        [band](CR7CDevice& d) { return band(d).frequencyMaximum; }});
        // 16 * o keeps each output's flags apart, since j stays below 16 and the preset sits in
        // the second byte.
        rows.push_back({name + "flags", at + 20, 4, 0x60 + 16 * o + j + (p << 8), 0x60 + 16 * o + j + (p << 8),
                        [band](CR7CDevice& d) { return band(d).flags; }});
    }
    return rows;
}

// ---- module slots, in the emulator's record form (the 177 reply from its byte 12) ----

inline std::string ModuleText(const char* what, int slot, int preset = 0)
{
    // Preset 0 gives "Front 3"; preset 2 gives "Front 3 of 2", so texts differ between presets.
    return std::string(what) + " " + std::to_string(slot) + (preset == 0 ? "" : " of " + std::to_string(preset));
}

// One channel each, on the output of the slot's number, so that an output's source slots stay its own.
inline Bytes ModuleRecord(int s, int preset = 0)
{
    // Builds the whole 552-byte reply at reply offsets and then drops its first 12 bytes, so every
    // record offset is the reply offset minus 12.
    ReplyBytes bytes(552);
    // Sixteen bytes from 12 hold 16 * s + i + 1 + preset: slot 1 of preset 0 gives 17 to 32. The
    // uint8 cast wraps any value above 255.
    for (int i = 0; i < 16; ++i)
        bytes.Byte(12 + std::size_t(i), std::uint8_t(16 * s + i + 1 + preset));
    bytes.Text(28, ModuleText("Front", s, preset)).Text(92, ModuleText("Top", s, preset));
    bytes.Text(228, ModuleText("Notes", s, preset));
    // Six 12-byte texts from 156 read "C", the slot and the index, so slot 1 gives "C10" to "C15".
    for (int k = 0; k < 6; ++k)
        bytes.Text(156 + 12 * std::size_t(k), "C" + std::to_string(s) + std::to_string(k));
    bytes.Byte(484, 1).Int(488, 3 + s + 10 * preset);
    // Only odd slots get text at 492; even slots leave those bytes zero, so both an empty and a
    // filled text are read.
    if (s % 2 != 0)
        bytes.Text(492, ModuleText("pw", s, preset));
    bytes.Byte(524, std::uint8_t(s));
    // The five bytes after the slot's own channel byte are 0xFF, so each record names exactly one
    // channel.
    for (int k = 1; k < 6; ++k)
        bytes.Byte(524 + std::size_t(k), 0xFF);
    bytes.Int(532, -250 - 10 * s - preset).Byte(536, std::uint8_t(s & 3));
    bytes.Int(540, 700 + s + 100 * preset).Int(544, 20 + s + preset);
    return Bytes(bytes.data.begin() + 12, bytes.data.end());
}

// ---- source triplets and sets ----

inline std::int32_t TripletSource(int input, int entry, int preset = 0)
{
    // Entries of one input step by 2: input 0 of preset 0 gives sources 1, 3 and 5. Input 3, entry
    // 2, preset 1 gives (3 + 4 + 1 + 1) % 8 = 1.
    return (input + 2 * entry + 1 + preset) % 8;
}

inline std::uint8_t TripletKind(int input, int entry, int preset = 0)
{
    // The +1 keeps the kind in 1 to 3, so it is never 0.
    return std::uint8_t((input + entry + preset) % 3 + 1);
}

inline Bytes TripletEntries(int input, int preset = 0)
{
    ReplyBytes bytes(CEmuR7CDevice::kTripletSize);
    // Three 8-byte entries: the source as int32 at +0 and the kind byte at +4.
    for (int l = 0; l < 3; ++l) {
        const std::size_t at = 8 * std::size_t(l);
        bytes.Int(at, TripletSource(input, l, preset)).Byte(at + 4, TripletKind(input, l, preset));
    }
    return bytes.data;
}

inline std::int32_t SetSource(int entry)
{
    // Since 5 and 8 share no factor, entries 0 to 7 take every source once (3, 0, 5, 2, 7, 4, 1,
    // 6), and the pattern repeats every eight entries.
    return (5 * entry + 3) % 8;
}

inline std::uint8_t SetKind(int entry)
{
    return std::uint8_t(entry % 4);
}

inline Bytes SetEntries()
{
    ReplyBytes bytes(CEmuR7CDevice::kSetsSize);
    // Thirty-two 8-byte entries, source at +0 and kind at +4. They take no preset, so only preset
    // 0 receives them, through Install.
    for (int e = 0; e < 32; ++e)
        bytes.Int(8 * std::size_t(e), SetSource(e)).Byte(8 * std::size_t(e) + 4, SetKind(e));
    return bytes.data;
}

// Gives the emulated device the whole state of the current settings.
inline void Install(CEmuR7CDevice& emu)
{
    // The block size follows the same c < 8 split as StateFields, so input and output rows land in
    // blocks of their own kind.
    for (int c = 0; c < CEmuR7CDevice::kChannels; ++c)
        emu.SetChannelState(
            c, Encode(c < 8 ? CEmuR7CDevice::kInputStateSize : CEmuR7CDevice::kOutputStateSize, StateFields(c)));
    // Each output gets its 56-byte lock record block and a band lock block of kBandLockSize times
    // its BandLockCount. The counts here and in BandLockFields must agree, or Put writes past the
    // block.
    for (int o = 0; o < CEmuR7CDevice::kOutputs; ++o)
        emu.SetLocks(0, o, Encode(CEmuR7CDevice::kLockRecordsSize, LockFields(o)),
                     Encode(CEmuR7CDevice::kBandLockSize * std::size_t(BandLockCount(o)), BandLockFields(o)));
    for (int s = 0; s < CEmuR7CDevice::kModuleSlots; ++s)
        emu.SetModuleRecord(0, s, ModuleRecord(s));
    for (int input = 0; input < CEmuR7CDevice::kInputs; ++input)
        emu.SetTriplet(0, input, TripletEntries(input));
    // Source sets are written once, for preset 0; InstallPreset leaves them alone.
    emu.SetSourceSets(0, SetEntries());
}

// A used preset's lock records, module records and triplets; its channel blocks are the caller's.
inline void InstallPreset(CEmuR7CDevice& emu, int preset)
{
    // The preset is marked used before its records are set, and its locks, module records and
    // triplets take the preset number, so they differ from those Install gives preset 0.
    emu.SetUsed(preset, true);
    for (int o = 0; o < CEmuR7CDevice::kOutputs; ++o)
        emu.SetLocks(preset, o, Encode(CEmuR7CDevice::kLockRecordsSize, LockFields(o, preset)),
                     Encode(CEmuR7CDevice::kBandLockSize * std::size_t(BandLockCount(o)), BandLockFields(o, preset)));
    for (int s = 0; s < CEmuR7CDevice::kModuleSlots; ++s)
        emu.SetModuleRecord(preset, s, ModuleRecord(s, preset));
    for (int input = 0; input < CEmuR7CDevice::kInputs; ++input)
        emu.SetTriplet(preset, input, TripletEntries(input, preset));
}

} // namespace r7c_distinct_state
