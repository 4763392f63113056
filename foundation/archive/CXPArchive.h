#pragma once

#include "foundation/types/CMendTally.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised inside a record's Serialize when a stored count or length cannot be
// right (negative, or more than the bytes left). The record's catch-all ends
// the record there; the archive is left failed, so nothing after it is read.
class CArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The binary archive every persistent object is written and read through.
// A stream starts with the 4-byte header word 1; records follow back to back,
// little-endian, each starting with its own int32 version. Reads past the end
// leave the unread part of their target unchanged and raise nothing; writes to
// a failed stream are dropped. Not thread-safe: one archive, one thread.
class CXPArchive {
public:
    enum Mode : int32_t { ModeStore = 0, ModeLoad = 1 };

    // File form, for reading only: ModeLoad opens the file and consumes the
    // header. Any other mode creates no stream (a file is never written in
    // place: see SaveToFile). A file that cannot be opened gives a failed
    // stream.
    CXPArchive(const std::filesystem::path& path, int32_t mode);
    // Memory-read form over the caller's bytes, which are not copied: the
    // caller keeps them alive for the archive's lifetime.
    CXPArchive(const char* data, int32_t length);
    // Memory-write form: a growing buffer, header already written.
    CXPArchive();
    virtual ~CXPArchive();

    CXPArchive(const CXPArchive&) = delete;
    CXPArchive& operator=(const CXPArchive&) = delete;

    int32_t GetMode() const { return m_mode; }
    bool IsStoring() const { return m_mode == ModeStore; }
    bool IsLoading() const { return m_mode == ModeLoad; }
    int32_t GetHeader() const { return m_header; }

    void WriteInt(int32_t value);
    void ReadInt(int32_t* target);
    void WriteUInt(uint32_t value);
    void ReadUInt(uint32_t* target);
    void WriteInt64(int64_t value);
    void ReadInt64(int64_t* target);
    void WriteByte(char value);
    void ReadByte(char* target);
    void WriteBool(bool value);
    void ReadBool(bool* target);
    // Fixed byte blocks (MAC address, identifier, a word kept as raw bytes).
    void WriteBytes(const void* data, std::size_t length);
    // Reads up to length bytes; returns how many arrived.
    std::size_t ReadBytes(void* target, std::size_t length);

    // int32 byte count, then the bytes, no terminator.
    void WriteString(const std::string& s);
    // Throws CArchiveError when the stored count is negative or larger than
    // what is left, before allocating anything.
    void ReadString(std::string& s);

    // Loaders call this with a count they just read, before they allocate or
    // loop on it: it throws CArchiveError (and fails the archive) unless
    // count items of itemSize bytes can still be in the stream.
    void CheckCount(int64_t count, std::size_t itemSize = 1);
    // For a record that cannot go on (a slot or kind it cannot place, with nothing to find the next record by):
    // fails the archive, so that nothing after it is read, and throws CArchiveError(why) to the record's catch-all.
    [[noreturn]] void FailRecord(const std::string& why);

    // Bytes left to read in a loading archive; 0 otherwise or when failed.
    uint64_t GetRemaining() const;
    // Read position of a loading archive, write position of a storing one;
    // on a fresh memory-write archive that is the byte count, header included.
    uint32_t GetPosition() const;
    // A copy of the whole stream from its first byte (header included); empty
    // when the archive has no stream. Moves the read position to the end.
    std::vector<char> ReadAll();
    // Memory-write form only: length bytes from offset of the written data;
    // empty for the other forms or a range outside the data.
    std::vector<char> GetData(uint32_t length, uint32_t offset) const;
    // False once a stream could not be opened or a count was refused.
    bool IsGood() const;
    // Memory-write form only: replaces the file at path with everything
    // written so far, in one atomic step (WriteFileAtomically), so that a
    // failure leaves the old file byte for byte. False, writing nothing, for
    // the other forms or a failed archive; false also when the write fails.
    // Reports nothing to the user: that is the caller's.
    bool SaveToFile(const std::filesystem::path& path) const;
    // Only inside a record's catch-all: logs that the named record was not read (or written) whole, and why, naming
    // the archive's source where it has one (held instead while the reader holds its lines, see HoldLines). What the
    // record keeps and whether the stream goes on is the record's own affair.
    void LogFailedRecord(std::string_view record);
    // What the reader is reading now, in words ("device 2, model 501", "link count"): the first failure is told as
    // being there.
    void SetReadingPlace(std::string place) { m_readingPlace = std::move(place); }
    // Where and why reading first failed, for a reader that refuses what it read: "<place>, at byte <offset>: <why>".
    // The place is the one SetReadingPlace named last (left out when none was named; the archive's own header word
    // is the "archive header"). The offset is the read position there: the start of the field that ran past the end
    // of the data, or the byte after the count or value that was refused. Why is "cut short, the data ends at byte
    // <size>" for the first, and for the second the record that failed ("<record> record: ", when a record's
    // catch-all logged it) and the reason. Empty while nothing failed.
    std::string DescribeFirstFailure() const;
    // What the log lines name as the archive's source: the file of the file form, set when it is made; empty for
    // the memory forms unless their caller names the file the bytes came from.
    const std::string& GetSourceName() const { return m_source; }
    void SetSourceName(std::string name) { m_source = std::move(name); }
    // A record that mended what it read instead of failing notes what it did, once per item (`what` reads after a
    // count: "processing blocks with values out of range, limited to the range"). The notes wait for LogMended or
    // HoldMended; whatever is left when the archive ends is logged then, naming the archive's source.
    void NoteMended(std::string_view what) { m_mended.Note(what); }
    // One log line naming `subject` (and the archive's source) with everything noted since the last call, which
    // is then forgotten; nothing when nothing was noted.
    void LogMended(std::string_view subject);
    // The same line, held back until the archive ends (then logged, in order) or the reader refuses what it read:
    // a record inside a container whose reader may still refuse the whole says what it mended this way.
    void HoldMended(std::string_view subject);
    // Forgets the notes and the held lines: what a caller does that refuses what it read, so that no line tells of
    // mends to records that were dropped.
    void ForgetMended();
    // A reader refusing what it read: forgets the notes and the held lines, and for an archive with a source name
    // logs the one line `<subject> "<source>" refused: <why>`.
    void LogRefused(std::string_view subject, std::string_view why);
    // For a reader that may still refuse the whole after its records were read: from now on the lines of failed
    // records (LogFailedRecord) and the records' notes (LogNote) are held as HoldMended's lines are, logged in order
    // when the archive ends and forgotten when the reader refuses, so that a refused stream leaves only the line
    // saying why.
    void HoldLines() { m_holdingLines = true; }
    // A line a record has to tell about what it read (a page it dropped, a device it reset): logged now, or held
    // while the reader holds its lines.
    void LogNote(std::string line);

private:
    class CMemoryReadBuf;

    // Where reading first failed (DescribeFirstFailure).
    struct FirstFailure {
        bool failed = false;
        bool cutShort = false;
        uint64_t offset = 0;
        std::string place;
        std::string record;
        std::string why;
    };

    void ReadHeader();
    bool ReadRaw(unsigned char* bytes, std::size_t length, std::size_t* got);
    // Fails the archive; the first failure is noted with `why`.
    void Fail(std::string_view why);
    // Notes the first failure, at `offset` of the data, where the reader is; later ones are not noted.
    void NoteFailure(uint64_t offset, bool cutShort, std::string_view why);
    // `subject`, followed by " of "<source>"" where the archive has a source name.
    std::string NamedWithSource(std::string_view subject) const;

    int32_t m_mode = -1;
    int32_t m_header = 0;
    std::unique_ptr<CMemoryReadBuf> m_memoryBuf;
    std::unique_ptr<std::ios_base> m_stream; // whichever stream this form made
    std::istream* m_in = nullptr;
    std::ostream* m_out = nullptr;
    std::stringstream* m_memoryOut = nullptr;
    uint64_t m_inSize = 0;
    bool m_refused = false;
    std::string m_source;
    CMendTally m_mended;
    std::vector<std::string> m_heldLines;
    bool m_holdingLines = false;
    std::string m_readingPlace;
    FirstFailure m_firstFailure;
};
