/*
 * Checks that an image file record loads a whole file into its bytes along with the bare file
 * name. It also checks how the record is stored and read back: version 1, then a name record, then
 * a byte count and the raw bytes. A missing file or a bad record leaves it cleared rather than
 * holding what it had before.
 */
#include "core/CImageFileData.h"

#include "tests/core/GoldenBytes.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(CImageFileData, LoadsTheWholeFileAndItsNameWithoutFolders)
{
    CScratchFolder folder;
    // The length is given because the content holds null bytes, which would otherwise end the
    // string early.
    const std::string content("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    {
        // The stream closes at the end of this block, so the bytes are on disk before LoadFromFile
        // reads them.
        std::ofstream out(folder / "logo.png", std::ios::binary);
        out << content;
    }
    CImageFileData data;
    data.LoadFromFile(folder / "logo.png");
    EXPECT_EQ(data.name, "logo.png");
    EXPECT_EQ(data.GetLength(), 16u);
    EXPECT_EQ(std::string(data.bytes.begin(), data.bytes.end()), content);

    // A name typed with backslashes loses its folders too.
    std::filesystem::create_directories(folder / "sub");
    // Where a backslash is an ordinary character, this file is really named a\b.png, yet the
    // loader still cuts the name at the backslash.
    std::filesystem::copy_file(folder / "logo.png", folder / "sub" / "a\\b.png");
    data.LoadFromFile(folder / "sub" / "a\\b.png");
    EXPECT_EQ(data.name, "b.png");
}

TEST(CImageFileData, MissingFileLeavesItEmptyAndStoresAnEmptyRecord)
{
    CImageFileData data;
    data.name = "old.png";
    data.bytes = {1, 2, 3};
    data.LoadFromFile("/nonexistent-folder/picture.png");
    EXPECT_TRUE(data.name.IsEmpty());
    EXPECT_EQ(data.GetLength(), 0u);

    // Version 1, a name record (version 1, no bytes), length 0, no bytes.
    EXPECT_EQ(StoredBytes(data), GoldenBytes().Header().Int(1).Int(1).Int(0).Int(0).Get());
}

TEST(CImageFileData, RecordHoldsNameLengthAndBytes)
{
    CImageFileData data;
    data.name = "a.png";
    data.bytes = {0x89, 0x50, 0x00, 0xFF};
    // After the name record come the count 4 and the bytes in raw form, 0x00 and 0xFF included.
    const auto golden =
        GoldenBytes().Header().Int(1).Int(1).Int(5).Text("a.png").Int(4).Raw({0x89, 0x50, 0x00, 0xFF}).Get();
    EXPECT_EQ(StoredBytes(data), golden);

    CImageFileData loaded;
    // Reading the same bytes back must give the name and bytes that produced them.
    LoadFrom(golden, loaded);
    EXPECT_EQ(loaded.name, "a.png");
    EXPECT_EQ(loaded.bytes, data.bytes);
}

TEST(CImageFileData, LoadingClearsFirstAndRefusesALengthBeyondTheData)
{
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    // Each record is refused at a different point: an unknown version before anything is read, a
    // count of 1000 with only two bytes behind it, and a negative count.
    const Case cases[] = {
        {"unknown version", GoldenBytes().Header().Int(2).Int(1).Int(1).Text("x").Int(0).Get()},
        {"length beyond the data", GoldenBytes().Header().Int(1).Int(1).Int(1).Text("x").Int(1000).Raw({1, 2}).Get()},
        {"negative length", GoldenBytes().Header().Int(1).Int(1).Int(1).Text("x").Int(-1).Get()},
    };
    for (const Case& c : cases) {
        CImageFileData data;
        // Old values are set first, so that a load which stops early must still show them gone.
        data.name = "old.png";
        data.bytes = {9, 9, 9};
        LoadFrom(c.bytes, data);
        EXPECT_TRUE(data.bytes.empty()) << c.what;
        EXPECT_NE(data.name, "old.png") << c.what;
    }
}

} // namespace
