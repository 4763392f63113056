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
// A line is appended to the file; the whole file is written again (atomically)
// only when old lines must go, and then down to three quarters of the limit, so
// that a full log is not rewritten for every line. A line that repeats the one
// before it is counted instead of written: the count goes out as one line when
// another line comes, after a minute of repeats, or when the log closes. Control
// characters and bytes that are not UTF-8 are written as '?', so a device's
// name or a damaged record cannot put binary into the file.
//
// The log is a plain text file in the user's folder: never pass it a PIN, a
// password or a lock code, nor a text that contains one.
class CLogWriter {
public:
    static constexpr uint32_t kDefaultSizeLimitKB = 50;

    CLogWriter() = default;
    // Writes the count of repeats not yet written.
    ~CLogWriter();
    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    void SetPath(const std::filesystem::path& path);
    // In KB; 0 switches logging off.
    void SetSizeLimit(uint32_t kilobytes);
    void SetClock(LocalClock clock);

    // Appends the line (or counts it when it repeats the line before). A file
    // that cannot be written is skipped silently; the line stays in memory and
    // goes out with the next successful write. After a failed write the file is
    // left alone for a few seconds (by the log's clock): a full disk is not asked
    // again at every line, and the log is written again once it takes lines. A
    // new path is tried at once.
    void WriteLine(const std::string& text);

    // The log as it stands in memory, byte for byte the file's content.
    std::string GetContent() const;

    // The text of the line that stands for repeats.
    static std::string RepeatText(std::uint64_t repeats);

private:
    // Adds one stamped line to the memory copy and brings the file up to date.
    void AddLine(const boost::posix_time::ptime& now, const std::string& text);
    void WriteRepeats(const boost::posix_time::ptime& now);
    bool TrimToLimit();
    void LoadOnce() const;

    mutable std::mutex m_mutex;
    mutable std::string m_content;
    mutable bool m_loaded = false;
    // Whether the file holds exactly m_content, so that a new line can be appended.
    mutable bool m_fileInStep = false;
    // The last write to the file failed, at m_failedAt.
    bool m_writeFailed = false;
    boost::posix_time::ptime m_failedAt;
    // The text of the last line and how many times it came again since it or its last count was written.
    std::string m_lastText;
    bool m_hasLast = false;
    std::uint64_t m_repeats = 0;
    boost::posix_time::ptime m_repeatsSince;
    uint32_t m_sizeLimitKB = kDefaultSizeLimitKB;
    std::filesystem::path m_path;
    LocalClock m_clock = CurrentLocalTime;
};
