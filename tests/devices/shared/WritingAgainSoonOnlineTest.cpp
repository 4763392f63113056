// The online tests that want a late or missing answer written again soon take FamilyOnline::WritingAgainSoon, whatever
// the message's own reply wait. An answer a loaded machine delays must still leave the link up: its missing answers
// would drop it, which clears the queue, and a recall waiting behind the late message would never reach the device.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmulatedDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>

namespace writing_again_soon {

using namespace held_settings;
using namespace preset_list_steps;

class WritingAgainSoonOnlineTest : public ::testing::Test {
protected:
    ~WritingAgainSoonOnlineTest() override { CConnectionTimings::Set(m_before); }

    const CConnectionTimings m_before =
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(CConnectionTimings::Get()));
    HeldOnline held{"R7B"};
};

TEST_F(WritingAgainSoonOnlineTest, AnAnswerALoadedMachineDelaysLeavesTheLinkAndTheRecallQueuedBehind)
{
    CDevice* device = held.GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    const PresetList& list = PresetListOf("R7B");
    const int slot = held.family.stored.front() - 1;
    const std::size_t recalls = held.emulated->CountCommand(DEVCMD_RECALL_PRESET);
    // A rename, whose answer is checked for every 30 ms, answered 200 ms late; a recall waits behind it.
    held.emulated->DelayNextReply(std::chrono::milliseconds(200));
    Rename(held.core, list, *device, slot, "Late");
    Recall(held.core, list, *device, slot);
    EXPECT_TRUE(
        FamilyOnline::RunUntil([&] { return held.emulated->CountCommand(DEVCMD_RECALL_PRESET) > recalls; }, 5000))
        << "the device never read the recall";
    EXPECT_TRUE(held.online.Settle());
    EXPECT_EQ(held.emulated->AcceptedConnections(), 1) << "the link was dropped";
}

} // namespace writing_again_soon
