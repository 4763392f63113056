// FIR coefficient files, the delay compensation and the configuration messages of the R7A device, offline: what a
// file gives, which delays the outputs get, and which frames the device is sent in which order.

#include "devices/r7a/R7AFir.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/devices/r7a/R7AOnlineFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>

using namespace r7a;

// Named: the test program is built a few files at a time as one unit.
namespace r7a_fir_test {

constexpr std::int32_t kOne = 16777216; // 1.0 in the coefficient format

// Rebuilds a signed value from four bytes, least significant first. The bytes are combined as
// unsigned so the top byte can be shifted without signed overflow, and the final cast gives a
// negative value when its high bit is set. Nothing checks that at + 3 is inside the vector.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::int32_t(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                        std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24);
}

// Reads two bytes, least significant first. The unsigned 16-bit cast followed by the signed one
// turns values from 0x8000 upward into negatives, so a delay or coefficient sign survives.
std::int16_t Int16At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::int16_t(std::uint16_t(bytes[at] | bytes[at + 1] << 8));
}

// Joins times copies of line; a count of zero or less gives an empty string.
std::string Repeat(const std::string& line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

struct ParseCase {
    const char* name;
    std::string text;
    // How many values the FIR mode allows per output; the same text can pass at 512 taps and fail
    // at 256.
    unsigned taps;
    FirReadResult result;
    std::vector<std::int32_t> first; // the leading coefficients on success
};

// The table pins down the parser's contract. Values may be split by commas or line ends, a CR is
// ignored, and the last value needs no line end. Any text that is not a number, such as a header,
// a comment, trailing spaces or an empty line after the last value, is reported as TooMany. Values
// are truncated toward zero: 0.1 × 2^24 = 1677721.6 gives 1677721. A sum of exactly 4 is accepted
// and 4.000001 is not, while a sum of -127 passes.
TEST(R7AFirFile, ParsesEachFileAsTheDeviceExpects)
{
    const ParseCase cases[] = {
        {"comma and CRLF", "0.5,0.5\r\n1.0\r\n", 256, FirReadResult::Ok, {kOne / 2, kOne / 2, kOne, 0}},
        {"last value without line end", "0.25\n-0.25", 256, FirReadResult::Ok, {kOne / 4, -kOne / 4, 0}},
        {"exponent and sign", "+1e-1\n-2.5E-1\n", 256, FirReadResult::Ok, {1677721, -4194304, 0}},
        {"exactly taps values", Repeat("0.001\n", 256), 256, FirReadResult::Ok, {16777, 16777}},
        {"taps values then an empty line", Repeat("0.001\n", 256) + "\n", 256, FirReadResult::TooMany, {}},
        {"one value more than taps", Repeat("0.001\n", 257), 256, FirReadResult::TooMany, {}},
        {"more taps in a longer mode", Repeat("0.001\n", 257), 512, FirReadResult::Ok, {16777}},
        {"header text", "coefficients\n0.5\n", 1024, FirReadResult::TooMany, {}},
        {"comment line", "# designed for 96k\n0.5\n", 1024, FirReadResult::TooMany, {}},
        {"two spaces before the last line end", "0.5  \n", 256, FirReadResult::TooMany, {}},
        {"a word among numbers", "0.5\nabc\n0.5\n", 256, FirReadResult::TooMany, {}},
        {"gain of exactly 4", "2.0\n2.0\n", 256, FirReadResult::Ok, {2 * kOne, 2 * kOne}},
        {"gain above 4", "2.0\n2.000001\n", 256, FirReadResult::GainTooHigh, {}},
        {"large negative sum", "-100\n-27\n", 256, FirReadResult::Ok, {-100 * kOne, -27 * kOne}},
        {"empty text", "", 256, FirReadResult::Empty, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        FirRow row;
        // 77 is a sentinel, so a parse that fails but still writes into the row is caught.
        row.fill(77);
        const FirReadResult result = ParseFIRCoefficients(c.text, row, c.taps);
        EXPECT_EQ(result, c.result);
        if (result != FirReadResult::Ok) {
            EXPECT_EQ(row[0], 77) << "a failed read leaves the row as it was";
            continue;
        }
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(row[i], c.first[i]) << i;
        // The last slot of the full-width row is checked even for 256-tap modes, so the clearing
        // must reach kFirMaxTaps and not stop at the mode's tap count. The trailing 0 in some
        // expected lists checks the first slot after the values the same way.
        EXPECT_EQ(row[kFirMaxTaps - 1], 0) << "the rest of the row is cleared";
    }
}

TEST(R7AFirFile, ValuesHaveADecimalPointWhateverTheDesktopsLocale)
{
    // The platform makes the desktop's locale the process's; one with a decimal comma must not change the values.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* found = nullptr;
    // Locale names differ between systems; the first one that setlocale accepts is used, and a
    // null return means the locale is not installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            found = name;
            break;
        }
    if (found == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    FirRow row;
    // In a decimal-comma locale, the comma here must still act as a separator between -0.25 and
    // 1.5e-1, not as a decimal point.
    const FirReadResult result = ParseFIRCoefficients("0.5\n-0.25,1.5e-1\n", row, 256);
    // Restored before any ASSERT, because a failing ASSERT returns at once and would leave the
    // comma locale active for later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_EQ(result, FirReadResult::Ok) << found;
    EXPECT_EQ(row[0], kOne / 2) << found;
    EXPECT_EQ(row[1], -kOne / 4) << found;
    // 0.15 × 2^24 = 2516582.4, truncated to 2516582.
    EXPECT_EQ(row[2], 2516582) << found;
}

// The file reader wraps the parser. On any failure it shows exactly one message box, returns false
// and leaves the row untouched, which fill(5) detects.
TEST(R7AFirFile, AFileThatCannotBeReadOrIsEmptyIsAnErrorWithAMessage)
{
    CScratchFolder folder;
    std::ofstream(folder / "empty.txt").close();
    // 3 + 2 = 5 is above the gain limit of 4, so the file parses but is refused.
    std::ofstream(folder / "high.csv") << "3,2\n";
    struct Case {
        std::filesystem::path path;
        const char* message;
    } cases[] = {
        {folder / "missing.txt", "Error Reading FIR coefficients file - cannot open the file"},
        {folder / "empty.txt", "Error Reading FIR coefficients file - the file is empty"},
        {folder / "high.csv", "Error Reading FIR coefficients file - filter gain too high"},
    };
    for (const Case& c : cases) {
        // Each case gets its own script, so a second or missing message box fails that case alone.
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        FirRow row;
        row.fill(5);
        EXPECT_FALSE(ReadFIRCoefficients(c.path, row, 256)) << c.path;
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, c.message);
        EXPECT_EQ(row[0], 5);
    }
    std::ofstream(folder / "good.txt") << "0.5\n";
    FirRow row{};
    EXPECT_TRUE(ReadFIRCoefficients(folder / "good.txt", row, 256));
    EXPECT_EQ(row[0], kOne / 2);
}

// The peak is the tap with the largest magnitude, and a later tap of equal magnitude does not
// replace it. With mask 0x05 (outputs 1 and 3), output 3 peaks last, at 40. Output 1 gets 40 − 10
// = 30 plus its offset of 1, which is 31. Output 2, whose row is all zero, gets 40 plus its offset
// of 2, which is 42. Without compensation only the offsets remain (1, 2, 0, …).
TEST(R7AFirDelay, LinesOutputsUpAtTheLatestPeakPlusTheModesOffsets)
{
    auto rows = std::make_unique<FirRows>();
    (*rows)[0][10] = -kOne; // output 1 peaks at tap 10 (the magnitude counts)
    (*rows)[2][40] = kOne;  // output 3 at tap 40
    (*rows)[2][41] = -kOne; // an equal later value does not move the peak
    struct Case {
        const char* name;
        std::uint8_t mode;
        std::uint8_t mask;
        bool automatic;
        FirDelays delays;
    } cases[] = {
        {"two outputs of 1024 taps", FIR_MODE_2X1024, 0x05, true, {31, 42, 0, 42, 42, 42, 42, 42}},
        {"same without compensation", FIR_MODE_2X1024, 0x05, false, {1, 2, 0, 2, 2, 2, 2, 2}},
        {"eight outputs without compensation", FIR_MODE_8X256, 0xFF, false, {1, 1, 1, 1, 0, 0, 0, 0}},
        {"FIR not used", FIR_MODE_NOT_USED, 0x00, true, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeFIRDelayCompensation(*rows, c.mode, c.mask, unsigned(GetFIRTapCount(c.mode)), c.automatic),
                  c.delays);
    }
}

class R7AFirConfigTest : public R7ADeviceTest {};

TEST_F(R7AFirConfigTest, SendsTheChunksOfEachEnabledOutputThenTheNamesThenTheConfiguration)
{
    // One above the version the next test shows being refused.
    Info().firmwareVersion = 100170;
    auto rows = std::make_unique<FirRows>();
    for (int t = 0; t < kFirMaxTaps; ++t) {
        (*rows)[1][std::size_t(t)] = 1000 + t;
        (*rows)[6][std::size_t(t)] = -t;
        (*rows)[3][std::size_t(t)] = 9; // not enabled: neither sent nor kept
    }
    FirNames names;
    // 70 characters, longer than a name slot, so the frame check below sees it cut.
    names[1] = std::string(70, 'n');
    names[6] = "right.txt";
    names[3] = "unused.txt";
    const FirDelays delays{1, 2, 3, 4, 5, 6, 7, 8};
    device->SendFIRConfig(FIR_MODE_2X1024, 0x42, *rows, FIR_FLAG_AUTO_DELAY, delays, names, 0);

    const auto frames = TakeQueue();
    // Each enabled output of 1024 taps goes as four chunks of 256, so two outputs make 8 frames.
    // The names frame and then the configuration frame follow.
    ASSERT_EQ(frames.size(), 10u);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        const QueuedFrame& f = frames[std::size_t(n)];
        EXPECT_EQ(f.command, kFirCoefficientsCommand);
        ASSERT_EQ(f.payload.size(), std::size_t(kFirCoefficientsSize));
        // The chunk index sits at byte 4 and the taps start at byte 8, four bytes each.
        EXPECT_EQ(Int32At(f.payload, 4), n);
        // Chunks 0–3 carry output index 1 and chunks 4–7 carry index 6; for example, n = 5 carries
        // taps 256–511 of index 6.
        const int output = n < 4 ? 1 : 6;
        const int firstTap = (n % 4) * 256;
        EXPECT_EQ(Int32At(f.payload, 8), (*rows)[std::size_t(output)][std::size_t(firstTap)]);
        EXPECT_EQ(Int32At(f.payload, 8 + 4 * 255), (*rows)[std::size_t(output)][std::size_t(firstTap + 255)]);
        EXPECT_TRUE(f.keepUnmerged);
    }
    const QueuedFrame& namesFrame = frames[8];
    EXPECT_EQ(namesFrame.command, kFirNamesCommand);
    ASSERT_EQ(namesFrame.payload.size(), std::size_t(kFirNamesPayloadSize));
    // Names take 64-byte slots after a 4-byte lead, so index 1 starts at 68. The 70-character name
    // is cut to 63 characters plus a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&namesFrame.payload[4 + 64])), std::string(63, 'n'));
    EXPECT_EQ(namesFrame.payload[4 + 64 + 63], 0);
    const QueuedFrame& config = frames[9];
    EXPECT_EQ(config.command, kSetFirConfigCommand);
    ASSERT_EQ(config.payload.size(), std::size_t(kFirConfigSize));
    // Configuration layout: the mode at byte 4, the mask at 5, the flags as 32 bits from 6, then
    // eight 16-bit delays from 10. The last delay, at 10 + 14, is 8.
    EXPECT_EQ(config.payload[4], FIR_MODE_2X1024);
    EXPECT_EQ(config.payload[5], 0x42);
    EXPECT_EQ(Int32At(config.payload, 6), FIR_FLAG_AUTO_DELAY);
    EXPECT_EQ(Int16At(config.payload, 10 + 2 * 7), 8);

    // The configuration is now the current one; a disabled row is cleared.
    EXPECT_EQ(Header().firMode, FIR_MODE_2X1024);
    EXPECT_EQ(Header().firChannelMask, 0x42);
    EXPECT_EQ(Header().firValues[0], 1);
    EXPECT_EQ(Settings().firCoefficients[1 * 1024 + 5], 1005);
    // Row index 3 reads 0 in the stored settings: a row outside the mask is cleared, not kept from
    // the caller's data.
    EXPECT_EQ(Settings().firCoefficients[3 * 1024 + 5], 0);
    EXPECT_EQ(Settings().firNames[6], "right.txt");
    EXPECT_TRUE(Settings().firNames[3].IsEmpty());
}

TEST_F(R7AFirConfigTest, OldFirmwareOnlineTakesNothingWhileOfflineEditsAreKeptForTheNextSession)
{
    auto rows = std::make_unique<FirRows>();
    (*rows)[0][0] = kOne / 2;
    FirNames names;
    names[0] = "a.txt";

    // At this version nothing is queued and the model keeps FIR_MODE_NOT_USED, so the
    // configuration is dropped and not just held back.
    Info().firmwareVersion = 100169;
    device->SendFIRConfig(FIR_MODE_8X256, 0x01, *rows, 0, FirDelays{}, names, 0);
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(Header().firMode, FIR_MODE_NOT_USED);

    // Offline, with the firmware not known yet: kept in the model, nothing queued.
    Info().firmwareVersion = 0;
    CCoreTestAccess::SetOnline(core, false);
    device->SendFIRConfig(FIR_MODE_8X256, 0x01, *rows, 0, FirDelays{}, names, 0);
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(Header().firMode, FIR_MODE_8X256);
    EXPECT_EQ(Settings().firCoefficients[0], kOne / 2);
    EXPECT_EQ(Settings().firNames[0], "a.txt");
}

class R7AFirOnlineTest : public R7AOnlineFixture {
protected:
    // Two outputs of 1024 taps read from files, as the configuration dialog hands them over.
    void Configure(FirRows& rows, FirNames& names)
    {
        std::string left;
        std::string right;
        // Output "left" has 0.5 at tap 3 and 0.0001 everywhere else, one value per line. Output
        // "right" is comma-separated with a trailing comma and has -0.25 at tap 700.
        for (int t = 0; t < 1024; ++t) {
            left += t == 3 ? "0.5\n" : "0.0001\n";
            right += t == 700 ? "-0.25," : "0,";
        }
        // Rows 1 and 5 correspond to mask 0x22.
        ASSERT_EQ(ParseFIRCoefficients(left, rows[1], 1024), FirReadResult::Ok);
        ASSERT_EQ(ParseFIRCoefficients(right, rows[5], 1024), FirReadResult::Ok);
        names[1] = "left.txt";
        names[5] = "right.csv";
    }
};

TEST_F(R7AFirOnlineTest, TheConfigurationReachesTheDeviceInOrderWithScaledCoefficients)
{
    GoOnline();
    auto rows = std::make_unique<FirRows>();
    FirNames names;
    Configure(*rows, names);
    const std::uint8_t mask = 0x22; // outputs 2 and 6
    const FirDelays delays = ComputeFIRDelayCompensation(*rows, FIR_MODE_2X1024, mask, 1024, true);
    // Commands already received while going online are skipped, so only this configuration's
    // traffic is compared.
    const std::size_t before = ReceivedCommands().size();
    device->SendFIRConfig(FIR_MODE_2X1024, mask, *rows, FIR_FLAG_AUTO_DELAY, delays, names, 0);
    ASSERT_TRUE(Settle());

    const auto all = ReceivedCommands();
    const std::vector<std::int32_t> sent(all.begin() + std::ptrdiff_t(before), all.end());
    std::vector<std::int32_t> expected(8, kFirCoefficientsCommand);
    expected.push_back(kFirNamesCommand);
    expected.push_back(kSetFirConfigCommand);
    EXPECT_EQ(sent, expected);

    const CEmuR7ADevice::Fir fir = r7a.FirData(0);
    EXPECT_EQ(fir.coefficients[1 * 1024 + 3], kOne / 2);
    EXPECT_EQ(fir.coefficients[1 * 1024 + 4], 1677); // 0.0001 x 2^24, toward zero
    EXPECT_EQ(fir.coefficients[5 * 1024 + 700], -kOne / 4);
    // Output 1 is outside the mask, so its coefficients on the device stay zero.
    EXPECT_EQ(fir.coefficients[0], 0);
    EXPECT_EQ(fir.names[1], "left.txt");
    EXPECT_EQ(fir.names[5], "right.csv");
    const auto header = r7a.Header(0);
    EXPECT_EQ(header[CEmuR7ADevice::kHeaderFirMode], FIR_MODE_2X1024);
    EXPECT_EQ(header[CEmuR7ADevice::kHeaderFirMask], mask);
    // Output 2 peaks at tap 3, output 6 at 700: output 2 waits 697 samples plus the mode's offset of 1.
    EXPECT_EQ(Int16At(header, CEmuR7ADevice::kHeaderFirDelays + 2 * 1), 698);
    // Output 6 holds the latest peak, so it is not delayed.
    EXPECT_EQ(Int16At(header, CEmuR7ADevice::kHeaderFirDelays + 2 * 5), 0);
}

TEST_F(R7AFirOnlineTest, AConfigurationMadeOfflineIsSentWithTheSettingsOfTheNextSession)
{
    // Set directly while offline, as if loaded from the system file, so SendFIRConfig runs with a
    // known firmware.
    device->m_info.firmwareVersion = kFirmware; // as the system file remembers it
    auto rows = std::make_unique<FirRows>();
    FirNames names;
    Configure(*rows, names);
    device->SendFIRConfig(FIR_MODE_2X1024, 0x22, *rows, 0, FirDelays{}, names, 0);
    // Offline nothing is queued; the configuration lives only in the model until the session
    // starts.
    EXPECT_TRUE(device->GetQueue().empty());

    CCoreTestAccess::SetOnline(*core, true);
    device->Connect(core->GetIoService(), 1);
    // The configuration comes last and places the chunks that came before it.
    ASSERT_TRUE(RunUntil([&] { return r7a.FirData(0).coefficients[5 * 1024 + 700] == -kOne / 4; }));
    EXPECT_EQ(r7a.FirData(0).names[5], "right.csv");
    EXPECT_EQ(r7a.FirData(0).coefficients[1 * 1024 + 3], kOne / 2);
}

} // namespace r7a_fir_test
