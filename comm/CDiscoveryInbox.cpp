#include "comm/CDiscoveryInbox.h"

#include "comm/CDeviceMessage.h"
#include "platform/CPlatformApp.h"

#include <boost/endian/conversion.hpp>

#include <cassert>

namespace {
constexpr UINT WM_DISCOVERY_WAITING = WM_USER + 1;
}

CDiscoveredMessage::CDiscoveredMessage() = default;
CDiscoveredMessage::CDiscoveredMessage(CDiscoveredMessage&&) noexcept = default;
CDiscoveredMessage& CDiscoveredMessage::operator=(CDiscoveredMessage&&) noexcept = default;
CDiscoveredMessage::~CDiscoveredMessage() = default;

std::unique_ptr<CDeviceMessage> ReadDiscoveryDatagram(const uint8_t* bytes, size_t size) {
    constexpr size_t header = size_t(CDeviceMessage::HEADER_SIZE);
    if (bytes == nullptr || size < header)
        return nullptr;
    const int32_t index = boost::endian::load_little_s32(bytes);
    const int32_t subIndex = boost::endian::load_little_s32(bytes + 4);
    const int32_t command = boost::endian::load_little_s32(bytes + 8);
    const int32_t length = boost::endian::load_little_s32(bytes + 12);
    if (length < 0 || length > CDeviceMessage::MAX_PAYLOAD || size_t(length) > size - header)
        return nullptr;
    return std::make_unique<CDeviceMessage>(index, subIndex, command, length, bytes + header);
}

CDiscoveryInbox::CDiscoveryInbox(Handler handler) : m_handler(std::move(handler)) {}

CDiscoveryInbox::~CDiscoveryInbox() = default;

void CDiscoveryInbox::Post(CDiscoveredMessage message) {
    std::lock_guard guard(m_lock);
    m_messages.push_back(std::move(message));
    if (!m_wakePosted)
        m_wakePosted = PostMessage(WM_DISCOVERY_WAITING);
}

void CDiscoveryInbox::DeliverPending() {
    assert(CPlatformApp::IsUiThread() && "discovery results are handled on the user-interface thread");
    for (;;) {
        CDiscoveredMessage message;
        {
            std::lock_guard guard(m_lock);
            if (m_messages.empty()) {
                m_wakePosted = false;
                return;
            }
            message = std::move(m_messages.front());
            m_messages.pop_front();
        }
        // One at a time and outside the lock: the handler may run the event loop (a warning box) or post again.
        if (m_handler)
            m_handler(message);
    }
}

size_t CDiscoveryInbox::PendingCount() const {
    std::lock_guard guard(m_lock);
    return m_messages.size();
}

LRESULT CDiscoveryInbox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DISCOVERY_WAITING)
        return CWindow::WindowProc(message, wParam, lParam);
    DeliverPending();
    return 0;
}
