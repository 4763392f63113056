// Preset, locked-preset, library and output-channel files of a ZKN52 device: the bytes written against the
// documented layouts, round trips, what a load queues, the file commands' dialogs and extensions, and that a
// refused file leaves the device as it was and says why.

#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/devices/shared/FailedSaves.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/devices/zkn52/ZKN52RecordBytes.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace zkn52_test;

namespace {

using SentBlocks = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Writes each kind of file from a ZKN52 device and compares the bytes with records built
// separately through DocumentedSettingsRecord, DocumentedHeaderRecord and GoldenBytes, then reads
// the files back and checks both the model and what the load queued. The fixture adds device 502
// with a panel. Sends reduces the queue to pairs of first word and block number or command and
// then empties it, and WholePreset gives the eleven pairs a preset is sent as. DeviceState
// flattens the current settings and header, every valid flag, the file slots' records and the
// current-preset byte, and Checked pairs it with a queue counter for the shared bad-file helpers.
// Because Sends and Checked empty the queue, each check sees only what was queued since the last
// one.
class ZKN52FileTest : public ZKN52Test {
protected:
    ZKN52FileTest()
    {
        WithPanel();
        device = AddWithPanel(502);
    }

    // (preset number or slot, block number or the command) of each queued message; the queue is emptied.
    SentBlocks Sends()
    {
        SentBlocks out;
        for (const Sent& s : Queue(*device))
            out.emplace_back(s.Word(0), s.command == DEVCMD_SET_BLOCK ? s.Word(4) : s.command);
        ClearQueue(*device);
        return out;
    }
    static SentBlocks WholePreset(int preset)
    {
        // The header first, then blocks 0 to 9, the order in which the device sends a preset:
        // eleven pairs in all.
        SentBlocks out{{preset, DEVCMD_SET_PRESET_HEADER}};
        for (int block = 0; block < 10; ++block)
            out.emplace_back(preset, block);
        return out;
    }

    std::vector<char> DeviceState()
    {
        std::vector<char> state = DocumentedSettingsRecord(device->GetCurrentSettings());
        const std::vector<char> header = DocumentedHeaderRecord(device->GetCurrentHeader());
        state.insert(state.end(), header.begin(), header.end());
        for (int slot = 0; slot < CZKN52Device::kSlots; ++slot) {
            // A flag for each of the kSlots slots, but records only for slots below kFileSlots.
            state.push_back(char(device->IsPresetValid(slot)));
            if (slot >= CZKN52Device::kFileSlots)
                continue;
            const std::vector<char> preset = DocumentedSettingsRecord(*device->GetPresetSettings(slot));
            const std::vector<char> presetHeader = DocumentedHeaderRecord(*device->GetPresetHeader(slot));
            state.insert(state.end(), preset.begin(), preset.end());
            state.insert(state.end(), presetHeader.begin(), presetHeader.end());
        }
        // The current-preset byte comes last, so a changed preset number shows in the snapshot as
        // well.
        state.push_back(char(device->GetInfo().currentPreset));
        return state;
    }
    BadFileDevice Checked()
    {
        return {[&] { return DeviceState(); },
                [&] {
                    // Counts what is queued, then empties the queue so the next case starts with
                    // nothing queued.
                    const std::size_t n = device->GetQueue().size();
                    ClearQueue(*device);
                    return n;
                }};
    }

    CScratchFolder folder;
    CZKN52Device* device = nullptr;
};

TEST_F(ZKN52FileTest, APresetFileIsTheTwoDocumentedRecordsAndLoadsFieldByField)
{
    device->GetCurrentHeader() = MarkedHeader();
    device->GetCurrentSettings() = MarkedSettings();
    ASSERT_TRUE(device->WritePresetFile(folder / "a.zkn52pre"));

    // The expected file: the stream header, then the header record, then the settings record.
    std::vector<char> expected = GoldenBytes().Header().Get();
    const std::vector<char> header = DocumentedHeaderRecord(MarkedHeader());
    const std::vector<char> settings = DocumentedSettingsRecord(MarkedSettings());
    expected.insert(expected.end(), header.begin(), header.end());
    expected.insert(expected.end(), settings.begin(), settings.end());
    EXPECT_EQ(FileBytes(folder / "a.zkn52pre"), expected);

    CZKN52Device* reader = AddWithPanel(505, 2);
    // After the swap, device names the reader, so Set, Sends and the checks below all work on it.
    std::swap(device, reader);
    // A current preset of 4 is set so that the load can be seen replacing it with 0.
    device->GetInfo().currentPreset = 4;
    // A pending EQ-bypass toggle belongs to the settings the load replaces.
    Set(CParamValue(CParamAddress(device->GetKey(), 8, -1, 32, 0, 0), 1, PVT_BOOL));
    ClearQueue(*device);
    // Empties earlier window posts so the count below sees only this load's posts.
    m_window.Take();
    ASSERT_TRUE(device->ReadPresetFile(folder / "a.zkn52pre"));
    EXPECT_EQ(device->GetCurrentHeader(), MarkedHeader());
    EXPECT_EQ(DocumentedSettingsRecord(device->GetCurrentSettings()), settings);
    EXPECT_EQ(device->GetInfo().currentPreset, 0);
    // The loaded settings go out as preset 0: a header and ten blocks.
    EXPECT_EQ(Sends(), WholePreset(0));
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
    // Turning the toggle on again (output 8 is in its own link group of the file's masks) bypasses the bands anew
    // rather than restoring the file's.
    Set(CParamValue(CParamAddress(device->GetKey(), 8, -1, 32, 0, 0), 1, PVT_BOOL));
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(device->GetCurrentSettings().Band(8, b).flags & 1, 1) << b;
}

TEST_F(ZKN52FileTest, ALockedPresetKeepsItsLocksOrLosesThemWithThePassword)
{
    CZKN52Settings locked = device->GetCurrentSettings();
    locked.delays[2].delay = 480;
    locked.delays[2].lockBits = 0x80;
    locked.Band(9, 4).lockBits = 0x80;
    const std::filesystem::path file = folder / "made.zkn52lpre";
    ASSERT_TRUE(device->WriteLockedPresetFile(file, locked, device->GetCurrentHeader(), kLockedPresetPassword));
    // Version 1, then the password record: "Pa55" is "UGE1NQ==" in Base64.
    const std::vector<char> head = GoldenBytes().Header().Int(1).Int(1).Int(8).Text("UGE1NQ==").Get();
    const std::vector<char> bytes = FileBytes(file);
    ASSERT_GT(bytes.size(), head.size());
    // Only the file's leading bytes up to the password record are fixed here, and the rest is left
    // to the load checks.
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);

    // Callbacks for the shared ExpectLockedPresetLoads: read and unlock load the file, reset sets
    // the current settings back to defaults named "B", and expectLoaded checks the result.
    LockedPresetReads reads;
    reads.read = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    reads.unlock = [&](const std::filesystem::path& p, const auto& password) {
        return device->UnlockLockedPresetFile(p, password);
    };
    reads.reset = [&] { device->SetDefaultSettings(device->GetCurrentSettings(), device->GetCurrentHeader(), "B"); };
    // The delay loads either way. The lock bits and IsAnyParamLocked depend on whether the locks
    // were kept, and each load sends the whole preset as 0.
    reads.expectLoaded = [&](bool locksKept) {
        const CZKN52Settings& s = device->GetCurrentSettings();
        EXPECT_EQ(s.delays[2].delay, 480);
        EXPECT_EQ(s.delays[2].lockBits != 0, locksKept);
        EXPECT_EQ(s.Band(9, 4).lockBits != 0, locksKept);
        EXPECT_EQ(s.IsAnyParamLocked(), locksKept);
        EXPECT_EQ(Sends(), WholePreset(0));
    };
    ExpectLockedPresetLoads(file, reads, Checked());
}

TEST_F(ZKN52FileTest, ALibraryOfSlotsZeroAndThreeSendsBothAndDeletesTheRest)
{
    // Slot 60 is stored but is not below kFileSlots, so the file keeps its flag and no record for
    // it.
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 0 || slot == 3 || slot == 60);
    *device->EditPresetSettings(3) = MarkedSettings();
    *device->GetPresetHeader(3) = MarkedHeader();
    device->GetPresetHeader(0)->SetName("First");
    // Holds each slot's settings at an even index and its header at the next odd one.
    std::vector<std::vector<char>> slots;
    for (int slot = 0; slot < CZKN52Device::kFileSlots; ++slot) {
        slots.push_back(DocumentedSettingsRecord(*device->GetPresetSettings(slot)));
        slots.push_back(DocumentedHeaderRecord(*device->GetPresetHeader(slot)));
    }
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.zkn52lib"));

    // Stream header, version 1, the 100 stored flags, then 30 entries of header and settings record.
    GoldenBytes expected;
    expected.Header().Int(1);
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        expected.Byte(slot == 0 || slot == 3 || slot == 60 ? 1 : 0);
    std::vector<char> file = expected.Get();
    for (int slot = 0; slot < CZKN52Device::kFileSlots; ++slot) {
        // The file holds each slot's header before its settings, the reverse of the order in which
        // slots was filled.
        const std::vector<char>& header = slots[std::size_t(2 * slot + 1)];
        const std::vector<char>& settings = slots[std::size_t(2 * slot)];
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), settings.begin(), settings.end());
    }
    EXPECT_EQ(FileBytes(folder / "lib.zkn52lib"), file);

    // Resets so that only slot 1 is stored and every file slot is defaulted, so the read must
    // restore all three flags and every record.
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot) {
        device->SetPresetValid(slot, slot == 1);
        if (slot < CZKN52Device::kFileSlots)
            device->SetDefaultSettings(*device->EditPresetSettings(slot), *device->GetPresetHeader(slot), "Empty");
    }
    device->GetInfo().currentPreset = 2;
    const std::vector<char> current = DocumentedSettingsRecord(device->GetCurrentSettings());
    ClearQueue(*device);
    ASSERT_TRUE(device->ReadLibraryFile(folder / "lib.zkn52lib"));

    for (int slot = 0; slot < CZKN52Device::kFileSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(DocumentedSettingsRecord(*device->GetPresetSettings(slot)), slots[std::size_t(2 * slot)]);
        EXPECT_EQ(DocumentedHeaderRecord(*device->GetPresetHeader(slot)), slots[std::size_t(2 * slot + 1)]);
    }
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        EXPECT_EQ(device->IsPresetValid(slot), slot == 0 || slot == 3 || slot == 60) << slot;
    EXPECT_EQ(DocumentedSettingsRecord(device->GetCurrentSettings()), current) << "the current settings stay";
    EXPECT_EQ(device->GetInfo().currentPreset, 2) << "the library command clears it, not the reader";
    EXPECT_EQ(device->GetProgressTotal(), 20) << "ten acknowledged blocks per slot sent";
    EXPECT_EQ(device->GetProgressDone(), 0);

    SentBlocks sent;
    std::vector<std::int32_t> deleted;
    for (const auto& m : device->GetQueue()) {
        // The first word of each payload: a slot for deletes, a preset number for sends.
        const std::int32_t first = family_test::Int(m->GetPayload());
        if (m->GetCommand() == DEVCMD_DELETE_PRESET) {
            deleted.push_back(first);
            EXPECT_TRUE(m->IsKeepUnmerged());
            EXPECT_EQ(m->GetTimeout(), 100);
        } else {
            sent.emplace_back(first, m->GetCommand() == DEVCMD_SET_BLOCK ? family_test::Int(m->GetPayload() + 4)
                                                                         : m->GetCommand());
        }
    }
    // Stored slots 0 and 3 go out as presets 1 and 4.
    SentBlocks expectedSent = WholePreset(1);
    const SentBlocks fourth = WholePreset(4);
    expectedSent.insert(expectedSent.end(), fourth.begin(), fourth.end());
    EXPECT_EQ(sent, expectedSent);
    // Deletes name slots directly: every file slot except 0 and 3, that is 1, 2 and 4 up to
    // kFileSlots - 1. Slot 60 is not deleted.
    std::vector<std::int32_t> expectedDeleted{1, 2};
    for (int slot = 4; slot < CZKN52Device::kFileSlots; ++slot)
        expectedDeleted.push_back(slot);
    EXPECT_EQ(deleted, expectedDeleted);
}

TEST_F(ZKN52FileTest, ALibraryWithNoStoredSlotAmongTheFirst30TakesItsFlagsAndSendsNothing)
{
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 50);
    ASSERT_TRUE(device->WriteLibraryFile(folder / "none.zkn52lib"));
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 3);
    ClearQueue(*device);
    // With no stored slot among the file slots the read returns false, yet it still takes all 100
    // flags, so slot 50 becomes the only valid slot and slot 3 is cleared.
    EXPECT_FALSE(device->ReadLibraryFile(folder / "none.zkn52lib"));
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        EXPECT_EQ(device->IsPresetValid(slot), slot == 50) << slot;
    EXPECT_TRUE(device->GetQueue().empty());
    EXPECT_EQ(device->GetProgressTotal(), 0);
}

// The output-channel file of output `o` from its table: header word, version, then each block with its version.
std::vector<char> DocumentedOutputFile(const CZKN52Settings& s, int o, std::int32_t version)
{
    // Version 1 is 8 + 18 + 13 + 29 + 18 * 22 = 464 bytes: the header and version words, the gain
    // block, the delay block, the limiter block and 18 filters (16 bands, high-pass and low-pass).
    // Version 2 adds an 18-byte offset-gain block, for 482.
    const auto at = std::size_t(o);
    GoldenBytes g;
    g.Header().Int(version);
    const auto gain = [&](const CGainObj& b) {
        g.Int(1).Int(b.gain).Int(b.gain2).Int(b.gain3).Byte(b.flags).Byte(b.lockBits);
    };
    const auto filter = [&](const CFilterObj& f) {
        g.Int(1).Int(f.gain).Int(f.frequency).Int(f.q).Int(f.type).Byte(f.flags).Byte(f.lockBits);
    };
    gain(s.outputGains[at]);
    g.Int(1).Int(s.delays[at].delay).Int(s.delays[at].delay2).Byte(s.delays[at].lockBits);
    const CLimiterObj& l = s.limiters[at];
    g.Int(1).Int(l.threshold).Int(l.attack).Int(l.releaseFactor).Int(l.clipThreshold).Int(l.clipReleaseFactor);
    g.Int(l.autoMode).Byte(l.lockBits);
    for (int b = 0; b < 16; ++b)
        filter(s.Band(o, b));
    filter(s.highPass[at]);
    filter(s.lowPass[at]);
    if (version == 2)
        gain(s.offsetGains[at]);
    return g.Get();
}

TEST_F(ZKN52FileTest, AnOutputChannelFileIs482DocumentedBytesAndAVersion1FileStillLoads)
{
    CZKN52Settings& s = device->GetCurrentSettings();
    s = MarkedSettings();
    s.outputGains[5].flags = 3;
    s.outputGains[5].lockBits = 2;
    s.delays[5].lockBits = 0x80;
    s.limiters[5].threshold = -450;
    s.Band(5, 15).q = 700;
    s.offsetGains[5].gain = -250;
    ASSERT_TRUE(device->WriteOutputChannelFile(5, folder / "o.zkn52opc"));
    const std::vector<char> bytes = FileBytes(folder / "o.zkn52opc");
    ASSERT_EQ(bytes.size(), 482u);
    // The stream header word 1, the file version 2, then the output-gain block's own version 1.
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + 12),
              (std::vector<char>{1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(bytes, DocumentedOutputFile(s, 5, 2));

    // A version-1 file, without the offset gain, into output 3 linked with output 12.
    CZKN52Settings source = MarkedSettings();
    source.delays[0].delay = 1234;
    source.Band(0, 2).gain = -600;
    source.limiters[0].threshold = -900;
    const std::vector<char> older = DocumentedOutputFile(source, 0, 1);
    ASSERT_EQ(older.size(), 464u);
    WriteBytes(folder / "old.zkn52opc", older);
    // 0x1008 sets bits 3 and 12. Giving both outputs the same mask puts outputs 3 and 12 in one
    // link group.
    device->GetCurrentHeader().linkMasks[3] = 0x1008;
    device->GetCurrentHeader().linkMasks[12] = 0x1008;
    // Saved to show that a version-1 file leaves the offset gains, and the unlinked output 4,
    // untouched.
    const std::int32_t offset3 = s.offsetGains[3].gain;
    const std::int32_t offset12 = s.offsetGains[12].gain;
    const std::int32_t delay4 = s.delays[4].delay;
    device->GetInfo().currentPreset = 3;
    ClearQueue(*device);
    ASSERT_TRUE(device->LoadOutputChannelFile(3, folder / "old.zkn52opc"));
    for (int o : {3, 12}) {
        SCOPED_TRACE(o);
        EXPECT_EQ(s.delays[std::size_t(o)].delay, 1234);
        EXPECT_EQ(s.Band(o, 2).gain, -600);
        EXPECT_EQ(s.limiters[std::size_t(o)].threshold, -900);
        EXPECT_EQ(s.outputGains[std::size_t(o)].gain, source.outputGains[0].gain);
    }
    EXPECT_EQ(s.offsetGains[3].gain, offset3);
    EXPECT_EQ(s.offsetGains[12].gain, offset12);
    EXPECT_EQ(s.delays[4].delay, delay4) << "not linked";
    EXPECT_EQ(device->GetInfo().currentPreset, 3) << "not marked modified";
    EXPECT_EQ(Sends(), (SentBlocks{{0, 0}, {0, 6}, {0, 9}})) << "the delays, outputs 0-3 and outputs 12-15";

    // A version-2 file carries the offset gain as well.
    ASSERT_TRUE(device->LoadOutputChannelFile(9, folder / "o.zkn52opc"));
    EXPECT_EQ(s.offsetGains[9].gain, -250);
    EXPECT_EQ(s.outputGains[9].lockBits, 2);
}

TEST_F(ZKN52FileTest, ARefusedFileLeavesTheDeviceAsItWasAndSaysWhy)
{
    device->GetCurrentSettings() = MarkedSettings();
    device->GetCurrentHeader() = MarkedHeader();
    ASSERT_TRUE(device->WritePresetFile(folder / "good.zkn52pre"));
    CZKN52Settings locked = device->GetCurrentSettings();
    locked.limiters[0].lockBits = 0x80;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "good.zkn52lpre", locked, device->GetCurrentHeader(), "x"));
    device->SetPresetValid(1, true);
    ASSERT_TRUE(device->WriteLibraryFile(folder / "good.zkn52lib"));
    ASSERT_TRUE(device->WriteOutputChannelFile(3, folder / "good.zkn52opc"));
    device->SetPresetValid(1, false);
    device->GetInfo().currentPreset = 2;
    const auto good = [&](const char* name) { return FileBytes(folder / name); };

    // The settings record follows the 516-byte header record: its first gain lies past two version words.
    const std::size_t presetGain = 4 + 516 + 4 + 4;
    // The library's first entry follows the stream header, the version and the 100 flags.
    const std::size_t libraryHeader = 108;
    // Passes slot 0's header and settings and slot 1's header, then 8 bytes of version words, to
    // reach slot 1's first gain.
    const std::size_t librarySlot1Gain =
        libraryHeader + 516 + DocumentedSettingsRecord(*device->GetPresetSettings(0)).size() + 516 + 8;

    const auto preset = [&](const std::filesystem::path& p) { return device->ReadPresetFile(p); };
    const auto lockedRead = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    const auto unlock = [&](const std::filesystem::path& p) {
        // Always supplies the password "x" that the good locked file was written with.
        return device->UnlockLockedPresetFile(p, [] { return std::optional<std::string>("x"); });
    };
    const auto library = [&](const std::filesystem::path& p) { return device->ReadLibraryFile(p); };
    const auto output = [&](const std::filesystem::path& p) { return device->LoadOutputChannelFile(4, p); };
    const char* corrupt = "Load Failed - Settings file corrupt";
    const char* libraryCorrupt = "Load Failed - Library file corrupt";
    const char* version = "Load Failed - Unrecognised file version";
    // The shared table of bad variants of the four good files, given the library header size and a
    // reader for each kind of file.
    std::vector<BadFile> cases =
        CommonBadFiles({good("good.zkn52pre"), good("good.zkn52lpre"), good("good.zkn52lib"), good("good.zkn52opc"),
                        libraryHeader, preset, lockedRead, unlock, library, output});
    // File-specific refusals: an output file marked version 1 but 482 bytes long is corrupt, an
    // unknown version is refused as unrecognised, and an empty library gets the library's own
    // message.
    cases.insert(
        cases.end(),
        {
            {"preset whose header record has version 3", WithInt(good("good.zkn52pre"), 4, 3), preset, corrupt},
            {"empty library", {}, library, libraryCorrupt},
            {"output file of version 3", WithInt(good("good.zkn52opc"), 4, 3), output, version},
            {"version-1 output file with the offset gain", WithInt(good("good.zkn52opc"), 4, 1), output, corrupt},
            {"empty output file", {}, output, corrupt},
        });
    // Checked gives ExpectRefused both the state snapshot and the queue count to compare for each
    // case.
    ExpectRefused(cases, folder / "bad", Checked());
    // One block out of range costs only itself: these load with it limited.
    std::vector<MendedFile> mended = CommonMendedFiles(good("good.zkn52opc"), output);
    // 5000 is written over the first gain, and the file still loads with that block limited.
    mended.insert(mended.end(), {{"preset with an output gain out of range",
                                  WithInt(good("good.zkn52pre"), presetGain, 5000), preset},
                                 {"library with a stored slot's gain out of range",
                                  WithInt(good("good.zkn52lib"), librarySlot1Gain, 5000), library}});
    ExpectMended(mended, folder / "mended");
}

TEST_F(ZKN52FileTest, TheOpenCommandsGoByTheExactExtension)
{
    device->GetCurrentSettings().delays[1].delay = 321;
    ASSERT_TRUE(device->WritePresetFile(folder / "p.zkn52pre"));
    // Upper-case copies of each file: the open commands are given them in the dialog, yet they
    // load none of them.
    std::filesystem::copy_file(folder / "p.zkn52pre", folder / "settings.ZKN52PRE");
    ASSERT_TRUE(device->WriteOutputChannelFile(1, folder / "o.zkn52opc"));
    std::filesystem::copy_file(folder / "o.zkn52opc", folder / "o.ZKN52OPC");
    device->SetPresetValid(2, true);
    ASSERT_TRUE(device->WriteLibraryFile(folder / "l.zkn52lib"));
    std::filesystem::copy_file(folder / "l.zkn52lib", folder / "l.ZKN52LIB");
    device->GetCurrentSettings().delays[1].delay = 0;
    device->GetInfo().currentPreset = 5;
    ClearQueue(*device);
    const std::vector<char> before = DeviceState();
    {
        ScopedModalScript script;
        script->ExpectOpenFile((folder / "settings.ZKN52PRE").string());
        device->OpenPresetFileCommand(false);
        script->ExpectOpenFile((folder / "o.ZKN52OPC").string());
        device->OnContextCommand(CZKN52Device::kLoadOutputCommand, 1);
        script->ExpectOpenFile((folder / "l.ZKN52LIB").string());
        device->OpenLibraryFileCommand();
        // The library command leaves no current preset, its dialog cancelled too.
        script->ExpectOpenFile(std::nullopt);
        device->OpenLibraryFileCommand();
        // Four dialogs: one preset open, one output-channel open and two library opens.
        ASSERT_EQ(script->Asked().size(), 4u);
        EXPECT_EQ(script->Asked()[0].file.title, "Open ZKN52 Preset File");
        EXPECT_EQ(script->Asked()[0].file.filter,
                  "ZKN52 Preset Files (*.zkn52pre;*.zkn52lpre)|*.zkn52pre;*.zkn52lpre||");
        EXPECT_EQ(script->Asked()[1].file.title, "Load ZKN52 Output Channel Settings");
        EXPECT_EQ(script->Asked()[2].file.title, "Open ZKN52 Library File");
    }
    EXPECT_EQ(device->GetInfo().currentPreset, 0);
    // The library command set the current preset to 0. Restoring 5 lets the state comparison show
    // that nothing else changed.
    device->GetInfo().currentPreset = 5;
    EXPECT_EQ(DeviceState(), before);
    EXPECT_TRUE(device->GetQueue().empty());
    {
        ScopedModalScript script;
        script->ExpectOpenFile((folder / "p.zkn52pre").string());
        device->OpenPresetFileCommand(false);
    }
    // The same file loads under its lower-case extension.
    EXPECT_EQ(device->GetCurrentSettings().delays[1].delay, 321);
    EXPECT_EQ(device->GetInfo().currentPreset, 0);
}

TEST_F(ZKN52FileTest, SavingWithShiftWritesNothingAndRefusesLockedSettings)
{
    {
        ScopedModalScript script;
        // With shift held and no locked parameters, no dialog opens at all.
        device->SavePresetFileCommand(true);
        EXPECT_TRUE(script->Asked().empty()) << "no locked file is made";
    }
    // One locked band parameter makes the shifted save refuse with a message.
    device->GetCurrentSettings().Band(2, 2).lockBits = 0x80;
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        device->SavePresetFileCommand(true);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, "Cannot re-lock a preset with locked parameters");
    }
    {
        ScopedModalScript script;
        script->ExpectSaveFile((folder / "s.zkn52pre").string());
        device->SavePresetFileCommand(false);
        EXPECT_EQ(script->Asked()[0].file.title, "Save ZKN52 Preset File");
        EXPECT_EQ(script->Asked()[0].file.filter, "ZKN52 Preset Files (*.zkn52pre)|*.zkn52pre||");
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "s.zkn52pre"));
}

TEST_F(ZKN52FileTest, ASaveTheDiskRefusesKeepsTheOldFileAndSaysSo)
{
    // Each kind of file paired with its writer, for a shared check that a save the disk refuses
    // keeps the old file.
    const std::vector<SavedFile> files = {
        {"p.zkn52pre", [&](const std::filesystem::path& p) { return device->WritePresetFile(p); }},
        {"s.zkn52lib", [&](const std::filesystem::path& p) { return device->WriteLibraryFile(p); }},
        {"o.zkn52opc", [&](const std::filesystem::path& p) { return device->WriteOutputChannelFile(5, p); }},
    };
    // Lowers output 5's gain in both the current settings and slot 0 between saves, so a kept old
    // file differs from what a new save would hold.
    ExpectFailedSavesKeepTheOldFile(files, [&] {
        device->GetCurrentSettings().outputGains[5].gain -= 10;
        device->EditPresetSettings(0)->outputGains[5].gain -= 10;
    });
}

} // namespace
