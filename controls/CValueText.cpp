/*
 * Converts a parameter value to and from the text a value field shows, and works out its arrow-key
 * steps and its fader-drag positions. A CValueText carries the field's style bits, range, display
 * offset and per-value flags (muted, phase band, Q as bandwidth, delay unit), which its owner
 * fills in before each use. Format switches on the value's type to one formatter. Parse switches
 * to a reader that scales the typed number into the stored unit and clamps it to the range. Step
 * walks fixed increments or the step tables, while DragPosition and DragValue map between a value
 * and a 0..1 position, linearly or on a log scale by type. Numbers are written and read in the "C"
 * locale whatever the desktop's is.
 */
#include "controls/CValueText.h"

#include "controls/DrawingHelpers.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>

#include <locale.h>
#include <stdlib.h>

namespace {

// Speed of sound used for delays typed in metres and feet: 343.37189 m/s.
constexpr double kMetresPerMs = 0.34337189;
constexpr double kFeetPerMs = 1.126548232;
// The same speed as the display writes it.
constexpr float kShownMetresPerMs = 0.3433719f;
constexpr float kShownFeetPerMs = 1.1265483f;

constexpr uint32_t kUnsignedMax = std::numeric_limits<uint32_t>::max();

// Boost.Format in the "C" locale, so that a German desktop still writes "1.5".
boost::format Fmt(const char* form)
{
    return boost::format(form, std::locale::classic());
}

// A float to unsigned conversion that never leaves the defined range: values from -1 down give the largest
// unsigned value (which the clamps turn into the maximum), values between -1 and 0 give 0, too large ones the
// largest value.
uint32_t ToUnsignedTruncated(double x)
{
    // Examples: -0.5 gives 0, -1.0 gives the largest value, and 4294967296.0 or more also gives
    // the largest value.
    if (x <= -1.0 || x >= 4294967296.0)
        return kUnsignedMax;
    if (x < 0.0)
        return 0;
    return static_cast<uint32_t>(x);
}

int32_t ToIntTruncated(double x)
{
    // Saturates at the int32 limits, so 3e9 gives INT32_MAX instead of an out-of-range conversion.
    if (x <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    if (x >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

// Truncation toward zero of a typed number already scaled to the stored unit. The tolerance absorbs the binary
// representation of decimal text, so that "2.3" dB is 230 hundredths and "1.004ms" 1004 us, not one less.
double TruncateTyped(double x)
{
    // Example: 2.3 * 100 is 229.99999999999997 in binary, and adding 1e-6 gives 230.000001, which
    // truncates to 230. Negative input gets the tolerance with its own sign, so -2.3 gives -230.
    return std::trunc(x + std::copysign(1e-6, x));
}

// Keeps a value to round into the range an unsigned conversion can take; not-a-number gives 0.
float ClampForUnsigned(float x)
{
    if (std::isnan(x))
        return 0.0f;
    return std::clamp(x, 0.0f, 4294967040.0f); // the largest float below 2^32
}

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    std::string_view end = text.substr(text.size() - tail.size());
    // Only the text side is lowered, so every tail passed in must already be lower case.
    return std::equal(end.begin(), end.end(), tail.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
    // Only spaces and tabs are trimmed, so "5 ms " still ends in "ms".
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A number as typed: nothing for unreadable text and for "nan", which has no value to apply.
std::optional<double> ReadNumber(std::string_view text)
{
    size_t consumed = 0;
    // Text after the number is ignored here, so "12dB" reads as 12.
    std::optional<double> number = ReadLeadingNumber(text, consumed);
    if (number && std::isnan(*number))
        return std::nullopt;
    return number;
}

// "%.3f" below 9.99, "%.2f" below 99.99, else "%.1f"; the thresholds compare in double precision.
std::string FormatThreeFigures(float x)
{
    // Example: 9.99f widens to 9.98999977..., which is below 9.99 and so is written "9.990".
    double d = x;
    if (d < 9.99)
        return (Fmt("%.3f") % x).str();
    if (d < 99.99)
        return (Fmt("%.2f") % x).str();
    return (Fmt("%.1f") % x).str();
}

std::array<uint32_t, CValueText::kFrequencySteps> BuildFrequencySteps()
{
    // 30 steps per octave, 1 kHz at index 169.
    std::array<uint32_t, CValueText::kFrequencySteps> table{};
    for (int k = 0; k < CValueText::kFrequencySteps; ++k)
        table[k] = static_cast<uint32_t>(std::lround(100000.0 * std::pow(2.0, (k - 169) / 30.0)));
    return table;
}

// Index of the first entry >= v, or the table size.
template <size_t N>
size_t FirstAtOrAbove(const std::array<uint32_t, N>& table, uint32_t v)
{
    // The table must be ascending for lower_bound.
    return std::lower_bound(table.begin(), table.end(), v) - table.begin();
}

template <size_t N>
std::optional<uint32_t> StepInTable(const std::array<uint32_t, N>& table, uint32_t v, bool up)
{
    // On an entry, up and down move one entry. For a value past the last entry, up gives nothing
    // and down gives the last entry. At the first entry, down gives nothing.
    size_t i = FirstAtOrAbove(table, v);
    if (up) {
        if (i + 1 >= N)
            return std::nullopt;
        return table[i + 1];
    }
    if (i == 0)
        return std::nullopt;
    return table[i - 1];
}

} // namespace

std::optional<double> ReadLeadingNumber(std::string_view text, size_t& consumed)
{
    // strtod follows the process locale, which the desktop may have set to one with a decimal comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // A string_view need not be null-terminated, and strtod_l needs a terminator.
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    // ParseFrequency uses this count of characters read to find a "k" right after the number.
    consumed = static_cast<size_t>(end - copy.c_str());
    // Text with no readable number, such as "abc", gives nothing.
    if (consumed == 0)
        return std::nullopt;
    return value;
}

const std::array<uint32_t, CValueText::kFrequencySteps>& CValueText::FrequencyStepTable()
{
    // Built on the first call and shared by every later one.
    static const std::array<uint32_t, kFrequencySteps> table = BuildFrequencySteps();
    return table;
}

const std::array<uint32_t, CValueText::kQSteps>& CValueText::QStepTable()
{
    // Q in hundredths, ascending, as StepInTable's binary search needs.
    static const std::array<uint32_t, kQSteps> table = {
        25,   26,   28,   30,   31,   33,   35,   37,   40,    42,    45,    47,    50,   53,   56,   59,
        63,   67,   71,   75,   79,   84,   89,   94,   100,   106,   112,   119,   126,  130,  140,  150,
        160,  170,  180,  190,  200,  210,  220,  240,  250,   270,   280,   300,   320,  340,  360,  380,
        400,  430,  450,  480,  500,  530,  570,  600,  640,   670,   710,   760,   800,  850,  900,  950,
        1010, 1070, 1130, 1200, 1270, 1350, 1400, 1500, 1600,  1700,  1800,  1900,  2000, 2100, 2300, 2400,
        2500, 2700, 2900, 3000, 3200, 3400, 3600, 3800, 4000,  4300,  4500,  4800,  5100, 5400, 5700, 6000,
        6400, 6800, 7200, 7600, 8100, 8500, 9100, 9600, 10200, 10800, 11400, 12100, 12800};
    return table;
}

uint32_t CValueText::ClampUnsigned(uint32_t v) const
{
    // The signed range is read as unsigned, matching the unsigned reading of frequency, Q, delay
    // and count values.
    uint32_t lo = static_cast<uint32_t>(minimum);
    uint32_t hi = static_cast<uint32_t>(maximum);
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// ---------------------------------------------------------------------------------------------------------------
// Display

std::string CValueText::Format(const CParamValue& value) const
{
    // Read once for the integer-coded types; hundredths and strings use their own accessors.
    const int32_t v = value.GetInt();
    switch (value.GetType()) {
    case PVT_HUNDREDTHS:
        return FormatHundredths(value);
    case PVT_FREQUENCY:
        // Frequency is stored in hundredths of a hertz.
        return FormatFrequency(static_cast<uint32_t>(v));
    case PVT_Q:
        return FormatQ(v);
    case PVT_DELAY:
        return FormatDelay(static_cast<uint32_t>(v), delayUnit);
    case PVT_TIME:
        return FormatDelay(static_cast<uint32_t>(v), DELAY_UNIT_MS);
    case PVT_INDEX:
        // Example: index 4 shows "4x".
        return (Fmt("%dx") % v).str();
    case PVT_INTEGER:
        return (Fmt("%d") % v).str();
    case PVT_TWO_DIGITS:
        return (Fmt("%02d") % v).str();
    case PVT_PIN:
        // Zero-padded to six digits, so 42 shows "000042"; Parse accepts only values below 1000000
        // to match.
        return (Fmt("%06d") % v).str();
    case PVT_IPV4: {
        uint32_t a = static_cast<uint32_t>(v);
        return (Fmt("%d.%d.%d.%d") % (a >> 24) % ((a >> 16) & 0xFF) % ((a >> 8) & 0xFF) % (a & 0xFF)).str();
    }
    case PVT_STRING:
        return value.GetText();
    default:
        return {};
    }
}

std::string CValueText::FormatHundredths(const CParamValue& value) const
{
    const int32_t hundredths = value.GetHundredths();
    const float h = static_cast<float>(hundredths) / 100.0f;
    std::string text;
    // A style with no form bit falls to the percent form, or to empty text without VTS_PERCENT.
    switch (style & VTS_FORM_MASK) {
    case VTS_FORM_ONE_DECIMAL: {
        float shown = h;
        if (style & VTS_DISPLAY_OFFSET)
            shown += static_cast<float>(displayOffset) / 100.0f;
        // Example: -0.04 is written "-0.0" and becomes "0.0" below.
        text = (Fmt("%.1f") % shown).str();
        // A value that rounds to zero from below is zero to the reader: "0.0", never "-0.0".
        if (text == "-0.0")
            text.erase(0, 1);
        break;
    }
    case VTS_FORM_TWO_DIGITS:
        // Truncated toward zero and padded to two digits: 5.5 shows "05".
        text = (Fmt("%.2d") % static_cast<int32_t>(h)).str();
        break;
    case VTS_FORM_WHOLE:
        text = (Fmt("%.1d") % static_cast<int32_t>(h)).str();
        break;
    default:
        if ((style & VTS_PERCENT) && maximum != minimum) {
            // Computed in 64 bits to avoid overflow. Example: with a range of -1000..1000
            // hundredths, 0 gives 1000 * 100 / 2000 = 50, so "50%".
            int64_t percent = (int64_t(hundredths) - minimum) * 100 / (int64_t(maximum) - minimum);
            text = (Fmt("%d%%") % static_cast<int32_t>(percent)).str();
        }
        break;
    }
    if (style & VTS_UNIT)
        text += " dB";
    // Replaces the whole text, unit included.
    if (muted)
        text = "Mute";
    return text;
}

std::string CValueText::FormatFrequency(uint32_t f) const
{
    // 1000 hundredths (10 Hz) or less shows "Out".
    if (f <= 1000)
        return "Out";
    const float hz = static_cast<float>(f) / 100.0f;
    const bool unit = (style & VTS_UNIT) != 0;
    if (hz < 1000.0f) {
        // Example: 44000 shows "440"; exactly 100 Hz is not above 100 and shows "100.0".
        std::string text = (Fmt(hz > 100.0f ? "%3.f" : "%.1f") % hz).str();
        return unit ? text + "Hz" : text;
    }
    const float khz = static_cast<float>(f) / 100000.0f;
    // Example: 1.5 kHz shows "1.50" ("1k50" with VTS_K_FOR_POINT), and 12.5 kHz shows "12.5".
    std::string text = (Fmt(khz >= 10.0f ? "%.1f" : "%.2f") % khz).str();
    if (style & VTS_K_FOR_POINT)
        std::replace(text.begin(), text.end(), '.', 'k');
    return unit ? text + "kHz" : text;
}

std::string CValueText::FormatQ(int32_t value) const
{
    // The stored integer is shown as degrees without scaling.
    if (phaseBand)
        return (Fmt("%d") % value).str() + "\xC2\xB0";
    const float q = static_cast<float>(value) / 100.0f;
    float x = q;
    if (qAsBandwidth) {
        // Octaves of the band whose edges lie 3 dB down; 0.301 rather than log10(2) keeps the shown figures.
        float c = (2.0f * q * q + 1.0f) / (2.0f * q * q);
        // Example: Q 1.00 gives c = 1.5, log10(1.5 + 1.118) = 0.418, and 0.418 / 0.301 = 1.389,
        // shown as "1.39".
        x = std::log10(c + std::sqrt(c * c - 1.0f)) / 0.301f;
    }
    // Above 30 no decimals, above 10 one, above 1 two, otherwise three.
    const char* form = x > 30.0f ? "%2.f" : x > 10.0f ? "%2.1f" : x > 1.0f ? "%1.2f" : "%.3f";
    return (Fmt(form) % x).str();
}

std::string CValueText::FormatDelay(uint32_t v, int32_t unit) const
{
    const float ms = static_cast<float>(v) / 1000.0f;
    switch (unit) {
    case DELAY_UNIT_MS:
        // Zero shows "0.00ms" rather than "0us".
        if (v == 0)
            return "0.00ms";
        // Example: 989 shows "989us", while 990 gives 0.99f, which widens to just above 0.99, and
        // shows "0.990ms".
        if (double(ms) < 0.99)
            return (Fmt("%dus") % v).str();
        if (double(ms) < 999.9)
            return FormatThreeFigures(ms) + "ms";
        // Example: 1200000 microseconds shows "1.200s".
        return (Fmt("%.3fs") % (static_cast<float>(v) / 1000000.0f)).str();
    case DELAY_UNIT_METRES:
        // Milliseconds times the speed of sound: 10000 us is 10 ms, which shows "3.434m".
        return FormatThreeFigures(ms * kShownMetresPerMs) + "m";
    case DELAY_UNIT_FEET:
        return FormatThreeFigures(ms * kShownFeetPerMs) + "ft";
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Typed entry

std::optional<CParamValue> CValueText::Parse(const CParamValue& current, std::string_view text) const
{
    const CParamAddress& address = current.GetAddress();
    const int32_t type = current.GetType();
    // Text left as it was shown means the value as it is. Read back through a unit conversion it could come out
    // a microsecond lower, and every Enter on an unchanged field would creep the value down.
    const bool converted =
        type == PVT_HUNDREDTHS || type == PVT_FREQUENCY || type == PVT_Q || type == PVT_DELAY || type == PVT_TIME;
    if (converted && text == Format(current))
        return current;
    switch (type) {
    case PVT_HUNDREDTHS: {
        std::optional<double> number = ReadNumber(text);
        if (!number)
            return std::nullopt;
        // Example: "-3.25" gives -325 hundredths. With VTS_WHOLE_UNITS the value is rounded to
        // whole units and scaled back.
        int32_t h = ToIntTruncated(TruncateTyped(*number * 100.0));
        if (style & VTS_WHOLE_UNITS)
            h = RoundToNearest(static_cast<float>(h) / 100.0f) * 100;
        // Taking the smaller bound as the low end keeps clamp's lo <= hi rule; with a reversed
        // range every value becomes maximum.
        return CParamValue(address, std::clamp(h, std::min(minimum, maximum), maximum));
    }
    case PVT_FREQUENCY:
        return ParseFrequency(current, text);
    case PVT_Q:
        return ParseQ(current, text);
    case PVT_DELAY:
    case PVT_TIME:
        return ParseMicroseconds(current, text);
    case PVT_INDEX:
    case PVT_INTEGER:
    case PVT_TWO_DIGITS: {
        std::optional<double> number = ReadNumber(text);
        if (!number)
            return std::nullopt;
        // Example: "-5" truncates to -5, which converts to the largest unsigned value, and the
        // clamp then gives the maximum.
        uint32_t v = ClampUnsigned(ToUnsignedTruncated(TruncateTyped(*number)));
        return CParamValue(address, static_cast<int32_t>(v), type);
    }
    case PVT_IPV4: {
        boost::system::error_code error;
        // The error_code form rejects text that is not a dotted address without throwing. to_uint
        // puts the first octet highest, as Format expects.
        boost::asio::ip::address_v4 ip = boost::asio::ip::make_address_v4(std::string(text), error);
        if (error)
            return std::nullopt;
        return CParamValue(address, static_cast<int32_t>(ip.to_uint()), PVT_IPV4);
    }
    case PVT_PIN: {
        std::optional<double> number = ReadNumber(text);
        if (!number)
            return std::nullopt;
        // Negative input converts to the largest value or to 0, and anything from 1000000 up is
        // refused.
        uint32_t pin = ToUnsignedTruncated(*number);
        if (pin >= 1000000)
            return std::nullopt;
        return CParamValue(address, static_cast<int32_t>(pin), PVT_INTEGER);
    }
    case PVT_STRING:
        return CParamValue(address, std::string(text));
    default:
        return std::nullopt;
    }
}

std::optional<CParamValue> CValueText::ParseFrequency(const CParamValue& current, std::string_view text) const
{
    size_t consumed = 0;
    // The consumed count locates a "k" typed right after the number.
    std::optional<double> read = ReadLeadingNumber(text, consumed);
    if (!read || std::isnan(*read))
        return std::nullopt;
    float hz = static_cast<float>(*read);
    // Examples: "1k5" reads 1, then ".5", giving 1500 Hz. "1.5k" reads 1.5, and "." holds no
    // number, giving 1500 Hz. "1k 5" skips the blank and also gives 1500 Hz.
    if (consumed < text.size() && (text[consumed] == 'k' || text[consumed] == 'K')) {
        // The digits after the "k" are the fraction of the same kilohertz figure: 1k5 and 1.5k are 1500 Hz.
        // A blank right after the "k" stands for the point instead of the "k" itself.
        size_t point = consumed;
        if (point + 1 < text.size() && (text[point + 1] == ' ' || text[point + 1] == '\t'))
            ++point;
        std::string fraction = "." + std::string(text.substr(point + 1));
        size_t fractionRead = 0;
        std::optional<double> part = ReadLeadingNumber(fraction, fractionRead);
        // A "k" with no digits after it adds no fraction.
        float f = part && !std::isnan(*part) ? static_cast<float>(*part) : 0.0f;
        hz = (hz + f) * 1000.0f;
    }
    // Without a "k" the number is hertz: "440" gives 44000 hundredths.
    uint32_t v = ClampUnsigned(RoundHalfDown(ClampForUnsigned(hz * 100.0f)));
    return CParamValue(current.GetAddress(), static_cast<int32_t>(v), PVT_FREQUENCY);
}

std::optional<CParamValue> CValueText::ParseQ(const CParamValue& current, std::string_view text) const
{
    std::optional<double> read = ReadNumber(text);
    if (!read)
        return std::nullopt;
    const float number = static_cast<float>(*read);
    uint32_t v = 0;
    if (phaseBand) {
        // The number is clamped to 0..180 before rounding, then to 1..179. So "200" gives 179 and
        // "0" gives 1.
        v = std::clamp<uint32_t>(RoundHalfDown(std::clamp(number, 0.0f, 180.0f)), 1, 179);
    } else {
        double q = number;
        if (qAsBandwidth) {
            double twoN = std::pow(2.0, double(number));
            // This inverts FormatQ's bandwidth: 1 octave gives sqrt(2) / 1 = 1.414, stored as 141.
            q = std::sqrt(twoN) / (twoN - 1.0);
        }
        float hundredths = static_cast<float>(q * 100.0);
        v = ClampUnsigned(RoundHalfDown(ClampForUnsigned(hundredths)));
    }
    return CParamValue(current.GetAddress(), static_cast<int32_t>(v), PVT_Q);
}

std::optional<CParamValue> CValueText::ParseMicroseconds(const CParamValue& current, std::string_view text) const
{
    std::optional<double> read = ReadNumber(text);
    if (!read)
        return std::nullopt;
    // The sign is dropped: "-5ms" reads as 5 ms.
    const double number = std::fabs(*read);
    // The unit is matched at the end of the whole trimmed text, so "5ms" and "5 ms" both work.
    const std::string_view tail = TrimTrailingBlanks(text);
    const int32_t type = current.GetType();
    const double us = type == PVT_DELAY ? DelayMicroseconds(number, tail) : TimeMicroseconds(number, tail);
    uint32_t v = ClampUnsigned(ToUnsignedTruncated(TruncateTyped(us)));
    return CParamValue(current.GetAddress(), static_cast<int32_t>(v), type);
}

double CValueText::DelayMicroseconds(double number, std::string_view tail) const
{
    // Two-letter tails come first: "ms" ends in "s" and "mm" ends in "m", so the one-letter checks
    // would catch them.
    if (EndsWithNoCase(tail, "us"))
        return number;
    if (EndsWithNoCase(tail, "ms"))
        return number * 1000.0;
    if (EndsWithNoCase(tail, "mm"))
        return number * 1000.0 / 343.37189;
    if (EndsWithNoCase(tail, "cm"))
        return number * 1000.0 / 34.337189;
    // Example: "3.434m" is 3.434 / 0.34337189 = 10.0008 ms, which truncates to 10000 us.
    if (EndsWithNoCase(tail, "m"))
        return number * 1000.0 / kMetresPerMs;
    if (EndsWithNoCase(tail, "ft") || EndsWithNoCase(tail, "'"))
        return number * 1000.0 / kFeetPerMs;
    if (EndsWithNoCase(tail, "s"))
        // Long delays are shown in seconds ("1.200s"), so a seconds tail has to read back as seconds.
        return number * 1000000.0;
    // Without a unit, the delay-unit preference decides: "5" is 5000 us in milliseconds. An
    // unknown preference takes the number as microseconds.
    if (delayUnit == DELAY_UNIT_MS)
        return number * 1000.0;
    if (delayUnit == DELAY_UNIT_METRES)
        return number * 1000.0 / kMetresPerMs;
    if (delayUnit == DELAY_UNIT_FEET)
        return number * 1000.0 / kFeetPerMs;
    return number;
}

double CValueText::TimeMicroseconds(double number, std::string_view tail)
{
    // Text shorter than two characters, such as "5", is read as milliseconds, and so is any text
    // with no known unit.
    if (tail.size() < 2 || EndsWithNoCase(tail, "ms"))
        return number * 1000.0;
    if (EndsWithNoCase(tail, "us"))
        return number;
    if (EndsWithNoCase(tail, "s"))
        return number * 1000000.0;
    return number * 1000.0;
}

// ---------------------------------------------------------------------------------------------------------------
// Steps and drags

std::optional<CParamValue> CValueText::Step(const CParamValue& current, bool up, bool fine) const
{
    const CParamAddress& address = current.GetAddress();
    const int32_t v = current.GetInt();
    switch (current.GetType()) {
    case PVT_HUNDREDTHS: {
        // Each step is 10 hundredths (0.1), fine or not. Summing in 64 bits keeps the sum from
        // overflowing before the clamp.
        int64_t h = int64_t(current.GetHundredths()) + (up ? 10 : -10);
        h = std::clamp<int64_t>(h, std::min(minimum, maximum), maximum);
        return CParamValue(address, static_cast<int32_t>(h));
    }
    case PVT_FREQUENCY: {
        // Example: from 1 kHz at index 169, up gives index 170, which is 102337 (about 1023.37
        // Hz).
        std::optional<uint32_t> next = StepInTable(FrequencyStepTable(), static_cast<uint32_t>(v), up);
        if (!next)
            return std::nullopt;
        return CParamValue(address, static_cast<int32_t>(*next), PVT_FREQUENCY);
    }
    case PVT_Q: {
        if (phaseBand) {
            // A phase Q moves one degree per step and goes no lower than 0.
            if (!up && v <= 0)
                return std::nullopt;
            return CParamValue(address, up ? v + 1 : v - 1, PVT_Q);
        }
        std::optional<uint32_t> next = StepInTable(QStepTable(), static_cast<uint32_t>(v), up);
        if (!next)
            return std::nullopt;
        return CParamValue(address, static_cast<int32_t>(*next), PVT_Q);
    }
    case PVT_DELAY: {
        // Coarse and fine steps by decade; going down, a decade's own power of ten still takes its smaller step.
        struct DelayStep {
            int32_t upTo;
            int32_t step;
            int32_t fineStep;
        };
        static constexpr DelayStep kSteps[] = {
            {99, 1, 1}, {999, 10, 1}, {9999, 100, 10}, {99999, 1000, 100}, {999999, 10000, 1000}};
        int32_t step = 100000;
        int32_t fineStep = 10000;
        for (const DelayStep& s : kSteps) {
            // Example: down from 100 still takes step 1 and gives 99, while up from 100 takes step
            // 10 and gives 110. Delays above 999999 use 100000, or 10000 when fine.
            if (v <= s.upTo + (up ? 0 : 1)) {
                step = s.step;
                fineStep = s.fineStep;
                break;
            }
        }
        int64_t next = int64_t(v) + (up ? 1 : -1) * (fine ? fineStep : step);
        // A negative maximum is treated as 0.
        next = std::clamp<int64_t>(next, 0, std::max(maximum, 0));
        return CParamValue(address, static_cast<int32_t>(next), PVT_DELAY);
    }
    default:
        return std::nullopt;
    }
}

float CValueText::DragPosition(const CParamValue& value) const
{
    const uint32_t v = static_cast<uint32_t>(value.GetInt());
    // The value is the device's and may lie anywhere in a word: reckoned wide, it lands past an end and is held there.
    const double span = double(int64_t(maximum) - minimum);
    float p = 0.0f;
    switch (value.GetType()) {
    case PVT_HUNDREDTHS:
        if (maximum != minimum)
            p = static_cast<float>(double(int64_t(value.GetHundredths()) - minimum) / span);
        break;
    case PVT_FREQUENCY:
    case PVT_Q:
    case PVT_TIME: {
        // Log scale. Example: a range of 2000..2000000 with the value 20000 gives (4.301 - 3.301)
        // / 3 = 0.333. A non-positive bound or value leaves 0.
        float low = std::log10(static_cast<float>(minimum));
        float high = std::log10(static_cast<float>(maximum));
        if (minimum > 0 && maximum > minimum && v > 0)
            p = (std::log10(static_cast<float>(v)) - low) / (high - low);
        break;
    }
    default:
        // Other types are linear on the unsigned reading of the value.
        if (maximum != minimum)
            p = static_cast<float>((double(v) - minimum) / span);
        break;
    }
    // CTextControl sizes its 100-pixel drag span from this, so the result must stay within 0..1.
    return std::clamp(p, 0.0f, 1.0f);
}

std::optional<CParamValue> CValueText::DragValue(const CParamValue& current, float p) const
{
    const CParamAddress& address = current.GetAddress();
    const int32_t type = current.GetType();
    const float span = static_cast<float>(int64_t(maximum) - minimum);
    switch (type) {
    case PVT_HUNDREDTHS: {
        // Example: with a range of -1000..1000 and p 0.25, the result is -1000 + 500 = -500
        // hundredths.
        int32_t h = ToIntTruncated(double(minimum) + ToIntTruncated(span * p));
        if (style & VTS_WHOLE_UNITS)
            h = RoundToNearest(static_cast<float>(h) / 100.0f) * 100;
        return CParamValue(address, h);
    }
    case PVT_Q:
        if (phaseBand)
            return CParamValue(address, static_cast<int32_t>(p * 179.0f), PVT_Q);
        [[fallthrough]];
    case PVT_FREQUENCY:
    case PVT_TIME: {
        if (minimum <= 0 || maximum <= 0)
            return std::nullopt;
        double low = std::log10(double(minimum));
        double high = std::log10(double(maximum));
        // This inverts DragPosition: p 0.333 with 2000..2000000 gives 10^(3.301 + 1), about 20000.
        double v = std::pow(10.0, low + (high - low) * double(p));
        return CParamValue(address, static_cast<int32_t>(ToUnsignedTruncated(v)), type);
    }
    case PVT_DELAY:
    case PVT_INTEGER:
        // Linear over the range, truncated toward zero.
        return CParamValue(address, ToIntTruncated(double(minimum) + ToIntTruncated(span * p)), type);
    case PVT_INDEX:
        return CParamValue(
            address,
            ToIntTruncated(double(minimum) + RoundToNearest(std::clamp(span * p, -2147483520.0f, 2147483520.0f))),
            type);
    default:
        return std::nullopt;
    }
}
