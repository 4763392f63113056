#pragma once
// Expected frames and block images, written field by field from the documented layouts, independently of the
// blocks' own packing.

#include "comm/CDeviceMessage.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"

#include <cstdint>
#include <memory>
#include <vector>

class WireBytes {
public:
    WireBytes& I32(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
        return *this;
    }
    WireBytes& U8(std::uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    // Filler bytes of an image: the blocks must leave them as they found them.
    WireBytes& Filler(int count)
    {
        m_bytes.insert(m_bytes.end(), std::size_t(count), kFiller);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    operator std::vector<std::uint8_t>() const { return m_bytes; }

    static constexpr std::uint8_t kFiller = 0xEE;

private:
    std::vector<std::uint8_t> m_bytes;
};

// What a frame says, for comparisons with readable failures.
struct FrameView {
    std::int32_t index = 0;
    std::int32_t subIndex = 0;
    std::int32_t command = 0;
    std::vector<std::uint8_t> payload;
    bool awaitsReply = true;
    std::int32_t timeout = CDeviceMessage::DEFAULT_TIMEOUT;

    friend bool operator==(const FrameView&, const FrameView&) = default;
};

inline FrameView View(const std::unique_ptr<CDeviceMessage>& message)
{
    if (!message)
        return {};
    return {message->GetIndex(),    message->GetSubIndex(),
            message->GetCommand(),  {message->GetPayload(), message->GetPayload() + message->GetLength()},
            message->AwaitsReply(), message->GetTimeout()};
}

inline std::ostream& operator<<(std::ostream& out, const FrameView& frame)
{
    out << "{" << frame.index << ", " << frame.subIndex << ", " << frame.command << ", [";
    for (std::uint8_t b : frame.payload)
        out << int(b) << " ";
    return out << "], reply " << frame.awaitsReply << ", timeout " << frame.timeout << "}";
}

// Address of a block parameter on device 7.
inline CParamAddress At(std::int32_t channel, std::int32_t objectType, std::int32_t paramId, std::int32_t subIndex = 0,
                        std::int32_t extra = 0)
{
    return CParamAddress(7, channel, objectType, paramId, subIndex, extra);
}

inline CParamValue Int(const CParamAddress& address, std::int32_t value)
{
    return CParamValue(address, value, PVT_INTEGER);
}

inline CParamValue Hundredths(const CParamAddress& address, std::int32_t value)
{
    return CParamValue(address, value);
}

// Writes the block into a buffer of filler bytes and returns the bytes it claims to span.
template <class Block>
std::vector<std::uint8_t> Image(const Block& block, int (Block::*write)(std::uint8_t*) const = &Block::WriteBlock)
{
    std::vector<std::uint8_t> buffer(256, WireBytes::kFiller);
    const int size = (block.*write)(buffer.data());
    buffer.resize(std::size_t(size));
    return buffer;
}
