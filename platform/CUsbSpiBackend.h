#pragma once
// What stands behind the bridge functions of platform/CP213x.h. The program uses the default backend, which
// finds no bridge; tests install CFakeUsbSpiBackend.

#include "platform/CP213x.h"

#include <memory>

// One opened bridge. Called from the thread that holds the handle.
class CUsbSpiDevice {
public:
    virtual ~CUsbSpiDevice();

    virtual USB_SPI_STATUS SetSpiControlByte(BYTE channel, BYTE controlByte) = 0;
    virtual USB_SPI_STATUS SetChipSelect(BYTE channel, BYTE mode) = 0;
    virtual USB_SPI_STATUS SetSpiDelay(BYTE channel, BYTE delayMode, WORD interByteDelay, WORD postAssertDelay,
                                       WORD preDeassertDelay) = 0;
    virtual USB_SPI_STATUS TransferWrite(const BYTE* buffer, DWORD length, bool releaseBus, DWORD timeoutMs,
                                         DWORD& bytesWritten) = 0;
    virtual USB_SPI_STATUS TransferReadSync(BYTE* buffer, DWORD length, bool releaseBus, DWORD timeoutMs,
                                            DWORD& bytesRead) = 0;
    // The handle was closed; no more calls follow through it.
    virtual void Close() = 0;
};

class CUsbSpiBackend {
public:
    virtual ~CUsbSpiBackend();

    virtual DWORD GetNumDevices() = 0;
    // Null when the bridge cannot be opened.
    virtual std::shared_ptr<CUsbSpiDevice> Open(DWORD index) = 0;

    // The backend in use. Any thread.
    static std::shared_ptr<CUsbSpiBackend> Get();
    // Installs a backend (nullptr: the default, which finds no bridge) and returns the one it replaces.
    // Handles already open keep the device they were opened on.
    static std::shared_ptr<CUsbSpiBackend> Set(std::shared_ptr<CUsbSpiBackend> backend);
};
