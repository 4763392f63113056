#pragma once

#include <cstdint>

// Filter type codes of EQ bands and crossover filters. 100 + k (k 0 to 11) is a crossover high-pass of the k-th
// alignment and 200 + k its low-pass twin.
enum FilterType : std::int32_t {
    FT_PARAMETRIC = 0,
    FT_LOW_SHELF = 1,
    FT_HIGH_SHELF = 2,
    FT_HIGH_PASS = 3,
    FT_LOW_PASS = 4,
    FT_NOTCH = 5,
    FT_PHASE = 6,
    FT_ALLPASS = 7,
    FT_BAND_PASS = 8,
    FT_LAST_EQ = 12,
    FT_CROSSOVER_HIGH_PASS = 100,
    FT_CROSSOVER_HIGH_PASS_LAST = 111,
    FT_CROSSOVER_LOW_PASS = 200,
    FT_CROSSOVER_LOW_PASS_LAST = 211,
};

// Every code above 99 is a crossover filter: its frequency has no lower EQ bound and it has no gain or Q.
inline bool IsCrossoverType(std::int32_t type)
{
    return type > 99;
}

inline bool IsKnownFilterType(std::int32_t type)
{
    return (type >= FT_PARAMETRIC && type <= FT_LAST_EQ) ||
           (type >= FT_CROSSOVER_HIGH_PASS && type <= FT_CROSSOVER_HIGH_PASS_LAST) ||
           (type >= FT_CROSSOVER_LOW_PASS && type <= FT_CROSSOVER_LOW_PASS_LAST);
}
