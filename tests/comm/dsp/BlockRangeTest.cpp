// What a block holds stays within what its validity test accepts, whoever sets it: a value that the block's own
// limits do not bring into range is refused whole, and a block already out of range can still be mended.
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDBLimiterObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CSourceSelectObj.h"
#include "tests/comm/dsp/WireBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Every readable value of the block and its image: what a refused value must leave as it was.
struct Held {
    std::vector<CParamValue> values;
    std::vector<std::uint8_t> image;
    bool operator==(const Held&) const = default;
};

Held HeldBy(const CProcObj& block, const CParamAddress& at)
{
    Held held;
    for (std::int32_t id = 0; id <= 14; ++id)
        held.values.push_back(block.GetValue(
            CParamAddress(at.GetDeviceKey(), at.GetChannel(), at.GetObjectType(), id, at.GetSubIndex(), 0)));
    held.image.assign(256, WireBytes::kFiller);
    held.image.resize(std::size_t(block.WriteBlock(held.image.data())));
    return held;
}

template <class Block>
std::function<std::unique_ptr<CProcObj>()> Made(std::function<void(Block&)> arrange = {})
{
    return [arrange] {
        auto block = std::make_unique<Block>();
        if (arrange)
            arrange(*block);
        return block;
    };
}

struct RefusedCase {
    const char* name;
    std::function<std::unique_ptr<CProcObj>()> make;
    CParamValue value;
};

} // namespace

TEST(BlockRangeTest, AValueNoLimitBringsIntoRangeIsRefusedWhole)
{
    const auto withMaxLevel = [](auto& block) { block.maxLevel = 2200; };
    const RefusedCase cases[] = {
        {"limiter release factor 0", Made<CLimiterObj>(), Int(At(4, 4, 2), 0)},
        {"limiter release factor 33", Made<CLimiterObj>(), Int(At(4, 4, 2), 33)},
        {"limiter threshold above the maximum level", Made<CLimiterObj>(withMaxLevel), Hundredths(At(4, 4, 0), 2300)},
        {"limiter attack 0", Made<CLimiterObj>(), Int(At(4, 4, 1), 0)},
        {"crossover below 10 Hz",
         Made<CFilterObj>([](CFilterObj& f) { f.ResetToCrossover(1000, FT_CROSSOVER_HIGH_PASS + 8, false); }),
         Int(At(0, 3, 2, 8), 900)},
        {"EQ band above 20 kHz", Made<CFilterObj>(), Int(At(0, 3, 2), 2000001)},
        {"filter type no device knows", Made<CFilterObj>(), Int(At(0, 3, 4), 99)},
        {"gain below -100 dB", Made<CGainObj>(), Hundredths(At(0, 0, 0), -10001)},
        {"negative delay", Made<CDelayObj>(), Int(At(0, 2, 0), -1)},
        {"compressor knee below 0", Made<CCompressorObj>(withMaxLevel), Hundredths(At(0, 5, 4), -1)},
        {"compressor ratio 17", Made<CCompressorObj>(withMaxLevel), Int(At(0, 5, 1), 17)},
        {"dynamic band ratio 17", Made<CDEQObj>(withMaxLevel), Int(At(0, 6, 6), 17)},
        {"dynamic band threshold below its span", Made<CDEQObj>(withMaxLevel), Hundredths(At(0, 6, 5), -3001)},
        {"two-band limiter split at 0 Hz", Made<CDBLimiterObj>(withMaxLevel), Int(At(4, 13, 0), 0)},
        {"two-band limiter clip threshold 1201", Made<CDBLimiterObj>(withMaxLevel), Hundredths(At(4, 13, 7), 1201)},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CProcObj> block = c.make();
        ASSERT_TRUE(block->IsValid());
        const Held before = HeldBy(*block, c.value.GetAddress());
        CParamChanges changes;
        EXPECT_EQ(block->SetValue(c.value, true, &changes), nullptr) << "a refused value is not sent";
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(HeldBy(*block, c.value.GetAddress()), before);
        EXPECT_FALSE(block->IsValidWith(c.value));
    }
}

TEST(BlockRangeTest, ABlockOutOfRangeTakesTheValuesThatMendIt)
{
    CLimiterObj limiter;
    limiter.releaseFactor = 0;
    limiter.clipReleaseFactor = 40;
    ASSERT_FALSE(limiter.IsValid());
    EXPECT_NE(limiter.SetValue(Int(At(4, 4, 2), 8), true, nullptr), nullptr);
    EXPECT_EQ(limiter.releaseFactor, 8);
    EXPECT_FALSE(limiter.IsValid());
    limiter.SetValue(Int(At(4, 4, 4), 12), false, nullptr);
    EXPECT_EQ(limiter.clipReleaseFactor, 12);
    EXPECT_TRUE(limiter.IsValid());

    // The source selector has no range test of its own: it takes whatever it is given.
    CSourceSelectObj source;
    source.SetValue(Int(At(0, 12, 1, 2), 1), false, nullptr);
    source.SetValue(Int(At(0, 12, 0, 2), 5), false, nullptr);
    EXPECT_EQ(source.enable, 1);
    EXPECT_EQ(source.source, 5);
}
