#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// A file held in memory and handed out in fixed-size chunks for a transfer to a device. It only cuts the file;
// the device's transfer code decides when the next chunk goes out. Not thread-safe; the device's UI thread.
class CFileUpload {
public:
    // Reads the whole file. False when it cannot be read; the upload is then marked active with length 0.
    bool Open(const std::filesystem::path& path, std::int32_t chunkSize);
    // Frees the data and clears every member.
    void Reset();
    // The next chunk and its size; null with size 0 once the last chunk was handed out. A file whose length is
    // a multiple of the chunk size gives one call with size 0 before it counts as finished.
    const std::uint8_t* GetNextChunk(std::int32_t& size);
    // Bytes of the chunks handed out so far x 100 / length; the last chunk can take it past 100.
    float GetProgress() const;

    bool IsActive() const { return m_active; }
    bool IsFinished() const { return m_finished; }
    std::int32_t GetChunkSize() const { return m_chunkSize; }
    std::int32_t GetLength() const { return m_length; }
    std::int32_t GetNextChunkNumber() const { return m_nextChunk; }
    const std::filesystem::path& GetPath() const { return m_path; }
    const std::vector<std::uint8_t>& GetData() const { return m_data; }

private:
    bool m_active = false;
    bool m_finished = false;
    std::int32_t m_chunkSize = 0;
    std::int32_t m_length = 0;
    std::int32_t m_nextChunk = 0;
    std::filesystem::path m_path;
    std::vector<std::uint8_t> m_data;
};
