#pragma once
// A bridge backend with scripted devices behind it, for tests and the emulator: a test sees what the program
// configured and wrote, and scripts what it reads. Thread-safe: the program calls from its network thread
// while the test scripts and inspects from its own.

#include "platform/CUsbSpiBackend.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class CFakeUsbSpiDevice : public CUsbSpiDevice {
public:
    struct Transfer {
        std::vector<BYTE> bytes; // written bytes; for a read, the bytes handed out
        DWORD length = 0;        // bytes asked for
        bool releaseBus = false;
        DWORD timeoutMs = 0;
    };
    struct Delays {
        BYTE mode = 0;
        WORD interByte = 0;
        WORD postAssert = 0;
        WORD preDeassert = 0;
        friend bool operator==(const Delays&, const Delays&) = default;
    };
    // Turns the bytes of one write into the reply that the following reads hand out (empty: no reply).
    using Responder = std::function<std::vector<BYTE>(const std::vector<BYTE>& written)>;

    // Queues one reply. Reads hand it out in order, never more than one reply per read; what a read asks for
    // beyond the reply is zero (an idle bus). An empty reply makes one read return no bytes at all.
    // With nothing queued a read returns zeros.
    void QueueReply(std::vector<BYTE> reply);
    void SetResponder(Responder responder);
    // The next write or read fails with this status and moves no bytes.
    void FailNextWrite(USB_SPI_STATUS status);
    void FailNextRead(USB_SPI_STATUS status);

    bool IsOpen() const;
    int OpenCount() const;
    std::optional<BYTE> ControlByte(BYTE channel) const;
    std::optional<BYTE> ChipSelect(BYTE channel) const;
    std::optional<Delays> Delay(BYTE channel) const;
    std::vector<Transfer> Writes() const;
    std::vector<Transfer> Reads() const;
    size_t PendingReplyBytes() const;

    // CUsbSpiDevice
    USB_SPI_STATUS SetSpiControlByte(BYTE channel, BYTE controlByte) override;
    USB_SPI_STATUS SetChipSelect(BYTE channel, BYTE mode) override;
    USB_SPI_STATUS SetSpiDelay(BYTE channel, BYTE delayMode, WORD interByteDelay, WORD postAssertDelay,
                               WORD preDeassertDelay) override;
    USB_SPI_STATUS TransferWrite(const BYTE* buffer, DWORD length, bool releaseBus, DWORD timeoutMs,
                                 DWORD& bytesWritten) override;
    USB_SPI_STATUS TransferReadSync(BYTE* buffer, DWORD length, bool releaseBus, DWORD timeoutMs,
                                    DWORD& bytesRead) override;
    void Close() override;

private:
    friend class CFakeUsbSpiBackend;

    mutable std::mutex m_mutex;
    bool m_open = false;
    int m_openCount = 0;
    std::map<BYTE, BYTE> m_controlBytes;
    std::map<BYTE, BYTE> m_chipSelects;
    std::map<BYTE, Delays> m_delays;
    std::vector<Transfer> m_writes;
    std::vector<Transfer> m_reads;
    std::deque<std::vector<BYTE>> m_replies;
    size_t m_replyOffset = 0; // bytes of the front reply already handed out
    Responder m_responder;
    std::optional<USB_SPI_STATUS> m_failWrite;
    std::optional<USB_SPI_STATUS> m_failRead;
};

class CFakeUsbSpiBackend : public CUsbSpiBackend {
public:
    explicit CFakeUsbSpiBackend(DWORD deviceCount = 1);

    CFakeUsbSpiDevice& Device(DWORD index = 0);
    // While set, opening any device fails.
    void SetOpenFails(bool fails);

    // CUsbSpiBackend
    DWORD GetNumDevices() override;
    std::shared_ptr<CUsbSpiDevice> Open(DWORD index) override;

private:
    std::mutex m_mutex;
    std::vector<std::shared_ptr<CFakeUsbSpiDevice>> m_devices;
    bool m_openFails = false;
};
