// The R7A panel's file commands: their dialogs, the reader each chosen file's extension (and Shift) picks, and the
// locked preset made from copies.

#include "app/CLockedSettingsDlg.h"
#include "app/CPasswordDlg.h"
#include "app/CProgramUserInterface.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

namespace {

// Appends a record's stored form to bytes without its first four bytes, the archive header that
// StoredBytes puts in front. A file holds a single such header, so the bytes go after a
// GoldenBytes header that the caller has already placed.
template <typename T>
void Append(std::vector<char>& bytes, const T& record)
{
    // StoredBytes is given a local copy, so the record passed in by const reference stays
    // untouched.
    T copy = record;
    const std::vector<char> stored = StoredBytes(copy);
    bytes.insert(bytes.end(), stored.begin() + 4, stored.end());
}

// The file commands run the program's own dialogs, which the tests script.
class R7AFileCommandTest : public R7ADeviceTest {
public:
    // The program's own dialogs are routed through m_ui, whose modal calls a ScopedModalScript
    // answers. The interface that was installed before is kept so that the destructor can put it
    // back.
    R7AFileCommandTest()
    {
        m_previousUi = IUserInterface::Get();
        IUserInterface::Install(&m_ui);
    }
    // The previous interface is reinstalled in the destructor body, which runs before m_ui is
    // destroyed, so no installed pointer is left dangling between tests.
    ~R7AFileCommandTest() override { IUserInterface::Install(m_previousUi); }

    // One file of every kind the open-preset command reads, each giving channel 5 (output 1) its own gain.
    void WritePresetFiles()
    {
        // Every file starts from the same default settings, so channel 5's gain is the only
        // difference between the kinds.
        device->SetDefaultSettings(Settings(), Header(), "Files");
        CR7ASettings locked = Settings();
        locked.gains[5].gain = -555;
        locked.limiters[1].lockBits = 0x80;
        // The locked file gets its own copy with a limiter lock bit set. The device's current
        // settings are not changed by this write.
        ASSERT_TRUE(device->WriteLockedPresetFile(folder / "l.r7alpre", locked, Header(), "pw"));
        // The plain preset is written from the current settings after the locked one, so it
        // carries -444 and no locks.
        Settings().gains[5].gain = -444;
        ASSERT_TRUE(device->WritePresetFile(folder / "p.r7apre"));
        // Copies with an upper-case extension and with a foreign extension. The cases below expect
        // neither to be read, so extension matching is exact and case-sensitive.
        std::filesystem::copy_file(folder / "p.r7apre", folder / "p.R7APRE");
        std::filesystem::copy_file(folder / "p.r7apre", folder / "p.txt");

        CQ5MPresetHeader q5mHeader;
        auto q5m = std::make_unique<CQ5MSettings>();
        q5m->gains[5].gain = -666;
        // A sibling preset is laid out as the golden file header, then its header record, then its
        // settings record, with no version word in between.
        std::vector<char> bytes = GoldenBytes().Header().Get();
        Append(bytes, q5mHeader);
        Append(bytes, *q5m);
        WriteBytes(folder / "q.q5mpre", bytes);

        CR7BPresetHeader zkmHeader;
        auto zkm = std::make_unique<CR7BSettings>();
        // The eight-input family's settings start from its own defaults, so only the gain below
        // marks them.
        r7b::SetDefaultSettings(*zkm, zkmHeader, "Eight", false);
        zkm->gains[9].gain = -777; // output 1 of the eight-input family
        bytes = GoldenBytes().Header().Get();
        Append(bytes, zkmHeader);
        Append(bytes, *zkm);
        WriteBytes(folder / "z.zkm61pre", bytes);
    }

    CScratchFolder folder;
    CProgramUserInterface m_ui;
    IUserInterface* m_previousUi = nullptr;
};

} // namespace

TEST_F(R7AFileCommandTest, TheOpenPresetDialogOffersLockedPresetsOnlyOnFirmwareThatTakesThem)
{
    struct Case {
        std::int32_t firmware;
        const char* filter;
    };
    const char* withLocked = "R7A & Q5M & ZKM61 Preset Files (*.r7apre;*.r7alpre;*.q5mpre;*.zkm61pre)|"
                             "*.r7apre;*.r7alpre;*.q5mpre;*.zkm61pre||";
    const char* withoutLocked = "R7A & Q5M & ZKM61 Preset Files (*.r7apre;*.q5mpre;*.zkm61pre)|"
                                "*.r7apre;*.q5mpre;*.zkm61pre||";
    // Firmware 100120 gets the filter without *.r7alpre. Firmware 0 and 100121 both get the filter
    // with it.
    for (const Case& c : {Case{100120, withoutLocked}, Case{0, withLocked}, Case{100121, withLocked}}) {
        SCOPED_TRACE(c.firmware);
        Info().firmwareVersion = c.firmware;
        ScopedModalScript script;
        // The dialog is answered with nothing, as if it had been cancelled, so the command reads
        // no file; the empty queue checked after the loop follows from that.
        script->ExpectOpenFile(std::nullopt);
        // Setting the panel's address with id 24 to true runs the open-preset command. The dialog
        // it asks is the one checked below.
        Set(CParamValue(Address(-1, 0, 24), 1, PVT_BOOL));
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Open R7A Preset File");
        EXPECT_EQ(script->Asked()[0].file.filter, c.filter);
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, "r7apre");
    }
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7AFileCommandTest, AnOpenedPresetIsReadByItsExtensionAndShiftChoosesThePasswordPath)
{
    WritePresetFiles();
    struct Case {
        const char* file;
        bool shift;
        const char* password; // typed in the password dialog; nullptr: none is asked
        std::int32_t gain;    // of channel 5 afterwards; -1: nothing was read
        bool locks;
    };
    // Traced rows: a plain or sibling preset loads the same with or without Shift. A locked preset
    // without Shift keeps its locks. With Shift it asks for the password, and after "pw" it loads
    // without them. Neither p.R7APRE nor p.txt is read, so the gain stays at the -1 set before.
    const Case cases[] = {
        {"p.r7apre", false, nullptr, -444, false},   {"p.r7apre", true, nullptr, -444, false},
        {"l.r7alpre", false, nullptr, -555, true},   {"l.r7alpre", true, "pw", -555, false},
        {"q.q5mpre", false, nullptr, -666, false},   {"q.q5mpre", true, nullptr, -666, false},
        {"z.zkm61pre", false, nullptr, -777, false}, {"p.R7APRE", false, nullptr, -1, false},
        {"p.txt", false, nullptr, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.shift ? " with Shift" : ""));
        // Each case starts from the same defaults with gain -1 and an empty queue, so the gain and
        // the queue show only what this case read.
        device->SetDefaultSettings(Settings(), Header(), "Before");
        Settings().gains[5].gain = -1;
        TakeQueue();
        ScopedModalScript script;
        script->ExpectOpenFile((folder / c.file).string());
        if (c.password != nullptr)
            script->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, c.password)}, IDOK);
        device->OpenPresetFileCommand(c.shift);
        EXPECT_EQ(Settings().gains[5].gain, c.gain);
        EXPECT_EQ(Settings().HasOutputLocks(), c.locks);
        // Any successful read queues frames to the device, and a file that is not read queues
        // nothing.
        EXPECT_EQ(TakeQueue().empty(), c.gain == -1);
    }
}

TEST_F(R7AFileCommandTest, ALockedPresetIsMadeFromCopiesAndAPresetWithLocksIsNotLockedAgain)
{
    Settings().gains[6].gain = -666;
    {
        ScopedModalScript script;
        // The third channel button (IDC_CHANNEL_1 + 2) selects output 2. The limiter lock and the
        // PEQ band control at offset 15 are checked, which is why only output 2's limiter and band
        // index 15 come back locked below.
        script->ExpectDialog({CDialogAction::Click(CLockedSettingsDlg::IDC_CHANNEL_1 + 2),
                              CDialogAction::Check(CLockedSettingsDlg::IDC_LOCK_LIMITER, BST_CHECKED),
                              CDialogAction::Check(CLockedSettingsDlg::IDC_PEQ_BAND_1 + 15, BST_CHECKED),
                              CDialogAction::SetText(CLockedSettingsDlg::IDC_PASSWORD, "pw")},
                             IDOK);
        script->ExpectSaveFile((folder / "made.r7alpre").string());
        device->SavePresetFileCommand(true);
        // Two modal calls are asked: the lock dialog first, then the save-file dialog, which is
        // index 1.
        ASSERT_EQ(script->Asked().size(), 2u);
        EXPECT_EQ(script->Asked()[1].file.title, "Save R7A Locked Preset File");
        EXPECT_EQ(script->Asked()[1].file.filter, "R7A Locked Preset Files (*.r7alpre)|*.r7alpre||");
        EXPECT_EQ(script->Asked()[1].file.defaultExtension, "r7alpre");
    }
    EXPECT_FALSE(Settings().HasOutputLocks()) << "the device's own settings keep no locks";

    // Read back: exactly the chosen output's limiter and sixteenth band are locked.
    Settings().gains[6].gain = 0;
    // The read leaves the current settings carrying locks, and the refusal tested at the end of
    // this test depends on that.
    ASSERT_TRUE(device->ReadLockedPresetFile(folder / "made.r7alpre"));
    EXPECT_EQ(Settings().gains[6].gain, -666);
    for (int o = 0; o < CR7ASettings::kOutputs; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(Settings().limiters[std::size_t(o)].lockBits, o == 2 ? 0x80 : 0);
        EXPECT_EQ(Settings().OutputPeq(o, 15).lockBits, o == 2 ? 0x80 : 0);
        EXPECT_EQ(Settings().OutputPeq(o, 14).lockBits, 0);
    }

    // Current settings that carry locks are refused before any dialog.
    ScopedModalScript script;
    // Only a message box is scripted. The single asked entry shows that neither the lock dialog
    // nor the file dialog opened.
    script->ExpectMessageBox(IDOK);
    device->SavePresetFileCommand(true);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "Cannot re-lock a preset with locked parameters");
}

TEST_F(R7AFileCommandTest, ThePanelsSaveCommandsWriteWhatTheirDialogsName)
{
    Settings().gains[5].gain = -321;
    // Slot 3 is marked stored with its own gain, so the library save has a stored preset to write.
    PresetStored(3) = 1;
    Preset(3).gains[0].gain = -303;
    struct Case {
        int id;
        const char* file;
        const char* title;
        const char* filter;
        const char* extension;
    };
    // Address id 25 saves a preset file and id 28 saves a library. Each writes to the path its
    // scripted dialog returns.
    const Case cases[] = {
        {25, "s.r7apre", "Save R7A Preset File", "R7A Preset Files (*.r7apre)|*.r7apre||", "r7apre"},
        {28, "s.r7alib", "Save R7A Library File", "R7A Library Files (*.r7alib)|*.r7alib||", "r7alib"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScopedModalScript script;
        script->ExpectSaveFile((folder / c.file).string());
        Set(CParamValue(Address(-1, 0, c.id), 1, PVT_BOOL));
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, c.title);
        EXPECT_EQ(script->Asked()[0].file.filter, c.filter);
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, c.extension);
        EXPECT_TRUE(std::filesystem::exists(folder / c.file));
    }
    // Clearing the gain first makes the read prove that s.r7apre holds the -321 of the current
    // settings.
    Settings().gains[5].gain = 0;
    ASSERT_TRUE(device->ReadPresetFile(folder / "s.r7apre"));
    EXPECT_EQ(Settings().gains[5].gain, -321);
}

TEST_F(R7AFileCommandTest, OpeningALibraryLeavesNoPresetCurrentAndReadsByExtension)
{
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot)
        PresetStored(slot) = slot == 3 ? 1 : 0;
    Preset(3).gains[0].gain = -303;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.r7alib"));
    std::filesystem::copy_file(folder / "lib.r7alib", folder / "lib.R7ALIB");
    // The sibling library layout is built here: the golden header, version 1, one stored flag per
    // slot for 100 slots, then 30 header-and-settings entries. Only entry 3 carries -404.
    std::vector<char> q5m = GoldenBytes().Header().Int(1).Get();
    for (int slot = 0; slot < 100; ++slot)
        q5m.push_back(char(slot == 3 ? 1 : 0));
    CQ5MPresetHeader q5mHeader;
    auto q5mSettings = std::make_unique<CQ5MSettings>();
    for (int slot = 0; slot < 30; ++slot) {
        q5mSettings->gains[0].gain = slot == 3 ? -404 : 0;
        Append(q5m, q5mHeader);
        Append(q5m, *q5mSettings);
    }
    WriteBytes(folder / "lib.q5mlib", q5m);

    struct Case {
        std::optional<const char*> file; // nothing: the dialog is cancelled
        std::int32_t gain;               // of slot 3's channel 0 afterwards; 0: nothing was read
    };
    for (const Case& c :
         {Case{std::nullopt, 0}, Case{"lib.r7alib", -303}, Case{"lib.q5mlib", -404}, Case{"lib.R7ALIB", 0}}) {
        SCOPED_TRACE(c.file.value_or("cancelled"));
        Preset(3).gains[0].gain = 0;
        // currentPreset is set to 4 so that the check that it has become 0 shows it was cleared,
        // even in the case where the dialog is cancelled.
        Info().currentPreset = 4;
        TakeQueue();
        ScopedModalScript script;
        script->ExpectOpenFile(c.file ? std::optional<std::string>((folder / *c.file).string()) : std::nullopt);
        Set(CParamValue(Address(-1, 0, 29), 1, PVT_BOOL)); // offline: no progress dialog
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Open R7A Library File");
        EXPECT_EQ(script->Asked()[0].file.filter, "R7A & Q5M Library Files (*.r7alib;*.q5mlib)|*.r7alib;*.q5mlib||");
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, "r7alib");
        EXPECT_EQ(Info().currentPreset, 0) << "cleared before the dialog opened";
        EXPECT_EQ(Preset(3).gains[0].gain, c.gain);
        // A library that is read queues frames, and the two cases that read nothing queue none.
        EXPECT_EQ(TakeQueue().empty(), c.gain == 0);
    }
}

TEST_F(R7AFileCommandTest, AnOutputChannelFileIsReadByItsExtension)
{
    Settings().gains[6].gain = -321;
    // Written from channel 6 with gain -321 and loaded below into channel 5, whose gain starts at
    // 0 in each case.
    ASSERT_TRUE(device->WriteOutputChannelFile(6, folder / "o.r7aopc"));
    // An R7A file (version 3) under the other kinds' extensions goes to their readers, which know no version 3.
    for (const char* copy : {"o.R7AOPC", "o.q5mopc", "o.zkm61opc"})
        std::filesystem::copy_file(folder / "o.r7aopc", folder / copy);
    struct Case {
        const char* file;
        bool loaded;
        const char* warning;
    };
    // An upper-case R7A extension fails without a message box. The foreign extensions reach
    // readers that warn about the version.
    const Case cases[] = {
        {"o.r7aopc", true, nullptr},
        {"o.R7AOPC", false, nullptr},
        {"o.q5mopc", false, "Load Failed - Unrecognised file version"},
        {"o.zkm61opc", false, "Load Failed - Unrecognised file version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Settings().gains[5].gain = 0;
        ScopedModalScript script;
        if (c.warning != nullptr)
            script->ExpectMessageBox(IDOK);
        // The loader is picked from the file name's extension, and its result says whether the
        // channel was changed.
        EXPECT_EQ(device->LoadOutputChannelFileOfKind(5, (folder / c.file).string()), c.loaded);
        EXPECT_EQ(Settings().gains[5].gain, c.loaded ? -321 : 0);
        if (c.warning != nullptr) {
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, c.warning);
        }
    }
}
