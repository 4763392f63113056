#include "core/CLogWriter.h"

#include "platform/WriteFileAtomically.h"

#include <boost/date_time/posix_time/time_formatters.hpp>

#include <fstream>
#include <iterator>

void CLogWriter::SetPath(const std::filesystem::path& path)
{
    std::lock_guard lock(m_mutex);
    m_path = path;
    m_loaded = false;
}

void CLogWriter::SetSizeLimit(uint32_t kilobytes)
{
    std::lock_guard lock(m_mutex);
    m_sizeLimitKB = kilobytes;
}

void CLogWriter::SetClock(LocalClock clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

std::string CLogWriter::GetContent() const
{
    std::lock_guard lock(m_mutex);
    LoadOnce();
    return m_content;
}

// The file is read once, when the log is first read or written in this run, and goes before any line written while
// there was no path yet; from then on the memory copy is the truth and the file follows it.
void CLogWriter::LoadOnce() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_path.empty())
        return;
    std::ifstream in(m_path, std::ios::binary);
    if (in)
        m_content.insert(0, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void CLogWriter::WriteLine(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    if (m_sizeLimitKB == 0)
        return;

    LoadOnce();

    // "2024-Jan-05 14:03:07": the simple form, whole seconds only.
    const boost::posix_time::ptime now = m_clock();
    const boost::posix_time::time_duration time = now.time_of_day();
    const boost::posix_time::ptime stamp(
        now.date(), boost::posix_time::time_duration(time.hours(), time.minutes(), time.seconds()));
    m_content += boost::posix_time::to_simple_string(stamp);
    m_content += " - ";
    m_content.reserve(m_content.size() + text.size() + 2);
    for (char c : text) {
        if (c == '\n')
            m_content += '\r';
        m_content += c;
    }
    m_content += "\r\n";

    TrimToLimit();

    if (!m_path.empty())
        WriteFileAtomically(m_path, m_content);
}

void CLogWriter::TrimToLimit()
{
    const size_t limit = size_t{m_sizeLimitKB} * 1024;
    // Drop whole lines from the front, oldest first, until below the limit;
    // one erase at the end keeps a large trim linear.
    size_t cut = 0;
    while (m_content.size() - cut >= limit) {
        const size_t lineFeed = m_content.find('\n', cut);
        if (lineFeed == std::string::npos) {
            cut = m_content.size();
            break;
        }
        cut = lineFeed + 1;
    }
    m_content.erase(0, cut);
}
