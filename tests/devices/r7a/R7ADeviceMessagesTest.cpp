// What an R7A device tells: its information text, the labels and target lists of the wall-controller editors, the
// name and routing messages, and the overload test of its tile.
#include "R7ADeviceFixture.h"

#include "comm/dsp/BlockBytes.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Checks each line of the information text, and that the serial-number line appears only for a
// positive-looking serial number.
TEST_F(R7ADeviceTest, InformationTextListsAddressMacRateFirmwareAndCounts)
{
    device->SetAddresses("127.0.0.5", "127.0.0.1");
    // The MAC address is shown twice, as decimal bytes and as hex pairs.
    Info().SetMACAddress(CMACAddress(0x02, 0x0A, 0xFF, 0x10, 0x00, 0xC8));
    Info().sampleRate = 48000;
    Info().firmwareVersion = 10203004;
    device->m_messageErrorCount = 7;
    EXPECT_EQ(device->GetInfoText(), "IP : 127.0.0.5\n"
                                     "MAC : 2:10:255:16:0:200 / 02:0A:FF:10:00:C8\n"
                                     "Sample Rate : 48000\n"
                                     "Firmware Version : 1.2.3.4\n"
                                     "Message Error Count : 7\n");

    for (std::int32_t serial : {0, -1, 123456}) {
        // Writes the serial number straight into the raw status bytes at offset 56, where the
        // information text reads it.
        block_bytes::SetInt(device->m_status.data() + 56, serial);
        const bool shown = device->GetInfoText().find("Serial Number : 123456\n") != std::string::npos;
        EXPECT_EQ(shown, serial == 123456) << serial;
        // Neither 0 nor -1 is shown as a serial number; this check pins down the -1 case.
        EXPECT_EQ(device->GetInfoText().find("Serial Number : -1") == std::string::npos, true);
    }
}

// Only slots marked stored get a label or a target; slots out of range, high or negative, read as
// invalid.
TEST_F(R7ADeviceTest, PresetLabelsAndTargetsCoverStoredSlotsOnly)
{
    PresetStored(3) = 1;
    PresetStored(77) = 1;
    PresetHeader(3).SetName("Speech");
    EXPECT_EQ(device->GetPresetLabel(3), "Stage - Speech");
    EXPECT_EQ(device->GetPresetLabel(4), "Stage - Invalid Preset");
    EXPECT_EQ(device->GetPresetLabel(100), "Stage - Invalid Preset");
    EXPECT_EQ(device->GetPresetLabel(-1), "Stage - Invalid Preset");

    std::vector<CPresetTarget> presets;
    // Lists the stored slots in ascending order, each tagged with the device's key and MAC
    // address.
    device->ListPresets(presets);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].preset, 3);
    EXPECT_EQ(presets[1].preset, 77);
    EXPECT_EQ(presets[1].deviceKey, kKey);
    EXPECT_EQ(presets[1].mac, device->GetMACAddress());
}

// Type 0 labels a channel, and type 1 labels a matrix crosspoint of that output fed from the input
// given last; input 12 has no gain label, and for mutes, input 2 has no label.
TEST_F(R7ADeviceTest, GainAndMuteLabelsNameChannelsAndCrosspoints)
{
    Header().SetChannelName(1, "Mic");
    Header().SetChannelName(6, "Fill");
    EXPECT_EQ(device->GetGainLabel(6, 0, 0), "Stage - Fill");
    EXPECT_EQ(device->GetGainLabel(6, 1, 1), "Stage - Fill - Matrix Gain from Mic");
    EXPECT_EQ(device->GetGainLabel(6, 1, 12), "Stage - Invalid Gain");
    EXPECT_EQ(device->GetMuteLabel(1, 0, 0), "Stage - Mic");
    EXPECT_EQ(device->GetMuteLabel(6, 1, 1), "Stage - Fill - Matrix Mute from Mic");
    EXPECT_EQ(device->GetMuteLabel(6, 1, 2), "Stage - Invalid Mute");
}

// "c<channel>" for a channel target, "m<output channel>.<input>" for a crosspoint.
std::vector<std::string> Targets(const std::vector<CItemTarget>& list)
{
    std::vector<std::string> out;
    for (const CItemTarget& t : list)
        out.push_back(t.pointKind == 0 ? "c" + std::to_string(t.channel)
                                       : "m" + std::to_string(t.channel) + "." + std::to_string(t.secondIndex));
    return out;
}

// Group 0 lists all 12 channels and the 32 crosspoints (8 outputs × 4 inputs); group 1 lists the 8
// outputs, group 2 only the crosspoints, and group 3 the 4 inputs.
TEST_F(R7ADeviceTest, GainTargetsFollowTheGroupFilter)
{
    const struct {
        int group;
        std::size_t channels;
        bool matrix;
    } cases[] = {{0, 12, true}, {1, 8, false}, {2, 0, true}, {3, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        std::vector<CItemTarget> list;
        // The return value stays 8 whichever group is asked for.
        EXPECT_EQ(device->ListGains(list, c.group), 8);
        const std::vector<std::string> got = Targets(list);
        ASSERT_EQ(got.size(), c.channels + (c.matrix ? 32u : 0u));
        if (c.group == 1) {
            EXPECT_EQ(got.front(), "c4");
        }
        if (c.group == 3) {
            EXPECT_EQ(got.back(), "c3");
        }
        if (c.matrix) {
            // Crosspoints come output by output with the inputs inner: m4.0 and m4.1 first, m11.3
            // last.
            EXPECT_EQ(got[c.channels], "m4.0");
            EXPECT_EQ(got[c.channels + 1], "m4.1");
            EXPECT_EQ(got.back(), "m11.3");
        }
    }
    std::vector<CItemTarget> list;
    device->ListGains(list, 0);
    EXPECT_EQ(list[5].modelCode, kModel);
    EXPECT_EQ(list[5].deviceKey, kKey);
    EXPECT_EQ(list[5].state, 0);

    std::vector<CItemTarget> mutes;
    device->ListMutes(mutes);
    // The mute list matches the gain list of group 0, target for target.
    EXPECT_EQ(Targets(mutes), Targets(list));
}

// A 60-character name is cut to 49 characters plus a zero byte; the length word 50 counts both.
TEST_F(R7ADeviceTest, NameMessageCarriesAtMost49BytesAndAZero)
{
    device->SetName(std::string(60, 'N'));
    device->SendName();
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, DEVCMD_SET_NAME);
    EXPECT_EQ(frames[0].index, -1);
    GoldenBytes expected;
    expected.Int(50).Text(std::string(49, 'N')).Byte(0);
    EXPECT_EQ(std::vector<char>(frames[0].payload.begin(), frames[0].payload.end()), expected.Get());
}

// The routing payload has a length word of 145: twelve 12-byte, zero-padded names plus one mode
// byte.
TEST_F(R7ADeviceTest, RoutingMessagesCarryNamesModeAndLinkMasks)
{
    Header().SetChannelName(0, "Left");
    Header().routingMode = 6;
    Header().linkMasks = {3, 3, 4, 8, 17, 34, 68, 136, 17, 34, 68, 136};
    device->SendRouting();
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].command, DEVCMD_SET_ROUTING);
    GoldenBytes routing;
    routing.Int(145).Text("Left" + std::string(8, '\0'));
    for (int c = 1; c < 12; ++c) {
        std::string field = Header().GetChannelName(c);
        field.resize(12, '\0');
        routing.Text(field);
    }
    routing.Byte(6);
    EXPECT_EQ(std::vector<char>(frames[0].payload.begin(), frames[0].payload.end()), routing.Get());
    EXPECT_EQ(frames[1].command, DEVCMD_SET_LINKS);
    // The links frame carries one byte per channel, in channel order.
    EXPECT_THAT(frames[1].payload, ElementsAre(3, 3, 4, 8, 17, 34, 68, 136, 17, 34, 68, 136));
}

// An R7A device whose online state a test sets, without a connection.
class OnlineR7ADevice : public CR7ADevice {
public:
    using CR7ADevice::CR7ADevice;
    // Sets the protected online flag directly, so the overload test needs no connection.
    void SetOnlineState(bool online) { m_online = online; }
};

// An online channel counts as overloaded at -99 but not at -100. An offline channel never does,
// and neither do channels outside 0 to 11.
TEST(R7ADeviceOverload, IsAboveMinusOneDecibelWhileOnline)
{
    OnlineR7ADevice d(nullptr, 301, 1, "", CMACAddress(), nullptr);
    const struct {
        int channel;
        std::int32_t level;
        bool online;
        bool overload;
    } cases[] = {
        {0, -99, true, true},   {11, 0, true, true},  {5, -100, true, false}, {5, -2000, true, false},
        {5, -50, false, false}, {12, 0, true, false}, {-1, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + " at " + std::to_string(c.level));
        // Only in-range channels are written, so the out-of-range rows test the lookup without
        // writing past the array.
        if (c.channel >= 0 && c.channel < 12)
            d.m_settings.levelMeters[std::size_t(c.channel)].level = c.level;
        d.SetOnlineState(c.online);
        EXPECT_EQ(d.IsChannelOverload(c.channel), c.overload);
    }
}

TEST_F(R7ADeviceTest, LevelLimitsAreTheFamilyMaximum)
{
    // Both the device and the model limit equal the 2200 that the defaults give the limiters and
    // compressors.
    EXPECT_EQ(device->GetMaxLevel(), 2200);
    EXPECT_EQ(device->GetModelMaxLevel(), 2200);
}

} // namespace
