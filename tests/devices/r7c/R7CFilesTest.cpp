// R7C preset, locked-preset and library files: the bytes written against the documented layout, round trips with
// what a load sends and refreshes, the library versions, stored flags and firmware rule, and that a refused file
// leaves the device as it was and says why.

#include "devices/shared/PresetFiles.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/r7c/R7CFilesFixture.h"
#include "tests/devices/shared/QueuedMessages.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

// Fixture for whole-preset and library files; channel numbers used by the tests run eight above
// the Output index.
class R7CFilesTest : public R7CFilesFixture {
public:
    // Distinct values in the places a file carries: an input, an output with bands in use, FIR data, the header.
    void MarkCurrent()
    {
        Input(2).gain.gain = -1234;
        Input(5).dynamicBands[1].frequency = 45600;
        CR7COutputChannel& out = Output(3);
        out.bands[4].bandState = 0;
        out.bands[4].bandNumber = 0;
        out.bands[4].frequency = 250000;
        out.delay.delay = 4321;
        out.limiter.threshold1 = 1500;
        out.firCoefficients[7] = 99;
        out.firName = CUTF8String("Horn");
        // firMode 1 with mask 0x08 selects bit 3, the output whose taps were set just above, so a
        // load has FIR data to upload.
        CR7CPresetHeader& header = r7c->GetCurrentHeader();
        header.SetName("Stage left");
        header.firMode = 1;
        header.firChannelMask = 0x08;
        header.routingMap = {3, 2, 1, 0, 255, 255, 255, 255};
    }
    // Resetting under the name "Before" makes the header and settings differ from the marked ones,
    // so a load has to restore both.
    void ResetCurrent() { r7c->ResetPreset(Current(), r7c->GetCurrentHeader(), "Before"); }

    // The header and settings records of the current preset, as bytes.
    std::vector<char> CurrentRecords()
    {
        // Header then settings in one archive, the order a preset file holds them, so equal bytes
        // mean the whole preset matches.
        CXPArchive archive;
        r7c->GetCurrentHeader().Serialize(archive);
        Current().Serialize(archive);
        return archive.ReadAll();
    }
};

// The expected head checks the fields in order. The version word 4 comes first, then a 64-byte
// name and sixteen 12-byte channel names. Four words follow, then four single bytes, 16 bytes of
// FIR values (the first, -2, as FE FF) and the 8-byte routing map. After the version word the
// fields add up to 300 bytes, 304 in all.
TEST_F(R7CFilesTest, APresetFileIsTheArchiveHeaderThenTheDocumentedInformationThenTheSettings)
{
    CR7CPresetHeader& h = r7c->GetCurrentHeader();
    // Starting from a default header leaves every field not set here at zero, as the golden bytes
    // assume.
    h = CR7CPresetHeader();
    h.SetName("Hall");
    h.SetChannelName(9, "Sub");
    h.sampleRate = 48000;
    h.reserved260 = 7;
    h.recallFlags = 0x8;
    h.firConfiguration = 0x01020304;
    h.reserved272 = 5;
    h.routingMode = 2;
    h.firMode = 1;
    h.firChannelMask = 0x81;
    h.firValues[0] = -2;
    h.routingMap = {1, 0, 2, 3, 4, 5, 6, 255};
    ASSERT_TRUE(r7c->SavePresetFile(folder / "p.R7Cpre"));

    GoldenBytes golden;
    // Header() emits the archive header word ahead of the information version 4.
    golden.Header().Int(4).Text("Hall").Text(std::string(60, '\0'));
    for (int c = 0; c < 16; ++c) {
        if (c == 9)
            golden.Text("Sub").Text(std::string(9, '\0'));
        else
            golden.Text(std::string(12, '\0'));
    }
    // The 16-bit value -2 is written low byte first as FE FF.
    golden.Int(48000).Int(7).Int(0x8).Int(0x01020304).Raw({5, 2, 1, 0x81}).Raw({0xFE, 0xFF});
    golden.Text(std::string(14, '\0')).Raw({1, 0, 2, 3, 4, 5, 6, 255});
    const std::vector<char> bytes = FileBytes(folder / "p.R7Cpre");
    const std::vector<char>& head = golden.Get();
    ASSERT_GT(bytes.size(), head.size() + 4);
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);
    // The settings record follows with its own version word, and it is the last thing in the file.
    EXPECT_EQ(
        std::vector<char>(bytes.begin() + std::ptrdiff_t(head.size()), bytes.begin() + std::ptrdiff_t(head.size()) + 4),
        GoldenBytes().Int(1).Get());
    CXPArchive settings;
    Current().Serialize(settings);
    // A fresh archive holding the settings carries its own header word, which the file does not
    // repeat, hence the minus 4.
    EXPECT_EQ(bytes.size(), head.size() + settings.ReadAll().size() - 4) << "one archive header word";
}

TEST_F(R7CFilesTest, APresetFileComesBackWholeAndIsSentInTheDocumentedOrderWithItsFir)
{
    MarkCurrent();
    const std::vector<char> saved = CurrentRecords();
    ASSERT_TRUE(r7c->SavePresetFile(folder / "p.R7Cpre"));
    ResetCurrent();
    // Preset 4 and a set bypass flag are states the load must replace with preset 0 and a cleared
    // flag.
    r7c->m_info.currentPreset = 4;
    r7c->m_channelFlags[3] = 1;
    TakeQueue(*r7c);
    TakeRefreshes();

    // The load has to put the header and settings back byte for byte, select preset 0 and send the
    // whole preset.
    ASSERT_TRUE(r7c->LoadPresetFile(folder / "p.R7Cpre"));
    EXPECT_EQ(CurrentRecords(), saved);
    EXPECT_EQ(r7c->m_info.currentPreset, 0);
    EXPECT_EQ(r7c->m_channelFlags[3], 0) << "bypass-all flags are cleared";
    const std::vector<QueuedDeviceFrame> frames = TakeQueue(*r7c);
    std::vector<std::int32_t> commands;
    for (const QueuedDeviceFrame& f : frames)
        commands.push_back(f.command);
    const std::vector<std::int32_t> whole = R7CCurrentPresetCommands();
    ASSERT_GT(commands.size(), whole.size());
    EXPECT_EQ(std::vector<std::int32_t>(commands.begin(), commands.begin() + std::ptrdiff_t(whole.size())), whole);
    // Frame 0 is not a channel block, so channel c's block is frame 1 + c.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(R7CFrameChannel(frames[std::size_t(1 + c)]), c) << "channel blocks go out in channel order";
    // The FIR upload of output D's taps follows the preset.
    EXPECT_NE(
        std::find(commands.begin() + std::ptrdiff_t(whole.size()), commands.end(), CR7CDevice::kCmdFirCoefficients),
        commands.end());
    // A preset load asks for exactly one curve and one window refresh.
    const Refreshes refreshes = TakeRefreshes();
    EXPECT_EQ(refreshes.curves, 1);
    EXPECT_EQ(refreshes.windows, 1);
}

TEST_F(R7CFilesTest, ALockedPresetKeepsItsLocksWithoutThePasswordAndDropsThemWithIt)
{
    // The locks are set on a copy of the current settings and reach the device only through the
    // written file.
    CR7CSettings locked = Current();
    locked.BindLocks(nullptr);
    locked.outputs[6].delay.delay = 480;
    locked.outputs[6].delay.lockBits = 0x80;
    locked.outputs[1].highPass.lockBits = 0x1;
    ASSERT_TRUE(
        preset_files::WriteLocked(folder / "l.R7Clpre", r7c->GetCurrentHeader(), locked, kLockedPresetPassword));
    LockedPresetReads reads;
    reads.read = [&](const std::filesystem::path& p) { return r7c->LoadLockedPresetFile(p); };
    reads.unlock = [&](const std::filesystem::path& p, const auto& password) {
        return r7c->LoadLockedPresetFileWithPassword(p, password);
    };
    reads.reset = [&] { ResetCurrent(); };
    // With or without its locks, the loaded delay must come through and the whole current-preset
    // command sequence must lead what was sent.
    reads.expectLoaded = [&](bool locksKept) {
        EXPECT_EQ(Output(6).delay.delay, 480);
        EXPECT_EQ(Output(6).delay.lockBits != 0, locksKept);
        EXPECT_EQ(Output(1).highPass.lockBits != 0, locksKept);
        EXPECT_EQ(Current().HasOutputLocks(), locksKept);
        const std::vector<std::int32_t> commands = Commands();
        const std::vector<std::int32_t> whole = R7CCurrentPresetCommands();
        ASSERT_GE(commands.size(), whole.size());
        EXPECT_EQ(std::vector<std::int32_t>(commands.begin(), commands.begin() + std::ptrdiff_t(whole.size())), whole);
    };
    ExpectLockedPresetLoads(folder / "l.R7Clpre", reads, Checked());
}

TEST_F(R7CFilesTest, ALibraryComesBackWholeAndSendsItsStoredPresetsAndDeletesTheOthers)
{
    // Slots 0, 2, 40 and 99 are stored with distinct names and gains, so each restored slot can be
    // told apart.
    for (int slot : {0, 2, 40, 99}) {
        r7c->SetPresetUsed(slot, true);
        r7c->GetPresetHeader(slot)->SetName("Slot " + std::to_string(slot));
        r7c->GetPresetSettings(slot)->outputs[1].gain.gain = -100 * (slot + 1);
    }
    r7c->GetPresetHeader(40)->firMode = 1;
    // Mask 0x3 selects two outputs, which accounts for the 2 * 4 FIR chunks in the progress count.
    r7c->GetPresetHeader(40)->firChannelMask = 0x3;
    ASSERT_TRUE(r7c->SaveLibraryFile(folder / "l.R7Clib"));
    // Every slot is in the file, stored or not.
    const std::vector<char> bytes = FileBytes(folder / "l.R7Clib");
    // The library starts with the archive header and version 2, and one flag byte per slot follows
    // from offset 8.
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + 8), GoldenBytes().Header().Int(2).Get());
    // Stored slot 2 reads 1 and unstored slot 6 reads 0.
    EXPECT_EQ(bytes[8 + 2], 1);
    EXPECT_EQ(bytes[8 + 6], 0);
    const std::vector<char> saved = State();
    for (int slot = 0; slot < CR7CDevice::kPresetSlots; ++slot) {
        // Only slot 6 is left stored, so the load must both restore the four saved slots and
        // delete slot 6.
        r7c->SetPresetUsed(slot, slot == 6);
        r7c->ResetPreset(*r7c->GetPresetSettings(slot), *r7c->GetPresetHeader(slot), "Other");
    }
    TakeQueue(*r7c);
    TakeRefreshes();

    ASSERT_TRUE(r7c->LoadLibraryFile(folder / "l.R7Clib"));
    EXPECT_EQ(State(), saved);
    const std::vector<QueuedDeviceFrame> frames = TakeQueue(*r7c);
    int blocks = 0;
    std::vector<std::int32_t> deleted;
    std::vector<std::int32_t> informed;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QueuedDeviceFrame& f = frames[i];
        // Adding the bool counts one for each channel-block frame.
        blocks += f.command == CR7CDevice::kCmdChannelBlocks;
        if (f.command == DEVCMD_DELETE_PRESET)
            deleted.push_back(family_test::Int(f.payload.data()));
        if (f.command != CR7CDevice::kCmdPresetInfo)
            continue;
        // Each stored preset's information, names included, leads its channel blocks.
        const std::int32_t preset = family_test::Int(f.payload.data());
        informed.push_back(preset);
        EXPECT_EQ(f.payload, InformationOf(preset)) << preset;
        EXPECT_TRUE(i + 1 < frames.size() && frames[i + 1].command == CR7CDevice::kCmdChannelBlocks) << preset;
    }
    // Preset numbers in the information frames are one-based: slots 0, 2, 40 and 99 become 1, 3,
    // 41 and 100.
    EXPECT_EQ(informed, (std::vector<std::int32_t>{1, 3, 41, 100}));
    // 16 channel blocks for each of the 4 stored presets.
    EXPECT_EQ(blocks, 4 * 16);
    // Every one of the 96 slots not stored in the file is deleted, whatever it held before.
    ASSERT_EQ(deleted.size(), 96u);
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), 6), deleted.end()) << "the absent preset 7 by its index";
    // Stored slot 2 (preset 3) is sent, never deleted.
    EXPECT_EQ(std::find(deleted.begin(), deleted.end(), 2), deleted.end());
    // Five progress reports per preset, and for preset 41's FIR two outputs' four chunks and the names.
    EXPECT_EQ(r7c->GetProgressTotal(), 4 * 5 + 2 * 4 + 1);
    EXPECT_EQ(TakeRefreshes().windows, 1);
}

TEST_F(R7CFilesTest, AVersionOneLibraryLoadsPresetsOneToThirtyButAllHundredFlags)
{
    preset_files::StoredFlags flags{};
    flags[0] = 1;
    flags[29] = 1;
    // Slot 30 is flagged stored, but only 30 records (slots 0 to 29) are written.
    flags[30] = 1; // stored, but a version-1 file holds no preset 31
    r7c->GetPresetSettings(29)->inputs[0].delay.delay = 777;
    r7c->GetPresetSettings(30)->inputs[0].delay.delay = 888;
    std::vector<CR7CPresetHeader> headers(30);
    std::vector<CR7CSettings> settings;
    for (int slot = 0; slot < 30; ++slot) {
        headers[std::size_t(slot)] = *r7c->GetPresetHeader(slot);
        settings.push_back(*r7c->GetPresetSettings(slot));
    }
    // A version-1 library carries the flags for all slots but the records only for slots 0 to 29.
    ASSERT_TRUE(preset_files::WriteLibrary(folder / "v1.R7Clib", 1, std::span<const std::uint8_t>(flags), headers,
                                           settings, 30));
    r7c->GetPresetSettings(29)->inputs[0].delay.delay = 0;
    r7c->GetPresetSettings(30)->inputs[0].delay.delay = 0;
    TakeQueue(*r7c);

    ASSERT_TRUE(r7c->LoadLibraryFile(folder / "v1.R7Clib"));
    // Slot 29 is the last record a version-1 file holds, so its delay comes back.
    EXPECT_EQ(r7c->GetPresetSettings(29)->inputs[0].delay.delay, 777);
    // Slot 30 has no record, so its settings keep 0 even though its stored flag is restored.
    EXPECT_EQ(r7c->GetPresetSettings(30)->inputs[0].delay.delay, 0);
    EXPECT_TRUE(r7c->IsPresetUsed(30));
    EXPECT_FALSE(r7c->IsPresetUsed(31));
    int blocks = 0;
    int deletes = 0;
    for (std::int32_t command : Commands()) {
        blocks += command == CR7CDevice::kCmdChannelBlocks;
        deletes += command == DEVCMD_DELETE_PRESET;
    }
    // Only slots 0 and 29 have both a flag and a record, so 2 presets of 16 blocks are sent.
    EXPECT_EQ(blocks, 2 * 16);
    // The other 28 of the 30 recorded slots are deleted; nothing past slot 29 is deleted.
    EXPECT_EQ(deletes, 28);
}

TEST_F(R7CFilesTest, ALockedLibraryIsRefusedOnlyByFirmwareThatCannotKeepLocks)
{
    r7c->SetPresetUsed(3, true);
    r7c->GetPresetSettings(3)->outputs[2].gain.lockBits = 0x80;
    ASSERT_TRUE(r7c->SaveLibraryFile(folder / "locked.R7Clib"));
    struct Case {
        std::int32_t firmware;
        bool loads;
    };
    // Firmware 100120 and 1 refuse the locked library, while 0 and 100121 load it.
    for (const Case& c : {Case{100120, false}, Case{1, false}, Case{0, true}, Case{100121, true}}) {
        SCOPED_TRACE(c.firmware);
        r7c->m_info.firmwareVersion = c.firmware;
        // Clearing slot 3 before each load makes IsPresetUsed show whether this load stored it.
        r7c->SetPresetUsed(3, false);
        ScopedModalScript script;
        if (!c.loads)
            script->ExpectMessageBox(IDOK);
        EXPECT_EQ(r7c->LoadLibraryFile(folder / "locked.R7Clib"), c.loads);
        EXPECT_EQ(r7c->IsPresetUsed(3), c.loads);
        if (!c.loads) {
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text,
                      "Cannot load locked settings into this firmware version - update firmware to latest version");
            // A refused library sends nothing at all.
            EXPECT_TRUE(Commands().empty());
        }
        TakeQueue(*r7c);
    }
}

TEST_F(R7CFilesTest, ALibraryWithoutAStoredPresetEmptiesTheSlotsInTheProgramAndSendsNothing)
{
    // Nothing is stored when this library is saved, so the file has no stored preset.
    ASSERT_TRUE(r7c->SaveLibraryFile(folder / "empty.R7Clib"));
    r7c->SetPresetUsed(8, true);
    // The load reports failure yet still clears slot 8 and sends nothing.
    EXPECT_FALSE(r7c->LoadLibraryFile(folder / "empty.R7Clib"));
    EXPECT_FALSE(r7c->IsPresetUsed(8));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(R7CFilesTest, AFlagByteOtherThanZeroOrOneLeavesTheNextSystemFileReadable)
{
    r7c->SetPresetUsed(4, true);
    r7c->GetPresetHeader(4)->SetName("Kept");
    ASSERT_TRUE(r7c->SaveLibraryFile(folder / "good.R7Clib"));
    // Offset 12 is slot 4's flag byte; WithInt writes a word there, so the byte reads 2.
    WriteBytes(folder / "odd.R7Clib", WithInt(FileBytes(folder / "good.R7Clib"), 8 + 4, 2));
    r7c->SetPresetUsed(4, false);
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        EXPECT_FALSE(r7c->LoadLibraryFile(folder / "odd.R7Clib"));
    }
    // After the refused load, a system save and reload on a new device must consume every byte and
    // show only slot 9 as stored.
    r7c->SetPresetUsed(9, true);
    CXPArchive out;
    r7c->Serialize(out);
    const std::vector<char> bytes = out.ReadAll();
    CR7CDevice* copy = AddDevice(CR7CDevice::kModel, 21);
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    copy->Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    for (int slot = 0; slot < CR7CDevice::kPresetSlots; ++slot)
        EXPECT_EQ(copy->IsPresetUsed(slot), slot == 9) << slot;
}

TEST_F(R7CFilesTest, EachDamagedFileIsRefusedWithItsReasonAndChangesNothing)
{
    ASSERT_TRUE(r7c->SavePresetFile(folder / "good.R7Cpre"));
    CR7CSettings locked = Current();
    locked.BindLocks(nullptr);
    locked.outputs[0].gain.lockBits = 0x80;
    ASSERT_TRUE(preset_files::WriteLocked(folder / "good.R7Clpre", r7c->GetCurrentHeader(), locked, "pw"));
    r7c->SetPresetUsed(0, true);
    ASSERT_TRUE(r7c->SaveLibraryFile(folder / "good.R7Clib"));
    r7c->SetPresetUsed(0, false);
    // Preset 2 is a state a refused load must leave unchanged; Checked() compares against it.
    r7c->m_info.currentPreset = 2;
    const auto good = [&](const char* name) { return FileBytes(folder / name); };

    // The settings record follows the 304-byte information record; its first input's first band starts past the
    // settings' and the input's version words and its own.
    const std::size_t firstBandGain = 4 + 304 + 4 + 4 + 4;
    const std::size_t libraryFlags = 4 + 4;
    // 100 flag bytes after the 8-byte head put the first stored header at 108.
    const std::size_t libraryFirstHeader = libraryFlags + 100;

    const auto preset = [&](const std::filesystem::path& p) { return r7c->LoadPresetFile(p); };
    const auto lockedRead = [&](const std::filesystem::path& p) { return r7c->LoadLockedPresetFile(p); };
    const auto unlock = [&](const std::filesystem::path& p) {
        return r7c->LoadLockedPresetFileWithPassword(p, [] { return std::optional<std::string>("pw"); });
    };
    const auto library = [&](const std::filesystem::path& p) { return r7c->LoadLibraryFile(p); };
    const char* corrupt = "Load Failed - Settings file corrupt";
    const char* libraryCorrupt = "Load Failed - Library file corrupt";
    const char* version = "Load Failed - Unrecognised file version";
    const std::vector<BadFile> cases = {
        {"truncated preset", Truncated(good("good.R7Cpre")), preset, corrupt},
        {"preset ending inside its information record",
         Truncated(good("good.R7Cpre"), FileBytes(folder / "good.R7Cpre").size() - 100), preset, corrupt},
        {"preset with bytes past its records", Extended(good("good.R7Cpre")), preset, corrupt},
        {"empty preset", {}, preset, corrupt},
        {"missing preset", {}, preset, corrupt, true},
        {"locked preset of version 2", WithInt(good("good.R7Clpre"), 4, 2), lockedRead, version},
        {"locked preset of version 2, password path", WithInt(good("good.R7Clpre"), 4, 2), unlock, version},
        {"truncated locked preset", Truncated(good("good.R7Clpre")), lockedRead, corrupt},
        {"library of version 3", WithInt(good("good.R7Clib"), 4, 3), library, version},
        {"empty library", {}, library, libraryCorrupt},
        {"truncated library", Truncated(good("good.R7Clib")), library, libraryCorrupt},
        {"library entry of an unknown information version", WithInt(good("good.R7Clib"), libraryFirstHeader, 9),
         library, libraryCorrupt},
        {"library whose stored slot's flag byte is 2", WithInt(good("good.R7Clib"), libraryFlags, 2), library,
         libraryCorrupt},
    };
    ExpectRefused(cases, folder / "bad", Checked());
    // One block out of range costs only itself: these load with it limited.
    ExpectMended({{"preset with a band gain out of range", WithInt(good("good.R7Cpre"), firstBandGain, 90000), preset}},
                 folder / "mended");
}

} // namespace
