#pragma once
// The 44-byte record in which the DSP families' devices report one dynamic EQ band: type, frequency, gain, Q, the
// bypass byte, the threshold (relative to the device's maximum level), attack, release, aux level, ratio and the
// mode word, whose low byte and top four bits are two parameters.

#include "foundation/CParamValue.h"

#include <cstdint>
#include <vector>

namespace dynamic_band_record {

constexpr int kSize = 44;

// The record's values on the band's addresses {key, channel, kind, parameter, band, 0}, in the order the devices
// apply them; the threshold with `maxLevel` added, the mode's top bits as a number 0-15. Reads kSize bytes.
std::vector<CParamValue> Values(std::int32_t key, int channel, int kind, int band, const std::uint8_t* record,
                                std::int32_t maxLevel);

} // namespace dynamic_band_record
