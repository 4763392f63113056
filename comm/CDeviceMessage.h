#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Command codes of device-level frames (object index -1). Codes that only one
// family uses are declared with that family.
enum DeviceCommand : std::int32_t {
    DEVCMD_TRANSFER_START = 100,
    DEVCMD_TRANSFER_DATA = 101,
    DEVCMD_TRANSFER_END = 102,
    DEVCMD_GET_INFO = 104,
    DEVCMD_TRANSFER_FINISH = 108,
    DEVCMD_POLL = 111,
    DEVCMD_FLASH_ID = 112,
    DEVCMD_SET_NAME = 113,
    DEVCMD_STORE_PRESET = 114,
    DEVCMD_RECALL_PRESET = 115,
    DEVCMD_DELETE_PRESET = 116,
    DEVCMD_RENAME_PRESET = 117,
    DEVCMD_GET_PRESET_LIST = 118,
    DEVCMD_GET_PRESET_HEADER = 119,
    DEVCMD_GET_PRESET_DATA = 120,
    DEVCMD_SET_SAMPLE_RATE = 121,
    DEVCMD_SET_ROUTING = 122,
    DEVCMD_SET_SYSTEM_FLAG = 123,
    DEVCMD_SET_PRESET_HEADER = 125,
    DEVCMD_SET_BLOCK = 126,
    DEVCMD_SET_LINKS = 127,
    DEVCMD_STATUS_REPORT = 128,
    DEVCMD_NOTIFY = 129,
    DEVCMD_SET_LOCK = 131,
    DEVCMD_SETTINGS_CHANGED = 132,
    // The permission word of restricted panel access.
    DEVCMD_SET_PERMISSIONS = 133,
    // {slot, the slot's recall-flag word}.
    DEVCMD_SET_PRESET_FLAGS = 134,
    DEVCMD_REMOTE_ACTION = 135,
    DEVCMD_REMOTE_STATE = 136,
    DEVCMD_BITMAP_CHUNK = 137,
    DEVCMD_SET_DISPLAY = 138,
    DEVCMD_SET_IP_CONFIG = 188,
    DEVCMD_KEEPALIVE = 1066,
};

// Object index of a frame addressed to the device itself (a command).
constexpr std::int32_t DEVICE_OBJECT_INDEX = -1;
// Object index of a frame that counts as reception but is never dispatched.
constexpr std::int32_t UNROUTED_OBJECT_INDEX = -2;
// A 4-byte payload holding this value, or a device frame with this command,
// is the answer to a keep-alive.
constexpr std::int32_t KEEPALIVE_ANSWER = 2222;

// One frame exchanged with a device: a 16-byte header of four little-endian
// int32 words (object index, sub-index, command, payload length) followed by
// the payload, plus the flags that steer the connection's send queue.
// Plain value type without virtual operations; one owner at a time. A queued
// message belongs to the device's connection from QueueMessage on.
class CDeviceMessage {
public:
    static constexpr std::int32_t HEADER_SIZE = 16;
    static constexpr std::int32_t MAX_PAYLOAD = 4096;
    static constexpr std::int32_t DEFAULT_TIMEOUT = 30;

    // Frame with the given payload (copied; a null payload gives zero bytes).
    // Awaits a reply, may be merged, default reply wait. Every received frame
    // becomes a message through this constructor. A negative length is taken
    // as 0.
    CDeviceMessage(std::int32_t index, std::int32_t subIndex, std::int32_t command, std::int32_t length,
                   const void* payload);
    // 20-byte frame whose payload is one little-endian int32 value.
    CDeviceMessage(std::int32_t index, std::int32_t subIndex, std::int32_t command, std::int32_t value,
                   bool awaitReply);
    // A device-level request: the device's own object, one int32 value, a reply awaited.
    static std::unique_ptr<CDeviceMessage> DeviceRequest(std::int32_t command, std::int32_t value = 0)
    {
        return std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, value, true);
    }

    // Replaces the whole frame; clears keepUnmerged and the read mark, keeps the reply wait. The merge key becomes
    // the slot of a slot's recall options (DEVCMD_SET_PRESET_FLAGS), 0 for any other frame.
    // Returns the new frame size (16 + length).
    std::int32_t Set(std::int32_t index, std::int32_t subIndex, std::int32_t command, std::int32_t length,
                     const void* payload, bool awaitReply);

    std::int32_t GetSize() const { return m_size; }
    // The complete frame as it goes on the wire.
    const std::uint8_t* GetData() const { return m_data.data(); }
    const std::uint8_t* GetPayload() const { return m_data.data() + HEADER_SIZE; }
    std::int32_t GetIndex() const { return m_index; }
    std::int32_t GetSubIndex() const { return m_subIndex; }
    std::int32_t GetCommand() const { return m_command; }
    std::int32_t GetLength() const { return m_length; }
    // The first payload word, 0 when the payload is shorter than 4 bytes.
    std::int32_t GetPayloadInt() const;

    bool AwaitsReply() const { return m_awaitReply; }
    void SetAwaitReply(bool awaitReply) { m_awaitReply = awaitReply; }
    bool IsKeepUnmerged() const { return m_keepUnmerged; }
    // Set by builders (bulk-read requests) before the message is queued: the queue files a waiting message by
    // what it was when queued.
    void SetKeepUnmerged(bool keepUnmerged) { m_keepUnmerged = keepUnmerged; }
    // Which part of the addressed object the frame sets, where one object holds several (a filter's band, a
    // matrix's source): a queued frame is replaced only by a newer one for the same part. 0 by default.
    std::int64_t GetMergeKey() const { return m_mergeKey; }
    void SetMergeKey(std::int64_t key) { m_mergeKey = key; }
    // Over TCP the interval in milliseconds between checks for the reply;
    // over USB the pause before the reply is read.
    std::int32_t GetTimeout() const { return m_timeout; }
    void SetTimeout(std::int32_t timeout) { m_timeout = timeout; }

    // True when `reply` answers this message: a reply is awaited and index,
    // sub-index and command match. The payload length is not compared.
    bool IsAcknowledgedBy(const CDeviceMessage& reply) const;
    // Whether a newer message may replace this one while it waits in the queue at all: it was not queued as
    // keep-unmerged and is no recall, store, delete or rename of a slot.
    bool IsReplaceable() const;
    // True when `newer` replaces this message while it waits in the queue: this one is replaceable, and both have
    // the same index, sub-index, command, payload length and merge key; a read is replaced only by the same read,
    // payload and all.
    bool IsReplacedBy(const CDeviceMessage& newer) const;
    // A keep-alive answer: a 4-byte payload holding 2222, or a device frame
    // with command 2222.
    bool IsKeepAliveAnswer() const;
    // The number the device gave the message when it was queued (CDevice::InsertMessage); 0 before. Answers and
    // the model's pending changes name a message by it.
    std::uint64_t GetSerial() const { return m_serial; }
    void SetSerial(std::uint64_t serial) { m_serial = serial; }
    // A received frame that answers the message this program had in flight (the connection matched it), rather
    // than one the device sent by itself: the serial of that message, else 0. Set by the connection before the
    // frame is handed over.
    bool AnswersOwnRequest() const { return m_answers != 0; }
    std::uint64_t GetAnsweredSerial() const { return m_answers; }
    void SetAnswers(std::uint64_t serial) { m_answers = serial; }
    // A received frame the device sent by itself while this program's message of the serial was written and not
    // answered: the device may have taken that message before what the frame tells, or after. 0 when nothing was
    // in flight, and for an answer. Set by the connection before the frame is handed over.
    std::uint64_t GetCrossedSerial() const { return m_crossed; }
    void SetCrossed(std::uint64_t serial) { m_crossed = serial; }
    // A received frame that repeats the answer to this program's message of the serial, written more than once: the
    // device did that message again. 0 for any other frame. Set by the connection before the frame is handed over.
    std::uint64_t GetRepeatedSerial() const { return m_repeats; }
    void SetRepeats(std::uint64_t serial) { m_repeats = serial; }
    // A further answer (GetRepeatedSerial) alike the answer the message crossed (GetCrossedSerial) awaits, the two
    // requests answered alike (an answer that names no slot): the device may have dropped a write of the repeated
    // message unread, and this be the crossed message's answer. Set by the connection before the frame is handed
    // over.
    bool MayAnswerCrossed() const { return m_mayAnswerCrossed; }
    void SetMayAnswerCrossed(bool may) { m_mayAnswerCrossed = may; }
    // Not a frame of the device but the connection's note that the message GetAnsweredSerial names was written
    // again and again while the device went on talking, and was given up without an answer.
    static std::unique_ptr<CDeviceMessage> GivenUpNote(std::uint64_t serial);
    bool IsGivenUpNote() const { return m_givenUp; }
    // A message that only asks the device for something it holds and changes nothing there: a read. The requests
    // every device knows are told by their header; a family's own read requests are marked so by their builder.
    bool IsRead() const;
    void MarkRead() { m_read = true; }

private:
    std::int32_t m_size = HEADER_SIZE;
    std::vector<std::uint8_t> m_data;
    bool m_awaitReply = true;
    bool m_keepUnmerged = false;
    bool m_givenUp = false;
    bool m_mayAnswerCrossed = false;
    bool m_read = false;
    std::uint64_t m_serial = 0;
    std::uint64_t m_answers = 0;
    std::uint64_t m_crossed = 0;
    std::uint64_t m_repeats = 0;
    std::int64_t m_mergeKey = 0;
    std::int32_t m_timeout = DEFAULT_TIMEOUT;
    std::int32_t m_index = 0;
    std::int32_t m_subIndex = 0;
    std::int32_t m_command = 0;
    std::int32_t m_length = 0;
};
