/*
 * Drives a log writer against a file in a scratch folder, using a clock that is either fixed or
 * stepped by hand, and checks both what lands in the file and what GetContent reports. Each line
 * is prefixed with the date, the time to the second and a dash, and ends in CR LF. The file keeps
 * lines from earlier runs and takes new lines as appends; it is rewritten whole only when the size
 * limit makes old lines go. Runs of the same line are summed up in one line, lines that cannot be
 * written wait in memory, and lines may come from several threads at once.
 */
#include "core/CLogWriter.h"

#include "platform/WriteFileAtomically.h"
#include "tests/support/CScratchFolder.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Reads the file as raw bytes, so CR LF pairs are compared exactly as written; a missing file
// gives an empty string.
std::string LogReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CLogWriterTest : public testing::Test {
protected:
    CLogWriterTest()
    {
        m_log.SetPath(m_path);
        // The clock holds a quarter second that the line prefix never shows.
        m_log.SetClock([] { return time_from_string("2024-01-05 14:03:07.250"); });
    }

    // The folder is declared first because the path is built from it. The log comes last, so it is
    // destroyed before the folder it writes into.
    CScratchFolder m_folder;
    std::filesystem::path m_path = m_folder / "Logfile.txt";
    CLogWriter m_log;
};

TEST_F(CLogWriterTest, LineIsLocalTimeDashTextAndCrLf)
{
    m_log.WriteLine("Quorline Started");
    // The date comes out as year, short month name and day, and the time drops the clock's
    // fraction of a second.
    const std::string expected = "2024-Jan-05 14:03:07 - Quorline Started\r\n";
    EXPECT_EQ(m_log.GetContent(), expected);
    EXPECT_EQ(LogReadFile(m_path), expected);
}

TEST_F(CLogWriterTest, LineFeedsInTheTextGetACarriageReturn)
{
    // A line feed in the text gains a carriage return, and the text after it gets no prefix of its
    // own. An empty text still gets a prefix.
    m_log.WriteLine("first\nsecond");
    m_log.WriteLine("");
    EXPECT_EQ(LogReadFile(m_path), "2024-Jan-05 14:03:07 - first\r\nsecond\r\n"
                                   "2024-Jan-05 14:03:07 - \r\n");
}

TEST_F(CLogWriterTest, LinesFromAnEarlierRunAreKept)
{
    {
        std::ofstream out(m_path, std::ios::binary);
        out << "old line\r\n";
    }
    m_log.WriteLine("new line");
    EXPECT_EQ(LogReadFile(m_path), "old line\r\n2024-Jan-05 14:03:07 - new line\r\n");
}

TEST_F(CLogWriterTest, FileOverTheLimitLosesItsOldestLinesOnTheNextWrite)
{
    // About 60 KB of numbered lines from earlier runs.
    std::string old;
    int lines = 0;
    // Lines are added until the old text reaches 60 KB, above the 50 KB limit the test expects.
    while (old.size() < 60 * 1024)
        old += "line " + std::to_string(lines++) + " of an earlier run\r\n";
    {
        std::ofstream out(m_path, std::ios::binary);
        out << old;
    }

    m_log.WriteLine("newest");

    const std::string content = LogReadFile(m_path);
    EXPECT_EQ(content, m_log.GetContent());
    EXPECT_LT(content.size(), 50u * 1024);
    // Only whole lines went, oldest first: what is left is an unbroken tail
    // of the old file followed by the new line.
    const std::string newLine = "2024-Jan-05 14:03:07 - newest\r\n";
    ASSERT_GE(content.size(), newLine.size());
    EXPECT_EQ(content.substr(content.size() - newLine.size()), newLine);
    const std::string keptOld = content.substr(0, content.size() - newLine.size());
    EXPECT_EQ(old.substr(old.size() - keptOld.size()), keptOld);
    EXPECT_EQ(keptOld.rfind("line ", 0), 0u);
    // Down to three quarters of the limit, so that the next trim is a quarter of the limit away, and no further:
    // one more old line would reach that mark.
    EXPECT_LT(content.size(), 50u * 1024 / 4 * 3);
    // Searches back from just before the newline that ends the last dropped line, to find where
    // that dropped line starts. withOneMore is the size the file would have had if that line had
    // been kept.
    const size_t previousLine = old.rfind('\n', old.size() - keptOld.size() - 1 - 1);
    const size_t withOneMore = old.size() - (previousLine + 1) + newLine.size();
    EXPECT_GE(withOneMore, 50u * 1024 / 4 * 3);
}

// The inode of the file: an atomic rewrite replaces the file (a new inode), an append keeps it.
ino_t InodeOf(const std::filesystem::path& path)
{
    struct stat info {};
    // A failed stat gives 0, which the test treats as a missing file.
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(CLogWriterTest, LinesAreAppendedAndTheFileIsRewrittenOnlyWhenOldLinesGo)
{
    // The limit is in kilobytes, 4 KB here, small enough that 400 lines pass through it many times
    // over.
    m_log.SetSizeLimit(4);
    m_log.WriteLine("first");
    const ino_t first = InodeOf(m_path);
    ASSERT_NE(first, 0u);
    int rewrites = 0;
    ino_t inode = first;
    for (int i = 0; i < 400; ++i) {
        m_log.WriteLine("line " + std::to_string(i) + " of a log that fills up");
        const ino_t now = InodeOf(m_path);
        // A changed inode means a rewrite replaced the file rather than appending to it.
        rewrites += now != inode;
        inode = now;
        ASSERT_EQ(LogReadFile(m_path), m_log.GetContent()) << "after line " << i;
    }
    // About 16 KB went through a 4 KB log: each rewrite makes room for a quarter of it, so about 16 rewrites, not
    // one per line.
    EXPECT_GE(rewrites, 10);
    EXPECT_LE(rewrites, 20);
    EXPECT_LT(LogReadFile(m_path).size(), 4u * 1024);
}

TEST_F(CLogWriterTest, RepeatsOfALineAreCountedInOneLine)
{
    // The first line is written and the next 9999 are only counted. Their summary goes out as soon
    // as a different line arrives, just before that line.
    m_log.WriteLine("Short frame from 127.0.0.2");
    for (int i = 0; i < 9999; ++i)
        m_log.WriteLine("Short frame from 127.0.0.2");
    m_log.WriteLine("Connection to 127.0.0.2 closed");
    m_log.WriteLine("Short frame from 127.0.0.2"); // not a repeat of the line before any more
    EXPECT_EQ(LogReadFile(m_path), "2024-Jan-05 14:03:07 - Short frame from 127.0.0.2\r\n"
                                   "2024-Jan-05 14:03:07 - The line above came 9999 more times\r\n"
                                   "2024-Jan-05 14:03:07 - Connection to 127.0.0.2 closed\r\n"
                                   "2024-Jan-05 14:03:07 - Short frame from 127.0.0.2\r\n");
}

TEST_F(CLogWriterTest, RepeatsAreCountedAtLeastOnceAMinuteAndWhenTheLogCloses)
{
    // The clock moves one second per line. The line at 14:03:07 is written. The repeat at
    // 14:04:08, the first one more than a minute later, closes a summary of the 61 repeats from
    // 14:03:08 on. The 29 repeats from 14:04:09 to 14:04:37 are summed up when the log is
    // destroyed at the end of the block.
    ptime now = time_from_string("2024-01-05 14:03:07");
    const std::filesystem::path path = m_folder / "Other.txt";
    {
        CLogWriter log;
        log.SetPath(path);
        log.SetClock([&now] { return now; });
        log.WriteLine("flood");
        for (int second = 1; second <= 90; ++second) {
            now += boost::posix_time::seconds(1);
            log.WriteLine("flood");
        }
    }
    EXPECT_EQ(LogReadFile(path), "2024-Jan-05 14:03:07 - flood\r\n"
                                 "2024-Jan-05 14:04:08 - The line above came 61 more times\r\n"
                                 "2024-Jan-05 14:04:37 - The line above came 29 more times\r\n");
}

TEST_F(CLogWriterTest, ControlCharactersAndBytesThatAreNotUtf8BecomeQuestionMarks)
{
    // NUL, 0x01 and 0x7F each become one question mark. So do an unfinished sequence, each stray
    // continuation byte, each byte of an overlong form or a surrogate, and a carriage return. A
    // tab and valid UTF-8 are kept.
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {std::string("R7A\0\x01\x7F name", 11), "R7A??? name"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"}, // UTF-8 stays
        {"cut \xC3", "cut ?"},
        {"lone \x80\xBF tail", "lone ?? tail"},
        {"overlong \xC0\xAF", "overlong ??"},
        {"surrogate \xED\xA0\x80", "surrogate ???"},
        {"tab\tstays\rcr", "tab\tstays?cr"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case keeps each file to a single line.
        CScratchFolder folder;
        CLogWriter log;
        log.SetPath(folder / "Logfile.txt");
        log.SetClock([] { return time_from_string("2024-01-05 14:03:07"); });
        log.WriteLine(c.text);
        EXPECT_EQ(LogReadFile(folder / "Logfile.txt"), "2024-Jan-05 14:03:07 - " + c.written + "\r\n") << c.written;
    }
}

TEST_F(CLogWriterTest, SizeLimitZeroWritesNothing)
{
    // With a limit of 0 the line is neither kept in memory nor written, and no file is made.
    m_log.SetSizeLimit(0);
    m_log.WriteLine("ignored");
    EXPECT_EQ(m_log.GetContent(), "");
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(CLogWriterTest, UnwritableFileKeepsTheLinesForTheNextWrite)
{
    // The folder does not exist, so the write fails, and the writer does not create the folder.
    m_log.SetPath(m_folder / "missing-folder" / "Logfile.txt");
    m_log.WriteLine("kept in memory");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing-folder"));

    m_log.SetPath(m_path);
    m_log.WriteLine("then written");
    EXPECT_EQ(LogReadFile(m_path), "2024-Jan-05 14:03:07 - kept in memory\r\n"
                                   "2024-Jan-05 14:03:07 - then written\r\n");
    // The file is replaced through a temporary one that does not stay behind.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(m_folder.Path()), std::filesystem::directory_iterator()), 1);
}

// Counts the whole-file writes of the log at `name` that were tried, as long as it lives.
class CountedLogRewrites {
public:
    explicit CountedLogRewrites(std::string name)
    {
        // Counts only the target check for files of this name, so other files written meanwhile do
        // not add to the tally.
        SetAtomicWriteFaultHook([this, name](AtomicWriteStep step, const std::filesystem::path& target) {
            if (step == AtomicWriteStep::CheckTarget && target.filename() == name)
                ++tried;
            return 0;
        });
    }
    // Clears the hook, because the lambda holds this and must not be called after the counter is
    // gone.
    ~CountedLogRewrites() { SetAtomicWriteFaultHook({}); }
    std::atomic<int> tried{0};
};

// A file that cannot be written (a full disk, a folder gone) is not asked again at every line: the lines wait in
// memory for the pause after a failed write, and then all go out with the first write the disk takes.
TEST_F(CLogWriterTest, AFailedWriteLeavesTheFileAloneForAPauseThenWritesEveryKeptLine)
{
    const std::filesystem::path folder = m_folder / "gone";
    const std::filesystem::path path = folder / "Logfile.txt";
    CountedLogRewrites rewrites("Logfile.txt");
    ptime now = time_from_string("2024-01-05 14:03:07");
    CLogWriter log;
    log.SetClock([&now] { return now; });
    log.SetPath(path);
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        log.WriteLine("frame " + std::to_string(i) + " ignored");
        expected +=
            "2024-Jan-05 14:03:0" + std::to_string(7 + i / 10) + " - frame " + std::to_string(i) + " ignored\r\n";
        now += boost::posix_time::milliseconds(100);
    }
    EXPECT_EQ(rewrites.tried, 0) << "a failed write is not tried again at the next line";

    std::filesystem::create_directory(folder);
    // The clock now reads 14:03:16, nine seconds after the first line. Although the folder is
    // back, the writer does not try the file yet.
    now += boost::posix_time::seconds(7);
    log.WriteLine("still in the pause");
    expected += "2024-Jan-05 14:03:16 - still in the pause\r\n";
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(rewrites.tried, 0);

    // At 14:03:17, ten seconds after the first line, one whole-file write carries all 22 kept
    // lines in order.
    now += boost::posix_time::seconds(1);
    log.WriteLine("after the pause");
    expected += "2024-Jan-05 14:03:17 - after the pause\r\n";
    EXPECT_EQ(LogReadFile(path), expected) << "every kept line, in order";
    EXPECT_EQ(rewrites.tried, 1);
    log.WriteLine("appended");
    EXPECT_EQ(rewrites.tried, 1) << "a file in step takes the next line as an append";
    EXPECT_EQ(log.GetContent(), LogReadFile(path));
}

// Lines kept in the pause after a failed write are not lost when the log closes: it makes one last try.
TEST_F(CLogWriterTest, LinesKeptInThePauseGetALastTryWhenTheLogCloses)
{
    const std::filesystem::path folder = m_folder / "gone";
    const std::filesystem::path path = folder / "Logfile.txt";
    {
        // The log lives only in this block, so its destruction makes the last try before the file
        // is read.
        CLogWriter log;
        log.SetClock([] { return time_from_string("2024-01-05 14:03:07"); });
        log.SetPath(path);
        log.WriteLine("refused");
        std::filesystem::create_directory(folder);
        // This line falls in the pause after the failed write, so it only waits in memory.
        log.WriteLine("kept");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(LogReadFile(path), "2024-Jan-05 14:03:07 - refused\r\n2024-Jan-05 14:03:07 - kept\r\n");
}

TEST_F(CLogWriterTest, LinesFromSeveralThreadsArriveWhole)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i)
                m_log.WriteLine("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (std::thread& thread : threads)
        thread.join();

    const std::string content = LogReadFile(m_path);
    EXPECT_EQ(content, m_log.GetContent());
    for (int t = 0; t < kThreads; ++t) {
        size_t from = 0;
        for (int i = 0; i < kLines; ++i) {
            // The search starts at the time, since every line has the same prefix, and begins just
            // past the previous line of the same thread.
            const std::string line = "14:03:07 - thread " + std::to_string(t) + " line " + std::to_string(i) + "\r\n";
            const size_t at = content.find(line, from);
            ASSERT_NE(at, std::string::npos) << line;
            from = at + line.size(); // each thread's lines stay in its own order
        }
    }
    // Exactly 80 line ends, so no line was split or lost.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), kThreads * kLines);
}

TEST_F(CLogWriterTest, ContentShowsAnEarlierRunsLinesBeforeAnythingIsWritten)
{
    {
        std::ofstream out(m_path, std::ios::binary);
        out << "old line\r\n";
    }
    // GetContent already shows the file's old line before the writer has written anything.
    EXPECT_EQ(m_log.GetContent(), "old line\r\n");
    m_log.WriteLine("new line");
    EXPECT_EQ(m_log.GetContent(), "old line\r\n2024-Jan-05 14:03:07 - new line\r\n");
    EXPECT_EQ(LogReadFile(m_path), m_log.GetContent());
}

TEST_F(CLogWriterTest, LinesWrittenBeforeThePathIsSetFollowTheFilesLines)
{
    {
        std::ofstream out(m_path, std::ios::binary);
        out << "old line\r\n";
    }
    CLogWriter log;
    log.SetClock([] { return time_from_string("2024-01-05 14:03:07"); });
    // This line is written before any path is set, so it waits in memory and lands after the
    // file's old line once the path is set.
    log.WriteLine("early");
    log.SetPath(m_path);
    log.WriteLine("late");
    EXPECT_EQ(LogReadFile(m_path), "old line\r\n2024-Jan-05 14:03:07 - early\r\n2024-Jan-05 14:03:07 - late\r\n");
}

} // namespace
