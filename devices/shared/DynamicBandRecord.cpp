/*
 * Unpacks a dynamic EQ band record into parameter values. It reads 32-bit words at fixed byte
 * offsets through block_bytes.
 */
#include "devices/shared/DynamicBandRecord.h"

#include "comm/dsp/BlockBytes.h"

namespace dynamic_band_record {

std::vector<CParamValue> Values(std::int32_t key, int channel, int kind, int band, const std::uint8_t* record,
                                std::int32_t maxLevel)
{
    // Each field sits four bytes after the one before it. Only the bypass at offset 16 is read as
    // a single byte.
    auto word = [record](int at) { return block_bytes::GetInt(record + at); };
    auto at = [&](int param) { return CParamAddress(key, channel, kind, param, band, 0); };
    // The mode word at offset 40 holds two parameters: its low byte and its bits 28-31. For
    // example, 0x30000002 gives 2 and 3.
    const auto mode = std::uint32_t(word(40));
    return {
        CParamValue(at(4), word(0), PVT_INDEX),
        CParamValue(at(2), word(4), PVT_FREQUENCY),
        CParamValue(at(1), word(8)),
        CParamValue(at(3), word(12), PVT_Q),
        CParamValue(at(11), record[16], PVT_BOOL),
        CParamValue(at(5), block_bytes::AddLimited(word(20), maxLevel)),
        CParamValue(at(7), word(24), PVT_TIME),
        CParamValue(at(8), word(28), PVT_TIME),
        CParamValue(at(9), word(32)),
        CParamValue(at(6), word(36), PVT_INTEGER),
        CParamValue(at(10), std::int32_t(mode & 0xFF), PVT_INDEX),
        CParamValue(at(12), std::int32_t(mode >> 28), PVT_INDEX),
    };
}

} // namespace dynamic_band_record
