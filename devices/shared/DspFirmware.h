#pragma once
// What the processors' firmware versions take, for the families that share these firmware lines. Versions compare
// as unsigned words, as the devices report them.

#include <cstdint>

// Firmware that keeps locked presets: an unknown version (0) or one above 100120.
bool TakesLockedSettings(std::int32_t firmwareVersion);
// Firmware that takes a FIR configuration: above 100169.
bool TakesFirConfiguration(std::int32_t firmwareVersion);
