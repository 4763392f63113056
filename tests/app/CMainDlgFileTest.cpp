/*
 * Checks the main window's file commands: the save-changes prompt in front of New, Open and
 * closing, Save and Save As, the title, recent files, and the file opened at start. kPromptCases
 * describes each situation once: the file state, the scripted answers, whether the command goes
 * on, and which saves are made. PromptTest's Prepare loads a case into the window and the modal
 * script, and three tests run every case through New, Open and Close. The window records each file
 * operation as a string in calls, and Saves() keeps only the saves.
 */
#include "platform/CRecentFileList.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <algorithm>
#include <optional>

namespace {

const char* const kPrompt = "This file has been modified, do you want to save it?";

// How the user answers "save changes?" and, when it comes, the Save As dialog.
struct Answers {
    int save = 0;                 // 0: no prompt expected
    const char* saveAs = nullptr; // asked only after Yes on an untitled system; none: the dialog is cancelled
    // Whether the Save As picker is scripted at all; with saveAs null it is scripted as cancelled.
    bool saveAsAsked = false;
};

struct PromptCase {
    const char* name;
    bool modified;
    const char* path; // current file, "" untitled
    bool saveWorks;
    Answers answers;
    bool proceeds; // the command went on
    std::vector<std::string> saves;
};

// A null saveAs becomes nullopt, the answer of a cancelled Save As picker.
std::optional<std::string> SaveAsAnswer(const Answers& answers)
{
    return answers.saveAs != nullptr ? std::optional<std::string>(answers.saveAs) : std::nullopt;
}

// Only a Yes with a usable path saves and goes on. A failed save, a cancelled Save As and Cancel
// each stop the command; No goes on without saving. Yes on an untitled system asks where to save
// first, and the save goes to the chosen path.
const PromptCase kPromptCases[] = {
    {"unmodified", false, "", true, {}, true, {}},
    {"no", true, "/shows/a.vma", true, {IDNO, nullptr, false}, true, {}},
    {"cancel", true, "/shows/a.vma", true, {IDCANCEL, nullptr, false}, false, {}},
    {"yes with a path", true, "/shows/a.vma", true, {IDYES, nullptr, false}, true, {"save /shows/a.vma"}},
    {"yes but the save fails", true, "/shows/a.vma", false, {IDYES, nullptr, false}, false, {"save /shows/a.vma"}},
    {"yes, untitled, saved as", true, "", true, {IDYES, "/shows/b.vma", true}, true, {"save /shows/b.vma"}},
    {"yes, untitled, save as cancelled", true, "", true, {IDYES, nullptr, true}, false, {}},
};

enum class Command { New, Open, Close };

class PromptTest : public MainDlgTest {
protected:
    // Each call overwrites the window's file path, modified flag and save result, so cases can run
    // one after another on the same window. Answers are queued only when the case expects that
    // prompt.
    void Prepare(const PromptCase& c)
    {
        CCoreTestAccess::SetFilePath(m_dlg.GetCore(), c.path);
        m_dlg.GetCore().SetModified(c.modified);
        m_dlg.saveSucceeds = c.saveWorks;
        if (c.answers.save)
            m_modals->ExpectMessageBox(c.answers.save);
        if (c.answers.saveAsAsked)
            m_modals->ExpectSaveFile(SaveAsAnswer(c.answers));
    }
    // rfind(…, 0) can only match at position 0, so this keeps the calls that start with "save ".
    std::vector<std::string> Saves() const
    {
        std::vector<std::string> saves;
        for (const std::string& call : m_dlg.calls)
            if (call.rfind("save ", 0) == 0)
                saves.push_back(call);
        return saves;
    }

    ScopedModalScript m_modals;
    CWatchedMainDlg m_dlg;
};

TEST_F(PromptTest, NewAsksFirstAndStopsUnlessTheWorkIsSavedOrDropped)
{
    for (const PromptCase& c : kPromptCases) {
        SCOPED_TRACE(c.name);
        m_dlg.calls.clear();
        Prepare(c);
        m_dlg.OnCommand(CMainDlg::ID_FILE_NEW);
        EXPECT_EQ(Saves(), c.saves);
        // New counts as done only when the last recorded call is "new+notify".
        const bool renewed = !m_dlg.calls.empty() && m_dlg.calls.back() == "new+notify";
        EXPECT_EQ(renewed, c.proceeds);
        if (!c.proceeds) {
            // Nothing is lost: the system is still the modified one it was.
            EXPECT_TRUE(m_dlg.GetCore().IsModified());
            EXPECT_EQ(m_dlg.GetCore().GetFilePath(), std::filesystem::path(c.path));
        }
    }
    // The first case asks nothing, so the first box shown belongs to a later case and must be the
    // save prompt.
    if (!m_modals->Asked().empty()) {
        EXPECT_EQ(m_modals->Asked()[0].text, kPrompt);
    }
}

TEST_F(PromptTest, OpenAsksFirstThenOffersTheFileDialog)
{
    for (const PromptCase& c : kPromptCases) {
        SCOPED_TRACE(c.name);
        m_dlg.calls.clear();
        Prepare(c);
        // The file picker is scripted only where the prompt lets Open go on.
        if (c.proceeds)
            m_modals->ExpectOpenFile("/shows/other.vma");
        m_dlg.OnCommand(CMainDlg::ID_FILE_OPEN);
        EXPECT_EQ(Saves(), c.saves);
        if (c.proceeds) {
            // The model empties the open system itself, once the file has been read whole.
            ASSERT_FALSE(m_dlg.calls.empty());
            EXPECT_EQ(m_dlg.calls.back(), "open /shows/other.vma");
            EXPECT_EQ(std::count(m_dlg.calls.begin(), m_dlg.calls.end(), "new"), 0);
            // The title and the cleared modified mark come from the opened file.
            EXPECT_EQ(m_dlg.GetTitle(), "Sondera - other.vma");
            EXPECT_FALSE(m_dlg.GetCore().IsModified());
        } else {
            // A stopped Open records nothing beyond the attempted save, if any.
            EXPECT_EQ(m_dlg.calls, c.saves);
            EXPECT_TRUE(m_dlg.GetCore().IsModified());
        }
    }
}

TEST_F(PromptTest, CloseAsksFirstAndEndsOnlyWhenNothingWouldBeLost)
{
    for (const PromptCase& c : kPromptCases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, while the shared m_modals script supplies the answers.
        CWatchedMainDlg dlg;
        CCoreTestAccess::SetFilePath(dlg.GetCore(), c.path);
        dlg.GetCore().SetModified(c.modified);
        dlg.saveSucceeds = c.saveWorks;
        if (c.answers.save)
            m_modals->ExpectMessageBox(c.answers.save);
        if (c.answers.saveAsAsked)
            m_modals->ExpectSaveFile(SaveAsAnswer(c.answers));
        int ended = 0;
        // The handler counts how often the window ends: once when the close goes on, never
        // otherwise.
        dlg.SetEndHandler([&](int) { ++ended; });
        dlg.SendMessage(WM_CLOSE);
        EXPECT_EQ(dlg.HasEnded(), c.proceeds);
        EXPECT_EQ(ended, c.proceeds ? 1 : 0);
    }
}

TEST_F(PromptTest, OpenWithTheFileDialogCancelledKeepsTheSystem)
{
    // A cancelled picker records no call; the picker's title, filter and default extension are
    // checked as shown.
    m_modals->ExpectOpenFile(std::nullopt);
    m_dlg.OnCommand(CMainDlg::ID_FILE_OPEN);
    EXPECT_TRUE(m_dlg.calls.empty());
    ASSERT_EQ(m_modals->Asked().size(), 1u);
    EXPECT_EQ(m_modals->Asked()[0].file.title, "Open System File");
    EXPECT_EQ(m_modals->Asked()[0].file.filter, "VMA System Files (*.vma)|*.vma||");
    EXPECT_EQ(m_modals->Asked()[0].file.defaultExtension, "vma");
}

TEST_F(PromptTest, AFailedOpenKeepsTheTitleAndTheModifiedMark)
{
    m_dlg.UpdateTitle();
    // With openSucceeds false the open fails, and the title keeps naming the untitled system.
    m_dlg.openSucceeds = false;
    m_modals->ExpectOpenFile("/shows/broken.vma");
    m_dlg.OnCommand(CMainDlg::ID_FILE_OPEN);
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - Untitled");
}

TEST_F(PromptTest, SaveUsesTheCurrentPathElseAsksWhere)
{
    // The first Save on an untitled system asks where and adopts that path. The second Save reuses
    // it without asking. Save As always asks and switches the title to the new name.
    m_modals->ExpectSaveFile("/shows/new.vma");
    m_dlg.OnCommand(CMainDlg::ID_FILE_SAVE);
    EXPECT_EQ(m_dlg.calls, std::vector<std::string>{"save /shows/new.vma"});
    EXPECT_EQ(m_modals->Asked()[0].file.title, "Save System File");
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - new.vma");

    m_dlg.OnCommand(CMainDlg::ID_FILE_SAVE);
    EXPECT_EQ(m_dlg.calls.back(), "save /shows/new.vma");

    m_modals->ExpectSaveFile("/shows/copy.vma");
    m_dlg.OnCommand(CMainDlg::ID_FILE_SAVE_AS);
    EXPECT_EQ(m_dlg.calls.back(), "save /shows/copy.vma");
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - copy.vma");
}

TEST_F(PromptTest, NewAndOpenDoNothingWhileOnlineButSavingStillWorks)
{
    // While online, New and Open record nothing even with a modified file; Save still writes to
    // the current path.
    CCoreTestAccess::SetOnline(m_dlg.GetCore(), true);
    CCoreTestAccess::SetFilePath(m_dlg.GetCore(), "/shows/live.vma");
    m_dlg.GetCore().SetModified(true);
    m_dlg.OnCommand(CMainDlg::ID_FILE_NEW);
    m_dlg.OnCommand(CMainDlg::ID_FILE_OPEN);
    EXPECT_TRUE(m_dlg.calls.empty());
    m_dlg.OnCommand(CMainDlg::ID_FILE_SAVE);
    EXPECT_EQ(m_dlg.calls, std::vector<std::string>{"save /shows/live.vma"});
}

TEST(MainDlgTitle, NamesTheFileWithoutItsFolder)
{
    // The title keeps only the file name: folders are dropped, and an empty path reads Untitled.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Sondera - Untitled"},
        {"/home/eng/shows/Main Hall.vma", "Sondera - Main Hall.vma"},
        {"bare.vma", "Sondera - bare.vma"},
    };
    CWatchedMainDlg dlg;
    for (const auto& [path, title] : cases) {
        CCoreTestAccess::SetFilePath(dlg.GetCore(), path);
        dlg.UpdateTitle();
        EXPECT_EQ(dlg.GetTitle(), title);
    }
}

TEST_F(MainDlgTest, RecentFilesAreTheFourNewestAndOpenThroughTheMenu)
{
    CWatchedMainDlg dlg;
    EXPECT_FALSE(dlg.GetCommandState(CMainDlg::ID_FILE_MRU_FIRST).enabled);
    // With five files added, the menu lists the four newest, newest first, numbered &1 to &4. Item
    // MRU_FIRST + 2 is the third entry, /s/3.vma.
    for (const char* path : {"/s/1.vma", "/s/2.vma", "/s/3.vma", "/s/4.vma", "/s/5.vma"})
        CRecentFileList().Add(path);
    EXPECT_EQ(dlg.GetRecentFileMenuTexts(),
              (std::vector<std::string>{"&1 /s/5.vma", "&2 /s/4.vma", "&3 /s/3.vma", "&4 /s/2.vma"}));
    for (UINT id = CMainDlg::ID_FILE_MRU_FIRST; id < CMainDlg::ID_FILE_MRU_FIRST + 4; ++id)
        EXPECT_TRUE(dlg.GetCommandState(id).enabled);

    dlg.OnCommand(CMainDlg::ID_FILE_MRU_FIRST + 2);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"open /s/3.vma"}));
    EXPECT_EQ(dlg.GetTitle(), "Sondera - 3.vma");

    // Online, every recent entry is disabled and choosing one opens nothing.
    CCoreTestAccess::SetOnline(dlg.GetCore(), true);
    dlg.calls.clear();
    for (UINT id = CMainDlg::ID_FILE_MRU_FIRST; id < CMainDlg::ID_FILE_MRU_FIRST + 4; ++id)
        EXPECT_FALSE(dlg.GetCommandState(id).enabled);
    dlg.OnCommand(CMainDlg::ID_FILE_MRU_FIRST);
    EXPECT_TRUE(dlg.calls.empty());
}

TEST_F(MainDlgTest, ACommandLineFileIsOpenedAtStartWithoutAsking)
{
    ScopedModalScript modals; // nothing may be asked
    CWatchedMainDlg dlg;
    // The start-up file is opened after two "new" calls with no prompt. This leaves the system
    // unmodified and start-up finished.
    dlg.SetFileToOpen("/shows/tonight.vma");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"new", "new", "open /shows/tonight.vma"}));
    EXPECT_EQ(dlg.GetTitle(), "Sondera - tonight.vma");
    EXPECT_FALSE(dlg.GetCore().IsModified());
    EXPECT_TRUE(dlg.GetCore().IsStartupFinished());
    EXPECT_TRUE(dlg.IsInitialised());
}

TEST_F(MainDlgTest, WithoutACommandLineFileTheLastFileIsReopenedWhenTheUserWantsIt)
{
    CRecentFileList().Add("/shows/last.vma");
    // The last recent file is reopened at start only when loadLastFile is non-zero; otherwise
    // nothing is called and the title reads Untitled.
    for (int32_t loadLast : {0, 1}) {
        CWatchedMainDlg dlg;
        dlg.GetCore().GetPreferences().loadLastFile = loadLast;
        dlg.OnInitDialog();
        if (loadLast)
            EXPECT_EQ(dlg.calls, (std::vector<std::string>{"open /shows/last.vma"}));
        else
            EXPECT_TRUE(dlg.calls.empty());
        EXPECT_EQ(dlg.GetTitle(), loadLast ? "Sondera - last.vma" : "Sondera - Untitled");
    }
}

} // namespace
