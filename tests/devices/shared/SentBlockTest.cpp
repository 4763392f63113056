// The frame of a filter, limiter (either kind), compressor, dynamic-EQ band or source select carries the whole
// block, and what the program takes again until the device takes it is that block: set field by field over a block a
// report left otherwise, another type with a Q out of that type's range included, it ends as the frame sent it, as
// the device holds it after taking the frame.

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDBLimiterObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CProcObj.h"
#include "comm/dsp/CSourceSelectObj.h"
#include "comm/dsp/FilterType.h"
#include "devices/shared/SentBlock.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

CParamValue Value(int objectType, int param, std::int32_t value, std::int32_t type = PVT_INDEX)
{
    const CParamAddress address(7, 4, objectType, param, 0, 0);
    return type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, type);
}

struct SentCase {
    const char* what;
    std::function<std::unique_ptr<CProcObj>()> make;
    // The user's edits that left the block as the frame sends it; the frame is the last one's.
    std::vector<CParamValue> edits;
    // What a report made of the block meanwhile.
    std::vector<CParamValue> reported;
};

std::vector<std::uint8_t> Bytes(const CProcObj& block)
{
    std::array<std::uint8_t, 256> bytes{};
    const int size = block.WriteBlock(bytes.data());
    return {bytes.begin(), bytes.begin() + size};
}

TEST(SentBlockTest, TheBlockSetAgainFieldByFieldEndsAsTheFrameSentIt)
{
    const auto filter = [] { return std::make_unique<CFilterObj>(); };
    const SentCase cases[] = {
        {"a filter's bypass over a shelf, its Q beyond a shelf's",
         filter,
         {Value(3, 3, 5000, PVT_Q), Value(3, 5, 1, PVT_BOOL)},
         {Value(3, 4, FT_LOW_SHELF), Value(3, 2, 123400, PVT_FREQUENCY)}},
        {"a filter's type, the Q its change gave",
         filter,
         {Value(3, 4, FT_PHASE), Value(3, 4, FT_PARAMETRIC)},
         {Value(3, 4, FT_LOW_SHELF), Value(3, 1, 600, PVT_HUNDREDTHS)}},
        {"a dynamic-EQ band's bypass over a shelf",
         [] { return std::make_unique<CDEQObj>(); },
         {Value(6, 3, 4000, PVT_Q), Value(6, 11, 0, PVT_BOOL)},
         {Value(6, 4, FT_HIGH_SHELF), Value(6, 7, 2000, PVT_TIME)}},
        {"a limiter's threshold in manual mode",
         [] { return std::make_unique<CLimiterObj>(); },
         {Value(4, 5, 0, PVT_BOOL), Value(4, 2, 5), Value(4, 0, -800, PVT_HUNDREDTHS)},
         {Value(4, 5, 1, PVT_BOOL)}},
        {"a two-section limiter's split in manual mode, over a mode and a band mode that reset fields",
         [] { return std::make_unique<CDBLimiterObj>(); },
         {Value(16, 11, 0, PVT_BOOL), Value(16, 12, 1), Value(16, 9, 700, PVT_HUNDREDTHS),
          Value(16, 0, 905000, PVT_FREQUENCY)},
         {Value(16, 11, 1, PVT_BOOL), Value(16, 12, 0), Value(16, 1, -800, PVT_HUNDREDTHS)}},
        {"a source select's kind, over a recall that named another source",
         [] { return std::make_unique<CSourceSelectObj>(); },
         {Value(17, 0, 4), Value(17, 1, 2)},
         {Value(17, 0, 3)}},
        {"a compressor's knee, its attack and release",
         [] { return std::make_unique<CCompressorObj>(); },
         {Value(5, CCompressorObj::kReportedAttack, 1000, PVT_TIME),
          Value(5, CCompressorObj::kReportedRelease, 100000, PVT_TIME), Value(5, 4, 300, PVT_HUNDREDTHS)},
         {Value(5, CCompressorObj::kReportedRelease, 400000, PVT_TIME),
          Value(5, CCompressorObj::kReportedAttack, 200000, PVT_TIME)}},
    };
    for (const SentCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<CProcObj> sent = c.make();
        for (const CParamValue& edit : c.edits)
            sent->SetValue(edit, false, nullptr);
        const CParamValue& value = c.edits.back();
        const std::vector<SentField> frame = sent_block::FrameBlock(sent.get(), value);

        const std::unique_ptr<CProcObj> crossed = c.make();
        for (const CParamValue& edit : c.edits)
            crossed->SetValue(edit, false, nullptr);
        for (const CParamValue& report : c.reported)
            crossed->SetValue(report, false, nullptr);
        ASSERT_NE(Bytes(*crossed), Bytes(*sent)) << "the report changed nothing";
        // As the waiting set is taken again: what its frame carries, field by field in the frame's order.
        for (const SentField& field : frame)
            crossed->SetValue(field.value, false, nullptr);
        EXPECT_EQ(Bytes(*crossed), Bytes(*sent));
    }
}

} // namespace
