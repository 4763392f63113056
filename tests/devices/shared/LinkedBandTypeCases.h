#pragma once
// A user's type set on a filter band whose channel is linked with another, as each family that links channels
// takes it in its model: the device's link gives the linked channel the type through the linked band's own rule, as
// a type set on that band itself. So the linked band starts from the type's own Q and keeps its own frequency and
// gain where the type's ranges hold them, whatever the type moved on the addressed band.

#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/FilterType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace linked_band_type {

// The two shelves and where their frequency ranges end: a band made one on a linked channel keeps its own frequency
// where the range holds it, and the type's own Q.
struct Shelf {
    std::int32_t type;
    // The end of the shelf's frequency range, and whether the range lies above it.
    std::int32_t end;
    bool above;
};
constexpr Shelf kShelves[] = {{1, 1200000, false}, {2, 10000, true}};
constexpr std::int32_t kShelfQ = 70;

struct Band {
    std::int32_t type, frequency, q, gain;
};

// The addressed and the linked band of a fresh device whose two channels are linked.
struct Bands {
    CFilterObj& addressed;
    CFilterObj& linked;
};

// For each case, `fresh` gives the bands of a fresh device, and `setType` sets the addressed band's type as the user
// sets it.
inline void ExpectTheLinkedBandTakesTheTypeThroughItsOwnRule(const std::function<Bands()>& fresh,
                                                             const std::function<void(std::int32_t type)>& setType)
{
    struct Case {
        const char* name;
        std::int32_t type;
        Band addressed, linked, linkedAfter;
    };
    const Case cases[] = {
        {"a high shelf from a parametric band below its range",
         FT_HIGH_SHELF,
         {FT_PARAMETRIC, 3000, 60, 0},
         {FT_PARAMETRIC, 17400, 76, 0},
         {FT_HIGH_SHELF, 17400, 70, 0}},
        {"a high shelf from a low shelf, whose Q the addressed band keeps",
         FT_HIGH_SHELF,
         {FT_LOW_SHELF, 20000, 70, 0},
         {FT_PARAMETRIC, 17400, 76, 0},
         {FT_HIGH_SHELF, 17400, 70, 0}},
        {"a high shelf on a linked band below its range",
         FT_HIGH_SHELF,
         {FT_PARAMETRIC, 17400, 76, 0},
         {FT_PARAMETRIC, 3000, 60, 0},
         {FT_HIGH_SHELF, 10000, 70, 0}},
        {"a high-pass filter from a parametric band cut below its gain range",
         FT_HIGH_PASS,
         {FT_PARAMETRIC, 17400, 76, -2500},
         {FT_NOTCH, 3000, 60, 100},
         {FT_HIGH_PASS, 3000, 70, 100}},
    };
    const auto put = [](CFilterObj& band, const Band& b) {
        band.type = b.type;
        band.frequency = b.frequency;
        band.q = b.q;
        band.gain = b.gain;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bands bands = fresh();
        put(bands.addressed, c.addressed);
        put(bands.linked, c.linked);
        setType(c.type);
        EXPECT_EQ(bands.addressed.type, c.type);
        EXPECT_EQ(bands.linked.type, c.linkedAfter.type);
        EXPECT_EQ(bands.linked.frequency, c.linkedAfter.frequency);
        EXPECT_EQ(bands.linked.q, c.linkedAfter.q);
        EXPECT_EQ(bands.linked.gain, c.linkedAfter.gain);
    }
}

} // namespace linked_band_type
