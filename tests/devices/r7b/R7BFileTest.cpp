// Preset, locked-preset and library files of an R7B device: their bytes, what a load applies and queues, and that
// a refused file leaves the device as it was.

#include "R7BDeviceFixture.h"

#include "tests/core/CoreTestAccess.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <boost/endian/conversion.hpp>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// A record's stored form without the archive header: what a file holds of it.
template <typename T>
std::vector<char> FileRecord(const T& record)
{
    // StoredBytes is given a copy, so the caller's record, passed as const, is never handed to it.
    T copy = record;
    std::vector<char> bytes = StoredBytes(copy);
    // The first four stored bytes are the archive header. The rest is what a file holds of the
    // record, which is what the tests compare file bytes against.
    return std::vector<char>(bytes.begin() + 4, bytes.end());
}

// Concatenates the parts in the order given. An empty list yields an empty vector.
std::vector<char> Joined(std::initializer_list<std::vector<char>> parts)
{
    std::vector<char> out;
    for (const std::vector<char>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The header command, or the block number of a block message, in queue order.
std::vector<std::int32_t> SentBlocks(const std::vector<QueuedDeviceFrame>& frames)
{
    std::vector<std::int32_t> commands;
    // A SET_BLOCK frame gives the little-endian block number at payload bytes 4 to 7, and any
    // other frame gives its command code, so one list mixes both. Test one, for example, expects
    // {DEVCMD_SET_PRESET_HEADER, 0, 1, …, 6}.
    for (const QueuedDeviceFrame& f : frames)
        commands.push_back(f.command == DEVCMD_SET_BLOCK ? boost::endian::load_little_s32(f.payload.data() + 4)
                                                         : f.command);
    return commands;
}

// The fixture's device members are read and written directly, so each test can set a state, load a
// file and compare bytes.
class R7BFileTest : public R7BDeviceTest {
public:
    // Settings and a header off the defaults in every kind of block a file carries.
    static void MakeDistinct(CR7BSettings& s, CR7BPresetHeader& h, int seed)
    {
        h.SetName("Hall " + std::to_string(seed));
        h.SetChannelName(12, "Sub");
        h.arrays[0][2] = 0x05;
        h.arrays[1][2] = 0x06;
        h.arrays[2][2] = 0x07;
        for (int c = 0; c < CR7BSettings::kChannels; ++c) {
            s.gains[std::size_t(c)].gain = -100 * c - seed;
            s.delays[std::size_t(c)].delay = 10 * c + seed;
        }
        s.InputPeq(2, 7).gain = 450;
        s.OutputPeq(6, 15).q = 710;
        s.limiters[3].threshold = -300 - seed;
        s.offsetGains[5].gain = -200;
        s.Matrix(1, 5).gain = -600;
    }

    // Flattens everything a file load can change into one byte string: current settings and
    // header, then for each slot its stored flag, header and settings, then the current preset as
    // one byte. Two snapshots are equal only if no such field changed.
    std::vector<char> DeviceState()
    {
        std::vector<char> state = Joined({FileRecord(device->m_settings), FileRecord(device->m_header)});
        for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot) {
            state.push_back(char(device->m_presetStored[std::size_t(slot)]));
            const std::vector<char> preset = Joined({FileRecord(device->m_presetHeaders[std::size_t(slot)]),
                                                     FileRecord(device->m_presets[std::size_t(slot)])});
            state.insert(state.end(), preset.begin(), preset.end());
        }
        state.push_back(char(device->m_info.currentPreset));
        return state;
    }
    // Supplies the shared refusal checks with a state snapshot and a count of queued frames.
    // Taking the queue also empties it, which the tests rely on when they call TakeQueue before a
    // load.
    BadFileDevice Refusals()
    {
        return {[this] { return DeviceState(); }, [this] { return TakeQueue().size(); }};
    }

    // Each test writes its files here and forms their paths with `folder / name`.
    CScratchFolder folder;
};

} // namespace

TEST_F(R7BFileTest, APresetFileHoldsHeaderAndSettingsAndLoadsAsTheCurrentSettings)
{
    MakeDistinct(device->m_settings, device->m_header, 1);
    // The expected record bytes are captured before the write, from the same state the file is
    // written from.
    const std::vector<char> settings = FileRecord(device->m_settings);
    const std::vector<char> header = FileRecord(device->m_header);
    ASSERT_TRUE(device->WritePresetFile(folder / "a.zkm61pre"));

    const std::vector<char> file = FileBytes(folder / "a.zkm61pre");
    // The file is the archive header, then the header record, then the settings record, with
    // nothing between or after.
    EXPECT_EQ(file, Joined({GoldenBytes().Header().Get(), header, settings}));
    // The offsets below assume this 516-byte header record starting at file byte 4.
    ASSERT_EQ(header.size(), 516u);
    // The header record's fields where its table puts them, behind the archive header.
    EXPECT_EQ(std::vector<char>(file.begin() + 4, file.begin() + 8), GoldenBytes().Int(1).Get());
    // The name begins right after the header record's first int, at file byte 8.
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 14), std::string("Hall 1"));
    // Channel 12's name sits at record offset 68 + 12·12 = 212, which is file byte 216.
    EXPECT_EQ(std::string(file.begin() + 4 + 68 + 12 * 12, file.begin() + 4 + 68 + 12 * 12 + 3), "Sub");
    // The three array values 5, 6 and 7 written by MakeDistinct appear next to each other at
    // record offsets 286 to 288.
    EXPECT_EQ(std::vector<char>(file.begin() + 4 + 280 + 6, file.begin() + 4 + 280 + 9), (std::vector<char>{5, 6, 7}));

    // Everything the load should overwrite or clear is moved off the file's values first, so each
    // expectation below can only pass through the load.
    device->SetDefaultSettings(device->m_settings, device->m_header, "Other");
    device->m_eqBypassAll[3] = 1;
    device->m_info.currentPreset = 5;
    // Empties the queue so only the frames queued by the load are checked.
    TakeQueue();
    ASSERT_TRUE(device->OpenPresetFileOfKind((folder / "a.zkm61pre").string(), false));

    EXPECT_EQ(FileRecord(device->m_settings), settings);
    EXPECT_EQ(FileRecord(device->m_header), header);
    // Loading a preset file clears the bypass flag that was set and makes preset 0 current.
    EXPECT_EQ(device->m_eqBypassAll[3], 0);
    EXPECT_EQ(device->m_info.currentPreset, 0);
    // The header frame goes out first, then blocks 0 to 6 in order.
    EXPECT_EQ(SentBlocks(TakeQueue()), (std::vector<std::int32_t>{DEVCMD_SET_PRESET_HEADER, 0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(R7BFileTest, ALockedPresetHoldsTheBase64PasswordAndLoadsWithOrWithoutItsLocks)
{
    CR7BSettings locked = device->m_settings;
    // One lock bit on limiter 2 is enough to make these settings locked.
    locked.limiters[2].lockBits = 0x80;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "l.zkm61lpre", locked, device->m_header, "abc"));
    // After the archive header come the ints 1 and 1, then 4, the length of the encoded text
    // "YWJj". The header and the locked settings follow, header first as in a plain preset.
    EXPECT_EQ(FileBytes(folder / "l.zkm61lpre"), Joined({GoldenBytes().Header().Int(1).Int(1).Int(4).Text("YWJj").Get(),
                                                         FileRecord(device->m_header), FileRecord(locked)}));
    // The locked settings are a separate copy, so writing them leaves the device's settings
    // unlocked.
    EXPECT_FALSE(device->m_settings.HasOutputLocks()) << "the device's own settings keep no locks";

    // A distinct gain lets expectLoaded tell a real load from the reset state.
    locked.gains[9].gain = -250;
    const std::filesystem::path file = folder / "p.zkm61lpre";
    ASSERT_TRUE(device->WriteLockedPresetFile(file, locked, device->m_header, kLockedPresetPassword));
    // Callbacks for the shared locked-preset checks: a plain read, a read that unlocks with a
    // password, a reset to run before an attempt, and a check of the loaded state. Eight frames is
    // the same count as the header and seven blocks of a preset load in the first test.
    LockedPresetReads reads;
    reads.read = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    reads.unlock = [&](const std::filesystem::path& p, const auto& password) {
        return device->UnlockLockedPresetFile(p, password);
    };
    reads.reset = [&] { device->SetDefaultSettings(device->m_settings, device->m_header, "Before"); };
    reads.expectLoaded = [&](bool locksKept) {
        EXPECT_EQ(device->m_settings.gains[9].gain, -250);
        EXPECT_EQ(device->m_settings.HasOutputLocks(), locksKept);
        EXPECT_EQ(TakeQueue().size(), 8u);
    };
    // Refusals() lets the shared checks see whether an attempt changed the device or queued
    // frames.
    ExpectLockedPresetLoads(file, reads, Refusals());
}

TEST_F(R7BFileTest, ALibraryRoundTripsAndQueuesTheStoredSlotsAndDeletesTheOthers)
{
    // Slots 0, 5 and 99 get distinct contents, seeded by their own slot number, and are marked
    // stored. Every other slot keeps its contents unflagged.
    for (int slot : {0, 5, 99}) {
        MakeDistinct(device->m_presets.Edit(std::size_t(slot)), device->m_presetHeaders[std::size_t(slot)], slot);
        device->m_presetStored[std::size_t(slot)] = 1;
    }
    // Expected library body: each slot's header and settings, in slot order, whether or not the
    // slot is stored.
    std::vector<char> slots;
    for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot) {
        const std::vector<char> part = Joined(
            {FileRecord(device->m_presetHeaders[std::size_t(slot)]), FileRecord(device->m_presets[std::size_t(slot)])});
        slots.insert(slots.end(), part.begin(), part.end());
    }
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.zkm61lib"));
    const std::vector<char> file = FileBytes(folder / "lib.zkm61lib");
    // The file is an 8-byte prefix (archive header and version 2), then 100 flag bytes, then every
    // slot's records.
    ASSERT_EQ(file.size(), 8u + 100u + slots.size());
    EXPECT_EQ(std::vector<char>(file.begin(), file.begin() + 8), GoldenBytes().Header().Int(2).Get());
    // Flags for slots 0 to 5: only slots 0 and 5 are set.
    EXPECT_EQ(std::vector<char>(file.begin() + 8, file.begin() + 14), (std::vector<char>{1, 0, 0, 0, 0, 1}));
    // Slot 99's flag is at byte 8 + 99 = 107, the last flag byte.
    EXPECT_EQ(file[8 + 99], 1);

    // Every slot is reset, and only slot 50 is flagged, so the load has to clear a flag the file
    // does not set.
    for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot) {
        device->m_presetStored[std::size_t(slot)] = slot == 50 ? 1 : 0;
        device->SetDefaultSettings(device->m_presets.Edit(std::size_t(slot)),
                                   device->m_presetHeaders[std::size_t(slot)], "Empty");
    }
    TakeQueue();
    ASSERT_TRUE(device->OpenLibraryFileOfKind((folder / "lib.zkm61lib").string()));

    std::vector<char> loaded;
    for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot) {
        const std::vector<char> part = Joined(
            {FileRecord(device->m_presetHeaders[std::size_t(slot)]), FileRecord(device->m_presets[std::size_t(slot)])});
        loaded.insert(loaded.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(loaded == slots) << "every slot's header and settings come back";
    // The file's flags replace the device's, so slot 50 is no longer stored.
    EXPECT_EQ(device->m_presetStored[50], 0);
    // Seven block replies of each of the three slots sent: the progress reaches 100 %.
    EXPECT_EQ(device->GetProgressTotal(), 21);

    // A header frame carries its slot number as a little-endian int at payload bytes 0 to 3.
    std::vector<std::int32_t> headers;
    int deletes = 0;
    int blocks = 0;
    for (const QueuedDeviceFrame& f : TakeQueue()) {
        if (f.command == DEVCMD_SET_PRESET_HEADER)
            headers.push_back(boost::endian::load_little_s32(f.payload.data()));
        deletes += f.command == DEVCMD_DELETE_PRESET ? 1 : 0;
        blocks += f.command == DEVCMD_SET_BLOCK ? 1 : 0;
    }
    // The slot numbers sent are one-based: slots 0, 5 and 99 go out as 1, 6 and 100.
    EXPECT_EQ(headers, (std::vector<std::int32_t>{1, 6, 100}));
    EXPECT_EQ(blocks, 21);
    // Each of the 100 - 3 = 97 slots not stored in the file is deleted on the device.
    EXPECT_EQ(deletes, 97);
}

TEST_F(R7BFileTest, AVersionOneLibraryFillsThirtySlotsAndOneWithoutStoredSlotsOnlyTakesItsFlags)
{
    // A version-1 library has the same 8-byte prefix and 100 flags, but only 30 slot entries
    // follow.
    std::vector<char> bytes = GoldenBytes().Header().Int(1).Get();
    std::vector<char> flags(100, 0);
    // Slot 29 is the last slot with an entry in a version-1 file.
    flags[29] = 1;
    flags[60] = 1; // beyond the slots a version-1 file holds: no blocks for it
    bytes.insert(bytes.end(), flags.begin(), flags.end());
    CR7BSettings settings = device->m_settings;
    CR7BPresetHeader header = device->m_header;
    settings.gains[2].gain = -123;
    // All 30 entries are the same, with gain -123 on channel 2, so slot 29's entry can be
    // recognised.
    for (int slot = 0; slot < 30; ++slot) {
        const std::vector<char> part = Joined({FileRecord(header), FileRecord(settings)});
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    WriteBytes(folder / "old.zkm61lib", bytes);
    TakeQueue();
    ASSERT_TRUE(device->ReadLibraryFile(folder / "old.zkm61lib"));
    EXPECT_EQ(device->m_presets[29].gains[2].gain, -123);
    // Only slot 29 is both flagged and backed by an entry, so 1 × 7 blocks make up the progress
    // total.
    EXPECT_EQ(device->GetProgressTotal(), 7);

    // The same file with only slot 40 flagged: a stored slot with no entry, so nothing is sent.
    flags.assign(100, 0);
    flags[40] = 1;
    // The flags start at byte 8, right after the prefix.
    std::copy(flags.begin(), flags.end(), bytes.begin() + 8);
    WriteBytes(folder / "none.zkm61lib", bytes);
    TakeQueue();
    // A read that leaves nothing to transfer reports false.
    EXPECT_FALSE(device->ReadLibraryFile(folder / "none.zkm61lib")) << "no transfer to show";
    EXPECT_TRUE(TakeQueue().empty());
    // The flags are still applied: slot 40 alone is now stored and slot 29 is cleared.
    for (int slot = 0; slot < 100; ++slot)
        EXPECT_EQ(device->IsPresetStored(slot), slot == 40) << slot;
    EXPECT_EQ(device->m_presets[29].gains[2].gain, -123) << "no entry is read";
}

TEST_F(R7BFileTest, ARefusedFileLeavesTheDeviceAsItWasAndSaysWhy)
{
    MakeDistinct(device->m_settings, device->m_header, 4);
    ASSERT_TRUE(device->WritePresetFile(folder / "good.zkm61pre"));
    CR7BSettings locked = device->m_settings;
    locked.limiters[0].lockBits = 1;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "good.zkm61lpre", locked, device->m_header, "x"));
    device->m_presetStored[1] = 1;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "good.zkm61lib"));
    // Reads a good file's bytes again on each call, so every case starts from an unaltered copy.
    const auto good = [&](const char* name) { return FileBytes(folder / name); };

    // The settings record follows the 516-byte header: its first channel gain lies past its two version words.
    const std::size_t presetGain = 4 + 516 + 4 + 4;
    // These readers are called directly, without the extension check of the Open…OfKind commands.
    const auto preset = [&](const std::filesystem::path& p) { return device->ReadPresetFile(p); };
    const auto lockedRead = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    const auto library = [&](const std::filesystem::path& p) { return device->ReadLibraryFile(p); };
    // Preset and locked-preset failures share one message. The library has its own, and a version
    // the reader does not know gets another.
    const char* corrupt = "Load Failed - Settings file corrupt";
    const char* libraryCorrupt = "Load Failed - Library file corrupt";
    const char* version = "Load Failed - Unrecognised file version";
    // Each case gives a description, the bad bytes, the reader to run and the message expected. A
    // changed int at offset 4 of a preset is the header record's first field, so it reports
    // corruption. The same change in a locked preset or library is the file version.
    const std::vector<BadFile> cases = {
        {"truncated preset", Truncated(good("good.zkm61pre")), preset, corrupt},
        {"preset cut inside its header", Truncated(good("good.zkm61pre"), good("good.zkm61pre").size() - 100), preset,
         corrupt},
        {"preset with bytes past its records", Extended(good("good.zkm61pre")), preset, corrupt},
        {"preset header of version 2", WithInt(good("good.zkm61pre"), 4, 2), preset, corrupt},
        {"empty file", {}, preset, corrupt},
        {"locked preset of version 2", WithInt(good("good.zkm61lpre"), 4, 2), lockedRead, version},
        {"truncated locked preset", Truncated(good("good.zkm61lpre")), lockedRead, corrupt},
        {"library of version 3", WithInt(good("good.zkm61lib"), 4, 3), library, version},
        {"truncated library", Truncated(good("good.zkm61lib")), library, libraryCorrupt},
        {"library cut inside its flags", GoldenBytes().Header().Int(2).Byte(1).Get(), library, libraryCorrupt},
    };
    // Each bad file goes under folder/bad, and Refusals() is used to compare state and queue
    // around each read.
    ExpectRefused(cases, folder / "bad", Refusals());
    // One block out of range costs only itself: the file loads with it limited.
    ExpectMended({{"preset with a gain out of range", WithInt(good("good.zkm61pre"), presetGain, 99999), preset}},
                 folder / "mended");

    // An extension in other letters is no file of the family: nothing is read and nothing is said.
    const std::vector<char> before = DeviceState();
    // The upper-case copy has the same bytes as the good preset file.
    WriteBytes(folder / "upper.ZKM61PRE", good("good.zkm61pre"));
    // The state is reset first, so a wrongly accepted load would show up as a change.
    device->SetDefaultSettings(device->m_settings, device->m_header, "Other");
    const std::vector<char> reset = DeviceState();
    TakeQueue();
    EXPECT_FALSE(device->OpenPresetFileOfKind((folder / "upper.ZKM61PRE").string(), false));
    // The library command also refuses a file with the preset extension.
    EXPECT_FALSE(device->OpenLibraryFileOfKind((folder / "good.zkm61pre").string()));
    EXPECT_EQ(DeviceState(), reset);
    // Proves the reset really changed the state, so the equality above means something.
    EXPECT_NE(DeviceState(), before);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7BFileTest, AnOutputChannelFileFillsTheLinkGroupOfTheOutput)
{
    MakeDistinct(device->m_settings, device->m_header, 5);
    // Output channel 9 is output 1 (channels 8 and up are outputs, as `8 + o` below shows), so
    // this is the offset gain that channel's file carries.
    device->m_settings.offsetGains[1].gain = -150;
    ASSERT_TRUE(device->WriteOutputChannelFile(9, folder / "o.zkm61opc"));
    const std::vector<char> file = FileBytes(folder / "o.zkm61opc");
    // The file is a 4-byte archive header plus 478 bytes.
    ASSERT_EQ(file.size(), 4u + 478u);
    // After the archive header and version 2 come channel 9's gain and delay, then output 1's
    // limiter.
    const std::vector<char> expected =
        Joined({GoldenBytes().Header().Int(2).Get(), FileRecord(device->m_settings.gains[9]),
                FileRecord(device->m_settings.delays[9]), FileRecord(device->m_settings.limiters[1])});
    EXPECT_EQ(std::vector<char>(file.begin(), file.begin() + std::ptrdiff_t(expected.size())), expected);
    // The file ends with output 1's 18-byte offset gain record.
    EXPECT_EQ(std::vector<char>(file.end() - 18, file.end()), FileRecord(device->m_settings.offsetGains[1]));

    // Outputs 2, 3 and 6 linked: loading into output 3 fills all three; the others stay.
    const CR7BSettings written = device->m_settings;
    device->SetDefaultSettings(device->m_settings, device->m_header, "Other");
    // Channels 9, 10 and 13 are outputs 1, 2 and 5, counted from zero.
    Link({9, 10, 13});
    const CR7BSettings before = device->m_settings;
    TakeQueue();
    // The file is loaded into channel 10, not channel 9 which it was written from.
    ASSERT_TRUE(device->LoadOutputChannelFile(10, folder / "o.zkm61opc"));
    // Every member of the link group gets the file's gain, limiter, PEQ band 15 and offset gain.
    for (int o : {1, 2, 5}) {
        EXPECT_EQ(device->m_settings.gains[std::size_t(8 + o)].gain, written.gains[9].gain) << "output " << o;
        EXPECT_EQ(device->m_settings.limiters[std::size_t(o)].threshold, written.limiters[1].threshold);
        EXPECT_EQ(device->m_settings.OutputPeq(o, 15).q, written.OutputPeq(1, 15).q);
        EXPECT_EQ(device->m_settings.offsetGains[std::size_t(o)].gain, -150);
    }
    // Output 0 is outside the group and keeps its values.
    EXPECT_EQ(device->m_settings.gains[8].gain, before.gains[8].gain);
    EXPECT_EQ(device->m_settings.offsetGains[0].gain, before.offsetGains[0].gain);
    EXPECT_EQ(SentBlocks(TakeQueue()), (std::vector<std::int32_t>{2, 5, 6})) << "outputs 2 and 3, then 6";

    // A version-1 file carries no offset gain: each output of the group keeps its own, the clicked one's is
    // copied to none of the others.
    std::vector<char> older = WithInt(file, 4, 1);
    older.resize(older.size() - 18);
    WriteBytes(folder / "old.zkm61opc", older);
    // Each output gets its own distinct offset gain, so a copy from any one of them would be
    // visible.
    const std::map<int, std::int32_t> own = {{1, -110}, {2, -220}, {5, -550}};
    for (const auto& [o, gain] : own)
        device->m_settings.offsetGains[std::size_t(o)].gain = gain;
    ASSERT_TRUE(device->LoadOutputChannelFile(10, folder / "old.zkm61opc"));
    for (const auto& [o, gain] : own)
        EXPECT_EQ(device->m_settings.offsetGains[std::size_t(o)].gain, gain) << "output " << o;
    // Channel 13 is output 5, a linked member, and still receives the gain block.
    EXPECT_EQ(device->m_settings.gains[13].gain, written.gains[9].gain) << "the blocks the file holds still land";
}

TEST_F(R7BFileTest, AnR7AOutputChannelFileResetsTheOffsetGainsAndSaysWhenItsFirIsLeftOut)
{
    // An R7A file of version 3: the common blocks, then 1024 coefficients and the name of their set.
    CR7BSettings source = device->m_settings;
    // Channel 8 and limiter 0 are both output 0, so the file describes one output.
    source.gains[8].gain = -321;
    source.limiters[0].threshold = -450;
    source.delays[8].delay = 640;
    std::vector<char> blocks =
        Joined({FileRecord(source.gains[8]), FileRecord(source.delays[8]), FileRecord(source.limiters[0])});
    // All 16 output PEQ bands are followed by output 0's high-pass and low-pass records.
    for (int b = 0; b < 16; ++b)
        blocks = Joined({blocks, FileRecord(source.OutputPeq(0, b))});
    blocks = Joined({blocks, FileRecord(source.outputHighPass[0]), FileRecord(source.outputLowPass[0])});
    // 1024 zero coefficients of 4 bytes each.
    const std::vector<char> coefficients(4 * 1024, 0);
    // After the coefficients comes a 1, then the name's length and the name itself. An empty name
    // means no FIR set.
    const auto r7aFile = [&](const std::string& firName) {
        return Joined({GoldenBytes().Header().Int(3).Get(), blocks, coefficients,
                       GoldenBytes().Int(1).Int(std::int32_t(firName.size())).Text(firName).Get()});
    };
    WriteBytes(folder / "plain.r7aopc", r7aFile(""));
    WriteBytes(folder / "fir.r7aopc", r7aFile("horn.fir"));
    // Channels 12 and 13 are outputs 4 and 5, and both get an offset gain off the default.
    Link({12, 13});
    device->m_settings.offsetGains[4].gain = -300;
    device->m_settings.offsetGains[5].gain = -300;
    TakeQueue();
    {
        ScopedModalScript modals; // any warning would fail the test
        // The file is imported into channel 12, and the link carries it to channel 13.
        ASSERT_TRUE(device->ImportR7AOutputChannelFile(12, folder / "plain.r7aopc"));
    }
    EXPECT_EQ(device->m_settings.gains[13].gain, -321);
    EXPECT_EQ(device->m_settings.limiters[5].threshold, -450);
    // The import resets the group's offset gains to CGainObj's defaults, not to the -300 set
    // above.
    CGainObj defaults;
    defaults.SetDefaults();
    EXPECT_EQ(device->m_settings.offsetGains[5].gain, defaults.gain);
    for (int channel : {12, 13})
        EXPECT_EQ(device->m_settings.delays[std::size_t(channel)].delay, 640) << channel;
    EXPECT_EQ(SentBlocks(TakeQueue()), (std::vector<std::int32_t>{2, 6})) << "the delays, outputs 5 and 6";

    // With a FIR name in the file, the import asks once, and the box is answered OK.
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    ASSERT_TRUE(device->ImportR7AOutputChannelFile(12, folder / "fir.r7aopc"));
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "FIR coefficients not loaded from file");
}

TEST_F(R7BFileTest, ARefusedOutputChannelFileLeavesTheDeviceAsItWas)
{
    MakeDistinct(device->m_settings, device->m_header, 6);
    // The file is written from channel 12 and read into channel 9. A good file must therefore load
    // into another output, which makes any refusal here come from the bytes.
    ASSERT_TRUE(device->WriteOutputChannelFile(12, folder / "good.zkm61opc"));
    const std::vector<char> good = FileBytes(folder / "good.zkm61opc");
    const auto output = [&](const std::filesystem::path& p) { return device->LoadOutputChannelFile(9, p); };
    const auto r7a = [&](const std::filesystem::path& p) { return device->ImportR7AOutputChannelFile(9, p); };
    const char* corrupt = "Load Failed - Settings file corrupt";
    const char* version = "Load Failed - Unrecognised file version";
    // The output reader refuses version 3, which the R7A importer reads in the previous test; the
    // importer refuses version 4.
    const std::vector<BadFile> cases = {
        {"output file of version 3", WithInt(good, 4, 3), output, version},
        {"truncated output file", Truncated(good), output, corrupt},
        {"output file with bytes past its records", Extended(good), output, corrupt},
        {"R7A output file of version 4", WithInt(good, 4, 4), r7a, version},
        {"R7A output file cut short", Truncated(good, 30), r7a, corrupt},
    };
    ExpectRefused(cases, folder / "bad", Refusals());
    // One block out of range costs only itself: the file loads with it limited.
    ExpectMended({{"output file with a gain out of range", WithInt(good, 12, -20000), output}}, folder / "mended");
}

TEST_F(R7BFileTest, TheFileCommandsAskForTheirFileAndReadByItsExactExtension)
{
    device->m_settings.gains[9].gain = -444;
    ASSERT_TRUE(device->WritePresetFile(folder / "p.zkm61pre"));
    // An upper-case copy of the same preset, used to check that the extension must match exactly.
    std::filesystem::copy_file(folder / "p.zkm61pre", folder / "p.ZKM61PRE");
    device->m_presetStored[3] = 1;
    device->m_presets.Edit(3).gains[0].gain = -303;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.zkm61lib"));

    // id is the panel command's parameter number. file is what the open dialog returns. title,
    // filter and default extension are what the dialog must be asked with. loaded checks the
    // result, or is null when nothing may load.
    struct Case {
        int id;
        std::optional<const char*> file; // nothing: the dialog is cancelled
        const char* title;
        const char* filter;
        std::function<bool(R7BFileTest&)> loaded;
    };
    const char* presetFilter = "ZKM61 Preset Files (*.zkm61pre;*.zkm61lpre;*.r7apre)|*.zkm61pre;*.zkm61lpre;*.r7apre||";
    const char* libraryFilter = "ZKM61 & R7A Library Files (*.zkm61lib;*.r7alib)|*.zkm61lib;*.r7alib||";
    const auto presetLoaded = [](R7BFileTest& t) { return t.device->m_settings.gains[9].gain == -444; };
    const auto libraryLoaded = [](R7BFileTest& t) { return t.device->m_presets[3].gains[0].gain == -303; };
    // Command 24 opens a preset and 29 opens a library. An upper-case extension, a preset given to
    // the library command, and a cancelled dialog each load nothing.
    const Case cases[] = {
        {24, "p.zkm61pre", "Open ZKM61 Preset File", presetFilter, presetLoaded},
        {24, "p.ZKM61PRE", "Open ZKM61 Preset File", presetFilter, nullptr},
        {24, std::nullopt, "Open ZKM61 Preset File", presetFilter, nullptr},
        {29, "lib.zkm61lib", "Open ZKM61 Library File", libraryFilter, libraryLoaded},
        {29, "p.zkm61pre", "Open ZKM61 Library File", libraryFilter, nullptr},
        {29, std::nullopt, "Open ZKM61 Library File", libraryFilter, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.file.value_or("cancelled"));
        // Both markers and the current preset are reset before each case, so each case is judged
        // only on its own load.
        device->m_settings.gains[9].gain = 0;
        device->m_presets.Edit(3).gains[0].gain = 0;
        device->m_info.currentPreset = 4;
        TakeQueue();
        CCoreTestAccess::SetOnline(core, false); // no progress dialog for a library
        ScopedModalScript script;
        script->ExpectOpenFile(c.file ? std::optional<std::string>((folder / *c.file).string()) : std::nullopt);
        // Setting the bool parameter at (-1, 0, id) runs the command, which opens the scripted
        // dialog.
        Set(CParamValue(Address(-1, 0, c.id), 1, PVT_BOOL));
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, c.title);
        EXPECT_EQ(script->Asked()[0].file.filter, c.filter);
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, c.id == 24 ? "zkm61pre" : "zkm61lib");
        if (c.id == 29) {
            EXPECT_EQ(device->m_info.currentPreset, 0) << "cleared before the dialog opened";
        }
        // Frames are queued exactly when something loaded.
        EXPECT_EQ(TakeQueue().empty(), c.loaded == nullptr);
        // A case that loads nothing must leave both markers at zero.
        EXPECT_EQ(presetLoaded(*this) || libraryLoaded(*this), c.loaded != nullptr);
        if (c.loaded) {
            EXPECT_TRUE(c.loaded(*this));
        }
    }
}

TEST_F(R7BFileTest, SavingAsksForTheFileAndALockedPresetIsNotMadeFromLockedSettings)
{
    {
        ScopedModalScript script;
        script->ExpectSaveFile((folder / "s.zkm61pre").string());
        script->ExpectSaveFile((folder / "s.zkm61lib").string());
        // Command 25 saves a preset and 28 saves a library, each to the path scripted for it, in
        // that order.
        Set(CParamValue(Address(-1, 0, 25), 1, PVT_BOOL));
        Set(CParamValue(Address(-1, 0, 28), 1, PVT_BOOL));
        ASSERT_EQ(script->Asked().size(), 2u);
        EXPECT_EQ(script->Asked()[0].file.title, "Save ZKM61 Preset File");
        EXPECT_EQ(script->Asked()[0].file.filter, "ZKM61 Preset Files (*.zkm61pre)|*.zkm61pre||");
        EXPECT_EQ(script->Asked()[1].file.title, "Save ZKM61 Library File");
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "s.zkm61pre"));
    EXPECT_TRUE(std::filesystem::exists(folder / "s.zkm61lib"));

    // One lock bit in the current settings is enough for SavePresetFileCommand(true) to refuse,
    // with a message and no dialog.
    device->m_settings.limiters[4].lockBits = 1;
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    device->SavePresetFileCommand(true);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "Cannot re-lock a preset with locked parameters");
}
