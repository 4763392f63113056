#pragma once
// Lock and limit records that a device model keeps per output channel and hands to the processing blocks through
// a pointer. The blocks only read them; a null pointer (every family but the one that keeps such records) means
// the block's own lock byte decides. Bit 31 of a flag word makes every lock and hide test of its record true.

#include <cstdint>

constexpr std::uint32_t kLockAll = 0x80000000u;

// Gain stage: limits of the gain (0.01 dB); lock bits 0x2 gain, 0x4 switch 1, 0x8 switch 2, hide bits 0x10,
// 0x20, 0x40 for the same parameters.
struct CGainObjLock {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::uint32_t flags = 0;
};

// Delay: limits of the delay (microseconds); 0x2 lock and 0x4 hide of the delay.
struct CDelayObjLock {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::uint32_t flags = 0;
};

// Crossover high- or low-pass filter: limits of the frequency (0.01 Hz); lock bits 0x2 frequency, 0x4 type,
// 0x8 on/off flag, hide bits 0x10, 0x20, 0x40 for the same parameters.
struct CFilterObjLock {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::uint32_t flags = 0;
};

// EQ band that can be switched in and out of use: limits of gain, Q and frequency; lock bits 0x8 gain, 0x10 Q,
// 0x20 frequency, 0x40 type, 0x80 on/off flag, hide bits 0x100, 0x200, 0x400, 0x800, 0x1000 for the same.
struct CFilterDynObjLock {
    std::int32_t gainMinimum = 0;
    std::int32_t gainMaximum = 0;
    std::int32_t qMinimum = 0;
    std::int32_t qMaximum = 0;
    std::int32_t frequencyMinimum = 0;
    std::int32_t frequencyMaximum = 0;
    std::uint32_t flags = 0;
};

// Two-band output limiter: limits of both thresholds (0.01 dB, absolute) and one lock and one hide bit per
// parameter (the table is the limiter's own, in CDBLimiterObj.cpp).
struct CDBLimiterObjLock {
    std::int32_t threshold2Minimum = 0;
    std::int32_t threshold2Maximum = 0;
    std::int32_t threshold1Minimum = 0;
    std::int32_t threshold1Maximum = 0;
    std::uint32_t flags = 0;
};
