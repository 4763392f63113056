/*
 * Implements the CP213x functions over whichever CUsbSpiBackend is installed. Each opened device
 * gets a handle that is really a counter value cast to a pointer, and g_open maps that number to
 * the device; one mutex guards the backend, the map and the counter. Every call checks its
 * pointers, handle and channel before it reaches the device. The device is looked up as a
 * shared_ptr copy and called outside the lock, so a Close on another thread drops only the map's
 * reference and the device stays alive until the transfer returns.
 */
#include "platform/CP213x.h"

#include "platform/CUsbSpiBackend.h"

#include <map>
#include <mutex>

namespace {

// The program has no bridge driver of its own yet: it finds no bridge.
class CNoUsbSpiBackend : public CUsbSpiBackend {
public:
    // With zero devices every CP213x_OpenByIndex ends in USB_SPI_ERRCODE_DEVICE_NOT_FOUND.
    DWORD GetNumDevices() override { return 0; }
    std::shared_ptr<CUsbSpiDevice> Open(DWORD) override { return nullptr; }
};

// Guards g_backend, g_open and g_nextHandle.
std::mutex g_bridgeMutex;
std::shared_ptr<CUsbSpiBackend> g_backend;
// Handles are numbers that are never reused, so a stale handle cannot reach a device opened later.
std::map<uintptr_t, std::shared_ptr<CUsbSpiDevice>> g_open;
// Starts at 1 so no handle equals the null handle written on failure; opening twice gives 1 and 2,
// and after closing 1 a further open gives 3, so a stale 1 answers USB_SPI_ERRCODE_INVALID_HANDLE.
uintptr_t g_nextHandle = 1;

// Returns a shared_ptr copy, so the device outlives a concurrent Close while the caller uses it.
std::shared_ptr<CUsbSpiDevice> Find(CP213x_HANDLE handle)
{
    std::lock_guard lock(g_bridgeMutex);
    auto it = g_open.find(reinterpret_cast<uintptr_t>(handle));
    return it == g_open.end() ? nullptr : it->second;
}

} // namespace

CUsbSpiDevice::~CUsbSpiDevice() = default;
CUsbSpiBackend::~CUsbSpiBackend() = default;

// The no-bridge backend is created on the first call, and again after Set(nullptr); callers keep
// their own reference, so a backend replaced meanwhile stays alive.
std::shared_ptr<CUsbSpiBackend> CUsbSpiBackend::Get()
{
    std::lock_guard lock(g_bridgeMutex);
    if (!g_backend)
        g_backend = std::make_shared<CNoUsbSpiBackend>();
    return g_backend;
}

// Devices opened through the previous backend stay in g_open and keep working through their
// handles.
std::shared_ptr<CUsbSpiBackend> CUsbSpiBackend::Set(std::shared_ptr<CUsbSpiBackend> backend)
{
    std::lock_guard lock(g_bridgeMutex);
    auto previous = std::move(g_backend);
    g_backend = std::move(backend);
    return previous;
}

USB_SPI_STATUS CP213x_GetNumDevices(DWORD* numDevices)
{
    if (!numDevices)
        return USB_SPI_ERRCODE_NULL_POINTER;
    *numDevices = CUsbSpiBackend::Get()->GetNumDevices();
    return USB_SPI_ERRCODE_SUCCESS;
}

USB_SPI_STATUS CP213x_OpenByIndex(DWORD deviceIndex, CP213x_HANDLE* handle)
{
    if (!handle)
        return USB_SPI_ERRCODE_NULL_POINTER;
    *handle = nullptr;
    // The backend is fetched once, so the count check and Open ask the same one even if Set runs
    // between them.
    auto backend = CUsbSpiBackend::Get();
    if (deviceIndex >= backend->GetNumDevices())
        return USB_SPI_ERRCODE_DEVICE_NOT_FOUND;
    auto device = backend->Open(deviceIndex);
    if (!device)
        return USB_SPI_ERRCODE_DEVICE_NOT_FOUND;
    // The lock is taken only after the backend has opened the device, so Open runs without it.
    std::lock_guard lock(g_bridgeMutex);
    const uintptr_t id = g_nextHandle++;
    g_open.emplace(id, std::move(device));
    *handle = reinterpret_cast<CP213x_HANDLE>(id);
    return USB_SPI_ERRCODE_SUCCESS;
}

USB_SPI_STATUS CP213x_Close(CP213x_HANDLE handle)
{
    std::shared_ptr<CUsbSpiDevice> device;
    {
        std::lock_guard lock(g_bridgeMutex);
        auto it = g_open.find(reinterpret_cast<uintptr_t>(handle));
        if (it == g_open.end())
            return USB_SPI_ERRCODE_INVALID_HANDLE;
        // Erased under the lock, so a second Close of the same handle fails with
        // USB_SPI_ERRCODE_INVALID_HANDLE; the device's Close then runs unlocked.
        device = std::move(it->second);
        g_open.erase(it);
    }
    device->Close();
    return USB_SPI_ERRCODE_SUCCESS;
}

USB_SPI_STATUS CP213x_SetSpiControlByte(CP213x_HANDLE handle, BYTE channel, BYTE controlByte)
{
    auto device = Find(handle);
    if (!device)
        return USB_SPI_ERRCODE_INVALID_HANDLE;
    // With 11 channels, indexes 0 to 10 pass and 11 is refused.
    if (channel >= CP213x_CHANNEL_COUNT)
        return USB_SPI_ERRCODE_INVALID_CHANNEL_INDEX;
    return device->SetSpiControlByte(channel, controlByte);
}

USB_SPI_STATUS CP213x_SetChipSelect(CP213x_HANDLE handle, BYTE channel, BYTE mode)
{
    auto device = Find(handle);
    if (!device)
        return USB_SPI_ERRCODE_INVALID_HANDLE;
    if (channel >= CP213x_CHANNEL_COUNT)
        return USB_SPI_ERRCODE_INVALID_CHANNEL_INDEX;
    // Modes above 2 are refused before the device sees them.
    if (mode > 2)
        return USB_SPI_ERRCODE_INVALID_PARAMETER;
    return device->SetChipSelect(channel, mode);
}

USB_SPI_STATUS CP213x_SetSpiDelay(CP213x_HANDLE handle, BYTE channel, BYTE delayMode, WORD interByteDelay,
                                  WORD postAssertDelay, WORD preDeassertDelay)
{
    auto device = Find(handle);
    if (!device)
        return USB_SPI_ERRCODE_INVALID_HANDLE;
    if (channel >= CP213x_CHANNEL_COUNT)
        return USB_SPI_ERRCODE_INVALID_CHANNEL_INDEX;
    return device->SetSpiDelay(channel, delayMode, interByteDelay, postAssertDelay, preDeassertDelay);
}

USB_SPI_STATUS CP213x_TransferWrite(CP213x_HANDLE handle, const BYTE* buffer, DWORD length,
                                    BOOL releaseBusAfterTransfer, DWORD timeoutMs, DWORD* bytesWritten)
{
    // Checked before the handle, and the count is zeroed, so every failure after this point
    // reports 0 bytes.
    if (!buffer || !bytesWritten)
        return USB_SPI_ERRCODE_NULL_POINTER;
    *bytesWritten = 0;
    auto device = Find(handle);
    if (!device)
        return USB_SPI_ERRCODE_INVALID_HANDLE;
    // The BOOL flag becomes a bool: any nonzero value releases the bus.
    return device->TransferWrite(buffer, length, releaseBusAfterTransfer != 0, timeoutMs, *bytesWritten);
}

USB_SPI_STATUS CP213x_TransferReadSync(CP213x_HANDLE handle, BYTE* buffer, DWORD length, BOOL releaseBusAfterTransfer,
                                       DWORD timeoutMs, DWORD* bytesRead)
{
    if (!buffer || !bytesRead)
        return USB_SPI_ERRCODE_NULL_POINTER;
    *bytesRead = 0;
    auto device = Find(handle);
    if (!device)
        return USB_SPI_ERRCODE_INVALID_HANDLE;
    return device->TransferReadSync(buffer, length, releaseBusAfterTransfer != 0, timeoutMs, *bytesRead);
}
