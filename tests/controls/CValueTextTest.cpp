/*
 * Table-driven tests of CValueText, which turns parameter values into shown text and back. Format
 * gives the text for a CParamValue, and Parse reads typed text against the field's current value,
 * giving nullopt when it cannot read it. Step gives the next arrow or wheel value, and
 * DragPosition and DragValue map between values and a 0-to-1 fader position. CValueText's range,
 * style bits and flags are set directly by small builder helpers, so each case spells out its
 * settings. The round-trip tests hold Format and Parse to each other across every value type.
 */
#include "controls/CValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every value here uses this address, so a parsed result equals its expectation only if Parse
// keeps the address of the current value.
const CParamAddress kAddress(5, 2, 12, 3, 1, 0);

// Integer-coded value of the given type.
CParamValue Int(int32_t value, int32_t type)
{
    return CParamValue(kAddress, value, type);
}

// This constructor has no type argument; the round-trip helper uses it for PVT_HUNDREDTHS values.
CParamValue Hundredths(int32_t hundredths)
{
    return CParamValue(kAddress, hundredths);
}

// Only range and style are set; rows that don't depend on the range pass 0 for both limits.
CValueText Range(int32_t minimum, int32_t maximum, int32_t style = 0)
{
    CValueText text;
    text.minimum = minimum;
    text.maximum = maximum;
    text.style = style;
    return text;
}

// These builders take the text by value and return a changed copy, so they nest and never alter
// the text they were given, as in Bandwidth(q) beside q.
CValueText WithDelayUnit(CValueText text, int32_t unit)
{
    text.delayUnit = unit;
    return text;
}

CValueText Phase(CValueText text)
{
    text.phaseBand = true;
    return text;
}

CValueText Bandwidth(CValueText text)
{
    text.qAsBandwidth = true;
    return text;
}

CValueText Muted(CValueText text)
{
    text.muted = true;
    return text;
}

CValueText Offset(CValueText text, int32_t offset)
{
    text.displayOffset = offset;
    return text;
}

// One formatting expectation; name labels the row when it fails.
struct DisplayCase {
    const char* name;
    CParamValue value;
    CValueText text;
    std::string shown;
};

TEST(ValueTextDisplay, ShowsEveryTypeInItsUnit)
{
    // Frequencies are in hundredths of a hertz: 1000 is 10 Hz and shows "Out", 1001 shows
    // "10.0Hz", 15040 shows three figures "150Hz", 1234567 "12.3kHz". -1 read unsigned is
    // 4294967295, shown "42949.7". Delays are in microseconds: 989 shows "989us" while 990 becomes
    // "0.990ms". 1000 shows as 0.343 m and 100000 as 34.34 m. Hundredths -4 rounds to zero with no
    // sign, -5 shows "-0.1 dB", and -1003 plus an offset of 1000 shows "0.0".
    const std::vector<DisplayCase> cases = {
        // Frequencies: 10 Hz and below are "Out"; three figures below 1 kHz, then kHz with a point or a k.
        {"freq out", Int(1000, PVT_FREQUENCY), Range(0, 0, VTS_UNIT), "Out"},
        {"freq just above out", Int(1001, PVT_FREQUENCY), Range(0, 0, VTS_UNIT), "10.0Hz"},
        {"freq tens", Int(5000, PVT_FREQUENCY), Range(0, 0), "50.0"},
        {"freq hundreds", Int(15040, PVT_FREQUENCY), Range(0, 0, VTS_UNIT), "150Hz"},
        {"freq 1 kHz", Int(100000, PVT_FREQUENCY), Range(0, 0, VTS_UNIT), "1.00kHz"},
        {"freq k for point", Int(100000, PVT_FREQUENCY), Range(0, 0, VTS_UNIT | VTS_K_FOR_POINT), "1k00kHz"},
        {"freq k without unit", Int(100000, PVT_FREQUENCY), Range(0, 0, VTS_K_FOR_POINT), "1k00"},
        {"freq above 10 kHz", Int(1234567, PVT_FREQUENCY), Range(0, 0, VTS_UNIT), "12.3kHz"},
        {"freq read unsigned", Int(-1, PVT_FREQUENCY), Range(0, 0), "42949.7"},
        // Hundredths in their four forms.
        {"gain one decimal", Hundredths(-350), Range(-8000, 1200, 0x1100), "-3.5 dB"},
        {"gain muted", Hundredths(-350), Muted(Range(-8000, 1200, 0x1100)), "Mute"},
        // A value that rounds to zero from below shows no sign.
        {"gain just below zero", Hundredths(-4), Range(-8000, 1200, 0x1100), "0.0 dB"},
        {"gain one step below zero", Hundredths(-5), Range(-8000, 1200, 0x1100), "-0.1 dB"},
        {"offset to just below zero", Hundredths(-1003), Offset(Range(0, 0, 0x100 | VTS_DISPLAY_OFFSET), 1000), "0.0"},
        {"gain with offset", Hundredths(250), Offset(Range(0, 0, 0x100 | VTS_DISPLAY_OFFSET), 1000), "12.5"},
        {"offset ignored without bit", Hundredths(250), Offset(Range(0, 0, 0x100), 1000), "2.5"},
        {"two digit form", Hundredths(1234), Range(0, 0, 0x200), "12"},
        {"whole form truncates", Hundredths(-399), Range(0, 0, 0x400), "-3"},
        {"percent of range", Hundredths(0), Range(-1000, 1000, VTS_PERCENT), "50%"},
        {"percent at bottom", Hundredths(-1000), Range(-1000, 1000, VTS_PERCENT), "0%"},
        {"no form", Hundredths(1234), Range(0, 0), ""},
        // Q, bandwidth and degrees.
        {"q below one", Int(70, PVT_Q), Range(0, 0), "0.700"},
        {"q above one", Int(141, PVT_Q), Range(0, 0), "1.41"},
        {"q above ten", Int(1500, PVT_Q), Range(0, 0), "15.0"},
        {"q above thirty", Int(3500, PVT_Q), Range(0, 0), "35"},
        {"q as bandwidth", Int(141, PVT_Q), Bandwidth(Range(0, 0)), "1.00"},
        {"narrow q as bandwidth", Int(1000, PVT_Q), Bandwidth(Range(0, 0)), "0.144"},
        {"phase in degrees", Int(90, PVT_Q), Phase(Range(0, 0)), "90\xC2\xB0"},
        // Delays by the preferred unit.
        {"delay zero", Int(0, PVT_DELAY), Range(0, 0), "0.00ms"},
        {"delay micro", Int(500, PVT_DELAY), Range(0, 0), "500us"},
        {"delay last micro", Int(989, PVT_DELAY), Range(0, 0), "989us"},
        {"delay first milli", Int(990, PVT_DELAY), Range(0, 0), "0.990ms"},
        {"delay milli", Int(12340, PVT_DELAY), Range(0, 0), "12.34ms"},
        {"delay hundreds of ms", Int(150000, PVT_DELAY), Range(0, 0), "150.0ms"},
        {"delay seconds", Int(1200000, PVT_DELAY), Range(0, 0), "1.200s"},
        {"delay metres", Int(1000, PVT_DELAY), WithDelayUnit(Range(0, 0), DELAY_UNIT_METRES), "0.343m"},
        {"delay many metres", Int(100000, PVT_DELAY), WithDelayUnit(Range(0, 0), DELAY_UNIT_METRES), "34.34m"},
        {"delay feet", Int(1000, PVT_DELAY), WithDelayUnit(Range(0, 0), DELAY_UNIT_FEET), "1.127ft"},
        {"delay unknown unit", Int(1000, PVT_DELAY), WithDelayUnit(Range(0, 0), 3), ""},
        {"time ignores delay unit", Int(1500000, PVT_TIME), WithDelayUnit(Range(0, 0), DELAY_UNIT_FEET), "1.500s"},
        {"time milli", Int(20000, PVT_TIME), Range(0, 0), "20.00ms"},
        // Plain numbers and the rest.
        {"index", Int(3, PVT_INDEX), Range(0, 0), "3x"},
        {"integer", Int(-5, PVT_INTEGER), Range(0, 0), "-5"},
        {"two digits", Int(7, PVT_TWO_DIGITS), Range(0, 0), "07"},
        {"pin", Int(42, PVT_PIN), Range(0, 0), "000042"},
        {"ipv4", Int(static_cast<int32_t>(0xC0A80001u), PVT_IPV4), Range(0, 0), "192.168.0.1"},
        {"text", CParamValue(kAddress, std::string("Main hall")), Range(0, 0), "Main hall"},
        {"boolean", Int(1, PVT_BOOL), Range(0, 0), ""},
        {"no value", CParamValue(), Range(0, 0), ""},
        {"unused tag", Int(7, 10), Range(0, 0), ""},
    };
    // Each failing row reports its name.
    for (const DisplayCase& c : cases)
        EXPECT_EQ(c.text.Format(c.value), c.shown) << c.name;
}

// current is the field's value before typing; applied is the value Parse must return, or nullopt
// when the text must be refused.
struct ParseCase {
    const char* name;
    CParamValue current;
    CValueText text;
    const char* typed;
    std::optional<CParamValue> applied;
};

TEST(ValueTextParse, ReadsTypedTextWithUnitsAndClamps)
{
    // 2000 to 2000000 hundredths of a hertz is 20 Hz to 20 kHz.
    const CValueText freq = Range(2000, 2000000);
    // Delays may range from 0 to 2 s and times from 0 to 5 s, both in microseconds; the Q limits
    // match the ends of the Q step table.
    const CValueText delay = Range(0, 2000000);
    const CValueText time = Range(0, 5000000);
    const CValueText q = Range(25, 12800);
    // "1k5" and "1.5k" both mean 1.5 kHz, which is 150000. "100.005" gives 10000, not 10001. "inf"
    // clamps to the maximum, while "nan" and words are refused. A delay of "2m" is 5824
    // microseconds, "3ft" is 2663 and "100mm" and "10CM" are both 291. A negative delay reads as
    // positive. "-3" for an index reads as unsigned and clamps to the maximum 16, while "-0.5"
    // gives the minimum 1. A typed PIN comes back as PVT_INTEGER, and text is kept as typed,
    // leading blank included.
    const std::vector<ParseCase> cases = {
        // Frequencies with the k-notation: the digits after a k are the fraction of the same kHz figure.
        {"k as point", Int(100000, PVT_FREQUENCY), freq, "1k5", Int(150000, PVT_FREQUENCY)},
        {"k after fraction", Int(100000, PVT_FREQUENCY), freq, "1.5k", Int(150000, PVT_FREQUENCY)},
        {"shown k form", Int(100000, PVT_FREQUENCY), freq, "1k50kHz", Int(150000, PVT_FREQUENCY)},
        {"shown kHz form", Int(100000, PVT_FREQUENCY), freq, "12.3kHz", Int(1230000, PVT_FREQUENCY)},
        {"blank after k", Int(100000, PVT_FREQUENCY), freq, "1k 5", Int(150000, PVT_FREQUENCY)},
        {"blank before kHz is Hz", Int(100000, PVT_FREQUENCY), Range(0, 2000000), "1.5 kHz", Int(150, PVT_FREQUENCY)},
        {"hertz", Int(100000, PVT_FREQUENCY), freq, "440Hz", Int(44000, PVT_FREQUENCY)},
        {"freq half rounds down", Int(100000, PVT_FREQUENCY), freq, "100.005", Int(10000, PVT_FREQUENCY)},
        {"freq above range", Int(100000, PVT_FREQUENCY), freq, "30k", Int(2000000, PVT_FREQUENCY)},
        {"freq below range", Int(100000, PVT_FREQUENCY), freq, "5", Int(2000, PVT_FREQUENCY)},
        {"freq infinite", Int(100000, PVT_FREQUENCY), freq, "inf", Int(2000000, PVT_FREQUENCY)},
        {"freq unreadable", Int(100000, PVT_FREQUENCY), freq, "Out", std::nullopt},
        // Hundredths.
        {"gain with unit", Hundredths(0), Range(-8000, 1200), "-3.5 dB", Hundredths(-350)},
        {"gain truncates", Hundredths(0), Range(-8000, 1200), "2.349", Hundredths(234)},
        {"gain whole half down", Hundredths(0), Range(-8000, 1200, VTS_WHOLE_UNITS), "2.5", Hundredths(200)},
        {"gain whole up", Hundredths(0), Range(-8000, 1200, VTS_WHOLE_UNITS), "2.6", Hundredths(300)},
        {"gain whole negative half", Hundredths(0), Range(-8000, 1200, VTS_WHOLE_UNITS), "-2.5", Hundredths(-300)},
        {"gain above range", Hundredths(0), Range(-8000, 1200), "99", Hundredths(1200)},
        {"gain below range", Hundredths(0), Range(-8000, 1200), "-1e9", Hundredths(-8000)},
        {"gain unreadable", Hundredths(0), Range(-8000, 1200), "loud", std::nullopt},
        {"gain not a number", Hundredths(0), Range(-8000, 1200), "nan", std::nullopt},
        // Q, bandwidth and phase degrees.
        {"q", Int(100, PVT_Q), q, "1.41", Int(141, PVT_Q)},
        {"q clamps", Int(100, PVT_Q), q, "0.1", Int(25, PVT_Q)},
        {"bandwidth of one octave", Int(100, PVT_Q), Bandwidth(q), "1", Int(141, PVT_Q)},
        {"bandwidth of two octaves", Int(100, PVT_Q), Bandwidth(q), "2", Int(67, PVT_Q)},
        {"q huge", Int(100, PVT_Q), q, "1e40", Int(12800, PVT_Q)},
        {"bandwidth of nothing", Int(100, PVT_Q), Bandwidth(q), "0", Int(12800, PVT_Q)},
        {"phase", Int(10, PVT_Q), Phase(q), "90", Int(90, PVT_Q)},
        {"phase huge", Int(10, PVT_Q), Phase(q), "1e30", Int(179, PVT_Q)},
        {"phase at least one", Int(10, PVT_Q), Phase(q), "0", Int(1, PVT_Q)},
        {"phase at most 179", Int(10, PVT_Q), Phase(q), "500", Int(179, PVT_Q)},
        {"phase half down", Int(10, PVT_Q), Phase(q), "2.5", Int(2, PVT_Q)},
        {"phase negative", Int(10, PVT_Q), Phase(q), "-5", Int(1, PVT_Q)},
        // Delays: a unit at the end always counts, else the preferred unit.
        {"metres in ms", Int(0, PVT_DELAY), delay, "2m", Int(5824, PVT_DELAY)},
        {"metres in feet", Int(0, PVT_DELAY), WithDelayUnit(delay, DELAY_UNIT_FEET), "2m", Int(5824, PVT_DELAY)},
        {"preferred ms", Int(0, PVT_DELAY), delay, "2", Int(2000, PVT_DELAY)},
        {"negative is positive", Int(0, PVT_DELAY), delay, "-2", Int(2000, PVT_DELAY)},
        {"preferred metres", Int(0, PVT_DELAY), WithDelayUnit(delay, DELAY_UNIT_METRES), "2", Int(5824, PVT_DELAY)},
        {"preferred feet", Int(0, PVT_DELAY), WithDelayUnit(delay, DELAY_UNIT_FEET), "2", Int(1775, PVT_DELAY)},
        {"unknown unit is us", Int(0, PVT_DELAY), WithDelayUnit(delay, 3), "7", Int(7, PVT_DELAY)},
        {"micro", Int(0, PVT_DELAY), WithDelayUnit(delay, DELAY_UNIT_METRES), "500us", Int(500, PVT_DELAY)},
        {"micro upper", Int(0, PVT_DELAY), delay, "500US", Int(500, PVT_DELAY)},
        {"milli", Int(0, PVT_DELAY), WithDelayUnit(delay, DELAY_UNIT_FEET), "3Ms", Int(3000, PVT_DELAY)},
        {"seconds", Int(0, PVT_DELAY), delay, "1.200s", Int(1200000, PVT_DELAY)},
        {"short seconds", Int(0, PVT_DELAY), delay, "1s", Int(1000000, PVT_DELAY)},
        {"millimetres", Int(0, PVT_DELAY), delay, "100mm", Int(291, PVT_DELAY)},
        {"centimetres", Int(0, PVT_DELAY), delay, "10CM", Int(291, PVT_DELAY)},
        {"feet", Int(0, PVT_DELAY), delay, "3ft", Int(2663, PVT_DELAY)},
        {"feet mark", Int(0, PVT_DELAY), delay, "3'", Int(2663, PVT_DELAY)},
        {"trailing blank", Int(0, PVT_DELAY), delay, "3 ft ", Int(2663, PVT_DELAY)},
        {"delay above range", Int(0, PVT_DELAY), delay, "5s", Int(2000000, PVT_DELAY)},
        {"delay unreadable", Int(0, PVT_DELAY), delay, "ms", std::nullopt},
        // Times: milliseconds unless the text ends in us or s.
        {"time seconds", Int(0, PVT_TIME), time, "1.5s", Int(1500000, PVT_TIME)},
        {"time seconds clamped", Int(0, PVT_TIME), Range(0, 1000000), "1.5s", Int(1000000, PVT_TIME)},
        {"time default ms", Int(0, PVT_TIME), time, "1.5", Int(1500, PVT_TIME)},
        {"time one byte", Int(0, PVT_TIME), time, "5", Int(5000, PVT_TIME)},
        {"time micro", Int(0, PVT_TIME), time, "200us", Int(200, PVT_TIME)},
        {"time milli", Int(0, PVT_TIME), time, "20ms", Int(20000, PVT_TIME)},
        // Plain numbers: unsigned, so anything from -1 down becomes the maximum.
        {"index", Int(0, PVT_INDEX), Range(1, 16), "4x", Int(4, PVT_INDEX)},
        {"index small negative", Int(5, PVT_INDEX), Range(1, 16), "-0.5", Int(1, PVT_INDEX)},
        {"index negative", Int(5, PVT_INDEX), Range(1, 16), "-3", Int(16, PVT_INDEX)},
        {"integer", Int(0, PVT_INTEGER), Range(0, 100), "12", Int(12, PVT_INTEGER)},
        {"two digits", Int(0, PVT_TWO_DIGITS), Range(0, 59), "07", Int(7, PVT_TWO_DIGITS)},
        {"two digits too big", Int(0, PVT_TWO_DIGITS), Range(0, 59), "75", Int(59, PVT_TWO_DIGITS)},
        // Addresses, codes and text.
        {"ipv4", Int(0, PVT_IPV4), Range(0, 0), "10.0.0.2", Int(0x0A000002, PVT_IPV4)},
        {"ipv4 short", Int(0, PVT_IPV4), Range(0, 0), "10.0.0", std::nullopt},
        {"ipv4 octet too big", Int(0, PVT_IPV4), Range(0, 0), "300.1.1.1", std::nullopt},
        {"pin applied as integer", Int(0, PVT_PIN), Range(0, 0), "123456", Int(123456, PVT_INTEGER)},
        {"pin leading zeros", Int(0, PVT_PIN), Range(0, 0), "000042", Int(42, PVT_INTEGER)},
        {"pin too long", Int(0, PVT_PIN), Range(0, 0), "1000000", std::nullopt},
        {"pin negative", Int(0, PVT_PIN), Range(0, 0), "-5", std::nullopt},
        {"text as typed", CParamValue(kAddress, std::string("a")), Range(0, 0), " Stage left",
         CParamValue(kAddress, std::string(" Stage left"))},
        {"boolean takes no text", Int(0, PVT_BOOL), Range(0, 1), "1", std::nullopt},
        {"no value takes no text", CParamValue(), Range(0, 1), "1", std::nullopt},
    };
    // Comparing optionals also fails when one side is nullopt and the other is not.
    for (const ParseCase& c : cases)
        EXPECT_EQ(c.text.Parse(c.current, c.typed), c.applied) << c.name;
}

// Leading blanks and a sign are consumed with the digits: " +1.5kHz" uses 5 characters. A lone
// sign or an empty text gives nullopt and sets consumed to 0. A comma is never a decimal point, so
// "1,5" reads as 1.
TEST(ValueTextParse, ReadsNumbersTheSameWhateverTheLocale)
{
    size_t consumed = 0;
    EXPECT_EQ(ReadLeadingNumber(" +1.5kHz", consumed), 1.5);
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(ReadLeadingNumber(".5", consumed), 0.5);
    EXPECT_EQ(ReadLeadingNumber("-", consumed), std::nullopt);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(ReadLeadingNumber("", consumed), std::nullopt);
    EXPECT_EQ(ReadLeadingNumber("1,5", consumed), 1.0);
}

// next is the stepped value, or nullopt when the value must stay.
struct StepCase {
    const char* name;
    CParamValue current;
    CValueText text;
    bool up;
    bool fine;
    std::optional<CParamValue> next;
};

// Frequencies step along the table, 100000 to the entries 102337 above and 97716 below, and fine
// gives the same step. A value between entries goes to the neighbour in the step's direction. A
// delay steps by a tenth of the power of ten at or below it, or by a hundredth when fine. Downward
// steps take that power from just below the value, so 100 goes to 99 and 1000001 to 900001. Delays
// clamp only at the maximum. Phase degrees step past 179 but stay at 0.
TEST(ValueTextStep, StepsAlongTablesAndDecades)
{
    const CValueText any = Range(0, 10000000);
    const CValueText q = Range(25, 12800);
    const std::vector<StepCase> cases = {
        {"freq up from entry", Int(100000, PVT_FREQUENCY), any, true, false, Int(102337, PVT_FREQUENCY)},
        {"freq down from entry", Int(100000, PVT_FREQUENCY), any, false, false, Int(97716, PVT_FREQUENCY)},
        {"freq up between entries", Int(101000, PVT_FREQUENCY), any, true, false, Int(104729, PVT_FREQUENCY)},
        {"freq down between entries", Int(101000, PVT_FREQUENCY), any, false, false, Int(100000, PVT_FREQUENCY)},
        {"freq fine is the same", Int(100000, PVT_FREQUENCY), any, true, true, Int(102337, PVT_FREQUENCY)},
        {"freq top stays", Int(1969831, PVT_FREQUENCY), any, true, false, std::nullopt},
        {"freq above last but one stays", Int(1950000, PVT_FREQUENCY), any, true, false, std::nullopt},
        {"freq bottom stays", Int(2015, PVT_FREQUENCY), any, false, false, std::nullopt},
        {"freq below table steps to first entry", Int(100, PVT_FREQUENCY), any, true, false, Int(2062, PVT_FREQUENCY)},
        {"q up", Int(100, PVT_Q), q, true, false, Int(106, PVT_Q)},
        {"q top stays", Int(12800, PVT_Q), q, true, false, std::nullopt},
        {"q down", Int(12800, PVT_Q), q, false, false, Int(12100, PVT_Q)},
        {"phase up", Int(5, PVT_Q), Phase(q), true, false, Int(6, PVT_Q)},
        {"phase has no top", Int(179, PVT_Q), Phase(q), true, false, Int(180, PVT_Q)},
        {"phase zero stays", Int(0, PVT_Q), Phase(q), false, false, std::nullopt},
        {"gain up", Hundredths(-350), Range(-8000, 1200), true, true, Hundredths(-340)},
        {"gain clamps", Hundredths(1195), Range(-8000, 1200), true, false, Hundredths(1200)},
        {"gain down clamps", Hundredths(-7995), Range(-8000, 1200), false, false, Hundredths(-8000)},
        {"delay up", Int(150, PVT_DELAY), any, true, false, Int(160, PVT_DELAY)},
        {"delay up fine", Int(150, PVT_DELAY), any, true, true, Int(151, PVT_DELAY)},
        {"delay down", Int(150, PVT_DELAY), any, false, false, Int(140, PVT_DELAY)},
        {"delay down fine", Int(150, PVT_DELAY), any, false, true, Int(149, PVT_DELAY)},
        {"delay zero stays", Int(0, PVT_DELAY), any, false, false, Int(0, PVT_DELAY)},
        {"delay 99 up by one", Int(99, PVT_DELAY), any, true, false, Int(100, PVT_DELAY)},
        {"delay 100 up by ten", Int(100, PVT_DELAY), any, true, false, Int(110, PVT_DELAY)},
        {"delay 100 down by one", Int(100, PVT_DELAY), any, false, false, Int(99, PVT_DELAY)},
        {"delay 1000 down by ten", Int(1000, PVT_DELAY), any, false, false, Int(990, PVT_DELAY)},
        {"delay 10000 up fine", Int(10000, PVT_DELAY), any, true, true, Int(10100, PVT_DELAY)},
        {"delay 1000000 down", Int(1000000, PVT_DELAY), any, false, false, Int(990000, PVT_DELAY)},
        {"delay 1000001 down", Int(1000001, PVT_DELAY), any, false, false, Int(900001, PVT_DELAY)},
        {"delay large up fine", Int(2000000, PVT_DELAY), any, true, true, Int(2010000, PVT_DELAY)},
        {"delay clamps to maximum", Int(1999990, PVT_DELAY), Range(500, 2000000), true, false, Int(2000000, PVT_DELAY)},
        {"delay ignores minimum", Int(500, PVT_DELAY), Range(500, 2000000), false, false, Int(490, PVT_DELAY)},
        {"index does not step", Int(3, PVT_INDEX), any, true, false, std::nullopt},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(c.text.Step(c.current, c.up, c.fine), c.next) << c.name;
}

// 100000 at index 169 and 50000 at index 139 put one octave 30 entries apart; the ends fix the
// table's span.
TEST(ValueTextStep, FrequencyTableRunsThirtyStepsPerOctave)
{
    const auto& table = CValueText::FrequencyStepTable();
    EXPECT_EQ(table.front(), 2015u);
    EXPECT_EQ(table[169], 100000u);
    EXPECT_EQ(table[139], 50000u);
    EXPECT_EQ(table.back(), 1969831u);
    // is_sorted allows equal neighbours; the Q check below is stricter, since finding no pair
    // where one entry is not below the next means the Q table strictly rises.
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
    const auto& q = CValueText::QStepTable();
    EXPECT_EQ(q.front(), 25u);
    EXPECT_EQ(q.back(), 12800u);
    EXPECT_TRUE(std::adjacent_find(q.begin(), q.end(), std::greater_equal<uint32_t>()) == q.end());
}

// Typed into a field that held another value, the text of v must give a value shown as v is. Delays typed in metres
// or feet are truncated to whole microseconds, which may land just below the shown figure: there the text may come
// out one in its last digit lower.
void ExpectStableRoundTrip(const CValueText& text, const CParamValue& value, bool lastDigitMayDrop = false)
{
    const std::string shown = text.Format(value);
    // The current value is moved one unit away from v, so Parse cannot pass the text by returning
    // the current value unchanged.
    CParamValue other = value.GetType() == PVT_HUNDREDTHS
                            ? CParamValue(value.GetAddress(), value.GetHundredths() + 1)
                            : CParamValue(value.GetAddress(), value.GetInt() + 1, value.GetType());
    std::optional<CParamValue> parsed = text.Parse(other, shown);
    ASSERT_TRUE(parsed.has_value()) << "'" << shown << "' does not read back";
    const std::string again = text.Format(*parsed);
    if (!lastDigitMayDrop) {
        EXPECT_EQ(again, shown) << "value " << value.GetInt() << "/" << value.GetHundredths();
    } else {
        size_t used = 0;
        const double before = *ReadLeadingNumber(shown, used);
        // The count of decimals shown sets the size of one unit in the last digit, the tolerance
        // used below.
        const size_t decimals = used - shown.find('.') - 1;
        const double after = *ReadLeadingNumber(again, used);
        // The 1.01 factor leaves room for floating error on a drop of exactly one unit in the last
        // digit.
        EXPECT_LE(before - after, 1.01 * std::pow(10.0, -double(decimals))) << shown << " became " << again;
        EXPECT_LE(after, before) << shown << " became " << again;
    }
    // In the field that holds v, the unchanged text keeps v exactly: Enter never moves a value.
    EXPECT_EQ(text.Parse(value, shown), value) << shown;
}

// The loops cover hundredths every 7 in three display forms, every frequency and Q table entry,
// and phase degrees 1 to 179. Delays and times go every microsecond up to 3000, then every 997 up
// to 2 s. A few index, integer, two-digit, IPv4 and text values follow, the IPv4 ones including
// -1, all bits set.
TEST(ValueTextRoundTrip, DisplayParseDisplayIsStableForEveryType)
{
    for (int32_t h = -8000; h <= 1200; h += 7) {
        ExpectStableRoundTrip(Range(-8000, 1200, 0x1100), Hundredths(h));
        ExpectStableRoundTrip(Range(-8000, 1200, 0x200), Hundredths(h));
        ExpectStableRoundTrip(Range(-8000, 1200, 0x400 | VTS_UNIT), Hundredths(h));
    }
    for (uint32_t f : CValueText::FrequencyStepTable()) {
        ExpectStableRoundTrip(Range(1000, 2000000, VTS_UNIT), Int(f, PVT_FREQUENCY));
        ExpectStableRoundTrip(Range(1000, 2000000, VTS_UNIT | VTS_K_FOR_POINT), Int(f, PVT_FREQUENCY));
    }
    for (uint32_t q : CValueText::QStepTable()) {
        ExpectStableRoundTrip(Range(25, 12800), Int(q, PVT_Q));
        ExpectStableRoundTrip(Bandwidth(Range(25, 12800)), Int(q, PVT_Q));
    }
    for (int32_t degrees = 1; degrees <= 179; ++degrees)
        ExpectStableRoundTrip(Phase(Range(25, 12800)), Int(degrees, PVT_Q));
    // The one-microsecond stride below 3000 covers the switch from microseconds to milliseconds at
    // 990.
    for (int32_t us = 0; us <= 2000000; us += us < 3000 ? 1 : 997) {
        ExpectStableRoundTrip(Range(0, 2000000), Int(us, PVT_DELAY));
        ExpectStableRoundTrip(WithDelayUnit(Range(0, 2000000), DELAY_UNIT_METRES), Int(us, PVT_DELAY), true);
        ExpectStableRoundTrip(WithDelayUnit(Range(0, 2000000), DELAY_UNIT_FEET), Int(us, PVT_DELAY), true);
        ExpectStableRoundTrip(Range(0, 2000000), Int(us, PVT_TIME));
    }
    for (int32_t n : {0, 1, 9, 16})
        ExpectStableRoundTrip(Range(0, 16), Int(n, PVT_INDEX));
    for (int32_t n : {0, 5, 99})
        ExpectStableRoundTrip(Range(0, 99), Int(n, PVT_INTEGER));
    for (int32_t n : {0, 7, 59})
        ExpectStableRoundTrip(Range(0, 59), Int(n, PVT_TWO_DIGITS));
    for (int32_t ip : {0, 0x7F000001, static_cast<int32_t>(0xC0A8FFFEu), -1})
        ExpectStableRoundTrip(Range(0, 0), Int(ip, PVT_IPV4));
    ExpectStableRoundTrip(Range(0, 0), CParamValue(kAddress, std::string("Sub left")));
}

TEST(ValueTextRoundTrip, TypedDecimalsKeepTheirLastDigit)
{
    // Decimal text has no exact binary form; 2.3 is 2.2999..., which must still give 230 hundredths.
    EXPECT_EQ(Range(-8000, 1200).Parse(Hundredths(0), "2.3"), Hundredths(230));
    EXPECT_EQ(Range(-8000, 1200).Parse(Hundredths(0), "-2.3"), Hundredths(-230));
    // "1.004ms" must give 1004 and not 1003, and a time without a unit reads as milliseconds, so
    // "4.35" gives 4350.
    EXPECT_EQ(Range(0, 2000000).Parse(Int(0, PVT_DELAY), "1.004ms"), Int(1004, PVT_DELAY));
    EXPECT_EQ(Range(0, 2000000).Parse(Int(0, PVT_TIME), "4.35"), Int(4350, PVT_TIME));
}

TEST(ValueTextRoundTrip, PinReadsBackAsTheSameNumber)
{
    // A typed PIN goes to the model as a plain integer; the model keeps showing it as a PIN.
    const CValueText text = Range(0, 0);
    // The pins run from 0 to the six-digit 999999, so the zero-padded text such as "000042" must
    // read back through its leading zeros.
    for (int32_t pin : {0, 42, 123456, 999999}) {
        std::optional<CParamValue> parsed = text.Parse(Int(pin, PVT_PIN), text.Format(Int(pin, PVT_PIN)));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->GetInt(), pin);
    }
}

TEST(ValueTextDrag, PositionAndValueFollowTheRange)
{
    const CValueText gain = Range(-1000, 1000);
    // Hundredths map linearly over the range, so 0 sits at 0.5 in -1000 to 1000, and 5000, beyond
    // the maximum, clamps to 1.0.
    EXPECT_FLOAT_EQ(gain.DragPosition(Hundredths(0)), 0.5f);
    EXPECT_FLOAT_EQ(gain.DragPosition(Hundredths(5000)), 1.0f);
    EXPECT_EQ(gain.DragValue(Hundredths(0), 0.75f), Hundredths(500));
    // 0.7755 of the range is 551 hundredths, which whole units turn into 600.
    EXPECT_EQ(Range(-1000, 1000, VTS_WHOLE_UNITS).DragValue(Hundredths(0), 0.7755f), Hundredths(600));

    const CValueText freq = Range(2000, 2000000);
    // Frequencies map logarithmically, so the middle of 2000 to 2000000 is their geometric mean,
    // about 63245.55; DragValue returns 63245 for it.
    EXPECT_NEAR(freq.DragPosition(Int(63246, PVT_FREQUENCY)), 0.5f, 1e-4);
    EXPECT_EQ(freq.DragValue(Int(0, PVT_FREQUENCY), 0.5f), Int(63245, PVT_FREQUENCY));
    EXPECT_EQ(freq.DragValue(Int(0, PVT_FREQUENCY), 1.0f), Int(2000000, PVT_FREQUENCY));
    EXPECT_EQ(Phase(Range(25, 12800)).DragValue(Int(0, PVT_Q), 1.0f), Int(179, PVT_Q));
    EXPECT_EQ(Range(25, 12800).DragValue(Int(0, PVT_Q), 0.0f), Int(25, PVT_Q));

    // In 0 to 10, an index at 0.25 gives 2 and at 0.26 gives 3, while a delay at 0.2559 of 0 to
    // 1000 gives 255; a text value can't be dragged, and a range of zero width puts any value at
    // 0.
    EXPECT_EQ(Range(0, 10).DragValue(Int(0, PVT_INDEX), 0.25f), Int(2, PVT_INDEX));
    EXPECT_EQ(Range(0, 10).DragValue(Int(0, PVT_INDEX), 0.26f), Int(3, PVT_INDEX));
    EXPECT_EQ(Range(0, 1000).DragValue(Int(0, PVT_DELAY), 0.2559f), Int(255, PVT_DELAY));
    EXPECT_EQ(Range(0, 1000).DragValue(CParamValue(kAddress, std::string("x")), 0.5f), std::nullopt);
    EXPECT_EQ(Range(0, 0).DragPosition(Int(5, PVT_INTEGER)), 0.0f);
}

// A value the device holds far outside the control's range (a word at either end) starts a drag at the nearer end of
// the travel, and a range as wide as a word still puts each value where it lies in it.
TEST(ValueTextDrag, PositionOfAValueAtTheEndsOfAWord)
{
    struct Case {
        CValueText text;
        CParamValue value;
        float position;
    };
    // Range widths such as INT32_MAX - (-3000), or the full word range, exceed int32. These rows
    // show that values past either end still clamp to 0 or 1, and that 0 sits at the middle of the
    // full word range.
    const Case cases[] = {
        {Range(-3000, 1500), Hundredths(INT32_MAX), 1.0f},
        {Range(-3000, 1500), Hundredths(INT32_MIN), 0.0f},
        {Range(1000, 1500), Hundredths(INT32_MIN), 0.0f},
        {Range(INT32_MIN, INT32_MAX), Hundredths(0), 0.5f},
        {Range(INT32_MIN, INT32_MAX), Hundredths(INT32_MAX), 1.0f},
        {Range(INT32_MIN, INT32_MAX), Int(0, PVT_INTEGER), 0.5f},
    };
    // The 1e-6 tolerance allows for float rounding in the position.
    for (const Case& c : cases)
        EXPECT_NEAR(c.text.DragPosition(c.value), c.position, 1e-6) << c.value.GetInt();
}

} // namespace
