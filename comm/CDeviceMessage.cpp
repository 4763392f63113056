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
    m_mergeKey = 0;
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

bool CDeviceMessage::IsReplacedBy(const CDeviceMessage& newer) const
{
    // The program applies every recall it sends to its own copy of the settings, and recalls of slots with other
    // recall flags do not add up to the last one: a recall merged away would leave the device apart from the model.
    if (m_index == DEVICE_OBJECT_INDEX && m_command == DEVCMD_RECALL_PRESET)
        return false;
    return !m_keepUnmerged && newer.m_index == m_index && newer.m_subIndex == m_subIndex &&
           newer.m_command == m_command && newer.m_length == m_length && newer.m_mergeKey == m_mergeKey;
}

bool CDeviceMessage::IsKeepAliveAnswer() const
{
    if (m_length == 4 && GetPayloadInt() == KEEPALIVE_ANSWER)
        return true;
    return m_index == DEVICE_OBJECT_INDEX && m_command == KEEPALIVE_ANSWER;
}
