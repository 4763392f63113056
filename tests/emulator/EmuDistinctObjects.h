#pragma once
// Processing objects that differ from the factory's and from each other, for emulated devices that hold settings a
// fresh device never has. `n` is the object's place, counted over every object of its kind in every channel and
// preset of the device, so that two objects share no value where the range leaves room. Every value lies inside
// the range the program's block of that kind admits, and some lie at its ends (the ends a user's set reaches), so
// that a read that limits or drops a value at an end shows as well as one that puts a value in the wrong place.

#include "tests/emulator/CEmuDspObjects.h"

#include <cstdint>

// Gain and mute/polarity flags (never both clear); the second and third gain words and the lock stay 0.
EmuGain EmuDistinctGain(int n);
// A delay in microseconds up to `maximum`, which some places take.
EmuDelay EmuDistinctDelay(int n, int32_t maximum);
// An EQ band of a type whose Q and gain the program keeps as they are (parametric, notch, all-pass, band-pass).
EmuFilter EmuDistinctBand(int n);
// A high- or low-pass crossover filter of a code inside its family; the gain and Q, which the blocks' short form
// does not carry, are those of `factory`.
EmuFilter EmuDistinctCrossover(int n, bool lowPass, const EmuFilter& factory);
// Dynamics with thresholds relative to the maximum level.
EmuCompressor EmuDistinctCompressor(int n);
EmuDynamicEq EmuDistinctDynamicEq(int n);
// A limiter in manual mode (in automatic mode a device derives some fields from others).
EmuLimiter EmuDistinctLimiter(int n);
