// Channel frames of an emulated R7C reaching the model over a real connection: a dump and a single-block report
// sent by the device on its own are applied on the user-interface thread, and nothing goes back.

#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/r7c/R7CReplyBytes.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

constexpr std::int32_t kObjectOnlineKey = 33;
constexpr std::array<std::uint8_t, 6> kObjectOnlineMac = {0x02, 0x52, 0x37, 0x43, 0x00, 0x33};

// The frames the emulated device read about its channels (index 0 and above).
std::size_t ChannelFramesRead(const CEmulatedDevice& emulated)
{
    std::size_t n = 0;
    for (const auto& event : emulated.Events())
        n += !event.sent && event.frame.index >= 0;
    return n;
}

class R7CObjectOnlineTest : public ::testing::Test {
protected:
    R7CObjectOnlineTest()
        : emulated(online.Emulate(EmuInfoRecord(CR7CDevice::kModel, kObjectOnlineMac, "Stage"))),
          r7c(EmuInfoRecord(CR7CDevice::kModel, kObjectOnlineMac, "Stage")),
          core(std::make_unique<CCore>())
    {
        // Output 4 holds its factory limits, which a session reads first; the emulator's own are all zero.
        ReplyBytes limits(56);
        limits.Int(0, std::int32_t(0x05DCF448)).Int(12, 1300000).Int(20, 1000).Int(24, 2000000);
        limits.Int(32, 1000).Int(36, 2000000).Int(44, std::int32_t(0x0898F448)).Int(48, std::int32_t(0x0898F448));
        r7c.SetLocks(0, 4, limits.data, {});
        r7c.Attach(emulated);
        device = CCoreTestAccess::AddDevice(*core, std::make_unique<CR7CDevice>(core.get(), CR7CDevice::kModel,
                                                                                kObjectOnlineKey, "Stage",
                                                                                CMACAddress(kObjectOnlineMac.data())));
        online.Use(*device, emulated);
        online.Connect(*core, 0);
        EXPECT_TRUE(FamilyOnline::RunUntil([this] { return device->IsOnline(); }));
        EXPECT_TRUE(online.Settle());
    }
    ~R7CObjectOnlineTest() override
    {
        online.Release();
        core.reset();
    }

    FamilyOnline online;
    CEmulatedDevice& emulated;
    CEmuR7CDevice r7c;
    std::unique_ptr<CCore> core;
    CR7CDevice* device = nullptr;
};

TEST_F(R7CObjectOnlineTest, TheDevicesOwnChannelFramesReachTheModelAndNothingGoesBack)
{
    const std::size_t readBefore = FamilyOnline::ReadCommands(emulated).size();
    const std::size_t channelFramesBefore = ChannelFramesRead(emulated);
    device->m_info.currentPreset = 5;
    CR7COutputChannel& output = device->GetCurrentSettings().outputs[4];

    r7c.SetDump(12, ReplyBytes(453).Int(344, -150).Byte(348, 0x2).Int(444, 1500).data);
    r7c.SendDump(12);
    EXPECT_TRUE(FamilyOnline::RunUntil([&] { return output.delay.delay == 1500; }));
    EXPECT_EQ(output.gain.gain, -150);
    EXPECT_EQ(output.gain.flags & 0x3, 0x2);

    r7c.SendBlockReport(12, 0, ReplyBytes(5).Int(0, -600).Byte(4, 0x3).data);
    EXPECT_TRUE(FamilyOnline::RunUntil([&] { return output.gain.gain == -600; }));
    EXPECT_EQ(output.gain.flags & 0x3, 0x3);

    EXPECT_TRUE(online.Settle());
    EXPECT_EQ(FamilyOnline::ReadCommands(emulated).size(), readBefore) << "nothing is sent back";
    EXPECT_EQ(ChannelFramesRead(emulated), channelFramesBefore);
    EXPECT_EQ(device->m_info.currentPreset, 5 | 0x80) << "a report marks the preset, a dump does not";
}

} // namespace
