// The W3L device in the system file and what it tells about itself: the record's bytes, loading it back, a
// damaged or oversized page list, the information text and whether its pages' devices are present.

#include "core/CCore.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/devices/wall/W3LFixture.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace w3l_test;

namespace {

// Drops the first four bytes of the archive; LoadDevice puts the word 1 back in the same place, so
// the returned record can be loaded again.
std::vector<std::uint8_t> StoredDevice(CW3LDevice& device)
{
    CXPArchive ar;
    device.Serialize(ar);
    const std::vector<char> all = ar.ReadAll();
    return {all.begin() + 4, all.end()};
}

// chars outlives ar within this function, since the archive reads from its buffer while Serialize
// runs.
void LoadDevice(CW3LDevice& device, const std::vector<std::uint8_t>& record)
{
    Bytes stream;
    stream.Int(1).Raw(record);
    const std::vector<char> chars(stream.data.begin(), stream.data.end());
    CXPArchive ar(chars.data(), std::int32_t(chars.size()));
    device.Serialize(ar);
}

// The device record's head: the base record, the family's version, the settings record of a device named
// "Wall" with MAC 00:1B:2C:3D:4E:5F, firmware 1.2.3.4, lock word 0x10004D2, time-outs 30 and 45, a static
// address 10.1.2.3/24.
Bytes RecordHead()
{
    Bytes b;
    b.Int(1).Str("Wall").Int(401).Int(1);
    b.Int(1).Field("Wall", 50);
    // Six MAC bytes are padded to eight. The info text shows 10203004 as 1.2.3.4. The words 7, 8
    // and 9 are the ones FillSettings patches in by byte.
    b.Raw({0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0, 0}).Int(10203004).Int(7).Int(8).Int(9).Int(0x10004D2).Int(0x55);
    b.Int(30).Int(45).Raw({1, 10, 1, 2, 3, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

// Has to produce the same settings bytes as RecordHead, since the stored record is compared
// against it byte for byte.
void FillSettings(CW3LSettings& s)
{
    s.SetName("Wall");
    s.SetMAC(CMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F));
    s.SetFirmwareVersion(10203004);
    s.SetLockWord(0x10004D2);
    s.SetPermissions(0x55);
    s.SetScreensaverTimeout(30);
    s.SetDisplayOffTimeout(45);
    s.SetIpMode(1);
    s.SetIpAddress({10, 1, 2, 3});
    s.SetPrefixLength(24);
    // The three words the program does not use travel too.
    std::array<std::uint8_t, CW3LSettings::kSize> bytes = s.Bytes();
    bytes[64] = 7;
    bytes[68] = 8;
    bytes[72] = 9;
    s.SetBytes(bytes.data());
}

Bytes GainRecord(const std::string& name)
{
    Bytes b;
    // Kind word 2, part version 1 and the name, then the gain part's version 3 and its words.
    b.Int(2).Int(1).Str(name).Int(3).Int(1000).Int(-1000).Int(50).Int(0).Int(0).Int(0);
    return b;
}

TEST_F(W3LTest, TheDeviceRecordHoldsItsSettingsAndPackedPages)
{
    device->SetName("Wall");
    FillSettings(device->GetSettings());
    device->SetPage(0, std::make_unique<CW3LGainChangeItemData>("G"));
    auto preset = std::make_unique<CW3LPresetRecallItemData>("P");
    preset->presets = {{Mac(4), 3, 8}};
    device->SetPage(1, std::move(preset));
    auto routing = std::make_unique<CW3LRoutingChangeItemData>("R");
    routing->mutes = {Target(2, 302, 12, 1, 7, 1, 13)};
    device->SetPage(2, std::move(routing));
    auto source = std::make_unique<CW3LSourceSelectItemData>("S");
    source->outputs = {Target(3, 303, 1, 4, 0, 0, 14)};
    source->states = {{"a", {}}};
    device->SetPage(3, std::move(source));

    Bytes expected = RecordHead();
    // The page count 4 is followed by each page's record in slot order. Kind words are 2 for gain,
    // 1 for preset, 3 for routing and 4 for source.
    expected.Int(4).Raw(GainRecord("G").data);
    expected.Int(1).Int(1).Str("P").Int(2).Int(1).Versioned(TestMac(4)).Int(3).Int(8);
    expected.Int(3).Int(1).Str("R").Int(2).Int(1).Versioned(TestMac(2)).Int(12).Int(1).Int(7).Int(1).Int(302).Int(13);
    expected.Int(4).Int(1).Str("S").Int(2).Int(1).Versioned(TestMac(3)).Int(1).Int(4).Int(0).Int(303).Int(0).Int(14);
    expected.Int(1).Str("a").Int(0);
    EXPECT_EQ(StoredDevice(*device), expected.data);

    // The blank name and MAC are filled in from the record when it loads.
    TestW3L loaded(&core, 401, 99, "", CMACAddress());
    LoadDevice(loaded, expected.data);
    EXPECT_EQ(loaded.GetName(), "Wall");
    EXPECT_EQ(loaded.GetSettings(), device->GetSettings());
    EXPECT_EQ(loaded.GetMACAddress(), CMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F));
    ASSERT_EQ(loaded.GetItemCount(), 4);
    for (int slot = 0; slot < 4; ++slot)
        ExpectSamePage(*loaded.GetPage(slot), *device->GetPage(slot));
}

TEST_F(W3LTest, DamagedOrOversizedPageListsLoadWhatCanBeRead)
{
    const struct {
        const char* name;
        std::function<Bytes()> pages;
        std::vector<std::string> loaded; // page names, packed from slot 0
    } cases[] = {
        {"an unknown kind between two pages takes no slot",
         [] {
             Bytes b;
             // The count of 3 includes the unknown kind 7; it is skipped and B takes slot 1.
             b.Int(3).Raw(GainRecord("A").data).Int(7).Raw(GainRecord("B").data);
             return b;
         },
         {"A", "B"}},
        {"a page part of an unknown version ends the list",
         [] {
             Bytes b;
             // X's gain part has version 9. X is kept by its name, but the list ends there and B
             // is never read.
             b.Int(3).Raw(GainRecord("A").data).Int(2).Int(1).Str("X").Int(9).Int(0).Raw(GainRecord("B").data);
             return b;
         },
         {"A", "X"}},
        {"forty-one pages keep the first forty",
         [] {
             Bytes b;
             b.Int(41);
             for (int i = 0; i < 41; ++i)
                 b.Raw(GainRecord(std::to_string(i)).data);
             return b;
         },
         [] {
             std::vector<std::string> names;
             for (int i = 0; i < 40; ++i)
                 names.push_back(std::to_string(i));
             return names;
         }()},
        {"a count past the record reads no page",
         [] {
             Bytes b;
             // The count is far larger than the data, and no page is loaded, not even A.
             b.Int(1000000).Raw(GainRecord("A").data);
             return b;
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes record = RecordHead();
        record.Raw(c.pages().data);
        TestW3L loaded(&core, 401, 99, "", CMACAddress());
        LoadDevice(loaded, record.data);
        std::vector<std::string> names;
        // Every slot is scanned, so a page left in a gap after loading would show up here.
        for (int slot = 0; slot < CW3LDevice::kPageSlots; ++slot)
            if (const CW3LItemData* page = loaded.GetPage(slot))
                names.push_back(page->GetName());
        EXPECT_EQ(names, c.loaded);
        EXPECT_EQ(loaded.GetItemCount(), std::int32_t(c.loaded.size()));
        // The settings load in every case, whatever happened to the pages.
        EXPECT_EQ(loaded.GetSettings().GetFirmwareVersion(), 10203004);
    }
}

TEST_F(W3LTest, TheInformationTextShowsVersionAndMACTwice)
{
    device->GetSettings().SetFirmwareVersion(10203004);
    device->GetSettings().SetMAC(CMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F));
    // The MAC is printed twice, first as decimal bytes with no padding (0x1B as 27) and then as
    // hex.
    EXPECT_EQ(device->GetDeviceInfoText(), "Firmware Version : 1.2.3.4\nMAC : 0:27:44:61:78:95 / 00:1B:2C:3D:4E:5F\n");
    EXPECT_EQ(device->GetFirmwareVersion(), 10203004);
}

TEST_F(W3LTest, APageCountsAsPresentUnlessItNamesTheMACOfADeviceNotInTheSystem)
{
    TestW3L* other = AddDevice(401, 8); // MAC 02:52:37:42:00:08
    const CMACAddress present = other->GetMACAddress();
    auto bound = std::make_unique<CW3LGainChangeItemData>("present");
    // The gain page is bound by MAC to a device in the system. The routing page knows its device
    // only by key 5 and still counts as present. The preset page names the MAC of Mac(0x77), which
    // no device has.
    bound->gains = {Target(0, 0, 0, 1, 0, 0)};
    bound->gains[0].mac = present;
    auto unbound = std::make_unique<CW3LRoutingChangeItemData>("unbound");
    unbound->mutes = {Target(0, 0, 0, 1, 0, 1, 5)};
    auto gone = std::make_unique<CW3LPresetRecallItemData>("gone");
    gone->presets = {{Mac(0x77), 1, 0}};
    device->SetPage(0, std::move(bound));
    device->SetPage(1, std::move(unbound));
    EXPECT_TRUE(device->ArePageDevicesPresent(0));
    EXPECT_TRUE(device->ArePageDevicesPresent(1));
    EXPECT_TRUE(device->ArePageDevicesPresent(5)); // an empty slot
    EXPECT_TRUE(device->AreAllPageDevicesPresent());
    device->SetPage(2, std::move(gone));
    EXPECT_FALSE(device->ArePageDevicesPresent(2));
    EXPECT_FALSE(device->AreAllPageDevicesPresent());
}

TEST_F(W3LTest, TargetsKnownOnlyByTheKeyOfARemovedDeviceAreDropped)
{
    TestW3L* other = AddDevice(401, 8);
    auto source = std::make_unique<CW3LSourceSelectItemData>("S");
    // A target with first argument 0 and key 8 is dropped; one with argument 1 keeps its key 8 and
    // stays. State points with key 8 go and those with key 9 stay.
    source->outputs = {Target(0, 0, 0, 1, 0, 0, 8), Target(1, 0, 0, 2, 0, 0, 8)};
    source->states = {{"a", {Target(0, 0, 0, 3, 0, 0, 8), Target(0, 0, 0, 3, 0, 0, 9)}}};
    device->SetPage(0, std::move(source));
    EXPECT_TRUE(device->RemoveDeviceFromPages(other));
    const auto& s = static_cast<const CW3LSourceSelectItemData&>(*device->GetPage(0));
    EXPECT_EQ(s.outputs, std::vector<CItemTarget>{Target(1, 0, 0, 2, 0, 0, 8)});
    EXPECT_EQ(s.states[0].points, std::vector<CItemTarget>{Target(0, 0, 0, 3, 0, 0, 9)});
    // It returns true only when something was dropped, so a repeat call finds nothing and returns
    // false.
    EXPECT_FALSE(device->RemoveDeviceFromPages(other));
}

} // namespace

namespace {

TEST_F(W3LTest, AnotherDevicesModelCodeReachesTheTargetsBoundToItsMAC)
{
    auto gain = std::make_unique<CW3LGainChangeItemData>("G");
    gain->gains = {Target(5, 0, 0, 1, 0, 0), Target(6, 0, 0, 1, 0, 0), Target(0, 0, 0, 1, 0, 0, 5)};
    device->SetPage(0, std::move(gain));
    // Only gains[0], whose first argument matches 5, gets model 320. gains[2] holds key 5 but no
    // such MAC and keeps 0.
    device->AssignTargetMAC(5, Mac(5), 320);
    const auto& g = static_cast<const CW3LGainChangeItemData&>(*device->GetPage(0));
    EXPECT_EQ(g.gains[0].modelCode, 320);
    EXPECT_EQ(g.gains[1].modelCode, 0);
    EXPECT_EQ(g.gains[2].modelCode, 0);
    EXPECT_FALSE(device->AreRemoteTargetsValid());
}

} // namespace

namespace {

TEST_F(W3LTest, AnUpdateIsOfferedForAReportedVersionBelowTheNewestFile)
{
    CScratchFolder folder;
    // The firmware file's version is 20000000, which becomes the family's newest after the scan.
    WriteFile(folder / "W3L1_2.bin", FirmwareBytes(2048, 20000000));
    core.ScanFirmwareFolder(folder.Path());
    ASSERT_EQ(core.GetNewestFirmwareVersion(CW3LDevice::FAMILY_ID), 20000000);
    const struct {
        std::int32_t version;
        bool available;
    } cases[] = {{10203004, true}, {20000000, false}, {20000001, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        device->GetSettings().SetFirmwareVersion(c.version);
        EXPECT_EQ(device->IsFirmwareUpdateAvailable(), c.available);
    }
}

} // namespace

namespace {

TEST_F(W3LTest, ASystemFileKeepsTheW3LAndItsPagesAndTellsThemTheOtherDevicesModels)
{
    TestW3L* other = AddDevice(401, 8);
    const CMACAddress otherMac = other->GetMACAddress();
    device->SetName("Foyer");
    device->GetSettings().SetScreensaverTimeout(70);
    auto gain = std::make_unique<CW3LGainChangeItemData>("Hall");
    gain->gains = {Target(0, 0, 0, 3, 0, 0, 8)};
    // Saved with model code 0; after the reload it must read 401 with key 8, taken from the other
    // device.
    gain->gains[0].mac = otherMac; // bound to the other device, its model not yet known
    auto source = std::make_unique<CW3LSourceSelectItemData>("Inputs");
    source->states = {{"Mic", {Target(0x55, 0, 1, 2, 3, 0, 30)}}};
    device->SetPage(0, std::move(gain));
    device->SetPage(1, std::move(source));

    CScratchFolder folder;
    const auto path = folder / "wall.vma";
    ASSERT_TRUE(core.SaveSystemFile(path));
    ASSERT_TRUE(core.OpenSystemFile(path));
    // The reloaded device is found by the fixture's key.
    auto* loaded = dynamic_cast<CW3LDevice*>(core.FindDevice(kKey));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "Foyer");
    EXPECT_EQ(loaded->GetSettings().GetScreensaverTimeout(), 70);
    ASSERT_EQ(loaded->GetItemCount(), 2);
    const auto& hall = static_cast<const CW3LGainChangeItemData&>(*loaded->GetPage(0));
    ASSERT_EQ(hall.gains.size(), 1u);
    EXPECT_EQ(hall.gains[0].modelCode, 401);
    EXPECT_EQ(hall.gains[0].deviceKey, 8);
    const auto& inputs = static_cast<const CW3LSourceSelectItemData&>(*loaded->GetPage(1));
    ASSERT_EQ(inputs.states.size(), 1u);
    // A state point with no device in the system comes back unchanged.
    EXPECT_EQ(inputs.states[0].points, std::vector<CItemTarget>{Target(0x55, 0, 1, 2, 3, 0, 30)});
}

} // namespace
