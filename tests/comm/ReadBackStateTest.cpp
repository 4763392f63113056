// A device is read back one read-back at a time: what the causes owe meanwhile folds into the next one, a slot owed
// twice is read once, and the current settings wait while what the program cannot apply again waits.

#include "comm/CReadBackState.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ReadBackStateTest, CausesWhileAReadBackRunsFoldIntoOneMoreTakenWhenItEnds)
{
    CReadBackState state;
    state.OweSlot(3, false);
    state.OweSlot(3, false);
    state.OweNoticeRead();
    state.OweSettings();
    CReadBackState::Reads reads = state.Take(true, 10);
    EXPECT_EQ(reads.slots, std::vector<int>{3});
    EXPECT_TRUE(reads.whole);
    EXPECT_FALSE(reads.notice) << "the whole read covers what the notice asks";
    state.Start(10, 14, reads.ReadsSettings(), 2);
    EXPECT_TRUE(state.AreSettingsOwed()) << "until the read comes back";

    // Causes while its reads wait: nothing is taken, however often asked.
    state.OweSettings();
    state.OweSlot(5, false);
    state.OweSlot(3, false);
    EXPECT_TRUE(state.Take(true, 14).Empty());
    state.CountRead(12, -1);
    state.CountRead(20, -1); // not one of its reads
    EXPECT_TRUE(state.IsUnderWay());
    state.CountRead(13, -1);
    EXPECT_FALSE(state.IsUnderWay());

    reads = state.Take(true, 14);
    EXPECT_EQ(reads.slots, (std::vector<int>{5, 3}));
    EXPECT_TRUE(reads.whole);
    EXPECT_TRUE(state.Take(true, 14).Empty()) << "nothing is owed twice";
}

TEST(ReadBackStateTest, TheCurrentSettingsWaitWhileSlotsAreReadAlone)
{
    CReadBackState state;
    state.OweSettings();
    state.OweSlot(7, true);
    const CReadBackState::Reads reads = state.Take(false, 4);
    EXPECT_TRUE(reads.directory);
    EXPECT_FALSE(reads.ReadsSettings());
    ASSERT_TRUE(state.SlotReadSince(7).has_value());
    EXPECT_EQ(*state.SlotReadSince(7), 4u);
    state.Start(4, 6, false, 1);
    EXPECT_TRUE(state.AreSettingsOwed()) << "still owed, not under way";
    state.CountRead(5, -1);
    EXPECT_TRUE(state.Take(true, 6).whole);
}
