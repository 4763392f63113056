/*
 * Tests the reader of module library files. Each case builds library text from fixture helpers
 * (LibraryLines, ModuleLines, MakeModuleFile), loads it into a fresh CModuleLibraryStore with
 * LoadText or LoadFolder, and then checks the tree from GetLibraries and the text from
 * GetMessages. The tree runs from libraries to folders to items, and each item holds the decoded
 * record of its module and a family mask. Other tests cover relative-path parsing, raw module
 * decoding, and a version-one record written field by field. The last test checks that a CCore
 * reads the libraries of its data folder when built and again on LoadModuleLibraries.
 */
#include "core/CModuleLibrary.h"

#include "core/AppDataPaths.h"
#include "core/CCore.h"
#include "core/CFamilyRegistry.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CSHA256.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ModuleFixture.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>

namespace {

TEST(ModuleLibraryPaths, FolderNameAndTitleComeFromTheRelativePath)
{
    // Each case pairs a relative-path line with its expected folder and title. The folder is the
    // last directory, or "Default folder" when the file sits right after the leading backslash.
    // The title drops only an exact ".KRVmod" ending, so ".krvmod" and ".txt" stay in it. A line
    // without the leading backslash yields both empty.
    const struct {
        const char* line;
        const char* folder;
        const char* title;
    } cases[] = {
        {"// Relative path: \\Speakers\\Top\\ModelA.KRVmod", "Top", "ModelA"},
        {"// Relative path: \\ModelA.KRVmod", "Default folder", "ModelA"},
        {"// Relative path: ModelA.KRVmod", "", ""},
        {"// Relative path: \\Top\\ModelA.krvmod", "Top", "ModelA.krvmod"},
        {"// Relative path: \\Top\\ModelA.txt", "Top", "ModelA.txt"},
        {"// Relative path: \\Top\\Sub\\", "Sub", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GetModuleFolderName(c.line), c.folder);
        EXPECT_EQ(GetModuleTitle(c.line), c.title);
    }
}

TEST(ModuleLibraryStore, ReadsLibrariesFoldersAndModulesInFileOrder)
{
    // Each brace in the channel list is one test channel with no FIR, so a has one channel and b
    // has two, as channelCount checks below.
    const std::string a = MakeModuleFile("Model A", "Notes of A", {{}});
    const std::string b = MakeModuleFile("Model B", "Notes of B", {{}, {}});
    // Acme gets three modules and Borda one. The stray line between them must be dropped without
    // adding a message, as the empty-messages check shows.
    const std::string text =
        LibraryLines("Acme", "1.2", "First release") + ModuleLines("\\Speakers\\Top\\ModelA.KRVmod", a) +
        ModuleLines("\\Speakers\\Sub\\ModelB.KRVmod", b) + ModuleLines("\\Speakers\\Top\\ModelC.KRVmod", a) +
        "an ignored line\n" + LibraryLines("Borda", "2", "") + ModuleLines("\\ModelD.KRVmod", b);
    CModuleLibraryStore store;
    // The streamed first message explains a refusal.
    ASSERT_TRUE(store.LoadText(text, "two.KRVlib")) << store.GetMessages().front();
    EXPECT_TRUE(store.GetMessages().empty());

    const auto& libraries = store.GetLibraries();
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_EQ(libraries[0]->manufacturer, "Acme");
    EXPECT_EQ(libraries[0]->version, "1.2");
    EXPECT_EQ(libraries[0]->versionNotes, "First release");
    // Top, Sub, Top again: folders group consecutive modules only.
    ASSERT_EQ(libraries[0]->folders.size(), 3u);
    EXPECT_EQ(libraries[0]->folders[0]->name, "Top");
    EXPECT_EQ(libraries[0]->folders[1]->name, "Sub");
    EXPECT_EQ(libraries[0]->folders[2]->name, "Top");
    // Folder 1 is Sub, and its only item is ModelB. The item takes its title from the path and
    // keeps its notes, its data (the module text exactly as given) and the decoded record of file
    // b.
    const CModuleLibraryItem& item = *libraries[0]->folders[1]->items.at(0);
    EXPECT_EQ(item.title, "ModelB");
    EXPECT_EQ(item.notes, "Notes of B");
    EXPECT_EQ(item.data, b);
    ASSERT_NE(item.module, nullptr);
    EXPECT_EQ(item.module->record.displayName, "Model B");
    EXPECT_EQ(item.module->record.channelCount, 2);

    EXPECT_EQ(libraries[1]->manufacturer, "Borda");
    ASSERT_EQ(libraries[1]->folders.size(), 1u);
    // A module right under the root backslash lands in "Default folder", as in the path table
    // above.
    EXPECT_EQ(libraries[1]->folders[0]->name, "Default folder");
    EXPECT_EQ(libraries[1]->folders[0]->items.at(0)->title, "ModelD");
}

namespace {
// The module-library bit a registered family claims (the test program registers every family).
uint32_t ModuleBit(FamilyId familyId)
{
    // An unregistered id gives 0, so the masks built from these bits lose that family instead of
    // failing here.
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(familyId);
    return family != nullptr ? family->moduleLibraryBit : 0;
}
} // namespace

TEST(ModuleLibraryStore, AdmissionMasksFollowTheChannelsFirFilters)
{
    const uint32_t kModuleForR7A = ModuleBit(FamilyId{2}), kModuleForR7B = ModuleBit(FamilyId{5}),
                   kModuleForZKN52 = ModuleBit(FamilyId{6}), kModuleForR7C = ModuleBit(FamilyId{8});
    // Together the four bits fill the low four bits, so a mask of 15 below admits every one of
    // these families.
    ASSERT_EQ(kModuleForR7A | kModuleForR7B | kModuleForZKN52 | kModuleForR7C, 15u);
    // A test channel's first number counts positive FIR words, and its second, as the last case
    // shows, is not counted. Traced through: 256 positive words still admit family 2 but 257 do
    // not, so its limit is 256. Any FIR at all drops families 5 and 6, and family 8 is never
    // dropped.
    const struct {
        const char* what;
        std::vector<CTestChannel> channels;
        uint32_t mask;
    } cases[] = {
        {"no channels", {}, 15},
        {"no FIR", {{}, {}}, 15},
        {"200 positive words", {{200}}, kModuleForR7A | kModuleForR7C},
        {"256 positive words", {{256}}, kModuleForR7A | kModuleForR7C},
        {"257 positive words", {{257}}, kModuleForR7C},
        {"300 positive words", {{300}}, kModuleForR7C},
        {"1 positive word in the second channel", {{}, {1}}, kModuleForR7A | kModuleForR7C},
        {"negative words are not counted", {{0, 900}}, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModuleLibraryStore store;
        ASSERT_TRUE(store.LoadText(LibraryLines("Acme", "1", "") +
                                       ModuleLines("\\M.KRVmod", MakeModuleFile("M", "", c.channels)),
                                   "masks.KRVlib"));
        const CModuleLibraryItem* item = store.GetLibraries().at(0)->folders.at(0)->items.at(0).get();
        EXPECT_EQ(item->familyMask, c.mask);
        // IsModuleAllowedForFamily must agree with the item's mask bit for each family. Family 8
        // is admitted in every case.
        EXPECT_EQ(IsModuleAllowedForFamily(item, FamilyId{2}), (c.mask & kModuleForR7A) != 0);
        EXPECT_EQ(IsModuleAllowedForFamily(item, FamilyId{5}), (c.mask & kModuleForR7B) != 0);
        EXPECT_EQ(IsModuleAllowedForFamily(item, FamilyId{6}), (c.mask & kModuleForZKN52) != 0);
        EXPECT_TRUE(IsModuleAllowedForFamily(item, FamilyId{8}));
    }
}

TEST(ModuleLibraryStore, WithoutAChannelFormatModulesWithChannelsGoOnlyToFamiliesWithoutAModuleRule)
{
    // The global format is saved and put back before the ASSERT, because a failing ASSERT returns
    // from the test and would leave it null for later tests.
    const IModuleChannelFormat* installed = GetModuleChannelFormat();
    SetModuleChannelFormat(nullptr);
    CModuleLibraryStore store;
    const bool loaded =
        store.LoadText(LibraryLines("Acme", "1", "") + ModuleLines("\\One.KRVmod", MakeModuleFile("One", "", {{}})) +
                           ModuleLines("\\None.KRVmod", MakeModuleFile("None", "", {})),
                       "plain.KRVlib");
    SetModuleChannelFormat(installed);
    ASSERT_TRUE(loaded);
    const auto& items = store.GetLibraries().at(0)->folders.at(0)->items;
    // With no channel format, a module with one channel keeps only family 8's bit, while a module
    // without channels still gets all 15.
    EXPECT_EQ(items.at(0)->familyMask, ModuleBit(FamilyId{8}));
    EXPECT_EQ(items.at(1)->familyMask, 15u);
}

// The library head is a manufacturer line, a version line and a version notes line, in that order.
// A fault in the head, or a module before any manufacturer line, refuses the file. Messages start
// with the file name and the line number, so they are found by substring.
TEST(ModuleLibraryStore, AFaultyLibraryHeadRefusesTheWholeFileWithAMessageNamingIt)
{
    const std::string good = MakeModuleFile("Good", "", {{}});
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"short version line", "// Manufacturer: Acme\n// Version\n// Version Notes: x\n",
         "line 2: the version line is missing or too short"},
        {"missing version line", "// Manufacturer: Acme\n", "line 2: the version line is missing or too short"},
        {"short notes line", "// Manufacturer: Acme\n// Version: 1\n// Notes\n",
         "line 3: the version notes line is missing or too short"},
        {"module before the manufacturer", "intro\n" + ModuleLines("\\M.KRVmod", good),
         "line 2: a module comes before any manufacturer line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModuleLibraryStore store;
        // A refusal returns false, leaves no library at all (not even a partial one) and gives
        // exactly one message.
        EXPECT_FALSE(store.LoadText(c.text, "bad.KRVlib"));
        EXPECT_TRUE(store.GetLibraries().empty());
        ASSERT_EQ(store.GetMessages().size(), 1u);
        EXPECT_NE(store.GetMessages()[0].find("Module library \"bad.KRVlib\", " + std::string(c.message)),
                  std::string::npos)
            << store.GetMessages()[0];
    }
}

// A file in which no line opens a library (no manufacturer line) is named, not taken as an empty library.
TEST(ModuleLibraryStore, AFileWithNoManufacturerLineIsRefusedWithAMessageNamingIt)
{
    // Empty text and CRLF lines without a manufacturer line both get the same full message,
    // compared exactly.
    for (const char* text : {"", "notes\r\nmore notes\r\n"}) {
        CModuleLibraryStore store;
        EXPECT_FALSE(store.LoadText(text, "none.KRVlib"));
        EXPECT_TRUE(store.GetLibraries().empty());
        ASSERT_EQ(store.GetMessages().size(), 1u);
        EXPECT_EQ(store.GetMessages()[0], "Module library \"none.KRVlib\" holds no manufacturer line and no library.");
    }
}

// A damaged module between two good ones is left out alone and named in a
// message; the modules after it are still read.
TEST(ModuleLibraryStore, ADamagedModuleIsSkippedAloneWithAMessageNamingIt)
{
    const std::string good = MakeModuleFile("Good", "", {{}});
    std::string changed = good;
    // Flipping the low bit of one byte near the end keeps the length but changes the data. The
    // third ModuleLines argument writes the good module's checksum, so the two disagree.
    changed[changed.size() - 3] ^= 0x01;
    // An upper-case hex digest is refused as malformed, so the checksum must match in lower case.
    std::string upperDigest = CSHA256::HexDigestOf(good);
    for (char& c : upperDigest)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // The record says two channels, the data holds one.
    const std::string cut = MakeModuleFile("M", "", {{}}, 1, 2);
    std::string lengthPastTheEnd = good;
    // Byte 11 is set to 0x7F, which the case name below calls a data line longer than its line.
    // Its checksum is then the good module's and no longer matches.
    lengthPastTheEnd[11] = char(0x7F);
    const std::string head = LibraryLines("Acme", "1", "notes") + ModuleLines("\\First.KRVmod", good);
    const std::string tail = ModuleLines("\\Last.KRVmod", good);
    const struct {
        const char* what;
        std::string module;
        const char* message;
    } cases[] = {
        {"one changed byte", ModuleLines("\\M.KRVmod", changed, CSHA256::HexDigestOf(good)),
         "line 9: module \"M\" skipped: the checksum does not match the module data"},
        {"upper-case checksum", ModuleLines("\\M.KRVmod", good, upperDigest),
         "line 8: module \"M\" skipped: the checksum line is malformed"},
        {"data line longer than its line", ModuleLines("\\M.KRVmod", lengthPastTheEnd, CSHA256::HexDigestOf(good)),
         "line 9: module \"M\" skipped: the checksum does not match the module data"},
        {"channel records cut short", ModuleLines("\\M.KRVmod", cut),
         "line 9: module \"M\" skipped: the module data cannot be read"},
        {"seven channels", ModuleLines("\\M.KRVmod", MakeModuleFile("M", "", {{}, {}, {}, {}, {}, {}, {}})),
         "line 9: module \"M\" skipped: the module data cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModuleLibraryStore store;
        // A damaged module does not refuse the file: LoadText still returns true and the modules
        // on both sides remain.
        EXPECT_TRUE(store.LoadText(head + c.module + tail, "bad.KRVlib"));
        ASSERT_EQ(store.GetLibraries().size(), 1u);
        std::vector<std::string> titles;
        for (const auto& folder : store.GetLibraries()[0]->folders)
            for (const auto& item : folder->items)
                titles.push_back(item->title);
        EXPECT_EQ(titles, (std::vector<std::string>{"First", "Last"}));
        ASSERT_EQ(store.GetMessages().size(), 1u);
        EXPECT_NE(store.GetMessages()[0].find("Module library \"bad.KRVlib\", " + std::string(c.message)),
                  std::string::npos)
            << store.GetMessages()[0];
    }

    // A module cut off by the end of the file leaves the modules before it.
    CModuleLibraryStore store;
    // Cut at 120 characters, module M is incomplete. The First module stays as the only item, and
    // one message names M.
    EXPECT_TRUE(store.LoadText(head + ModuleLines("\\M.KRVmod", good).substr(0, 120), "bad.KRVlib"));
    ASSERT_EQ(store.GetLibraries().size(), 1u);
    EXPECT_EQ(store.GetLibraries()[0]->folders[0]->items.size(), 1u);
    ASSERT_EQ(store.GetMessages().size(), 1u);
    EXPECT_NE(store.GetMessages()[0].find("module \"M\" skipped"), std::string::npos) << store.GetMessages()[0];
}

// The loader that knows the file tells of a module that does not decode; decoding itself logs nothing, since it
// could not say which file or module it was reading.
TEST(ModuleLibraryStore, AModuleThatDoesNotDecodeIsToldOnlyByTheLineNamingItsFile)
{
    const std::string good = MakeModuleFile("Good", "", {{}});
    std::string longer = good;
    // Bytes 8 and 11 changed, or one byte dropped from the end, all give the same reason: the
    // module text is cut short.
    longer[8] = char(uint8_t(longer[8]) + 1);
    std::string shorter = good;
    shorter[8] = char(uint8_t(shorter[8]) - 1);
    std::string huge = good;
    huge[11] = char(0x7F);
    for (const std::string& bytes : {longer, shorter, huge, good.substr(0, good.size() - 1)}) {
        std::string why;
        // Stderr is captured around both decoders, to show that a failing decode writes nothing
        // there and reports only through why.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DecodeModuleImage(bytes, &why));
        EXPECT_FALSE(DecodeModuleFile(bytes, &why));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(why, "the module text is cut short");
    }
    std::string why;
    // The unchanged module decodes, so each failure above comes from its single edit.
    EXPECT_TRUE(DecodeModuleImage(good, &why)) << why;
}

TEST(ModuleLibraryStore, AModuleWithAWrongMarkerStaysButNoFamilyMayTakeIt)
{
    CModuleLibraryStore store;
    // The fourth MakeModuleFile argument is the marker; the default cases use 1. With marker 2 the
    // item is still listed with its title but has mask 0, and all four families refuse it.
    ASSERT_TRUE(
        store.LoadText(LibraryLines("Acme", "1", "") + ModuleLines("\\M.KRVmod", MakeModuleFile("M", "Notes", {{}}, 2)),
                       "marker.KRVlib"));
    const CModuleLibraryItem* item = store.GetLibraries().at(0)->folders.at(0)->items.at(0).get();
    EXPECT_EQ(item->title, "M");
    EXPECT_EQ(item->familyMask, 0u);
    for (FamilyId family : {FamilyId{2}, FamilyId{5}, FamilyId{6}, FamilyId{8}})
        EXPECT_FALSE(IsModuleAllowedForFamily(item, family)) << FamilyNumber(family);
}

TEST(ModuleLibraryStore, ReadsTheLibraryFilesOfAFolderAndSkipsTheRest)
{
    CScratchFolder scratch;
    const std::filesystem::path folder = scratch.Path() / "ModuleLibraries";
    CModuleLibraryStore missing;
    // A folder that does not exist gives no libraries and no message.
    missing.LoadFolder(folder);
    EXPECT_TRUE(missing.GetLibraries().empty());
    EXPECT_TRUE(missing.GetMessages().empty());

    // A directory named like a library file is skipped without a message.
    std::filesystem::create_directories(folder / "sub.KRVlib");
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    };
    const std::string library = LibraryLines("Acme", "1", "") + ModuleLines("\\M.KRVmod", MakeModuleFile("M", "", {}));
    write("b.KRVlib", library);
    write("a.KRVlib", "// Manufacturer: Broken\n");
    write("c.krvlib", library);
    write("d.txt", library);

    CModuleLibraryStore store;
    store.LoadFolder(folder);
    ASSERT_EQ(store.GetLibraries().size(), 1u);
    EXPECT_EQ(store.GetLibraries()[0]->manufacturer, "Acme");
    ASSERT_EQ(store.GetMessages().size(), 1u);
    EXPECT_NE(store.GetMessages()[0].find("\"a.KRVlib\", line 2"), std::string::npos);
}

TEST(LibraryModule, ReadsVersionOneRecordsWithoutTheVersionTwoFields)
{
    // The record is written field by field in version-one order: version, two texts before the
    // notes, channel count, one more word, password record, six channel bytes, six names, gain
    // record, delay record and identifier.
    CXPArchive out;
    out.WriteInt(1);
    out.WriteString("first");
    out.WriteString("Name");
    out.WriteString("Notes");
    out.WriteInt(2);
    out.WriteInt(7);
    out.WriteInt(1); // password record: base64 of "pw"
    out.WriteInt(4);
    out.WriteBytes("cHc=", 4);
    for (int i = 0; i < 6; ++i)
        out.WriteByte(char(i + 1));
    for (const char* name : {"L", "R", "", "", "", ""})
        out.WriteString(name);
    out.WriteInt(1); // gain
    for (int v : {-600, 0, 0})
        out.WriteInt(v);
    out.WriteByte(1);
    out.WriteByte(0);
    out.WriteInt(1); // delay
    out.WriteInt(1500);
    out.WriteInt(0);
    out.WriteByte(0);
    CUUID id(false);
    id.Serialize(out);
    const std::vector<char> bytes = out.ReadAll();

    CXPArchive in(bytes.data(), int32_t(bytes.size()));
    CLibraryModule record;
    record.Serialize(in);
    EXPECT_EQ(record.displayName, "Name");
    EXPECT_EQ(record.thirdText, "Notes");
    EXPECT_EQ(record.channelCount, 2);
    EXPECT_EQ(record.password, "pw");
    EXPECT_EQ(record.channelNames[1], "R");
    EXPECT_EQ(record.channelBytes[5], 6);
    EXPECT_EQ(record.gain.gain, -600);
    EXPECT_EQ(record.delay.delay, 1500);
    EXPECT_EQ(record.identifier, id);
    // Nothing may be left unread, so a version-one record has no version-two fields for the reader
    // to take.
    EXPECT_EQ(in.GetRemaining(), 0u);

    // Cut anywhere, the record is refused rather than half read.
    for (size_t cut : {size_t(10), bytes.size() - 1}) {
        CXPArchive shortIn(bytes.data(), int32_t(cut));
        CLibraryModule partial;
        EXPECT_THROW(partial.Serialize(shortIn), CArchiveError);
    }
}

} // namespace

namespace {

// The model reads the libraries of the application-data folder once, when it
// is built, and writes each refusal to its log.
TEST(ModuleLibraryStore, TheModelReadsTheLibrariesOfTheDataFolderWhenBuilt)
{
    CScratchFolder home;
    ScopedEnvironment environment;
    // Pointing XDG_DATA_HOME at the scratch folder puts GetModuleLibraryFolder, and the log the
    // model writes, inside it.
    environment.Set("XDG_DATA_HOME", home.Path().string());
    const std::filesystem::path folder = GetModuleLibraryFolder();
    std::filesystem::create_directories(folder);
    // Short has an empty channel and one of 200 words, so it keeps families 2 and 8. Long, with
    // 300 words, keeps only family 8.
    std::ofstream(folder / "good.KRVlib", std::ios::binary)
        << LibraryLines("Acme", "1", "") + ModuleLines("\\Short.KRVmod", MakeModuleFile("M", "", {{}, {200}})) +
               ModuleLines("\\Long.KRVmod", MakeModuleFile("M", "", {{300}}));
    std::ofstream(folder / "bad.KRVlib", std::ios::binary) << "// Relative path: \\M.KRVmod\n";

    // Nothing installed by the test: the module family's registration on the start path installed the reader of the
    // modules' channel records.
    CCore core;
    // The returned pointer keeps this tree alive after the model loads a new one.
    const auto libraries = core.GetModuleLibraries();
    ASSERT_EQ(libraries->GetLibraries().size(), 1u);
    EXPECT_EQ(libraries->GetLibraries()[0]->manufacturer, "Acme");
    const auto& items = libraries->GetLibraries()[0]->folders.at(0)->items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->familyMask, ModuleBit(FamilyId{2}) | ModuleBit(FamilyId{8}));
    EXPECT_EQ(items[1]->familyMask, ModuleBit(FamilyId{8}));
    std::ifstream in(GetLogFilePath(), std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(log.find("Module library \"bad.KRVlib\", line 1: a module comes before any manufacturer line."),
              std::string::npos)
        << log;

    // Read again, the model shares a new tree; whoever holds the old one keeps it.
    std::filesystem::remove(folder / "good.KRVlib");
    // After good.KRVlib is removed and the libraries are loaded again, the model's tree is empty
    // while the tree held above still has its library.
    core.LoadModuleLibraries();
    EXPECT_TRUE(core.GetModuleLibraries()->GetLibraries().empty());
    EXPECT_EQ(libraries->GetLibraries().size(), 1u);
}

} // namespace
