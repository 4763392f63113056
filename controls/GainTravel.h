#pragma once
// Where a gain sits on the travel of a fader or a knob, the value at a point of that travel, and one step of the
// wheel, the arrow keys or a click. Both controls take the same parameters (gains in hundredths of a dB, and
// integer values read as unsigned), so their value conversions live here. Pure: reads no model.

#include "foundation/CParamValue.h"

#include <cstdint>

// The number on the travel: the hundredths of a gain, otherwise the integer read as unsigned.
float TravelNumber(const CParamValue& value);

// Position of the value between minimum (0) and maximum (1), not clamped; with raiseToMinimum a value below
// the minimum counts as the minimum (it is never lowered to the maximum). An empty range gives 0.
float TravelPosition(const CParamValue& value, int32_t minimum, int32_t maximum, bool raiseToMinimum);

// minimum + trunc(p * (maximum - minimum)): a gain as a new hundredths value, any other type as the current
// value with its integer replaced.
CParamValue ValueAtTravel(const CParamValue& current, int32_t minimum, int32_t maximum, float p);

// Steps of the wheel and the arrow keys, and the click step of a fader: one dB, a tenth of one when fine.
constexpr int32_t kGainStep = 100;
constexpr int32_t kGainFineStep = 10;

// One step up or down within [minimum, maximum]: kGainStep (kGainFineStep when fine) hundredths for a gain,
// one unit of the integer for other types. A value outside the range lands on its nearer end.
CParamValue SteppedValue(const CParamValue& current, bool up, bool fine, int32_t minimum, int32_t maximum);
