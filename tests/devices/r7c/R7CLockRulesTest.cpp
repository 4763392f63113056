/*
 * Checks the output lock records on their own, without a device. SetLockProperty limits a minimum
 * or maximum against its partner, comparing gain and limiter values signed and frequency and delay
 * values unsigned. It also sets lock and hide bits by property number, and bit 31 freezes them
 * all. ClearAll, LockAll and HideAll each touch their own mask, GetLockProperty answers lock and
 * hide queries and default limits, and ReadLockBlock decodes wire records into these fields.
 */
#include "devices/shared/CR7COutputLocks.h"
#include "devices/shared/R7CLockRecords.h"
#include "foundation/CParamValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every value is addressed to the same place, so only the property number chooses the field.
// Hundredths values take the two-argument constructor, and every other type is passed explicitly.
CParamValue Prop(std::int32_t number, std::int32_t value, std::int32_t type = PVT_INTEGER)
{
    const CParamAddress a(7, 9, 100, number, 0, 0);
    return type == PVT_HUNDREDTHS ? CParamValue(a, value) : CParamValue(a, value, type);
}
CParamValue Hundredths(std::int32_t number, std::int32_t value)
{
    return Prop(number, value, PVT_HUNDREDTHS);
}
// Lock and hide queries must answer with a bool-typed value; any non-zero integer counts as true.
bool Answer(const CParamValue& v)
{
    EXPECT_EQ(v.GetType(), PVT_BOOL);
    return v.GetInt() != 0;
}
CParamAddress At(std::int32_t number)
{
    return CParamAddress(7, 9, 100, number, 0, 0);
}

// Each rule acts on a fresh default CR7COutputLocks, so no rule sees another's changes.
struct Rule {
    const char* name;
    std::function<void(CR7COutputLocks&)> act;
    std::function<bool(const CR7COutputLocks&)> holds;
};

TEST(R7CLockRulesTest, LimitsBitsAndBulkButtonsFollowTheLockPage)
{
    const Rule rules[] = {
        {"a minimum past the maximum is stored as the maximum",
         [](CR7COutputLocks& l) { SetLockProperty(l.gain, Hundredths(0, 2000)); },
         [](const CR7COutputLocks& l) { return l.gain.minimum == 1500; }},
        {"a maximum below the minimum is stored as the minimum",
         [](CR7COutputLocks& l) {
             SetLockProperty(l.gain, Hundredths(0, 2000));
             // The minimum is already 1500 from the clamp above, so a maximum of 1000 is raised to
             // 1500.
             SetLockProperty(l.gain, Hundredths(1, 1000));
         },
         [](const CR7COutputLocks& l) { return l.gain.maximum == 1500; }},
        {"gain limits compare signed", [](CR7COutputLocks& l) { SetLockProperty(l.gain, Hundredths(0, -2500)); },
         [](const CR7COutputLocks& l) { return l.gain.minimum == -2500; }},
        {"limiter section A minimum takes a value below its old minimum",
         [](CR7COutputLocks& l) { SetLockProperty(l.limiter, Hundredths(6, -4000)); },
         [](const CR7COutputLocks& l) { return l.limiter.threshold2Minimum == -4000; }},
        {"limiter section A maximum below the minimum is stored as the minimum",
         [](CR7COutputLocks& l) {
             SetLockProperty(l.limiter, Hundredths(6, -4000));
             SetLockProperty(l.limiter, Hundredths(7, -5000));
         },
         [](const CR7COutputLocks& l) { return l.limiter.threshold2Maximum == -4000; }},
        {"limiter section B limits are properties 18 and 19",
         [](CR7COutputLocks& l) { SetLockProperty(l.limiter, Hundredths(19, 1000)); },
         [](const CR7COutputLocks& l) { return l.limiter.threshold1Maximum == 1000; }},
        {"frequency limits compare unsigned: a negative minimum counts as very large",
         [](CR7COutputLocks& l) { SetLockProperty(l.highPass, Prop(0, -1, PVT_FREQUENCY)); },
         [](const CR7COutputLocks& l) { return l.highPass.minimum == 2000000; }},
        {"delay limits compare unsigned", [](CR7COutputLocks& l) { SetLockProperty(l.delay, Prop(1, -5, PVT_DELAY)); },
         [](const CR7COutputLocks& l) { return l.delay.maximum == -5; }},
        {"band Q limits are properties 9 and 10",
         [](CR7COutputLocks& l) { SetLockProperty(l.bands[3], Prop(10, 5000, PVT_Q)); },
         [](const CR7COutputLocks& l) { return l.bands[3].qMaximum == 5000; }},
        {"a lock bit changes while its parameter is shown",
         [](CR7COutputLocks& l) { SetLockProperty(l.gain, Prop(2, 1)); },
         [](const CR7COutputLocks& l) { return l.gain.flags == 0x2; }},
        {"a lock bit keeps its state while its parameter is hidden",
         [](CR7COutputLocks& l) {
             SetLockProperty(l.gain, Prop(2, 1));
             SetLockProperty(l.gain, Prop(3, 1));
             // Property 3 set the hide bit 0x10, so clearing the lock keeps 0x2: 0x10 | 0x2 =
             // 0x12.
             SetLockProperty(l.gain, Prop(2, 0));
         },
         [](const CR7COutputLocks& l) { return l.gain.flags == 0x12; }},
        {"after showing it again the lock bit changes",
         [](CR7COutputLocks& l) {
             SetLockProperty(l.gain, Prop(2, 1));
             SetLockProperty(l.gain, Prop(3, 1));
             SetLockProperty(l.gain, Prop(3, 0));
             SetLockProperty(l.gain, Prop(2, 0));
         },
         [](const CR7COutputLocks& l) { return l.gain.flags == 0; }},
        {"bit 31 keeps every lock bit as it is",
         [](CR7COutputLocks& l) {
             // With bit 31 set, setting property 11 leaves the flags unchanged.
             l.bands[0].flags = 0x80000000u;
             SetLockProperty(l.bands[0], Prop(11, 1));
         },
         [](const CR7COutputLocks& l) { return l.bands[0].flags == 0x80000000u; }},
        {"the limiter's hide bit is its lock bit shifted by 13 (property 8/9 guard parameter 4)",
         [](CR7COutputLocks& l) {
             SetLockProperty(l.limiter, Prop(8, 1));
             SetLockProperty(l.limiter, Prop(29, 1));
         },
         [](const CR7COutputLocks& l) { return l.limiter.flags == (0x20u | (0x4000u << 13)); }},
        {"gain ClearAll clears bit 31", [](CR7COutputLocks& l) { l.gain.flags = 0x800000FFu, ClearAll(l.gain); },
         [](const CR7COutputLocks& l) { return l.gain.flags == 0x81u; }},
        {"band ClearAll keeps bit 31", [](CR7COutputLocks& l) { l.bands[2].flags = 0x8000FFFFu, ClearAll(l.bands[2]); },
         [](const CR7COutputLocks& l) { return l.bands[2].flags == 0x8000E007u; }},
        {"delay ClearAll keeps only the low bits it does not own",
         [](CR7COutputLocks& l) { l.delay.flags = 0x800000FFu, ClearAll(l.delay); },
         [](const CR7COutputLocks& l) { return l.delay.flags == 0xF9u; }},
        {"limiter ClearAll keeps the top nibble and the two low bits",
         [](CR7COutputLocks& l) { l.limiter.flags = 0xFFFFFFFFu, ClearAll(l.limiter); },
         [](const CR7COutputLocks& l) { return l.limiter.flags == 0xF0000003u; }},
        {"LockAll and HideAll set their masks",
         [](CR7COutputLocks& l) {
             LockAll(l.lowPass);
             HideAll(l.bands[1]);
             LockAll(l.limiter);
             HideAll(l.delay);
         },
         [](const CR7COutputLocks& l) {
             // LockAll and HideAll give 0xE for the low-pass, 0x1F00 for a band, 0x7FFC for the
             // limiter and 0x4 for the delay.
             return l.lowPass.flags == 0xEu && l.bands[1].flags == 0x1F00u && l.limiter.flags == 0x7FFCu &&
                    l.delay.flags == 0x4u;
         }},
    };
    for (const Rule& r : rules) {
        CR7COutputLocks locks;
        r.act(locks);
        EXPECT_TRUE(r.holds(locks)) << r.name;
    }
}

TEST(R7CLockRulesTest, LockedAndHiddenTestsReadTheirBitsAndBitThirtyOne)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        bool lockedAnswer; // property 2 (gain lock) of the gain record
        bool hiddenAnswer; // property 3
    };
    const Case cases[] = {
        {"nothing set", 0, false, false},
        {"lock bit", 0x2, true, false},
        {"hide bit alone also locks", 0x10, true, true},
        {"bit 31 locks and hides", 0x80000000u, true, true},
        {"another parameter's bits", 0x24, false, false},
    };
    for (const Case& c : cases) {
        CGainObjLock lock;
        lock.flags = c.flags;
        EXPECT_EQ(Answer(GetLockProperty(lock, At(2))), c.lockedAnswer) << c.name;
        EXPECT_EQ(Answer(GetLockProperty(lock, At(3))), c.hiddenAnswer) << c.name;
    }
    CR7COutputLocks l;
    // A default gain record reports its maximum, 1500, as a hundredths value.
    EXPECT_EQ(GetLockProperty(l.gain, At(1)), CParamValue(At(1), 1500));
    EXPECT_EQ(GetLockProperty(l.bands[0], At(4)), CParamValue(At(4), 2000, PVT_FREQUENCY));
    EXPECT_EQ(GetLockProperty(l.bands[0], At(9)), CParamValue(At(9), 40, PVT_Q));
    // Property 8 is not one a band record answers, so the result is an empty value.
    EXPECT_EQ(GetLockProperty(l.bands[0], At(8)), CParamValue());
    EXPECT_EQ(GetLockProperty(l.limiter, At(18)), CParamValue(At(18), -3000));
}

TEST(R7CLockRulesTest, WireRecordsSignExtendTheirShortLimits)
{
    const std::uint8_t gain[] = {0xFF, 0xFF, 0x10, 0x00, 0x12, 0x00, 0x00, 0x80};
    CGainObjLock g;
    // A gain record is 8 bytes: two 16-bit limits, sign extended, then a 32-bit flags word.
    EXPECT_EQ(ReadLockBlock(g, gain), 8);
    EXPECT_EQ(g.minimum, -1);
    EXPECT_EQ(g.maximum, 16);
    EXPECT_EQ(g.flags, 0x80000012u);

    const std::uint8_t band[] = {0x18, 0xFC, 0xDC, 0x05, 40,   0,    0,    0, 0, 50, 0, 0,
                                 0xD0, 7,    0,    0,    0x80, 0x84, 0x1E, 0, 8, 1,  0, 0};
    CFilterDynObjLock b;
    // A band record is 24 bytes: two 16-bit gain limits, then four 32-bit Q and frequency limits,
    // then 32-bit flags.
    EXPECT_EQ(ReadLockBlock(b, band), 24);
    EXPECT_EQ(b.gainMinimum, -1000);
    EXPECT_EQ(b.gainMaximum, 1500);
    EXPECT_EQ(b.qMinimum, 40);
    EXPECT_EQ(b.qMaximum, 12800);
    EXPECT_EQ(b.frequencyMinimum, 2000);
    EXPECT_EQ(b.frequencyMaximum, 2000000);
    EXPECT_EQ(b.flags, 0x108u);

    const std::uint8_t limiter[] = {0x48, 0xF4, 0x98, 0x08, 0x00, 0x80, 0xFF, 0x7F, 4, 0, 0, 0};
    CDBLimiterObjLock m;
    // A limiter record is 12 bytes: four 16-bit thresholds, which reach the extremes -32768 and
    // 32767, then 32-bit flags.
    EXPECT_EQ(ReadLockBlock(m, limiter), 12);
    EXPECT_EQ(m.threshold2Minimum, -3000);
    EXPECT_EQ(m.threshold2Maximum, 2200);
    EXPECT_EQ(m.threshold1Minimum, -32768);
    EXPECT_EQ(m.threshold1Maximum, 32767);
    EXPECT_EQ(m.flags, 4u);

    const std::uint8_t delay[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0xD6, 0x13, 0, 6, 0, 0, 0};
    CDelayObjLock d;
    // A delay record is 12 bytes: two 32-bit limits read as whole words, then the flags.
    EXPECT_EQ(ReadLockBlock(d, delay), 12);
    EXPECT_EQ(d.minimum, -1); // full words are not narrowed
    EXPECT_EQ(d.maximum, 1300000);
}

} // namespace
