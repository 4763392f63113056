// The words a ZKN52 gives the rest of the system: the System page's information text, the wall controllers' gain
// and mute targets with their labels, and the output names and links it sends.

#include "foundation/types/CItemTarget.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zkn52_test;

namespace {

using ZKN52LabelsTest = ZKN52Test;

// Each case sets the firmware version directly and the serial number and error count through
// device messages; the MAC address and the sample rate are the same in all three.
TEST_F(ZKN52LabelsTest, TheInformationTextHasItsFiveLines)
{
    struct Case {
        const char* what;
        std::int32_t serial;
        std::int32_t firmware;
        std::int32_t errors;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"known serial number", 1234567, 200154, 3,
         "Serial Number : 1234567\nMAC : 0:26:43:60:77:94 / 00:1A:2B:3C:4D:5E\nSample Rate : 48000\n"
         "Firmware Version : 0.2.0.154\nMessage Error Count : 3\n"},
        {"serial number 0", 0, 12345678, 0,
         "\nMAC : 0:26:43:60:77:94 / 00:1A:2B:3C:4D:5E\nSample Rate : 48000\nFirmware Version : 1.23.45.678\n"
         "Message Error Count : 0\n"},
        {"serial number -1", -1, -1, 7,
         "\nMAC : 0:26:43:60:77:94 / 00:1A:2B:3C:4D:5E\nSample Rate : 48000\nFirmware Version : 429.49.67.295\n"
         "Message Error Count : 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh device for each case, so the serial number and error count of an earlier case
        // cannot carry over into this one.
        CZKN52Device* d = Add(502);
        d->GetInfo().mac = CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E);
        d->GetInfo().sampleRate = 48000;
        d->GetInfo().firmwareVersion = c.firmware;
        // The status report (message 128) carries the serial number in its last word, the meter report (111) the
        // error count in its word 32.
        std::vector<std::uint8_t> status(CZKN52Device::kStatusRecordSize, 0);
        // Put writes the lowest byte first, so the serial number sits little-endian in the
        // record's last four bytes.
        Put(status, status.size() - 4, c.serial);
        d->OnDeviceMessage(DEVCMD_STATUS_REPORT, std::int32_t(status.size()), status.data());
        // Thirty-four words with the error count in word 32, at byte 128; every other word stays
        // zero.
        std::vector<std::uint8_t> meters(4 * 34, 0);
        Put(meters, 4 * 32, c.errors);
        d->OnDeviceMessage(DEVCMD_POLL, std::int32_t(meters.size()), meters.data());
        EXPECT_EQ(d->GetInfoText(), c.text);
    }
}

TEST_F(ZKN52LabelsTest, LabelsNameTheDeviceTheOutputAndTheNetworkInput)
{
    CZKN52Device* d = Add(505);
    d->SetName("Stage");
    d->GetCurrentHeader().SetChannelName(2, "Sub Left");
    struct Case {
        int output;
        int input;
        int type;
        std::string gain;
        std::string mute;
    };
    // Type 12 appends the network input numbered from one, so input 4 reads as In 5. Type 0 gives
    // only the device and the output. Output 3 has no name set, so it falls back to Output 4. Type
    // 1 with an input gives the Invalid labels.
    const std::vector<Case> cases = {
        {2, 4, 12, "Stage - Sub Left - Network In Dante In 5", "Stage - Sub Left - Network In Dante In 5"},
        {2, 0, 0, "Stage - Sub Left", "Stage - Sub Left"},
        {3, 0, 0, "Stage - Output 4", "Stage - Output 4"},
        {2, 4, 1, "Stage - Invalid Gain", "Stage - Invalid Mute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        EXPECT_EQ(d->GetGainLabel(c.output, c.input, c.type), c.gain);
        EXPECT_EQ(d->GetMuteLabel(c.output, c.input, c.type), c.mute);
    }
}

TEST_F(ZKN52LabelsTest, TargetListsHoldOutputsThenTheMatrixOutputMajor)
{
    CZKN52Device* d = Add(507, 9);
    struct Case {
        int filter;
        std::size_t outputs;
        std::size_t crosspoints;
    };
    // Filter 0 lists both the outputs and the crosspoints, 1 only the 16 outputs, 2 only the 256
    // crosspoints, and 3 neither, yet ListGains returns 16 in every case.
    for (const Case& c : {Case{0, 16, 256}, Case{1, 16, 0}, Case{2, 0, 256}, Case{3, 0, 0}}) {
        SCOPED_TRACE(c.filter);
        std::vector<CItemTarget> list(1); // appended to
        EXPECT_EQ(d->ListGains(list, c.filter), 16);
        // The entry already in the list stays first, so the new targets start at index 1.
        ASSERT_EQ(list.size(), 1 + c.outputs + c.crosspoints);
        if (c.outputs > 0) {
            EXPECT_EQ(list[1].pointKind, 0);
            // The outputs take indexes 1 to 16, so list[16] is the last output, channel 15.
            EXPECT_EQ(list[16].channel, 15);
        }
        if (c.crosspoints > 0) {
            const CItemTarget& t = list[1 + c.outputs + 16 * 3 + 5]; // output 3, network input 5
            EXPECT_EQ(t.pointKind, 12);
            EXPECT_EQ(t.channel, 3);
            EXPECT_EQ(t.secondIndex, 5);
            EXPECT_EQ(t.modelCode, 507);
            EXPECT_EQ(t.mac, d->GetMACAddress());
            EXPECT_EQ(t.deviceKey, d->GetKey());
            EXPECT_EQ(t.state, 0);
        }
    }
    std::vector<CItemTarget> mutes;
    d->ListMutes(mutes);
    // 272 is 16 outputs plus 256 crosspoints, and mutes[16] is the first crosspoint, right after
    // the outputs.
    EXPECT_EQ(mutes.size(), 272u);
    EXPECT_EQ(mutes[16].pointKind, 12);
}

TEST_F(ZKN52LabelsTest, OutputNamesGoOutAs197BytesFollowedByTheLinkMasks)
{
    CZKN52Device* d = Add(502);
    d->GetCurrentHeader().channelNamesFlag = 1;
    d->GetCurrentHeader().linkMasks[4] = 0x30;
    // The address with 4 and 19 names output index 4; the checks below find the name in the fifth
    // 12-byte slot.
    Set(CParamValue(CParamAddress(d->GetKey(), -1, 4, 19, 0, 0), std::string("Eleven char")));
    const std::vector<Sent> sent = Queue(*d);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, DEVCMD_SET_ROUTING);
    // 197 bytes are a 4-byte head word, sixteen 12-byte names at 4 + 12 × output, and one last
    // byte for the channel-names flag; the head word 193 counts the bytes after it.
    ASSERT_EQ(sent[0].payload.size(), 197u);
    EXPECT_EQ(sent[0].Word(0), 193);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].payload.data() + 4 + 12 * 4), 11), "Eleven char");
    EXPECT_EQ(sent[0].payload[4 + 12 * 4 + 11], 0) << "the terminating zero is the twelfth byte";
    EXPECT_EQ(sent[0].payload[196], 1);
    EXPECT_EQ(sent[1].command, DEVCMD_SET_LINKS);
    ASSERT_EQ(sent[1].payload.size(), 64u);
    // Word takes a byte offset, so Word(16) is output 4's mask, the 0x30 set above; the 64 bytes
    // hold all sixteen masks.
    EXPECT_EQ(sent[1].Word(16), 0x30);
}

} // namespace
