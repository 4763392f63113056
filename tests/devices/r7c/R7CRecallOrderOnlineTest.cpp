// Recalls the program sends among edits of the same value, against an emulated R7C that acknowledges a single
// change with the bare header of the set: once the device has answered everything, the model holds what the device
// holds, and the acknowledgements leave nothing in the log.

#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/r7c/R7CReplyBytes.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace r7c_recall_order {

constexpr std::int32_t kRecallOrderKey = 35;
constexpr std::array<std::uint8_t, 6> kRecallOrderMac = {0x02, 0x52, 0x37, 0x43, 0x00, 0x35};
constexpr int kOutput = 3;
constexpr int kChannel = 8 + kOutput;
// Two stored slots whose output 3 delays differ from each other and from every edit below.
constexpr int kFirstSlot = 4;
constexpr int kSecondSlot = 9;
constexpr std::int32_t kFirstSlotDelay = 5330;
constexpr std::int32_t kSecondSlotDelay = 6120;
constexpr std::int32_t kStartDelay = 1000;
// Device-level events: select the preset slot (sub-index 100), recall the selected slot.
constexpr std::int32_t kSelectPreset = 19;
constexpr std::int32_t kRecall = 15;

class R7CRecallOrderOnlineTest : public ::testing::Test {
protected:
    R7CRecallOrderOnlineTest()
        : emulated(online.Emulate(EmuInfoRecord(CR7CDevice::kModel, kRecallOrderMac, "Stage"))),
          r7c(EmuInfoRecord(CR7CDevice::kModel, kRecallOrderMac, "Stage")),
          core(std::make_unique<CCore>())
    {
        // The output's whole ranges, which the session reads before anything is edited.
        ReplyBytes limits(56);
        limits.Int(0, std::int32_t(0x05DCF448)).Int(12, 1300000).Int(20, 1000).Int(24, 2000000);
        limits.Int(32, 1000).Int(36, 2000000).Int(44, std::int32_t(0x0898F448)).Int(48, std::int32_t(0x0898F448));
        for (const int preset : {0, kFirstSlot + 1, kSecondSlot + 1})
            r7c.SetLocks(preset, kOutput, limits.data, {});
        StoreSlot(kFirstSlot, kFirstSlotDelay);
        StoreSlot(kSecondSlot, kSecondSlotDelay);
        r7c.Attach(emulated);
        device = CCoreTestAccess::AddDevice(*core, std::make_unique<CR7CDevice>(core.get(), CR7CDevice::kModel,
                                                                                kRecallOrderKey, "Stage",
                                                                                CMACAddress(kRecallOrderMac.data())));
        online.Use(*device, emulated);
        online.Connect(*core, 0);
        EXPECT_TRUE(FamilyOnline::RunUntil([this] { return device->IsOnline(); }));
        EXPECT_TRUE(FamilyOnline::RunUntil(
            [this] { return device->IsPresetUsed(kFirstSlot) && device->IsPresetUsed(kSecondSlot); }));
        EXPECT_TRUE(online.Settle());
    }
    ~R7CRecallOrderOnlineTest() override
    {
        online.Release();
        core.reset();
    }

    // A stored slot that recalls inputs and outputs, with the output's delay.
    void StoreSlot(int slot, std::int32_t delay)
    {
        const int preset = slot + 1;
        CEmuR7CChannel channel = r7c.Channel(preset, kChannel);
        channel.delay.delay = delay;
        r7c.SetChannelBlocks(preset, kChannel, channel.Blocks());
        r7c.SetUsed(preset, true);
    }
    void Change(const CParamValue& value)
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(value, CParamChange{.dirtyRects = &dirty});
    }
    void SetDelay(std::int32_t microseconds)
    {
        Change(CParamValue(CParamAddress(kRecallOrderKey, kChannel, 2, 0, 0, 0), microseconds, PVT_DELAY));
    }
    void Recall(int slot)
    {
        Change(CParamValue(CParamAddress(kRecallOrderKey, -1, 0, kSelectPreset, 100, 0), slot, PVT_INDEX));
        Change(CParamValue(CParamAddress(kRecallOrderKey, -1, 0, kRecall, 0, 0), 1, PVT_BOOL));
    }
    std::int32_t DeviceDelay() const { return r7c.Channel(0, kChannel).delay.delay; }
    std::int32_t ModelDelay() const { return device->GetCurrentSettings().outputs[kOutput].delay.delay; }

    FamilyOnline online;
    CEmulatedDevice& emulated;
    CEmuR7CDevice r7c;
    std::unique_ptr<CCore> core;
    CR7CDevice* device = nullptr;
};

TEST_F(R7CRecallOrderOnlineTest, AfterTheDeviceAnswersTheModelHoldsWhatTheDeviceHolds)
{
    // A step recalls a slot (slot >= 0) or sets the delay.
    struct Step {
        int slot = -1;
        std::int32_t delay = 0;
    };
    auto recall = [](int slot) { return Step{.slot = slot}; };
    auto edit = [](std::int32_t delay) { return Step{.delay = delay}; };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::int32_t delay; // what the device holds once it answered everything
    } cases[] = {
        {"recall then edit", {recall(kFirstSlot), edit(4100)}, 4100},
        {"edit then recall", {edit(2500), recall(kFirstSlot)}, kFirstSlotDelay},
        {"edits on both sides", {edit(2500), recall(kFirstSlot), edit(4100)}, 4100},
        {"two recalls", {recall(kFirstSlot), recall(kSecondSlot)}, kSecondSlotDelay},
        {"two recalls with an edit between", {recall(kSecondSlot), edit(3700), recall(kFirstSlot)}, kFirstSlotDelay},
        {"a recall of the same slot twice around an edit",
         {recall(kFirstSlot), edit(4100), recall(kFirstSlot), edit(2900)},
         2900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDelay(kStartDelay);
        ASSERT_TRUE(online.Settle());
        ASSERT_EQ(DeviceDelay(), kStartDelay);

        // Sent back to back: nothing the device answers is handled before the last of them is queued.
        for (const Step& step : c.steps) {
            if (step.slot >= 0)
                Recall(step.slot);
            else
                SetDelay(step.delay);
        }
        ASSERT_TRUE(online.Settle());

        EXPECT_EQ(DeviceDelay(), c.delay);
        EXPECT_EQ(ModelDelay(), c.delay);
        EXPECT_EQ(device->GetCurrentSettings().outputs[kOutput].gain.flags & 0x1,
                  r7c.Channel(0, kChannel).gain.flags & 0x1)
            << "the recall's mute";
    }
}

TEST_F(R7CRecallOrderOnlineTest, TheDevicesAcknowledgementOfASingleChangeLeavesNothingInTheLog)
{
    const std::size_t logged = core->GetLog().GetContent().size();
    SetDelay(2200);
    Change(CParamValue(CParamAddress(kRecallOrderKey, kChannel, 0, 0, 0, 0), -750));
    Change(CParamValue(CParamAddress(kRecallOrderKey, 2, 0, 0, 0, 0), -1250));
    ASSERT_TRUE(online.Settle());

    EXPECT_EQ(DeviceDelay(), 2200);
    EXPECT_EQ(r7c.Channel(0, 2).gain.gain, -1250);
    EXPECT_EQ(core->GetLog().GetContent().substr(logged), "");
}

} // namespace r7c_recall_order
