#include "comm/CDeviceMessage.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>

CDeviceMessage::CDeviceMessage(std::int32_t index, std::int32_t subIndex, std::int32_t command, std::int32_t length,
                               const void* payload)
{
    Set(index, subIndex, command, length, payload, true);
}

CDeviceMessage::CDeviceMessage(std::int32_t index, std::int32_t subIndex, std::int32_t command, std::int32_t value,
                               bool awaitReply)
{
    std::uint8_t payload[4];
    boost::endian::store_little_s32(payload, value);
    Set(index, subIndex, command, 4, payload, awaitReply);
}

std::int32_t CDeviceMessage::Set(std::int32_t index, std::int32_t subIndex, std::int32_t command, std::int32_t length,
                                 const void* payload, bool awaitReply)
{
    length = std::max(length, 0);
    m_data.assign(static_cast<std::size_t>(HEADER_SIZE) + static_cast<std::size_t>(length), 0);
    std::uint8_t* frame = m_data.data();
    boost::endian::store_little_s32(frame + 0, index);
    boost::endian::store_little_s32(frame + 4, subIndex);
    boost::endian::store_little_s32(frame + 8, command);
    boost::endian::store_little_s32(frame + 12, length);
    if (payload != nullptr && length > 0)
        std::copy_n(static_cast<const std::uint8_t*>(payload), length, frame + HEADER_SIZE);

    m_size = HEADER_SIZE + length;
    m_index = index;
    m_subIndex = subIndex;
    m_command = command;
    m_length = length;
    m_awaitReply = awaitReply;
    m_keepUnmerged = false;
    m_read = false;
    // A slot's recall options name the slot first: newer options of the same slot replace them, another slot's
    // would leave this slot's options unsent.
    m_mergeKey = index == DEVICE_OBJECT_INDEX && command == DEVCMD_SET_PRESET_FLAGS ? GetPayloadInt() : 0;
    return m_size;
}

std::int32_t CDeviceMessage::GetPayloadInt() const
{
    if (m_length < 4)
        return 0;
    return boost::endian::load_little_s32(GetPayload());
}

bool CDeviceMessage::IsAcknowledgedBy(const CDeviceMessage& reply) const
{
    return m_awaitReply && reply.m_index == m_index && reply.m_subIndex == m_subIndex && reply.m_command == m_command;
}

bool CDeviceMessage::IsReplaceable() const
{
    // The program applies every recall it sends to its own copy of the settings, and recalls of slots with other
    // recall flags do not add up to the last one: a recall merged away would leave the device apart from the model.
    // Stores, deletes and renames name their slot in the payload: two of them alike in header and length are two
    // slots, and merging one away would leave a slot apart from the model.
    if (m_index == DEVICE_OBJECT_INDEX && (m_command == DEVCMD_RECALL_PRESET || m_command == DEVCMD_STORE_PRESET ||
                                           m_command == DEVCMD_DELETE_PRESET || m_command == DEVCMD_RENAME_PRESET))
        return false;
    return !m_keepUnmerged;
}

bool CDeviceMessage::IsReplacedBy(const CDeviceMessage& newer) const
{
    if (!IsReplaceable() || newer.m_index != m_index || newer.m_subIndex != m_subIndex ||
        newer.m_command != m_command || newer.m_length != m_length || newer.m_mergeKey != m_mergeKey)
        return false;
    // A read's payload names what it reads (the current settings or a slot): a read of something else answers
    // nothing the waiting one asked for.
    return !IsRead() || std::equal(m_data.begin(), m_data.end(), newer.m_data.begin());
}

bool CDeviceMessage::IsKeepAliveAnswer() const
{
    if (m_length == 4 && GetPayloadInt() == KEEPALIVE_ANSWER)
        return true;
    return m_index == DEVICE_OBJECT_INDEX && m_command == KEEPALIVE_ANSWER;
}

std::unique_ptr<CDeviceMessage> CDeviceMessage::GivenUpNote(std::uint64_t serial)
{
    auto note = std::make_unique<CDeviceMessage>(UNROUTED_OBJECT_INDEX, 0, 0, 0, nullptr);
    note->m_givenUp = true;
    note->m_answers = serial;
    return note;
}

bool CDeviceMessage::IsRead() const
{
    if (m_read)
        return true;
    // A block's read request: {channel, object type, -1}.
    if (m_index >= 0)
        return m_command == -1 || (m_subIndex == -1 && m_command == DEVCMD_GET_INFO);
    if (m_index != DEVICE_OBJECT_INDEX)
        return false;
    switch (m_command) {
    case DEVCMD_GET_INFO:
    case DEVCMD_POLL:
    case DEVCMD_FLASH_ID:
    case DEVCMD_GET_PRESET_LIST:
    case DEVCMD_GET_PRESET_HEADER:
    case DEVCMD_GET_PRESET_DATA:
    case DEVCMD_KEEPALIVE:
        return true;
    default:
        return false;
    }
}
