#include "core/CLogWriter.h"

#include "platform/WriteFileAtomically.h"

#include <boost/date_time/posix_time/time_formatters.hpp>

#include <fstream>
#include <iterator>

namespace {

constexpr long kRepeatReportSeconds = 60;
// How long the log leaves a file alone that could not be written. A full disk can take tens of milliseconds to
// refuse a write, and the lines come from the user-interface thread (and, behind the log's lock, the network
// thread); trying again at every line would stall both for as long as the disk stays full.
constexpr long kRetrySeconds = 10;

// The length of the UTF-8 sequence that starts at text[at], 0 when it is not one.
size_t Utf8SequenceLength(const std::string& text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

// The text as it goes into the file: a line feed gets its carriage return; other control characters and bytes that
// are not UTF-8 become '?'.
void AppendPrintable(std::string& out, const std::string& text)
{
    out.reserve(out.size() + text.size() + 2);
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '\n') {
            out += "\r\n";
            ++at;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            out += '?';
            ++at;
        } else if (const size_t length = Utf8SequenceLength(text, at); length == 0) {
            out += '?';
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
}

} // namespace

CLogWriter::~CLogWriter()
{
    std::lock_guard lock(m_mutex);
    if (m_repeats > 0 && m_sizeLimitKB != 0)
        WriteRepeats(m_clock());
    // The lines kept while the file was being left alone get one last try.
    if (m_writeFailed && !m_path.empty())
        WriteFileAtomically(m_path, m_content);
}

std::string CLogWriter::RepeatText(std::uint64_t repeats)
{
    return "The line above came " + std::to_string(repeats) + " more time" + (repeats == 1 ? "" : "s");
}

void CLogWriter::SetPath(const std::filesystem::path& path)
{
    std::lock_guard lock(m_mutex);
    m_path = path;
    m_loaded = false;
    m_fileInStep = false;
    m_writeFailed = false;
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
    const bool nothingInMemory = m_content.empty();
    std::ifstream in(m_path, std::ios::binary);
    if (in) {
        m_content.insert(0, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        m_fileInStep = nothingInMemory && !in.bad();
    } else {
        std::error_code error;
        m_fileInStep = nothingInMemory && !std::filesystem::exists(m_path, error);
    }
}

void CLogWriter::WriteLine(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    if (m_sizeLimitKB == 0)
        return;

    LoadOnce();
    const boost::posix_time::ptime now = m_clock();
    if (m_hasLast && text == m_lastText) {
        if (m_repeats++ == 0)
            m_repeatsSince = now;
        else if ((now - m_repeatsSince).total_seconds() >= kRepeatReportSeconds)
            WriteRepeats(now);
        return;
    }
    if (m_repeats > 0)
        WriteRepeats(now);
    m_lastText = text;
    m_hasLast = true;
    AddLine(now, text);
}

void CLogWriter::WriteRepeats(const boost::posix_time::ptime& now)
{
    const std::uint64_t repeats = m_repeats;
    m_repeats = 0;
    AddLine(now, RepeatText(repeats));
}

void CLogWriter::AddLine(const boost::posix_time::ptime& now, const std::string& text)
{
    // "2024-Jan-05 14:03:07": the simple form, whole seconds only.
    const boost::posix_time::time_duration time = now.time_of_day();
    const boost::posix_time::ptime stamp(
        now.date(), boost::posix_time::time_duration(time.hours(), time.minutes(), time.seconds()));
    std::string line = boost::posix_time::to_simple_string(stamp);
    line += " - ";
    AppendPrintable(line, text);
    line += "\r\n";
    m_content += line;

    if (TrimToLimit() || m_path.empty())
        m_fileInStep = false;
    if (m_path.empty())
        return;
    // After a failed write the line stays in memory only, until the pause is over (or the clock went back); the
    // next write then rewrites the whole file, which brings every kept line out with it.
    if (m_writeFailed && now >= m_failedAt && now < m_failedAt + boost::posix_time::seconds(kRetrySeconds))
        return;
    m_fileInStep = m_fileInStep ? AppendToFile(m_path, line) : bool(WriteFileAtomically(m_path, m_content));
    m_writeFailed = !m_fileInStep;
    if (m_writeFailed)
        m_failedAt = now;
}

bool CLogWriter::TrimToLimit()
{
    const size_t limit = size_t{m_sizeLimitKB} * 1024;
    if (m_content.size() < limit)
        return false;
    // Drop whole lines from the front, oldest first, until below three quarters of the limit, so that the next
    // rewrite is a quarter of the limit away; one erase at the end keeps a large trim linear.
    const size_t target = limit / 4 * 3;
    size_t cut = 0;
    while (m_content.size() - cut >= target) {
        const size_t lineFeed = m_content.find('\n', cut);
        if (lineFeed == std::string::npos) {
            cut = m_content.size();
            break;
        }
        cut = lineFeed + 1;
    }
    m_content.erase(0, cut);
    return true;
}
