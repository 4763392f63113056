// The H8Q device: its system-file record against the layout written out from the tables, and the configuration
// messages it builds.

#include "core/CUserInfo.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/devices/wall/H8QFixture.h"
#include "tests/devices/wall/H8QPaneBytes.h"

#include <gtest/gtest.h>

namespace h8q_test {
namespace {

// The record without the stream's header word.
std::vector<std::uint8_t> Store(CH8QDevice& device)
{
    // RecordStream writes one leading word before the record. Dropping its four bytes leaves the
    // record alone.
    const std::vector<std::uint8_t> stream = RecordStream(device);
    return std::vector<std::uint8_t>(stream.begin() + 4, stream.end());
}

void LoadInto(CH8QDevice& device, const std::vector<std::uint8_t>& record)
{
    // Puts back the header word, as 1, that Store strips.
    LoadStream(device, Bytes().Int(1).Raw(record).data);
}

// The sample device's record, from the tables.
std::vector<std::uint8_t> SampleRecord()
{
    Bytes b;
    b.Int(1).Str("Lobby").Int(405); // the device head
    b.Int(1);                       // the family's record
    b.Int(1).Field("Lobby", 50);    // settings: the name, the words from the MAC on, the bytes from 100 on
    // Settings bytes: six MAC bytes and two more, then six words.
    b.Raw({0x02, 0x48, 0x38, 0x51, 0x00, 0x01, 0, 0}).Int(0x0102).Int(11).Int(12).Int(13).Int(0).Int(0x55);
    b.Int(30).Int(90).Int(2).Int(std::int32_t(0xFF00FF00));
    // The first four bytes are the display message's last four. The next six have the mode,
    // address and prefix layout of the IP frame.
    b.Raw({1, 1, 3, 20, 1, 192, 168, 0, 77, 24, 0, 0, 0, 0, 0, 0});
    // Count 2, then each user as a 1, the name, the PIN and a third word, which for Anna is 2 and
    // for Ben is 0.
    b.Int(2).Int(1).Str("Anna").Int(123456).Int(2).Int(1).Str("Ben").Int(654321).Int(0);
    // Page n holds kind n+1 in slot 10*(n+1). Even pages open to users 0 and 1 (3), odd pages only
    // to user 1 (2).
    for (std::int32_t page = 0; page < 100; ++page)
        b.Int(page < 7 ? std::int32_t(PageWord(page + 1, std::uint32_t(10 * (page + 1)), page % 2 == 0 ? 3 : 2)) : 0);
    // Pane count 7. Each pane is written as its slot, its kind and its archive.
    b.Int(7);
    for (std::int32_t kind = 1; kind <= 7; ++kind)
        b.Int(10 * kind).Int(kind).Raw(SampleArchive(kind));
    b.Int(1).Str("Timed Preset 1").Raw({0x03, 7, 30, 0}).Int(1).Versioned(kMacA).Int(5);
    for (int i = 2; i <= 10; ++i)
        b.Int(1).Str("Timed Preset " + std::to_string(i)).Raw({0, 18, 0, 0}).Int(0);
    return b.data;
}

TEST_F(H8QTest, TheSystemFileRecordHasTheDocumentedLayoutAndReloadsFieldByField)
{
    CH8QDevice* device = Add();
    FillSample(*device);
    const std::vector<std::uint8_t> record = Store(*device);
    EXPECT_EQ(record, SampleRecord());

    // A second device, on key 2, holding a user that the load must replace.
    CH8QDevice* loaded = Add(405, 2);
    loaded->AddUser(CUserInfo{"Old", 1, 1});
    LoadInto(*loaded, record);
    EXPECT_EQ(loaded->GetSettings(), device->GetSettings());
    EXPECT_EQ(loaded->GetMACAddress(), CMACAddress(0x02, 0x48, 0x38, 0x51, 0x00, 0x01));
    ASSERT_EQ(loaded->GetUserCount(), 2);
    EXPECT_EQ(*loaded->GetUser(0), (CUserInfo{"Anna", 123456, 2}));
    EXPECT_EQ(*loaded->GetUser(1), (CUserInfo{"Ben", 654321, 0}));
    for (int page = 0; page < CH8QDevice::kItemSlots; ++page)
        EXPECT_EQ(loaded->GetItemSlotWord(page), device->GetItemSlotWord(page)) << "page " << page;
    for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot)
        EXPECT_EQ(loaded->GetItem(slot) != nullptr, slot % 10 == 0 && slot > 0 && slot <= 70) << "slot " << slot;
    for (int i = 0; i < CH8QDevice::kTimedPresets; ++i) {
        const CH8QTimedPresetRecallItemData& a = loaded->GetTimedPreset(i);
        const CH8QTimedPresetRecallItemData& b = device->GetTimedPreset(i);
        EXPECT_EQ(std::tie(a.name, a.flags, a.hour, a.minute, a.spare, a.presets),
                  std::tie(b.name, b.flags, b.hour, b.minute, b.spare, b.presets));
    }
    // Every pane, field by field, through the record written again.
    EXPECT_EQ(Store(*loaded), record);
}

TEST_F(H8QTest, ANewDeviceHasItsDocumentedStartState)
{
    CH8QDevice* device = Add(406);
    EXPECT_EQ(device->GetItemCount(), 0);
    EXPECT_EQ(device->GetUserCount(), 0);
    EXPECT_EQ(device->GetRtcFrequency(), 3276800);
    EXPECT_EQ(device->GetTimedPreset(9).name, "Timed Preset 10");
    EXPECT_TRUE(device->AreRemoteTargetsValid());
    EXPECT_FALSE(device->ClockNeedsSetting());
    const CH8QSettings& s = device->GetSettings();
    EXPECT_EQ(std::vector<std::int32_t>({s.screensaverTimeout, s.displayOffTimeout, s.screenOrientation,
                                         std::int32_t(s.bezelColour), s.timeZone, s.bezelOffTimeout}),
              std::vector<std::int32_t>({10, 10, 0, -1, 1, 10}));
}

// A damaged record keeps what was read before the damage, and the page table keeps its rule.
TEST_F(H8QTest, ARecordWithCountsSlotsOrVersionsOutOfRangeEndsTheReadingWithWhatWasRead)
{
    const std::vector<std::uint8_t> good = SampleRecord();
    // Offsets are counted in the same order as SampleRecord writes: 4 for the leading 1, 4+5 for
    // the length-prefixed "Lobby", and 4 for the model. Settings then take 4+4+50+48+16 bytes.
    // Anna takes 4+8+8 bytes and Ben 4+7+8, so words marks the page table and panes the pane
    // count.
    const std::size_t head = 4 + 4 + 5 + 4;                // the device head
    const std::size_t users = head + 4 + 4 + 50 + 48 + 16; // the user count
    const std::size_t words = users + 4 + (4 + 8 + 8) + (4 + 7 + 8);
    const std::size_t panes = words + 400;
    const std::size_t firstPane = panes + 4;
    // After the pane count come the first pane's slot and kind (8 bytes) and then its archive.
    const std::size_t secondPane = firstPane + 8 + SampleArchive(1).size();
    const struct {
        const char* name;
        std::size_t at;
        std::int32_t value;
        int usersLeft;
        int panesLeft;
    } cases[] = {
        {"eleven users", users, 11, 0, 0},
        {"101 panes", panes, 101, 2, 0},
        {"a pane slot of 100", secondPane, 100, 2, 1},
        {"a pane slot of -1", secondPane, -1, 2, 1},
        {"a pane kind of 9", secondPane + 4, 9, 2, 1},
        // The pane read so far stays, as far as it was read.
        {"a pane record of version 3", secondPane + 8 + 4 + 4 + 6 + 8, 3, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> record = good;
        // The value is written over four bytes, low byte first, as Bytes().Int lays words out.
        for (int i = 0; i < 4; ++i)
            record[c.at + std::size_t(i)] = std::uint8_t(std::uint32_t(c.value) >> (8 * i));
        CH8QDevice* device = Add();
        LoadInto(*device, record);
        // Eleven users end the reading before any user is kept. Out-of-range pane counts, slots or
        // kinds keep the users and only the panes read before.
        EXPECT_EQ(device->GetUserCount(), c.usersLeft);
        int panesHeld = 0;
        for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot)
            panesHeld += device->GetItem(slot) != nullptr;
        EXPECT_EQ(panesHeld, c.panesLeft);
        // Every used page names a pane of its kind, and there are as many used pages as panes.
        EXPECT_EQ(device->GetItemCount(), panesHeld);
        for (int page = 0; page < device->GetItemCount(); ++page) {
            const std::uint32_t word = device->GetItemSlotWord(page);
            ASSERT_NE(device->GetItem(int(word >> 24)), nullptr);
            EXPECT_EQ(device->GetItem(int(word >> 24))->GetKind(), std::int32_t(word & 0xFF));
        }
    }
}

TEST_F(H8QTest, TheConfigurationMessagesHaveTheirDocumentedLayouts)
{
    CH8QDevice* device = Add();
    FillSample(*device);
    // A third user with a 40-character name. The users message cuts it to 31 characters in its
    // 32-byte field.
    device->AddUser(CUserInfo{std::string(40, 'x'), 42, 1});
    ClearQueue(*device);

    device->SendDisplaySettings();
    device->SendUsers();
    device->SendPageTable();
    device->SendTimedPresetSchedules();
    device->SendTimedPreset(0);
    device->SendPane(20);
    device->SendPane(99); // empty: nothing
    const std::vector<Sent> sent = Queue(*device);
    // Six messages, because the empty slot 99 sends no pane message.
    ASSERT_EQ(sent.size(), 6u);

    Bytes display;
    display.Int(30).Int(90).Int(2).Int(std::int32_t(0xFF00FF00)).Raw({1, 1, 3, 20});
    Bytes users;
    users.Int(364).Int(3).Field("Anna", 32).Int(123456).Field("Ben", 32).Int(654321);
    // Seven empty entries of 36 bytes each fill out the ten user slots.
    users.Field(std::string(31, 'x'), 32).Int(42).Zeros(7 * 36);
    Bytes table;
    table.Int(400);
    for (int page = 0; page < 100; ++page)
        table.Int(std::int32_t(device->GetItemSlotWord(page)));
    Bytes schedules;
    // The preset count, then four bytes for each of the ten presets, in order.
    schedules.Int(10).Raw({0x03, 7, 30, 0});
    for (int i = 1; i < 10; ++i)
        schedules.Raw({0, 18, 0, 0});
    Bytes timed;
    // The index, four schedule bytes, a 60-byte name, the count of presets, and then each preset's
    // MAC and 5.
    timed.Int(0).Raw({0x03, 7, 30, 0}).Field("Timed Preset 1", 60).Int(1).Mac(kMacA).Int(5);

    const struct {
        std::int32_t command;
        std::vector<std::uint8_t> payload;
        bool keepUnmerged;
    } expected[] = {
        {138, display.data, false},  {165, users.data, true}, {163, table.data, false},
        {171, schedules.data, true}, {173, timed.data, true}, {114, SampleWire(2, 20), true},
    };
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(expected[i].command));
        EXPECT_EQ(sent[i].command, expected[i].command);
        EXPECT_EQ(sent[i].payload, expected[i].payload);
        EXPECT_TRUE(sent[i].awaitsReply);
        EXPECT_EQ(sent[i].keepUnmerged, expected[i].keepUnmerged);
    }
}

TEST_F(H8QTest, SendingANewDeviceWritesEverythingInTheSessionOrder)
{
    CH8QDevice* device = Add();
    ClearQueue(*device);
    // Session start 1 writes everything. The order is display, name, users, table, the ten timed
    // presets, the schedules, and last 166.
    device->OnSessionStart(1);
    const std::vector<Sent> sent = Queue(*device);
    std::vector<std::int32_t> commands;
    for (const Sent& s : sent)
        commands.push_back(s.command);
    EXPECT_EQ(commands, std::vector<std::int32_t>(
                            {138, 113, 165, 163, 173, 173, 173, 173, 173, 173, 173, 173, 173, 173, 171, 166}));
    EXPECT_EQ(sent[0].payload.size(), 20u);
    EXPECT_EQ(sent[2].payload, Bytes().Int(364).Int(0).Zeros(360).data);
    EXPECT_EQ(sent[3].payload, Bytes().Int(400).Zeros(400).data);
    for (int i = 0; i < 10; ++i) {
        const Sent& t = sent[std::size_t(4 + i)];
        EXPECT_EQ(t.payload,
                  Bytes().Int(i).Raw({0, 18, 0, 0}).Field("Timed Preset " + std::to_string(i + 1), 60).Int(0).data);
    }
    // 44 bytes: the count word and four bytes for each of the ten presets.
    EXPECT_EQ(sent[14].payload.size(), 44u);

    // With pages, their panes go before the table, in page order.
    CH8QDevice* full = Add(405, 2);
    FillSample(*full);
    ClearQueue(*full);
    full->OnSessionStart(1);
    std::vector<std::int32_t> paneSlots;
    for (const Sent& s : Queue(*full))
        if (s.command == 114)
            paneSlots.push_back(std::int32_t(s.payload[4]));
    EXPECT_EQ(paneSlots, std::vector<std::int32_t>({10, 20, 30, 40, 50, 60, 70}));
}

TEST_F(H8QTest, ReadingTheDeviceAsksForEverythingInTheSessionOrder)
{
    CH8QDevice* device = Add();
    ClearQueue(*device);
    // Session start 0 queues requests only. The ten 172 requests each carry just the index of
    // their timed preset.
    device->OnSessionStart(0);
    EXPECT_EQ(Commands(*device), std::vector<std::int32_t>(
                                     {104, 166, 168, 164, 118, 170, 172, 172, 172, 172, 172, 172, 172, 172, 172, 172}));
    const std::vector<Sent> sent = Queue(*device);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sent[std::size_t(6 + i)].payload, Bytes().Int(i).data);
}

TEST_F(H8QTest, PaneMessagesAreNeverMergedWhileANewerDisplayMessageReplacesAWaitingOne)
{
    CH8QDevice* device = Add();
    FillSample(*device);
    ClearQueue(*device);
    device->SendPane(10);
    // Both pane sends stay queued. The second display send replaces the waiting one in place, and
    // the screensaver's new value leads its payload.
    device->SendPane(10);
    device->SendDisplaySettings();
    device->GetSettings().screensaverTimeout = 60;
    device->SendDisplaySettings();
    const std::vector<Sent> sent = Queue(*device);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].command, 114);
    EXPECT_EQ(sent[1].command, 114);
    EXPECT_EQ(sent[2].command, 138);
    EXPECT_EQ(sent[2].payload[0], 60);
}

TEST_F(H8QTest, AMatchedDeviceGivesItsMACToThePanesAndTimedPresetsThatNameItByKey)
{
    CH8QDevice* device = Add();
    auto pane = SamplePane(2);
    auto& gain = static_cast<CH8QGainChangeItemData&>(*pane);
    gain.targets[0].mac = CMACAddress(); // key 7, offline
    gain.targets[1].mac = CMACAddress(); // key 8, another device
    // Page 0 names slot 5, and slot 5 receives the gain pane.
    device->SetItemSlot(0, PageWord(2, 5), nullptr);
    device->SetItemSlot(5, 0, std::move(pane));
    // The first preset names key 7 with no MAC. The second already carries kMacB.
    device->GetTimedPreset(4).presets = {{CMACAddress(), 2, 7}, {Mac(kMacB), 3, 7}};
    // Targets with no MAC make the remote targets invalid.
    EXPECT_FALSE(device->AreRemoteTargetsValid());
    EXPECT_TRUE(device->AreAllPagesValid()) << "targets named by key only are not looked for in the system";

    // Binds kMacA to every target and preset that names key 7. The model code stays 301 and does
    // not take 999.
    device->AssignTargetMAC(7, Mac(kMacA), 999);
    const auto& bound = static_cast<const CH8QGainChangeItemData&>(*device->GetItem(5));
    EXPECT_EQ(bound.targets[0].mac, Mac(kMacA));
    EXPECT_EQ(bound.targets[0].modelCode, 301); // as it was listed
    EXPECT_TRUE(bound.targets[1].mac.IsZero());
    EXPECT_EQ(device->GetTimedPreset(4).presets[0].mac, Mac(kMacA));
    EXPECT_EQ(device->GetTimedPreset(4).presets[1].mac, Mac(kMacB));

    // A zero MAC leaves key 8's target unbound.
    device->AssignTargetMAC(8, CMACAddress(), 301); // a device without a MAC binds nothing
    EXPECT_TRUE(bound.targets[1].mac.IsZero());
    device->AssignTargetMAC(8, Mac(kMacB), 301);
    EXPECT_TRUE(device->AreRemoteTargetsValid());
    EXPECT_FALSE(device->AreAllPagesValid()) << "the two MACs name no device of this system";
}

} // namespace
} // namespace h8q_test
