// A change made at the device itself (its own panel), while the program is online and idle, reaches the model as
// the device made it. The device reports the channel it changed, on its own; it has already carried the change
// over its own channel links, only the field that changed and never onto a channel that locks it, and the model
// follows it there, so that it ends holding what the device holds, every linked channel included.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/IEmuFamily.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace change_at_device {

using namespace held_settings;

// Which channel a change names: the first of the two linked outputs, or channel 0, which no link holds.
enum class Where { LinkedOutput, Unlinked };

struct PanelChange {
    const char* what;
    Where where;
    int objectType;
    int param;
    ParamValueType valueType;
    std::int32_t value;
};

const PanelChange kPanelChanges[] = {
    {"gain of a linked output", Where::LinkedOutput, 0, 0, PVT_HUNDREDTHS, -2500},
    {"delay of a linked output", Where::LinkedOutput, 2, 0, PVT_DELAY, 3210},
    {"mute of a linked output", Where::LinkedOutput, 0, 1, PVT_BOOL, 1},
    {"gain of a channel without links", Where::Unlinked, 0, 0, PVT_HUNDREDTHS, -2500},
    {"delay of a channel without links", Where::Unlinked, 2, 0, PVT_DELAY, 3210},
};

class ChangeAtDeviceOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    ChangeAtDeviceOnlineTest() : family(GetParam())
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        if (family.linkDiffering != nullptr)
            family.linkDiffering(online.emulator, *emulated);
        played = online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~ChangeAtDeviceOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    // Online, the device read and nothing left to send.
    CDevice* ReadDevice()
    {
        CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
        if (device == nullptr || !online.Settle())
            return nullptr;
        return device;
    }
    int LinkedOutput(const CDevice& device, int k) const
    {
        const int firstOutput = preset_list_steps::CommandsOf(family.name).outputsFromZero ? 0 : device.GetInputCount();
        return firstOutput + family.linkedOutputs[k];
    }
    static std::int32_t Number(const CParamValue& value, ParamValueType type)
    {
        return type == PVT_HUNDREDTHS ? value.GetHundredths() : value.GetInt();
    }
    // Makes the change at the device's panel and waits until the model shows it on the channel.
    void ChangeAtPanel(CDevice& device, int channel, const PanelChange& change)
    {
        ASSERT_TRUE(played != nullptr && played->ChangeAtPanel(channel, change.objectType, change.param, change.value))
            << "the emulated device makes no such change at its panel";
        const CParamAddress address(device.GetKey(), channel, change.objectType, change.param, 0, 0);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] {
            return Number(ParamRouting::GetParamValue(address), change.valueType) == change.value;
        })) << "the model never took the change the device reported";
        ASSERT_TRUE(online.Settle());
    }

    const HeldFamily family;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    IEmuPlayedDevice* played = nullptr;
    CCore core;
    RecordingWindow window;
};

TEST_P(ChangeAtDeviceOnlineTest, TheModelHoldsWhatTheDeviceMadeOfIt)
{
    CDevice* device = ReadDevice();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    for (const PanelChange& change : kPanelChanges) {
        SCOPED_TRACE(change.what);
        const int channel = change.where == Where::LinkedOutput ? LinkedOutput(*device, 0) : 0;
        // A switch is turned to the state it does not hold: a control left where it stands changes nothing.
        PanelChange made = change;
        if (made.valueType == PVT_BOOL)
            made.value = 1 - ParamRouting::GetParamValue(
                                 CParamAddress(device->GetKey(), channel, made.objectType, made.param, 0, 0))
                                 .GetInt();
        ChangeAtPanel(*device, channel, made);
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
}

TEST_P(ChangeAtDeviceOnlineTest, ALinkedOutputThatLocksTheGainKeepsIt)
{
    CDevice* device = ReadDevice();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    const int changed = LinkedOutput(*device, 0);
    const int partner = LinkedOutput(*device, 1);
    // The lock byte's bit 0 locks the gain; the links carry the lock byte to the changed output too, which the
    // device's own panel changes all the same.
    ParamRouting::SetParamValue(CParamValue(CParamAddress(device->GetKey(), partner, 0, 6, 0, 0), 1, PVT_INDEX),
                                CParamChange{.sendToDevice = true});
    ASSERT_TRUE(online.Settle());
    const CParamAddress partnerGain(device->GetKey(), partner, 0, 0, 0, 0);
    const std::int32_t kept = ParamRouting::GetParamValue(partnerGain).GetHundredths();
    ASSERT_NE(kept, -2500);
    ChangeAtPanel(*device, changed, kPanelChanges[0]);
    EXPECT_EQ(ParamRouting::GetParamValue(partnerGain).GetHundredths(), kept);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// A limiter switched to automatic mode at the device's panel. The program's own switch resets the release and clip
// fields and, on some families, takes the attack from the high-pass filter; the device tells the block it holds
// instead, which the model takes whole on the output it names. Its link gives the partner the mode through the
// partner's own limiter, whose switch starts the clip threshold from automatic mode's.
TEST_P(ChangeAtDeviceOnlineTest, ALimiterSwitchedToAutomaticModeKeepsTheFieldsTheDeviceReports)
{
    CDevice* device = ReadDevice();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    const int changed = LinkedOutput(*device, 0);
    const int partner = LinkedOutput(*device, 1);
    const auto limiter = [&](int channel, int param) {
        return CParamAddress(device->GetKey(), channel, 4, param, 0, 0);
    };
    if (ParamRouting::GetParamValue(limiter(changed, 5)).GetType() == 0)
        GTEST_SKIP() << family.name << " has no such limiter";
    const PanelChange manual{"manual mode", Where::LinkedOutput, 4, 5, PVT_BOOL, 0};
    if (ParamRouting::GetParamValue(limiter(changed, 5)).GetInt() != 0)
        ChangeAtPanel(*device, changed, manual);
    // Fields a reset would move: clip thresholds apart from the default (each output's own where the held settings
    // give them their own).
    if (ParamRouting::GetParamValue(limiter(changed, 3)).GetHundredths() == 400)
        ChangeAtPanel(*device, changed, {"clip threshold", Where::LinkedOutput, 4, 3, PVT_HUNDREDTHS, 900});
    const std::int32_t clip = ParamRouting::GetParamValue(limiter(changed, 3)).GetHundredths();
    const std::int32_t partnerClip = ParamRouting::GetParamValue(limiter(partner, 3)).GetHundredths();
    ASSERT_NE(clip, 400);
    ASSERT_NE(partnerClip, 400);
    const std::int32_t attack = ParamRouting::GetParamValue(limiter(changed, 1)).GetInt();
    const std::int32_t partnerAttack = ParamRouting::GetParamValue(limiter(partner, 1)).GetInt();

    ChangeAtPanel(*device, changed, {"automatic mode", Where::LinkedOutput, 4, 5, PVT_BOOL, 1});
    EXPECT_EQ(ParamRouting::GetParamValue(limiter(partner, 5)).GetInt(), 1) << "the device's link carries the mode";
    EXPECT_EQ(ParamRouting::GetParamValue(limiter(changed, 3)).GetHundredths(), clip);
    EXPECT_EQ(ParamRouting::GetParamValue(limiter(partner, 3)).GetHundredths(), 400);
    EXPECT_EQ(ParamRouting::GetParamValue(limiter(changed, 1)).GetInt(), attack);
    EXPECT_EQ(ParamRouting::GetParamValue(limiter(partner, 1)).GetInt(), partnerAttack);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// An EQ band of a linked output made a high-pass filter at the device's panel. The program's own type change starts
// the band from the new type's Q; the device keeps every field it can within the new type's ranges, and its link
// gives the partner the type through the partner's own band, which starts from the type's Q.
TEST_P(ChangeAtDeviceOnlineTest, ABandGivenAnotherTypeKeepsTheQsTheDeviceLeft)
{
    CDevice* device = ReadDevice();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    const int changed = LinkedOutput(*device, 0);
    const int partner = LinkedOutput(*device, 1);
    const auto number = [](const CParamAddress& address) { return ParamRouting::GetParamValue(address).GetInt(); };
    // A band whose Qs the held settings give the two outputs apart, the changed one's within the high-pass range.
    constexpr std::int32_t kHighPass = 3, kLowestQ = 25, kHighestQ = 300, kHighPassQ = 70;
    for (int b = 0; b < 8; ++b) {
        const auto band = [&](int channel, int param) {
            return CParamAddress(device->GetKey(), channel, 3, param, b, 0);
        };
        const std::int32_t q = number(band(changed, 3)), partnerQ = number(band(partner, 3));
        if (ParamRouting::GetParamValue(band(changed, 4)).GetType() == 0 || number(band(changed, 4)) == kHighPass ||
            number(band(partner, 4)) == kHighPass || q == partnerQ || q < kLowestQ || q > kHighestQ || q == kHighPassQ)
            continue;
        ASSERT_TRUE(played->ChangeAtPanel(changed, 3, 4, kHighPass, b));
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return number(band(changed, 4)) == kHighPass; }))
            << "the model never took the change the device reported";
        ASSERT_TRUE(online.Settle());
        EXPECT_EQ(number(band(partner, 4)), kHighPass) << "the device's link carries the type";
        EXPECT_EQ(number(band(changed, 3)), q);
        EXPECT_EQ(number(band(partner, 3)), kHighPassQ);
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
        return;
    }
    GTEST_SKIP() << family.name << "'s held settings give the linked outputs' bands one Q";
}

// An EQ band of a linked output made a high shelf at the device's panel, its frequency below the shelf's range, the
// partner's within it. The device moves the frequency up into the range; its link gives the partner the type
// through the partner's own band, which keeps its own frequency, not the one the type moved on the changed band.
TEST_P(ChangeAtDeviceOnlineTest, ABandMadeAHighShelfLeavesThePartnerItsOwnFrequency)
{
    CDevice* device = ReadDevice();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    const int changed = LinkedOutput(*device, 0);
    const int partner = LinkedOutput(*device, 1);
    const auto number = [](const CParamAddress& address) { return ParamRouting::GetParamValue(address).GetInt(); };
    constexpr std::int32_t kHighShelf = 2, kLowestShelfFrequency = 10000;
    for (int b = 0; b < 8; ++b) {
        const auto band = [&](int channel, int param) {
            return CParamAddress(device->GetKey(), channel, 3, param, b, 0);
        };
        if (ParamRouting::GetParamValue(band(changed, 4)).GetType() == 0 || number(band(changed, 4)) == kHighShelf ||
            number(band(changed, 2)) >= kLowestShelfFrequency || number(band(partner, 2)) <= kLowestShelfFrequency ||
            ParamRouting::IsParamLocked(band(partner, 4)))
            continue;
        const std::int32_t partnerFrequency = number(band(partner, 2));
        ASSERT_TRUE(played->ChangeAtPanel(changed, 3, 4, kHighShelf, b));
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return number(band(changed, 4)) == kHighShelf; }))
            << "the model never took the change the device reported";
        ASSERT_TRUE(online.Settle());
        EXPECT_EQ(number(band(changed, 2)), kLowestShelfFrequency);
        EXPECT_EQ(number(band(partner, 4)), kHighShelf) << "the device's link carries the type";
        EXPECT_EQ(number(band(partner, 2)), partnerFrequency) << "and the partner's band keeps its own frequency";
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
        return;
    }
    GTEST_SKIP() << family.name << "'s held settings give the linked outputs no band below a high shelf's range "
                 << "whose partner is within it";
}

INSTANTIATE_TEST_SUITE_P(Families, ChangeAtDeviceOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

// A dynamic-EQ band's fields set at the device's panel, one after another, to values the device holds though a
// user's edit would not leave them there: a high shelf at 20 Hz (an edit's lowest is 100 Hz) and a low shelf with a
// Q of 3.50 (an edit's highest is 2.00). The model takes each field as the device reports it.
struct HeldAtPanel {
    const char* what;
    // {parameter, value} in the order the panel sets them, on band 0 of channel 0.
    std::vector<std::pair<int, std::int32_t>> steps;
};

const HeldAtPanel kHeldAtPanel[] = {
    {"a high shelf at 20 Hz", {{4, 2}, {2, 2000}}},
    {"a low shelf with a Q of 3.50", {{4, 1}, {3, 350}}},
};

class HeldAtPanelOnlineTest : public ChangeAtDeviceOnlineTest {
protected:
    static constexpr int kDynamicEq = 6;

    CParamAddress Field(const CDevice& device, int param) const
    {
        return CParamAddress(device.GetKey(), 0, kDynamicEq, param, 0, 0);
    }
    // Sets the field at the device's panel and waits, `timeoutMs` at most, until the model shows the device's value.
    bool ModelTakes(const CDevice& device, int param, std::int32_t value, int timeoutMs = FamilyOnline::kTimeoutMs)
    {
        if (ParamRouting::GetParamValue(Field(device, param)).GetInt() == value)
            return true; // the device holds it already: its panel makes no change
        if (!played->ChangeAtPanel(0, kDynamicEq, param, value, 0))
            return false;
        const bool taken = FamilyOnline::RunUntil(
            [&] { return ParamRouting::GetParamValue(Field(device, param)).GetInt() == value; }, timeoutMs);
        return online.Settle() && taken;
    }
};

TEST_P(HeldAtPanelOnlineTest, TheModelTakesWhatTheDeviceHoldsNotWhatAnEditWouldLeave)
{
    CDevice* device = ReadDevice();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    // A parametric band at 1 kHz, where every rule leaves it: a family whose program learns no dynamic-EQ change
    // made at the panel (it reads the device again when told its settings changed) has nothing to show here.
    constexpr int kProbeMs = 5000;
    const std::int32_t probe = ParamRouting::GetParamValue(Field(*device, 2)).GetInt() == 100000 ? 120000 : 100000;
    if (ParamRouting::GetParamValue(Field(*device, 4)).GetType() == 0 || !ModelTakes(*device, 4, 0, kProbeMs) ||
        !ModelTakes(*device, 2, probe, kProbeMs))
        GTEST_SKIP() << family.name << "'s program learns no dynamic-EQ change of channel 0 made at the panel";
    for (const HeldAtPanel& row : kHeldAtPanel) {
        SCOPED_TRACE(row.what);
        for (const auto& step : row.steps)
            EXPECT_TRUE(ModelTakes(*device, step.first, step.second))
                << "parameter " << step.first << " ended at "
                << ParamRouting::GetParamValue(Field(*device, step.first)).GetInt() << ", the device holds "
                << step.second;
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, HeldAtPanelOnlineTest, ::testing::ValuesIn(HeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace change_at_device
