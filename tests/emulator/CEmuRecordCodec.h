#pragma once
// How the emulated DSP devices write and read their records field by field: each record lists its fields once,
// with their places in the two layouts a device uses for a channel (the parameter blocks it reads and writes, and
// the channel answer it writes), so that both layouts come from one description. The emulator's own knowledge of
// the wire, never the program's classes.

#include "tests/emulator/CEmuFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu_records {

inline void PutAt(uint8_t* at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(uint32_t(value) >> (8 * i));
}

// Where a field sits in one layout of its record: offset and width (1 or 4 bytes), or nowhere in that layout. A
// mask keeps only some of the bits.
struct Place {
    int at = -1;
    int width = 0;
    uint32_t mask = 0xFFFFFFFFu;
};
inline constexpr Place Word(int at)
{
    return {at, 4};
}
inline constexpr Place Byte(int at, uint32_t mask = 0xFFu)
{
    return {at, 1, mask};
}
inline constexpr Place Nowhere{};

// The two layouts of a channel's settings: the parameter blocks (read and written) and the channel-information
// answer (written only).
enum class Layout { Block, Answer };

// Writes or reads records of one layout one after the other. Each record lists its fields once, with their places
// in both layouts; the codec uses the places of its own layout, from the record's start, and moves on by the
// record's size in that layout. Writing fills the bytes no field covers with zeros.
class RecordCodec {
public:
    RecordCodec(Layout layout, std::vector<uint8_t>& out) : m_layout(layout), m_out(&out) {}
    RecordCodec(Layout layout, const uint8_t* in, size_t size) : m_layout(layout), m_in(in), m_size(size) {}

    template <typename Fields>
    void Record(size_t blockSize, size_t answerSize, Fields&& fields)
    {
        const size_t size = m_layout == Layout::Block ? blockSize : answerSize;
        if (m_out)
            m_out->resize(m_base + size, 0);
        fields();
        m_base += size;
    }

    template <typename T>
    void operator()(T& value, Place block, Place answer)
    {
        const Place& place = m_layout == Layout::Block ? block : answer;
        if (place.at < 0)
            return;
        const size_t at = m_base + size_t(place.at);
        if (m_out) {
            const uint32_t bits = uint32_t(int32_t(value)) & place.mask;
            if (place.width == 4)
                PutAt(m_out->data() + at, int32_t(bits));
            else
                (*m_out)[at] = uint8_t(bits);
        } else if (at + size_t(place.width) <= m_size) {
            value = T(place.width == 4 ? EmuGetInt32(m_in + at) : int32_t(int8_t(m_in[at])));
        }
    }

private:
    Layout m_layout;
    std::vector<uint8_t>* m_out = nullptr;
    const uint8_t* m_in = nullptr;
    size_t m_size = 0;
    size_t m_base = 0;
};

} // namespace emu_records
