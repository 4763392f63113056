#pragma once
// A user's type set on a filter band whose channel is linked with another, as each family that links channels
// takes it in its model: the device writes the band the set's frame carries, and its link carries each field that
// altered there, as the device holds it. So a type that moved the addressed band's frequency and Q into its range
// moves the linked band's alike, and a Q the addressed band kept stays the linked band's own.

#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/FilterType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace linked_band_type {

struct Band {
    std::int32_t type, frequency, q;
};

// The addressed and the linked band of a fresh device whose two channels are linked.
struct Bands {
    CFilterObj& addressed;
    CFilterObj& linked;
};

// For each case, `fresh` gives the bands of a fresh device, and `setHighShelf` sets the addressed band's type to a
// high shelf as the user sets it.
inline void ExpectTheLinkedBandTakesWhatTheTypeAltered(const std::function<Bands()>& fresh,
                                                       const std::function<void()>& setHighShelf)
{
    struct Case {
        const char* name;
        Band addressed, linked, linkedAfter;
    };
    const Case cases[] = {
        {"from a parametric band", {FT_PARAMETRIC, 3000, 60}, {FT_PARAMETRIC, 17400, 76}, {FT_HIGH_SHELF, 10000, 70}},
        {"from a low shelf", {FT_LOW_SHELF, 20000, 70}, {FT_PARAMETRIC, 17400, 76}, {FT_HIGH_SHELF, 17400, 76}},
    };
    const auto put = [](CFilterObj& band, const Band& b) {
        band.type = b.type;
        band.frequency = b.frequency;
        band.q = b.q;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bands bands = fresh();
        put(bands.addressed, c.addressed);
        put(bands.linked, c.linked);
        setHighShelf();
        EXPECT_EQ(bands.linked.type, c.linkedAfter.type);
        EXPECT_EQ(bands.linked.frequency, c.linkedAfter.frequency);
        EXPECT_EQ(bands.linked.q, c.linkedAfter.q);
    }
}

} // namespace linked_band_type
