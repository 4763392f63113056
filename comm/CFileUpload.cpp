/*
 * Loads a whole file into memory and hands it out in chunks of a fixed size, counting the chunks
 * handed out. Open resets the object and records the path, chunk size and active flag before
 * reading, so a failed open leaves it active and empty. GetNextChunk advances the counter and
 * marks the upload finished on the short last chunk. GetProgress derives a percentage from that
 * counter.
 */
#include "comm/CFileUpload.h"

#include <fstream>
#include <iterator>
#include <limits>

bool CFileUpload::Open(const std::filesystem::path& path, std::int32_t chunkSize)
{
    Reset();
    m_chunkSize = chunkSize;
    m_active = true;
    m_path = path;
    std::ifstream file(path, std::ios::binary);
    if (!file || chunkSize <= 0)
        return false;
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Frames carry the length as an int32; a file beyond that cannot be announced to a device.
    if (file.bad() || data.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        return false;
    m_data = std::move(data);
    m_length = std::int32_t(m_data.size());
    return true;
}

void CFileUpload::Reset()
{
    *this = CFileUpload();
}

const std::uint8_t* CFileUpload::GetNextChunk(std::int32_t& size)
{
    if (m_finished || m_chunkSize <= 0) {
        size = 0;
        return nullptr;
    }
    const std::int64_t offset = std::int64_t(m_chunkSize) * m_nextChunk;
    // Length 10 with chunk size 4 gives 4, 4, then 2 bytes and finishes. Length 8 gives 4, 4, then
    // a third call of size 0 that finishes.
    if (m_length < offset + m_chunkSize) {
        m_finished = true;
        size = std::int32_t(std::max<std::int64_t>(0, m_length - offset));
    } else {
        size = m_chunkSize;
    }
    ++m_nextChunk;
    // The min keeps the pointer at most one past the end when the last chunk is empty.
    return m_data.data() + std::min<std::int64_t>(offset, m_length);
}

float CFileUpload::GetProgress() const
{
    if (m_length <= 0)
        return 0.0f;
    // Length 10 with chunk size 4 after three chunks gives 3 × 4 × 100 / 10 = 120.
    return float(double(m_nextChunk) * m_chunkSize * 100.0 / m_length);
}
