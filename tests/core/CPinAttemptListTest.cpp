/*
 * Tests CPinAttemptList, which counts wrong PIN entries for each device MAC and locks a device out
 * for five minutes on every third wrong entry. It saves the list to a file when attempts are
 * recorded or reset. The fixture points every list at one scratch file and at a clock that returns
 * m_now. A test moves time by changing m_now, and it stands in for a restart by loading a second
 * list from the same file. The later tests write the file's bytes directly to pin its layout and
 * to check that damaged or extreme contents load as empty or without overflow.
 */
#include "core/CPinAttemptList.h"

#include "foundation/types/CMACAddress.h"
#include "foundation/types/ErrorLog.h"
#include "platform/WriteFileAtomically.h"
#include "tests/core/GoldenBytes.h"
#include "tests/support/CScratchFolder.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

// Named: the test program is built a few files at a time as one unit.
namespace c_pin_attempt_list_test {

using namespace std::string_literals;
using boost::posix_time::ptime;
using boost::posix_time::seconds;
using boost::posix_time::time_from_string;

const CMACAddress kDevice(0x00, 0x1B, 0x44, 0x11, 0x3A, 0xB7);
const CMACAddress kOtherDevice(0x00, 0x1B, 0x44, 0x11, 0x3A, 0xB8);

// Reads the whole file as raw bytes. If the file is missing the stream fails to open, the iterator
// range is empty, and the result is an empty string.
std::string PinListReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Truncates first, so a shorter damaged image fully replaces any longer image written before
    // it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class CPinAttemptListTest : public testing::Test {
protected:
    // The fixture's own list is attached at construction, so each test starts with m_list already
    // using the scratch path and the test clock.
    CPinAttemptListTest() { Attach(m_list); }

    // Every list in a test shares the file and the test's clock.
    void Attach(CPinAttemptList& list)
    {
        list.SetPath(m_path);
        // The lambda captures this rather than a copy of m_now, so a change to m_now after Attach
        // is seen on the list's next call.
        list.SetClock([this] { return m_now; });
    }

    void WrongPins(int n, const CMACAddress& mac = kDevice)
    {
        for (int i = 0; i < n; ++i)
            m_list.RecordWrongAttempt(mac);
    }

    // Declared before m_path, whose initializer uses it; members are initialized in declaration
    // order.
    CScratchFolder m_folder;
    std::filesystem::path m_path = m_folder / "ErrorLog.bin";
    ptime m_now = time_from_string("2024-03-01 10:00:00");
    CPinAttemptList m_list;
};

TEST_F(CPinAttemptListTest, EveryThirdWrongPinLocksForFiveMinutes)
{
    WrongPins(2);
    EXPECT_FALSE(m_list.IsLockedOut(kDevice));

    WrongPins(1);
    EXPECT_TRUE(m_list.IsLockedOut(kDevice));
    EXPECT_FALSE(m_list.IsLockedOut(kOtherDevice));
    // The lock still holds at 299 seconds and ends at exactly 300.
    m_now += seconds(299);
    EXPECT_TRUE(m_list.IsLockedOut(kDevice));
    m_now += seconds(1);
    EXPECT_FALSE(m_list.IsLockedOut(kDevice));

    // The two tries after a lock-out are checked; the sixth wrong one locks again.
    WrongPins(1);
    EXPECT_FALSE(m_list.IsLockedOut(kDevice));
    WrongPins(1);
    EXPECT_FALSE(m_list.IsLockedOut(kDevice));
    WrongPins(1);
    EXPECT_TRUE(m_list.IsLockedOut(kDevice));
    // The count is not reset when a lock ends. The one entry for kDevice reaches 6, and 6 is again
    // a multiple of three.
    ASSERT_EQ(m_list.GetEntries().size(), 1u);
    EXPECT_EQ(m_list.GetEntries()[0].count, 6);
}

TEST_F(CPinAttemptListTest, LockOutOutlastsAReloadOfTheList)
{
    WrongPins(3);
    // Two minutes into the lock, a fresh list loaded from the file still sees it. 180 more seconds
    // reaches the five-minute end.
    m_now += seconds(120);

    CPinAttemptList restarted;
    Attach(restarted);
    restarted.Load();
    EXPECT_TRUE(restarted.IsLockedOut(kDevice));
    m_now += seconds(180);
    EXPECT_FALSE(restarted.IsLockedOut(kDevice));
}

TEST_F(CPinAttemptListTest, AListThatCannotBeSavedKeepsTheOldFileCountsOnAndIsLogged)
{
    WrongPins(1);
    const std::string saved = PinListReadFile(m_path);
    std::vector<std::string> logged;
    SetErrorLogWriter([&logged](const std::string& line) { logged.push_back(line); });
    // The hook fails only the write step, with ENOSPC. Each of the next two saves therefore fails
    // and logs one line, and the file keeps the image saved after the first wrong PIN.
    SetAtomicWriteFaultHook(
        [](AtomicWriteStep step, const std::filesystem::path&) { return step == AtomicWriteStep::Write ? ENOSPC : 0; });
    WrongPins(2);
    SetAtomicWriteFaultHook({});
    SetErrorLogWriter({});

    // The count in memory still reaches three and locks, so a failed save does not undo the
    // attempt.
    EXPECT_TRUE(m_list.IsLockedOut(kDevice));
    EXPECT_EQ(PinListReadFile(m_path), saved);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("Wrong-PIN list not saved: cannot write file " + m_path.string()), std::string::npos)
        << logged[0];
}

TEST_F(CPinAttemptListTest, ClockSetBackKeepsTheLock)
{
    WrongPins(3);
    // Moving the clock back an hour puts now before the lock's start, and the lock still holds
    // instead of being taken as over.
    m_now -= seconds(3600);
    EXPECT_TRUE(m_list.IsLockedOut(kDevice));
}

TEST_F(CPinAttemptListTest, RightPinForgetsTheWrongOnes)
{
    WrongPins(2);
    WrongPins(1, kOtherDevice);
    // Reset drops kDevice's entry. The next two wrong PINs count from zero and do not lock, and
    // the re-added entry is stored after kOtherDevice's entry.
    m_list.ResetAttempts(kDevice);
    WrongPins(2);
    EXPECT_FALSE(m_list.IsLockedOut(kDevice));

    CPinAttemptList reloaded;
    Attach(reloaded);
    reloaded.Load();
    ASSERT_EQ(reloaded.GetEntries().size(), 2u);
    EXPECT_EQ(reloaded.GetEntries()[0].mac, kOtherDevice);
    EXPECT_EQ(reloaded.GetEntries()[1].mac, kDevice);
    EXPECT_EQ(reloaded.GetEntries()[1].count, 2);
}

TEST_F(CPinAttemptListTest, OfflinePlaceholderIsNeverCountedNorSaved)
{
    // A default MAC is the offline placeholder. Attempts on it are dropped, nothing locks, and no
    // file is ever created.
    const CMACAddress none;
    WrongPins(3, none);
    EXPECT_FALSE(m_list.IsLockedOut(none));
    EXPECT_TRUE(m_list.GetEntries().empty());
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

// The stored bytes of one entry: version, MAC record, count, 64-bit time.
GoldenBytes& Entry(GoldenBytes& bytes, int32_t count, int32_t lockOutTime)
{
    // The two leading words of 1 are the entry's version and the MAC record's own version. The
    // time is written as a low and a high 32-bit word, and the high word here is always 0.
    return bytes.Int(1).Int(1).Raw({0x00, 0x1B, 0x44, 0x11, 0x3A, 0xB7}).Int(count).Int(lockOutTime).Int(0);
}

std::string AsString(const std::vector<char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(CPinAttemptListTest, FileHoldsMacCountAndLockOutSecondsSinceTheTenthOfJanuary2000)
{
    // The clock is set 100 seconds after the file's epoch, so the third wrong PIN stores 100: the
    // time stored is when the lock began, not when it ends.
    m_now = time_from_string("2000-01-10 00:01:40");
    WrongPins(3);
    GoldenBytes expected;
    // List header: list version 1, then an entry count of 1.
    expected.Header().Int(1).Int(1);
    Entry(expected, 3, 100);
    EXPECT_EQ(PinListReadFile(m_path), AsString(expected.Get()));
}

TEST_F(CPinAttemptListTest, DamagedFileGivesAnEmptyList)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Builds a one-entry image whose list header claims the given version and count, so one header
    // field can be damaged while the entry stays intact.
    auto list = [](int32_t version, int32_t count) {
        GoldenBytes bytes;
        bytes.Header().Int(version).Int(count);
        return Entry(bytes, 3, 100).Get();
    };
    const std::vector<char> one = list(1, 1);
    // Every case must load with no entries at all. A count larger than the data, a count near
    // INT32_MAX or a negative count rejects the whole file rather than keeping a partial list.
    const Case cases[] = {
        {"empty file", ""},
        {"header only", AsString(GoldenBytes().Header().Get())},
        {"random bytes", "\x5A\xC3\x01\x00\xFF\xFF\xFF\x7F garbage garbage garbage garbage"s},
        {"count beyond the data", AsString(list(1, 2))},
        {"huge count", AsString(list(1, 0x7FFFFFFF))},
        {"negative count", AsString(list(1, -5))},
        {"unknown list version", AsString(list(2, 1))},
        {"entry cut short", AsString(one).substr(0, one.size() - 5)},
    };
    // A new list for each case, so entries from one case cannot carry into the next.
    for (const Case& c : cases) {
        WriteFile(m_path, c.bytes);
        CPinAttemptList loaded;
        Attach(loaded);
        loaded.Load();
        EXPECT_TRUE(loaded.GetEntries().empty()) << c.what;
        EXPECT_FALSE(loaded.IsLockedOut(kDevice)) << c.what;
    }
    // The same bytes undamaged do load.
    WriteFile(m_path, AsString(one));
    // m_list reloads the undamaged image. This shows the cases above fail because of their damage
    // and not because of the entry layout.
    m_list.Load();
    EXPECT_EQ(m_list.GetEntries().size(), 1u);
}

TEST_F(CPinAttemptListTest, ExtremeCountsAndTimesOfADamagedFileDoNotOverflow)
{
    struct Case {
        const char* what;
        int32_t count;
        int32_t timeLow, timeHigh;
        bool locked;
    };
    // The time is given as low and high words: low 0 with high 0x80000000 is the smallest 64-bit
    // value, and low -1 with high 0x7FFFFFFF is the largest. 0x7FFFFFFE is a multiple of three, so
    // it is the highest count that locks.
    const Case cases[] = {
        {"a lock-out at the earliest time there is", 3, 0, int32_t(0x80000000), false},
        {"a lock-out at the latest time there is", 3, -1, 0x7FFFFFFF, true},
        {"the highest count that locks, at the earliest time", 0x7FFFFFFE, 0, int32_t(0x80000000), false},
        {"the highest count there is", 0x7FFFFFFF, 0, 0, false},
    };
    for (const Case& c : cases) {
        GoldenBytes bytes;
        // The four words of 1 are the list version, the entry count, the entry version and the MAC
        // record's version, matching the layout that Entry writes.
        bytes.Header().Int(1).Int(1).Int(1).Int(1).Raw({0x00, 0x1B, 0x44, 0x11, 0x3A, 0xB7});
        bytes.Int(c.count).Int(c.timeLow).Int(c.timeHigh);
        WriteFile(m_path, AsString(bytes.Get()));
        m_list.Load();
        ASSERT_EQ(m_list.GetEntries().size(), 1u) << c.what;
        EXPECT_EQ(m_list.IsLockedOut(kDevice), c.locked) << c.what;
        // One more wrong PIN must keep the count positive, so incrementing 0x7FFFFFFF may not wrap
        // to a negative value.
        m_list.RecordWrongAttempt(kDevice);
        EXPECT_GT(m_list.GetEntries()[0].count, 0) << c.what;
    }
}

TEST_F(CPinAttemptListTest, MissingFileGivesAnEmptyList)
{
    // No attempt has been recorded, so no file exists, and Load leaves the list empty.
    m_list.Load();
    EXPECT_TRUE(m_list.GetEntries().empty());
}

} // namespace c_pin_attempt_list_test
