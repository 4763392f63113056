/*
 * Checks three parts of the firmware path against files written to a scratch folder: CFileUpload
 * cutting a file into fixed-size chunks, with its progress and reset; reading a version number
 * from a firmware header; and the scan that keeps the newest file for each family by matching file
 * names against tags. An upload is opened first and then drained with GetNextChunk until
 * IsFinished. The scan runs both through CCore and through the free function with an explicit tag
 * list.
 */
#include "comm/CFileUpload.h"
#include "comm/CFirmwareFile.h"
#include "core/CCore.h"
#include "core/CFamilyRegistry.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

TEST(FileUploadTest, CutsTheFileIntoChunksAndEndsWithAnEmptyOneOnlyWhenItDividesEvenly)
{
    // Traced with 512-byte chunks: 1024 bytes give 512, 512 and a closing 0; 1000 give 512 and the
    // 488 left; 512 gives 512 and then 0; 100 fits in one short chunk with no empty one after it.
    struct Case {
        std::size_t length;
        std::vector<std::int32_t> sizes; // sizes of successive calls until finished
    } cases[] = {{1024, {512, 512, 0}}, {1000, {512, 488}}, {512, {512, 0}}, {100, {100}}};
    for (const auto& c : cases) {
        CScratchFolder folder;
        WriteFile(folder / "file.bin", std::vector<std::uint8_t>(c.length, 0x5A));
        CFileUpload upload;
        ASSERT_TRUE(upload.Open(folder / "file.bin", 512));
        std::vector<std::int32_t> sizes;
        std::int32_t offset = 0;
        while (!upload.IsFinished()) {
            std::int32_t size = -1;
            const std::uint8_t* chunk = upload.GetNextChunk(size);
            sizes.push_back(size);
            if (size > 0) {
                // Each non-empty chunk must point into the loaded data at the running offset, so
                // chunks are views into GetData.
                EXPECT_EQ(chunk, upload.GetData().data() + offset);
            }
            offset += size;
        }
        EXPECT_EQ(sizes, c.sizes) << c.length;
        std::int32_t size = -1;
        // Once the upload is finished, asking again yields null and sets the size to 0, which the
        // preset -1 makes visible.
        EXPECT_EQ(upload.GetNextChunk(size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST(FileUploadTest, ProgressCountsHandedOutChunks)
{
    CScratchFolder folder;
    WriteFile(folder / "file.bin", std::vector<std::uint8_t>(1024));
    CFileUpload upload;
    ASSERT_TRUE(upload.Open(folder / "file.bin", 512));
    std::int32_t size = 0;
    upload.GetNextChunk(size);
    // One 512-byte chunk of 1024 handed out already counts as 50 percent.
    EXPECT_FLOAT_EQ(upload.GetProgress(), 50.0f);

    // A failed Open on a missing file leaves the upload active with length 0; only Reset clears
    // the active state and the path.
    EXPECT_FALSE(upload.Open(folder / "missing.bin", 512));
    EXPECT_TRUE(upload.IsActive());
    EXPECT_EQ(upload.GetLength(), 0);
    upload.Reset();
    EXPECT_FALSE(upload.IsActive());
    EXPECT_TRUE(upload.GetPath().empty());
}

TEST(FirmwareFileTest, VersionBytesAreReversedForEveryFamilyButR7C)
{
    std::vector<std::uint8_t> header(30, 0);
    const std::uint8_t stored[] = {0x7B, 0x8A, 0xFF, 0x00};
    std::copy(stored, stored + 4, header.begin());
    // Bytes 20 and 21, read as stored, give 0x2C + 0x01 * 256 = 300.
    header[20] = 0x2C;
    header[21] = 0x01;
    CScratchFolder folder;
    WriteFile(folder / "R7C.bin", header);
    WriteFile(folder / "Q5M.bin", header);
    EXPECT_EQ(ReadFirmwareFileVersionAsStored(folder / "R7C.bin"), 300u);
    EXPECT_EQ(ReadFirmwareFileVersion(folder / "Q5M.bin"), 32820u); // 34 80 00 00 after reversal

    // Changing one of the first four bytes makes the reader answer 0, so those bytes are checked.
    header[1] = 0x8B;
    WriteFile(folder / "bad.bin", header);
    EXPECT_EQ(ReadFirmwareFileVersion(folder / "bad.bin"), 0u);
    // A file cut to 24 bytes still holds bytes 20 to 23 yet reads as 0, so the reader needs more
    // of the header than the version bytes.
    WriteFile(folder / "short.bin", std::vector<std::uint8_t>(header.begin(), header.begin() + 24));
    EXPECT_EQ(ReadFirmwareFileVersion(folder / "short.bin"), 0u);
    EXPECT_EQ(ReadFirmwareFileVersion(folder / "missing.bin"), 0u);
}

namespace {
// The id of the registered family with that name; the test program registers every family.
FamilyId FamilyNamed(const std::string& name)
{
    for (const CFamilyTraits& family : CFamilyRegistry::Instance().GetFamilies())
        if (family.name == name)
            return family.familyId;
    // ADD_FAILURE does not stop the test; FamilyId::None goes back to the caller.
    ADD_FAILURE() << "no family " << name;
    return FamilyId::None;
}
} // namespace

TEST(FirmwareFileTest, ScanKeepsTheNewestFileOfEachFamily)
{
    CScratchFolder folder;
    // 300 beats 250, and the zero-filled R7A_3 has no readable version, so it can't win.
    WriteFile(folder / "R7A_1.bin", FirmwareBytes(64, 300));
    WriteFile(folder / "R7A_2.bin", FirmwareBytes(64, 250));
    WriteFile(folder / "R7A_3.bin", std::vector<std::uint8_t>(64, 0)); // no header: never the newest
    WriteFile(folder / "R7C_main.bin", FirmwareBytes(64, 1234, true));
    // No file name begins with R7B, yet R7B gets 77 from ZKM61.bin, so a family's tag need not
    // equal its name.
    WriteFile(folder / "ZKM61.bin", FirmwareBytes(64, 77));
    WriteFile(folder / "W3L.bin", FirmwareBytes(64, 99)); // shorter than its tag "W3L1"
    // Notes.bin matches no tag, so its version 500 shows up for no family.
    WriteFile(folder / "Notes.bin", FirmwareBytes(64, 500));
    // A directory whose name begins with Q5M is not taken as a file, so Q5M keeps version 0 and an
    // empty path.
    std::filesystem::create_directory(folder / "Q5M_folder");

    CCore core;
    core.ScanFirmwareFolder(folder.Path());
    EXPECT_EQ(core.GetNewestFirmwareVersion(FamilyNamed("R7A")), 300);
    EXPECT_EQ(core.GetNewestFirmwarePath(FamilyNamed("R7A")), folder / "R7A_1.bin");
    EXPECT_EQ(core.GetNewestFirmwareVersion(FamilyNamed("R7C")), 1234);
    EXPECT_EQ(core.GetNewestFirmwareVersion(FamilyNamed("R7B")), 77);
    EXPECT_EQ(core.GetNewestFirmwareVersion(FamilyNamed("W3L")), 0);
    EXPECT_EQ(core.GetNewestFirmwareVersion(FamilyNamed("Q5M")), 0);
    EXPECT_TRUE(core.GetNewestFirmwarePath(FamilyNamed("Q5M")).empty());

    // Scanning a folder that does not exist replaces the earlier results rather than keeping them.
    core.ScanFirmwareFolder(folder / "nowhere");
    EXPECT_EQ(core.GetNewestFirmwareVersion(FamilyNamed("R7A")), 0);
}

TEST(FirmwareFileTest, AFileBelongsToTheLongestTagItsNameBeginsWith)
{
    const std::vector<CFirmwareTag> tags{{"AB"}, {""}, {"ABC", true}, {"X"}};
    struct Case {
        std::string name;
        std::optional<std::size_t> tag;
    } cases[] = {{"ABC_1.bin", 2}, {"ABD.bin", 0}, {"A.bin", std::nullopt}, {"X", 3}, {"xAB.bin", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareTagOfName(c.name, tags), c.tag) << c.name;

    CScratchFolder folder;
    WriteFile(folder / "ABC_1.bin", FirmwareBytes(64, 40, true));
    WriteFile(folder / "AB_1.bin", FirmwareBytes(64, 30));
    // One entry per tag in list order, version 0 where no file matched, so ABC_1.bin fills entry
    // 2, not entry 0.
    const std::vector<CFirmwareEntry> newest = ScanFirmwareFolder(folder.Path(), tags);
    ASSERT_EQ(newest.size(), tags.size());
    EXPECT_EQ(newest[0].version, 30);
    EXPECT_EQ(newest[1].version, 0);
    EXPECT_EQ(newest[2].version, 40);
    EXPECT_EQ(newest[2].path, folder / "ABC_1.bin");
}
