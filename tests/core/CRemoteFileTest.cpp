/*
 * Tests CRemoteFile, a document of info, users, pages of items and a logo that is written to a
 * CXPArchive and sent to a storage device as a store image in 1024-byte chunks. PrepareForStore
 * builds that image and records its size and the storage MAC in the info; GetChunk, GetInfoData
 * and GetStoreImageSize read it, and a new file has none. A receiver joins the chunks and calls
 * LoadFromMemory, which accepts a complete valid image or returns false and leaves the open file
 * as it was. Other tests pin the record layout, clearing, copying, and how page user masks follow
 * users being added and removed.
 */
#include "core/CRemoteFile.h"

#include "core/CRemoteControlItemData.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/CRemoteFileLoadSaveInfo.h"
#include "core/CUserInfo.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

const CMACAddress kStorageMAC(0x00, 0x1C, 0x44, 0x01, 0x02, 0x03);
const CMACAddress kDspMAC(0x00, 0x1C, 0x44, 0x0A, 0x0B, 0x0C);

// secondIndex is channel + 1 and state is 1, so targets on one device differ by channel.
CItemTarget Target(int32_t kind, int32_t channel, int32_t key, const CMACAddress& mac = CMACAddress())
{
    CItemTarget t;
    t.mac = mac;
    t.modelCode = 301;
    t.pointKind = kind;
    t.channel = channel;
    t.secondIndex = channel + 1;
    t.state = 1;
    t.deviceKey = key;
    return t;
}

std::unique_ptr<CUserInfo> User(const std::string& name, int32_t pin, int32_t level)
{
    auto user = std::make_unique<CUserInfo>();
    user->name = name;
    user->pin = pin;
    user->level = level;
    return user;
}

// A file with every item kind, some targets still offline, three users and a logo.
void FillFile(CRemoteFile& file, std::size_t logoBytes)
{
    file.GetInfo().name = "Main Hall";
    file.GetInfo().lockCode = 123456;
    file.AddUser(User("Manager", 4711, 2));
    file.AddUser(User("Bar", 1234, 1));
    file.AddUser(User("Guest", 0, 0));

    auto page = std::make_unique<CRemoteFileBasicPage>();
    page->SetName("Zones");
    // 0b111 gives all three users access to the page.
    page->SetUserMask(0b111);
    auto recall = std::make_unique<CRemotePresetRecallItemData>();
    recall->presets.push_back({kDspMAC, 3, 5});
    recall->presets.push_back({CMACAddress(), 7, 6});
    page->AddItem(std::move(recall));
    auto gain = std::make_unique<CRemoteGainChangeItemData>();
    gain->SetName("Bar Level");
    gain->minimum = -2500;
    gain->flags = 1;
    gain->targets = {Target(0, 2, 5, kDspMAC), Target(1, 4, 6)};
    page->AddItem(std::move(gain));
    auto source = std::make_unique<CRemoteSourceSelectItemData>();
    source->outputs = {Target(0, 1, 5, kDspMAC)};
    source->states = {{"State 1", {Target(1, 0, 5)}}, {"State 2", {Target(1, 1, 5), Target(1, 2, 6)}}};
    page->AddItem(std::move(source));
    file.AddPage(std::move(page));

    auto second = std::make_unique<CRemoteFileBasicPage>();
    second->SetName("Technical");
    second->SetUserMask(0b111);
    auto routing = std::make_unique<CRemoteRoutingChangeItemData>();
    routing->SetName("Routing");
    routing->targets = {Target(12, 3, 9)};
    second->AddItem(std::move(routing));
    auto ip = std::make_unique<CRemoteIPCommandItemData>();
    ip->SetName("Blinds");
    std::memcpy(ip->command.data(), "DOWN\r\n", 6);
    ip->address = 0xC0A80105;
    ip->w4 = 2;
    ip->w5 = 8080;
    second->AddItem(std::move(ip));
    auto meters = std::make_unique<CRemoteMetersItemData>();
    meters->targets = {Target(0, 0, 5, kDspMAC), Target(0, 1, 5, kDspMAC)};
    second->AddItem(std::move(meters));
    file.AddPage(std::move(second));
    // Clears user 2's bit on page 1, so the mask reads 0b011 after loading.
    file.SetPageUserAccess(1, 2, false);

    file.GetLogo().name = CUTF8String("logo.png");
    file.GetLogo().bytes.assign(logoBytes, 0);
    // A byte pattern that varies, so a shifted or cut logo fails the comparison.
    for (std::size_t i = 0; i < logoBytes; ++i)
        file.GetLogo().bytes[i] = uint8_t(i * 7 + 1);
}

std::vector<char> Stored(CRemoteFile& file)
{
    CXPArchive ar;
    file.Serialize(ar);
    return ar.ReadAll();
}

// A filled file whose prepared store image is exactly `size` bytes.
void FillFileOfSize(CRemoteFile& file, uint32_t size)
{
    FillFile(file, 0);
    file.PrepareForStore(kStorageMAC);
    const uint32_t bare = file.GetStoreImageSize();
    ASSERT_LT(bare, size);
    file.GetLogo().bytes.assign(size - bare, 0x5A);
    file.PrepareForStore(kStorageMAC);
    ASSERT_EQ(file.GetStoreImageSize(), size);
}

std::vector<char> AllChunks(const CRemoteFile& file)
{
    std::vector<char> bytes;
    // Stops at the first empty chunk, which GetChunk returns for any index past the last chunk.
    for (uint32_t i = 0;; ++i) {
        int32_t length = -1;
        const std::vector<char> chunk = file.GetChunk(i, length);
        if (chunk.empty())
            return bytes;
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
}

void PutInt(std::vector<char>& bytes, std::size_t offset, int32_t value)
{
    // Writes value little-endian at offset, as the archive stores words, so a single field can be
    // damaged in place.
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = char(uint32_t(value) >> (8 * i));
}

} // namespace

TEST(CRemoteFile, WritesTheDocumentedRecordLayout)
{
    CRemoteFile file;
    file.GetInfo().name = "Bar";
    file.GetInfo().lockCode = 42;
    file.AddUser(User("Al", 9876, 3));
    auto page = std::make_unique<CRemoteFileBasicPage>();
    page->SetName("P1");
    auto meters = std::make_unique<CRemoteMetersItemData>();
    meters->targets = {Target(0, 2, 5, kDspMAC)};
    page->AddItem(std::move(meters));
    const auto pageId = page->GetId().Value();
    file.AddPage(std::move(page));
    file.SetPageUserAccess(0, 0, true);
    file.GetLogo().name = CUTF8String("l.png");
    file.GetLogo().bytes = {0x89, 0x50};
    const auto fileId = file.GetInfo().id.Value();

    GoldenBytes golden;
    auto mac = [&](const CMACAddress& m) {
        golden.Int(1);
        for (uint8_t b : m.Bytes())
            golden.Byte(b);
    };
    auto uuid = [&](const boost::uuids::uuid& u) {
        golden.Int(1);
        for (uint8_t b : u)
            golden.Byte(b);
    };
    golden.Header().Int(1);
    // Info record: version, name length 3 and "Bar", the id as a version word and its bytes, the
    // storage MAC record, lock code 42, and image size 0 because PrepareForStore was not called.
    golden.Int(1).Int(3).Text("Bar");
    uuid(fileId);
    mac(CMACAddress());
    golden.Int(42).Int(0);
    // Users: count 1, then the user record's version, name length and text, PIN 9876 and level 3.
    golden.Int(1).Int(1).Int(2).Text("Al").Int(9876).Int(3);
    golden.Int(1).Int(1).Int(1).Int(2).Text("P1");
    uuid(pageId);
    // The user mask is 1 because user 0 was granted page 0.
    golden.Int(1);
    // A word of 6 is written ahead of the item record; it is separate from the name length 6 that
    // follows.
    golden.Int(1).Int(1).Int(6);
    golden.Int(1).Int(6).Text("Meters").Int(1).Raw({0xFF, 0x00, 0x9C, 0xBE});
    // The meters class part ends with a target count of 1 and the target: MAC record, model 301,
    // kind 0, channel 2, second index 3, state 1 and key 5.
    golden.Int(1).Int(0).Int(-6000).Int(0).Int(1);
    mac(kDspMAC);
    golden.Int(301).Int(0).Int(2).Int(3).Int(1).Int(5);
    // The logo comes last: two words of 1, name length 5 and its text, byte count 2, then the
    // bytes.
    golden.Int(1).Int(1).Int(5).Text("l.png").Int(2).Raw({0x89, 0x50});

    EXPECT_EQ(Stored(file), golden.Get());
}

TEST(CRemoteFile, AFileOf2500BytesGoesOutInThreeChunksAndComesBackEqual)
{
    CRemoteFile file;
    FillFileOfSize(file, 2500);
    EXPECT_EQ(file.GetInfo().imageSize, 2500);
    EXPECT_EQ(file.GetInfo().storageDevice, kStorageMAC);

    const struct {
        uint32_t index;
        int32_t length;
    } cases[] = {{0, 1024}, {1, 1024}, {2, 452}, {3, 0}, {100, 0}};
    for (const auto& c : cases) {
        int32_t length = -1;
        EXPECT_EQ(file.GetChunk(c.index, length).size(), std::size_t(c.length)) << c.index;
        EXPECT_EQ(length, c.length) << c.index;
    }

    const std::vector<char> chunks = AllChunks(file);
    ASSERT_EQ(chunks.size(), 2500u);
    CRemoteFile loaded;
    ASSERT_TRUE(loaded.LoadFromMemory(chunks.data(), int32_t(chunks.size())));
    loaded.UpdatePages();

    EXPECT_EQ(loaded.GetInfo(), file.GetInfo());
    ASSERT_EQ(loaded.GetUserCount(), 3);
    EXPECT_EQ(*loaded.GetUser(0), *file.GetUser(0));
    ASSERT_EQ(loaded.GetPageCount(), 2);
    // User 2's bit was cleared on page 1 before storing, so the mask comes back as 0b011.
    EXPECT_EQ(loaded.GetPage(1)->GetUserMask(), 0b011u);
    EXPECT_EQ(loaded.GetPage(1)->GetId(), file.GetPage(1)->GetId());
    auto* source =
        dynamic_cast<CRemoteSourceSelectItemData*>(static_cast<CRemoteFileBasicPage*>(loaded.GetPage(0))->GetItem(2));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->states[1].points[1], Target(1, 2, 6));
    auto* ip =
        dynamic_cast<CRemoteIPCommandItemData*>(static_cast<CRemoteFileBasicPage*>(loaded.GetPage(1))->GetItem(1));
    ASSERT_NE(ip, nullptr);
    // The label was never set, so the loaded "Button" is the item's default label carried through
    // the image.
    EXPECT_STREQ(ip->label.data(), "Button");
    EXPECT_STREQ(ip->command.data(), "DOWN\r\n");
    EXPECT_EQ(ip->address, 0xC0A80105u);
    EXPECT_EQ(loaded.GetLogo().bytes, file.GetLogo().bytes);
    // Everything else: the loaded file writes the very bytes that were sent.
    EXPECT_EQ(Stored(loaded), Stored(file));
}

TEST(CRemoteFile, RoundTripsThroughAFileArchive)
{
    CRemoteFile file;
    FillFileOfSize(file, 2500);
    // The process id keeps test runs going at the same time from sharing one temporary file.
    const auto path = std::filesystem::temp_directory_path() / ("sondera-remote-" + std::to_string(getpid()) + ".vma");
    {
        CXPArchive out;
        ASSERT_TRUE(file.Serialize(out));
        ASSERT_TRUE(out.SaveToFile(path));
    }
    CRemoteFile loaded;
    {
        CXPArchive in(path, CXPArchive::ModeLoad);
        ASSERT_TRUE(loaded.Serialize(in));
        // Loading uses up the whole file, so nothing is left after the record.
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    std::filesystem::remove(path);
    EXPECT_EQ(Stored(loaded), Stored(file));
    EXPECT_EQ(loaded.GetInfo().id, file.GetInfo().id);
}

TEST(CRemoteFile, ADamagedImageIsRefusedAndTheOpenFileStaysAsItWas)
{
    CRemoteFile source;
    FillFileOfSize(source, 2500);
    const std::vector<char> good = AllChunks(source);

    // Offsets from the documented layout: header, version, then the info
    // record (version, name "Main Hall", id, MAC, lock code, image size).
    const std::size_t infoEnd = 4 + 4 + (4 + 4 + 9 + 20 + 10 + 4 + 4);
    const std::size_t userCount = infoEnd;
    // The first user's name length comes after the user count word and the user record's version
    // word.
    const std::size_t firstUserNameLength = userCount + 4 + 4;

    struct Damage {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<Damage> damages;
    damages.push_back({"last chunk missing", std::vector<char>(good.begin(), good.begin() + 2048)});
    damages.push_back({"cut inside the first chunk", std::vector<char>(good.begin(), good.begin() + 700)});
    damages.push_back({"one byte short", std::vector<char>(good.begin(), good.end() - 1)});
    auto longer = good;
    longer.push_back(0);
    damages.push_back({"a byte too many", longer});
    auto version = good;
    // The file version word follows the 4-byte header; it is set to 2 here.
    PutInt(version, 4, 2);
    damages.push_back({"file version 2", version});
    auto users = good;
    PutInt(users, userCount, 0x7FFFFFFF);
    damages.push_back({"user count beyond the data", users});
    auto negative = good;
    PutInt(negative, userCount, -1);
    damages.push_back({"negative user count", negative});
    auto name = good;
    // A name length of 2^30 points far past the image, so the load must fail.
    PutInt(name, firstUserNameLength, 1 << 30);
    damages.push_back({"user name length beyond the data", name});
    damages.push_back({"empty", {}});

    CRemoteFile open;
    // The open file differs from every damaged image, so an unchanged Stored result shows that
    // each failed load left it as it was.
    FillFile(open, 10);
    open.GetInfo().name = "Open";
    const std::vector<char> before = Stored(open);
    for (const Damage& d : damages) {
        EXPECT_FALSE(open.LoadFromMemory(d.bytes.data(), int32_t(d.bytes.size()))) << d.what;
        EXPECT_EQ(Stored(open), before) << d.what;
    }
}

TEST(CRemoteFile, LoadingVersion2LeavesTheFileClearedAndAnswersFalse)
{
    CRemoteFile file;
    FillFile(file, 4);
    const CUUID id = file.GetInfo().id;
    const std::vector<char> bytes = GoldenBytes().Header().Int(2).Get();
    CXPArchive ar(bytes.data(), int32_t(bytes.size()));
    // Unlike a failed LoadFromMemory, Serialize with an unknown version clears the file first. It
    // still keeps the id.
    EXPECT_FALSE(file.Serialize(ar));
    EXPECT_TRUE(file.IsEmpty());
    EXPECT_TRUE(file.GetInfo().IsDefault());
    EXPECT_EQ(file.GetInfo().id, id);
    EXPECT_EQ(file.GetLogo().GetLength(), 0u);
}

TEST(CRemoteFile, ChunksEndCleanlyAtAWholeChunkAndWithoutAnImage)
{
    CRemoteFile file;
    // With no prepared image both calls return empty and leave length at its input of 77.
    int32_t length = 77;
    EXPECT_TRUE(file.GetChunk(0, length).empty());
    EXPECT_EQ(length, 77);
    EXPECT_TRUE(file.GetInfoData(length).empty());
    EXPECT_EQ(length, 77);

    FillFileOfSize(file, 2048);
    // 2048 bytes fill exactly two chunks. Index 2 is past the end, so it gives an empty chunk and
    // a length of 0.
    EXPECT_EQ(file.GetChunk(1, length).size(), 1024u);
    EXPECT_TRUE(file.GetChunk(2, length).empty());
    EXPECT_EQ(length, 0);
}

TEST(CRemoteFile, TheInfoImageCarriesThePreparedInfo)
{
    CRemoteFile file;
    FillFile(file, 30);
    file.PrepareForStore(kStorageMAC);
    // PrepareForStore writes the image size into the info that goes into the image.
    EXPECT_EQ(uint32_t(file.GetInfo().imageSize), file.GetStoreImageSize());

    int32_t length = 0;
    const std::vector<char> info = file.GetInfoData(length);
    ASSERT_EQ(std::size_t(length), info.size());
    CRemoteFileInfo read;
    ASSERT_TRUE(LoadRemoteFileInfo(info.data(), length, read));
    EXPECT_EQ(read, file.GetInfo());

    const CRemoteFileInfo kept = read;
    // One byte short fails, and the failed read leaves the target info as it was.
    EXPECT_FALSE(LoadRemoteFileInfo(info.data(), length - 1, read));
    EXPECT_EQ(read, kept);
}

TEST(CRemoteFile, CopyFromCopiesEverythingAndLeavesItselfAlone)
{
    CRemoteFile file;
    FillFile(file, 20);
    const std::vector<char> before = Stored(file);
    // Copying from itself must leave the file unchanged rather than clearing it first and losing
    // its content.
    file.CopyFrom(file);
    EXPECT_EQ(Stored(file), before);

    CRemoteFile copy;
    copy.AddUser(User("Old", 1, 1));
    // The old user is replaced, not merged: the copy stores the same bytes as the source and takes
    // its id.
    copy.CopyFrom(file);
    EXPECT_EQ(copy.GetInfo().id, file.GetInfo().id);
    EXPECT_EQ(Stored(copy), before);
}

TEST(CRemoteFile, ClearKeepsTheIdAndANewIdAloneIsDefault)
{
    CRemoteFile file;
    // A new file has a non-nil id yet still counts as default, so IsDefault does not look at the
    // id.
    EXPECT_FALSE(file.GetInfo().id.IsNil());
    EXPECT_TRUE(file.GetInfo().IsDefault());
    FillFile(file, 5);
    file.PrepareForStore(kStorageMAC);
    EXPECT_FALSE(file.GetInfo().IsDefault());
    const CUUID id = file.GetInfo().id;
    // Clear empties the file and drops the prepared image, but keeps the id.
    file.Clear();
    EXPECT_TRUE(file.IsEmpty());
    EXPECT_TRUE(file.GetInfo().IsDefault());
    EXPECT_EQ(file.GetInfo().id, id);
    EXPECT_EQ(file.GetStoreImageSize(), 0u);
}

TEST(CRemoteFile, UserBitsFollowTheirUsers)
{
    CRemoteFile file;
    file.AddPage(std::make_unique<CRemoteFileBasicPage>());
    file.AddUser(User("A", 1, 0));
    file.AddUser(User("B", 2, 0));
    file.AddUser(User("C", 3, 0));
    // Users added after the page get access to it, setting bits 0 to 2.
    EXPECT_EQ(file.GetPage(0)->GetUserMask(), 0b111u);

    file.SetPageUserAccess(0, 1, false);
    EXPECT_EQ(file.GetPage(0)->GetUserMask(), 0b101u);
    // Removing user 0 shifts the higher bits down, so 0b101 becomes 0b10 and B keeps its access at
    // its new index 0.
    file.RemoveUser(0);
    EXPECT_EQ(file.GetPage(0)->GetUserMask(), 0b10u);
    EXPECT_EQ(file.GetUser(0)->name, "B");
    file.SetPageUserAccess(0, 32, true);
    EXPECT_EQ(file.GetPage(0)->GetUserMask(), 0b11u);
}

TEST(CRemoteFile, RemovingAUserBeyondTheRenumberedBitsLeavesTheMasksAlone)
{
    CRemoteFile file;
    file.AddPage(std::make_unique<CRemoteFileBasicPage>());
    for (int i = 0; i < 40; ++i)
        file.AddUser(User("U" + std::to_string(i), i, 0));
    file.GetPage(0)->SetUserMask(0x8001A5A5u);
    // None of these removals changes the mask, including index 16, whose bit is set.
    for (uint32_t index : {39u, 32u, 31u, 16u}) {
        file.RemoveUser(index);
        EXPECT_EQ(file.GetPage(0)->GetUserMask(), 0x8001A5A5u) << index;
    }
    EXPECT_EQ(file.GetUserCount(), 36);
    // Removing user 15 clears only bit 15 of 0x8001A5A5, giving 0x800125A5; bits 16 and up stay
    // where they were.
    file.RemoveUser(15);
    EXPECT_EQ(file.GetPage(0)->GetUserMask(), 0x800125A5u) << "bit 15 goes, the high half stays";
}

TEST(CRemoteFile, AFileWithMoreUsersThanAWallControllerKnowsIsRefused)
{
    // A file with kMaxUsers users loads, and one with a single user more is refused.
    for (int users : {CRemoteFile::kMaxUsers, CRemoteFile::kMaxUsers + 1}) {
        CRemoteFile source;
        for (int i = 0; i < users; ++i)
            source.AddUser(User("U" + std::to_string(i), i, 0));
        source.PrepareForStore(kStorageMAC);
        const std::vector<char> bytes = AllChunks(source);
        CRemoteFile loaded;
        EXPECT_EQ(loaded.LoadFromMemory(bytes.data(), int32_t(bytes.size())), users <= CRemoteFile::kMaxUsers) << users;
    }
}

TEST(CRemoteFileLoadSaveInfo, PercentIsTruncatedAndZeroBeforeTheFirstChunk)
{
    const struct {
        uint32_t total, done, percent;
    } cases[] = {{3, 2, 66}, {3, 0, 0}, {0, 5, 0}, {4, 4, 100}};
    for (const auto& c : cases) {
        CRemoteFileLoadSaveInfo info;
        info.total = c.total;
        info.done = c.done;
        EXPECT_EQ(info.GetPercent(), c.percent) << c.total << "/" << c.done;
    }
}
