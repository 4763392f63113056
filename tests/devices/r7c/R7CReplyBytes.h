#pragma once
// Payloads of the R7C's read-back replies and object frames, written field by field from their byte layouts:
// little-endian words at fixed offsets of a zeroed buffer of the layout's size.

#include "comm/dsp/FilterType.h"

#include <cstdint>
#include <string>
#include <vector>

class ReplyBytes {
public:
    explicit ReplyBytes(std::size_t size) : data(size, 0) {}

    ReplyBytes& Int(std::size_t at, std::int32_t value)
    {
        for (std::size_t i = 0; i < 4; ++i)
            data[at + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
        return *this;
    }
    ReplyBytes& Byte(std::size_t at, std::uint8_t value)
    {
        data[at] = value;
        return *this;
    }
    // The text's bytes from `at`, no terminator written (the buffer is zeroed).
    ReplyBytes& Text(std::size_t at, const std::string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            data[at + i] = std::uint8_t(text[i]);
        return *this;
    }

    std::vector<std::uint8_t> data;
};

inline std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t fewer)
{
    bytes.resize(bytes.size() - fewer);
    return bytes;
}

inline std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::int32_t word)
{
    ReplyBytes patched(0);
    patched.data = std::move(bytes);
    return patched.Int(at, word).data;
}

inline std::vector<std::uint8_t> PatchedByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t byte)
{
    bytes[at] = byte;
    return bytes;
}

// One band record of a channel state: the slot it sits in and the number it shows (-1: the slot is not in use).
struct R7CBandRecord {
    int slot;
    int number;
    std::int32_t frequency = 100000;
    std::int32_t gain = 0;
    std::int32_t q = 100;
    std::uint8_t bypass = 0;
};

namespace r7c_reply_bytes {

inline void PutBands(ReplyBytes& bytes, int slots, const std::vector<R7CBandRecord>& bands)
{
    for (int k = 0; k < slots; ++k)
        bytes.Int(std::size_t(32 + 24 * k + 20), -1);
    for (const R7CBandRecord& b : bands) {
        const std::size_t at = std::size_t(32 + 24 * b.slot);
        bytes.Int(at, FT_PARAMETRIC).Int(at + 4, b.frequency).Int(at + 8, b.gain).Int(at + 12, b.q);
        bytes.Byte(at + 16, b.bypass).Byte(at + 17, std::uint8_t(b.number)).Int(at + 20, b.number < 0 ? -1 : 0);
    }
}

// Gain -350 (polarity on), delay 1250; source slot `sourceSlot` at -1200, on, source 5 of kind 1.
inline void PutChannelHead(ReplyBytes& bytes, int channel, std::size_t sourcesAt, int sourceSlot)
{
    bytes.Int(0, channel).Int(12, -350).Byte(16, 0x2).Int(20, 1250);
    const std::size_t at = sourcesAt + 16 * std::size_t(sourceSlot);
    bytes.Int(at, -1200).Byte(at + 4, 1).Int(at + 8, 5).Byte(at + 12, 1);
}

} // namespace r7c_reply_bytes

// The 179 reply of output channel 8-15: bands as given, high-pass at 40 Hz bypassed, low-pass at 18 kHz, a
// one-band manual limiter at -3 dB relative with 2 ms attacks, source slot 1 as PutChannelHead says.
inline std::vector<std::uint8_t> R7COutputState(int channel, const std::vector<R7CBandRecord>& bands)
{
    ReplyBytes bytes(552);
    r7c_reply_bytes::PutChannelHead(bytes, channel, 488, 1);
    r7c_reply_bytes::PutBands(bytes, 16, bands);
    bytes.Int(416, FT_CROSSOVER_HIGH_PASS).Int(420, 4000).Byte(424, 1);
    bytes.Int(428, FT_CROSSOVER_LOW_PASS).Int(432, 1800000);
    bytes.Int(440, -300).Int(444, 2000).Int(448, 16).Int(452, 400).Int(456, 16);
    bytes.Int(460, -300).Int(464, 2000).Int(468, 16).Int(472, 400).Int(476, 16).Int(480, 200000);
    return bytes.data;
}

// The 179 reply of input channel 0-7: bands as given, high-pass at 40 Hz, compressor at -10 dB relative, three
// dynamic bands at 1 kHz (band 1 with mode word 0xA0000021), source slot 3 as PutChannelHead says.
inline std::vector<std::uint8_t> R7CInputState(int channel, const std::vector<R7CBandRecord>& bands)
{
    ReplyBytes bytes(456);
    r7c_reply_bytes::PutChannelHead(bytes, channel, 392, 3);
    r7c_reply_bytes::PutBands(bytes, 8, bands);
    bytes.Int(224, FT_CROSSOVER_HIGH_PASS).Int(228, 4000);
    bytes.Int(236, -1000).Int(240, 1000).Int(244, 100000).Int(248, 300).Int(252, 4);
    for (std::size_t band = 0; band < 3; ++band) {
        const std::size_t at = 260 + 44 * band;
        bytes.Int(at + 4, 100000).Int(at + 8, 1200).Int(at + 12, 100).Int(at + 20, -1000);
        bytes.Int(at + 24, 1000).Int(at + 28, 100000).Int(at + 36, 4).Int(at + 40, 1);
    }
    bytes.Int(260 + 44 + 40, std::int32_t(0xA0000021u));
    return bytes.data;
}

// The 181 reply of output channel 8-15 of a preset: the five fixed records, then `bands` band records whose
// Q maximum is 1000 + the record's number. The band records start 4 bytes after the count for the current
// settings and 6 for a preset.
inline std::vector<std::uint8_t> R7COutputLocksReply(int channel, int preset, int bands)
{
    const std::size_t recordsAt = preset == 0 ? 72 : 74;
    ReplyBytes bytes(recordsAt + 24 * std::size_t(bands));
    bytes.Int(0, channel).Int(4, preset).Int(8, std::int32_t(bytes.data.size()) - 12);
    bytes.Byte(12, 0x30).Byte(13, 0xF8).Byte(14, 0x58).Byte(15, 0x02).Int(16, 0x11); // gain -2000..600
    bytes.Int(20, 0).Int(24, 3000).Int(28, 0x2);                                     // delay
    bytes.Int(32, 2000).Int(36, 50000).Int(40, 0x33);                                // high-pass
    bytes.Int(44, 100000).Int(48, 2000000).Int(52, 0);                               // low-pass
    bytes.Byte(62, 4).Int(64, 0);                                                    // limiter
    bytes.Byte(68, std::uint8_t(bands));
    for (int j = 0; j < bands; ++j)
        bytes.Int(recordsAt + 24 * std::size_t(j) + 8, 1000 + j);
    return bytes.data;
}

// The 177 reply of a module slot (preset 0) or of a preset's library entry, in the arrangement of each: identifier
// ending in 0x5A, "Main left", "Two-way top", channel names "Low" and "High", notes, two channels on outputs 4 and
// 5, file version 3, the password, gain -250 muted, delays 700 and 20.
inline std::vector<std::uint8_t> R7CModuleReply(int slot, int preset, const std::string& password)
{
    ReplyBytes bytes(552);
    bytes.Int(0, slot).Int(4, preset).Byte(27, 0x5A);
    bytes.Text(28, "Main left").Text(92, "Two-way top").Text(156, "Low").Text(168, "High").Text(228, "Notes");
    if (preset == 0)
        bytes.Byte(484, 2).Int(488, 3).Text(492, password).Byte(524, 4).Byte(525, 5);
    else
        bytes.Byte(484, 4).Byte(485, 5).Int(492, 2).Int(496, 3).Text(500, password);
    bytes.Int(532, -250).Byte(536, 1).Int(540, 700).Int(544, 20);
    return bytes.data;
}
