#pragma once
// The static transfer curves of the dynamics blocks: the output level (dB) for an input level (dB) once the
// block has settled. The compressor graph draws them; pure maths, no drawing and no model.

#include <cstdint>

// A compressor with the threshold and a soft knee spanning `knee` dB either side of it: the unity line below
// the knee, threshold + (x - threshold) / ratio above it, and between them the parabola that joins both lines
// without a kink. A ratio below 1 (no block to read) compresses nothing.
float CompressorOutputLevel(float x, float threshold, float knee, float ratio);

// Dynamic behaviour of a dynamic-EQ band (the low bits of its mode).
enum DynamicBandMode : int32_t {
    DBM_BOOST_ABOVE = 1,
    DBM_CUT_ABOVE = 2,
    DBM_BOOST_BELOW = 4,
    DBM_CUT_BELOW = 8,
};

// A dynamic-EQ band: above (or below) the threshold the level is expanded or compressed by the ratio, but never
// moved further from the unity line than the band's gain. Any other mode gives 0 dB whatever the input. A ratio
// of 0 or less (no band to read) counts as 1.
float DynamicBandOutputLevel(float x, int32_t mode, float threshold, float ratio, float gain);
