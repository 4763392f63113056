/*
 * Tests of the preferences file through the main-dialog fixture. A save must write exactly the 88
 * golden bytes of version 7, and loading at OnInitDialog must read versions 1 to 7, with defaults
 * for the fields a version lacks. A bad version or a file cut inside its first 4 bytes gives one
 * OK box and all defaults, while a file cut later loads silently. Files are written raw with
 * WriteFile and compared byte for byte with the golden bytes from PreferencesOfVersion.
 */
#include "core/CCore.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/PreferencesBytes.h"
#include "tests/support/ScopedModalScript.h"

#include <fstream>
#include <iterator>

// Named: the test program is built a few files at a time as one unit.
namespace preferences_file_test {

// The bytes as the file holds them.
std::string Stored(const GoldenBytes& bytes)
{
    // Copies each golden byte into one char, so the result compares directly with ReadFile's
    // output.
    return std::string(bytes.Get().begin(), bytes.Get().end());
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The preferences folder may not exist yet in a fresh fixture.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(MainDlgTest, TheFileIsVersionSevenInEightyEightBytes)
{
    CWatchedMainDlg dlg;
    CAppPreferences& prefs = dlg.GetCore().GetPreferences();
    prefs = SamplePreferences();
    prefs.windowPlacement = SamplePreferences().windowPlacement;
    ASSERT_TRUE(dlg.GetCore().SavePreferences(CMainDlg::GetAppPrefsPath()));
    EXPECT_EQ(CMainDlg::GetAppPrefsPath(), PrefsPath());
    const std::string expected = Stored(PreferencesOfVersion(7));
    // Checked before the content, so a changed golden table fails on its size with a clear
    // message.
    ASSERT_EQ(expected.size(), 88u);
    EXPECT_EQ(ReadFile(PrefsPath()), expected);
    // Replaced in one step: no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PrefsPath().parent_path()),
                            std::filesystem::directory_iterator()),
              std::count_if(std::filesystem::directory_iterator(PrefsPath().parent_path()),
                            std::filesystem::directory_iterator(),
                            [](const auto& e) { return e.path().filename() != "AppPrefs.dat"; }) +
                  1);
}

TEST_F(MainDlgTest, OlderFilesLoadAtStartWithDefaultsForWhatTheyLack)
{
    // The field values expected after loading a file of this version.
    struct Case {
        int32_t version;
        bool qAsBandwidth;
        int32_t goOnlineMode, delayUnit;
        bool textBoxes, showFir, globalMute;
    };
    // Written fields are all off their defaults, so a default shows where a version stops.
    const Case cases[] = {
        {1, false, 2, 0, true, false, true}, {2, true, 2, 0, true, false, true},  {3, true, 1, 0, true, false, true},
        {4, true, 1, 2, true, false, true},  {5, true, 1, 2, false, false, true}, {6, true, 1, 2, false, true, true},
        {7, true, 1, 2, false, true, false},
    };
    // The autosave minutes and window placement are held by every version. In the later fields a
    // default shows where a version stops. For example, version 3 already gives goOnlineMode 1,
    // but delayUnit stays at its default 0 until version 4 gives 2.
    for (const Case& c : cases) {
        WriteFile(PrefsPath(), Stored(PreferencesOfVersion(c.version)));
        CWatchedMainDlg dlg;
        // OnInitDialog loads the file at PrefsPath.
        dlg.OnInitDialog();
        const CAppPreferences& p = dlg.GetCore().GetPreferences();
        EXPECT_EQ(p.autosaveMinutes, 5) << c.version;
        EXPECT_EQ(p.windowPlacement.normalPosition, CIntRect(10, 20, 810, 620)) << c.version;
        EXPECT_EQ(p.qAsBandwidth, c.qAsBandwidth) << c.version;
        EXPECT_EQ(p.goOnlineMode, c.goOnlineMode) << c.version;
        EXPECT_EQ(p.delayUnit, c.delayUnit) << c.version;
        EXPECT_EQ(p.textBoxesAsFaders, c.textBoxes) << c.version;
        EXPECT_EQ(p.showFirConfiguration, c.showFir) << c.version;
        EXPECT_EQ(p.showGlobalMute, c.globalMute) << c.version;
    }
}

TEST_F(MainDlgTest, AnUnknownVersionOrACutHeaderWarnsAndStartsWithDefaults)
{
    const std::string full = Stored(PreferencesOfVersion(7));
    std::string newer = full;
    // Byte 4 is overwritten with 8, and with 0 below, to give versions the loader refuses.
    newer[4] = 8;
    std::string zero = full;
    zero[4] = 0;
    // Each of the four files gives exactly one OK box, after which autosave is 0, the placement is
    // empty and goOnlineMode is 2.
    for (const std::string& bytes : {newer, zero, full.substr(0, 4), std::string()}) {
        SCOPED_TRACE(bytes.size());
        WriteFile(PrefsPath(), bytes);
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        CWatchedMainDlg dlg;
        dlg.OnInitDialog();
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, "Cannot open file (probably created in a more recent version)");
        EXPECT_EQ(modals->Asked()[0].type & MB_TYPEMASK, MB_OK);
        const CAppPreferences& p = dlg.GetCore().GetPreferences();
        EXPECT_EQ(p.autosaveMinutes, 0);
        EXPECT_EQ(p.windowPlacement, CWindowPlacement());
        EXPECT_EQ(p.goOnlineMode, 2);
    }
}

TEST_F(MainDlgTest, AFileCutInItsFieldsLoadsWhatItHoldsWithoutAWarning)
{
    const std::string full = Stored(PreferencesOfVersion(7));
    // Every cut from 5 to 87 bytes loads without a box. A file of at least 12 bytes already
    // carries the autosave minutes of 5.
    for (size_t keep = 5; keep < full.size(); ++keep) {
        WriteFile(PrefsPath(), full.substr(0, keep));
        CWatchedMainDlg dlg;
        dlg.OnInitDialog(); // the unscripted-modal guard fails the test on any box
        if (keep >= 12) {
            EXPECT_EQ(dlg.GetCore().GetPreferences().autosaveMinutes, 5) << keep;
        }
    }
}

} // namespace preferences_file_test
