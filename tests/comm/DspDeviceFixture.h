#pragma once
// A DSP device as a family would make it: its lock and permission words come from a record the test fills, its
// firmware goes out with the R7A tag and file kind 7, and its receive handlers record what they get.

#include "comm/CDSPDevice.h"
#include "comm/CFirmwareFile.h"
#include "core/CCore.h"
#include "foundation/Messages.h"
#include "platform/CWindow.h"

#include <boost/endian/conversion.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

class CTestDspDevice : public CDSPDevice {
public:
    CTestDspDevice(CCore* core, std::int32_t model = 201) : CDSPDevice(core, model, 1, "DSP", CMACAddress()) {}

    std::uint32_t lockWord = 0;
    std::uint32_t permissionWord = 0;
    std::vector<CDeviceMessage> objectFrames;
    int lostConnections = 0;

    std::size_t QueueLength()
    {
        std::lock_guard lock(GetMutex());
        return GetQueue().size();
    }
    void Queue(std::unique_ptr<CDeviceMessage> message)
    {
        std::lock_guard lock(GetMutex());
        QueueMessage(std::move(message));
    }

    // CDevice
    bool UploadFile(std::filesystem::path path) override { return StartFirmwareUpload(path, "R7A", 7, false); }
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override
    {
        HandleTransferAnswer(command, length, payload);
    }
    bool OnObjectMessage(CDeviceMessage* message) override
    {
        objectFrames.push_back(*message);
        return true;
    }
    int GetObjectIndexLimit() const override { return 16; }
    void OnConnectionLost() override
    {
        ++lostConnections;
        CDSPDevice::OnConnectionLost();
    }

protected:
    // CDSPDevice
    std::uint32_t LockWord() const override { return lockWord; }
    std::uint32_t PermissionWord() const override { return permissionWord; }
};

// Records the progress a device posts to its firmware window, and the keys of the devices that posted it.
class CFirmwareProgressWindow : public CWindow {
public:
    std::vector<int> progress;
    std::set<std::int32_t> senders;

protected:
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (const auto* report = GetPayload<CFirmwareProgressPayload>(); message == WM_FIRMWARE_PROGRESS && report) {
            progress.push_back(report->progress);
            senders.insert(report->deviceKey);
        }
        return 0;
    }
};

// Bit 0 to bit 7 and so on, written out apart from the program's own helper.
inline std::uint8_t MirrorByte(std::uint8_t b)
{
    std::uint8_t m = 0;
    for (int i = 0; i < 8; ++i)
        m = std::uint8_t(m | (((b >> i) & 1) << (7 - i)));
    return m;
}

// A firmware file: the header of the documented layout (version bytes bit-reversed unless asStored), then
// `length` bytes in all, the body counting up.
inline std::vector<std::uint8_t> FirmwareBytes(std::size_t length, std::uint32_t version, bool asStored = false)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    if (length < kFirmwareHeaderSize)
        return bytes;
    const std::uint8_t magic[4] = {0x7B, 0x8A, 0xFF, 0x00};
    std::copy(magic, magic + 4, bytes.begin());
    for (int i = 0; i < 4; ++i) {
        const auto b = std::uint8_t(version >> (8 * i));
        bytes[20 + std::size_t(i)] = asStored ? b : MirrorByte(b);
    }
    return bytes;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
