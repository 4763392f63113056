/*
 * Fakes a USB-SPI bridge. The backend owns a fixed list of shared devices, made at construction,
 * and Open returns the same device object each time, marking it open and counting the opens. Each
 * device records what the program sets on each channel and every write and read. It feeds reads
 * from a queue of replies that a test fills directly or through a responder run on each write.
 * Every member takes the device's own mutex, so a test thread may script and inspect while the
 * program transfers.
 */
#include "platform/testing/CFakeUsbSpiBackend.h"

#include <algorithm>
#include <cassert>

void CFakeUsbSpiDevice::QueueReply(std::vector<BYTE> reply)
{
    std::lock_guard lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

void CFakeUsbSpiDevice::SetResponder(Responder responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

void CFakeUsbSpiDevice::FailNextWrite(USB_SPI_STATUS status)
{
    std::lock_guard lock(m_mutex);
    m_failWrite = status;
}

void CFakeUsbSpiDevice::FailNextRead(USB_SPI_STATUS status)
{
    std::lock_guard lock(m_mutex);
    m_failRead = status;
}

bool CFakeUsbSpiDevice::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

int CFakeUsbSpiDevice::OpenCount() const
{
    std::lock_guard lock(m_mutex);
    return m_openCount;
}

std::optional<BYTE> CFakeUsbSpiDevice::ControlByte(BYTE channel) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_controlBytes.find(channel);
    return it == m_controlBytes.end() ? std::nullopt : std::optional<BYTE>(it->second);
}

std::optional<BYTE> CFakeUsbSpiDevice::ChipSelect(BYTE channel) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_chipSelects.find(channel);
    return it == m_chipSelects.end() ? std::nullopt : std::optional<BYTE>(it->second);
}

std::optional<CFakeUsbSpiDevice::Delays> CFakeUsbSpiDevice::Delay(BYTE channel) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_delays.find(channel);
    return it == m_delays.end() ? std::nullopt : std::optional<Delays>(it->second);
}

std::vector<CFakeUsbSpiDevice::Transfer> CFakeUsbSpiDevice::Writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

std::vector<CFakeUsbSpiDevice::Transfer> CFakeUsbSpiDevice::Reads() const
{
    std::lock_guard lock(m_mutex);
    return m_reads;
}

size_t CFakeUsbSpiDevice::PendingReplyBytes() const
{
    std::lock_guard lock(m_mutex);
    size_t total = 0;
    for (const auto& reply : m_replies)
        total += reply.size();
    // Bytes already handed out count only against the front reply, so one subtraction is enough:
    // with replies of 3 and 4 bytes and 2 bytes read, the result is 7 - 2 = 5.
    return total - m_replyOffset;
}

USB_SPI_STATUS CFakeUsbSpiDevice::SetSpiControlByte(BYTE channel, BYTE controlByte)
{
    std::lock_guard lock(m_mutex);
    m_controlBytes[channel] = controlByte;
    return USB_SPI_ERRCODE_SUCCESS;
}

USB_SPI_STATUS CFakeUsbSpiDevice::SetChipSelect(BYTE channel, BYTE mode)
{
    std::lock_guard lock(m_mutex);
    m_chipSelects[channel] = mode;
    return USB_SPI_ERRCODE_SUCCESS;
}

USB_SPI_STATUS CFakeUsbSpiDevice::SetSpiDelay(BYTE channel, BYTE delayMode, WORD interByteDelay, WORD postAssertDelay,
                                              WORD preDeassertDelay)
{
    std::lock_guard lock(m_mutex);
    m_delays[channel] = {delayMode, interByteDelay, postAssertDelay, preDeassertDelay};
    return USB_SPI_ERRCODE_SUCCESS;
}

USB_SPI_STATUS CFakeUsbSpiDevice::TransferWrite(const BYTE* buffer, DWORD length, bool releaseBus, DWORD timeoutMs,
                                                DWORD& bytesWritten)
{
    // The responder is copied under the lock so that a SetResponder call from another thread
    // cannot change it while it runs.
    Responder responder;
    std::vector<BYTE> written(buffer, buffer + length);
    {
        std::lock_guard lock(m_mutex);
        // The injected failure is used up here, and unlike a failed read the write is not added to
        // Writes.
        if (m_failWrite) {
            const USB_SPI_STATUS status = *m_failWrite;
            m_failWrite.reset();
            bytesWritten = 0;
            return status;
        }
        m_writes.push_back({written, length, releaseBus, timeoutMs});
        responder = m_responder;
    }
    bytesWritten = length;
    // The responder runs unlocked so that it may script the device itself.
    if (responder) {
        auto reply = responder(written);
        // The reply joins the end of the queue, behind any replies still unread. An empty one is
        // dropped rather than queued, so a responder cannot produce the no-bytes read that queuing
        // an empty reply gives.
        if (!reply.empty())
            QueueReply(std::move(reply));
    }
    return USB_SPI_ERRCODE_SUCCESS;
}

USB_SPI_STATUS CFakeUsbSpiDevice::TransferReadSync(BYTE* buffer, DWORD length, bool releaseBus, DWORD timeoutMs,
                                                   DWORD& bytesRead)
{
    std::lock_guard lock(m_mutex);
    bytesRead = 0;
    // A failed read is still recorded, with no bytes, so Reads shows that the program asked.
    if (m_failRead) {
        const USB_SPI_STATUS status = *m_failRead;
        m_failRead.reset();
        m_reads.push_back({{}, length, releaseBus, timeoutMs});
        return status;
    }
    // The whole buffer is zeroed first so that whatever a reply does not cover reads as an idle
    // bus.
    std::fill(buffer, buffer + length, BYTE(0));
    // An empty queued reply ends one read with zero bytes reported, although the buffer has
    // already been zeroed.
    if (!m_replies.empty() && m_replies.front().empty()) {
        m_replies.pop_front();
        m_reads.push_back({{}, length, releaseBus, timeoutMs});
        return USB_SPI_ERRCODE_SUCCESS;
    }
    if (!m_replies.empty()) {
        const auto& reply = m_replies.front();
        // Never more than the rest of the front reply. With 5 bytes left and a read of 8, 5 bytes
        // are copied and 3 stay zero. With a read of 2, 2 bytes are copied, the offset becomes 2
        // and the reply stays at the front.
        const size_t count = std::min<size_t>(length, reply.size() - m_replyOffset);
        std::copy_n(reply.begin() + std::ptrdiff_t(m_replyOffset), count, buffer);
        m_replyOffset += count;
        if (m_replyOffset == reply.size()) {
            m_replies.pop_front();
            m_replyOffset = 0;
        }
    }
    // A successful read reports the full length whether or not a reply covered it.
    bytesRead = length;
    m_reads.push_back({std::vector<BYTE>(buffer, buffer + length), length, releaseBus, timeoutMs});
    return USB_SPI_ERRCODE_SUCCESS;
}

// Only clears the open flag; the backend keeps the device and its recordings, so a later Open
// returns it with its history intact.
void CFakeUsbSpiDevice::Close()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
}

CFakeUsbSpiBackend::CFakeUsbSpiBackend(DWORD deviceCount)
{
    for (DWORD i = 0; i < deviceCount; ++i)
        m_devices.push_back(std::make_shared<CFakeUsbSpiDevice>());
}

// The lock covers only the index check; the reference stays valid because the device list is
// filled only by the constructor.
CFakeUsbSpiDevice& CFakeUsbSpiBackend::Device(DWORD index)
{
    std::lock_guard lock(m_mutex);
    assert(index < m_devices.size() && "the fake backend has fewer devices");
    return *m_devices[index];
}

void CFakeUsbSpiBackend::SetOpenFails(bool fails)
{
    std::lock_guard lock(m_mutex);
    m_openFails = fails;
}

DWORD CFakeUsbSpiBackend::GetNumDevices()
{
    std::lock_guard lock(m_mutex);
    return DWORD(m_devices.size());
}

// Takes the backend lock, then the device lock. An index out of range and SetOpenFails both give
// null without touching any device. Otherwise the same shared object is returned on every open, so
// the program and the test's Device reference see one device.
std::shared_ptr<CUsbSpiDevice> CFakeUsbSpiBackend::Open(DWORD index)
{
    std::lock_guard lock(m_mutex);
    if (m_openFails || index >= m_devices.size())
        return nullptr;
    auto& device = m_devices[index];
    std::lock_guard deviceLock(device->m_mutex);
    device->m_open = true;
    ++device->m_openCount;
    return device;
}
