#include "comm/CUiInbox.h"

#include "platform/CPlatformApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Keeps what it was handed, in order.
class CRecordingInbox : public CUiInbox<int> {
public:
    std::vector<int> delivered;

protected:
    void Deliver(int& item) override { delivered.push_back(item); }
};

// Takes longer over each item than a round of the event loop may last.
class CSlowInbox : public CRecordingInbox {
protected:
    void Deliver(int& item) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        CRecordingInbox::Deliver(item);
    }
};

bool InboxDeliveredCount(CRecordingInbox& inbox, size_t count)
{
    return CPlatformApp::ProcessEventsUntil([&] { return inbox.delivered.size() >= count; }, 5000);
}

} // namespace

TEST(UiInboxTest, ItemsThatMayWaitRideThePacedRoundsAndKeepTheirPlaceAmongTheOthers)
{
    CRecordingInbox inbox;
    // Nothing paces yet: the first report wakes the user-interface thread, and its round starts the pacing.
    inbox.PostItem(1, true);
    EXPECT_EQ(inbox.PendingMessageCount(), 1u);
    ASSERT_TRUE(InboxDeliveredCount(inbox, 1));
    EXPECT_TRUE(inbox.IsPacing());

    // While it paces, reports wake nobody; any other item does at once, and the round takes all in order.
    inbox.PostItem(2, true);
    inbox.PostItem(3, true);
    EXPECT_EQ(inbox.PendingMessageCount(), 0u);
    inbox.PostItem(4, false);
    EXPECT_EQ(inbox.PendingMessageCount(), 1u);
    ASSERT_TRUE(InboxDeliveredCount(inbox, 4));
    EXPECT_EQ(inbox.delivered, (std::vector<int>{1, 2, 3, 4}));

    // A report alone is taken by the tick.
    inbox.PostItem(5, true);
    EXPECT_EQ(inbox.PendingMessageCount(), 0u);
    ASSERT_TRUE(InboxDeliveredCount(inbox, 5));

    // Once reports stop, so does the tick, and the next report wakes the thread again.
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return !inbox.IsPacing(); }, 5000));
    inbox.PostItem(6, true);
    EXPECT_EQ(inbox.PendingMessageCount(), 1u);
    ASSERT_TRUE(InboxDeliveredCount(inbox, 6));
    EXPECT_EQ(inbox.delivered, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// A caller that must know the waiting items handled (a wait for a device's answers, the network's stop, which drops
// what its closed connections left) gets every one of them, however long they take: a round that yielded there
// would leave answers behind that the caller then drops unread.
TEST(UiInboxTest, DeliverAllHandlesEveryWaitingItemHoweverLongTheyTake)
{
    CSlowInbox inbox;
    for (int item = 1; item <= 3; ++item)
        inbox.PostItem(item);
    inbox.DeliverAll();
    EXPECT_EQ(inbox.delivered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(inbox.WaitingCount(), 0u);
}
