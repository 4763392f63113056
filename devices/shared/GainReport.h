#pragma once

#include "foundation/types/CMACAddress.h"

#include <array>
#include <cstdint>
#include <vector>

// The gain report the four-input, eight-output families send to the wall controllers (192 bytes, little-endian):
// model code; MAC bytes 0-3; MAC bytes 4-5 and two zero bytes; the value count 44; the twelve channel gains
// (inputs 0-3, outputs 4-11); the 32 matrix gains output-major (for each output the gains from inputs 0-3).
// Gains in 0.01 dB.
std::vector<std::uint8_t> BuildGainReport(std::int32_t modelCode, const CMACAddress& mac,
                                          const std::array<std::int32_t, 12>& channelGains,
                                          const std::array<std::int32_t, 32>& matrixGainsByOutput);
