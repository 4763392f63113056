/*
 * Compares two W3L pages for the tests, choosing which fields to check by the dynamic type of the
 * first page.
 */
#include "tests/devices/wall/W3LFixture.h"

#include <gtest/gtest.h>

namespace w3l_test {

void ExpectSamePage(const CW3LItemData& a, const CW3LItemData& b)
{
    // Kind is asserted first, so the static_cast of b to a's type below only runs when both pages
    // are the same kind. A kind that none of the four casts matches compares only its kind and
    // name.
    ASSERT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.GetName(), b.GetName());
    if (auto* p = dynamic_cast<const CW3LPresetRecallItemData*>(&a)) {
        EXPECT_EQ(p->presets, static_cast<const CW3LPresetRecallItemData&>(b).presets);
    } else if (auto* g = dynamic_cast<const CW3LGainChangeItemData*>(&a)) {
        const auto& h = static_cast<const CW3LGainChangeItemData&>(b);
        EXPECT_EQ(g->maxGain, h.maxGain);
        EXPECT_EQ(g->minGain, h.minGain);
        EXPECT_EQ(g->step, h.step);
        EXPECT_EQ(g->displayOffset, h.displayOffset);
        EXPECT_EQ(g->flags, h.flags);
        EXPECT_EQ(g->gains, h.gains);
    } else if (auto* r = dynamic_cast<const CW3LRoutingChangeItemData*>(&a)) {
        EXPECT_EQ(r->mutes, static_cast<const CW3LRoutingChangeItemData&>(b).mutes);
    } else if (auto* s = dynamic_cast<const CW3LSourceSelectItemData*>(&a)) {
        const auto& t = static_cast<const CW3LSourceSelectItemData&>(b);
        EXPECT_EQ(s->outputs, t.outputs);
        EXPECT_EQ(s->states, t.states);
    }
}

} // namespace w3l_test
