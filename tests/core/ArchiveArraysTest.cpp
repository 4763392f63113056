// Arrays through the archive: the same call writes and reads, element by element, in index order.

#include "foundation/archive/ArchiveArrays.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A record with its own version word and one field, as the archive's records are.
struct Record {
    std::int32_t value = 0;
    // Storing writes version word 1 and then the value. Loading reads the version into a local and
    // ignores it, so every version number loads the same way.
    void Serialize(CXPArchive& archive)
    {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            archive.WriteInt(value);
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        archive.ReadInt(&value);
    }
};

// The order of calls in Serialize fixes the byte order: three records, then two words, then three
// raw bytes.
struct Holder {
    std::array<Record, 3> records{};
    std::array<std::int32_t, 2> words{};
    std::array<std::uint8_t, 3> bytes{};
    void Serialize(CXPArchive& archive)
    {
        archive_arrays::SerializeAll(archive, records);
        archive_arrays::SerializeInts(archive, words);
        archive_arrays::SerializeBytes(archive, bytes);
    }
};

} // namespace

TEST(ArchiveArraysTest, WritesEachElementInOrderAndReadsThemBack)
{
    Holder written;
    written.records = {Record{10}, Record{-2}, Record{300}};
    written.words = {-1, 0x01020304};
    written.bytes = {0xAA, 0x00, 0x7F};
    // Each record contributes its version 1 before its value, and the bytes come last as raw bytes
    // rather than words.
    const std::vector<char> expected = GoldenBytes()
                                           .Header()
                                           .Int(1)
                                           .Int(10)
                                           .Int(1)
                                           .Int(-2)
                                           .Int(1)
                                           .Int(300)
                                           .Int(-1)
                                           .Int(0x01020304)
                                           .Raw({0xAA, 0x00, 0x7F})
                                           .Get();
    EXPECT_EQ(StoredBytes(written), expected);

    Holder read;
    LoadFrom(expected, read);
    EXPECT_EQ(read.records[2].value, 300);
    EXPECT_EQ(read.words[1], 0x01020304);
    EXPECT_EQ(read.bytes[0], 0xAA);
    // Storing what was read must give back the identical stream.
    EXPECT_EQ(StoredBytes(read), expected);
}

TEST(ArchiveArraysTest, AShortStreamLeavesTheElementsNotReachedAsTheyWere)
{
    Holder read;
    read.words = {5, 6};
    read.bytes = {1, 2, 3};
    // The stream holds the three records and only the first word. So words[1] keeps 6 and the
    // three bytes keep 1, 2, 3.
    LoadFrom(GoldenBytes().Header().Int(1).Int(10).Int(1).Int(11).Int(1).Int(12).Int(-7).Get(), read);
    EXPECT_EQ(read.records[2].value, 12);
    EXPECT_EQ(read.words[0], -7);
    EXPECT_EQ(read.words[1], 6);
    EXPECT_EQ(read.bytes, (std::array<std::uint8_t, 3>{1, 2, 3}));
}

TEST(ArchiveArraysTest, ALongWordTableReadsAsWordByWordReadsWhereverTheStreamEnds)
{
    // More words than one block of the table's reads; the stream ends inside a word, on a block's edge, past it.
    constexpr std::size_t kWords = 600;
    std::array<std::int32_t, kWords> written{};
    for (std::size_t k = 0; k < kWords; ++k)
        written[k] = std::int32_t(0x01000193u * std::uint32_t(k + 1));
    CXPArchive blockStore;
    archive_arrays::SerializeInts(blockStore, written);
    CXPArchive wordStore;
    for (std::int32_t word : written)
        wordStore.WriteInt(word);
    const std::vector<char> full = wordStore.ReadAll();
    // The table written in one call must produce the same bytes as 600 single WriteInt calls.
    ASSERT_EQ(blockStore.ReadAll(), full) << "the same bytes as word by word";

    // The cuts fall at 4 bytes, at 10 (two words and half of a third), at 1028 and 1029, at 2055,
    // and at the full length.
    for (const std::size_t cut : {std::size_t(4), std::size_t(4 + 6), std::size_t(4 + 1024), std::size_t(4 + 1025),
                                  std::size_t(4 + 2048 + 3), full.size()}) {
        std::array<std::int32_t, kWords> table;
        std::array<std::int32_t, kWords> reference;
        // Both arrays start from the same fill, so any element past the cut must be left untouched
        // in both alike.
        table.fill(-0x55555556);
        reference.fill(-0x55555556);
        CXPArchive blocks(full.data(), std::int32_t(cut));
        archive_arrays::SerializeInts(blocks, table);
        CXPArchive words(full.data(), std::int32_t(cut));
        for (std::int32_t& word : reference)
            words.ReadInt(&word);
        EXPECT_EQ(table, reference) << "stream of " << cut << " bytes";
        // The bytes left unread must match too, so a partial word is either consumed or left in
        // the same way by both readers.
        EXPECT_EQ(blocks.GetRemaining(), words.GetRemaining()) << "stream of " << cut << " bytes";
    }
}
