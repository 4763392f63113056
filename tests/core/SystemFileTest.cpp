// The system file: the container, its older versions, damaged files, and the
// new, open and save operations of the model.
#include "DeviceSystemFixture.h"
#include "GoldenBytes.h"

#include "comm/dsp/CDelayObj.h"
#include "core/CFamilyRegistry.h"
#include "core/CLink.h"
#include "core/CSnapshot.h"
#include "foundation/Messages.h"
#include "foundation/ObjectType.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"
#include "platform/CRecentFileList.h"
#include "platform/WriteFileAtomically.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/CSmallFileSystem.h"
#include "tests/support/ScopedModalScript.h"

#include <gmock/gmock.h>

#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace {

// A family whose devices write only the head that every device record starts with, so that the container's own
// fields can be laid out by hand here; each family's record is tested with the family.
constexpr int32_t kPlainModel = 9001;
constexpr FamilyId kPlainFamilyId{90};

class CPlainDevice : public CDevice {
public:
    using CDevice::CDevice;
    FamilyId GetFamilyId() const override { return FamilyId(kPlainFamilyId); }
};

CFamilyTraits PlainFamily()
{
    CFamilyTraits traits;
    traits.familyId = kPlainFamilyId;
    traits.name = "Plain";
    traits.modelCodes = {kPlainModel};
    traits.create = [](IFamilyHost* owner, std::int32_t code, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, CP213xOpenDevice*) -> std::unique_ptr<CDevice> {
        return std::make_unique<CPlainDevice>(owner, code, key, name, mac);
    };
    return traits;
}

// ---- the documented records, field by field ----

GoldenBytes& Utf8(GoldenBytes& g, const std::string& s)
{
    return g.Int(1).Int(int32_t(s.size())).Text(s);
}

GoldenBytes& FileProperties(GoldenBytes& g, int32_t nextKey)
{
    // Version, flag A 0, flag B 1, value A 0, value B all bits set, value C 0.
    return g.Int(1).Byte(0).Byte(1).Int(0).Raw({0xFF, 0xFF, 0xFF, 0xFF}).Int(0).Int(nextKey);
}

// Model code and key before the device's own record head: version, name, model.
GoldenBytes& Device(GoldenBytes& g, int32_t model, int32_t key, const std::string& name)
{
    return g.Int(model).Int(key).Int(1).Int(int32_t(name.size())).Text(name).Int(model);
}

// The identity an earlier release wrote after each device's own record in version 5 files: version, the MAC
// address's record (version and six bytes).
GoldenBytes& Identity(GoldenBytes& g, const CMACAddress& mac)
{
    g.Int(1).Int(1);
    for (int i = 0; i < 6; ++i)
        g.Byte(mac[i]);
    return g;
}

const CMACAddress kAmpMac(0x02, 0x53, 0x4E, 0x44, 0x00, 0x07);

GoldenBytes& Rack(GoldenBytes& g, const std::string& name, uint8_t collapsed, const std::vector<int32_t>& keys)
{
    Utf8(g.Int(1), name).Byte(collapsed).Byte(0).Int(int32_t(keys.size()));
    for (int32_t key : keys)
        g.Int(key);
    return g;
}

const uint8_t kSnapshotId[16] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87,
                                 0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F};

// A small file of a version, with or without the device base's identity after each device's record: one device,
// one channel link to itself on two channels, one rack, one snapshot with one entry.
GoldenBytes SmallFile(int32_t version, bool withIdentity)
{
    GoldenBytes g;
    g.Header().Int(version);
    FileProperties(g, 8);
    g.Int(1);
    Device(g, kPlainModel, 7, "Amp");
    if (withIdentity)
        Identity(g, kAmpMac);
    g.Int(1);
    g.Int(1).Int(CLink::ChannelLink).Int(2);
    AddressRecord(g, 7, 0);
    AddressRecord(g, 7, 3);
    Utf8(g, "Channel Link 1").Int(0x1);
    g.Int(1);
    Rack(g, "Stage", 1, {7});
    g.Int(1);
    g.Int(1).Int(1);
    for (uint8_t b : kSnapshotId)
        g.Byte(b);
    g.Int(1).Int(7);
    g.Int(1).Int(7).Byte(1).Int(3).Raw({0xAA, 0xBB, 0xCC});
    Utf8(g, "Show");
    return g;
}

// The small file of the version this program writes, or of version 5 as an earlier release wrote it (the identity
// after each device's record).
GoldenBytes SmallFile(int32_t version = 4)
{
    return SmallFile(version, version == 5);
}

// The empty system a new model holds: header, container version 4, the file properties (22 bytes), no devices, no
// links, the one rack "Main Rack", no snapshots.
GoldenBytes EmptySystemFile(int32_t nextKey)
{
    GoldenBytes g;
    g.Header().Int(4);
    FileProperties(g, nextKey);
    g.Int(0).Int(0).Int(1);
    Rack(g, "Main Rack", 0, {});
    g.Int(0);
    return g;
}

void WriteSystemFile(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<char> SystemReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The words as a file holds them, little-endian, in a row.
std::vector<char> LittleEndianWords(const std::vector<int32_t>& values)
{
    std::vector<char> bytes;
    for (int32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(std::uint32_t(value) >> (8 * i) & 0xFF));
    return bytes;
}

// Writes the words `to` over the words `from` in the file, which must hold them, in a row, exactly once; as many
// words each.
::testing::AssertionResult OverwriteOnlyWords(const std::filesystem::path& path, const std::vector<int32_t>& from,
                                              const std::vector<int32_t>& to)
{
    std::vector<char> bytes = SystemReadFile(path);
    const std::vector<char> found = LittleEndianWords(from);
    auto at = std::search(bytes.begin(), bytes.end(), found.begin(), found.end());
    if (at == bytes.end() || std::search(at + 1, bytes.end(), found.begin(), found.end()) != bytes.end())
        return ::testing::AssertionFailure()
               << "the file does not hold the words " << ::testing::PrintToString(from) << " exactly once";
    const std::vector<char> written = LittleEndianWords(to);
    std::copy(written.begin(), written.end(), at);
    WriteSystemFile(path, bytes);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OverwriteOnlyWord(const std::filesystem::path& path, int32_t from, int32_t to)
{
    return OverwriteOnlyWords(path, {from}, {to});
}

std::vector<std::string> RackNames(const CCore& core)
{
    std::vector<std::string> names;
    for (const CRack* rack : core.GetRacks())
        names.push_back(rack->GetName());
    return names;
}

// Everything a system file holds, field by field, for comparing two models.
struct SystemImage {
    std::vector<std::tuple<int32_t, int32_t, std::string>> devices;
    std::vector<std::tuple<int32_t, std::string, int32_t, std::vector<CParamAddress>>> links;
    std::vector<std::tuple<std::string, bool, uint8_t, std::vector<int32_t>>> racks;
    std::vector<std::tuple<std::string, boost::uuids::uuid, std::vector<CSnapshotEntry>>> snapshots;
    bool operator==(const SystemImage&) const = default;
};

SystemImage Capture(const CCore& model)
{
    SystemImage e;
    for (const CDevice* d : model.GetDevices())
        e.devices.emplace_back(d->GetType(), d->GetKey(), d->GetName());
    for (const CLink* l : model.GetLinks()) {
        std::vector<CParamAddress> members;
        for (int i = 0; i < l->GetMemberCount(); ++i)
            members.push_back(l->GetMember(uint32_t(i)));
        e.links.emplace_back(l->GetKind(), l->GetName(), l->GetClassMask(), members);
    }
    for (const CRack* r : model.GetRacks()) {
        std::vector<int32_t> keys;
        for (const CDevice* d : r->GetDevices())
            keys.push_back(d->GetKey());
        e.racks.emplace_back(r->GetName(), r->IsCollapsed(), r->GetReserved(), keys);
    }
    for (const CSnapshot* s : model.GetSnapshots()) {
        std::vector<CSnapshotEntry> entries;
        for (std::size_t i = 0; i < s->GetEntryCount(); ++i)
            entries.push_back(*s->GetEntry(i));
        e.snapshots.emplace_back(s->GetName(), s->GetId().Value(), entries);
    }
    return e;
}

const char* const kCorrupt = "Load Failed - Settings file corrupt";

class SystemFileTest : public DeviceSystemTest {
protected:
    SystemFileTest()
    {
        CFamilyRegistry::Instance().Register(PlainFamily());
        // The tests read what a step logged from the log's length before it. The log goes on from test to test of
        // the process, and kept to its usual size it drops its oldest lines in whichever test fills it.
        core.GetLog().SetSizeLimit(4096);
    }
    ~SystemFileTest() override { CFamilyRegistry::Instance().Unregister(kPlainFamilyId); }

    // A system to be kept when an open fails: two devices in two racks.
    void BuildPreviousSystem()
    {
        previousA = AddNew(301);
        previousB = AddNew(501);
        auto rack = std::make_unique<CRack>(&core);
        rack->SetName("Kept");
        mainRack->RemoveDevice(previousB);
        rack->AddDevice(previousB);
        core.AddRack(std::move(rack));
        core.SetModified(true);
    }
    void ExpectPreviousSystem()
    {
        EXPECT_THAT(core.GetDevices(), testing::ElementsAre(previousA, previousB));
        EXPECT_EQ(RackNames(core), (std::vector<std::string>{"Main Rack", "Kept"}));
        EXPECT_EQ(mainRack->GetDevices(), (std::vector<CDevice*>{previousA}));
        EXPECT_TRUE(core.IsModified());
        EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), 3);
        EXPECT_EQ(core.GetFilePath(), previousPath);
    }
    // Opens bytes from a file and expects the one warning text.
    void ExpectOpenFails(const std::vector<char>& bytes, const std::string& warning, const std::string& what)
    {
        WriteSystemFile(path, bytes);
        ScopedModalScript modal;
        modal->ExpectMessageBox(IDOK);
        EXPECT_FALSE(core.OpenSystemFile(path)) << what;
        ASSERT_EQ(modal->Asked().size(), 1u) << what;
        EXPECT_EQ(modal->Asked()[0].text, warning) << what;
        EXPECT_EQ(modal->Asked()[0].type & MB_TYPEMASK, MB_OK) << what;
        EXPECT_EQ(modal->Asked()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION) << what;
    }

    CScratchFolder folder;
    std::filesystem::path path = folder / "system.vma";
    std::filesystem::path previousPath;
    CDevice* previousA = nullptr;
    CDevice* previousB = nullptr;
};

} // namespace

TEST_F(SystemFileTest, ANewModelSavesTheEmptySystemOfTheFileLayout)
{
    ASSERT_TRUE(core.SaveSystemFile(path));
    EXPECT_EQ(SystemReadFile(path), EmptySystemFile(1).Get());
    EXPECT_EQ(core.GetFilePath(), path);
}

TEST_F(SystemFileTest, ASmallFileOpensFieldByFieldAndSavesToTheSameBytes)
{
    WriteSystemFile(path, SmallFile().Get());
    core.SetStartupFinished(false);
    window.TakeMessages();
    ASSERT_TRUE(core.OpenSystemFile(path));

    ASSERT_EQ(core.GetDevices().size(), 1u);
    const CDevice* amp = core.GetDevices()[0];
    EXPECT_EQ(amp->GetType(), kPlainModel);
    EXPECT_EQ(amp->GetKey(), 7);
    EXPECT_EQ(amp->GetName(), "Amp");

    ASSERT_EQ(core.GetLinks().size(), 1u);
    const CLink* link = core.GetLinks()[0];
    EXPECT_EQ(link->GetKind(), CLink::ChannelLink);
    EXPECT_EQ(link->GetName(), "Channel Link 1");
    EXPECT_EQ(link->GetClassMask(), 0x1);
    ASSERT_EQ(link->GetMemberCount(), 2);
    EXPECT_EQ(link->GetMember(1), CParamAddress(7, 3, 0, 0, 0, 0));

    // The rack of the emptied system gave way to the file's.
    ASSERT_EQ(core.GetRacks().size(), 1u);
    const CRack* rack = core.GetRacks()[0];
    EXPECT_EQ(rack->GetName(), "Stage");
    EXPECT_TRUE(rack->IsCollapsed());
    EXPECT_THAT(rack->GetDevices(), testing::ElementsAreArray(core.GetDevices().begin(), core.GetDevices().end()));

    ASSERT_EQ(core.GetSnapshots().size(), 1u);
    const CSnapshot* snapshot = core.GetSnapshots()[0];
    EXPECT_EQ(snapshot->GetName(), "Show");
    EXPECT_TRUE(std::equal(std::begin(kSnapshotId), std::end(kSnapshotId), snapshot->GetId().Value().begin()));
    ASSERT_EQ(snapshot->GetEntryCount(), 1u);
    EXPECT_EQ(*snapshot->GetEntry(0), CSnapshotEntry(7, 1, {0xAA, 0xBB, 0xCC}));

    EXPECT_EQ(core.GetFilePath(), path);
    EXPECT_FALSE(core.IsModified());
    EXPECT_EQ(core.CreateDevice(501, 0, "", "")->GetKey(), 8) << "the next key comes from the file";

    std::vector<UINT> posted;
    for (const auto& m : window.TakeMessages())
        posted.push_back(m.id);
    EXPECT_EQ(posted, (std::vector<UINT>{WM_REFRESH_LEFT_PANE, WM_REFRESH_TOOLBAR, WM_REFRESH_PANEL_WINDOW,
                                         WM_DEVICE_LIST_CHANGED, WM_DEVICE_TILE_CHANGED}));

    const std::filesystem::path copy = folder / "copy.vma";
    core.GetFileProperties().SetNextDeviceKey(8);
    ASSERT_TRUE(core.SaveSystemFile(copy));
    EXPECT_EQ(SystemReadFile(copy), SmallFile().Get());
}

TEST_F(SystemFileTest, AVersion5FileOfAnEarlierReleaseOpensWithItsIdentitiesAndIsSavedAsVersion4)
{
    WriteSystemFile(path, SmallFile(5).Get());
    ASSERT_TRUE(core.OpenSystemFile(path));
    ASSERT_EQ(core.GetDevices().size(), 1u);
    const CDevice* amp = core.GetDevices()[0];
    EXPECT_EQ(amp->GetName(), "Amp");
    EXPECT_EQ(amp->GetMACAddress(), kAmpMac) << "the identity after the device's own record is read";
    ASSERT_EQ(core.GetLinks().size(), 1u);
    EXPECT_EQ(RackNames(core), (std::vector<std::string>{"Stage"}));
    EXPECT_EQ(core.GetSnapshots().size(), 1u) << "everything after the devices is read where it lies";

    core.GetFileProperties().SetNextDeviceKey(8);
    ASSERT_TRUE(core.SaveSystemFile(path));
    EXPECT_EQ(SystemReadFile(path), SmallFile(4).Get());
}

// A file of version 5 in any other layout may come from a newer program: it is refused as a version this program does
// not read, whatever in it first showed that it is not the earlier release's layout. Here, the layout of version 4
// with a version 5 word, as another program would write if version 5 only added to the end.
TEST_F(SystemFileTest, AVersion5FileNotAsTheEarlierReleaseWroteItIsRefusedForItsVersion)
{
    BuildPreviousSystem();
    const std::string warning = "Cannot open file (probably created in a more recent version) - ulVersion = 5";
    struct Row {
        const char* name;
        GoldenBytes bytes;
        const char* found;
    };
    std::vector<Row> rows;
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(5), 3).Int(2);
        Device(g, kPlainModel, 1, "Left");
        Device(g, kPlainModel, 2, "Right");
        g.Int(0).Int(1);
        Rack(g, "Main Rack", 0, {1, 2});
        g.Int(0);
        rows.push_back({"two devices without identities", g, "device 1's record is not followed by the identity"});
    }
    // Its link count and the link's version word are taken for an identity, so that what follows is misread.
    rows.push_back({"one device without an identity", SmallFile(5, false), "not read whole"});
    {
        GoldenBytes g = SmallFile(5);
        g.Int(1).Int(0);
        rows.push_back({"more after the last snapshot", g, "8 bytes after the last snapshot"});
    }
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(5), 8).Int(1);
        Device(g, kPlainModel, 7, "Amp").Int(1).Int(2).Raw({0x02, 0x53, 0x4E, 0x44, 0x00, 0x07});
        g.Int(0).Int(1);
        Rack(g, "Main Rack", 0, {7});
        g.Int(0);
        rows.push_back({"an identity whose MAC record is of another version", g, "device 1's record is not followed"});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = core.GetLog().GetContent().size();
        ExpectOpenFails(row.bytes.Get(), warning, row.name);
        ExpectPreviousSystem();
        const std::string added = core.GetLog().GetContent().substr(before);
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
        EXPECT_NE(added.find("System file \"" + path.string() +
                             "\" refused: container version 5, which this program does not read: not as this "
                             "program's earlier release wrote it (" +
                             row.found),
                  std::string::npos)
            << added;
    }
}

// ---- the families' own records, as a version-5 file of an earlier release held them ----

// A record this reader does not know, of any kind: only its version word, the record keeps its defaults.
constexpr int32_t kUnknownRecordVersion = 99;

GoldenBytes& Zeros(GoldenBytes& g, int count)
{
    for (int i = 0; i < count; ++i)
        g.Byte(0);
    return g;
}

GoldenBytes& Name50(GoldenBytes& g, const std::string& name)
{
    return Zeros(g.Text(name), 50 - int(name.size()));
}

// The information record of the R7A, Q5M, X9 and R7C families without a MAC: version 1, the 50 name bytes, seven
// int32 from byte 52 (the MAC and the two bytes after it, firmware version, sample rate, system flag, lock word,
// permission word), the four bytes 80-83.
GoldenBytes& FourInputInfo(GoldenBytes& g, const std::string& name)
{
    Name50(g.Int(1), name).Int(0).Int(0).Int(1050000).Int(96000).Int(0).Int(0).Int(0);
    return Zeros(g, 4);
}

// A DSP family's part of its device record: version 1, its information record, the current settings and header
// (of a version no reader knows: left at their defaults), no stored slot.
GoldenBytes& DspRecord(GoldenBytes& g, const std::function<void(GoldenBytes&)>& info)
{
    info(g.Int(1));
    return g.Int(kUnknownRecordVersion).Int(kUnknownRecordVersion).Int(0);
}

struct FamilyRecordRow {
    const char* family;
    int32_t model;
    std::function<void(GoldenBytes&, const std::string& name)> record; // the family's part, its MAC all zero
};

std::vector<FamilyRecordRow> FamilyRecordRows()
{
    const auto fourInput = [](GoldenBytes& g, const std::string& name) {
        DspRecord(g, [&](GoldenBytes& r) { FourInputInfo(r, name); });
    };
    return {
        {"R7A", 301, fourInput},
        {"Q5M", 201, fourInput},
        {"X9", 203, fourInput},
        {"R7C", 319, fourInput},
        {"R7B", 501,
         [](GoldenBytes& g, const std::string& name) {
             // Version 2: the name; eight int32 from byte 52 (MAC and two bytes, firmware, two sample rates, system
             // flag, lock word, permission mask); bytes 84-87; eight routing words; four GPIO bytes; IP mode,
             // address and prefix.
             DspRecord(g, [&](GoldenBytes& r) {
                 Name50(r.Int(2), name).Int(0).Int(0).Int(1050000).Int(96000).Int(96000).Int(0).Int(0).Int(0);
                 r.Byte(0).Byte(0).Byte(0x40).Byte(0);
                 for (int32_t i = 0; i < 8; ++i)
                     r.Int(0x10000 + i);
                 Zeros(r, 4 + 1 + 4 + 1);
             });
         }},
        {"ZKN52", 502,
         [](GoldenBytes& g, const std::string& name) {
             // Version 1: the name; the MAC and its two bytes as two int32; six int32 from byte 60; 46 bytes.
             DspRecord(g, [&](GoldenBytes& r) {
                 Name50(r.Int(1), name).Int(0).Int(0).Int(1050000).Int(96000).Int(0).Int(0).Int(0).Int(0);
                 Zeros(r, 46);
             });
         }},
        {"W3L", 401,
         [](GoldenBytes& g, const std::string& name) {
             // Version 1; the settings record (version 1, the name, ten int32 from byte 52, IP mode, address,
             // prefix, ten bytes); no pages.
             Name50(g.Int(1).Int(1), name)
                 .Int(0)
                 .Int(0)
                 .Int(1050000)
                 .Int(0)
                 .Int(0)
                 .Int(0)
                 .Int(0)
                 .Int(0)
                 .Int(10)
                 .Int(10);
             Zeros(g, 1 + 4 + 1 + 10).Int(0);
         }},
        {"H8Q", 405,
         [](GoldenBytes& g, const std::string& name) {
             // Version 1; the settings (version 1, the name, twelve int32 from byte 52, sixteen bytes); no users;
             // the 100 page words; no panes; the ten timed presets at their defaults.
             Name50(g.Int(1).Int(1), name).Int(0).Int(0).Int(1050000).Int(0).Int(0).Int(0).Int(0).Int(0).Int(10);
             g.Int(10).Int(0).Int(int32_t(0xFFFFFFFF));
             g.Byte(0).Byte(0).Byte(1).Byte(10);
             Zeros(g, 12).Int(0);
             for (int i = 0; i < 100; ++i)
                 g.Int(0);
             g.Int(0);
             for (int i = 0; i < 10; ++i)
                 g.Int(1).Int(0).Byte(0).Byte(18).Byte(0).Byte(0).Int(0);
         }},
    };
}

CMACAddress RowMac(std::size_t row)
{
    return CMACAddress(0x02, 0x53, 0x4E, 0x44, 0x05, uint8_t(0x10 + row));
}

// Version 5 of an earlier release: each family's own record without a MAC, the MAC in the identity after it.
// Opened, it is every device's; saved (as version 4), every family's record keeps it, so the devices reopen with
// their MACs and are found online by them.
TEST_F(SystemFileTest, AVersion5FileOfEveryFamilyKeepsEveryMacThroughASave)
{
    const std::vector<FamilyRecordRow> rows = FamilyRecordRows();
    GoldenBytes g;
    g.Header().Int(5);
    FileProperties(g, 30);
    g.Int(int32_t(rows.size()));
    std::vector<int32_t> keys;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int32_t key = int32_t(20 + i);
        keys.push_back(key);
        Device(g, rows[i].model, key, rows[i].family);
        rows[i].record(g, rows[i].family);
        Identity(g, RowMac(i));
    }
    g.Int(0).Int(1);
    Rack(g, "Stage", 0, keys);
    g.Int(0);
    WriteSystemFile(path, g.Get());

    const auto expectEveryMac = [&](const char* when) {
        ASSERT_EQ(core.GetDevices().size(), rows.size()) << when;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const CDevice* device = core.GetDevices()[i];
            EXPECT_EQ(device->GetType(), rows[i].model) << rows[i].family << ", " << when;
            EXPECT_EQ(device->GetName(), rows[i].family) << when;
            EXPECT_EQ(device->GetMACAddress(), RowMac(i)) << rows[i].family << ", " << when;
        }
    };
    ASSERT_TRUE(core.OpenSystemFile(path));
    expectEveryMac("opened");

    const std::filesystem::path saved = folder / "saved.vma";
    ASSERT_TRUE(core.SaveSystemFile(saved));
    EXPECT_EQ(SystemReadFile(saved).at(4), 4) << "saved as version 4";
    core.NewSystem(false);
    ASSERT_TRUE(core.OpenSystemFile(saved));
    expectEveryMac("saved and opened again");
}

TEST_F(SystemFileTest, ASystemOfTwoFamiliesRacksLinksAndSnapshotsComesBackEqual)
{
    CDevice* a = AddNew(301);
    CDevice* b = AddNew(501);
    CDevice* c = AddNew(302);
    a->SetName("Left");
    b->SetName("Sub");
    auto second = std::make_unique<CRack>(&core);
    second->SetName("Flown");
    second->SetCollapsed(true);
    auto third = std::make_unique<CRack>(&core);
    third->SetName("Delay");
    mainRack->RemoveDevice(b);
    mainRack->RemoveDevice(c);
    third->AddDevice(c);
    third->AddDevice(b);
    core.AddRack(std::move(second));
    core.AddRack(std::move(third));

    CLink* deviceLink = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    deviceLink->SetName("Device Link 1");
    deviceLink->SetClassMask(0x2 | 0x10 | 0x2000);
    deviceLink->AddMember(CParamAddress(a->GetKey(), 0, 0, 0, 0, 0));
    deviceLink->AddMember(CParamAddress(c->GetKey(), 0, 0, 0, 0, 0));
    CLink* channelLink = core.AddLink(std::make_unique<CLink>(CLink::ChannelLink));
    channelLink->SetName("Channel Link 2 \xC3\xA9");
    channelLink->SetClassMask(0x1);
    channelLink->AddMember(CParamAddress(a->GetKey(), 1, 0, 0, 0, 0));
    channelLink->AddMember(CParamAddress(b->GetKey(), 3, 0, 0, 0, 0));

    for (int s = 0; s < 2; ++s) {
        auto snapshot = std::make_unique<CSnapshot>("Snapshot " + std::to_string(s + 1));
        snapshot->AddEntry(
            std::make_unique<CSnapshotEntry>(a->GetKey(), 1, std::vector<uint8_t>{1, 0, 0, 0, uint8_t(s)}));
        snapshot->AddEntry(std::make_unique<CSnapshotEntry>(b->GetKey(), 1, std::vector<uint8_t>(300, uint8_t(s + 7))));
        core.AddSnapshot(std::move(snapshot));
    }
    core.SetModified(true);
    const int32_t nextKey = core.GetFileProperties().PeekNextDeviceKey();

    const SystemImage before = Capture(core);
    ASSERT_EQ(before.racks.size(), 3u);

    ASSERT_TRUE(core.SaveSystemFile(path));
    EXPECT_FALSE(core.IsModified());
    core.NewSystem(false);
    ASSERT_EQ(RackNames(core), (std::vector<std::string>{"Main Rack"}));
    ASSERT_TRUE(core.GetDevices().empty());

    ASSERT_TRUE(core.OpenSystemFile(path));
    EXPECT_EQ(Capture(core), before);
    EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), nextKey);
    EXPECT_EQ(core.CreateDevice(301, 0, "", "")->GetKey(), nextKey);
}

TEST_F(SystemFileTest, OlderContainerVersionsLoad)
{
    // Versions 0 to 2 knew no racks: the devices land in a second "Main
    // Rack" after the one of the emptied system; version 3 knew no snapshots.
    struct Case {
        int32_t version;
        bool links;
        bool racks;
        std::vector<std::string> rackNames;
    };
    const Case cases[] = {
        {0, false, false, {"Main Rack", "Main Rack"}},
        {1, false, false, {"Main Rack", "Main Rack"}},
        {2, true, false, {"Main Rack", "Main Rack"}},
        {3, true, true, {"Stage"}},
    };
    for (const Case& c : cases) {
        core.NewSystem(false);
        GoldenBytes g;
        g.Header().Int(c.version);
        FileProperties(g, 12);
        g.Int(2);
        Device(g, kPlainModel, 4, "Left");
        Device(g, kPlainModel, 9, "Sub");
        if (c.links) {
            g.Int(1).Int(1).Int(CLink::DeviceLink).Int(1);
            AddressRecord(g, 9, 0);
            Utf8(g, "Device Link 1").Int(0x1);
        }
        if (c.racks) {
            g.Int(1);
            Rack(g, "Stage", 0, {9, 4});
        }
        WriteSystemFile(path, g.Get());
        ASSERT_TRUE(core.OpenSystemFile(path)) << c.version;

        EXPECT_EQ(RackNames(core), c.rackNames) << c.version;
        std::vector<int32_t> lastRack;
        for (const CDevice* d : core.GetRacks().back()->GetDevices())
            lastRack.push_back(d->GetKey());
        const std::vector<int32_t> expectedOrder = c.racks ? std::vector<int32_t>{9, 4} : std::vector<int32_t>{4, 9};
        EXPECT_EQ(lastRack, expectedOrder) << c.version;
        if (!c.racks) {
            EXPECT_TRUE(core.GetRacks().front()->GetDevices().empty()) << c.version;
        }
        ASSERT_EQ(core.GetLinks().size(), c.links ? 1u : 0u) << c.version;
        if (c.links) {
            EXPECT_EQ(core.GetLinks()[0]->GetName(), "Device Link 1") << c.version;
        }
        EXPECT_TRUE(core.GetSnapshots().empty()) << c.version;
        EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), 12) << c.version;
    }
}

TEST_F(SystemFileTest, AFileCutShortAnywhereIsReportedAndTheOpenSystemStays)
{
    BuildPreviousSystem();
    // Cut short before its version word a file is damaged; after it, a version 5 file cannot be told from another
    // program's layout of that version, and is refused for its version.
    constexpr std::size_t kVersionEnd = 8;
    for (int32_t version : {4, 5}) {
        const GoldenBytes whole = SmallFile(version);
        for (std::size_t keep = 0; keep < whole.Size(); ++keep) {
            const std::string warning =
                version == 5 && keep >= kVersionEnd
                    ? "Cannot open file (probably created in a more recent version) - ulVersion = 5"
                    : kCorrupt;
            ExpectOpenFails(whole.Truncated(keep), warning,
                            "version " + std::to_string(version) + " cut at " + std::to_string(keep));
            ExpectPreviousSystem();
            if (HasFailure())
                return;
        }
    }
}

TEST_F(SystemFileTest, ImpossibleCountsAreRefusedBeforeAnythingIsAllocated)
{
    BuildPreviousSystem();
    const int32_t huge = 0x7FFFFFFF;
    struct Case {
        const char* what;
        GoldenBytes bytes;
    };
    std::vector<Case> cases;
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(4), 2).Int(huge);
        cases.push_back({"device count", g});
    }
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(4), 2).Int(-1);
        cases.push_back({"negative device count", g});
    }
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(4), 2).Int(1);
        g.Int(301).Int(1).Int(1).Int(huge);
        cases.push_back({"device name length", g});
    }
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(4), 2).Int(0).Int(huge);
        cases.push_back({"link count", g});
    }
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(4), 2).Int(0).Int(1).Int(1).Int(0).Int(huge);
        cases.push_back({"link member count", g});
    }
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(4), 2).Int(0).Int(0).Int(1).Int(1).Int(1).Int(huge);
        cases.push_back({"rack name length", g});
    }
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(4), 2).Int(0).Int(0).Int(0).Int(huge);
        cases.push_back({"snapshot count", g});
    }
    {
        GoldenBytes g;
        FileProperties(g.Header().Int(4), 2).Int(0).Int(0).Int(0).Int(1).Int(1).Int(1);
        g.Text(std::string(16, '\0')).Int(1).Int(5).Int(1).Int(5).Byte(1).Int(huge);
        cases.push_back({"snapshot image length", g});
    }
    for (const Case& c : cases) {
        ExpectOpenFails(c.bytes.Get(), kCorrupt, c.what);
        ExpectPreviousSystem();
    }
}

TEST_F(SystemFileTest, UnknownVersionsAndModelsAreReportedAndTheOpenSystemStays)
{
    BuildPreviousSystem();
    for (int32_t version : {6, 1000, -1}) {
        GoldenBytes g;
        FileProperties(g.Header().Int(version), 2).Int(0);
        ExpectOpenFails(g.Get(),
                        "Cannot open file (probably created in a more recent version) - ulVersion = " +
                            std::to_string(version),
                        "version " + std::to_string(version));
        ExpectPreviousSystem();
    }
    GoldenBytes g;
    FileProperties(g.Header().Int(4), 2).Int(2);
    Device(g, 301, 1, "Known");
    Device(g, 212, 2, "Unknown");
    ExpectOpenFails(g.Get(), "Error opening file, aborting", "model 212");
    ExpectPreviousSystem();
}

TEST_F(SystemFileTest, OpeningNothingChangesNothingAndAsksNothing)
{
    BuildPreviousSystem();
    EXPECT_FALSE(core.OpenSystemFile(""));
    EXPECT_FALSE(core.OpenSystemFile(folder / "missing.vma"));
    EXPECT_FALSE(core.OpenSystemFile(folder.Path()));
    ExpectPreviousSystem();
}

TEST_F(SystemFileTest, AFailedSaveKeepsTheOldFileTheModifiedMarkAndThePath)
{
    AddNew(301);
    ASSERT_TRUE(core.SaveSystemFile(path));
    const std::vector<char> saved = SystemReadFile(path);
    AddNew(501);
    ASSERT_TRUE(core.IsModified());

    // A folder that cannot be written, even by root: its parent is a file.
    const std::filesystem::path blocker = folder / "not-a-folder";
    WriteSystemFile(blocker, {'x'});
    const std::filesystem::path unwritable = blocker / "system.vma";
    {
        ScopedModalScript modal;
        modal->ExpectMessageBox(IDOK);
        EXPECT_FALSE(core.SaveSystemFile(unwritable));
        ASSERT_EQ(modal->Asked().size(), 1u);
        EXPECT_NE(modal->Asked()[0].text.find(unwritable.string()), std::string::npos) << modal->Asked()[0].text;
    }
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(core.GetFilePath(), path);
    EXPECT_EQ(SystemReadFile(path), saved);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
              2)
        << "no temporary file is left behind";

    EXPECT_FALSE(core.SaveSystemFile(""));
    EXPECT_TRUE(core.IsModified());
}

TEST_F(SystemFileTest, ASaveOnAFullDiskFailsWithTheMessageAndKeepsTheOldFile)
{
    CSmallFileSystem disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
    const std::filesystem::path onDisk = disk / "system.vma";
    AddNew(301);
    ASSERT_TRUE(core.SaveSystemFile(onDisk));
    const std::vector<char> saved = SystemReadFile(onDisk);
    AddNew(501);
    ASSERT_TRUE(disk.Fill());
    {
        ScopedModalScript modal;
        modal->ExpectMessageBox(IDOK);
        EXPECT_FALSE(core.SaveSystemFile(onDisk));
        ASSERT_EQ(modal->Asked().size(), 1u);
        EXPECT_EQ(modal->Asked()[0].text, "Save Failed - Cannot write file " + onDisk.string());
    }
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(SystemReadFile(onDisk), saved);
}

TEST_F(SystemFileTest, AWriteOrSyncTheDiskRefusesFailsTheSave)
{
    AddNew(301);
    ASSERT_TRUE(core.SaveSystemFile(path));
    const std::vector<char> saved = SystemReadFile(path);
    AddNew(501);
    for (const auto& [step, error] :
         {std::pair{AtomicWriteStep::Write, EDQUOT}, std::pair{AtomicWriteStep::Sync, EIO}}) {
        SetAtomicWriteFaultHook([step = step, error = error](AtomicWriteStep asked, const std::filesystem::path&) {
            return asked == step ? error : 0;
        });
        ScopedModalScript modal;
        modal->ExpectMessageBox(IDOK);
        EXPECT_FALSE(core.SaveSystemFile(path));
        SetAtomicWriteFaultHook({});
        ASSERT_EQ(modal->Asked().size(), 1u);
        EXPECT_EQ(modal->Asked()[0].text, "Save Failed - Cannot write file " + path.string());
        EXPECT_TRUE(core.IsModified());
        EXPECT_EQ(SystemReadFile(path), saved);
    }
}

TEST_F(SystemFileTest, AFolderSyncThatFailsAfterTheRenameIsASaveWithALogLine)
{
    AddNew(301);
    ASSERT_TRUE(core.SaveSystemFile(path));
    AddNew(501);
    const std::size_t before = core.GetLog().GetContent().size();
    SetAtomicWriteFaultHook([](AtomicWriteStep step, const std::filesystem::path&) {
        return step == AtomicWriteStep::SyncFolder ? EIO : 0;
    });
    const bool saved = core.SaveSystemFile(path);
    SetAtomicWriteFaultHook({});

    // The file holds the two devices now: the user is told nothing, the log says what was not done.
    EXPECT_TRUE(saved);
    EXPECT_FALSE(core.IsModified());
    core.NewSystem(false);
    ASSERT_TRUE(core.OpenSystemFile(path));
    EXPECT_EQ(core.GetDevices().size(), 2u);
    const std::string added = core.GetLog().GetContent().substr(before);
    EXPECT_NE(added.find("System file saved to " + path.string() +
                         ", but not durably: syncing the folder failed: Input/output error"),
              std::string::npos)
        << added;
}

TEST_F(SystemFileTest, SavingOverAReadOnlyFileFailsWithTheMessageAndKeepsItByteForByte)
{
    AddNew(301);
    ASSERT_TRUE(core.SaveSystemFile(path));
    const std::vector<char> saved = SystemReadFile(path);
    AddNew(501);
    // Read-only by its permission bits; the folder stays writable.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    {
        ScopedModalScript modal;
        modal->ExpectMessageBox(IDOK);
        EXPECT_FALSE(core.SaveSystemFile(path));
        ASSERT_EQ(modal->Asked().size(), 1u);
        EXPECT_EQ(modal->Asked()[0].text, "Save Failed - Cannot write file " + path.string());
    }
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(SystemReadFile(path), saved);
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
}

TEST_F(SystemFileTest, ADeviceRecordWithADelayOutOfRangeOpensWithThatDelayLimitedAndKeepsTheRest)
{
    // A delay no device can hold, on a channel every model of the family has. The model never holds such a value,
    // so the saved file is damaged afterwards: a valid delay no other field holds is overwritten. One bad block
    // costs only itself: the device is not reset, nothing is asked, and one log line names the device.
    constexpr int32_t kImpossibleDelay = 99999999;
    constexpr int32_t kMarkedDelay = 1234567;
    struct Case {
        const char* family;
        int32_t model;
        int32_t channel;
    };
    const Case cases[] = {
        {"Q5M", 201, 0}, {"R7A", 301, 0}, {"R7B", 501, 0}, {"R7C", 319, 0}, {"ZKN52", 502, 0}, {"X9", 203, 0},
    };
    for (const Case& c : cases) {
        core.NewSystem(false);
        CDevice* first = AddNew(c.model);
        CDevice* damaged = AddNew(c.model);
        CDevice* last = AddNew(c.model);
        first->SetName("First");
        damaged->SetName("Damaged");
        last->SetName("Last");
        const auto delayOf = [&](const CDevice* device) {
            return CParamAddress(device->GetKey(), c.channel, ObjectType::kDelay, 0, 0, 0);
        };
        const int32_t defaultDelay = damaged->GetValue(delayOf(damaged)).GetInt();
        damaged->SetValue(CParamValue(delayOf(damaged), kMarkedDelay, PVT_DELAY), false, false);
        last->SetValue(CParamValue(delayOf(last), 4800, PVT_DELAY), false, false);
        ASSERT_EQ(damaged->GetValue(delayOf(damaged)).GetInt(), kMarkedDelay) << c.family;
        ASSERT_EQ(last->GetValue(delayOf(last)).GetInt(), 4800) << c.family;
        const int32_t damagedKey = damaged->GetKey();
        // Matched to its hardware by hand: its MAC is the device's, its information record has not heard of it.
        const CMACAddress damagedMac(0x02, 0x44, 0x41, 0x4D, 0x00, 0x01);
        damaged->SetMACAddress(damagedMac);
        core.AddLink(std::make_unique<CLink>(CLink::DeviceLink))->SetName("After the devices");
        ASSERT_TRUE(core.SaveSystemFile(path)) << c.family;
        ASSERT_TRUE(OverwriteOnlyWord(path, kMarkedDelay, kImpossibleDelay)) << c.family;

        core.NewSystem(false);
        const std::size_t logged = core.GetLog().GetContent().size();
        ScopedModalScript modal;
        ASSERT_TRUE(core.OpenSystemFile(path)) << c.family;
        EXPECT_TRUE(modal->Asked().empty()) << c.family << "\n" << core.GetLog().GetContent().substr(logged);

        ASSERT_EQ(core.GetDevices().size(), 3u) << c.family;
        CDevice* mended = core.GetDevices()[1];
        EXPECT_EQ(mended->GetName(), "Damaged") << c.family;
        EXPECT_EQ(mended->GetKey(), damagedKey) << c.family;
        EXPECT_EQ(mended->GetMACAddress(), damagedMac) << c.family << ": still the same device on the network";
        EXPECT_EQ(mended->GetValue(delayOf(mended)).GetInt(), CDelayObj::kMaxDelay) << c.family;
        EXPECT_NE(defaultDelay, CDelayObj::kMaxDelay);
        EXPECT_EQ(core.GetDevices()[2]->GetValue(delayOf(core.GetDevices()[2])).GetInt(), 4800) << c.family;
        ASSERT_EQ(core.GetRacks().size(), 1u) << c.family;
        EXPECT_THAT(core.GetRacks()[0]->GetDevices(),
                    testing::ElementsAreArray(core.GetDevices().begin(), core.GetDevices().end()))
            << c.family;
        ASSERT_EQ(core.GetLinks().size(), 1u) << c.family;
        EXPECT_EQ(core.GetLinks()[0]->GetName(), "After the devices") << c.family;

        const std::string added = core.GetLog().GetContent().substr(logged);
        EXPECT_NE(added.find(std::string(c.family) + " device \"Damaged\" of \"" + path.string() +
                             "\": 1 processing blocks with values out of range, limited to the range"),
                  std::string::npos)
            << added;
        EXPECT_EQ(added.find("fails the"), std::string::npos) << added;
    }
}

TEST_F(SystemFileTest, ARefusedFileLogsOneLineSayingWhyAndNothingOfItAsTaken)
{
    // The first device's record is read, with a delay limited to its range, before the file proves unfit: nothing
    // of it is kept, so the log tells the refusal and its reason, and not the limited delay.
    constexpr int32_t kImpossibleDelay = 99999999;
    constexpr int32_t kMarkedDelay = 1234567;
    CDevice* first = AddNew(301);
    const int32_t secondKey = AddNew(501)->GetKey();
    const CParamAddress delay(first->GetKey(), 0, ObjectType::kDelay, 0, 0, 0);
    first->SetValue(CParamValue(delay, kMarkedDelay, PVT_DELAY), false, false);
    ASSERT_TRUE(core.SaveSystemFile(path));
    ASSERT_TRUE(OverwriteOnlyWord(path, kMarkedDelay, kImpossibleDelay));
    const std::vector<char> mended = SystemReadFile(path);
    core.NewSystem(false);

    // The second device's record starts with its model code and key.
    ASSERT_TRUE(OverwriteOnlyWords(path, {501, secondKey}, {212, secondKey}));
    const std::vector<char> secondHead = LittleEndianWords({501, secondKey});
    const auto second = std::search(mended.begin(), mended.end(), secondHead.begin(), secondHead.end());
    ASSERT_NE(second, mended.end());
    const std::vector<char> cut(mended.begin(), second + std::ptrdiff_t(secondHead.size()));
    struct Row {
        const char* name;
        std::vector<char> bytes;
        const char* warning;
        const char* why;
    };
    const Row rows[] = {
        {"second device of a model no family knows", SystemReadFile(path), "Error opening file, aborting",
         "device 2 has the model code 212, which no family knows"},
        {"file cut short inside the second device's record", cut, kCorrupt, "not read whole"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = core.GetLog().GetContent().size();
        ExpectOpenFails(row.bytes, row.warning, row.name);
        const std::string added = core.GetLog().GetContent().substr(before);
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
        EXPECT_NE(added.find("System file \"" + path.string() + "\" refused: " + row.why), std::string::npos) << added;
        EXPECT_EQ(added.find("limited"), std::string::npos) << added;
        EXPECT_EQ(added.find("taken as read"), std::string::npos) << added;
    }
    // Whole, the file opens and tells the limited delay: the refused files held a mend to tell. (After the rows: the
    // log counts a line that repeats the one before instead of writing it again.)
    WriteSystemFile(path, mended);
    const std::size_t before = core.GetLog().GetContent().size();
    ASSERT_TRUE(core.OpenSystemFile(path));
    EXPECT_NE(core.GetLog().GetContent().find("limited to the range", before), std::string::npos);
}

namespace {

// One device of every family, by model code.
const std::vector<std::pair<std::string, int32_t>> kEveryFamily = {
    {"Q5M", 201}, {"R7A", 301}, {"R7B", 501}, {"R7C", 319}, {"ZKN52", 502}, {"X9", 203}, {"W3L", 401}, {"H8Q", 405},
};

// Where the device's head (model code, key, then its record's version and name) starts; the bytes must hold it
// exactly once.
std::size_t DeviceHeadOffset(const std::vector<char>& bytes, const CDevice& device)
{
    const std::string& name = device.GetName();
    std::vector<char> head = LittleEndianWords({device.GetType(), device.GetKey(), 1, int32_t(name.size())});
    head.insert(head.end(), name.begin(), name.end());
    const auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
    EXPECT_NE(at, bytes.end()) << name;
    if (at == bytes.end())
        return bytes.size();
    EXPECT_EQ(std::search(at + 1, bytes.end(), head.begin(), head.end()), bytes.end()) << name << " more than once";
    return std::size_t(at - bytes.begin());
}

} // namespace

TEST_F(SystemFileTest, AFileCutShortInsideAnyFamilysDeviceRecordIsRefusedAsNotReadWhole)
{
    // The count of devices takes 12 bytes a device after it: a long name in a first record keeps a file cut in
    // the next one long enough for the count, so that reading stops inside the record cut.
    std::vector<CDevice*> devices{AddNew(kPlainModel)};
    devices.back()->SetName(std::string(120, 'O'));
    for (const auto& [family, model] : kEveryFamily) {
        devices.push_back(AddNew(model));
        devices.back()->SetName(family + " unit");
    }
    // The last record ends where this one's head begins.
    devices.push_back(AddNew(kPlainModel));
    devices.back()->SetName("Closing");
    ASSERT_TRUE(core.SaveSystemFile(path));
    const std::vector<char> whole = SystemReadFile(path);
    std::vector<std::size_t> heads;
    for (const CDevice* device : devices)
        heads.push_back(DeviceHeadOffset(whole, *device));
    ASSERT_FALSE(HasFailure());
    core.NewSystem(false);

    int opened = 0;
    for (std::size_t i = 0; i < kEveryFamily.size(); ++i) {
        // The family's device is the (i + 2)th of the file.
        const std::size_t begin = heads[i + 1];
        const std::size_t end = heads[i + 2];
        ASSERT_LT(begin + 16, end);
        const std::string device = "device " + std::to_string(i + 2);
        const std::string model = device + ", model " + std::to_string(kEveryFamily[i].second);
        // The line names the device, with its model once that was read, and the field that ran past the end: the
        // model code, the record's version right after the key, the name's length in the record's head; further
        // in, a field that starts after the head and at or before the cut.
        struct Cut {
            std::size_t keep;
            std::string place;
            std::size_t fieldFrom, fieldTo;
        };
        const Cut cuts[] = {
            {begin + 3, device, begin, begin},           {begin + 8, model, begin + 8, begin + 8},
            {begin + 13, model, begin + 12, begin + 12}, {(begin + end) / 2, model, begin + 16, (begin + end) / 2},
            {end - 5, model, begin + 16, end - 5},       {end - 1, model, begin + 16, end - 1},
        };
        for (const Cut& cut : cuts) {
            const std::size_t keep = cut.keep;
            const std::string what = kEveryFamily[i].first + " record cut at " + std::to_string(keep - begin) + " of " +
                                     std::to_string(end - begin);
            SCOPED_TRACE(what);
            // A file of its own each time: the log counts a line that repeats the one before instead of writing it.
            path = folder / ("cut" + std::to_string(++opened) + ".vma");
            const std::size_t before = core.GetLog().GetContent().size();
            ExpectOpenFails(std::vector<char>(whole.begin(), whole.begin() + std::ptrdiff_t(keep)), kCorrupt, what);
            const std::string added = core.GetLog().GetContent().substr(before);
            EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
            const std::string refused =
                "System file \"" + path.string() + "\" refused: not read whole (" + cut.place + ", at byte ";
            const std::size_t at = added.find(refused);
            ASSERT_NE(at, std::string::npos) << added;
            std::size_t digits = 0;
            const std::size_t field = std::stoul(added.substr(at + refused.size()), &digits);
            EXPECT_GE(field, cut.fieldFrom) << added;
            EXPECT_LE(field, cut.fieldTo) << added;
            const std::string why = added.substr(at + refused.size() + digits);
            const std::string cutShort = ": cut short, the data ends at byte " + std::to_string(keep) + ")\r\n";
            // Past the head, a count the bytes left cannot hold may stop reading before the data ends.
            if (cut.fieldFrom == cut.fieldTo) {
                EXPECT_EQ(why, cutShort);
            } else {
                EXPECT_TRUE(why == cutShort || why.ends_with(" record: archive count larger than the data left)\r\n"))
                    << why;
            }
            EXPECT_TRUE(core.GetDevices().empty());
            if (HasFailure())
                return;
        }
    }
    // Whole, it opens.
    WriteSystemFile(path, whole);
    ASSERT_TRUE(core.OpenSystemFile(path));
    EXPECT_EQ(core.GetDevices().size(), devices.size());
}

TEST_F(SystemFileTest, AStoredPresetSlotOutsideTheTableRefusesTheFileNamingTheSlotAndTheDevice)
{
    // The families that read a stored slot's entry in place. A device without stored presets ends its record with
    // the count 0: it becomes one entry naming slot 100, which no family holds, right before the next device's head.
    const std::pair<std::string, int32_t> rows[] = {{"Q5M", 201}, {"R7C", 319}, {"ZKN52", 502}, {"X9", 203}};
    for (const auto& [family, model] : rows) {
        SCOPED_TRACE(family);
        core.NewSystem(false);
        AddNew(kPlainModel)->SetName("Before");
        AddNew(model)->SetName("Peer 3");
        CDevice* after = AddNew(kPlainModel);
        after->SetName("After");
        path = folder / (family + ".vma");
        ASSERT_TRUE(core.SaveSystemFile(path));
        std::vector<char> bytes = SystemReadFile(path);
        const std::size_t next = DeviceHeadOffset(bytes, *after);
        ASSERT_LT(next, bytes.size());
        // Reading stops right after the slot number, which takes the place of the next device's model code.
        const std::size_t stopped = next + 4;
        const auto count = bytes.begin() + std::ptrdiff_t(next - 4);
        ASSERT_EQ(std::vector<char>(count, count + 4), LittleEndianWords({0}));
        const std::vector<char> entry = LittleEndianWords({1, 100});
        bytes.insert(bytes.erase(count, count + 4), entry.begin(), entry.end());
        core.NewSystem(false);

        const std::size_t before = core.GetLog().GetContent().size();
        ExpectOpenFails(bytes, kCorrupt, family);
        const std::string added = core.GetLog().GetContent().substr(before);
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
        EXPECT_NE(added.find("System file \"" + path.string() + "\" refused: not read whole (device 2, model " +
                             std::to_string(model) + ", at byte " + std::to_string(stopped) + ": " + family +
                             " device record: stored preset slot 100 of \"Peer 3\" is outside the table)\r\n"),
                  std::string::npos)
            << added;
        EXPECT_TRUE(core.GetDevices().empty());
    }
}

TEST_F(SystemFileTest, SaveAsAsksForAVmaFileAndCancelSavesNothing)
{
    {
        ScopedModalScript modal;
        modal->ExpectSaveFile(std::nullopt);
        EXPECT_FALSE(core.SaveSystemFileAs());
        ASSERT_EQ(modal->Asked().size(), 1u);
        EXPECT_EQ(modal->Asked()[0].file.filter, "VMA System Files (*.vma)|*.vma||");
        EXPECT_EQ(modal->Asked()[0].file.defaultExtension, "vma");
    }
    EXPECT_TRUE(core.GetFilePath().empty());
    {
        ScopedModalScript modal;
        modal->ExpectSaveFile(path.string());
        EXPECT_TRUE(core.SaveSystemFileAs());
    }
    EXPECT_EQ(core.GetFilePath(), path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(SystemFileTest, OnlyFilesOpenedAfterStartUpAndEverySaveEnterTheRecentFiles)
{
    ASSERT_TRUE(core.SaveSystemFile(path));
    EXPECT_EQ(CRecentFileList().GetEntry(0), path.string());

    const std::filesystem::path other = folder / "other.vma";
    std::filesystem::copy_file(path, other);
    core.SetStartupFinished(false);
    ASSERT_TRUE(core.OpenSystemFile(other));
    EXPECT_EQ(CRecentFileList().GetEntry(0), path.string()) << "a file opened during start-up";
    core.SetStartupFinished(true);
    ASSERT_TRUE(core.OpenSystemFile(other));
    EXPECT_EQ(CRecentFileList().GetEntry(0), other.string());

    // The list offers only files that open.
    const std::filesystem::path refused = folder / "refused.vma";
    GoldenBytes newer;
    FileProperties(newer.Header().Int(6), 2).Int(0);
    WriteSystemFile(refused, newer.Get());
    ScopedModalScript modal;
    modal->ExpectMessageBox(IDOK);
    EXPECT_FALSE(core.OpenSystemFile(refused));
    EXPECT_EQ(CRecentFileList().GetEntry(0), other.string());
    EXPECT_EQ(CRecentFileList().GetEntry(1), path.string());
}

TEST_F(SystemFileTest, NewSystemFreesTheCopiedWallControllerPages)
{
    // A copied page, as the wall-controller families keep it: it owns its items and texts.
    class CCopiedPage : public CClipboardContent {
    public:
        explicit CCopiedPage(std::shared_ptr<int> freed) : m_freed(std::move(freed)) {}
        ~CCopiedPage() override { ++*m_freed; }

    private:
        std::shared_ptr<int> m_freed;
    };
    const auto freed = std::make_shared<int>(0);
    for (FamilyId family : {CW3LDevice::FAMILY_ID, CH8QDevice::FAMILY_ID}) {
        core.GetClipboard(family).kind = 1;
        core.GetClipboard(family).content = std::make_unique<CCopiedPage>(freed);
    }

    EXPECT_TRUE(core.NewSystem(false));
    EXPECT_EQ(*freed, 2);
    for (FamilyId family : {CW3LDevice::FAMILY_ID, CH8QDevice::FAMILY_ID}) {
        EXPECT_EQ(core.GetClipboard(family).kind, 0);
        EXPECT_EQ(core.GetClipboard(family).content, nullptr);
    }
}

TEST_F(SystemFileTest, NewSystemEmptiesEverythingButTheKeyCounter)
{
    AddNew(301);
    AddNew(501);
    CLink* link = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    link->AddMember(CParamAddress(1, 0, 0, 0, 0, 0));
    core.AddSnapshot(std::make_unique<CSnapshot>("Snapshot 1"));
    core.AddRack(std::make_unique<CRack>(&core));
    core.SetSelectedSnapshot(1);
    core.SetSelectedPage(2);
    core.GetClipboard(CR7ADevice::FAMILY_ID).kind = 3;
    ASSERT_TRUE(core.SaveSystemFile(path));
    core.SetModified(true);
    window.TakeMessages();

    EXPECT_TRUE(core.NewSystem(true));
    EXPECT_TRUE(core.GetDevices().empty());
    EXPECT_TRUE(core.GetLinks().empty());
    EXPECT_TRUE(core.GetSnapshots().empty());
    EXPECT_EQ(RackNames(core), (std::vector<std::string>{"Main Rack"}));
    EXPECT_EQ(core.GetUndoCount(), 0u);
    EXPECT_EQ(core.GetSelectedSnapshot(), 0);
    EXPECT_EQ(core.GetSelectedPage(), 0);
    EXPECT_EQ(core.GetClipboard(CR7ADevice::FAMILY_ID).kind, 0);
    EXPECT_TRUE(core.GetFilePath().empty());
    EXPECT_FALSE(core.IsModified());
    EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), 3);

    std::vector<UINT> posted;
    for (const auto& m : window.TakeMessages())
        posted.push_back(m.id);
    EXPECT_EQ(posted, (std::vector<UINT>{WM_REFRESH_TOOLBAR, WM_REFRESH_LEFT_PANE, WM_DEVICE_LIST_CHANGED,
                                         WM_DEVICE_TILE_CHANGED, WM_REFRESH_RIGHT_PANE}));
    core.NewSystem(false);
    EXPECT_TRUE(window.TakeMessages().empty());
}

TEST_F(SystemFileTest, ADamagedFileLeavesALogLineNamingTheRecordThatHeldTheBadCount)
{
    const int32_t huge = 0x7FFFFFFF;
    struct Case {
        GoldenBytes bytes;
        std::string line;
    };
    std::vector<Case> cases(3);
    // Each line names the file, the part of it and the byte right after the bad count, where reading stopped.
    const std::string file = "\"" + path.string() + "\"";
    FileProperties(cases[0].bytes.Header().Int(4), 2).Int(huge);
    cases[0].line = "System file " + file + " refused: not read whole (device count, at byte " +
                    std::to_string(cases[0].bytes.Size()) + ": archive count larger than the data left)";
    // No devices, one link: version, kind, then its member count.
    FileProperties(cases[1].bytes.Header().Int(4), 2).Int(0).Int(1).Int(1).Int(0).Int(huge);
    // The refusal is the one line, and it names the record.
    cases[1].line = "System file " + file + " refused: not read whole (link 1, at byte " +
                    std::to_string(cases[1].bytes.Size()) + ": Link record: archive count larger than the data left)";
    // No devices, links or racks, one snapshot: version, identifier, one entry whose image length is bad.
    FileProperties(cases[2].bytes.Header().Int(4), 2).Int(0).Int(0).Int(0).Int(1).Int(1).Int(1);
    cases[2].bytes.Text(std::string(16, '\0')).Int(1).Int(5).Int(1).Int(5).Byte(1).Int(huge);
    cases[2].line = "System file " + file + " refused: not read whole (snapshot 1, at byte " +
                    std::to_string(cases[2].bytes.Size()) +
                    ": Snapshot entry record: archive count larger than the data left)";
    for (const Case& c : cases) {
        const std::size_t before = core.GetLog().GetContent().size();
        ExpectOpenFails(c.bytes.Get(), kCorrupt, c.line);
        const std::string added = core.GetLog().GetContent().substr(before);
        EXPECT_NE(added.find(" - " + c.line + "\r\n"), std::string::npos) << added;
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    }
}
