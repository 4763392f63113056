#pragma once

#include "core/LocalClock.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

// The program's text log: one line per call, "<local time> - <text>" ending in
// CR LF, the oldest lines dropped so that the file stays under the size limit.
// Safe to call from any thread; lines are written in call order.
//
// The log is a plain text file in the user's folder: never pass it a PIN, a
// password or a lock code, nor a text that contains one.
class CLogWriter {
public:
    static constexpr uint32_t kDefaultSizeLimitKB = 50;

    CLogWriter() = default;
    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    void SetPath(const std::filesystem::path& path);
    // In KB; 0 switches logging off.
    void SetSizeLimit(uint32_t kilobytes);
    void SetClock(LocalClock clock);

    // Appends the line and rewrites the whole file atomically. A file that
    // cannot be written is skipped silently; the line stays in memory and goes
    // out with the next successful write.
    void WriteLine(const std::string& text);

    // The log as it stands in memory, byte for byte the file's content.
    std::string GetContent() const;

private:
    void TrimToLimit();
    void LoadOnce() const;

    mutable std::mutex m_mutex;
    mutable std::string m_content;
    mutable bool m_loaded = false;
    uint32_t m_sizeLimitKB = kDefaultSizeLimitKB;
    std::filesystem::path m_path;
    LocalClock m_clock = CurrentLocalTime;
};
