// Value changes of an R7C device online against an emulated device that acknowledges every frame: what the model
// holds after each change and the frames the emulated device received, byte for byte.

#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The key under which the device is added; At() builds addresses with it.
constexpr std::int32_t kOnlineKey = 31;
// The connection's periodic request, which no change makes.
constexpr std::int32_t kPollCommand = 111;
constexpr std::array<std::uint8_t, 6> kOnlineMac = {0x02, 0x52, 0x37, 0x43, 0x00, 0x31};

// A frame as the wire carries it.
struct WireFrame {
    std::int32_t index;
    std::int32_t subIndex;
    std::int32_t command;
    std::vector<std::uint8_t> payload;
    // The defaulted comparison covers all four fields, payload bytes included, so EXPECT_EQ on
    // vectors of these checks frames byte for byte.
    bool operator==(const WireFrame&) const = default;
};

// Turns a message from SetValue into the same shape as what the emulator logs, copying GetLength()
// bytes from GetPayload().
WireFrame WireOf(const std::unique_ptr<CDeviceMessage>& m)
{
    return {m->GetIndex(), m->GetSubIndex(), m->GetCommand(),
            std::vector<std::uint8_t>(m->GetPayload(), m->GetPayload() + m->GetLength())};
}

class R7COnlineTest : public ::testing::Test {
protected:
    // The emulator must exist before the model is bound to it. Waiting for IsOnline and then
    // settling lets session start-up traffic finish before any test step.
    R7COnlineTest()
    {
        emulated = &online.Emulate(EmuInfoRecord(CR7CDevice::kModel, kOnlineMac, "Stage"));
        core = std::make_unique<CCore>();
        device =
            CCoreTestAccess::AddDevice(*core, std::make_unique<CR7CDevice>(core.get(), CR7CDevice::kModel, kOnlineKey,
                                                                           "Stage", CMACAddress(kOnlineMac.data())));
        online.Use(*device, *emulated);
        online.Connect(*core, 0);
        EXPECT_TRUE(FamilyOnline::RunUntil([this] { return device->IsOnline(); }));
        EXPECT_TRUE(online.Settle());
    }
    // The connection is released before the core that owns the device is destroyed.
    ~R7COnlineTest() override
    {
        online.Release();
        core.reset();
    }

    CParamAddress At(int channel, int kind, int param, int sub = 0, int extra = 0) const
    {
        return CParamAddress(kOnlineKey, channel, kind, param, sub, extra);
    }
    // The value goes through the core, so restrictions, links and coupled changes apply as they
    // would for a user edit; the dirty rects are collected and dropped.
    void Set(const CParamValue& value)
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(value, CParamChange{.dirtyRects = &dirty});
    }
    // Every frame the emulated device read since the last call, keep-alives and polls left out.
    std::vector<WireFrame> TakeReceived()
    {
        // Settling first makes frames still in flight count toward this call rather than the next
        // one.
        EXPECT_TRUE(online.Settle());
        std::vector<WireFrame> frames;
        const auto events = emulated->Events();
        for (std::size_t n = m_seen; n < events.size(); ++n) {
            const CEmuFrame& f = events[n].frame;
            // Sent events are the emulator's own replies. Keep-alives and the device-level poll
            // are dropped, so only frames caused by changes remain.
            if (!events[n].sent && f.command != DEVCMD_KEEPALIVE && !(f.index == -1 && f.command == kPollCommand))
                frames.push_back({f.index, f.subIndex, f.command, f.payload});
        }
        m_seen = events.size();
        return frames;
    }
    CR7COutputChannel& Output(int n) { return device->GetCurrentSettings().outputs[std::size_t(n)]; }

    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    std::unique_ptr<CCore> core;
    CR7CDevice* device = nullptr;

private:
    std::size_t m_seen = 0;
};

TEST_F(R7COnlineTest, ChangesReachTheDeviceByteForByte)
{
    // Output 1 is channel 9, with slots 0..2 in use as band numbers 2, 1 and 0. Selected band 0 is
    // therefore slot 2.
    auto& bands = Output(1).bands;
    for (int k = 0; k < 3; ++k) {
        bands[std::size_t(k)].bandState = 0;
        bands[std::size_t(k)].bandNumber = std::int8_t(2 - k);
    }
    device->GetPanelState().selectedChannel = 9;
    device->GetPanelState().selectedEQBand = 0; // slot 2
    // Drains anything the setup caused, so the first case sees only its own frames.
    TakeReceived();

    struct Case {
        const char* what;
        CParamValue value;
        // The frames the change must make, built from copies of the blocks before the change.
        std::function<std::vector<WireFrame>()> expected;
        std::function<bool()> model;
    };
    const Case cases[] = {
        {"input gain", CParamValue(At(0, 0, 0), -300),
         [&] {
             CGainObj copy = device->GetCurrentSettings().inputs[0].gain;
             return std::vector<WireFrame>{WireOf(copy.SetValue(CParamValue(At(0, 0, 0), -300), true, nullptr))};
         },
         [&] { return device->GetCurrentSettings().inputs[0].gain.gain == -300; }},
        {"output delay", CParamValue(At(12, 2, 0), 1500, PVT_DELAY),
         [&] {
             CDelayObj copy = Output(4).delay;
             return std::vector<WireFrame>{
                 WireOf(copy.SetValue(CParamValue(At(12, 2, 0), 1500, PVT_DELAY), true, nullptr))};
         },
         [&] { return Output(4).delay.delay == 1500; }},
        {"compressor ratio", CParamValue(At(3, 5, 1), 4, PVT_INTEGER),
         [&] {
             CCompressorObj copy = device->GetCurrentSettings().inputs[3].compressor;
             return std::vector<WireFrame>{
                 WireOf(copy.SetValue(CParamValue(At(3, 5, 1), 4, PVT_INTEGER), true, nullptr))};
         },
         [&] { return device->GetCurrentSettings().inputs[3].compressor.ratio == 4; }},
        {"output mute", CParamValue(At(14, 0, 1), 1, PVT_BOOL),
         [&] {
             CGainObj copy = Output(6).gain;
             return std::vector<WireFrame>{
                 WireOf(copy.SetValue(CParamValue(At(14, 0, 1), 1, PVT_BOOL), true, nullptr))};
         },
         [&] { return (Output(6).gain.flags & 0x1) != 0; }},
        {"input source gain", CParamValue(At(5, 1, 0, 0, 3), -450),
         [&] {
             CGainObj copy = device->GetCurrentSettings().inputs[5].sourceGains[3];
             return std::vector<WireFrame>{WireOf(copy.SetValue(CParamValue(At(5, 1, 0, 0, 3), -450), true, nullptr))};
         },
         [&] { return device->GetCurrentSettings().inputs[5].sourceGains[3].gain == -450; }},
        {"input source select", CParamValue(At(4, 17, 0, 3), 5, PVT_INDEX),
         [&] {
             CSourceSelectObj copy = device->GetCurrentSettings().inputs[4].sourceSelects[3];
             return std::vector<WireFrame>{
                 WireOf(copy.SetValue(CParamValue(At(4, 17, 0, 3), 5, PVT_INDEX), true, nullptr))};
         },
         [&] { return device->GetCurrentSettings().inputs[4].sourceSelects[3].source == 5; }},
        {"dynamic EQ band", CParamValue(At(2, 6, 2, 1), 250000, PVT_FREQUENCY),
         [&] {
             CDEQObj copy = device->GetCurrentSettings().inputs[2].dynamicBands[1];
             return std::vector<WireFrame>{
                 WireOf(copy.SetValue(CParamValue(At(2, 6, 2, 1), 250000, PVT_FREQUENCY), true, nullptr))};
         },
         [&] {
             const CDEQObj& band = device->GetCurrentSettings().inputs[2].dynamicBands[1];
             return band.GetValue(At(2, 6, 2, 1)).GetInt() == 250000;
         }},
        {"a band change on the selected band, named by its slot", CParamValue(At(9, 3, 1, 2), 450),
         [&] {
             CFilterDynObj copy = bands[2];
             return std::vector<WireFrame>{WireOf(copy.SetValue(CParamValue(At(9, 3, 1, 2), 450), true, nullptr))};
         },
         [&] { return bands[2].gain == 450 && bands[0].gain == 0; }},
        {"limiter attack", CParamValue(At(13, 16, 2), 5000, PVT_TIME),
         [&] {
             CDBLimiterObj copy = Output(5).limiter;
             return std::vector<WireFrame>{
                 WireOf(copy.SetValue(CParamValue(At(13, 16, 2), 5000, PVT_TIME), true, nullptr))};
         },
         [&] { return Output(5).limiter.attack1 == 5000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // expected() is called before Set because it copies the block's current values; after Set
        // the copy would already hold the new value.
        const std::vector<WireFrame> expected = c.expected();
        Set(c.value);
        EXPECT_TRUE(c.model());
        EXPECT_EQ(TakeReceived(), expected);
    }

    // A restricted change reaches neither the model nor the device.
    device->m_info.lockWord = 0x20000 | 55;
    device->m_info.permissionWord = 0x1;
    Set(CParamValue(At(0, 0, 0), -900));
    // -300 is what the first case left in input 0, so the refused -900 changed nothing.
    EXPECT_EQ(device->GetCurrentSettings().inputs[0].gain.gain, -300);
    EXPECT_TRUE(TakeReceived().empty());
}

TEST_F(R7COnlineTest, ChangesThatPullOthersAlongSendEachFrameOnce)
{
    TakeReceived();
    // The high-pass filter switched off while the limiter follows it: the limiter's frame, then the filter's.
    Output(0).limiter.autoMode = 1;
    CDBLimiterObj limiterCopy = Output(0).limiter;
    CFilterObj filterCopy = Output(0).highPass;
    const std::vector<WireFrame> coupled = {
        WireOf(limiterCopy.SetValue(CParamValue(At(8, 16, 13), 0, PVT_FREQUENCY), true, nullptr)),
        WireOf(filterCopy.SetValue(CParamValue(At(8, 3, 5, 0), 1, PVT_BOOL), true, nullptr)),
    };
    Set(CParamValue(At(8, 3, 5, 0), 1, PVT_BOOL));
    EXPECT_EQ(TakeReceived(), coupled);

    // A source gain under a crossover routing: the routing block with Free Routing, then the gain.
    device->GetCurrentHeader().routingMode = 4;
    CGainObj sourceCopy = device->GetCurrentSettings().inputs[2].sourceGains[5];
    const WireFrame gainFrame = WireOf(sourceCopy.SetValue(CParamValue(At(2, 1, 0, 0, 5), -700), true, nullptr));
    Set(CParamValue(At(2, 1, 0, 0, 5), -700));
    auto frames = TakeReceived();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].command, 122);
    // The routing frame's 109-byte payload is checked at byte 0, the string at 4 and the last
    // byte.
    ASSERT_EQ(frames[0].payload.size(), 109u);
    EXPECT_EQ(frames[0].payload[0], 105);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames[0].payload.data() + 4)), "Input A");
    EXPECT_EQ(frames[0].payload[108], 1);
    EXPECT_EQ(frames[1], gainFrame);
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 1);

    // An output's source gain over its three-way module: one frame, for the module's last output.
    CLibraryModule& module = device->GetModuleSlot(1);
    // Module slot 1 spans three channels, so a source gain set on channel 9 reaches outputs 1, 2
    // and 3 but goes out as a single frame for channel 11.
    module.channelCount = 3;
    module.channelBytes = {1, 2, 3, 0xFF, 0xFF, 0xFF};
    CGainObj lastCopy = Output(3).sourceGains[6];
    const WireFrame spread = WireOf(lastCopy.SetValue(CParamValue(At(11, 1, 0, 0, 6), -1500), true, nullptr));
    Set(CParamValue(At(9, 1, 0, 0, 6), -1500));
    EXPECT_EQ(TakeReceived(), std::vector<WireFrame>{spread});
    for (int o : {1, 2, 3})
        EXPECT_EQ(Output(o).sourceGains[6].gain, -1500);

    // Bypass-all twice: every active band goes out bypassed, then exactly those come back.
    Output(2).bands[4].flags = 1;
    Set(CParamValue(At(10, -1, 34), 1, PVT_BOOL));
    frames = TakeReceived();
    // Switching bypass on sends 15 band frames for channel 10. Switching it off sends 15 again,
    // none for the band bypassed beforehand. That band keeps flags 1 while band 5 returns to 0.
    EXPECT_EQ(frames.size(), 15u);
    Set(CParamValue(At(10, -1, 34), 0, PVT_BOOL));
    const auto restored = TakeReceived();
    ASSERT_EQ(restored.size(), 15u);
    for (const WireFrame& f : restored) {
        EXPECT_EQ(f.index, 10);
        EXPECT_NE(f.payload[16], 4) << "the band bypassed before stays as it was";
    }
    EXPECT_EQ(Output(2).bands[4].flags, 1);
    EXPECT_EQ(Output(2).bands[5].flags, 0);
}

} // namespace
