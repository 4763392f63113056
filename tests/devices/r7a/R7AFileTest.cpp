// Preset, locked-preset, library and output-channel files of an R7A device: what is written, what a load applies
// and queues, and that a refused file leaves the device as it was.

#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/devices/shared/FailedSaves.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <functional>
#include <optional>

// Named: the test program is built a few files at a time as one unit.
namespace r7a_file_test {

// A record's stored form without the archive header: what a file holds of it.
template <typename T>
std::vector<char> RecordBytes(const T& record)
{
    // StoredBytes is given a copy, so the record passed in stays as it was.
    T copy = record;
    std::vector<char> bytes = StoredBytes(copy);
    // The first four bytes are dropped: they are the archive header that a file holds only once,
    // in front of everything.
    return std::vector<char>(bytes.begin() + 4, bytes.end());
}

// Reads a little-endian 32-bit integer at byte offset at of the frame's payload. It returns -1
// when fewer than four bytes remain, for example at = 8 on a 10-byte payload.
std::int32_t PayloadInt(const QueuedFrame& f, std::size_t at)
{
    return at + 4 <= f.payload.size()
               ? std::int32_t(std::uint32_t(f.payload[at]) | std::uint32_t(f.payload[at + 1]) << 8 |
                              std::uint32_t(f.payload[at + 2]) << 16 | std::uint32_t(f.payload[at + 3]) << 24)
               : -1;
}

// An output-channel file of the sibling (`bands` 8, two dynamic-EQ bands at the end) or of the eight-input family
// (`bands` 16, version 2 with its offset gain at the end), every block off its default.
std::vector<char> ForeignOutputFile(std::int32_t version, int bands, bool dynamicBands, bool offsetGain)
{
    // The version word comes right after the golden header. The refused-file cases replace it by
    // writing at offset 4.
    std::vector<char> bytes = GoldenBytes().Header().Int(version).Get();
    const auto add = [&bytes](auto block) {
        const std::vector<char> record = RecordBytes(block);
        bytes.insert(bytes.end(), record.begin(), record.end());
    };
    CGainObj gain;
    gain.gain = -321;
    add(gain);
    CDelayObj delay;
    delay.delay = 77;
    add(delay);
    CLimiterObj limiter;
    limiter.threshold = -450;
    add(limiter);
    // Band b gets gain 100 + b, so band 7 reads 107 and band 12 reads 112. An 8-band file has no
    // band 12, so there it falls back to the defaults.
    for (int b = 0; b < bands; ++b) {
        CFilterObj band;
        band.gain = 100 + b;
        add(band);
    }
    CFilterObj highPass;
    highPass.ResetToCrossover(9000, 104, false);
    add(highPass);
    CFilterObj lowPass;
    lowPass.ResetToCrossover(1200000, 204, false);
    add(lowPass);
    // Only the sibling's files carry the two dynamic-EQ records, after both crossover filters.
    if (dynamicBands)
        for (int b = 0; b < 2; ++b)
            add(CDEQObj());
    // The offset gain is the last record. The refused cases show that version 2 of the eight-input
    // family must have it and version 1 must not.
    if (offsetGain) {
        CGainObj offset;
        offset.gain = -99;
        add(offset);
    }
    return bytes;
}

class R7AFileTest : public R7ADeviceTest {
public:
    // Settings that differ from the defaults in every kind of block a file carries.
    void MakeDistinctSettings(CR7ASettings& s, CR7APresetHeader& h, int seed)
    {
        // The seed makes each slot's name, gains, delays, high-pass frequency, limiter threshold
        // and one FIR coefficient differ, so byte comparisons can tell slots apart.
        h.SetName("Hall " + std::to_string(seed));
        h.SetChannelName(5, "Sub");
        h.routingMode = 2;
        h.linkMasks[4] = 0x03;
        for (int c = 0; c < kChannels; ++c) {
            // For c = 2 and seed 3 the gain is -203 and the delay is 23. Channel 0 with seed 1
            // gets gain -1.
            s.gains[std::size_t(c)].gain = -100 * c - seed;
            s.delays[std::size_t(c)].delay = 10 * c + seed;
        }
        s.InputPeq(2, 7).gain = 450;
        s.inputHighPass[1].frequency = 8000 + seed;
        s.InputDeq(3, 2).threshold = -1200;
        s.OutputPeq(6, 15).q = 710;
        s.outputLowPass[7].frequency = 1800000;
        s.limiters[3].threshold = -300 - seed;
        s.compressors[2].ratio = 4;
        s.Matrix(1, 5).gain = -600;
        // FIR coefficients are indexed as channel * 1024 + tap throughout these tests, so this is
        // tap 17 of FIR channel 3.
        s.firCoefficients[3 * 1024 + 17] = 123456 + seed;
        s.firNames[3] = CUTF8String("horn.fir");
    }

    static constexpr int kChannels = CR7ASettings::kChannels;

    // Everything a refused load must leave alone, as bytes: the records' stored forms one after another (a hundred
    // presets), as one archive of them would hold them. Each record is stored from a copy, so that taking the state
    // changes nothing of the device. A slot without a record of its own reads as the blank settings: their bytes are
    // stored once and copied for each such slot into a buffer sized up front, since growing an archive's stream to
    // megabytes twice per case costs more than the loads under test.
    std::vector<char> DeviceState()
    {
        // Reads the slot store directly, so that slots without a record are detected with IsHeld
        // rather than being created by indexing.
        const CPresetSlots<CR7ASettings>& presets = device->m_presets;
        const std::vector<char> blank = RecordBytes(presets.GetBlank());
        std::vector<char> state;
        {
            CXPArchive archive;
            const auto store = [&archive](auto record) { record.Serialize(archive); };
            store(Settings());
            store(Header());
            state = archive.ReadAll();
        }
        // Room for one flag byte and one record per slot, plus the final currentPreset byte.
        state.reserve(state.size() + std::size_t(CR7ADevice::kPresetSlots) * (1 + blank.size()) + 1);
        for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot) {
            // A slot's stored flag goes in front of its record, so a flag change alone also makes
            // the state differ.
            state.push_back(char(PresetStored(slot)));
            if (presets.IsHeld(std::size_t(slot))) {
                const std::vector<char> held = RecordBytes(presets[std::size_t(slot)]);
                state.insert(state.end(), held.begin(), held.end());
            } else {
                state.insert(state.end(), blank.begin(), blank.end());
            }
        }
        // The current preset is stored last as a single byte.
        state.push_back(char(Info().currentPreset));
        return state;
    }

    CScratchFolder folder;
};

TEST_F(R7AFileTest, APresetFileRestoresTheCurrentSettingsAndQueuesThemAsPresetZero)
{
    MakeDistinctSettings(Settings(), Header(), 1);
    const std::vector<char> settings = RecordBytes(Settings());
    const std::vector<char> header = RecordBytes(Header());
    ASSERT_TRUE(device->WritePresetFile(folder / "a.r7apre"));

    // The expected file is the golden header, then the header record, then the settings record,
    // with no version word in between.
    const std::vector<char> file = FileBytes(folder / "a.r7apre");
    const std::vector<char> expected = [&] {
        std::vector<char> bytes = GoldenBytes().Header().Get();
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), settings.begin(), settings.end());
        return bytes;
    }();
    EXPECT_EQ(file, expected);
    EXPECT_EQ(header.size(), 260u);

    device->SetDefaultSettings(Settings(), Header(), "Other");
    // Set so that the read can be shown to clear the EQ bypass.
    device->m_eqBypassAll[3] = 1;
    Info().currentPreset = 5;
    TakeQueue();
    ASSERT_TRUE(device->ReadPresetFile(folder / "a.r7apre"));

    // The read restores both records byte for byte, and currentPreset becomes 0.
    EXPECT_EQ(RecordBytes(Settings()), settings);
    EXPECT_EQ(RecordBytes(Header()), header);
    EXPECT_EQ(device->m_eqBypassAll[3], 0);
    EXPECT_EQ(Info().currentPreset, 0);
    const std::vector<QueuedFrame> queue = TakeQueue();
    // The queue holds the preset header first, then the blocks in the order 0, 1, 3, 4, 2. That is
    // six frames, the same count the locked-preset load expects.
    EXPECT_EQ(BlocksQueued(queue), (std::vector<std::int32_t>{DEVCMD_SET_PRESET_HEADER, 0, 1, 3, 4, 2}));
}

TEST_F(R7AFileTest, ALockedPresetFileHoldsTheBase64PasswordBeforeItsRecords)
{
    CR7ASettings locked = Settings();
    locked.limiters[2].lockBits = 0x80;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "l.r7alpre", locked, Header(), "abc"));

    // After the golden header come two words of 1, then a length of 4 that matches the
    // four-character text that follows. The header and settings records come after that text.
    std::vector<char> expected = GoldenBytes().Header().Int(1).Int(1).Int(4).Text("YWJj").Get();
    const std::vector<char> header = RecordBytes(Header());
    const std::vector<char> settings = RecordBytes(locked);
    expected.insert(expected.end(), header.begin(), header.end());
    expected.insert(expected.end(), settings.begin(), settings.end());
    EXPECT_EQ(FileBytes(folder / "l.r7alpre"), expected);
    // Only the copy that was written carries lockBits. The device's settings are left as they
    // were.
    EXPECT_FALSE(Settings().HasOutputLocks()) << "the device's own settings keep no locks";
}

TEST_F(R7AFileTest, ALockedPresetLoadsWithItsLocksOrWithoutThemAfterTheRightPassword)
{
    CR7ASettings locked = Settings();
    locked.limiters[2].lockBits = 0x80;
    locked.gains[6].gain = -250;
    const std::filesystem::path file = folder / "l.r7alpre";
    ASSERT_TRUE(device->WriteLockedPresetFile(file, locked, Header(), kLockedPresetPassword));

    LockedPresetReads reads;
    // The shared checks call these four hooks. read loads the file keeping its locks, unlock loads
    // it with a password, reset restores the defaults between attempts, and expectLoaded checks
    // the outcome.
    reads.read = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    reads.unlock = [&](const std::filesystem::path& p, const auto& password) {
        return device->UnlockLockedPresetFile(p, password);
    };
    reads.reset = [&] { device->SetDefaultSettings(Settings(), Header(), "Before"); };
    reads.expectLoaded = [&](bool locksKept) {
        EXPECT_EQ(Settings().gains[6].gain, -250);
        EXPECT_EQ(Settings().HasOutputLocks(), locksKept);
        // A load queues six frames: the header and five blocks.
        EXPECT_EQ(TakeQueue().size(), 6u);
    };
    // The two snapshots, the full device state and the queue length, let the shared checks show
    // that a wrong password changes nothing.
    ExpectLockedPresetLoads(file, reads, {[&] { return DeviceState(); }, [&] { return TakeQueue().size(); }});
}

TEST_F(R7AFileTest, ALibraryRoundTripsAllSlotsAndQueuesTheStoredOnesAndDeletesTheOthers)
{
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot)
        PresetStored(slot) = 0;
    MakeDistinctSettings(Preset(0), PresetHeader(0), 2);
    MakeDistinctSettings(Preset(3), PresetHeader(3), 3);
    PresetStored(0) = 1;
    PresetStored(3) = 1;
    std::vector<char> slots;
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot) {
        // Every slot's header and settings, stored or not, are collected before the save so the
        // read can be compared against them.
        for (const std::vector<char>& part : {RecordBytes(PresetHeader(slot)), RecordBytes(Preset(slot))})
            slots.insert(slots.end(), part.begin(), part.end());
    }
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.r7alib"));
    const std::vector<char> file = FileBytes(folder / "lib.r7alib");
    // The file must be longer than 8 header and version bytes plus 100 flags, so the flag bytes
    // read below exist.
    ASSERT_GT(file.size(), 108u);
    EXPECT_EQ(std::vector<char>(file.begin(), file.begin() + 8), GoldenBytes().Header().Int(2).Get());
    // The flags start at byte 8, one per slot: slot 0 is 1, slot 1 is 0 and slot 3 is 1.
    EXPECT_EQ(file[8], 1);
    EXPECT_EQ(file[9], 0);
    EXPECT_EQ(file[11], 1);

    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot) {
        // Slot 50 is marked stored and every slot is reset before the read, so the read has to
        // restore slots 0 and 3 and drop slot 50.
        PresetStored(slot) = slot == 50 ? 1 : 0;
        device->SetDefaultSettings(Preset(slot), PresetHeader(slot), "Empty");
    }
    TakeQueue();
    ASSERT_TRUE(device->ReadLibraryFile(folder / "lib.r7alib"));

    std::vector<char> loaded;
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot) {
        for (const std::vector<char>& part : {RecordBytes(PresetHeader(slot)), RecordBytes(Preset(slot))})
            loaded.insert(loaded.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(loaded == slots) << "every slot's header and settings come back";
    EXPECT_EQ(PresetStored(0), 1);
    EXPECT_EQ(PresetStored(50), 0);
    // Two stored slots times five blocks give a total of 10.
    EXPECT_EQ(device->GetProgressTotal(), 10);

    const std::vector<QueuedFrame> queue = TakeQueue();
    std::vector<std::int32_t> deleted;
    std::vector<std::int32_t> headersOfPresets;
    for (const QueuedFrame& f : queue) {
        if (f.command == DEVCMD_DELETE_PRESET) {
            deleted.push_back(PayloadInt(f, 0));
            EXPECT_TRUE(f.keepUnmerged);
        }
        if (f.command == DEVCMD_SET_PRESET_HEADER)
            headersOfPresets.push_back(PayloadInt(f, 0));
    }
    // Slots 0 and 3 go out as presets 1 and 4, so the preset numbers in frames are the slot plus
    // one.
    EXPECT_EQ(headersOfPresets, (std::vector<std::int32_t>{1, 4}));
    // Each of the 98 slots that are not stored gets a delete frame marked keepUnmerged. The two
    // stored slots add six frames each.
    EXPECT_EQ(deleted.size(), 98u);
    EXPECT_EQ(queue.size(), 2u * 6u + 98u);
}

TEST_F(R7AFileTest, LoadsSendTheFirConfigurationAndALibraryExpectsEveryReplyItsMessagesBring)
{
    Info().firmwareVersion = 100170; // takes a FIR configuration
    // Slot 0 with FIR mode 1 (256 taps) on FIR channels 0 and 2: two coefficient chunks, the names, the
    // configuration. Slot 4 without FIR: "not used".
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot)
        PresetStored(slot) = slot == 0 || slot == 4 ? 1 : 0;
    PresetHeader(0).firMode = 1;
    PresetHeader(0).firChannelMask = 0x05;
    Preset(0).firCoefficients[2 * 1024 + 255] = 77;
    PresetHeader(4).firMode = 0;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "fir.r7alib"));
    TakeQueue();
    ASSERT_TRUE(device->ReadLibraryFile(folder / "fir.r7alib"));
    // 2 * 5 + 2 + 1 = 13: five blocks for each of the two stored slots, plus slot 0's two 147
    // frames and one 150 frame. The 146 frames are not counted.
    EXPECT_EQ(device->GetProgressTotal(), 2 * 5 + 2 + 1);

    std::vector<std::int32_t> firOfPreset1;
    std::vector<std::int32_t> firOfPreset5;
    std::int32_t counted = 0;
    for (const QueuedFrame& f : TakeQueue()) {
        // Each FIR frame's first payload word is the preset number, slot plus one, which is used
        // to sort it into one of the two lists.
        if (f.command == 146 || f.command == 147 || f.command == 150)
            (PayloadInt(f, 0) == 1 ? firOfPreset1 : firOfPreset5).push_back(f.command);
        // Only the frames counted in the progress total are fed back as replies, so reaching the
        // total here shows that the library expects exactly one reply per counted frame.
        if (f.command == DEVCMD_SET_BLOCK || f.command == 147 || f.command == 150) {
            ++counted;
            device->OnDeviceMessage(f.command, std::int32_t(f.payload.size()), f.payload.data());
        }
    }
    EXPECT_EQ(firOfPreset1, (std::vector<std::int32_t>{147, 147, 150, 146}));
    EXPECT_EQ(firOfPreset5, (std::vector<std::int32_t>{146}));
    EXPECT_EQ(counted, device->GetProgressTotal());
    EXPECT_EQ(device->GetProgressDone(), device->GetProgressTotal()) << "the progress reaches 100 %";

    // A preset file queues the header, the five blocks and the FIR configuration of preset 0.
    Header().firMode = 3;
    Header().firChannelMask = 0x01;
    ASSERT_TRUE(device->WritePresetFile(folder / "fir.r7apre"));
    TakeQueue();
    ASSERT_TRUE(device->ReadPresetFile(folder / "fir.r7apre"));
    std::vector<std::int32_t> commands;
    for (const QueuedFrame& f : TakeQueue())
        commands.push_back(f.command);
    EXPECT_EQ(commands,
              (std::vector<std::int32_t>{DEVCMD_SET_PRESET_HEADER, DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK,
                                         DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK, 147, 147, 147, 147, 150, 146}));
}

TEST_F(R7AFileTest, AVersionOneLibraryLoadsThirtySlotsAndExpectsOnlyTheRepliesOfThoseItSends)
{
    // Built from the layout: version 1, 100 flags (slots 0, 3 and 50 stored), 30 entries.
    std::vector<char> bytes = GoldenBytes().Header().Int(1).Get();
    // All 100 flags are present, but only 30 entries follow, so slot 50's flag points past the
    // entries.
    for (int slot = 0; slot < 100; ++slot)
        bytes.push_back(char(slot == 0 || slot == 3 || slot == 50 ? 1 : 0));
    CR7ASettings settings;
    CR7APresetHeader header;
    for (int slot = 0; slot < 30; ++slot) {
        device->SetDefaultSettings(settings, header, "Slot " + std::to_string(slot));
        // Entry n carries gain -n, so slot 3 reads -3 after the load.
        settings.gains[0].gain = -slot;
        for (const std::vector<char>& part : {RecordBytes(header), RecordBytes(settings)})
            bytes.insert(bytes.end(), part.begin(), part.end());
    }
    WriteBytes(folder / "v1.r7alib", bytes);
    // Slot 40 lies past the file's thirty entries. Its gain shows that the read leaves it as it
    // was.
    Preset(40).gains[0].gain = -4040;
    TakeQueue();

    ASSERT_TRUE(device->ReadLibraryFile(folder / "v1.r7alib"));
    EXPECT_EQ(Preset(3).gains[0].gain, -3);
    EXPECT_EQ(PresetHeader(29).GetName(), "Slot 29");
    EXPECT_EQ(Preset(40).gains[0].gain, -4040) << "slots past the file's thirty keep theirs";
    EXPECT_EQ(PresetStored(50), 1);
    // Slot 50 is flagged but nothing is sent for it: counting it would keep the progress below 100 %.
    EXPECT_EQ(device->GetProgressTotal(), 10);
    int deletes = 0;
    for (const QueuedFrame& f : TakeQueue())
        deletes += f.command == DEVCMD_DELETE_PRESET ? 1 : 0;
    // Within the thirty slots the file covers, 28 are not stored and each gets a delete. Slot 50
    // gets nothing.
    EXPECT_EQ(deletes, 28);
}

TEST_F(R7AFileTest, ALibraryWithNoStoredSlotTakesTheFlagsAndSendsNothing)
{
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot)
        PresetStored(slot) = 0;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "none.r7alib"));
    PresetStored(7) = 1;
    TakeQueue();
    // The read reports false because nothing is sent, yet it still takes the all-zero flags, so
    // slot 7's flag becomes 0.
    EXPECT_FALSE(device->ReadLibraryFile(folder / "none.r7alib"));
    EXPECT_EQ(PresetStored(7), 0);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7AFileTest, AnOutputChannelFileLoadsIntoTheChannelAndTheOutputsLinkedWithIt)
{
    // Output 2 (channel 6) saved, loaded into output 5 (channel 9), which is linked with output 6.
    Settings().gains[6].gain = -321;
    Settings().delays[6].delay = 77;
    Settings().limiters[2].threshold = -450;
    Settings().OutputPeq(2, 15).gain = 600;
    Settings().outputHighPass[2].frequency = 9000;
    Settings().outputLowPass[2].frequency = 1200000;
    Settings().firCoefficients[2 * 1024] = 999;
    Settings().firNames[2] = CUTF8String("cab.fir");
    ASSERT_TRUE(device->WriteOutputChannelFile(6, folder / "o.r7aopc"));

    const std::vector<char> file = FileBytes(folder / "o.r7aopc");
    // 4568 bytes of records plus a 7-byte FIR name in the trailer. The trailer starts at 4560 with
    // a 1, then the name length 7, then the name, which ends the file at 4575.
    ASSERT_EQ(file.size(), 4568u + 7u);
    EXPECT_EQ(std::vector<char>(file.begin(), file.begin() + 8), GoldenBytes().Header().Int(3).Get());
    // Bytes 464 to 467 hold the first FIR coefficient of output 2, the 999 set above.
    EXPECT_EQ(std::vector<char>(file.begin() + 464, file.begin() + 468), GoldenBytes().Int(999).Get());
    EXPECT_EQ(std::vector<char>(file.begin() + 4560, file.end()), GoldenBytes().Int(1).Int(7).Text("cab.fir").Get());

    // 0x60 sets bits 5 and 6, so channel 9 (output 5) is grouped with output 6, and the file loads
    // into both.
    Header().linkMasks[9] = 0x60;
    // This coefficient and output 7's gain must survive the load: FIR data is not loaded, and
    // output 7 is outside the group.
    Settings().firCoefficients[5 * 1024] = 5;
    Settings().gains[11].gain = -10;
    TakeQueue();
    ScopedModalScript script;
    // Loading from this file raises one message box saying the FIR coefficients were not loaded.
    // The load still succeeds.
    script->ExpectMessageBox(IDOK);
    ASSERT_TRUE(device->ReadOutputChannelFile(9, folder / "o.r7aopc"));
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "FIR coefficients not loaded from file");

    for (int o : {5, 6}) {
        SCOPED_TRACE(o);
        // Output o is channel 4 + o, so outputs 5 and 6 are channels 9 and 10.
        EXPECT_EQ(Settings().gains[std::size_t(4 + o)].gain, -321);
        EXPECT_EQ(Settings().delays[std::size_t(4 + o)].delay, 77);
        EXPECT_EQ(Settings().limiters[std::size_t(o)].threshold, -450);
        EXPECT_EQ(Settings().OutputPeq(o, 15).gain, 600);
        EXPECT_EQ(Settings().outputHighPass[std::size_t(o)].frequency, 9000);
        EXPECT_EQ(Settings().outputLowPass[std::size_t(o)].frequency, 1200000);
    }
    EXPECT_EQ(Settings().gains[11].gain, -10) << "output 7 is not in the group";
    EXPECT_EQ(Settings().firCoefficients[5 * 1024], 5);
    EXPECT_EQ(BlocksQueued(TakeQueue()), (std::vector<std::int32_t>{4, 2}))
        << "outputs 5 and 6 are in the second output block, their delays with the matrix";
}

TEST_F(R7AFileTest, TheSiblingsAndTheEightInputFamilysOutputFilesLoadIntoTheLinkGroup)
{
    struct Case {
        const char* name;
        std::vector<char> bytes;
        std::function<bool(const std::filesystem::path&)> read;
        int bandsFromFile;
    };
    // Both importers load into channel 9, so each row exercises the link group set below.
    const auto q5m = [&](const std::filesystem::path& p) { return device->ImportQ5MOutputChannelFile(9, p); };
    const auto zkm = [&](const std::filesystem::path& p) { return device->ImportZKM61OutputChannelFile(9, p); };
    const Case cases[] = {
        {"sibling", ForeignOutputFile(1, 8, true, false), q5m, 8},
        {"eight-input, version 1", ForeignOutputFile(1, 16, false, false), zkm, 16},
        {"eight-input, version 2", ForeignOutputFile(2, 16, false, true), zkm, 16},
    };
    const CFilterObj bandDefaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetDefaultSettings(Settings(), Header(), "Current"); // a fresh start per row
        WriteBytes(folder / "o", c.bytes);
        Header().linkMasks[9] = 0x60; // output 5 (channel 9) is linked with output 6
        // Band 12 of both outputs starts at 1111, so the 8-band row shows that bands the file
        // lacks are reset to a default CFilterObj and not kept.
        Settings().OutputPeq(5, 12).gain = 1111;
        Settings().OutputPeq(6, 12).gain = 1111;
        Settings().gains[11].gain = -10;
        Settings().firCoefficients[5 * 1024] = 5;
        TakeQueue();
        ScopedModalScript script;
        ASSERT_TRUE(c.read(folder / "o"));
        // A foreign file has no FIR data, so unlike the R7A file it raises no message box.
        EXPECT_TRUE(script->Asked().empty());
        for (int o : {5, 6}) {
            SCOPED_TRACE(o);
            EXPECT_EQ(Settings().gains[std::size_t(4 + o)].gain, -321);
            EXPECT_EQ(Settings().delays[std::size_t(4 + o)].delay, 77);
            EXPECT_EQ(Settings().limiters[std::size_t(o)].threshold, -450);
            EXPECT_EQ(Settings().OutputPeq(o, 7).gain, 107);
            EXPECT_EQ(Settings().OutputPeq(o, 12).gain, c.bandsFromFile == 16 ? 112 : bandDefaults.gain);
            EXPECT_EQ(Settings().OutputPeq(o, 12).frequency, c.bandsFromFile == 16 ? 100000 : bandDefaults.frequency);
            EXPECT_EQ(Settings().outputHighPass[std::size_t(o)].frequency, 9000);
            EXPECT_EQ(Settings().outputLowPass[std::size_t(o)].type, 204);
        }
        EXPECT_EQ(Settings().gains[11].gain, -10) << "output 7 is not in the group";
        EXPECT_EQ(Settings().firCoefficients[5 * 1024], 5);
        EXPECT_EQ(BlocksQueued(TakeQueue()), (std::vector<std::int32_t>{4, 2}))
            << "outputs 5 and 6 are in the second output block, their delays with the matrix";
    }
}

TEST_F(R7AFileTest, ARefusedFileLeavesTheDeviceAsItWasAndSaysWhy)
{
    MakeDistinctSettings(Settings(), Header(), 4);
    ASSERT_TRUE(device->WritePresetFile(folder / "good.r7apre"));
    CR7ASettings locked = Settings();
    locked.limiters[0].lockBits = 1;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "good.r7alpre", locked, Header(), "x"));
    PresetStored(1) = 1;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "good.r7alib"));
    ASSERT_TRUE(device->WriteOutputChannelFile(4, folder / "good.r7aopc"));
    const auto good = [&](const char* name) { return FileBytes(folder / name); };

    // Settings record right after the 260-byte header: its first channel gain lies past its version word.
    const std::size_t presetGain = 4 + 260 + 4 + 4;
    // A library's version word follows the 4-byte archive header.
    const std::size_t libraryVersion = 4;

    const auto preset = [&](const std::filesystem::path& p) { return device->ReadPresetFile(p); };
    const auto lockedRead = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    const auto library = [&](const std::filesystem::path& p) { return device->ReadLibraryFile(p); };
    const auto output = [&](const std::filesystem::path& p) { return device->ReadOutputChannelFile(5, p); };
    const auto q5mOutput = [&](const std::filesystem::path& p) { return device->ImportQ5MOutputChannelFile(5, p); };
    const auto zkmOutput = [&](const std::filesystem::path& p) { return device->ImportZKM61OutputChannelFile(5, p); };
    const std::vector<char> q5mFile = ForeignOutputFile(1, 8, true, false);
    const std::vector<char> zkmFile = ForeignOutputFile(2, 16, false, true);
    const char* corrupt = "Load Failed - Settings file corrupt";
    const char* libraryCorrupt = "Load Failed - Library file corrupt";
    const char* version = "Load Failed - Unrecognised file version";
    // Each row is a file's bytes, the reader to call and the message expected. WithInt overwrites
    // a 32-bit word at the given offset, here mostly the version at offset 4.
    const std::vector<BadFile> cases = {
        {"truncated preset", Truncated(good("good.r7apre")), preset, corrupt},
        {"preset with bytes past its records", Extended(good("good.r7apre")), preset, corrupt},
        {"empty file", {}, preset, corrupt},
        {"locked preset of version 2", WithInt(good("good.r7alpre"), 4, 2), lockedRead, version},
        {"truncated locked preset", Truncated(good("good.r7alpre")), lockedRead, corrupt},
        {"library of version 3", WithInt(good("good.r7alib"), libraryVersion, 3), library, version},
        {"truncated library", Truncated(good("good.r7alib")), library, libraryCorrupt},
        {"library cut inside its flags", GoldenBytes().Header().Int(2).Byte(1).Get(), library, libraryCorrupt},
        {"output file of version 4", WithInt(good("good.r7aopc"), 4, 4), output, version},
        {"truncated output file", Truncated(good("good.r7aopc")), output, corrupt},
        {"sibling output file of version 2", WithInt(q5mFile, 4, 2), q5mOutput, version},
        {"truncated sibling output file", Truncated(q5mFile), q5mOutput, corrupt},
        {"sibling output file with bytes past its records", Extended(q5mFile), q5mOutput, corrupt},
        {"eight-input output file of version 3", WithInt(zkmFile, 4, 3), zkmOutput, version},
        {"eight-input output file of version 0", WithInt(zkmFile, 4, 0), zkmOutput, version},
        {"eight-input version 2 without its offset gain", ForeignOutputFile(2, 16, false, false), zkmOutput, corrupt},
        {"eight-input version 1 with an offset gain", ForeignOutputFile(1, 16, false, true), zkmOutput, corrupt},
    };
    // Every refused file must show its message and leave both the device state and the queue
    // length as they were.
    ExpectRefused(cases, folder / "bad", {[&] { return DeviceState(); }, [&] { return TakeQueue().size(); }});
    // One block out of range costs only itself: these load with it limited.
    ExpectMended({{"preset with a gain out of range", WithInt(good("good.r7apre"), presetGain, 99999), preset},
                  {"sibling output file with a gain out of range", WithInt(q5mFile, 12, -20000), q5mOutput},
                  {"eight-input output file with a gain out of range", WithInt(zkmFile, 12, -20000), zkmOutput},
                  {"output file with a gain out of range", WithInt(good("good.r7aopc"), 12, -20000), output}},
                 folder / "mended");
}

TEST_F(R7AFileTest, ASaveTheDiskRefusesKeepsTheOldFileAndSaysSo)
{
    const std::vector<SavedFile> files = {
        {"p.r7apre", [&](const std::filesystem::path& p) { return device->WritePresetFile(p); }},
        {"l.r7alpre",
         [&](const std::filesystem::path& p) { return device->WriteLockedPresetFile(p, Settings(), Header(), "x"); }},
        {"s.r7alib", [&](const std::filesystem::path& p) { return device->WriteLibraryFile(p); }},
        {"o.r7aopc", [&](const std::filesystem::path& p) { return device->WriteOutputChannelFile(5, p); }},
    };
    // Before each save is made to fail, the lambda changes the current and preset 0 gains, so new
    // bytes would differ from the file the failed save must leave in place.
    ExpectFailedSavesKeepTheOldFile(files, [&] {
        Settings().gains[5].gain -= 10;
        Preset(0).gains[5].gain -= 10;
    });
}

TEST_F(R7AFileTest, ALibraryIsCheckedSlotBySlotBeforeAnythingIsLoaded)
{
    // Slot 9 with output locks, refused by old firmware only; slot 7 with a gain out of range, which costs only
    // itself: it is limited and finds nothing to tell.
    struct Case {
        const char* name;
        bool corruptSlot7; // a gain out of range in slot 7
        std::int32_t firmware;
        const char* warning; // nullptr: loads
    };
    const Case cases[] = {
        {"a gain out of range and locked on old firmware", true, 100120,
         "Cannot load locked settings into this firmware version - update firmware to latest version"},
        {"locked on old firmware", false, 100120,
         "Cannot load locked settings into this firmware version - update firmware to latest version"},
        {"locked on unknown firmware", false, 0, nullptr},
        {"locked on newer firmware", false, 100121, nullptr},
        {"a gain out of range and locked on newer firmware", true, 100121, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot) {
            device->SetDefaultSettings(Preset(slot), PresetHeader(slot), "P");
            PresetStored(slot) = slot == 7 || slot == 9 ? 1 : 0;
        }
        // Slot 7's gain of 5000 is out of range. The last row shows that it loads limited to 1500.
        Preset(7).gains[4].gain = c.corruptSlot7 ? 5000 : 0;
        Preset(9).limiters[1].lockBits = 0x80;
        ASSERT_TRUE(device->WriteLibraryFile(folder / "check.r7alib"));
        // The device's flags and slot 9's lock are cleared after the save, so that a refused load
        // can be told from a completed one by the state.
        for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot)
            PresetStored(slot) = 0;
        Preset(9).limiters[1].lockBits = 0;
        Info().firmwareVersion = c.firmware;
        TakeQueue();
        const std::vector<char> before = DeviceState();
        ScopedModalScript script;
        if (c.warning != nullptr)
            script->ExpectMessageBox(IDOK);
        const bool loaded = device->ReadLibraryFile(folder / "check.r7alib");
        // On firmware 100120 the locked slot 9 refuses the whole library, whether or not slot 7
        // also needs limiting. Firmware 0 and 100121 load it.
        EXPECT_EQ(loaded, c.warning == nullptr);
        if (c.warning != nullptr) {
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, c.warning);
            // A refusal leaves the whole state as it was before and queues nothing, even though
            // the slots checked before slot 9 were readable.
            EXPECT_EQ(DeviceState(), before);
            EXPECT_TRUE(TakeQueue().empty());
        } else {
            EXPECT_EQ(Preset(9).limiters[1].lockBits, 0x80);
            EXPECT_EQ(PresetStored(9), 1);
            EXPECT_EQ(Preset(7).gains[4].gain, c.corruptSlot7 ? 1500 : 0) << "a gain out of range costs only itself";
        }
    }
}

} // namespace r7a_file_test
