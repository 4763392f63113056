// A busy device or a slow network answers every frame after the program wrote it again, so each request gets two
// answers. Whatever the program then reads back of the device is one read: once the device has answered everything,
// the program gets quiet, having written no more than one whole read of the device besides what it had queued, and
// the model holds what the device holds. For a device of each DSP family.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace every_family_late_answers {

using namespace held_settings;

class EveryFamilyLateAnswersOnlineTest : public ::testing::TestWithParam<HeldFamily>, protected HeldOnline {
protected:
    EveryFamilyLateAnswersOnlineTest() : HeldOnline(GetParam().name) {}
    ~EveryFamilyLateAnswersOnlineTest() override { CConnectionTimings::Set(m_before); }

    // From now on the device answers every request once the program's reply wait for it (ten checks of 30 ms) is
    // over and the program wrote it again: most requests get two answers, the second while the next request waits
    // for its own.
    void AnswerLate() { emulated->SetReplyDelay(std::chrono::milliseconds(400)); }

    // Expects the program to get quiet, having written no more than `bound` requests since `before` requests were
    // read; then lets the device answer on time.
    void ExpectQuietWithin(std::size_t before, std::size_t bound)
    {
        const auto requests = [&] { return RequestsRead() - before; };
        EXPECT_TRUE(FamilyOnline::RunUntil([&] { return online.Idle() || requests() > bound; }, 120000) &&
                    online.Idle())
            << requests() << " requests read, bound " << bound;
        emulated->SetReplyDelay(std::chrono::milliseconds(0));
        ASSERT_TRUE(online.Settle());
        EXPECT_LE(requests(), bound);
    }

    // The requests the emulated device read, keep-alives and polls left out, a request written again counted once:
    // the program writes one message at a time, again and again until it is answered.
    std::size_t RequestsRead() const
    {
        std::size_t read = 0;
        const CEmuFrame* last = nullptr;
        for (const auto& event : emulated->Events()) {
            if (event.sent ||
                (event.frame.index == DEVICE_OBJECT_INDEX && FamilyOnline::IsKeepAliveOrPoll(event.frame.command)))
                continue;
            if (last == nullptr || !(last->index == event.frame.index && last->subIndex == event.frame.subIndex &&
                                     last->command == event.frame.command && last->payload == event.frame.payload))
                ++read;
            last = &event.frame;
        }
        return read;
    }
    // A recall of many seconds' wait is given up soon; a request of the usual wait keeps it.
    const CConnectionTimings m_before =
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(CConnectionTimings::Get()));
};

// Reads the device back as the program does after a recall it sent was never answered, the device answering every
// request of the read late.
TEST_P(EveryFamilyLateAnswersOnlineTest, AReadBackAnsweredTwiceIsOneRead)
{
    CDevice* device = GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    const std::size_t wholeRead = RequestsRead();
    const std::size_t infos = emulated->CountCommand(DEVCMD_GET_INFO);

    emulated->IgnoreNextRequests(DEVCMD_RECALL_PRESET, CConnectionTimings::Get().maxMissed + 2);
    AnswerLate();
    const std::size_t before = RequestsRead();
    preset_list_steps::Recall(core, preset_list_steps::PresetListOf(GetParam().name), *device,
                              GetParam().stored.front() - 1);
    // The recall, and one whole read of the device besides.
    ExpectQuietWithin(before, 1 + wholeRead);
    EXPECT_GT(emulated->CountCommand(DEVCMD_GET_INFO), infos) << "the device was never read back";
}

// The program's settings sent to a device that answers late, as the user goes online with "send": the session's
// writes and the read-back they may call for end.
TEST_P(EveryFamilyLateAnswersOnlineTest, GoingOnlineWithSendGetsQuiet)
{
    if (std::string(GetParam().name) != "ZKN52")
        GTEST_SKIP() << "the ZKN52's session stands for all: they share the read-back, and a session of each would "
                        "take minutes";
    CDevice* device = GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    const std::size_t wholeRead = RequestsRead();

    device->Disconnect();
    online.Use(*device, *emulated);
    AnswerLate();
    const std::size_t before = RequestsRead();
    online.Connect(core, 1);
    std::size_t queued = 0;
    {
        std::lock_guard lock(device->GetMutex());
        queued = device->GetQueue().size() + (device->GetInFlight() != nullptr ? 1 : 0);
    }
    // What the session queued, and one whole read of the device besides.
    ExpectQuietWithin(before, queued + wholeRead);
    ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Stored);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyLateAnswersOnlineTest, ::testing::ValuesIn(HeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace every_family_late_answers
