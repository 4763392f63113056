// The routing wizard on an R7B device: the channel copy that link groups and loudspeaker modules use.

#include "tests/devices/r7b/R7BDeviceFixture.h"

namespace {

class R7BWizardTest : public R7BDeviceTest {
public:
    CR7BSettings& Settings() { return device->m_settings; }
};

TEST_F(R7BWizardTest, CopyChannelSettingsCopiesAnInputsBlocksOntoAnotherInputOnly)
{
    CR7BSettings& s = Settings();
    CGainObjLock gainLock;
    s.gains[0].gain = -700;
    s.gains[0].lock = &gainLock;
    s.delays[0].delay = 1500;
    s.levelMeters[0].level = -1200;
    s.InputPeq(0, 7).gain = 300;
    s.InputPeq(0, 7).frequency = 123400;
    s.inputHighPass[0].frequency = 8000;
    s.InputDeq(0, 1).threshold = 1500;
    s.InputDeq(0, 1).ratio = 4;
    s.compressors[0].threshold = 1000;
    s.compressors[0].knee = 200;

    device->CopyChannelSettings(0, 5);
    EXPECT_EQ(s.gains[5].gain, -700);
    EXPECT_EQ(s.gains[5].lock, nullptr) << "the target takes no lock record";
    EXPECT_EQ(s.delays[5].delay, 1500);
    EXPECT_EQ(s.levelMeters[5].level, -1200);
    EXPECT_EQ(s.InputPeq(5, 7).gain, 300);
    EXPECT_EQ(s.InputPeq(5, 7).frequency, 123400);
    EXPECT_EQ(s.inputHighPass[5].frequency, 8000);
    EXPECT_EQ(s.InputDeq(5, 1).threshold, 1500);
    EXPECT_EQ(s.InputDeq(5, 1).ratio, 4);
    EXPECT_EQ(s.compressors[5].threshold, 1000);
    EXPECT_EQ(s.compressors[5].knee, 200);
    EXPECT_NE(s.gains[4].gain, -700) << "only the target changes";

    s.gains[3].gain = 100;
    for (auto [from, to] : {std::pair{0, 8}, {8, 0}, {3, 3}, {-1, 2}, {2, 16}, {0, 3 + 8}}) {
        device->CopyChannelSettings(from, to);
        for (int c = 0; c < CR7BDevice::kChannels; ++c)
            EXPECT_EQ(s.gains[std::size_t(c)].gain, c == 0 || c == 5 ? -700
                                                    : c == 3         ? 100
                                                                     : 0)
                << from << " -> " << to << ", channel " << c;
    }
}

TEST_F(R7BWizardTest, CopyChannelSettingsCopiesAnOutputsBlocksAndKeepsTheTargetsLevelTop)
{
    CR7BDevice* amp = AddDevice(511, 8);
    CR7BSettings& s = amp->m_settings;
    ASSERT_EQ(s.limiters[0].maxLevel, CR7BDevice::kAmplifierOutputMaxLevel);
    ASSERT_EQ(s.limiters[4].maxLevel, CR7BDevice::kMaxLevel);
    s.gains[12].gain = -300;
    s.offsetGains[4].gain = 250;
    s.OutputPeq(4, 15).gain = -450;
    s.outputHighPass[4].frequency = 8000;
    s.outputLowPass[4].frequency = 1200000;
    s.outputLowPass[4].flags = 0;
    s.limiters[4].threshold = 2000;
    s.limiters[4].attack = 10000;

    amp->CopyChannelSettings(12, 8);
    EXPECT_EQ(s.gains[8].gain, -300);
    EXPECT_EQ(s.offsetGains[0].gain, 250);
    EXPECT_EQ(s.OutputPeq(0, 15).gain, -450);
    EXPECT_EQ(s.outputHighPass[0].frequency, 8000);
    EXPECT_EQ(s.outputLowPass[0].frequency, 1200000);
    EXPECT_EQ(s.outputLowPass[0].flags, 0);
    EXPECT_EQ(s.limiters[0].attack, 10000);
    EXPECT_EQ(s.limiters[0].maxLevel, CR7BDevice::kAmplifierOutputMaxLevel) << "the level top is the output's own";
    EXPECT_EQ(s.limiters[0].threshold, CR7BDevice::kAmplifierOutputMaxLevel) << "held within the lower top";

    s.limiters[1].threshold = 900;
    amp->CopyChannelSettings(9, 13);
    EXPECT_EQ(s.limiters[5].threshold, 900);
    EXPECT_EQ(s.limiters[5].maxLevel, CR7BDevice::kMaxLevel);
}

TEST_F(R7BWizardTest, CopyChannelSettingsSendsNothing)
{
    TakeQueue();
    device->m_settings.gains[9].gain = -100;
    device->CopyChannelSettings(9, 10);
    EXPECT_TRUE(TakeQueue().empty());
}

} // namespace
