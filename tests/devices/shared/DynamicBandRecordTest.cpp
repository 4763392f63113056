// The dynamic-band record several families' devices report: its threshold is relative to the device's maximum level,
// and a word near either end of what a word holds must reach the band as the nearest threshold it takes.

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CDEQObj.h"
#include "devices/shared/DynamicBandRecord.h"
#include "foundation/CParamValue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(DynamicBandRecordTest, AThresholdWordAtEitherEndOfAWordReachesTheBandAsTheNearestThreshold)
{
    struct Case {
        std::int32_t word;
        std::int32_t maxLevel;
        std::int32_t threshold;
    };
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {kMost, 2200, 2200},   {kMost - 2199, 2200, 2200}, {kMost - 999, 1000, 1000},
        {kLeast, 2200, -3000}, {-1500, 2200, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::array<std::uint8_t, dynamic_band_record::kSize> record{};
        block_bytes::SetInt(record.data() + 4, 250000); // frequency
        block_bytes::SetInt(record.data() + 12, 150);   // Q
        block_bytes::SetInt(record.data() + 20, c.word);
        CDEQObj band;
        band.maxLevel = c.maxLevel;
        for (const CParamValue& value : dynamic_band_record::Values(1, 0, 6, 0, record.data(), c.maxLevel))
            band.SetValue(value, false, nullptr);
        EXPECT_EQ(band.threshold, c.threshold);
    }
}

} // namespace
