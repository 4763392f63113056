/*
 * Parses discovery frames from raw bytes and carries discovery messages through a CUiInbox queue
 * to a handler. Post queues a message from any thread. DeliverPending drains the queue on the
 * user-interface thread. Deliver, the override of the CUiInbox hook, passes each message to the
 * handler given at construction.
 */
#include "comm/CDiscoveryInbox.h"

#include "comm/CDeviceMessage.h"
#include "platform/CPlatformApp.h"

#include <boost/endian/conversion.hpp>

#include <cassert>

// Defaulted here rather than in the header because destroying or move-assigning the
// unique_ptr<CDeviceMessage> member needs the complete CDeviceMessage type, which only this file
// includes.
CDiscoveredMessage::CDiscoveredMessage() = default;
CDiscoveredMessage::CDiscoveredMessage(CDiscoveredMessage&&) noexcept = default;
CDiscoveredMessage& CDiscoveredMessage::operator=(CDiscoveredMessage&&) noexcept = default;
CDiscoveredMessage::~CDiscoveredMessage() = default;

std::unique_ptr<CDeviceMessage> ReadDiscoveryDatagram(const uint8_t* bytes, size_t size)
{
    constexpr size_t header = size_t(CDeviceMessage::HEADER_SIZE);
    if (bytes == nullptr || size < header)
        return nullptr;
    // The header begins with four little-endian 32-bit words: index, sub-index, command and
    // payload length.
    const int32_t index = boost::endian::load_little_s32(bytes);
    const int32_t subIndex = boost::endian::load_little_s32(bytes + 4);
    const int32_t command = boost::endian::load_little_s32(bytes + 8);
    const int32_t length = boost::endian::load_little_s32(bytes + 12);
    // Subtracting header from size cannot wrap, since size was checked against header above. A
    // length word of 10 with only 6 bytes after the header is rejected.
    if (length < 0 || length > CDeviceMessage::MAX_PAYLOAD || size_t(length) > size - header)
        return nullptr;
    return std::make_unique<CDeviceMessage>(index, subIndex, command, length, bytes + header);
}

CDiscoveryInbox::CDiscoveryInbox(Handler handler) : m_handler(std::move(handler)) {}

CDiscoveryInbox::~CDiscoveryInbox() = default;

void CDiscoveryInbox::Post(CDiscoveredMessage message)
{
    PostItem(std::move(message));
}

void CDiscoveryInbox::DeliverPending()
{
    assert(CPlatformApp::IsUiThread() && "discovery results are handled on the user-interface thread");
    DeliverAll();
}

size_t CDiscoveryInbox::PendingCount() const
{
    return WaitingCount();
}

void CDiscoveryInbox::Deliver(CDiscoveredMessage& message)
{
    // With an empty handler, delivered messages are dropped.
    if (m_handler)
        m_handler(message);
}
