#pragma once
// Little-endian packing shared by the processing blocks: payloads are built by appending, block images are
// read and written in place.

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace block_bytes {

inline void PutInt(std::vector<std::uint8_t>& out, std::int32_t value)
{
    std::uint8_t bytes[4];
    boost::endian::store_little_s32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

inline void PutByte(std::vector<std::uint8_t>& out, std::uint8_t value)
{
    out.push_back(value);
}

inline std::int32_t GetInt(const std::uint8_t* p)
{
    return boost::endian::load_little_s32(p);
}
inline void SetInt(std::uint8_t* p, std::int32_t value)
{
    boost::endian::store_little_s32(p, value);
}

// Limits compared as unsigned words: a negative value counts as a very large one.
inline std::int32_t ClampUnsigned(std::int32_t value, std::int32_t low, std::int32_t high)
{
    const auto v = std::uint32_t(value);
    if (v > std::uint32_t(high))
        return high;
    if (v < std::uint32_t(low))
        return low;
    return value;
}

inline std::int32_t ClampSigned(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return std::max(low, std::min(value, high));
}

inline bool InRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

// A word from a device or a file counted from an offset (a threshold the device holds relative to its maximum
// level), and back: reckoned wide and limited to what a word holds, so that a word far out of range stays out of
// range for the block's own limits to bring in, rather than wrapping round (or overflowing) into some other value.
inline std::int32_t AddLimited(std::int32_t value, std::int32_t offset)
{
    const std::int64_t sum = std::int64_t(value) + offset;
    return std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}
inline std::int32_t SubtractLimited(std::int32_t value, std::int32_t offset)
{
    const std::int64_t difference = std::int64_t(value) - offset;
    return std::int32_t(std::clamp<std::int64_t>(difference, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace block_bytes
