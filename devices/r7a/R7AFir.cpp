/*
 * Holds the R7A FIR helpers: mode tables, warning texts, a parser that turns coefficient text into
 * fixed-point rows, a file reader built on it, and the delay compensation. ReadFIRCoefficients
 * reads the whole file, hands it to ParseFIRCoefficients and shows FirReadMessage's text on
 * failure. ComputeFIRDelayCompensation works on rows already filled and uses the same mode tables.
 */
#include "devices/r7a/R7AFir.h"

#include "core/IFamilyHost.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace r7a {

// Each known mode gives 2048 taps in all: 8 x 256, 4 x 512 or 2 x 1024.
int GetFIRTapCount(std::uint8_t mode)
{
    switch (mode) {
    case FIR_MODE_8X256:
        return 256;
    case FIR_MODE_4X512:
        return 512;
    case FIR_MODE_2X1024:
        return 1024;
    default:
        return 0;
    }
}

int GetFIRMaxChannels(std::uint8_t mode)
{
    switch (mode) {
    case FIR_MODE_8X256:
        return 8;
    case FIR_MODE_4X512:
        return 4;
    case FIR_MODE_2X1024:
        return 2;
    default:
        return 0;
    }
}

int CountSetBits8(std::uint8_t mask)
{
    return std::popcount(mask);
}

std::string FirReadMessage(FirReadResult result)
{
    switch (result) {
    case FirReadResult::Ok:
        return {};
    case FirReadResult::CannotOpen:
        return "Error Reading FIR coefficients file - cannot open the file";
    case FirReadResult::Empty:
        return "Error Reading FIR coefficients file - the file is empty";
    case FirReadResult::TooMany:
        return "Error Reading FIR coefficients file - too many coefficients";
    case FirReadResult::GainTooHigh:
        return "Error Reading FIR coefficients file - filter gain too high";
    }
    return {};
}

namespace {

// A '\r' is no separator; the parser passes it as the one stray character before '\n'.
bool IsSeparator(char c)
{
    return c == ',' || c == '\n';
}

// A value of magnitude 128 or more does not fit; it is held at the nearest end of the range.
std::int32_t ToFixedPoint(double value)
{
    const double scaled = std::trunc(value * kFirScale);
    if (!(scaled == scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return 2147483647;
    if (scaled <= -2147483648.0)
        return -2147483647 - 1;
    return std::int32_t(scaled);
}

} // namespace

FirReadResult ParseFIRCoefficients(const std::string& text, FirRow& out, unsigned taps)
{
    if (text.empty())
        return FirReadResult::Empty;
    std::vector<std::int32_t> values;
    double sum = 0.0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Checked before each parse, so text with taps + 1 numbers gives TooMany, and any
        // non-empty text does when taps is 0.
        if (values.size() >= taps)
            return FirReadResult::TooMany;
        // strtod needs a terminated string; the whole text is one. The files use a decimal point whatever the
        // desktop's locale, which the platform has made the process's.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        const char* start = text.c_str() + at;
        char* end = nullptr;
        double value = strtod_l(start, &end, cLocale);
        if (!std::isfinite(value))
            value = 0.0;
        // The gain check sums the unscaled signed values, so negative taps lower the sum; a sum of
        // exactly 4.0 passes.
        sum += value;
        values.push_back(ToFixedPoint(value));
        const std::size_t used = std::size_t(end - start);
        const std::size_t next = at + used;
        // Text that is no number is not consumed: the same place converts again (to 0) until the count runs out.
        if (next < text.size() && IsSeparator(text[next]))
            at = next + 1;
        else if (next + 1 < text.size() && IsSeparator(text[next + 1]))
            at = next + 2;
        else if (next >= text.size())
            at = next;
    }
    if (sum > 4.0)
        return FirReadResult::GainTooHigh;
    out.fill(0);
    std::copy(values.begin(), values.end(), out.begin());
    return FirReadResult::Ok;
}

bool ReadFIRCoefficients(const std::filesystem::path& path, FirRow& out, unsigned taps)
{
    FirReadResult result = FirReadResult::CannotOpen;
    // Opened in binary, so "\r\n" line ends reach the parser unchanged.
    std::ifstream file(path, std::ios::binary);
    if (file) {
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // A read error after opening is reported as CannotOpen; an empty file comes back from the
        // parser as Empty.
        result = file.bad() ? FirReadResult::CannotOpen : ParseFIRCoefficients(text, out, taps);
    }
    if (result == FirReadResult::Ok)
        return true;
    ShowWarning(0, FirReadMessage(result));
    return false;
}

FirDelays ComputeFIRDelayCompensation(const FirRows& coefficients, std::uint8_t mode, std::uint8_t channelMask,
                                      unsigned taps, bool automatic)
{
    FirDelays delays{};
    const unsigned n = std::min<unsigned>(taps, kFirMaxTaps);
    // Each enabled channel's peak is the first tap of greatest magnitude among the first n; every
    // channel is delayed by how far its peak lies before the latest one. Peaks at 10 and 40 give
    // delays 30 and 0.
    if (automatic) {
        std::array<int, kFirChannels> peak{};
        int latest = 0;
        for (int i = 0; i < kFirChannels; ++i) {
            if ((channelMask & (1u << i)) == 0)
                continue;
            // Starting at -1 lets an all-zero row take tap 0 as its peak.
            std::int64_t greatest = -1;
            for (unsigned t = 0; t < n; ++t) {
                // Widened to 64 bits first, so the most negative 32-bit value still has a
                // magnitude.
                const std::int64_t magnitude = std::llabs(std::int64_t(coefficients[std::size_t(i)][t]));
                if (magnitude > greatest) {
                    greatest = magnitude;
                    peak[std::size_t(i)] = int(t);
                }
            }
            latest = std::max(latest, peak[std::size_t(i)]);
        }
        // A disabled channel keeps peak 0 and so gets the whole latest value.
        for (int i = 0; i < kFirChannels; ++i)
            delays[std::size_t(i)] = std::int16_t(latest - peak[std::size_t(i)]);
    }
    if (mode == FIR_MODE_NOT_USED)
        return delays;
    // The device's own offsets: the first half of the mode's FIR outputs and every output without FIR run later.
    const int half = GetFIRMaxChannels(mode) / 2;
    int withFir = 0;
    for (int i = 0; i < kFirChannels; ++i) {
        if ((channelMask & (1u << i)) != 0) {
            if (withFir++ < half)
                delays[std::size_t(i)] = std::int16_t(delays[std::size_t(i)] + 1);
        } else {
            delays[std::size_t(i)] = std::int16_t(delays[std::size_t(i)] + 2);
        }
    }
    return delays;
}

} // namespace r7a
