// A recall sent from the program among edits sent just before and just after it: once the device has answered
// everything, the model holds what the emulated device holds, the recalled values and every edit the device took
// after the recall.

#include "tests/devices/r7a/R7AOnlineFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace recall_order {

constexpr int kRecall = 14;
constexpr int kPresetList = 18;
constexpr int kSlot = 3;
constexpr int kOutput = 6; // output 3
constexpr int kInput = 1;

class R7ARecallOrderTest : public R7AOnlineFixture {
protected:
    void ArrangeStoredSlot(std::int32_t recallFlags)
    {
        r7a.SetStored(kSlot, true);
        r7a.SetSettings(kSlot + 1, CEmuR7ASettings::Distinct(kSlot));
        auto header = CEmuR7ADevice::FactoryHeader("Matinee");
        header[CEmuR7ADevice::kHeaderRecallFlags] = std::uint8_t(recallFlags);
        r7a.SetHeader(kSlot + 1, header);
    }
    void SetDelay(int channel, std::int32_t microseconds)
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(CParamValue(CParamAddress(kKey, channel, 2, 0, 0, 0), microseconds, PVT_DELAY),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }
    void SetGain(int channel, std::int32_t hundredths)
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(CParamValue(CParamAddress(kKey, channel, 0, 0, 0, 0), hundredths),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }
};

TEST_F(R7ARecallOrderTest, AfterTheDeviceAnswersTheModelHoldsTheRecallAndTheEditsAroundItAsTheDeviceDoes)
{
    // The slot's own output delay and input gain (its settings are CEmuR7ASettings::Distinct of the slot).
    const CEmuR7ASettings stored = CEmuR7ASettings::Distinct(kSlot);
    const std::int32_t storedDelay = stored.delays[kOutput].delay;
    const std::int32_t storedGain = stored.gains[kInput].gain;
    struct Case {
        const char* what;
        std::int32_t recallFlags;
        std::optional<std::int32_t> delayBefore, delayAfter, gainBefore, gainAfter;
        std::int32_t delay, gain; // what the device holds once it answered everything
    } cases[] = {
        {"an edit just before the recall", 0, 2500, {}, {}, {}, storedDelay, storedGain},
        {"an edit just after the recall", 0, {}, 4100, {}, {}, 4100, storedGain},
        {"edits of one value on both sides", 0, 2500, 4100, {}, {}, 4100, storedGain},
        {"edits of two values, one on each side", 0, 2500, {}, {}, -1700, storedDelay, -1700},
        {"an edit before a recall that leaves the outputs alone", 0x8, 2500, {}, -1700, {}, 2500, storedGain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh read of the device, with the slot's recall options of the case.
        ArrangeStoredSlot(c.recallFlags);
        r7a.SetSettings(0, CEmuR7ASettings::Distinct(1));
        device->Disconnect();
        // Forgotten, so that the waits below end only once the new session has read them again.
        device->m_info.firmwareVersion = 0;
        device->m_presetStored[kSlot] = 0;
        GoOnline();
        ASSERT_TRUE(RunUntil([&] { return device->IsPresetStored(kSlot); }));
        ASSERT_TRUE(Settle());
        ASSERT_NE(device->m_settings.delays[kOutput].delay, storedDelay);
        Command(kPresetList, kSlot, 100);

        // Sent back to back: nothing the device answers is handled before the last of them is queued.
        if (c.delayBefore)
            SetDelay(kOutput, *c.delayBefore);
        if (c.gainBefore)
            SetGain(kInput, *c.gainBefore);
        Command(kRecall);
        if (c.delayAfter)
            SetDelay(kOutput, *c.delayAfter);
        if (c.gainAfter)
            SetGain(kInput, *c.gainAfter);
        ASSERT_TRUE(Settle());

        EXPECT_EQ(r7a.Settings(0).delays[kOutput].delay, c.delay);
        EXPECT_EQ(r7a.Settings(0).gains[kInput].gain, c.gain);
        EXPECT_EQ(device->m_settings.delays[kOutput].delay, c.delay);
        EXPECT_EQ(device->m_settings.gains[kInput].gain, c.gain);
        EXPECT_EQ(device->m_settings.gains[kOutput].flags, r7a.Settings(0).gains[kOutput].flags);
        EXPECT_EQ(device->m_info.currentPreset & 0x7F, kSlot + 1);
    }
}

} // namespace recall_order
