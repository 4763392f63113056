/*
 * Checks CDeviceMessage's frame layout and matching rules against bytes the test builds on its
 * own. A frame is a 16-byte header of four little-endian 32-bit words (object index, sub-index,
 * command, payload length) followed by the payload. Each test compares GetData and GetSize with
 * that layout, or reads the header back through the getters. The later tests are mostly tables of
 * cases run in a loop. They pin when a waiting message is replaced by a newer one, when a received
 * frame acknowledges a sent one, and which frames count as keep-alive answers.
 */
#include "comm/CDeviceMessage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// The frame as the wire table lays it out, built byte by byte.
std::vector<std::uint8_t> LittleEndianWords(std::initializer_list<std::int32_t> words)
{
    // Each word is cast to unsigned before shifting, so a negative word such as -1 gives FF FF FF
    // FF. Shifting by 8*i for i = 0..3 puts the least significant byte first, for example
    // 0x11223344 becomes 44 33 22 11.
    std::vector<std::uint8_t> bytes;
    for (std::int32_t w : words) {
        auto u = static_cast<std::uint32_t>(w);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    return bytes;
}

std::vector<std::uint8_t> FrameBytes(const CDeviceMessage& m)
{
    // Copies GetSize() bytes from GetData(), so header and payload are compared together as one
    // frame.
    return {m.GetData(), m.GetData() + m.GetSize()};
}

} // namespace

TEST(DeviceMessageTest, PayloadConstructorWritesHeaderAndCopiesPayload)
{
    const std::array<std::uint8_t, 3> payload{0xAA, 0xBB, 0xCC};
    // The pointer constructor takes index, sub-index, command, payload length and payload bytes.
    // The expectations below show that it awaits a reply, is not kept unmerged and has a timeout
    // of 30 when nothing else is set.
    CDeviceMessage m(3, 7, 126, 3, payload.data());

    std::vector<std::uint8_t> expected = LittleEndianWords({3, 7, 126, 3});
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(FrameBytes(m), expected);
    // 19 is the 16-byte header plus the 3 payload bytes.
    EXPECT_EQ(m.GetSize(), 19);
    EXPECT_EQ(m.GetIndex(), 3);
    EXPECT_EQ(m.GetSubIndex(), 7);
    EXPECT_EQ(m.GetCommand(), 126);
    EXPECT_EQ(m.GetLength(), 3);
    EXPECT_TRUE(m.AwaitsReply());
    EXPECT_FALSE(m.IsKeepUnmerged());
    EXPECT_EQ(m.GetTimeout(), 30);
}

TEST(DeviceMessageTest, ZeroLengthPayloadGivesBareHeader)
{
    // With length 0 no payload is read, so a null pointer is enough and the frame is the header
    // alone.
    CDeviceMessage m(-1, 0, DEVCMD_SETTINGS_CHANGED, 0, nullptr);
    EXPECT_EQ(m.GetSize(), 16);
    EXPECT_EQ(m.GetLength(), 0);
    EXPECT_EQ(FrameBytes(m), LittleEndianWords({-1, 0, 132, 0}));
    EXPECT_EQ(m.GetPayloadInt(), 0);
}

TEST(DeviceMessageTest, ValueConstructorWritesLeastSignificantByteFirst)
{
    // The value constructor takes an int and an await-reply flag. The int becomes a four-byte
    // payload, so the size is 16 + 4 = 20.
    CDeviceMessage m(-1, 0, DEVCMD_GET_INFO, 0x11223344, false);
    EXPECT_EQ(m.GetSize(), 20);
    EXPECT_EQ(m.GetLength(), 4);
    const std::uint8_t* p = m.GetPayload();
    EXPECT_EQ(p[0], 0x44);
    EXPECT_EQ(p[1], 0x33);
    EXPECT_EQ(p[2], 0x22);
    EXPECT_EQ(p[3], 0x11);
    EXPECT_FALSE(m.AwaitsReply());
    EXPECT_FALSE(m.IsKeepUnmerged());
    EXPECT_EQ(m.GetTimeout(), 30);
    EXPECT_EQ(m.GetPayloadInt(), 0x11223344);

    // Header words too are little-endian, including negative ones.
    EXPECT_EQ(std::vector<std::uint8_t>(m.GetData(), m.GetData() + 16), LittleEndianWords({-1, 0, 104, 4}));
}

TEST(DeviceMessageTest, SetReplacesFrameClearsKeepUnmergedAndKeepsTimeout)
{
    // A value message with await-reply true and keep-unmerged set, so the test can show that Set
    // clears the one and keeps the timeout.
    CDeviceMessage m(-1, 0, DEVCMD_GET_PRESET_DATA, 5, true);
    m.SetKeepUnmerged(true);
    m.SetTimeout(2000);

    const std::array<std::uint8_t, 6> payload{1, 2, 3, 4, 5, 6};
    // Set rewrites the header and payload and returns the new size, here 16 + 6 = 22. Its last
    // argument takes over from the await-reply flag.
    EXPECT_EQ(m.Set(2, 9, 17, 6, payload.data(), false), 22);

    std::vector<std::uint8_t> expected = LittleEndianWords({2, 9, 17, 6});
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(FrameBytes(m), expected);
    EXPECT_EQ(m.GetSize(), 22);
    EXPECT_EQ(m.GetIndex(), 2);
    EXPECT_EQ(m.GetSubIndex(), 9);
    EXPECT_EQ(m.GetCommand(), 17);
    EXPECT_EQ(m.GetLength(), 6);
    EXPECT_FALSE(m.AwaitsReply());
    EXPECT_FALSE(m.IsKeepUnmerged());
    EXPECT_EQ(m.GetTimeout(), 2000);
}

TEST(DeviceMessageTest, NegativeLengthIsTakenAsEmptyPayload)
{
    const std::uint8_t byte = 7;
    // A length of -5 copies nothing and writes 0 into the length word, so the pointed-to byte
    // never reaches the frame.
    CDeviceMessage m(0, 1, 2, -5, &byte);
    EXPECT_EQ(m.GetSize(), 16);
    EXPECT_EQ(m.GetLength(), 0);
    EXPECT_EQ(FrameBytes(m), LittleEndianWords({0, 1, 2, 0}));
}

TEST(DeviceMessageTest, ReplacementInQueueNeedsSameHeaderAndLength)
{
    struct Case {
        const char* what;
        std::int32_t index, subIndex, command, length;
        bool waitingKeepsUnmerged;
        bool replaced;
    };
    // The waiting message is always (4, 2, 9) with four payload bytes. It is replaced only when
    // all four header words match and it is not marked keep-unmerged itself.
    const Case cases[] = {
        {"same header and length", 4, 2, 9, 4, false, true}, {"other payload length", 4, 2, 9, 8, false, false},
        {"other object index", 5, 2, 9, 4, false, false},    {"other sub-index", 4, 3, 9, 4, false, false},
        {"other command", 4, 2, 10, 4, false, false},        {"waiting one keeps unmerged", 4, 2, 9, 4, true, false},
    };
    for (const Case& c : cases) {
        CDeviceMessage waiting(4, 2, 9, 4, nullptr);
        waiting.SetKeepUnmerged(c.waitingKeepsUnmerged);
        const CDeviceMessage newer(c.index, c.subIndex, c.command, c.length, nullptr);
        EXPECT_EQ(waiting.IsReplacedBy(newer), c.replaced) << c.what;
    }
}

TEST(DeviceMessageTest, AReadIsReplacedOnlyByARequestForTheSameThingWhileASetIsReplacedWhateverItCarries)
{
    // {object index, sub-index, command, payload words}, and keep-unmerged where the builders set it.
    struct Frame {
        std::int32_t index, subIndex, command;
        std::vector<std::int32_t> words;
        bool keepUnmerged = false;
        // Each word adds four little-endian bytes, so the length word is 4 times the word count.
        // Keep-unmerged is set after construction, as the program's builders do.
        CDeviceMessage Make() const
        {
            std::vector<std::uint8_t> payload;
            for (std::int32_t w : words)
                for (std::uint8_t b : LittleEndianWords({w}))
                    payload.push_back(b);
            CDeviceMessage m(index, subIndex, command, std::int32_t(payload.size()), payload.data());
            m.SetKeepUnmerged(keepUnmerged);
            return m;
        }
    };
    // Reads of a preset header or block are replaced only by the same payload. Sets are replaced
    // whatever values they carry, except the preset-flags set, which needs the same first word
    // (the slot). The third case shows that the newer message's own keep-unmerged flag does not
    // block replacement, so the first case fails on its payload alone.
    const struct {
        const char* what;
        Frame waiting, newer;
        bool replaced;
    } cases[] = {
        {"the current header, then a stored slot's header read back",
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, {0}},
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, {3}, true},
         false},
        {"the current header asked twice",
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, {0}},
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, {0}},
         true},
        {"the current header, then the same read kept apart",
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, {0}},
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, {0}, true},
         true},
        {"a slot's block, then another block of it",
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_DATA, {2, 0}},
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_DATA, {2, 1}},
         false},
        {"a channel's report asked twice", {1, -1, DEVCMD_GET_INFO, {0}}, {1, -1, DEVCMD_GET_INFO, {0}}, true},
        {"a device-level set, then another value",
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_SAMPLE_RATE, {1}},
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_SAMPLE_RATE, {2}},
         true},
        {"a block set, then the block with other values", {2, 3, 7, {10, 20}}, {2, 3, 7, {11, 20}}, true},
        {"one slot's recall options, then another slot's",
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_PRESET_FLAGS, {0, 0x1}},
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_PRESET_FLAGS, {2, 0x1}},
         false},
        {"a slot's recall options, then newer options of it",
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_PRESET_FLAGS, {2, 0x1}},
         {DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_PRESET_FLAGS, {2, 0x3}},
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.waiting.Make().IsReplacedBy(c.newer.Make()), c.replaced) << c.what;
}

TEST(DeviceMessageTest, ARecallWaitingIsNeverReplacedByTheNextRecall)
{
    // Two recalls sent back to back both reach the device, as the program applied both.
    const CDeviceMessage waiting(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, 0, true);
    EXPECT_FALSE(waiting.IsReplacedBy(CDeviceMessage(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, 40, true)));
    EXPECT_FALSE(waiting.IsReplacedBy(CDeviceMessage(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, 0, true)));
}

TEST(DeviceMessageTest, AcknowledgementIgnoresPayloadLength)
{
    struct Case {
        const char* what;
        bool awaitReply;
        std::int32_t index, subIndex, command, length;
        bool acknowledged;
    };
    // The sent message is a device-level GET_INFO, whose command is 104 as the header check in the
    // value-constructor test shows. A reply acknowledges it when index, sub-index and command
    // match, whatever its length. A message that awaits no reply is never acknowledged.
    const Case cases[] = {
        {"same header, same length", true, -1, 0, 104, 4, true},
        {"same header, longer reply", true, -1, 0, 104, 200, true},
        {"same header, empty reply", true, -1, 0, 104, 0, true},
        {"other command", true, -1, 0, 118, 4, false},
        {"other sub-index", true, -1, 1, 104, 4, false},
        {"other object index", true, 0, 0, 104, 4, false},
        {"no reply awaited", false, -1, 0, 104, 4, false},
    };
    for (const Case& c : cases) {
        const CDeviceMessage sent(-1, 0, DEVCMD_GET_INFO, 0, c.awaitReply);
        const CDeviceMessage reply(c.index, c.subIndex, c.command, c.length, nullptr);
        EXPECT_EQ(sent.IsAcknowledgedBy(reply), c.acknowledged) << c.what;
    }
}

TEST(DeviceMessageTest, KeepAliveAnswerIsRecognisedByPayloadOrCommand)
{
    // A four-byte payload equal to KEEPALIVE_ANSWER counts whatever the header says. So does a
    // bare frame whose command is KEEPALIVE_ANSWER, but only at device level (index -1).
    EXPECT_TRUE(CDeviceMessage(-1, 0, DEVCMD_KEEPALIVE, KEEPALIVE_ANSWER, true).IsKeepAliveAnswer());
    EXPECT_TRUE(CDeviceMessage(3, 1, 7, KEEPALIVE_ANSWER, true).IsKeepAliveAnswer());
    EXPECT_TRUE(CDeviceMessage(-1, 0, KEEPALIVE_ANSWER, 0, nullptr).IsKeepAliveAnswer());
    EXPECT_FALSE(CDeviceMessage(3, 0, KEEPALIVE_ANSWER, 0, nullptr).IsKeepAliveAnswer());
    EXPECT_FALSE(CDeviceMessage(-1, 0, DEVCMD_KEEPALIVE, 0, true).IsKeepAliveAnswer());
    // 2222 in the first word of a longer payload is not an answer.
    const auto longer = LittleEndianWords({KEEPALIVE_ANSWER, 0});
    EXPECT_FALSE(CDeviceMessage(-1, 0, DEVCMD_NOTIFY, 8, longer.data()).IsKeepAliveAnswer());
}
