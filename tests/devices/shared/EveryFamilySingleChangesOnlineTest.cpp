// A run of single changes on a device of each family, made as the panel's controls make them, against the emulated
// device: the device's answer to each change is a well-formed answer, so once everything is answered the log holds
// no line, and the model still holds every change.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/wall/WallParams.h"
#include "tests/devices/shared/DiscoveredFamilyTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace every_family_single_changes {

// Which channel a change names: the device itself (the address's object-type word then holds `slot`), the first
// input or the first output.
enum class On { Device, Input, Output };

struct Change {
    const char* what;
    On on;
    std::int32_t kind; // object type, or the name slot of a device-level change
    std::int32_t param;
    std::int32_t subIndex;
    std::int32_t value; // unused for a text
    std::int32_t type;
    const char* text = nullptr;
};

// What a DSP family's panels change on every channel, and on outputs alone. Each value differs from what a device
// starts with.
const std::vector<Change> kChannelChanges = {
    {"input gain", On::Input, 0, 0, 0, -650, PVT_HUNDREDTHS},
    {"input mute", On::Input, 0, 1, 0, 1, PVT_BOOL},
    {"input phase", On::Input, 0, 2, 0, 1, PVT_BOOL},
    {"input delay", On::Input, 2, 0, 0, 2500, PVT_DELAY},
    {"input EQ band frequency", On::Input, 3, 2, 0, 125000, PVT_FREQUENCY},
    {"input EQ band gain", On::Input, 3, 1, 0, -350, PVT_HUNDREDTHS},
    {"input compressor threshold", On::Input, 5, 0, 0, 500, PVT_HUNDREDTHS},
    {"output gain", On::Output, 0, 0, 0, -450, PVT_HUNDREDTHS},
    {"output mute", On::Output, 0, 1, 0, 1, PVT_BOOL},
    {"output delay", On::Output, 2, 0, 0, 3100, PVT_DELAY},
    {"output EQ band frequency", On::Output, 3, 2, 0, 250000, PVT_FREQUENCY},
    {"output EQ band gain", On::Output, 3, 1, 0, 450, PVT_HUNDREDTHS},
};
const Change kOutputLimiter = {"output limiter threshold", On::Output, 4, 0, 0, 500, PVT_HUNDREDTHS};
// The R7C's two-section limiter, its first threshold.
const Change kR7COutputLimiter = {"output limiter threshold", On::Output, 16, 1, 0, 500, PVT_HUNDREDTHS};

// The device name, as the panel's name field sets it (its device-level id differs per family).
Change DeviceName(std::int32_t id)
{
    return {"device name", On::Device, 0, id, 0, 0, 0, "Balcony fill"};
}
Change ChannelName(std::int32_t id, std::int32_t slot)
{
    return {"channel name", On::Device, slot, id, 0, 0, 0, "Sub L"};
}

std::vector<Change> Joined(std::vector<Change> changes, const std::vector<Change>& more)
{
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

struct SingleChangeFamily {
    const char* device; // as the emulator is asked for it
    std::vector<Change> changes;
    bool outputsOnly = false; // its channels are its outputs
};

void PrintTo(const SingleChangeFamily& family, std::ostream* out)
{
    *out << family.device;
}

const std::vector<SingleChangeFamily>& Families()
{
    static const std::vector<SingleChangeFamily> families = {
        {"R7A", Joined(kChannelChanges, {kOutputLimiter, DeviceName(8), ChannelName(21, 4)})},
        {"Q5M", Joined(kChannelChanges, {kOutputLimiter, DeviceName(7), ChannelName(20, 4)})},
        {"X9", Joined(kChannelChanges, {kOutputLimiter, DeviceName(4), ChannelName(5, 4)})},
        {"R7B", Joined(kChannelChanges, {kOutputLimiter, DeviceName(10), ChannelName(21, 8)})},
        {"ZKN52",
         {
             {"output gain", On::Output, 0, 0, 0, -450, PVT_HUNDREDTHS},
             {"output mute", On::Output, 0, 1, 0, 1, PVT_BOOL},
             {"output delay", On::Output, 2, 0, 0, 3100, PVT_DELAY},
             {"output EQ band frequency", On::Output, 3, 2, 0, 250000, PVT_FREQUENCY},
             {"output EQ band gain", On::Output, 3, 1, 0, 450, PVT_HUNDREDTHS},
             kOutputLimiter,
             DeviceName(8),
         },
         true},
        {"R7C", Joined(kChannelChanges, {kR7COutputLimiter, DeviceName(11), ChannelName(22, 8)})},
        {"W3L",
         {
             DeviceName(WALL_PARAM_NAME),
             {"screensaver time-out", On::Device, 0, WALL_PARAM_SCREENSAVER_TIMEOUT, 0, 45, PVT_INTEGER},
             {"display-off time-out", On::Device, 0, WALL_PARAM_DISPLAY_OFF_TIMEOUT, 0, 120, PVT_INTEGER},
         }},
        {"H8Q",
         {
             DeviceName(WALL_PARAM_NAME),
             {"screensaver time-out", On::Device, 0, WALL_PARAM_SCREENSAVER_TIMEOUT, 0, 45, PVT_INTEGER},
             {"display-off time-out", On::Device, 0, WALL_PARAM_DISPLAY_OFF_TIMEOUT, 0, 120, PVT_INTEGER},
         }},
    };
    return families;
}

class EveryFamilySingleChangesOnlineTest : public DiscoveredFamilyTest<SingleChangeFamily> {
protected:
    CParamValue Value(const CDevice& device, const Change& c) const
    {
        int channel = -1;
        if (c.on == On::Input)
            channel = 0;
        else if (c.on == On::Output)
            channel = GetParam().outputsOnly ? 0 : device.GetInputCount();
        const CParamAddress address(device.GetKey(), channel, c.kind, c.param, c.subIndex, 0);
        if (c.text)
            return CParamValue(address, std::string(c.text));
        return c.type == PVT_HUNDREDTHS ? CParamValue(address, c.value) : CParamValue(address, c.value, c.type);
    }
};

TEST_P(EveryFamilySingleChangesOnlineTest, TheDevicesAnswersLeaveNothingInTheLog)
{
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    // The log reads its file on its first line; one line here makes `before` hold all that came before.
    core.GetLog().WriteLine("Single changes follow");
    const std::string before = core.GetLog().GetContent();

    for (const Change& c : GetParam().changes)
        ParamRouting::SetParamValue(Value(*device, c), CParamChange::FromPanel(nullptr, nullptr));
    ASSERT_TRUE(online.Settle());

    EXPECT_EQ(core.GetLog().GetContent().substr(before.size()), "");
    for (const Change& c : GetParam().changes) {
        const CParamValue sent = Value(*device, c);
        const CParamValue held = core.GetParamValue(sent.GetAddress());
        if (c.text)
            EXPECT_EQ(held.GetText(), sent.GetText()) << c.what;
        else if (c.type == PVT_HUNDREDTHS)
            EXPECT_EQ(held.GetHundredths(), sent.GetHundredths()) << c.what;
        else
            EXPECT_EQ(held.GetInt(), sent.GetInt()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilySingleChangesOnlineTest, ::testing::ValuesIn(Families()),
                         [](const ::testing::TestParamInfo<SingleChangeFamily>& info) { return info.param.device; });

} // namespace every_family_single_changes
