#pragma once
// The level words the DSP families' devices report, converted to hundredths of a dB. A word that stands for no
// signal (0, or a negative signed word where the device's scale has none) gives the lowest int32, far below every
// meter's range, and never reaches a logarithm.

#include <cstdint>

namespace meter_words {

// 2000 x log10(x / scale), truncated toward zero; the lowest int32 unless x > 0.
std::int32_t Decibels(double x, double scale);
// A signal level measured before the input gain stage: the top two bits are flags, a word of all ones is silence;
// 2^23 is full scale, and the result lies 0.76 dB above it.
std::int32_t InputLevel(std::int32_t word);
// An output level: the word taken as unsigned, all ones is silence; 2^23 full scale, 0.76 dB below.
std::int32_t OutputLevel(std::int32_t word);
// A gain reduction or dynamic-EQ level: the word as a signed number over 2^24.
std::int32_t SignedReduction(std::int32_t word);
// A gain reduction taken as an unsigned number over 2^24.
std::int32_t UnsignedReduction(std::int32_t word);

} // namespace meter_words
