/*
 * Tests the modal-service indirection. A scripted service stands in for real dialogs: it answers
 * message boxes, file dialogs and colour choosers from a queue and records each request. It
 * reports a wrong or unscripted modal through gtest, through a given reporter, or by throwing when
 * it has neither. ScopedModalScript installs such a service for its scope and fails the test if an
 * answer is left unused. The remaining tests cover the static helpers for dismiss answers, default
 * extensions and Windows-style filter strings, the Qt filter conversion, and the rule for a file
 * dialog's starting folder.
 */
#include "platform/CQtModalService.h"
#include "platform/testing/CScriptedModalService.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A service whose failures are collected instead of failing the test, to look at them.
struct CollectingService {
    std::vector<std::string> failures;
    // The reporter lambda captures this, so a CollectingService must not be copied or moved: the
    // copy's service would still append to the original's failures.
    CScriptedModalService service{[this](const std::string& message) { failures.push_back(message); }};
};

} // namespace

TEST(CModalServiceTest, ScriptedAnswersAreReturnedInOrderAndTheRequestsAreRecorded)
{
    ScopedModalScript modals;
    // Answers are used in the order queued, and each must match the kind of the next modal shown.
    modals->ExpectMessageBox(IDNO);
    modals->ExpectSaveFile("/tmp/out/system");
    modals->ExpectOpenFile(std::nullopt);
    modals->ExpectColour(RGB(10, 20, 30));

    // The free MessageBox call goes through whichever service is current, here the scripted one.
    EXPECT_EQ(MessageBox("This file has been modified, do you want to save it?", "Close File",
                         MB_YESNOCANCEL | MB_ICONQUESTION),
              IDNO);
    CFileDialogOptions save{"Save System File", "VMA System Files (*.vma)|*.vma||", "vma", "Untitled"};
    // The scripted path has no extension, so the returned name gains ".vma" from the options'
    // default extension "vma".
    EXPECT_EQ(CModalService::Get().GetSaveFileName(save), "/tmp/out/system.vma");
    // A nullopt answer stands for a cancelled dialog.
    EXPECT_EQ(CModalService::Get().GetOpenFileName({"Open System File", save.filter, "vma", ""}), std::nullopt);
    EXPECT_EQ(CModalService::Get().ChooseColour(RGB(1, 2, 3)), RGB(10, 20, 30));

    // Requests are recorded in the order shown. The initial name is recorded after the service has
    // put a starting folder before it, so only its file name is compared.
    const auto& asked = modals->Asked();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].kind, ModalKind::MessageBox);
    EXPECT_EQ(asked[0].caption, "Close File");
    EXPECT_EQ(asked[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(asked[1].kind, ModalKind::SaveFile);
    EXPECT_EQ(asked[1].file.filter, "VMA System Files (*.vma)|*.vma||");
    EXPECT_EQ(std::filesystem::path(asked[1].file.initialName).filename(), "Untitled");
    EXPECT_EQ(asked[2].file.title, "Open System File");
    EXPECT_EQ(asked[3].colour, RGB(1, 2, 3));
}

TEST(CModalServiceTest, AnUnscriptedModalFailsTheCurrentTest)
{
    auto showUnscripted = [] {
        ScopedModalScript modals;
        EXPECT_EQ(MessageBox("Error opening file, aborting", "Sondera", MB_OK | MB_ICONHAND), IDOK);
    };
    // EXPECT_NONFATAL_FAILURE requires exactly one non-fatal failure containing this text. The
    // unscripted box still returns an answer, IDOK, the dismiss answer for MB_OK.
    EXPECT_NONFATAL_FAILURE(showUnscripted(), "Unscripted message box \"Sondera\": \"Error opening file, aborting\"");
}

TEST(CModalServiceTest, AScriptedAnswerLeftUnusedFailsTheCurrentTest)
{
    auto scriptUnused = [] {
        ScopedModalScript modals;
        modals->ExpectSaveFile("/tmp/x.vma");
    };
    // The failure is raised when modals leaves scope with its answer still queued.
    EXPECT_NONFATAL_FAILURE(scriptUnused(), "A scripted save-file dialog was never shown");
}

TEST(CModalServiceTest, AModalOfAnotherKindOrAnImpossibleButtonIsReportedAndDismissed)
{
    CollectingService collect;
    // Set returns the service it replaces, which is put back at the end. Failures meanwhile go to
    // collect.failures instead of failing the test.
    CModalService* previous = CModalService::Set(&collect.service);

    collect.service.ExpectSaveFile("/tmp/a.vma");
    // The kind does not match, so the box is dismissed (MB_YESNO gives IDNO) and the save-file
    // answer stays queued.
    EXPECT_EQ(MessageBox("Delete?", "Sondera", MB_YESNO), IDNO);
    ASSERT_EQ(collect.failures.size(), 1u);
    EXPECT_NE(collect.failures[0].find("Expected a save-file dialog, but the program showed a message box"),
              std::string::npos);
    // The answer is kept for the modal it was meant for.
    EXPECT_EQ(CModalService::Get().GetSaveFileName({"", "", "vma", ""}), "/tmp/a.vma");

    collect.service.ExpectMessageBox(IDYES);
    // IDYES, which is 6, is not a button of MB_OKCANCEL. It is reported, and the box gets its
    // dismiss answer, IDCANCEL.
    EXPECT_EQ(MessageBox("Done", "Sondera", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(collect.failures.size(), 2u);
    EXPECT_NE(collect.failures[1].find("Scripted answer 6 is not a button"), std::string::npos);

    CModalService::Set(previous);
}

TEST(CModalServiceTest, WithoutAReporterAFailureThrows)
{
    // Built without a reporter and with nothing scripted, the service has no way to report the
    // unscripted chooser except to throw. EXPECT_THROW catches the exception, so the restore below
    // still runs.
    CScriptedModalService service;
    CModalService* previous = CModalService::Set(&service);
    EXPECT_THROW(CModalService::Get().ChooseColour(0), std::logic_error);
    CModalService::Set(previous);
}

TEST(CModalServiceTest, ADismissedBoxAnswersCancelWhereThereIsOne)
{
    // Cancel is chosen where the box has it, else No, else OK.
    const std::pair<UINT, int> cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL}, {MB_YESNO, IDNO}};
    for (const auto& [type, answer] : cases)
        EXPECT_EQ(CModalService::DismissAnswer(type), answer) << "type " << type;
}

// Never the working directory (the source tree under `make run`): the folder last chosen in for that kind of
// file, else the documents folder; a folder given by the caller stands.
TEST(CModalServiceTest, FileDialogsStartInTheFolderLastUsedForTheirKindElseInTheDocuments)
{
    // HOME and XDG_CONFIG_HOME both point into the scratch folder, so the Documents fallback and
    // the remembered folders resolve there.
    CScratchFolder home;
    ScopedEnvironment environment;
    environment.Set("HOME", home.Path().string());
    environment.Set("XDG_CONFIG_HOME", (home.Path() / "config").string());
    std::filesystem::create_directories(home.Path() / "Documents");
    std::filesystem::create_directories(home.Path() / "shows" / "2024");
    std::filesystem::create_directories(home.Path() / "fir");
    const std::string documents = (home.Path() / "Documents").string();
    const std::string shows = (home.Path() / "shows" / "2024").string();
    const CFileDialogOptions system{"Open System File", "VMA System Files (*.vma)|*.vma||", "vma", ""};
    const CFileDialogOptions fir{"Import FIR", "FIR Files|*.csv; *.txt||", "", ""};

    ScopedModalScript modals;
    // Opening a file from shows/2024 is what makes that folder the one remembered for system
    // files.
    modals->ExpectOpenFile(shows + "/hall.vma");
    modals->ExpectSaveFile(std::nullopt);
    modals->ExpectOpenFile(std::nullopt);
    modals->ExpectSaveFile(std::nullopt);
    modals->ExpectOpenFile(std::nullopt);
    CModalService& service = CModalService::Get();
    service.GetOpenFileName(system);
    // A bare default name gets the remembered folder put before it, giving shows/2024/Untitled.
    service.GetSaveFileName({"Save System File", system.filter, "vma", "Untitled"});
    // The FIR options have a different filter and no default extension, and they start in
    // Documents rather than shows/2024.
    service.GetOpenFileName(fir);
    // This initial name already carries a folder, so it is passed through as given.
    service.GetSaveFileName({"Save", system.filter, "vma", (home.Path() / "fir" / "x.vma").string()});
    // Deleting the remembered folder makes the last dialog fall back to Documents.
    std::filesystem::remove_all(home.Path() / "shows");
    service.GetOpenFileName(system);

    const auto& asked = modals->Asked();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].file.initialName, documents) << "nothing used yet";
    EXPECT_EQ(asked[1].file.initialName, shows + "/Untitled") << "where the last system file came from";
    EXPECT_EQ(asked[2].file.initialName, documents) << "another kind of file has its own folder";
    EXPECT_EQ(asked[3].file.initialName, (home.Path() / "fir" / "x.vma").string()) << "the caller's folder stands";
    EXPECT_EQ(asked[4].file.initialName, documents) << "a folder that is gone is not offered";
}

TEST(CModalServiceTest, TheDefaultExtensionIsAddedOnlyToANameWithoutOne)
{
    // The cases expect an existing extension to be kept whatever its case (.VMA) or value (.bak).
    // A dot in a folder name does not count as an extension (v1.2). A leading dot in the given
    // extension is not doubled, and an empty extension adds nothing.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"/home/u/system", "vma", "/home/u/system.vma"},     {"/home/u/v1.2/system", "vma", "/home/u/v1.2/system.vma"},
        {"/home/u/system.VMA", "vma", "/home/u/system.VMA"}, {"/home/u/system.bak", "vma", "/home/u/system.bak"},
        {"/home/u/system", ".vma", "/home/u/system.vma"},    {"/home/u/system", "", "/home/u/system"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CModalService::WithDefaultExtension(c.path, c.extension), c.expected) << c.path;
}

TEST(CModalServiceTest, WindowsFilterStringsAreSplitIntoDescriptionsAndPatterns)
{
    using Entries = std::vector<CFileFilterEntry>;
    // "|" separates each description from its patterns, ";" separates patterns with spaces
    // trimmed, and "||" ends the string. "Dangling|" still yields its entry, with no patterns.
    EXPECT_EQ(CModalService::ParseFilter("VMA System Files (*.vma)|*.vma||"),
              (Entries{{"VMA System Files (*.vma)", {"*.vma"}}}));
    EXPECT_EQ(CModalService::ParseFilter("FIR Files|*.csv; *.txt|All Files (*.*)|*.*||"),
              (Entries{{"FIR Files", {"*.csv", "*.txt"}}, {"All Files (*.*)", {"*.*"}}}));
    EXPECT_EQ(CModalService::ParseFilter(""), Entries{});
    EXPECT_EQ(CModalService::ParseFilter("Dangling|"), (Entries{{"Dangling", {}}}));

    // A description that already shows its patterns in parentheses is kept as it is. Otherwise the
    // patterns are appended, space-separated in parentheses, and entries are joined with ";;".
    EXPECT_EQ(CQtModalService::QtNameFilters("VMA System Files (*.vma)|*.vma||"), "VMA System Files (*.vma)");
    EXPECT_EQ(CQtModalService::QtNameFilters("FIR Files|*.csv;*.txt|All Files (*.*)|*.*||"),
              "FIR Files (*.csv *.txt);;All Files (*.*)");
}
