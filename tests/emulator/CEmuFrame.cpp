/*
 * Little-endian helpers and the frame encoding. A frame is four int32 header words (index,
 * sub-index, command, payload length) followed by the payload.
 */
#include "tests/emulator/CEmuFrame.h"

#include <boost/endian/conversion.hpp>

void EmuPutInt32(std::vector<uint8_t>& out, int32_t value)
{
    uint8_t bytes[4];
    boost::endian::store_little_s32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Writes in place without growing the vector, so `bytes` must already hold at least at + 4 bytes.
void EmuPutInt32At(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    boost::endian::store_little_s32(bytes.data() + at, value);
}

std::vector<uint8_t> EmuWords(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes;
    for (int32_t word : words)
        EmuPutInt32(bytes, word);
    return bytes;
}

int32_t EmuGetInt32(const uint8_t* p)
{
    return boost::endian::load_little_s32(p);
}

CEmuFrame CEmuFrame::WithValue(int32_t index, int32_t subIndex, int32_t command, int32_t value)
{
    CEmuFrame frame{index, subIndex, command, {}};
    EmuPutInt32(frame.payload, value);
    return frame;
}

std::vector<uint8_t> CEmuFrame::Encode() const
{
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + payload.size());
    EmuPutInt32(out, index);
    EmuPutInt32(out, subIndex);
    EmuPutInt32(out, command);
    EmuPutInt32(out, int32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

int32_t CEmuFrame::ValueAt(size_t offset) const
{
    // A payload too short for the word gives 0. For example, a start frame carrying only the
    // length reads its kind at offset 4 as 0.
    if (payload.size() < offset + 4)
        return 0;
    return EmuGetInt32(payload.data() + offset);
}
