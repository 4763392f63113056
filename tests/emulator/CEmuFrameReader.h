#pragma once
// Cuts the byte stream of one connection into frames, keeping a frame that is split across reads until the rest
// arrives. A header that declares a payload over the limit marks the stream broken: the emulated device then
// closes the connection, as nothing after it can be framed.

#include "tests/emulator/CEmuFrame.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CEmuFrameReader {
public:
    void Append(const uint8_t* data, size_t size);
    // The next complete frame, or nothing until more bytes arrive (or for good once the stream is broken).
    std::optional<CEmuFrame> Next();
    bool IsBroken() const { return m_broken; }
    size_t BufferedBytes() const { return m_buffer.size() - m_start; }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    bool m_broken = false;
};
