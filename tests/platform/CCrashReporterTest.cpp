/*
 * Tests the crash reporter in three ways. The pure naming of a report from a program path and a
 * UTC time is checked directly. Install must refuse an overlong path. Death tests raise fatal
 * signals in a child process, and each must leave exactly one .dmp file beside the program, naming
 * the program and the signal and holding a backtrace. The two helpers list a folder's .dmp files
 * and read a report whole.
 */
#include "platform/CAppFolders.h"
#include "platform/CCrashReporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// 14:03:09 UTC on 2 March 2024.
constexpr std::time_t kMarch2024 = 1709388189;

// Lists only the folder's direct entries with the .dmp extension, without recursing.
std::vector<fs::path> Reports(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".dmp")
            found.push_back(entry.path());
    return found;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(CCrashReporterTest, TheReportIsNamedAfterTheProgramAndTheUtcTime)
{
    // The cases expect the program's extension to be dropped (app.exe gives app) while dots in
    // folder names stay (v2.2). Times are formatted as UTC YYYYMMDD_HHMMSS. The case with
    // 4107456000 lies beyond the range of a signed 32-bit time, and 0 is the epoch.
    const struct {
        const char* program;
        std::time_t time;
        const char* expected;
    } cases[] = {
        {"/opt/x/app.exe", kMarch2024, "/opt/x/app_20240302_140309.dmp"},
        {"/opt/sondera/sondera", kMarch2024, "/opt/sondera/sondera_20240302_140309.dmp"},
        {"/opt/v2.2/sondera", 946684799, "/opt/v2.2/sondera_19991231_235959.dmp"},
        {"/opt/sondera/sondera", 4107456000, "/opt/sondera/sondera_21000228_000000.dmp"},
        {"/opt/sondera/sondera", 0, "/opt/sondera/sondera_19700101_000000.dmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCrashReporter::ReportPath(c.program, c.time), c.expected);
}

TEST(CCrashReporterTest, APathTooLongForAReportIsRefused)
{
    // A 5000-character file name is expected to make Install return false.
    EXPECT_FALSE(CCrashReporter::Install("/tmp/" + std::string(5000, 'a')));
}

TEST(CCrashReporterTest, AFatalSignalLeavesAReportWithABacktraceBesideTheProgram)
{
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGSEGV, "11 (SIGSEGV)"}, {SIGABRT, "6 (SIGABRT)"}, {SIGFPE, "8 (SIGFPE)"}};
    for (const auto& c : cases) {
        // The unique temporary file's path is reused as a fresh folder for this case's program and
        // report.
        fs::path folder = CAppFolders::MakeTempFile("crash");
        fs::remove(folder);
        fs::create_directories(folder);
        const fs::path program = folder / "sondera.bin";

        // The block runs in a child process. After Install, the child must still be killed by the
        // same signal it raised, with the report written first.
        EXPECT_EXIT(
            {
                CCrashReporter::Install(program);
                std::raise(c.signal);
            },
            testing::KilledBySignal(c.signal), "")
            << c.name;

        const auto reports = Reports(folder);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        const std::string name = reports[0].filename().string();
        EXPECT_EQ(name.rfind("sondera_", 0), 0u) << name;
        // Only the length of the name is compared, because the timestamp depends on when the child
        // crashed.
        EXPECT_EQ(name.size(), std::string("sondera_20240302_140309.dmp").size()) << name;
        const std::string report = ReadAll(reports[0]);
        EXPECT_NE(report.find("Program: " + program.string()), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("Signal: ") + c.name), std::string::npos) << report;
        const size_t backtrace = report.find("Backtrace:\n");
        ASSERT_NE(backtrace, std::string::npos) << report;
        // More than 20 characters must follow the heading, so an empty backtrace fails.
        EXPECT_GT(report.size(), backtrace + 20) << "the backtrace has frames";
        fs::remove_all(folder);
    }
}
