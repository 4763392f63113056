#pragma once

#include "foundation/CParamValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Style bits of a value field that decide its text form (the other bits of a value field's style are drawing and
// input bits, listed in controls/CTextControl.h).
enum ValueTextStyle : int32_t {
    VTS_FORM_MASK = 0xF00,          // number form of a hundredths value:
    VTS_FORM_ONE_DECIMAL = 0x100,   //   "%.1f"
    VTS_FORM_TWO_DIGITS = 0x200,    //   "%.2d" of the whole units
    VTS_FORM_WHOLE = 0x400,         //   "%.1d" of the whole units
    VTS_UNIT = 0x1000,              // " dB" after hundredths, "Hz"/"kHz" after frequencies
    VTS_WHOLE_UNITS = 0x1000000,    // typed or dragged hundredths rounded to multiples of 100
    VTS_K_FOR_POINT = 0x2000000,    // 1 kHz and more written 1k50 instead of 1.50
    VTS_DISPLAY_OFFSET = 0x4000000, // the display offset is added to a "%.1f" hundredths text
    VTS_PERCENT = 0x8000000,        // hundredths without a number form shown as a percentage of the range
};

// Delay units of the preferences.
enum DelayUnit : int32_t { DELAY_UNIT_MS = 0, DELAY_UNIT_METRES = 1, DELAY_UNIT_FEET = 2 };

// The text form of every parameter value type: how a value is shown, how typed text is read back, how it steps up
// and down and how a vertical drag maps onto it. The value field, the panels and the tests share this one place.
// Everything besides the value itself that changes the form is a field here, filled by the caller from the field's
// own settings, the model and the preferences. Pure: reads nothing else, changes nothing.
class CValueText {
public:
    int32_t style = 0;
    // Bounds of typed, stepped and dragged values, in the unit of the value's number (0.01 dB, 0.01 Hz, Q
    // hundredths, microseconds, plain integers). Hundredths and delays compare signed, the others unsigned.
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t displayOffset = 0; // hundredths, see VTS_DISPLAY_OFFSET
    bool muted = false;        // a hundredths value of a muted object (object type not 0) reads "Mute"
    bool phaseBand = false;    // a Q value of a band whose filter type is Phase: whole degrees
    bool qAsBandwidth = false; // preference: Q shown and typed as bandwidth in octaves
    int32_t delayUnit = DELAY_UNIT_MS;

    // The display text (UTF-8). Types without a text form (none, boolean, unknown tags) give "".
    std::string Format(const CParamValue& value) const;

    // Reads typed text against the current value and returns the value to apply (its type may differ from the
    // current one: a PIN is applied as an integer), or nothing when the text cannot be read or the type takes no
    // typed entry. Out-of-range numbers are clamped, never refused. Units typed at the end of the text always
    // count; without one a delay is in the preferred unit and a time in milliseconds.
    std::optional<CParamValue> Parse(const CParamValue& current, std::string_view text) const;

    // One step up or down; nothing for types that do not step. Fine steps matter to delays only.
    std::optional<CParamValue> Step(const CParamValue& current, bool up, bool fine) const;

    // Position 0..1 of the value in the range, where a vertical drag starts; logarithmic for frequencies, Q and
    // times. An empty range gives 0.
    float DragPosition(const CParamValue& value) const;
    // The value at position p (0..1) of a drag; nothing for types that are not dragged.
    std::optional<CParamValue> DragValue(const CParamValue& current, float p) const;

    // Steps of the frequency and Q fields, ascending.
    static constexpr int kFrequencySteps = 299;
    static constexpr int kQSteps = 109;
    static const std::array<uint32_t, kFrequencySteps>& FrequencyStepTable();
    static const std::array<uint32_t, kQSteps>& QStepTable();

private:
    std::string FormatHundredths(const CParamValue& value) const;
    std::string FormatFrequency(uint32_t f) const;
    std::string FormatQ(int32_t value) const;
    std::string FormatDelay(uint32_t v, int32_t unit) const;

    std::optional<CParamValue> ParseFrequency(const CParamValue& current, std::string_view text) const;
    std::optional<CParamValue> ParseQ(const CParamValue& current, std::string_view text) const;
    // A delay or time text as whole microseconds of the current value's type.
    std::optional<CParamValue> ParseMicroseconds(const CParamValue& current, std::string_view text) const;
    // The microseconds of a magnitude read from a delay or time text, by the unit its trimmed tail names.
    double DelayMicroseconds(double number, std::string_view tail) const;
    static double TimeMicroseconds(double number, std::string_view tail);

    uint32_t ClampUnsigned(uint32_t v) const;
};

// Reads a decimal number at the start of text as the C library's strtod does in the "C" locale (leading blanks,
// sign, digits, fraction, exponent, inf and nan), whatever the process locale. Sets consumed to the bytes read;
// nothing when no number starts the text.
std::optional<double> ReadLeadingNumber(std::string_view text, size_t& consumed);
