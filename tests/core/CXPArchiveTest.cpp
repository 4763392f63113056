/*
 * Tests the binary archive, which has three forms: a memory write form that starts with a 4-byte
 * header word of 1, a memory read form, and a file read form. It covers little-endian fixed-width
 * fields, count-prefixed strings, short reads that keep partial data and stop further reads,
 * counts that exceed the data left, saving through the atomic file writer, and failure
 * descriptions and held log lines. Value records (MAC, UUID, text, window placement, file
 * properties) are then checked as a version word followed by their fields. GoldenBytes builds the
 * expected images, and StoredBytes and LoadFrom round-trip a record through them.
 */
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CMACAddress.h"
#include "foundation/types/CUTF8String.h"
#include "foundation/types/CUUID.h"
#include "foundation/types/CWindowPlacement.h"
#include "core/CFileProperties.h"
#include "platform/WriteFileAtomically.h"

#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A scratch directory that exists for the object's lifetime and is removed with all its contents
// on destruction.
class TempDir {
public:
    TempDir()
    {
        // The process id and the object's address together keep parallel test processes, and
        // several TempDirs in one process, from sharing a directory.
        m_path = fs::temp_directory_path() / ("sondera-archive-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    fs::path operator/(const char* name) const { return m_path / name; }

private:
    fs::path m_path;
};

TEST(CXPArchive, FreshMemoryWriteArchiveHoldsOnlyTheHeader)
{
    CXPArchive ar;
    EXPECT_TRUE(ar.IsStoring());
    // Position 4 means the header word is already written before any field.
    EXPECT_EQ(ar.GetPosition(), 4u);
    EXPECT_EQ(ar.ReadAll(), GoldenBytes().Raw({0x01, 0x00, 0x00, 0x00}).Get());
}

TEST(CXPArchive, RawEncodingsAreLittleEndianWithoutPadding)
{
    CXPArchive ar;
    // -2 is stored as FE FF FF FF, its two's-complement bytes low first.
    ar.WriteInt(-2);
    ar.WriteByte('\x7f');
    ar.WriteBool(true);
    ar.WriteInt64(0x0102030405060708LL);
    // An empty string writes only its 4-byte zero count.
    ar.WriteString("");
    ar.WriteString("dB");
    const auto expected = GoldenBytes()
                              .Header()
                              .Raw({0xFE, 0xFF, 0xFF, 0xFF})
                              .Byte(0x7F)
                              .Byte(0x01)
                              .Raw({0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01})
                              .Raw({0x00, 0x00, 0x00, 0x00})
                              .Int(2)
                              .Text("dB")
                              .Get();
    EXPECT_EQ(ar.ReadAll(), expected);
    EXPECT_EQ(ar.GetPosition(), expected.size());
}

TEST(CXPArchive, MemoryReadOverReadAllGivesTheRecordsBackInOrder)
{
    CXPArchive out;
    out.WriteInt(7);
    out.WriteString("Main L");
    out.WriteString("");
    out.WriteInt64(-5);
    const auto image = out.ReadAll();

    CXPArchive in(image.data(), int32_t(image.size()));
    EXPECT_TRUE(in.IsLoading());
    // The header word written by the storing archive comes back as 1.
    EXPECT_EQ(in.GetHeader(), 1);
    int32_t i = 0;
    std::string a = "x", b = "x";
    int64_t l = 0;
    in.ReadInt(&i);
    in.ReadString(a);
    in.ReadString(b);
    in.ReadInt64(&l);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(a, "Main L");
    EXPECT_EQ(b, "");
    EXPECT_EQ(l, -5);
    // The reads consumed exactly the image, so nothing is left.
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(CXPArchive, ReadsPastTheEndLeaveTargetsUnchanged)
{
    const auto bytes = GoldenBytes().Header().Raw({0xAA, 0xBB}).Get();
    CXPArchive in(bytes.data(), int32_t(bytes.size()));
    int32_t value = 0x11223344;
    // The int's first two bytes in memory are its low bytes on a little-endian machine, so
    // 0x11223344 becomes 0x1122BBAA.
    in.ReadInt(&value);
    // The two bytes that arrived replace the low bytes; the rest stays.
    EXPECT_EQ(uint32_t(value), 0x1122BBAAu);
    char c = 'k';
    // After the short read, no further read takes place, so both targets keep their values.
    in.ReadByte(&c);
    EXPECT_EQ(c, 'k');
    int32_t untouched = 99;
    in.ReadInt(&untouched);
    EXPECT_EQ(untouched, 99);
}

// A file is read into memory whole; what its reader sees at the end of the data is what a memory archive shows.
TEST(CXPArchive, AFileAndTheSameBytesInMemoryReadAlikeUpToAndPastTheEnd)
{
    TempDir dir;
    const auto bytes = GoldenBytes().Header().Int(7).Raw({0xAA, 0xBB}).Get();
    const fs::path path = dir / "short.bin";
    // The temporary stream is closed at the end of the statement, before the archive opens the
    // file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    CXPArchive fromFile(path, CXPArchive::ModeLoad);
    CXPArchive inMemory(bytes.data(), int32_t(bytes.size()));
    // The same checks run on both forms, so any difference between file and memory reading shows
    // up as a failure.
    for (CXPArchive* in : {&fromFile, &inMemory}) {
        SCOPED_TRACE(in == &fromFile ? "file" : "memory");
        EXPECT_EQ(in->GetHeader(), 1);
        int32_t value = 0;
        in->ReadInt(&value);
        EXPECT_EQ(value, 7);
        EXPECT_EQ(in->GetRemaining(), 2u);
        // 8 = the 4-byte header + one 4-byte int.
        EXPECT_EQ(in->GetPosition(), 8u);
        EXPECT_TRUE(in->IsGood());
        char none[0x10] = {};
        // A zero-length read returns 0 and keeps the archive good.
        EXPECT_EQ(in->ReadBytes(none, 0), 0u);
        EXPECT_TRUE(in->IsGood()) << "reading nothing is no failure";

        value = 0x11223344;
        in->ReadInt(&value);
        EXPECT_EQ(uint32_t(value), 0x1122BBAAu) << "the two bytes that arrived replace the low bytes";
        EXPECT_FALSE(in->IsGood());
        EXPECT_EQ(in->GetRemaining(), 0u);
        char c = 'k';
        in->ReadByte(&c);
        EXPECT_EQ(c, 'k') << "nothing is read after a short read";
        // ReadAll returns the whole image, header included, even after a failed read.
        EXPECT_EQ(in->ReadAll(), bytes);
    }

    const fs::path empty = dir / "empty.bin";
    std::ofstream(empty, std::ios::binary).close();
    CXPArchive fromEmpty(empty, CXPArchive::ModeLoad);
    // An empty file has no header, so the header reads as 0 and the archive is not good.
    EXPECT_EQ(fromEmpty.GetHeader(), 0);
    EXPECT_FALSE(fromEmpty.IsGood());
}

// A file is read a piece at a time: fields that straddle the pieces, and a long block, read as written.
TEST(CXPArchive, AFileLongerThanOnePieceReadsBackEveryFieldAcrossThePieces)
{
    TempDir dir;
    const fs::path path = dir / "long.bin";
    constexpr int32_t kInts = 50000; // some 200 kB behind one byte, so that most ints straddle no boundary but some do
    const std::string block(100000, 'z');
    {
        CXPArchive out;
        // The single leading byte puts every int at an offset of 1 mod 4, so a boundary at a
        // multiple of four falls inside an int.
        out.WriteByte(char(0x5A));
        for (int32_t i = 0; i < kInts; ++i)
            out.WriteInt(i * 7 - 3);
        out.WriteString(block);
        out.WriteInt(-9);
        ASSERT_TRUE(out.SaveToFile(path));
    }
    CXPArchive in(path, CXPArchive::ModeLoad);
    char first = 0;
    in.ReadByte(&first);
    EXPECT_EQ(first, char(0x5A));
    int32_t wrong = 0;
    for (int32_t i = 0; i < kInts; ++i) {
        int32_t value = 0;
        in.ReadInt(&value);
        // Mismatches are counted rather than asserted one by one, so a failure prints one line,
        // not 50000.
        wrong += value != i * 7 - 3;
    }
    EXPECT_EQ(wrong, 0);
    // 5 = the 4-byte header + the leading byte, then 4 bytes per int.
    EXPECT_EQ(in.GetPosition(), 5u + 4u * kInts);
    std::string text;
    in.ReadString(text);
    EXPECT_EQ(text, block);
    int32_t last = 0;
    in.ReadInt(&last);
    EXPECT_EQ(last, -9);
    EXPECT_TRUE(in.IsGood());
    EXPECT_EQ(in.GetRemaining(), 0u);
    // ReadAll gives the entire file, header included.
    EXPECT_EQ(in.ReadAll().size(), fs::file_size(path));
}

TEST(CXPArchive, GetDataCopiesARangeOnlyFromTheMemoryWriteForm)
{
    CXPArchive out;
    out.WriteInt(0x0A0B0C0D);
    // Offset GetPosition() - 4 picks out the int just written.
    const auto tail = out.GetData(out.GetPosition() - 4, 4);
    EXPECT_EQ(tail, GoldenBytes().Int(0x0A0B0C0D).Get());
    // A range reaching past the written data yields nothing.
    EXPECT_TRUE(out.GetData(10, 4).empty());

    const auto image = out.ReadAll();
    CXPArchive in(image.data(), int32_t(image.size()));
    // The read form yields nothing even for a range inside its data.
    EXPECT_TRUE(in.GetData(4, 0).empty());
}

TEST(CXPArchive, AMemoryArchiveSavedToAFileLoadsAndReadAllIncludesTheHeader)
{
    TempDir dir;
    const fs::path path = dir / "image.bin";
    {
        CXPArchive out;
        out.WriteInt(321);
        out.WriteString("R7C");
        ASSERT_TRUE(out.SaveToFile(path));
    }
    // The file holds the header, the int, then the string as count 3 and its bytes.
    const auto expected = GoldenBytes().Header().Int(321).Int(3).Text("R7C").Get();
    EXPECT_EQ(fs::file_size(path), expected.size());

    CXPArchive in(path, CXPArchive::ModeLoad);
    int32_t model = 0;
    std::string name;
    in.ReadInt(&model);
    in.ReadString(name);
    EXPECT_EQ(model, 321);
    EXPECT_EQ(name, "R7C");

    CXPArchive again(path, CXPArchive::ModeLoad);
    EXPECT_EQ(again.ReadAll(), expected);
}

TEST(CXPArchive, OnlyAGoodMemoryArchiveIsSavedAndAFailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const fs::path path = dir / "image.bin";
    CXPArchive first;
    first.WriteInt(1234);
    ASSERT_TRUE(first.SaveToFile(path));
    // The first file's contents are kept to show later that a failed save leaves them untouched.
    const auto old = CXPArchive(path, CXPArchive::ModeLoad).ReadAll();

    // No form but the memory-write one writes a file: a path opened for storing gets no stream at all.
    CXPArchive storeOnPath(path, CXPArchive::ModeStore);
    // With no stream behind it, this archive is not good and cannot save.
    EXPECT_FALSE(storeOnPath.IsGood());
    EXPECT_FALSE(storeOnPath.SaveToFile(path));
    CXPArchive loading(path, CXPArchive::ModeLoad);
    // A loading archive refuses to save, and no file appears.
    EXPECT_FALSE(loading.SaveToFile(dir / "copy.bin"));
    EXPECT_FALSE(fs::exists(dir / "copy.bin"));

    CXPArchive second;
    second.WriteInt(5678);
    // The hook injects ENOSPC at the Write step and reports no fault (0) at any other step.
    SetAtomicWriteFaultHook(
        [](AtomicWriteStep step, const fs::path&) { return step == AtomicWriteStep::Write ? ENOSPC : 0; });
    EXPECT_FALSE(second.SaveToFile(path));
    // Clears the hook so that later saves are not affected.
    SetAtomicWriteFaultHook({});
    // The failed save left the earlier file byte for byte.
    EXPECT_EQ(CXPArchive(path, CXPArchive::ModeLoad).ReadAll(), old);
}

TEST(CXPArchive, MissingFileGivesVersionZeroAndLeavesRecordsUnchanged)
{
    TempDir dir;
    CXPArchive in(dir / "absent.bin", CXPArchive::ModeLoad);
    EXPECT_FALSE(in.IsGood());
    int32_t version = 0;
    // Reading from an archive whose file is missing leaves the target at 0.
    in.ReadInt(&version);
    EXPECT_EQ(version, 0);
    CMACAddress mac(1, 2, 3, 4, 5, 6);
    // The MAC record reads nothing either, so the address stays as constructed.
    mac.Serialize(in);
    EXPECT_EQ(mac, CMACAddress(1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(in.ReadAll().empty());
}

TEST(CXPArchive, OtherModeCreatesNoStream)
{
    TempDir dir;
    // A mode value other than the named ones: writes are dropped, the position stays 0 and no file
    // is created.
    CXPArchive ar(dir / "none.bin", 2);
    ar.WriteInt(5);
    EXPECT_EQ(ar.GetPosition(), 0u);
    EXPECT_TRUE(ar.ReadAll().empty());
    EXPECT_FALSE(fs::exists(dir / "none.bin"));
}

// Counts that cannot fit in what is left are refused before any allocation,
// and the archive reads nothing more afterwards.
TEST(CXPArchive, StringCountsBeyondTheDataAreRefused)
{
    // After the count, 7 bytes are left ("abc" + the 4-byte int), so 8 is just too many, and -1 is
    // refused as well.
    const struct {
        const char* name;
        int32_t count;
    } cases[] = {
        {"one more than is left", 8},
        {"huge", std::numeric_limits<int32_t>::max()},
        {"negative", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = GoldenBytes().Header().Int(c.count).Text("abc").Int(77).Get();
        CXPArchive in(bytes.data(), int32_t(bytes.size()));
        std::string s = "kept";
        // The refusal throws CArchiveError before the string is touched and marks the archive as
        // failed.
        EXPECT_THROW(in.ReadString(s), CArchiveError);
        EXPECT_EQ(s, "kept");
        EXPECT_FALSE(in.IsGood());
        int32_t after = 5;
        in.ReadInt(&after);
        // Once the archive has failed, later reads leave their targets alone.
        EXPECT_EQ(after, 5);
    }
}

TEST(CXPArchive, CountThatExactlyFitsIsAccepted)
{
    // Exactly 3 bytes follow a count of 3, so the read succeeds and the archive stays good.
    const auto bytes = GoldenBytes().Header().Int(3).Text("abc").Get();
    CXPArchive in(bytes.data(), int32_t(bytes.size()));
    std::string s;
    in.ReadString(s);
    EXPECT_EQ(s, "abc");
    EXPECT_TRUE(in.IsGood());
}

// ---- value-type records ----

TEST(ValueRecords, MacAddressIsVersionThenSixBytesInAddressOrder)
{
    CMACAddress mac(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0xFF);
    // A MAC record is the version word and six raw bytes with no count.
    EXPECT_EQ(StoredBytes(mac), GoldenBytes().Header().Int(1).Raw({0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0xFF}).Get());
    CMACAddress back;
    LoadFrom(StoredBytes(mac), back);
    EXPECT_EQ(back, mac);
    EXPECT_FALSE(back.IsZero());
    EXPECT_TRUE(CMACAddress().IsZero());
}

TEST(ValueRecords, UuidIsVersionThenSixteenStoredBytes)
{
    // Bytes A0 to AF make each position in the stored record easy to check.
    boost::uuids::uuid raw{};
    for (int i = 0; i < 16; ++i)
        raw.data[i] = uint8_t(0xA0 + i);
    CUUID id(raw);
    GoldenBytes expected;
    expected.Header().Int(1);
    for (int i = 0; i < 16; ++i)
        expected.Byte(uint8_t(0xA0 + i));
    EXPECT_EQ(StoredBytes(id), expected.Get());
    CUUID back;
    EXPECT_TRUE(back.IsNil());
    LoadFrom(StoredBytes(id), back);
    EXPECT_EQ(back, id);
}

TEST(ValueRecords, NewRandomUuidIsVersionFourAndNotNil)
{
    const CUUID a(false), b(false);
    EXPECT_FALSE(a.IsNil());
    EXPECT_NE(a.Value(), b.Value());
    // CUUID(false) yields a random, version-4 UUID, and two such ids differ.
    EXPECT_EQ(a.Value().version(), boost::uuids::uuid::version_random_number_based);
}

TEST(ValueRecords, Utf8StringIsVersionCountAndBytes)
{
    CUTF8String s("Bühne");
    // The count is 6 because ü takes two bytes in UTF-8.
    EXPECT_EQ(StoredBytes(s), GoldenBytes().Header().Int(1).Int(6).Text("Bühne").Get());
    CUTF8String back("old");
    LoadFrom(StoredBytes(s), back);
    EXPECT_EQ(back, s);
}

TEST(ValueRecords, WindowPlacementNestsPointAndRectangleRecords)
{
    CWindowPlacement p;
    p.flags = 2;
    p.showCommand = 1;
    p.minPosition = CIntPoint(-32000, -32000);
    p.maxPosition = CIntPoint(-1, -1);
    p.normalPosition = CIntRect(1, 2, 3, 4);
    // Outer version 1, flags 2, show command 1, then two point records (version, x, y) and a
    // rectangle record (version, then left, right, top, bottom); CIntRect(1, 2, 3, 4) is thus
    // stored as 1, 3, 2, 4.
    const auto expected = GoldenBytes()
                              .Header()
                              .Int(1)
                              .Int(2)
                              .Int(1)
                              .Int(1)
                              .Int(-32000)
                              .Int(-32000)
                              .Int(1)
                              .Int(-1)
                              .Int(-1)
                              .Int(1)
                              .Int(1)
                              .Int(3)
                              .Int(2)
                              .Int(4) // left, right, top, bottom
                              .Get();
    EXPECT_EQ(StoredBytes(p), expected);
    CWindowPlacement back;
    LoadFrom(expected, back);
    EXPECT_EQ(back, p);

    // An unknown outer version reads neither the integers nor the nested records.
    auto v2 = expected;
    // Byte 4 is the low byte of the outer version word, just after the 4-byte header; setting it
    // to 2 makes the version unknown.
    v2[4] = 2;
    CWindowPlacement untouched;
    LoadFrom(v2, untouched);
    EXPECT_EQ(untouched, CWindowPlacement());
}

TEST(ValueRecords, FilePropertiesKeepTheirFieldsAndTheNextDeviceKey)
{
    CFileProperties props;
    // Each take returns the current key and advances it, starting from 1.
    EXPECT_EQ(props.TakeNextDeviceKey(), 1);
    EXPECT_EQ(props.TakeNextDeviceKey(), 2);
    const auto expected =
        GoldenBytes().Header().Int(1).Byte(0).Byte(1).Int(0).Raw({0xFF, 0xFF, 0xFF, 0xFF}).Int(0).Int(3).Get();
    CXPArchive out;
    EXPECT_TRUE(props.Serialize(out));
    EXPECT_EQ(out.ReadAll(), expected);

    CFileProperties loaded;
    CXPArchive in(expected.data(), int32_t(expected.size()));
    EXPECT_TRUE(loaded.Serialize(in));
    // The loaded properties hand out 3 next, continuing where the saved ones stopped.
    EXPECT_EQ(loaded.TakeNextDeviceKey(), 3);

    auto v2 = expected;
    v2[4] = 2;
    CFileProperties untouched;
    CXPArchive in2(v2.data(), int32_t(v2.size()));
    // An unknown version makes Serialize return false; Peek shows the key still at 1 without
    // advancing it.
    EXPECT_FALSE(untouched.Serialize(in2));
    EXPECT_EQ(untouched.PeekNextDeviceKey(), 1);
}

// Each record with version 2 must consume exactly its version word and leave
// the object as it was.
TEST(ValueRecords, UnknownVersionLeavesEveryRecordUnchanged)
{
    // Version 2, then bytes that would parse as a count and text, to catch a reader that goes on
    // after rejecting the version.
    const auto bytes = GoldenBytes().Header().Int(2).Int(3).Text("xyz").Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).Get();
    {
        CXPArchive in(bytes.data(), int32_t(bytes.size()));
        CMACAddress mac(9, 9, 9, 9, 9, 9);
        mac.Serialize(in);
        EXPECT_EQ(mac, CMACAddress(9, 9, 9, 9, 9, 9));
        // 8 = header + version word; the reader consumed nothing past them.
        EXPECT_EQ(in.GetPosition(), 8u);
    }
    {
        CXPArchive in(bytes.data(), int32_t(bytes.size()));
        CUTF8String s("unchanged");
        s.Serialize(in);
        EXPECT_EQ(s, "unchanged");
        EXPECT_EQ(in.GetPosition(), 8u);
    }
    {
        CXPArchive in(bytes.data(), int32_t(bytes.size()));
        CUUID id(false);
        const CUUID before = id;
        id.Serialize(in);
        EXPECT_EQ(id, before);
        EXPECT_EQ(in.GetPosition(), 8u);
    }
}

TEST(ValueRecords, TruncatedAndOversizedRecordsEndWithoutACrash)
{
    // A UTF-8 record claiming two gigabytes over three bytes of data.
    const auto huge = GoldenBytes().Header().Int(1).Int(0x7FFFFFF0).Text("abc").Get();
    CUTF8String s("before");
    LoadFrom(huge, s);
    // Unlike a bare ReadString, which keeps its target, the text record ends empty when its count
    // is refused.
    EXPECT_TRUE(s.IsEmpty());

    // A MAC record cut after three bytes keeps what arrived.
    const auto cut = GoldenBytes().Header().Int(1).Raw({0x10, 0x20, 0x30}).Get();
    CMACAddress mac(1, 2, 3, 4, 5, 6);
    LoadFrom(cut, mac);
    // The three bytes that arrived replace the first three octets, and the last three are kept.
    EXPECT_EQ(mac, CMACAddress(0x10, 0x20, 0x30, 4, 5, 6));

    // An archive shorter than its own header.
    const std::vector<char> tiny{char(1)};
    CUTF8String t("same");
    // One byte cannot hold the 4-byte header, so the text keeps its value.
    LoadFrom(tiny, t);
    EXPECT_EQ(t, "same");
}

// A reader that holds its lines tells what its records said, in order, once it has taken what it read (the archive
// ends), and only why when it refuses it; either way it knows where reading first failed. (No model
// exists here, so the lines go to standard error.)
TEST(CXPArchiveTest, HeldLinesWaitForTheArchiveToEndAndARefusalDropsThem)
{
    const auto bytes = GoldenBytes().Header().Int(1).Int(0x7FFFFFF0).Text("abc").Get();
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        testing::internal::CaptureStderr();
        {
            CXPArchive in(bytes.data(), int32_t(bytes.size()));
            in.SetSourceName("show.vma");
            // Held lines wait until the archive is destroyed instead of going to standard error at
            // once.
            in.HoldLines();
            in.LogNote("page 41 dropped");
            CUTF8String text;
            text.Serialize(in);
            // Byte 12 = header 4 + version 4 + count 4, the point just after the refused count.
            EXPECT_EQ(in.DescribeFirstFailure(), "at byte 12: Text record: archive count larger than the data left");
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "held while the reader reads";
            testing::internal::CaptureStderr();
            // Refusing replaces the held note and failure line with a single refusal line.
            if (refused)
                in.LogRefused("System file", "not read whole");
        }
        // The archive's scope has ended here, so its held lines have been written.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  refused ? "System file \"show.vma\" refused: not read whole\n"
                          : "page 41 dropped\nText record of \"show.vma\" not read whole: archive count larger than "
                            "the data left\n");
    }
}

// Where reading first failed, as a reader refusing what it read tells it: the place the reader named, the read
// position, and why; a failure after the first changes nothing.
TEST(CXPArchive, TheFirstFailureNamesTheReadersPlaceTheOffsetAndWhy)
{
    TempDir dir;
    // Reads `bytes` as a text record at the place "title".
    auto readTitle = [](const std::vector<char>& bytes) {
        CXPArchive in(bytes.data(), int32_t(bytes.size()));
        in.SetReadingPlace("title");
        CUTF8String text;
        text.Serialize(in);
        return in.DescribeFirstFailure();
    };
    struct Row {
        const char* name;
        std::function<std::string()> read;
        std::string described;
    };
    const Row rows[] = {
        {"read whole", [&] { return readTitle(GoldenBytes().Header().Int(1).Int(3).Text("abc").Get()); }, ""},
        {"shorter than the archive's header",
         [&] {
             // The data is too short for the header itself, so the failure names the archive
             // header rather than "title".
             return readTitle({char(1), char(0)});
         },
         "archive header, at byte 0: cut short, the data ends at byte 2"},
        // The count's two bytes that arrived make a count the data cannot hold: refused after the cut, untold.
        {"cut inside the text's count",
         [&] {
             // The cut is reported at byte 8, where the count starts, since it is the first
             // failure.
             return readTitle(GoldenBytes().Header().Int(1).Raw({7, 1}).Get());
         },
         "title, at byte 8: cut short, the data ends at byte 10"},
        {"count larger than the data left",
         [&] { return readTitle(GoldenBytes().Header().Int(1).Int(0x7FFFFFF0).Text("abc").Get()); },
         "title, at byte 12: Text record: archive count larger than the data left"},
        {"a value the reader refuses, no place named",
         [] {
             const std::vector<char> bytes = GoldenBytes().Header().Int(9).Int(0).Get();
             // No reading place is set here, so the description starts with the byte offset.
             CXPArchive in(bytes.data(), int32_t(bytes.size()));
             int32_t slot = 0;
             in.ReadInt(&slot);
             try {
                 // FailRecord records the failure and throws CArchiveError, which is caught so
                 // that the description can be read.
                 in.FailRecord("slot " + std::to_string(slot) + " is outside the table");
             } catch (const CArchiveError&) {
             }
             return in.DescribeFirstFailure();
         },
         "at byte 8: slot 9 is outside the table"},
        {"a file that cannot be opened",
         [&] { return CXPArchive(dir / "missing.vma", CXPArchive::ModeLoad).DescribeFirstFailure(); },
         "at byte 0: the file cannot be opened"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.read(), row.described) << row.name;
}

} // namespace
