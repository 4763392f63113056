// Preset, locked-preset, library and output-channel files of an X9 device: the bytes written (against the
// documented layouts), round trips field by field, what a load queues, and that a refused file leaves the device
// as it was and says why.

#include "app/CLockedSettingsDlg.h"
#include "app/CPasswordDlg.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/devices/shared/FailedSaves.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/devices/x9/X9Fixture.h"
#include "tests/devices/x9/X9RecordBytes.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <optional>
#include <string>

using namespace x9_test;

namespace {

// A header record's stored form without the stream header.
std::vector<char> HeaderRecord(const CX9PresetHeader& header)
{
    CX9PresetHeader copy = header;
    std::vector<char> bytes = StoredBytes(copy);
    // The first four bytes are the stream header, so what remains is the record alone, the 172
    // bytes that the first test asserts for a header record.
    return std::vector<char>(bytes.begin() + 4, bytes.end());
}

// A settings record's stored form without the stream header.
std::vector<char> SettingsRecord(CX9Settings& settings)
{
    std::vector<char> bytes = SettingsArchive(settings);
    return std::vector<char>(bytes.begin() + 4, bytes.end());
}

// The header record from the documented fields: version 2, name, eight channel names, sample rate, word 144,
// link masks, recall flags, word 160, the four bytes at 164.
std::vector<char> DocumentedHeader(const CX9PresetHeader& h)
{
    // The bytes are built field by field with GoldenBytes rather than through StoredBytes, so
    // comparing them with a written file checks the writer against the layout instead of against
    // itself.
    GoldenBytes g;
    g.Int(2);
    for (std::uint8_t b : h.name)
        g.Byte(b);
    for (const auto& slot : h.channelNames)
        for (std::uint8_t b : slot)
            g.Byte(b);
    g.Int(h.sampleRate).Int(h.carried144);
    for (std::uint8_t b : h.linkMasks)
        g.Byte(b);
    g.Int(h.recallFlags).Int(h.carried160);
    for (std::uint8_t b : h.carried164)
        g.Byte(b);
    return g.Get();
}

// One queued device message, reduced to the words the tests compare.
struct Queued {
    std::int32_t command;
    // Set to -1 when the payload is shorter than four bytes.
    std::int32_t first;  // the payload's first word (preset number or slot)
    std::int32_t second; // the block number of a block message, else -1
    // Together with keepUnmerged, checked for the delete messages a library load queues: timeout
    // 100, kept unmerged.
    std::int32_t timeout;
    bool keepUnmerged;
};

class X9FileTest : public X9Test {
protected:
    // Every test starts with a panel and one 226 model in `device`; tests that need a second
    // device add it and swap it into `device`.
    X9FileTest()
    {
        WithPanel();
        device = Add(226);
    }

    // Settings that differ from the defaults in every kind of block a file carries.
    static void MakeDistinct(CX9Settings& s, CX9PresetHeader& h, int seed)
    {
        h.SetName("Hall " + std::to_string(seed));
        h.SetChannelName(5, "Sub");
        h.linkMasks[4] = 0x03;
        h.recallFlags = 0x6;
        h.carried164 = {1, 2, 3, 4};
        for (int c = 0; c < CX9Settings::kChannelSlots; ++c) {
            s.gains[std::size_t(c)].gain = -100 * c - seed;
            s.delays[std::size_t(c)].delay = 10 * c + seed;
        }
        s.InputBand(1, 5).gain = 450;
        s.inputFilters[1].frequency = 8000 + seed;
        s.InputDynamicBand(1, 1).threshold = -1200;
        s.OutputBand(3, 7).q = 710;
        s.outputLowPass[3].frequency = 1800000;
        s.OutputDynamicBand(2, 1).gain = 700 + seed;
        s.limiters[3].threshold = -300 - seed;
        s.compressors[1].ratio = 4;
        s.MatrixGain(1, 3).gain = -600;
    }

    // The queue is read under the device's mutex and then cleared, so each call returns only what
    // was queued since the previous call.
    std::vector<Queued> TakeQueue()
    {
        std::lock_guard lock(device->GetMutex());
        std::vector<Queued> out;
        for (const auto& m : device->GetQueue()) {
            const std::uint8_t* p = m->GetPayload();
            const std::int32_t n = m->GetLength();
            // A word is read only if the payload holds it: the first needs four bytes, and the
            // second needs eight bytes and a block message; otherwise it is -1.
            out.push_back({m->GetCommand(), n >= 4 ? Int(p) : -1,
                           m->GetCommand() == DEVCMD_SET_BLOCK && n >= 8 ? Int(p + 4) : -1, m->GetTimeout(),
                           m->IsKeepUnmerged()});
        }
        device->ClearQueue();
        return out;
    }
    // (preset number, block number or 125) of each queued message.
    std::vector<std::pair<std::int32_t, std::int32_t>> Sends()
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const Queued& q : TakeQueue())
            out.emplace_back(q.first, q.command == DEVCMD_SET_BLOCK ? q.second : q.command);
        return out;
    }

    // Everything a file load can touch is packed into one vector: current settings and header,
    // then for each of kSlots slots its valid flag, settings and header, then the current preset
    // byte. Refused loads compare it before and after.
    std::vector<char> DeviceState()
    {
        std::vector<char> state = SettingsBytes(device->GetCurrentSettings());
        const std::vector<char> header = HeaderRecord(device->GetCurrentHeader());
        state.insert(state.end(), header.begin(), header.end());
        for (int slot = 0; slot < CX9Device::kSlots; ++slot) {
            state.push_back(char(device->IsPresetValid(slot)));
            const std::vector<char> preset = SettingsBytes(*device->GetPresetSettings(slot));
            const std::vector<char> presetHeader = HeaderRecord(*device->GetPresetHeader(slot));
            state.insert(state.end(), preset.begin(), preset.end());
            state.insert(state.end(), presetHeader.begin(), presetHeader.end());
        }
        // The current preset byte is included because a preset load resets it to kNoPreset.
        state.push_back(char(device->GetCurrentPresetByte()));
        return state;
    }

    // Every file the tests write goes into this scratch folder.
    CScratchFolder folder;
    CX9Device* device = nullptr;
};

using SentBlocks = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST_F(X9FileTest, APresetFileHoldsTheDocumentedRecordsAndLoadsFieldByField)
{
    MakeDistinct(device->GetCurrentSettings(), device->GetCurrentHeader(), 1);
    // Header and settings bytes are taken before the write, so the load is compared with what was
    // saved, not with what the writer may have changed.
    const CX9PresetHeader header = device->GetCurrentHeader();
    const std::vector<char> fields = SettingsBytes(device->GetCurrentSettings());
    ASSERT_TRUE(device->WritePresetFile(folder / "a.y6npre"));

    // The stream header, the header record (172 bytes), the settings record.
    std::vector<char> expected = GoldenBytes().Header().Get();
    const std::vector<char> documented = DocumentedHeader(header);
    ASSERT_EQ(documented.size(), 172u);
    const std::vector<char> settings = SettingsRecord(device->GetCurrentSettings());
    expected.insert(expected.end(), documented.begin(), documented.end());
    expected.insert(expected.end(), settings.begin(), settings.end());
    EXPECT_EQ(FileBytes(folder / "a.y6npre"), expected);

    // Another device of the model: the compressor and limiter ranges are the model's.
    CX9Device* reader = Add(226, 2);
    // The reader is given a current preset so that the later check shows the load clearing it.
    reader->SetCurrentPresetByte(4);
    // Window messages sent so far are dropped, so the count at the end sees only the load's
    // refresh.
    m_window.Take();
    // After the swap, `device` is the reader and TakeQueue and Sends look at its queue.
    std::swap(device, reader);
    TakeQueue();
    ASSERT_TRUE(device->ReadPresetFile(folder / "a.y6npre"));
    EXPECT_EQ(SettingsBytes(device->GetCurrentSettings()), fields);
    EXPECT_EQ(device->GetCurrentHeader(), header);
    EXPECT_EQ(device->GetCurrentPresetByte(), CX9Device::kNoPreset) << "no preset is current after a load";
    // A load of current settings queues three messages for preset 0: command 125, then blocks 0
    // and 1.
    EXPECT_EQ(Sends(), (SentBlocks{{0, 125}, {0, 0}, {0, 1}}));
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
}

TEST_F(X9FileTest, ALockedPresetMadeInTheDialogKeepsItsLocksOrLosesThemWithThePassword)
{
    ProgramUiHome home;
    // A gain value no default has, used to recognise the saved settings after each load.
    device->GetCurrentSettings().gains[3].gain = -666;
    const std::filesystem::path file = folder / "made.y6nlpre";
    {
        ScopedModalScript script;
        // The script picks the second channel button, locks limiter, gain and the eighth PEQ band,
        // and sets the password; expectLoaded below checks those same locks.
        script->ExpectDialog({CDialogAction::Click(CLockedSettingsDlg::IDC_CHANNEL_1 + 1),
                              CDialogAction::Check(CLockedSettingsDlg::IDC_LOCK_LIMITER, BST_CHECKED),
                              CDialogAction::Check(CLockedSettingsDlg::IDC_LOCK_GAIN, BST_CHECKED),
                              CDialogAction::Check(CLockedSettingsDlg::IDC_PEQ_BAND_1 + 7, BST_CHECKED),
                              CDialogAction::SetText(CLockedSettingsDlg::IDC_PASSWORD, kLockedPresetPassword)},
                             IDOK);
        script->ExpectSaveFile(file.string());
        // The true argument asks for a locked preset, so the command opens the lock dialog before
        // the save dialog, which makes the two questions counted next.
        device->SavePresetFileCommand(true);
        ASSERT_EQ(script->Asked().size(), 2u);
        EXPECT_EQ(script->Asked()[1].file.title, "Save Y6N Locked Preset File");
        EXPECT_EQ(script->Asked()[1].file.filter, "Y6N Locked Preset Files (*.y6nlpre)|*.y6nlpre||");
    }
    EXPECT_FALSE(device->GetCurrentSettings().HasOutputLocks()) << "the device's own settings keep no locks";
    // Version 1, then the password record: "Pa55" is "UGE1NQ==" in Base64.
    const std::vector<char> bytes = FileBytes(file);
    // The stream header, version 1, then the password record with the Base64 text of the password.
    const std::vector<char> head = GoldenBytes().Header().Int(1).Int(1).Int(8).Text("UGE1NQ==").Get();
    ASSERT_GT(bytes.size(), head.size());
    // Only this prefix is compared byte by byte; the settings after it are checked by loading
    // them.
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);

    // ExpectLockedPresetLoads drives these hooks: read keeps the locks, unlock drops them, reset
    // clears the device between loads, and expectLoaded is told which outcome to expect.
    LockedPresetReads reads;
    reads.read = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    reads.unlock = [&](const std::filesystem::path& p, const auto& password) {
        return device->UnlockLockedPresetFile(p, password);
    };
    // Resetting to "Before" between loads means each check sees only the load just made.
    reads.reset = [&] { device->ResetSettings(device->GetCurrentSettings(), device->GetCurrentHeader(), "Before"); };
    reads.expectLoaded = [&](bool locksKept) {
        const CX9Settings& s = device->GetCurrentSettings();
        EXPECT_EQ(s.gains[3].gain, -666);
        // Output 1 is channel 3: its gain, limiter and eighth band carry the locks chosen, nothing else does.
        EXPECT_EQ(s.gains[3].lockBits != 0, locksKept);
        EXPECT_EQ(s.limiters[1].lockBits != 0, locksKept);
        EXPECT_EQ(s.OutputBand(1, 7).lockBits != 0, locksKept);
        // Limiter 0 and band 6 of output 1 were not chosen in the dialog, so they must stay
        // unlocked whichever path loaded the file.
        EXPECT_EQ(s.limiters[0].lockBits, 0);
        EXPECT_EQ(s.OutputBand(1, 6).lockBits, 0);
        EXPECT_EQ(Sends(), (SentBlocks{{0, 125}, {0, 0}, {0, 1}}));
    };
    // The state and queue-size probes let the shared helper show that a refused read changes
    // nothing and queues nothing.
    ExpectLockedPresetLoads(file, reads, {[&] { return DeviceState(); }, [&] { return TakeQueue().size(); }});
}

TEST_F(X9FileTest, PasswordsAreComparedExactlyAndAnEmptyOneMatchesOnlyAnEmptyOne)
{
    struct Case {
        const char* stored;
        const char* typed;
        bool loads;
    };
    // Trailing spaces count, an empty typed password never matches a set one, and non-ASCII text
    // must match exactly.
    const Case cases[] = {
        {"", "", true}, {"", " ", false}, {"Pa55", "", false}, {"Pa55", "Pa55 ", false}, {"grün", "grün", true},
    };
    CX9Settings locked = device->GetCurrentSettings();
    // A lock bit is set on delay 2, so a successful unlock shows up as that bit cleared.
    locked.delays[2].lockBits = 0x80;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.typed);
        const std::filesystem::path file = folder / "p.y6nlpre";
        ASSERT_TRUE(device->WriteLockedPresetFile(file, locked, device->GetCurrentHeader(), c.stored));
        // The queue is emptied so that the failure branch can require the unlock itself to queue
        // nothing.
        TakeQueue();
        const std::vector<char> before = DeviceState();
        ScopedModalScript script;
        // A refused password shows one message box, which the script answers with OK.
        if (!c.loads)
            script->ExpectMessageBox(IDOK);
        // The lambda stands in for the password prompt and returns the case's typed text.
        EXPECT_EQ(device->UnlockLockedPresetFile(file, [&] { return std::optional<std::string>(c.typed); }), c.loads);
        if (c.loads) {
            EXPECT_EQ(device->GetCurrentSettings().delays[2].lockBits, 0);
        } else {
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, "Load Failed - Password incorrect");
            EXPECT_EQ(DeviceState(), before);
            EXPECT_TRUE(TakeQueue().empty());
        }
    }
}

TEST_F(X9FileTest, ALibraryOfSlotsZeroAndTwoSendsBothAndDeletesTheRest)
{
    // Slot 40 lies beyond the first kProtocolSlots slots, so it exercises a stored flag that has
    // no entry in the file.
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 0 || slot == 2 || slot == 40);
    MakeDistinct(*device->GetPresetSettings(0), *device->GetPresetHeader(0), 2);
    MakeDistinct(*device->GetPresetSettings(2), *device->GetPresetHeader(2), 4);
    std::vector<std::vector<char>> slots;
    // The settings and header of slot s sit at indexes 2s and 2s+1, which is how the checks after
    // the load read them back.
    for (int slot = 0; slot < CX9Device::kProtocolSlots; ++slot) {
        slots.push_back(SettingsBytes(*device->GetPresetSettings(slot)));
        slots.push_back(HeaderRecord(*device->GetPresetHeader(slot)));
    }
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.x9lib"));

    // Stream header, version 1, the 50 stored flags, then 25 entries of header and settings record.
    const std::vector<char> file = FileBytes(folder / "lib.x9lib");
    GoldenBytes head;
    head.Header().Int(1);
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        head.Byte(slot == 0 || slot == 2 || slot == 40 ? 1 : 0);
    ASSERT_GT(file.size(), head.Get().size());
    // 58 bytes: 4 of stream header, 4 of version and the 50 one-byte flags.
    EXPECT_EQ(std::vector<char>(file.begin(), file.begin() + 58), head.Get());
    std::size_t entries = 0;
    // Each of the kProtocolSlots entries is a 172-byte header record plus that slot's settings
    // record, whatever its flag says.
    for (int slot = 0; slot < CX9Device::kProtocolSlots; ++slot)
        entries += 172 + SettingsRecord(*device->GetPresetSettings(slot)).size();
    EXPECT_EQ(file.size(), 58u + entries);

    // Only slot 1 is left valid and every slot is reset to "Empty", so the load has to restore
    // slots 0 and 2, take slot 40's flag and delete slot 1.
    for (int slot = 0; slot < CX9Device::kSlots; ++slot) {
        device->SetPresetValid(slot, slot == 1);
        device->ResetSettings(*device->GetPresetSettings(slot), *device->GetPresetHeader(slot), "Empty");
    }
    TakeQueue();
    m_window.Take();
    ASSERT_TRUE(device->ReadLibraryFile(folder / "lib.x9lib"));

    for (int slot = 0; slot < CX9Device::kProtocolSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(SettingsBytes(*device->GetPresetSettings(slot)), slots[std::size_t(2 * slot)]);
        EXPECT_EQ(HeaderRecord(*device->GetPresetHeader(slot)), slots[std::size_t(2 * slot + 1)]);
    }
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        EXPECT_EQ(device->IsPresetValid(slot), slot == 0 || slot == 2 || slot == 40) << slot;
    EXPECT_EQ(device->GetProgressTotal(), 4);
    EXPECT_EQ(device->GetProgressDone(), 0);

    // Deletes are separated from the rest because they carry their own timeout and merge flag.
    std::vector<std::int32_t> deleted;
    SentBlocks sent;
    for (const Queued& q : TakeQueue()) {
        if (q.command == DEVCMD_DELETE_PRESET) {
            deleted.push_back(q.first);
            EXPECT_TRUE(q.keepUnmerged);
            EXPECT_EQ(q.timeout, 100);
        } else {
            sent.emplace_back(q.first, q.command == DEVCMD_SET_BLOCK ? q.second : q.command);
        }
    }
    // 23 is the 25 protocol slots minus the stored slots 0 and 2, running from preset 1 to preset
    // 24.
    ASSERT_EQ(deleted.size(), 23u);
    EXPECT_EQ(deleted.front(), 1) << "slot 1 is deleted on the device";
    EXPECT_EQ(deleted.back(), 24);
    // Slots 0 and 2 go out as presets 1 and 3, each as command 125 followed by blocks 0 and 1.
    EXPECT_EQ(sent, (SentBlocks{{1, 125}, {1, 0}, {1, 1}, {3, 125}, {3, 0}, {3, 1}}));
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
}

TEST_F(X9FileTest, ALibraryWithNoStoredSlotAmongTheFirst25TakesItsFlagsAndSendsNothing)
{
    // The only stored slot is 30, outside the first 25, so the file holds no entry that could be
    // sent.
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 30);
    ASSERT_TRUE(device->WriteLibraryFile(folder / "none.x9lib"));
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 3);
    TakeQueue();
    // The read reports false, yet the next loop shows the flags were still taken from the file.
    EXPECT_FALSE(device->ReadLibraryFile(folder / "none.x9lib"));
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        EXPECT_EQ(device->IsPresetValid(slot), slot == 30) << slot;
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(device->GetProgressTotal(), 0);
}

TEST_F(X9FileTest, ARefusedFileLeavesTheDeviceAsItWasAndSaysWhy)
{
    MakeDistinct(device->GetCurrentSettings(), device->GetCurrentHeader(), 4);
    ASSERT_TRUE(device->WritePresetFile(folder / "good.y6npre"));
    CX9Settings locked = device->GetCurrentSettings();
    locked.limiters[0].lockBits = 1;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "good.y6nlpre", locked, device->GetCurrentHeader(), "x"));
    // Slot 1 is marked stored, so the library file holds a stored slot for librarySlot1Gain to
    // reach.
    device->SetPresetValid(1, true);
    ASSERT_TRUE(device->WriteLibraryFile(folder / "good.x9lib"));
    ASSERT_TRUE(device->WriteOutputChannelFile(3, folder / "good.g6nopc"));
    const auto good = [&](const char* name) { return FileBytes(folder / name); };

    // The settings record follows the 172-byte header record: its first gain lies past two version words.
    const std::size_t presetGain = 4 + 172 + 4 + 4;
    // The library's first entry follows the stream header, the version and the 50 flags.
    const std::size_t libraryHeader = 58;
    // This skips the library head, all of slot 0's entry, slot 1's header record and two words of
    // its settings record to reach slot 1's first gain.
    const std::size_t librarySlot1Gain = 58 + (172 + SettingsRecord(*device->GetPresetSettings(0)).size()) + 172 + 8;

    const auto preset = [&](const std::filesystem::path& p) { return device->ReadPresetFile(p); };
    const auto lockedRead = [&](const std::filesystem::path& p) { return device->ReadLockedPresetFile(p); };
    const auto unlock = [&](const std::filesystem::path& p) {
        return device->UnlockLockedPresetFile(p, [] { return std::optional<std::string>("x"); });
    };
    const auto library = [&](const std::filesystem::path& p) { return device->ReadLibraryFile(p); };
    const auto output = [&](const std::filesystem::path& p) { return device->LoadOutputChannelFile(4, p); };
    const char* corrupt = "Load Failed - Settings file corrupt";
    const char* libraryCorrupt = "Load Failed - Library file corrupt";
    const char* version = "Load Failed - Unrecognised file version";
    // The shared table builds the common bad files from these good files and pairs each one with
    // the reader that must refuse it.
    std::vector<BadFile> cases =
        CommonBadFiles({good("good.y6npre"), good("good.y6nlpre"), good("good.x9lib"), good("good.g6nopc"),
                        libraryHeader, preset, lockedRead, unlock, library, output});
    cases.insert(cases.end(),
                 {
                     {"preset whose header record has version 3", WithInt(good("good.y6npre"), 4, 3), preset, corrupt},
                     {"locked preset cut inside its password",
                      Truncated(good("good.y6nlpre"), good("good.y6nlpre").size() - 14), lockedRead, corrupt},
                     {"empty library", {}, library, libraryCorrupt},
                     {"output file of version 2", WithInt(good("good.g6nopc"), 4, 2), output, version},
                 });
    // Each bad file must fail with its message and leave both probes unchanged.
    ExpectRefused(cases, folder / "bad", {[&] { return DeviceState(); }, [&] { return TakeQueue().size(); }});
    // One block out of range costs only itself: these load with it limited.
    std::vector<MendedFile> mended = CommonMendedFiles(good("good.g6nopc"), output);
    // A gain of 5000 is out of range, yet these files must still load with that value limited.
    mended.insert(
        mended.end(),
        {{"preset with a gain out of range", WithInt(good("good.y6npre"), presetGain, 5000), preset},
         {"library with a stored slot out of range", WithInt(good("good.x9lib"), librarySlot1Gain, 5000), library}});
    ExpectMended(mended, folder / "mended");
}

TEST_F(X9FileTest, ASaveTheDiskRefusesKeepsTheOldFileAndSaysSo)
{
    const std::vector<SavedFile> files = {
        {"p.y6npre", [&](const std::filesystem::path& p) { return device->WritePresetFile(p); }},
        {"l.y6nlpre",
         [&](const std::filesystem::path& p) {
             return device->WriteLockedPresetFile(p, device->GetCurrentSettings(), device->GetCurrentHeader(), "x");
         }},
        {"s.x9lib", [&](const std::filesystem::path& p) { return device->WriteLibraryFile(p); }},
        {"o.g6nopc", [&](const std::filesystem::path& p) { return device->WriteOutputChannelFile(5, p); }},
    };
    // Each attempted save changes channel 5's gain in both the current settings and preset 0, the
    // data the four writers take, so a partial write would differ from the old file.
    ExpectFailedSavesKeepTheOldFile(files, [&] {
        device->GetCurrentSettings().gains[5].gain -= 10;
        device->GetPresetSettings(0)->gains[5].gain -= 10;
    });
}

TEST_F(X9FileTest, AnOutputChannelFileFromA226LoadsIntoA223AndItsLinkedOutput)
{
    // Output 3 (channel 5) of the 226 is saved; the file is an archive: stream header, version, then the blocks.
    CX9Settings& s = device->GetCurrentSettings();
    s.gains[5].gain = -321;
    s.gains[5].flags = 1;
    s.delays[5].delay = 77;
    s.limiters[3].threshold = -450;
    s.limiters[3].lockBits = 0x02;
    for (int b = 0; b < 8; ++b)
        s.OutputBand(3, b).gain = 100 * b;
    s.outputHighPass[3].frequency = 9000;
    s.outputLowPass[3].frequency = 1200000;
    // The expected bytes come from this copy, so fields the test did not set are filled with
    // whatever the settings held.
    const CX9Settings saved = s;
    ASSERT_TRUE(device->WriteOutputChannelFile(5, folder / "o.g6nopc"));

    GoldenBytes expected;
    expected.Header().Int(1);
    const CGainObj& g = saved.gains[5];
    // Every block opens with the word 1; the gain block ends with its flags byte 1 and lock byte
    // 0.
    expected.Int(1).Int(-321).Int(g.gain2).Int(g.gain3).Byte(1).Byte(0);
    expected.Int(1).Int(77).Int(saved.delays[5].delay2).Byte(0);
    const CLimiterObj& l = saved.limiters[3];
    expected.Int(1).Int(-450).Int(l.attack).Int(l.releaseFactor).Int(l.clipThreshold).Int(l.clipReleaseFactor);
    expected.Int(l.autoMode).Byte(0x02);
    const auto filter = [&](const CFilterObj& f) {
        expected.Int(1).Int(f.gain).Int(f.frequency).Int(f.q).Int(f.type).Byte(f.flags).Byte(f.lockBits);
    };
    for (int b = 0; b < 8; ++b)
        filter(saved.OutputBand(3, b));
    filter(saved.outputHighPass[3]);
    filter(saved.outputLowPass[3]);
    // 288 = 8 for stream header and version, 18 for gain, 13 for delay, 29 for limiter and 10
    // filters of 22 bytes.
    ASSERT_EQ(expected.Get().size(), 288u);
    EXPECT_EQ(FileBytes(folder / "o.g6nopc"), expected.Get());

    // Output 0 (channel 2) of a 223, linked with output 1: both take the file; the inputs stay.
    CX9Device* target = Add(223, 2);
    target->GetCurrentHeader().linkMasks[4] = 0x3;
    target->GetCurrentHeader().linkMasks[5] = 0x3;
    // Channel 0's gain is kept so the test can show the load leaves this input alone.
    const CGainObj inputGain = target->GetCurrentSettings().gains[0];
    std::swap(device, target);
    TakeQueue();
    m_window.Take();
    // Channel 2 is output 0 on the 223, and the link masks spread the load to output 1.
    ASSERT_TRUE(device->LoadOutputChannelFile(2, folder / "o.g6nopc"));
    const CX9Settings& t = device->GetCurrentSettings();
    // Output k sits on channel 2+k, while its limiter and output bands use the index k itself.
    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t.gains[std::size_t(2 + k)].gain, -321);
        EXPECT_EQ(t.gains[std::size_t(2 + k)].flags, 1);
        EXPECT_EQ(t.delays[std::size_t(2 + k)].delay, 77);
        EXPECT_EQ(t.limiters[std::size_t(k)].threshold, -450);
        EXPECT_EQ(t.limiters[std::size_t(k)].lockBits, 0x02);
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(t.OutputBand(k, b).gain, 100 * b);
        EXPECT_EQ(t.outputHighPass[std::size_t(k)].frequency, 9000);
        EXPECT_EQ(t.outputLowPass[std::size_t(k)].frequency, 1200000);
    }
    EXPECT_EQ(t.gains[0].gain, inputGain.gain);
    // A single message goes out: block 1 of preset 0, for both outputs.
    EXPECT_EQ(Sends(), (SentBlocks{{0, 1}}));
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
    // Channel 1 is an input, so the load is refused.
    EXPECT_FALSE(device->LoadOutputChannelFile(1, folder / "o.g6nopc")) << "an input takes no output file";
}

// The file commands run the program's own dialogs, which the tests script.
class X9FileCommandTest : public X9FileTest {
protected:
    ProgramUiHome m_home;
};

TEST_F(X9FileCommandTest, AnOpenedPresetIsReadByItsExactExtensionAndShiftChoosesThePasswordPath)
{
    device->GetCurrentSettings().gains[4].gain = -44;
    ASSERT_TRUE(device->WritePresetFile(folder / "a.y6npre"));
    // The same file with an upper-case extension, which the case table expects not to load.
    ASSERT_TRUE(device->WritePresetFile(folder / "a.Y6NPRE"));
    CX9Settings locked = device->GetCurrentSettings();
    locked.limiters[1].lockBits = 0x80;
    ASSERT_TRUE(device->WriteLockedPresetFile(folder / "a.y6nlpre", locked, device->GetCurrentHeader(), "pw"));

    struct Case {
        const char* name;
        bool shift;
        bool loads;
        bool locksKept;
        bool asksPassword;
    };
    // With Shift a locked preset goes through the password and loses its locks; without Shift it
    // keeps them.
    const Case cases[] = {
        {"a.y6npre", false, true, false, false},
        {"a.Y6NPRE", false, false, false, false},
        {"a.y6nlpre", false, true, true, false},
        {"a.y6nlpre", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.shift ? " with Shift" : ""));
        // After this reset, a gain of 0 in the check below means the file was not loaded.
        device->ResetSettings(device->GetCurrentSettings(), device->GetCurrentHeader(), "Before");
        TakeQueue();
        ScopedModalScript script;
        script->ExpectOpenFile((folder / c.name).string());
        if (c.asksPassword)
            script->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, "pw")}, IDOK);
        device->OpenPresetFileCommand(c.shift);
        EXPECT_EQ(script->Asked()[0].file.title, "Open Y6N Preset File");
        EXPECT_EQ(script->Asked()[0].file.filter, "Y6N Preset Files (*.y6npre;*.y6nlpre)|*.y6npre;*.y6nlpre||");
        EXPECT_EQ(device->GetCurrentSettings().gains[4].gain, c.loads ? -44 : 0);
        EXPECT_EQ(device->GetCurrentSettings().limiters[1].lockBits != 0, c.locksKept);
        // A load queues the same three messages as a preset load; a file that is not read queues
        // none.
        EXPECT_EQ(TakeQueue().size(), c.loads ? 3u : 0u);
    }
}

TEST_F(X9FileCommandTest, LibraryDialogsSaveX9libFilesAndListThemWhenOpening)
{
    device->SetPresetValid(3, true);
    device->GetPresetSettings(3)->gains[0].gain = -303;
    {
        ScopedModalScript script;
        script->ExpectSaveFile((folder / "lib.x9lib").string());
        // Setting the save-library parameter of this device runs the save command and its file
        // dialog.
        Set(CParamValue(CParamAddress(device->GetKey(), -1, 0, CX9Device::kCmdSaveLibrary, 0, 0), 1, PVT_BOOL));
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Save X9 Library File");
        EXPECT_EQ(script->Asked()[0].file.filter, "X9 Library Files (*.y6nlib)|*.y6nlib||");
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, "x9lib");
    }
    // The gain is cleared so that the value read back below can only come from the file.
    device->GetPresetSettings(3)->gains[0].gain = 0;
    ScopedModalScript script;
    script->ExpectOpenFile((folder / "lib.x9lib").string());
    // The device is offline, so the command shows no progress dialog and the script expects only
    // the open-file dialog.
    device->OpenLibraryFileCommand(); // offline: no progress dialog
    EXPECT_EQ(script->Asked()[0].file.title, "Open X9 Library File");
    EXPECT_EQ(script->Asked()[0].file.filter, "X9 Library Files (*.y6nlib;*.x9lib)|*.y6nlib;*.x9lib||");
    EXPECT_EQ(device->GetPresetSettings(3)->gains[0].gain, -303);
    EXPECT_EQ(device->GetProgressTotal(), 2);
}

} // namespace
