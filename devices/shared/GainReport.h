#pragma once

#include "foundation/types/CMACAddress.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The gain report the DSP families send to the wall controllers (little-endian): model code; MAC bytes 0-3; MAC
// bytes 4-5 and two zero bytes; the value count; the values, gains in 0.01 dB in the family's order.
std::vector<std::uint8_t> BuildGainReport(std::int32_t modelCode, const CMACAddress& mac,
                                          std::span<const std::int32_t> values);

// The four-input, eight-output families' report (192 bytes): the twelve channel gains (inputs 0-3, outputs
// 4-11), then the 32 matrix gains output-major (for each output the gains from inputs 0-3).
std::vector<std::uint8_t> BuildGainReport(std::int32_t modelCode, const CMACAddress& mac,
                                          const std::array<std::int32_t, 12>& channelGains,
                                          const std::array<std::int32_t, 32>& matrixGainsByOutput);
