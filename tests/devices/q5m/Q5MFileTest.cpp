// Preset, locked-preset, library and output-channel files of a Q5M device: the bytes written (against the
// documented layouts), round trips field by field, what a load queues, and that a refused file leaves the device
// as it was and says why.

#include "app/CLockedSettingsDlg.h"
#include "app/CPasswordDlg.h"
#include "app/CProgramUserInterface.h"
#include "core/IUserInterface.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/devices/q5m/Q5MOnlineFixture.h"
#include "tests/devices/q5m/Q5MSettingsBytes.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/devices/shared/FailedSaves.h"
#include "tests/devices/shared/LibraryLoadProgress.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Every field of a settings record, as the documented layout orders them.
std::vector<char> Fields(CQ5MSettings& settings)
{
    // Goes through the same golden-bytes writer the expected files are built with, so one call
    // gives both the tail a file must end with and a snapshot that two records can be compared by,
    // value by value.
    GoldenBytes out;
    q5m_test::Settings(out, settings);
    return out.Get();
}

// A header record's stored form without the archive header.
std::vector<char> HeaderRecord(const CQ5MPresetHeader& header)
{
    CQ5MPresetHeader copy = header;
    std::vector<char> bytes = StoredBytes(copy);
    // The first four bytes are the archive header, which a file carries once before all its
    // records; a file's expectation is therefore built as Header() followed by these bytes, whose
    // first word is the record's version.
    return std::vector<char>(bytes.begin() + 4, bytes.end());
}

// Reads four bytes as a little-endian 32-bit value; the unsigned-to-signed conversion turns FF FF
// FF FF into -1 and 01 00 00 00 into 1.
std::int32_t Int(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

// One queued device message, cut down to what the tests compare; TakeQueue fills these in queue
// order.
struct Queued {
    std::int32_t command;
    std::int32_t first;  // the payload's first word (preset number or slot), -1 without one
    std::int32_t second; // the block number of a block message, else -1
    std::int32_t timeout;
    bool keepUnmerged;
};

class Q5MFileTest : public Q5MTest {
protected:
    // Each test starts with a panel and one freshly added device; a test that needs a second
    // device adds its own.
    Q5MFileTest()
    {
        WithPanel();
        device = Add(201);
    }

    // Settings that differ from the defaults in every kind of block a file carries.
    static void MakeDistinct(CQ5MSettings& s, CQ5MPresetHeader& h, int seed)
    {
        // Different seeds give different names and fields, so slots filled with different seeds
        // never compare equal, and each kind of block a file holds differs from its default.
        h.SetName("Hall " + std::to_string(seed));
        h.SetChannelName(5, "Sub");
        h.routingMode = 2;
        h.linkMasks[4] = 0x03;
        h.recallFlags = 0x6;
        // Gains and delays depend on both the channel and the seed: with seed 1, channel 3 gets a
        // gain of -301 and a delay of 31.
        for (int c = 0; c < CQ5MSettings::kChannels; ++c) {
            s.gains[std::size_t(c)].gain = -100 * c - seed;
            s.delays[std::size_t(c)].delay = 10 * c + seed;
        }
        s.InputBand(2, 5).gain = 450;
        s.inputHighPass[1].frequency = 8000 + seed;
        s.InputDynamicBand(3, 1).threshold = -1200;
        s.OutputBand(6, 7).q = 710;
        s.outputLowPass[7].frequency = 1800000;
        s.OutputDynamicBand(5, 1).gain = 700 + seed;
        s.limiters[3].threshold = -300 - seed;
        s.compressors[2].ratio = 4;
        s.MatrixGain(1, 5).gain = -600;
    }

    std::vector<Queued> TakeQueue()
    {
        // The device's mutex is held for both the read and the clear, so a message queued between
        // the two cannot be dropped unseen.
        std::lock_guard lock(device->GetMutex());
        std::vector<Queued> out;
        for (const auto& m : device->GetQueue()) {
            const std::uint8_t* p = m->GetPayload();
            const std::int32_t n = m->GetLength();
            // The first word is read only when the payload holds at least four bytes, and the
            // second only for a block message of at least eight bytes; any other case records -1.
            out.push_back({m->GetCommand(), n >= 4 ? Int(p) : -1,
                           m->GetCommand() == DEVCMD_SET_BLOCK && n >= 8 ? Int(p + 4) : -1, m->GetTimeout(),
                           m->IsKeepUnmerged()});
        }
        // Clearing means each call sees only what was queued since the previous one; tests call it
        // before a load so that earlier messages do not count.
        device->ClearQueue();
        return out;
    }
    // The header command, or the block number of a block message, in queue order.
    std::vector<std::int32_t> Commands()
    {
        std::vector<std::int32_t> out;
        for (const Queued& q : TakeQueue())
            out.push_back(q.command == DEVCMD_SET_BLOCK ? q.second : q.command);
        return out;
    }

    // Everything a refused load must leave alone, as bytes: the records' fields one after another in one buffer (a
    // buffer of its own for each record costs more than the loads under test). The buffer is sized once the first
    // slot shows what a slot takes, so that it is not grown and copied slot by slot.
    std::vector<char> DeviceState()
    {
        GoldenBytes state;
        // Appends a header record, without its archive header, as raw text to the same buffer.
        const auto header = [&state](const CQ5MPresetHeader& h) {
            const std::vector<char> bytes = HeaderRecord(h);
            state.Text(std::string(bytes.begin(), bytes.end()));
        };
        q5m_test::Settings(state, device->GetCurrentSettings());
        header(device->GetCurrentHeader());
        // The size so far covers the current settings and header; everything written after it
        // belongs to the slots.
        const std::size_t current = state.Size();
        for (int slot = 0; slot < CQ5MDevice::kSlots; ++slot) {
            // The validity flag goes in too, so a refused load that only flips a slot's flag still
            // changes the state.
            state.Byte(std::uint8_t(device->IsPresetValid(slot)));
            q5m_test::Settings(state, *device->GetPresetSettings(slot));
            header(*device->GetPresetHeader(slot));
            // After slot 0, Size() minus current is one slot's size; if the current part took 1000
            // bytes and a slot 600, the reservation is 1000 + 600 × kSlots + 1, and the extra byte
            // is for the current preset written last.
            if (slot == 0)
                state.Reserve(current + (state.Size() - current) * std::size_t(CQ5MDevice::kSlots) + 1);
        }
        // The current preset is part of the state, because a successful load resets it to 0.
        state.Byte(std::uint8_t(device->GetInfo().currentPreset));
        return state.Get();
    }

    CScratchFolder folder;
    CQ5MDevice* device = nullptr;
};

TEST_F(Q5MFileTest, APresetFileRoundTripsFieldByFieldAndQueuesTheHeaderAndTheFourBlocks)
{
    // Seed 1 gives the current settings and header non-default values in every kind of block.
    MakeDistinct(device->GetCurrentSettings(), device->GetCurrentHeader(), 1);
    // A copy taken before the write and the load, so the loaded header is compared with what was
    // saved and not with itself.
    const CQ5MPresetHeader header = device->GetCurrentHeader();
    const std::vector<char> fields = Fields(device->GetCurrentSettings());
    ASSERT_TRUE(device->WritePresetFile(folder / "a.q5mpre"));

    // The archive header, the header record (version 3, 260 bytes), the settings record (version 2) at 264.
    const std::vector<char> file = FileBytes(folder / "a.q5mpre");
    std::vector<char> expected = GoldenBytes().Header().Get();
    const std::vector<char> headerRecord = HeaderRecord(header);
    // The 260 bytes include the record's version word, which must be 3.
    ASSERT_EQ(headerRecord.size(), 260u);
    EXPECT_EQ(std::vector<char>(headerRecord.begin(), headerRecord.begin() + 4), GoldenBytes().Int(3).Get());
    expected.insert(expected.end(), headerRecord.begin(), headerRecord.end());
    expected.insert(expected.end(), fields.begin(), fields.end());
    EXPECT_EQ(file, expected);

    // The device is reset to defaults under another name, and a preset is made current, so that
    // the load has to restore each field and clear that preset.
    device->SetDefaultSettings(device->GetCurrentSettings(), device->GetCurrentHeader(), "Other");
    device->GetInfo().currentPreset = 5;
    const int dirtyBefore = LastPanel()->graphsDirty;
    // Messages and window posts from the setup are drained, so only those caused by the load are
    // counted.
    TakeQueue();
    m_window.Take();
    ASSERT_TRUE(device->ReadPresetFile(folder / "a.q5mpre"));

    EXPECT_EQ(Fields(device->GetCurrentSettings()), fields);
    EXPECT_EQ(device->GetCurrentHeader(), header);
    EXPECT_EQ(device->GetInfo().currentPreset, 0) << "no preset is current after a load";
    // One header message followed by blocks 0 to 3: the five messages a preset load queues, which
    // later tests count as 5.
    EXPECT_EQ(Commands(), (std::vector<std::int32_t>{DEVCMD_SET_PRESET_HEADER, 0, 1, 2, 3}));
    EXPECT_GT(LastPanel()->graphsDirty, dirtyBefore);
    // Exactly one refresh is posted for the whole load, not one per block.
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
}

TEST_F(Q5MFileTest, ALockedPresetFileHoldsTheBase64PasswordBeforeItsRecords)
{
    CQ5MSettings locked = device->GetCurrentSettings();
    // The lock goes only into the copy that is passed to the write; the device's own settings stay
    // without locks.
    locked.limiters[2].lockBits = 0x80;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "l.q5mlpre", locked, device->GetCurrentHeader(), "abcd"));

    // Four characters are eight in Base64: the header record starts at 16 + 8.
    std::vector<char> expected = GoldenBytes().Header().Int(1).Int(1).Int(8).Text("YWJjZA==").Get();
    ASSERT_EQ(expected.size(), 24u);
    const std::vector<char> header = HeaderRecord(device->GetCurrentHeader());
    const std::vector<char> settings = Fields(locked);
    expected.insert(expected.end(), header.begin(), header.end());
    expected.insert(expected.end(), settings.begin(), settings.end());
    EXPECT_EQ(FileBytes(folder / "l.q5mlpre"), expected);
    EXPECT_FALSE(device->GetCurrentSettings().HasOutputLocks()) << "the device's own settings keep no locks";
}

TEST_F(Q5MFileTest, ALockedPresetLoadsWithItsLocksOrWithoutThemAfterTheRightPassword)
{
    CQ5MSettings locked = device->GetCurrentSettings();
    locked.limiters[2].lockBits = 0x80;
    locked.OutputBand(1, 3).lockBits = 0x80;
    locked.gains[6].gain = -250;
    const std::filesystem::path file = folder / "l.q5mlpre";
    ASSERT_TRUE(device->WriteLockedPresetFile(file, locked, device->GetCurrentHeader(), kLockedPresetPassword));

    LockedPresetReads reads;
    // Each hook lets the shared helper drive this device: a plain read, a read that unlocks with a
    // given password, a reset, and the checks after a successful load.
    reads.read = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    reads.unlock = [&](const std::filesystem::path& p, const auto& password) {
        return device->UnlockLockedPresetFile(p, password);
    };
    reads.reset = [&] {
        device->SetDefaultSettings(device->GetCurrentSettings(), device->GetCurrentHeader(), "Before");
    };
    reads.expectLoaded = [&](bool locksKept) {
        EXPECT_EQ(device->GetCurrentSettings().gains[6].gain, -250);
        EXPECT_EQ(device->GetCurrentSettings().HasOutputLocks(), locksKept);
        // A locked load queues the same five messages as a plain preset load.
        EXPECT_EQ(TakeQueue().size(), 5u);
    };
    // The helper gets the full device state and the queue length, so that it can check a refused
    // attempt changes neither.
    ExpectLockedPresetLoads(file, reads, {[&] { return DeviceState(); }, [&] { return TakeQueue().size(); }});
}

TEST_F(Q5MFileTest, ALibraryRoundTripsItsThirtySlotsAndExpectsTheRepliesOfWhatItSends)
{
    // Every slot is cleared first, so the only stored slots are the three filled below.
    for (int slot = 0; slot < CQ5MDevice::kSlots; ++slot)
        device->SetPresetValid(slot, false);
    // Slots 0, 1 and 29 are filled with seeds 2, 3 and 31; slot 29 is the last of the used slots.
    for (int slot : {0, 1, 29}) {
        MakeDistinct(*device->GetPresetSettings(slot), *device->GetPresetHeader(slot), slot + 2);
        device->SetPresetValid(slot, true);
    }
    // A flag past the family's thirty slots travels in the file but is neither taken nor sent.
    device->SetPresetValid(50, true);
    std::vector<std::vector<char>> slots;
    // The expected fields are recorded for every used slot, empty ones included, because the
    // library stores an entry for each of them.
    for (int slot = 0; slot < CQ5MDevice::kUsedSlots; ++slot) {
        slots.push_back(Fields(*device->GetPresetSettings(slot)));
        slots.push_back(HeaderRecord(*device->GetPresetHeader(slot)));
    }
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.q5mlib"));
    const std::vector<char> file = FileBytes(folder / "lib.q5mlib");
    // 108 bytes come before the first entry: the 4-byte archive header, the version word 1, and
    // 100 flag bytes starting at offset 8, one per slot.
    ASSERT_GT(file.size(), 108u);
    EXPECT_EQ(std::vector<char>(file.begin(), file.begin() + 8), GoldenBytes().Header().Int(1).Get());
    EXPECT_EQ(file[8], 1);
    EXPECT_EQ(file[9], 1);
    EXPECT_EQ(file[10], 0);
    // Slot 29's flag is at 8 + 29, and the flag of slot 50, set above, is stored as well.
    EXPECT_EQ(file[8 + 29], 1);
    EXPECT_EQ(file[8 + 50], 1);
    // Thirty entries and nothing more.
    std::size_t entries = 0;
    // Each entry is a 260-byte header record followed by the slot's settings fields, with one
    // entry per used slot and none for slots 30 and up.
    for (int slot = 0; slot < CQ5MDevice::kUsedSlots; ++slot)
        entries += 260 + Fields(*device->GetPresetSettings(slot)).size();
    EXPECT_EQ(file.size(), 108u + entries);

    for (int slot = 0; slot < CQ5MDevice::kSlots; ++slot) {
        // Slot 5 is made valid to show that the load clears it, and slot 60 to show that slots
        // past the used ones are left alone.
        device->SetPresetValid(slot, slot == 5 || slot == 60);
        device->SetDefaultSettings(*device->GetPresetSettings(slot), *device->GetPresetHeader(slot), "Empty");
    }
    // Slot 60's fields after the reset, to be compared once the load is done.
    const std::vector<char> slot60 = Fields(*device->GetPresetSettings(60));
    TakeQueue();
    m_window.Take();
    ASSERT_TRUE(device->ReadLibraryFile(folder / "lib.q5mlib"));

    for (int slot = 0; slot < CQ5MDevice::kUsedSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Fields(*device->GetPresetSettings(slot)), slots[std::size_t(2 * slot)]);
        EXPECT_EQ(HeaderRecord(*device->GetPresetHeader(slot)), slots[std::size_t(2 * slot + 1)]);
        // Validity follows the file's flags for used slots only, so slot 5 ends up invalid.
        EXPECT_EQ(device->IsPresetValid(slot), slot == 0 || slot == 1 || slot == 29);
    }
    EXPECT_TRUE(device->IsPresetValid(60)) << "slots 30-99 are not touched";
    // Slot 50's flag was in the file but is not taken, and slot 50 stays invalid from the reset.
    EXPECT_FALSE(device->IsPresetValid(50));
    EXPECT_EQ(Fields(*device->GetPresetSettings(60)), slot60);
    // Progress counts four blocks for each stored slot: three slots give 12, and nothing is done
    // until replies arrive.
    EXPECT_EQ(device->GetProgressTotal(), 12);
    EXPECT_EQ(device->GetProgressDone(), 0);

    std::vector<std::int32_t> deleted;
    // Non-block messages are kept by their command value, so each preset's first message shows as
    // 125 in the expectation.
    std::vector<std::pair<std::int32_t, std::int32_t>> sent; // (preset number, block or 125)
    for (const Queued& q : TakeQueue()) {
        if (q.command == DEVCMD_DELETE_PRESET) {
            deleted.push_back(q.first);
            EXPECT_TRUE(q.keepUnmerged);
            EXPECT_EQ(q.timeout, 100);
        } else {
            sent.emplace_back(q.first, q.command == DEVCMD_SET_BLOCK ? q.second : q.command);
        }
    }
    // The deletions cover the 27 empty used slots 2 to 28, and their first payload word is the
    // slot index itself, while the messages sent below carry slot + 1 (presets 1, 2 and 30 for
    // slots 0, 1 and 29).
    EXPECT_EQ(deleted.size(), 27u);
    EXPECT_EQ(deleted.front(), 2);
    EXPECT_EQ(deleted.back(), 28);
    std::vector<std::pair<std::int32_t, std::int32_t>> expectedSent;
    for (int preset : {1, 2, 30})
        for (int block : {125, 0, 1, 2, 3})
            expectedSent.emplace_back(preset, block);
    EXPECT_EQ(sent, expectedSent);
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);

    // Every reply of what was sent brings the progress to 100 % exactly.
    for (int reply = 0; reply < 12; ++reply)
        device->OnDeviceMessage(DEVCMD_SET_BLOCK, 0, nullptr);
    EXPECT_EQ(device->GetProgressDone() * 100 / device->GetProgressTotal(), 100);
}

TEST_F(Q5MFileTest, ALibraryIsCheckedSlotBySlotBeforeAnythingIsLoaded)
{
    // Slot 9 with output locks, refused by firmware up to 600371 only; slot 7 with a gain out of range, which costs
    // only itself: it is limited and finds nothing to tell.
    struct Case {
        const char* name;
        bool corruptSlot7; // a gain out of range in slot 7
        std::int32_t firmware;
        const char* warning; // nullptr: loads
    };
    // Firmware 0 loads like a newer version; only 600371 refuses, and then the whole library is
    // refused even though slot 7's problem alone would not stop it.
    const Case cases[] = {
        {"a gain out of range and locked on old firmware", true, 600371,
         "Cannot load locked settings into this firmware version - update firmware to latest version"},
        {"locked on old firmware", false, 600371,
         "Cannot load locked settings into this firmware version - update firmware to latest version"},
        {"locked on unknown firmware", false, 0, nullptr},
        {"locked on newer firmware", false, 600372, nullptr},
        {"a gain out of range and locked on newer firmware", true, 600372, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every slot is reset each round, so that one case's load does not carry over into the
        // next.
        for (int slot = 0; slot < CQ5MDevice::kSlots; ++slot) {
            device->SetDefaultSettings(*device->GetPresetSettings(slot), *device->GetPresetHeader(slot), "P");
            device->SetPresetValid(slot, slot == 7 || slot == 9);
        }
        // 5000 is out of range for a gain; 0 is used for the cases where the gain stays valid.
        device->GetPresetSettings(7)->gains[4].gain = c.corruptSlot7 ? 5000 : 0;
        device->GetPresetSettings(9)->limiters[1].lockBits = 0x80;
        ASSERT_TRUE(device->WriteLibraryFile(folder / "check.q5mlib"));
        // After the write, all flags and slot 9's lock are cleared, so that a load shows up as the
        // flags and the 0x80 coming back.
        for (int slot = 0; slot < CQ5MDevice::kSlots; ++slot)
            device->SetPresetValid(slot, false);
        device->GetPresetSettings(9)->limiters[1].lockBits = 0;
        device->GetInfo().firmwareVersion = c.firmware;
        TakeQueue();
        // Taken after the queue is drained, so a refused load must leave both the state and an
        // empty queue.
        const std::vector<char> before = DeviceState();
        ScopedModalScript script;
        // The message box is scripted only for the refused cases; in a loading case any box would
        // not be expected.
        if (c.warning != nullptr)
            script->ExpectMessageBox(IDOK);
        const bool loaded = device->ReadLibraryFile(folder / "check.q5mlib");
        EXPECT_EQ(loaded, c.warning == nullptr);
        if (c.warning != nullptr) {
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, c.warning);
            EXPECT_EQ(DeviceState(), before);
            EXPECT_TRUE(TakeQueue().empty());
        } else {
            EXPECT_EQ(device->GetPresetSettings(9)->limiters[1].lockBits, 0x80);
            EXPECT_TRUE(device->IsPresetValid(9));
            // In the loading cases, slot 7's out-of-range gain of 5000 is brought down to 1500
            // rather than refusing the slot.
            EXPECT_EQ(device->GetPresetSettings(7)->gains[4].gain, c.corruptSlot7 ? 1500 : 0)
                << "a gain out of range costs only itself";
        }
    }
}

TEST_F(Q5MFileTest, AnOutputChannelFileRoundTripsIntoTheOutputAndItsLinkGroup)
{
    // Output 2 (channel 6) saved, loaded into output 5 (channel 9), which is linked with outputs 6 and 7.
    CQ5MSettings& s = device->GetCurrentSettings();
    s.gains[6].gain = -321;
    s.delays[6].delay = 77;
    s.limiters[2].threshold = -450;
    s.OutputBand(2, 7).gain = 600;
    s.outputHighPass[2].frequency = 9000;
    s.outputLowPass[2].frequency = 1200000;
    s.OutputDynamicBand(2, 1).threshold = -900;
    // Channel 6 is output 2: outputs start at channel 4, which is why the checks below index gains
    // and delays with 4 + o.
    ASSERT_TRUE(device->WriteOutputChannelFile(6, folder / "o.q5mopc"));

    // The documented layout: version 1, gain, delay, limiter, eight bands, high- and low-pass, two dynamic bands.
    GoldenBytes expected;
    expected.Header().Int(1);
    q5m_test::Gain(expected, s.gains[6]);
    q5m_test::Delay(expected, s.delays[6]);
    q5m_test::Limiter(expected, s.limiters[2]);
    for (int b = 0; b < 8; ++b)
        q5m_test::Filter(expected, s.OutputBand(2, b));
    q5m_test::Filter(expected, s.outputHighPass[2]);
    q5m_test::Filter(expected, s.outputLowPass[2]);
    for (int b = 0; b < 2; ++b)
        q5m_test::Dynamic(expected, s.OutputDynamicBand(2, b));
    const std::vector<char> file = FileBytes(folder / "o.q5mopc");
    // 382 bytes: the archive header, the version word, and the blocks listed above.
    EXPECT_EQ(file.size(), 382u);
    EXPECT_EQ(file, expected.Get());

    // 0xE0 sets bits 5, 6 and 7, which links output 5 (channel 9) with outputs 6 and 7, so the
    // file is loaded into all three.
    device->GetCurrentHeader().linkMasks[9] = 0xE0;
    // Channel 4 and channel 7 (output 3) get sentinel gains, to show that a load does not reach
    // past the group.
    s.gains[4].gain = -10;
    s.gains[7].gain = -20;
    TakeQueue();
    m_window.Take();
    ASSERT_TRUE(device->ReadOutputChannelFile(9, folder / "o.q5mopc"));
    for (int o : {5, 6, 7}) {
        SCOPED_TRACE(o);
        EXPECT_EQ(s.gains[std::size_t(4 + o)].gain, -321);
        EXPECT_EQ(s.delays[std::size_t(4 + o)].delay, 77);
        EXPECT_EQ(s.limiters[std::size_t(o)].threshold, -450);
        EXPECT_EQ(s.OutputBand(o, 7).gain, 600);
        EXPECT_EQ(s.outputHighPass[std::size_t(o)].frequency, 9000);
        EXPECT_EQ(s.outputLowPass[std::size_t(o)].frequency, 1200000);
        EXPECT_EQ(s.OutputDynamicBand(o, 1).threshold, -900);
    }
    EXPECT_EQ(s.gains[4].gain, -10) << "inputs stay";
    EXPECT_EQ(s.gains[7].gain, -20) << "output 3 is not in the group";
    EXPECT_EQ(Commands(), (std::vector<std::int32_t>{2, 3})) << "outputs 5 to 7 are in the second output block";
    // One refresh for the load, however many outputs in the group it wrote.
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
}

TEST_F(Q5MFileTest, At96kHzALoadedOutputKeepsToTheCrossoverTypesOfferedThere)
{
    CQ5MSettings& s = device->GetCurrentSettings();
    // Output 0 (channel 4) is saved with these crossover types and then loaded under both sample
    // rates.
    s.outputLowPass[0].type = 210;
    s.outputHighPass[0].type = 110;
    ASSERT_TRUE(device->WriteOutputChannelFile(4, folder / "x.q5mopc"));
    struct Case {
        std::int32_t rate;
        std::int32_t highPass, lowPass;
    };
    // At 96000 the loaded types come out as 108 and 208; at 48000 the saved 110 and 210 are kept.
    for (const Case& c : {Case{96000, 108, 208}, Case{48000, 110, 210}}) {
        SCOPED_TRACE(c.rate);
        device->GetCurrentHeader().sampleRate = c.rate;
        // 0x0C sets bits 2 and 3, so loading into channel 6 (output 2) also fills output 3, and
        // both are checked.
        device->GetCurrentHeader().linkMasks[6] = 0x0C;
        ASSERT_TRUE(device->ReadOutputChannelFile(6, folder / "x.q5mopc"));
        for (int o : {2, 3}) {
            EXPECT_EQ(s.outputHighPass[std::size_t(o)].type, c.highPass) << o;
            EXPECT_EQ(s.outputLowPass[std::size_t(o)].type, c.lowPass) << o;
        }
    }
}

TEST_F(Q5MFileTest, ARefusedFileLeavesTheDeviceAsItWasAndSaysWhy)
{
    MakeDistinct(device->GetCurrentSettings(), device->GetCurrentHeader(), 4);
    ASSERT_TRUE(device->WritePresetFile(folder / "good.q5mpre"));
    CQ5MSettings locked = device->GetCurrentSettings();
    locked.limiters[0].lockBits = 1;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "good.q5mlpre", locked, device->GetCurrentHeader(), "x"));
    // Slot 1 is made valid so that the good library carries a stored slot whose flag and gain the
    // cases below alter.
    device->SetPresetValid(1, true);
    ASSERT_TRUE(device->WriteLibraryFile(folder / "good.q5mlib"));
    ASSERT_TRUE(device->WriteOutputChannelFile(4, folder / "good.q5mopc"));
    const auto good = [&](const char* name) { return FileBytes(folder / name); };

    // The settings record follows the 260-byte header: its first channel gain lies past two version words.
    const std::size_t presetGain = 4 + 260 + 4 + 4;
    // The library's first entry: the header record's version word, then slot 0's settings.
    const std::size_t libraryFlags = 8;
    // The first entry's header record starts right after the 100 flag bytes, at 108.
    const std::size_t libraryHeader = libraryFlags + 100;
    // Skips slot 0's whole entry (260 + its fields) and slot 1's header record, then 8 bytes into
    // slot 1's settings: the same offset a preset file's first gain has after its header record.
    const std::size_t librarySlot1Gain = 108 + (260 + Fields(*device->GetPresetSettings(0)).size()) + 260 + 8;

    const auto preset = [&](const std::filesystem::path& p) { return device->ReadPresetFile(p); };
    const auto lockedRead = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    const auto unlock = [&](const std::filesystem::path& p) {
        return device->UnlockLockedPresetFile(p, [] { return std::optional<std::string>("x"); });
    };
    const auto library = [&](const std::filesystem::path& p) { return device->ReadLibraryFile(p); };
    const auto output = [&](const std::filesystem::path& p) { return device->ReadOutputChannelFile(5, p); };
    const char* corrupt = "Load Failed - Settings file corrupt";
    const char* version = "Load Failed - Unrecognised file version";
    // The shared bad-file cases take the four good files, the library header's offset and one
    // reader per kind of file.
    std::vector<BadFile> cases =
        CommonBadFiles({good("good.q5mpre"), good("good.q5mlpre"), good("good.q5mlib"), good("good.q5mopc"),
                        libraryHeader, preset, lockedRead, unlock, library, output});
    cases.insert(cases.end(),
                 {
                     {"preset whose header record has version 4", WithInt(good("good.q5mpre"), 4, 4), preset, corrupt},
                     {"library whose stored slot's flag byte is 2", WithInt(good("good.q5mlib"), libraryFlags + 1, 2),
                      library, "Load Failed - Library file corrupt"},
                     {"output file of version 2", WithInt(good("good.q5mopc"), 4, 2), output, version},
                 });
    // Each refused file is checked against the device state and queue length, with the same two
    // callbacks the locked-preset test uses.
    ExpectRefused(cases, folder / "bad", {[&] { return DeviceState(); }, [&] { return TakeQueue().size(); }});
    // One block out of range costs only itself: these load with it limited.
    std::vector<MendedFile> mended = CommonMendedFiles(good("good.q5mopc"), output);
    mended.insert(
        mended.end(),
        {{"preset with a gain out of range", WithInt(good("good.q5mpre"), presetGain, 99999), preset},
         {"library with a stored slot out of range", WithInt(good("good.q5mlib"), librarySlot1Gain, 99999), library}});
    ExpectMended(mended, folder / "mended");
}

TEST_F(Q5MFileTest, ASaveTheDiskRefusesKeepsTheOldFileAndSaysSo)
{
    const std::vector<SavedFile> files = {
        {"p.q5mpre", [&](const std::filesystem::path& p) { return device->WritePresetFile(p); }},
        {"l.q5mlpre",
         [&](const std::filesystem::path& p) {
             return device->WriteLockedPresetFile(p, device->GetCurrentSettings(), device->GetCurrentHeader(), "x");
         }},
        {"s.q5mlib", [&](const std::filesystem::path& p) { return device->WriteLibraryFile(p); }},
        {"o.q5mopc", [&](const std::filesystem::path& p) { return device->WriteOutputChannelFile(5, p); }},
    };
    // The callback changes the current settings and slot 0 between saves, so that a new save would
    // write different bytes from the old file.
    ExpectFailedSavesKeepTheOldFile(files, [&] {
        device->GetCurrentSettings().gains[5].gain -= 10;
        device->GetPresetSettings(0)->gains[5].gain -= 10;
    });
}

// The file commands run the program's own dialogs, which the tests script.
class Q5MFileCommandTest : public Q5MFileTest {
protected:
    Q5MFileCommandTest()
    {
        // The previous interface is kept so the destructor can put it back; installing the
        // program's own lets its real dialogs run against the test script.
        m_previousUi = IUserInterface::Get();
        IUserInterface::Install(&m_ui);
    }
    // The destructor body runs before m_ui is destroyed, so the previous interface is back in
    // place before the installed one goes away.
    ~Q5MFileCommandTest() override { IUserInterface::Install(m_previousUi); }

    CProgramUserInterface m_ui;
    IUserInterface* m_previousUi = nullptr;
};

TEST_F(Q5MFileCommandTest, TheOpenPresetDialogOffersLockedPresetsOnlyOnFirmwareThatTakesThem)
{
    struct Case {
        std::int32_t firmware;
        const char* filter;
    };
    // Only firmware up to 600371 is offered plain presets alone; firmware 0 (unknown) and 600372
    // also get the locked-preset extension.
    for (const Case& c : {Case{600371, "Q5M Preset Files (*.q5mpre)|*.q5mpre||"},
                          Case{0, "Q5M Preset Files (*.q5mpre;*.q5mlpre)|*.q5mpre;*.q5mlpre||"},
                          Case{600372, "Q5M Preset Files (*.q5mpre;*.q5mlpre)|*.q5mpre;*.q5mlpre||"}}) {
        SCOPED_TRACE(c.firmware);
        device->GetInfo().firmwareVersion = c.firmware;
        ScopedModalScript script;
        // The open dialog is cancelled, so the command must queue nothing.
        script->ExpectOpenFile(std::nullopt);
        device->OpenPresetFileCommand(false);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Open Q5M Preset File");
        EXPECT_EQ(script->Asked()[0].file.filter, c.filter);
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, "q5mpre");
    }
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(Q5MFileCommandTest, AnOpenedPresetIsReadByItsExtensionAndShiftChoosesThePasswordPath)
{
    CQ5MSettings locked = device->GetCurrentSettings();
    locked.gains[5].gain = -555;
    locked.limiters[1].lockBits = 0x80;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "l.q5mlpre", locked, device->GetCurrentHeader(), "pw"));
    device->GetCurrentSettings().gains[5].gain = -444;
    ASSERT_TRUE(device->WritePresetFile(folder / "p.q5mpre"));
    // The same bytes under an upper-case extension, to show that the extension is matched in its
    // exact case.
    std::filesystem::copy_file(folder / "p.q5mpre", folder / "p.Q5MPRE");

    struct Case {
        const char* name;
        const char* file;
        bool shift;
        const char* password; // typed in the password dialog; nullptr: none is asked
        std::int32_t gain;    // of channel 5 afterwards
        bool locks;
    };
    // Shift asks for a password only for a locked preset, and then loads it without locks; a plain
    // preset is read the same way with or without Shift.
    const Case cases[] = {
        {"preset", "p.q5mpre", false, nullptr, -444, false},
        {"preset with Shift", "p.q5mpre", true, nullptr, -444, false},
        {"locked preset keeps its locks", "l.q5mlpre", false, nullptr, -555, true},
        {"locked preset with Shift and its password", "l.q5mlpre", true, "pw", -555, false},
        {"another case of the extension is not read", "p.Q5MPRE", false, nullptr, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetDefaultSettings(device->GetCurrentSettings(), device->GetCurrentHeader(), "Before");
        // -1 marks the state before each case; a case that reads nothing keeps it and queues
        // nothing.
        device->GetCurrentSettings().gains[5].gain = -1;
        TakeQueue();
        ScopedModalScript script;
        script->ExpectOpenFile((folder / c.file).string());
        if (c.password != nullptr)
            script->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, c.password)}, IDOK);
        device->OpenPresetFileCommand(c.shift);
        EXPECT_EQ(device->GetCurrentSettings().gains[5].gain, c.gain);
        EXPECT_EQ(device->GetCurrentSettings().HasOutputLocks(), c.locks);
        EXPECT_EQ(TakeQueue().size(), c.gain == -1 ? 0u : 5u);
    }
}

TEST_F(Q5MFileCommandTest, ALockedPresetIsMadeFromCopiesAndAPresetWithLocksIsNotLockedAgain)
{
    device->GetCurrentSettings().gains[6].gain = -666;
    {
        ScopedModalScript script;
        // Channel button 1 + 2 picks output 2 (channel 6), then the limiter and the eighth band
        // (IDC_PEQ_BAND_1 + 7) are checked and a password is typed.
        script->ExpectDialog({CDialogAction::Click(CLockedSettingsDlg::IDC_CHANNEL_1 + 2),
                              CDialogAction::Check(CLockedSettingsDlg::IDC_LOCK_LIMITER, BST_CHECKED),
                              CDialogAction::Check(CLockedSettingsDlg::IDC_PEQ_BAND_1 + 7, BST_CHECKED),
                              CDialogAction::SetText(CLockedSettingsDlg::IDC_PASSWORD, "pw")},
                             IDOK);
        script->ExpectSaveFile((folder / "made.q5mlpre").string());
        device->SavePresetFileCommand(true);
        // Two prompts: the locking dialog first, then the save dialog.
        ASSERT_EQ(script->Asked().size(), 2u);
        EXPECT_EQ(script->Asked()[1].file.title, "Save Q5M Locked Preset File");
        EXPECT_EQ(script->Asked()[1].file.filter, "Q5M Locked Preset Files (*.q5mlpre)|*.q5mlpre||");
    }
    EXPECT_FALSE(device->GetCurrentSettings().HasOutputLocks()) << "the device's own settings keep no locks";

    // Read back: exactly the chosen output's limiter and eighth band are locked.
    CQ5MDevice* reader = Add(201, 2);
    ASSERT_TRUE(reader->ReadLockedPresetFile(folder / "made.q5mlpre"));
    CQ5MSettings& read = reader->GetCurrentSettings();
    EXPECT_EQ(read.gains[6].gain, -666);
    for (int o = 0; o < CQ5MSettings::kOutputs; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(read.limiters[std::size_t(o)].lockBits, o == 2 ? 0x80 : 0);
        EXPECT_EQ(read.OutputBand(o, 7).lockBits, o == 2 ? 0x80 : 0);
        EXPECT_EQ(read.OutputBand(o, 6).lockBits, 0);
    }

    // Current settings that carry locks are refused before any dialog.
    device->GetCurrentSettings().outputLowPass[1].lockBits = 0x80;
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    device->SavePresetFileCommand(true);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "Cannot re-lock a preset with locked parameters");
}

TEST_F(Q5MFileCommandTest, OpeningALibraryLeavesNoPresetCurrentAndReadsAnyChosenFileAsALibrary)
{
    device->SetPresetValid(3, true);
    device->GetPresetSettings(3)->gains[0].gain = -303;
    {
        ScopedModalScript script;
        // The chosen name is used as given even though it lacks the library extension.
        script->ExpectSaveFile((folder / "lib.txt").string());
        device->SaveLibraryFileCommand();
        EXPECT_EQ(script->Asked()[0].file.title, "Save Q5M Library File");
        EXPECT_EQ(script->Asked()[0].file.filter, "Q5M Library Files (*.q5mlib)|*.q5mlib||");
    }
    device->GetPresetSettings(3)->gains[0].gain = 0;
    device->GetInfo().currentPreset = 4;
    {
        ScopedModalScript script;
        // The dialog is cancelled, yet the current preset is already 0 and no slot has changed.
        script->ExpectOpenFile(std::nullopt);
        device->OpenLibraryFileCommand();
        EXPECT_EQ(script->Asked()[0].file.title, "Open Q5M Library File");
    }
    EXPECT_EQ(device->GetInfo().currentPreset, 0) << "cleared before the dialog opened";
    EXPECT_EQ(device->GetPresetSettings(3)->gains[0].gain, 0);

    ScopedModalScript script;
    script->ExpectOpenFile((folder / "lib.txt").string());
    // The .txt file is read as a library; without a connection no progress dialog is scripted.
    device->OpenLibraryFileCommand(); // offline: no progress dialog
    EXPECT_EQ(device->GetPresetSettings(3)->gains[0].gain, -303);
    // One stored slot gives four blocks to send.
    EXPECT_EQ(device->GetProgressTotal(), 4);
}

TEST_F(Q5MOnlineTest, ALibraryLoadedOnlineReachesTheDeviceAndItsProgressReaches100)
{
    CQ5MDevice* device = Connectable(201);
    device->Connect(m_core->GetIoService(), 0);
    // The connection is left to finish its own reading of presets before the library is loaded.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
    ASSERT_TRUE(m_emu.IsStored(0));

    // A library of slots 4, 5 and 29 (slot 0 empty in it), with slot 5's output gain changed.
    CScratchFolder folder;
    for (int slot = 0; slot < CQ5MDevice::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 4 || slot == 5 || slot == 29);
    // The value is changed only while writing the file and then put back, so the device receives
    // it only through the load.
    device->GetPresetSettings(5)->gains[6].gain = -654;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.q5mlib"));
    device->GetPresetSettings(5)->gains[6].gain = 0;

    const ShownLibraryLoad shown = LoadLibraryWatched(
        *device, [&] { return device->ReadLibraryFile(folder / "lib.q5mlib"); }, [&] { return Settled(); });
    // 12 is four blocks for each of the three stored slots.
    ASSERT_NO_FATAL_FAILURE(ExpectShownToTheEnd(shown, 12));
    EXPECT_EQ(shown.result, IDOK);

    // The emulated device is addressed by preset number, slot + 1: slots 4, 5 and 29 land at 5, 6
    // and 30.
    for (int preset : {5, 6, 30}) {
        EXPECT_EQ(m_emu.BlocksWritten(preset), 4) << preset;
        EXPECT_EQ(m_emu.HeadersWritten(preset), 1) << preset;
    }
    // Preset 6 is slot 5, and gains[6] is output 2, where the -654 from the file arrives.
    EXPECT_EQ(m_emu.Settings(6).outputs[2].gain.gain, -654);
    EXPECT_FALSE(m_emu.IsStored(0)) << "a slot the library leaves empty is deleted on the device";
    EXPECT_TRUE(m_emu.IsStored(29));
}

TEST_F(Q5MOnlineTest, ALibraryWithNoStoredSlotEmptiesTheSlotsInTheProgramAndSendsNothing)
{
    CQ5MDevice* device = Connectable(201);
    device->Connect(m_core->GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
    ASSERT_TRUE(m_emu.IsStored(0) && m_emu.IsStored(2));

    CScratchFolder folder;
    for (int slot = 0; slot < CQ5MDevice::kSlots; ++slot)
        device->SetPresetValid(slot, false);
    ASSERT_TRUE(device->WriteLibraryFile(folder / "empty.q5mlib"));
    // Slots 0 to 2 are made valid after the write, so that the load has something to empty.
    for (int slot = 0; slot < 3; ++slot)
        device->SetPresetValid(slot, true);

    // The load returns false because nothing is sent, yet the slots in the program are still
    // emptied.
    EXPECT_FALSE(device->ReadLibraryFile(folder / "empty.q5mlib")) << "no transfer progress to show";
    EXPECT_TRUE(device->GetQueue().empty());
    // The I/O is left to settle first, so that a message sent by mistake would have reached the
    // emulated device before the check.
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    for (int slot = 0; slot < CQ5MDevice::kUsedSlots; ++slot)
        EXPECT_FALSE(device->IsPresetValid(slot)) << slot;
    EXPECT_TRUE(m_emu.IsStored(0) && m_emu.IsStored(2)) << "nothing was sent to the device";
}

} // namespace
