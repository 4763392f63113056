/*
 * Reads and writes the program's binary archives: a header word, then little-endian records, read
 * from a file or from bytes in memory, or written into a memory stream that is saved later by an
 * atomic file write. Loading goes through CMemoryReadBuf wherever it can, so a read copies
 * straight out of a buffer. Every read funnels through ReadRaw, which records the first short or
 * failed read with its offset and the place being read. Word and byte reads do not throw; a short
 * read keeps the target's unread bytes and fails the stream, so later reads get nothing.
 * CheckCount and FailRecord throw CArchiveError, which records catch and report through
 * LogFailedRecord.
 */
#include "foundation/archive/CXPArchive.h"

#include "foundation/types/ErrorLog.h"
#include "platform/WriteFileAtomically.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>
#include <streambuf>

// A get area over bytes in memory, seekable so that positions and sizes can be asked without copying the data:
// the caller's bytes, or a file's, read a chunk at a time into a buffer of its own. Records are read a few bytes at
// a time, so Take copies from the get area directly rather than through a stream's read, which wraps every call
// in a sentry and a virtual call.
class CXPArchive::CMemoryReadBuf : public std::streambuf {
public:
    // Over the caller's bytes, the whole buffer is the get area and m_chunkStart stays 0, so seeks
    // never touch a file.
    CMemoryReadBuf(const char* data, std::size_t length)
    {
        char* begin = const_cast<char*>(data); // never written through: no put area
        setg(begin, begin, begin + length);
    }
    // Over the file at `path`; IsOpen tells whether it could be opened and sized.
    explicit CMemoryReadBuf(const std::filesystem::path& path) : m_file(std::make_unique<std::filebuf>())
    {
        // A failure to open, size or rewind the file leaves m_file null. IsOpen reports this, and
        // the archive constructor then falls back to a plain file stream.
        if (!m_file->open(path, std::ios_base::in | std::ios_base::binary)) {
            m_file.reset();
            return;
        }
        const auto end = m_file->pubseekoff(0, std::ios_base::end, std::ios_base::in);
        if (end < 0 || m_file->pubseekpos(0, std::ios_base::in) != pos_type(0)) {
            m_file.reset();
            return;
        }
        m_fileSize = std::streamoff(end);
        m_chunk.resize(kChunkBytes);
        // An empty get area makes the first read call underflow, which loads the first chunk.
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data());
    }

    bool IsOpen() const { return m_file != nullptr; }
    std::uint64_t FileSize() const { return std::uint64_t(m_fileSize); }

    // Copies up to `length` bytes from the read position and moves past them; how many there were.
    std::size_t Take(char* target, std::size_t length)
    {
        // When the request fits in the bytes already in the get area, it is a plain copy and a
        // pointer move.
        if (length <= std::size_t(egptr() - gptr())) {
            if (length != 0)
                std::memcpy(target, gptr(), length);
            setg(eback(), gptr() + length, egptr());
            return length;
        }
        // Otherwise sgetn copies what is left and calls underflow for more. Over memory bytes
        // underflow has nothing more, so the count comes out short.
        return std::size_t(std::max<std::streamsize>(sgetn(target, std::streamsize(length)), 0));
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (!m_file)
            return traits_type::eof();
        // The file now stands at the end of the chunk in hand, so the new chunk starts that many
        // bytes further on. After one 65536-byte chunk, the next begins at offset 65536.
        m_chunkStart += egptr() - eback();
        const std::streamsize got = m_file->sgetn(m_chunk.data(), std::streamsize(m_chunk.size()));
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + std::max<std::streamsize>(got, 0));
        // A file with no bytes left ends the stream with an empty get area.
        return got > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        if (!(which & std::ios_base::in))
            return pos_type(off_type(-1));
        // The get area starts at m_chunkStart of the data (0 for the caller's bytes).
        const off_type here = m_chunkStart + (gptr() - eback());
        // The size is the whole file, or the caller's byte count, which is then the only chunk.
        const off_type size = m_file ? m_fileSize : egptr() - eback();
        off_type target = off;
        if (dir == std::ios_base::cur)
            target += here;
        else if (dir == std::ios_base::end)
            target += size;
        // Seeking before the start or past the end fails; seeking exactly to the end is allowed.
        if (target < 0 || target > size)
            return pos_type(off_type(-1));
        // A target inside the chunk, including its end, only moves the read pointer. Over memory
        // bytes, every valid target lands here.
        if (target >= m_chunkStart && target <= m_chunkStart + (egptr() - eback())) {
            setg(eback(), eback() + (target - m_chunkStart), egptr());
            return pos_type(target);
        }
        // Outside the chunk in hand (files only): the next read starts a chunk there.
        if (m_file->pubseekpos(pos_type(target), std::ios_base::in) != pos_type(target))
            return pos_type(off_type(-1));
        // The get area is emptied so that the next read refills it from the new file position.
        m_chunkStart = target;
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data());
        return pos_type(target);
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    std::unique_ptr<std::filebuf> m_file;
    std::vector<char> m_chunk;
    // The offset in the data of the first byte of the current get area.
    off_type m_chunkStart = 0;
    off_type m_fileSize = 0;
};

namespace {

constexpr int32_t kHeaderWord = 1;

// Measures the stream by seeking to its end and back to where it was; a stream that cannot seek
// gives 0.
uint64_t StreamSize(std::istream& in)
{
    std::streambuf* buf = in.rdbuf();
    const auto here = buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    const auto end = buf->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    buf->pubseekpos(here, std::ios_base::in);
    return end < 0 ? 0 : uint64_t(std::streamoff(end));
}

} // namespace

// Only ModeLoad opens anything. ModeStore by path is refused with a log line and opens no stream
// here; a store archive is written in memory and saved with SaveToFile.
CXPArchive::CXPArchive(const std::filesystem::path& path, int32_t mode) : m_mode(mode), m_source(path.string())
{
    if (mode == ModeLoad) {
        // Read through a buffer of our own: loading a system reads tens of thousands of small fields. A file that
        // cannot be opened gives the failed stream it always did.
        auto buffer = std::make_unique<CMemoryReadBuf>(path);
        if (buffer->IsOpen()) {
            m_inSize = buffer->FileSize();
            m_memoryBuf = std::move(buffer);
            auto in = std::make_unique<std::istream>(m_memoryBuf.get());
            m_in = in.get();
            m_stream = std::move(in);
        } else {
            // This is the fallback when the buffered reader could not open or size the file. A
            // failed open is recorded as the first failure, at offset 0.
            auto file = std::make_unique<std::ifstream>(path, std::ios_base::in | std::ios_base::binary);
            m_in = file.get();
            m_stream = std::move(file);
            if (*m_in)
                m_inSize = StreamSize(*m_in);
            else
                NoteFailure(0, false, "the file cannot be opened");
        }
        // The header is read even when the open failed, so a failure report names the header
        // field.
        ReadHeader();
    } else if (mode == ModeStore) {
        LogError("Archive not opened for writing in place: " + path.string() +
                 " (save a memory archive with SaveToFile)");
    }
}

CXPArchive::CXPArchive(const char* data, int32_t length) : m_mode(ModeLoad)
{
    // A null pointer or a non-positive length gives an empty buffer, whose header read then fails
    // short at byte 0.
    const std::size_t size = (data && length > 0) ? std::size_t(length) : 0;
    m_memoryBuf = std::make_unique<CMemoryReadBuf>(data ? data : "", size);
    auto in = std::make_unique<std::istream>(m_memoryBuf.get());
    m_in = in.get();
    m_stream = std::move(in);
    m_inSize = size;
    ReadHeader();
}

void CXPArchive::ReadHeader()
{
    // Naming the place makes a failed header read describe itself as the archive header. The name
    // is cleared afterwards so later failures are not misnamed.
    m_readingPlace = "archive header";
    ReadInt(&m_header);
    m_readingPlace.clear();
}

CXPArchive::CXPArchive() : m_mode(ModeStore)
{
    auto memory = std::make_unique<std::stringstream>(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    m_memoryOut = memory.get();
    m_out = memory.get();
    m_stream = std::move(memory);
    // The first four bytes of a store archive are the header word 1, written before any record.
    m_header = kHeaderWord;
    WriteInt(m_header);
}

CXPArchive::~CXPArchive()
{
    for (const std::string& line : m_heldLines)
        LogError(line);
    // Held lines are logged first, then the summary of mended records.
    LogMended("records read");
    // The stream goes before the buffer it reads from.
    m_stream.reset();
    m_memoryBuf.reset();
}

// Only a loading archive records the failure. Setting m_refused and failbit makes IsGood false and
// makes every later read return nothing.
void CXPArchive::Fail(std::string_view why)
{
    if (IsLoading())
        NoteFailure(GetPosition(), false, why);
    m_refused = true;
    if (m_in)
        m_in->setstate(std::ios_base::failbit);
}

// A refusal counts before the stream state does; an archive with neither stream counts as not
// good.
bool CXPArchive::IsGood() const
{
    if (m_refused)
        return false;
    if (m_in)
        return !m_in->fail();
    if (m_out)
        return !m_out->fail();
    return false;
}

bool CXPArchive::SaveToFile(const std::filesystem::path& path) const
{
    // Only an in-memory store archive that never failed can be saved; in any other case no file is
    // written and the result is false.
    if (!m_memoryOut || !IsGood())
        return false;
    const std::string all = m_memoryOut->str();
    const AtomicWriteResult written = WriteFileAtomically(path, all);
    // The file is saved; only the rename's durability is in doubt, which the caller cannot mend.
    if (written && !written.durable)
        LogError("Saved " + path.string() + ", but not durably: " + written.Describe());
    return bool(written);
}

void CXPArchive::LogMended(std::string_view subject)
{
    // TakeLine hands back the pending line, empty when there is none, so each mended summary is
    // logged at most once.
    const std::string line = m_mended.TakeLine(NamedWithSource(subject));
    if (!line.empty())
        LogError(line);
}

void CXPArchive::HoldMended(std::string_view subject)
{
    // Like LogMended, except that the line waits in m_heldLines until the destructor logs it.
    std::string line = m_mended.TakeLine(NamedWithSource(subject));
    if (!line.empty())
        m_heldLines.push_back(std::move(line));
}

void CXPArchive::ForgetMended()
{
    m_mended.Clear();
    m_heldLines.clear();
}

void CXPArchive::LogRefused(std::string_view subject, std::string_view why)
{
    // The pending mended lines are dropped first; an archive without a source name logs nothing.
    ForgetMended();
    if (!m_source.empty())
        LogError(std::string(subject) + " \"" + m_source + "\" refused: " + std::string(why));
}

std::string CXPArchive::NamedWithSource(std::string_view subject) const
{
    // For a file archive, "records read" becomes records read of "path"; a memory archive keeps
    // the bare subject.
    std::string named(subject);
    if (!m_source.empty())
        named += " of \"" + m_source + "\"";
    return named;
}

void CXPArchive::NoteFailure(uint64_t offset, bool cutShort, std::string_view why)
{
    // Only the first failure is kept.
    if (m_firstFailure.failed)
        return;
    m_firstFailure = {true, cutShort, offset, m_readingPlace, std::string(), std::string(why)};
}

std::string CXPArchive::DescribeFirstFailure() const
{
    if (!m_firstFailure.failed)
        return std::string();
    std::string text = m_firstFailure.place.empty() ? std::string() : m_firstFailure.place + ", ";
    text += "at byte " + std::to_string(m_firstFailure.offset) + ": ";
    // A header cut short after two bytes reads: archive header, at byte 0: cut short, the data
    // ends at byte 2.
    if (m_firstFailure.cutShort)
        return text + "cut short, the data ends at byte " + std::to_string(m_inSize);
    if (!m_firstFailure.record.empty())
        text += m_firstFailure.record + " record: ";
    return text + m_firstFailure.why;
}

void CXPArchive::LogFailedRecord(std::string_view record)
{
    // Taken first, while the caught exception is still the current one.
    const std::string why = DescribeCurrentException();
    // The first record whose catch-all runs after the archive failed is the one that failed: the failure threw to it.
    if (m_firstFailure.failed && !m_firstFailure.cutShort && m_firstFailure.record.empty())
        m_firstFailure.record = std::string(record);
    std::string line = NamedWithSource(std::string(record) + " record");
    line += IsStoring() ? " not written whole: " : " not read whole: ";
    LogNote(line + why);
}

void CXPArchive::LogNote(std::string line)
{
    // While lines are being held they wait for the destructor instead of going straight to the
    // log.
    if (m_holdingLines)
        m_heldLines.push_back(std::move(line));
    else
        LogError(line);
}

bool CXPArchive::ReadRaw(unsigned char* bytes, std::size_t length, std::size_t* got)
{
    *got = 0;
    // A missing or already failed stream gives nothing and records no new failure.
    if (!m_in || !*m_in)
        return false;
    if (m_memoryBuf) {
        // As a stream's read: nothing from a stream at its end, and a short read fails the stream.
        if (!m_in->good()) {
            m_in->setstate(std::ios_base::failbit);
            return false;
        }
        *got = m_memoryBuf->Take(reinterpret_cast<char*>(bytes), length);
        if (*got != length)
            m_in->setstate(std::ios_base::eofbit | std::ios_base::failbit);
    } else {
        // A plain file stream's read sets its own flags; gcount says how many bytes came.
        m_in->read(reinterpret_cast<char*>(bytes), std::streamsize(length));
        *got = std::size_t(m_in->gcount());
    }
    if (*got == length)
        return true;
    // The field started where the bytes that arrived began.
    NoteFailure(GetPosition() - *got, true, std::string_view());
    return false;
}

void CXPArchive::WriteBytes(const void* data, std::size_t length)
{
    // Writes nothing when there is no output stream, once it has failed, or for a zero length.
    if (m_out && *m_out && length)
        m_out->write(static_cast<const char*>(data), std::streamsize(length));
}

std::size_t CXPArchive::ReadBytes(void* target, std::size_t length)
{
    std::size_t got = 0;
    ReadRaw(static_cast<unsigned char*>(target), length, &got);
    return got;
}

void CXPArchive::WriteInt(int32_t value)
{
    WriteUInt(uint32_t(value));
}

void CXPArchive::WriteUInt(uint32_t value)
{
    // Low byte first: 0x01020304 goes out as 04 03 02 01.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    WriteBytes(bytes, sizeof bytes);
}

void CXPArchive::ReadUInt(uint32_t* target)
{
    unsigned char bytes[4];
    std::size_t got = 0;
    ReadRaw(bytes, sizeof bytes, &got);
    // A short read replaces only the low-order bytes that arrived.
    uint32_t value = *target;
    // From a target of 0xAABBCCDD, with the two bytes 0x11 and 0x22 arriving, the result is
    // 0xAABB2211.
    for (std::size_t i = 0; i < got; ++i)
        value = (value & ~(0xFFu << (8 * i))) | (uint32_t(bytes[i]) << (8 * i));
    *target = value;
}

void CXPArchive::ReadInt(int32_t* target)
{
    // Seeded from the target, so the unread high bytes of a short read stay as they were.
    uint32_t value = uint32_t(*target);
    ReadUInt(&value);
    *target = int32_t(value);
}

void CXPArchive::WriteInt64(int64_t value)
{
    unsigned char bytes[8];
    // Eight bytes, low byte first, in the same order as the 32-bit words.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(uint64_t(value) >> (8 * i));
    WriteBytes(bytes, sizeof bytes);
}

void CXPArchive::ReadInt64(int64_t* target)
{
    unsigned char bytes[8];
    std::size_t got = 0;
    ReadRaw(bytes, sizeof bytes, &got);
    // As in ReadUInt, a short read replaces only the low-order bytes that arrived.
    uint64_t value = uint64_t(*target);
    for (std::size_t i = 0; i < got; ++i)
        value = (value & ~(uint64_t(0xFF) << (8 * i))) | (uint64_t(bytes[i]) << (8 * i));
    *target = int64_t(value);
}

void CXPArchive::WriteByte(char value)
{
    WriteBytes(&value, 1);
}

void CXPArchive::ReadByte(char* target)
{
    // When nothing is read, the char is left unchanged.
    ReadBytes(target, 1);
}

void CXPArchive::WriteBool(bool value)
{
    WriteByte(value ? 1 : 0);
}

void CXPArchive::ReadBool(bool* target)
{
    // Seeding from the current value keeps the bool as it was when no byte arrives. Any non-zero
    // byte reads as true.
    char byte = *target ? 1 : 0;
    ReadByte(&byte);
    *target = byte != 0;
}

void CXPArchive::WriteString(const std::string& s)
{
    // The length word comes first, then the bytes with no terminator.
    WriteInt(int32_t(s.size()));
    WriteBytes(s.data(), s.size());
}

void CXPArchive::ReadString(std::string& s)
{
    int32_t count = 0;
    ReadInt(&count);
    // A negative count throws CArchiveError before the string is sized.
    CheckCount(count);
    std::string bytes(std::size_t(count), '\0');
    const std::size_t got = ReadBytes(bytes.data(), bytes.size());
    // A short stream shortens the string to the bytes that arrived rather than keeping zero
    // padding.
    bytes.resize(got);
    s = std::move(bytes);
}

void CXPArchive::CheckCount(int64_t count, std::size_t itemSize)
{
    // With 100 bytes left and 4-byte items, counts up to 25 pass and 26 throws. An itemSize of 0
    // tests only the sign.
    if (count < 0 || (itemSize && uint64_t(count) > GetRemaining() / itemSize)) {
        constexpr const char* kWhy = "archive count larger than the data left";
        Fail(kWhy);
        throw CArchiveError(kWhy);
    }
}

void CXPArchive::FailRecord(const std::string& why)
{
    // Fails the archive first, so the first failure is set before the exception reaches a record's
    // catch.
    Fail(why);
    throw CArchiveError(why);
}

uint64_t CXPArchive::GetRemaining() const
{
    // A failed stream has nothing left. The size is the one measured at open, so a position at or
    // past it also gives 0.
    if (!m_in || !*m_in)
        return 0;
    const auto here = m_in->rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here < 0)
        return 0;
    const uint64_t pos = uint64_t(std::streamoff(here));
    return pos >= m_inSize ? 0 : m_inSize - pos;
}

uint32_t CXPArchive::GetPosition() const
{
    if (m_in) {
        const auto here = m_in->rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        // Positions are cut to 32 bits, and an unknown position reads as 0.
        return here < 0 ? 0 : uint32_t(std::streamoff(here));
    }
    if (m_out) {
        const auto here = m_out->rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
        return here < 0 ? 0 : uint32_t(std::streamoff(here));
    }
    return 0;
}

std::vector<char> CXPArchive::ReadAll()
{
    // A store archive returns everything written, header word included.
    if (m_memoryOut) {
        m_memoryOut->flush();
        const std::string all = m_memoryOut->str();
        return std::vector<char>(all.begin(), all.end());
    }
    if (!m_in)
        return {};
    std::streambuf* buf = m_in->rdbuf();
    if (!buf)
        return {};
    const auto end = buf->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    if (end < 0)
        return {};
    // Reads the whole input from byte 0, which leaves the read position at the end of what was
    // read rather than where it stood before.
    buf->pubseekpos(0, std::ios_base::in);
    std::vector<char> all(static_cast<std::size_t>(std::streamoff(end)));
    const auto got = buf->sgetn(all.data(), std::streamsize(all.size()));
    // A short read shrinks the result to what arrived.
    all.resize(std::size_t(std::max<std::streamsize>(got, 0)));
    return all;
}

std::vector<char> CXPArchive::GetData(uint32_t length, uint32_t offset) const
{
    if (!m_memoryOut)
        return {};
    const std::string all = m_memoryOut->str();
    // The sum is taken in 64 bits so that offset plus length cannot wrap. A range past the end
    // gives an empty vector, not a partial one.
    if (uint64_t(offset) + length > all.size())
        return {};
    return std::vector<char>(all.begin() + offset, all.begin() + offset + length);
}
