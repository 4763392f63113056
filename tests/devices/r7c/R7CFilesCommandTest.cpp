// The R7C panel's file commands: their dialogs, the reader each chosen file's exact extension (and Shift) picks, the
// save commands, and the library's progress window shown only while a transfer is really on its way.

#include "app/CPasswordDlg.h"
#include "app/CProgramUserInterface.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/PresetFiles.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/r7c/R7CFilesFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program's own dialogs, with the progress window's caption kept instead of shown.
class R7CCommandUi : public CProgramUserInterface {
public:
    // Keeps each caption instead of opening a window, so an empty ui.progress means no progress
    // window was asked for during a step.
    void RunDeviceProgress(CDevice&, const std::string& caption) override { progress.push_back(caption); }
    std::vector<std::string> progress;
};

class R7CFilesCommandTest : public R7CFilesFixture {
public:
    // The previous interface is read before ui is installed so that the destructor can put it
    // back; every test in this file then answers its dialogs through ui.
    R7CFilesCommandTest()
    {
        m_previousUi = IUserInterface::Get();
        IUserInterface::Install(&ui);
    }
    ~R7CFilesCommandTest() override { IUserInterface::Install(m_previousUi); }

    // Sends the panel command numbered `event` to this device as a boolean parameter set to 1. The
    // dialog titles checked below show that 25 opens a preset, 26 saves a preset, 29 saves a
    // library and 30 opens a library.
    void Command(int event) { Set(CParamValue(CParamAddress(kR7CKey, -1, 0, event, 0, 0), 1, PVT_BOOL)); }

    R7CCommandUi ui;

private:
    // The interface that was installed before this fixture, restored on destruction.
    IUserInterface* m_previousUi = nullptr;
};

// Firmware 100120 leaves the locked extension out of the filter, while firmware 0 and firmware
// 100121 both list it.
TEST_F(R7CFilesCommandTest, TheOpenPresetDialogListsLockedPresetsOnlyWhereTheFirmwareKeepsThem)
{
    struct Case {
        std::int32_t firmware;
        const char* filter;
    };
    const char* withLocked = "R7C & Q5M Preset Files (*.R7Cpre;*.R7Clpre;*.q5mpre)|*.R7Cpre;*.R7Clpre;*.q5mpre||";
    const char* withoutLocked = "R7C & Q5M Preset Files (*.R7Cpre;*.q5mpre)|*.R7Cpre;*.q5mpre||";
    for (const Case& c : {Case{100120, withoutLocked}, Case{0, withLocked}, Case{100121, withLocked}}) {
        SCOPED_TRACE(c.firmware);
        r7c->m_info.firmwareVersion = c.firmware;
        ScopedModalScript script;
        // The dialog is answered with no file, so nothing is read. The empty command queue checked
        // after the loop confirms this.
        script->ExpectOpenFile(std::nullopt);
        Command(25);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Open R7C Preset File");
        EXPECT_EQ(script->Asked()[0].file.filter, c.filter);
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, "R7Cpre");
    }
    EXPECT_TRUE(Commands().empty());
}

// Each file marks output 1 with its own gain: -444 for the plain preset, -555 for the locked one
// (password "pw") and -666 for the sibling's. In the sibling file, gains[5] is channel 4 + 1.
TEST_F(R7CFilesCommandTest, AnOpenedPresetIsReadByItsExactExtensionAndShiftAsksForThePassword)
{
    Output(1).gain.gain = -444;
    ASSERT_TRUE(r7c->SavePresetFile(folder / "p.R7Cpre"));
    // The lowercase copy and the .txt copy hold the same bytes. Any difference in result therefore
    // comes only from the name.
    std::filesystem::copy_file(folder / "p.R7Cpre", folder / "p.r7cpre");
    std::filesystem::copy_file(folder / "p.R7Cpre", folder / "p.txt");
    CR7CSettings locked = Current();
    locked.BindLocks(nullptr);
    locked.outputs[1].gain.gain = -555;
    locked.outputs[1].delay.lockBits = 0x80;
    ASSERT_TRUE(preset_files::WriteLocked(folder / "l.R7Clpre", r7c->GetCurrentHeader(), locked, "pw"));
    CQ5MPresetHeader q5mHeader;
    auto q5m = std::make_unique<CQ5MSettings>();
    q5m->gains[5].gain = -666; // the sibling's output 1
    std::vector<char> bytes = GoldenBytes().Header().Get();
    // Each record's stored form loses its first four bytes, the memory archive's header word,
    // before it follows the golden file header.
    for (const std::vector<char>& record : {StoredBytes(q5mHeader), StoredBytes(*q5m)})
        bytes.insert(bytes.end(), record.begin() + 4, record.end());
    WriteBytes(folder / "q.q5mpre", bytes);

    struct Case {
        const char* file;
        bool shift;
        const char* password; // typed in the password dialog; nullptr: none is asked
        std::int32_t gain;    // of output 1 afterwards; -1: nothing was read
        bool locks;
    };
    // Shift on a locked file asks for the password and loads the preset without its locks. Without
    // Shift, the locks are kept. The lowercase extension and .txt read nothing, so output 1 keeps
    // its -1 marker.
    const Case cases[] = {
        {"p.R7Cpre", false, nullptr, -444, false}, {"p.R7Cpre", true, nullptr, -444, false},
        {"l.R7Clpre", false, nullptr, -555, true}, {"l.R7Clpre", true, "pw", -555, false},
        {"q.q5mpre", true, nullptr, -666, false},  {"p.r7cpre", false, nullptr, -1, false},
        {"p.txt", false, nullptr, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.shift ? " with Shift" : ""));
        r7c->ResetPreset(Current(), r7c->GetCurrentHeader(), "Before");
        Output(1).gain.gain = -1;
        TakeQueue(*r7c);
        ScopedModalScript script;
        script->ExpectOpenFile((folder / c.file).string());
        if (c.password != nullptr)
            script->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, c.password)}, IDOK);
        r7c->OpenPresetFileCommand(c.shift);
        EXPECT_EQ(Output(1).gain.gain, c.gain);
        EXPECT_EQ(Current().HasOutputLocks(), c.locks);
        // A file that is read queues frames; a file that is refused queues none.
        EXPECT_EQ(TakeQueue(*r7c).empty(), c.gain == -1);
    }
}

TEST_F(R7CFilesCommandTest, SavingWritesThroughItsDialogsAndShiftOnlyTellsWhyLockedSettingsStay)
{
    {
        ScopedModalScript script;
        script->ExpectSaveFile((folder / "s.R7Cpre").string());
        Command(26);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Save R7C Preset File");
        EXPECT_EQ(script->Asked()[0].file.filter, "R7C Preset Files (*.R7Cpre)|*.R7Cpre||");
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, "R7Cpre");
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "s.R7Cpre"));
    {
        ScopedModalScript script;
        script->ExpectSaveFile((folder / "s.R7Clib").string());
        Command(29);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Save R7C Library File");
        EXPECT_EQ(script->Asked()[0].file.filter, "R7C Library Files (*.R7Clib)|*.R7Clib||");
        EXPECT_EQ(script->Asked()[0].file.defaultExtension, "R7Clib");
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "s.R7Clib"));

    // With Shift nothing is written: settings without locks say nothing, settings with locks say why.
    r7c->SavePresetFileCommand(true);
    // A single lock bit makes the settings hold locks, so the next Shift save shows its message
    // instead of staying silent.
    Output(2).lowPass.lockBits = 0x80;
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        r7c->SavePresetFileCommand(true);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, "Cannot re-lock a preset with locked parameters");
    }
    // Neither the saves nor the refused Shift saves queued anything for the device.
    EXPECT_TRUE(Commands().empty());
}

// Only l.R7Clib has a used preset (4). The empty library and the lowercase copy exercise the two
// cases that must not show progress even when online.
TEST_F(R7CFilesCommandTest, TheProgressWindowShowsOnlyForALibrarySentToAnOnlineDevice)
{
    r7c->SetPresetUsed(4, true);
    ASSERT_TRUE(r7c->SaveLibraryFile(folder / "l.R7Clib"));
    r7c->SetPresetUsed(4, false);
    ASSERT_TRUE(r7c->SaveLibraryFile(folder / "empty.R7Clib"));
    std::filesystem::copy_file(folder / "l.R7Clib", folder / "l.r7clib");
    struct Case {
        const char* file;
        bool online;
        bool shown;
    };
    for (const Case& c : {Case{"l.R7Clib", true, true}, Case{"l.R7Clib", false, false},
                          Case{"empty.R7Clib", true, false}, Case{"l.r7clib", true, false}}) {
        SCOPED_TRACE(std::string(c.file) + (c.online ? " online" : " offline"));
        r7c->SetOnline(c.online);
        // Captions from the previous case are cleared so each case is judged alone.
        ui.progress.clear();
        ScopedModalScript script;
        script->ExpectOpenFile((folder / c.file).string());
        Command(30);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Open R7C Library File");
        EXPECT_EQ(script->Asked()[0].file.filter, "R7C & Q5M Library Files (*.R7Clib;*.q5mlib)|*.R7Clib;*.q5mlib||");
        EXPECT_EQ(ui.progress, c.shown ? std::vector<std::string>{"Load Library File"} : std::vector<std::string>{});
        // Empties whatever the load queued, so the next case starts from an empty queue.
        TakeQueue(*r7c);
    }
}

} // namespace
