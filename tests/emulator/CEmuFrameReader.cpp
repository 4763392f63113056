/*
 * Buffers a connection's bytes and cuts whole frames off the front: Next copies out a frame only
 * once its full payload has arrived, then moves m_start past it, emptying the buffer when
 * everything is consumed.
 */
#include "tests/emulator/CEmuFrameReader.h"

void CEmuFrameReader::Append(const uint8_t* data, size_t size)
{
    if (m_start > 0 && m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
}

std::optional<CEmuFrame> CEmuFrameReader::Next()
{
    if (m_broken || BufferedBytes() < size_t(CEmuFrame::kHeaderSize))
        return std::nullopt;
    const uint8_t* p = m_buffer.data() + m_start;
    // Read unsigned, so a negative length such as -1 becomes 4294967295 and breaks the stream
    // instead of passing the limit.
    const uint32_t length = uint32_t(EmuGetInt32(p + 12));
    if (length > uint32_t(CEmuFrame::kMaxPayload)) {
        m_broken = true;
        return std::nullopt;
    }
    if (BufferedBytes() < CEmuFrame::kHeaderSize + length)
        return std::nullopt;
    CEmuFrame frame{EmuGetInt32(p), EmuGetInt32(p + 4), EmuGetInt32(p + 8),
                    std::vector<uint8_t>(p + CEmuFrame::kHeaderSize, p + CEmuFrame::kHeaderSize + length)};
    m_start += CEmuFrame::kHeaderSize + length;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return frame;
}
