#pragma once
// The USB-to-SPI bridge through which one device can be attached directly. The functions keep the bridge
// library's names and calling pattern (handles, status results, out-parameters); what stands behind them is a
// CUsbSpiBackend: by default one that finds no bridge, in tests a scripted fake device.
// Calls block for their transfer; any thread, one thread per handle at a time.

#include "platform/WinTypes.h"

using CP213x_HANDLE = struct CP213xOpenDevice*;
using USB_SPI_STATUS = int32_t;

constexpr USB_SPI_STATUS USB_SPI_ERRCODE_SUCCESS = 0x00;
constexpr USB_SPI_STATUS USB_SPI_ERRCODE_NULL_POINTER = 0x03;
constexpr USB_SPI_STATUS USB_SPI_ERRCODE_INVALID_CHANNEL_INDEX = 0x04;
constexpr USB_SPI_STATUS USB_SPI_ERRCODE_INVALID_PARAMETER = 0x10;
constexpr USB_SPI_STATUS USB_SPI_ERRCODE_DEVICE_NOT_FOUND = 0x20;
constexpr USB_SPI_STATUS USB_SPI_ERRCODE_INVALID_HANDLE = 0x22;
constexpr USB_SPI_STATUS USB_SPI_ERRCODE_TRANSFER_FAILED = 0x30;
constexpr USB_SPI_STATUS USB_SPI_ERRCODE_TIMEOUT = 0x31;

// Channels 0 to 10 carry a chip select each.
constexpr BYTE CP213x_CHANNEL_COUNT = 11;

USB_SPI_STATUS CP213x_GetNumDevices(DWORD* numDevices);
// Opens bridge number `deviceIndex` (0 = the first); *handle stays valid until CP213x_Close.
USB_SPI_STATUS CP213x_OpenByIndex(DWORD deviceIndex, CP213x_HANDLE* handle);
USB_SPI_STATUS CP213x_Close(CP213x_HANDLE handle);

USB_SPI_STATUS CP213x_SetSpiControlByte(CP213x_HANDLE handle, BYTE channel, BYTE controlByte);
USB_SPI_STATUS CP213x_SetChipSelect(CP213x_HANDLE handle, BYTE channel, BYTE mode);
USB_SPI_STATUS CP213x_SetSpiDelay(CP213x_HANDLE handle, BYTE channel, BYTE delayMode, WORD interByteDelay,
                                  WORD postAssertDelay, WORD preDeassertDelay);

// Writes `length` bytes; *bytesWritten says how many went out.
USB_SPI_STATUS CP213x_TransferWrite(CP213x_HANDLE handle, const BYTE* buffer, DWORD length,
                                    BOOL releaseBusAfterTransfer, DWORD timeoutMs, DWORD* bytesWritten);
// Clocks in up to `length` bytes and waits for them; *bytesRead is 0 when nothing came.
USB_SPI_STATUS CP213x_TransferReadSync(CP213x_HANDLE handle, BYTE* buffer, DWORD length, BOOL releaseBusAfterTransfer,
                                       DWORD timeoutMs, DWORD* bytesRead);
