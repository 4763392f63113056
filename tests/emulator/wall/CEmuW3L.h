#pragma once
// An emulated W3L wall controller (model 401): its 108-byte settings record, 40 page slots holding each page as
// it read it field by field (and writes it back from those fields), a 128 x 128 picture put together from the picture chunks, and the
// firmware transfer. It answers the information, directory and page requests from that state, takes names,
// pages, deletions, lock words, display and IP settings into it, and sends status reports, notifications and
// actions done on the controller by itself. Its bytes come from its own reading of the layouts, never from the
// program's classes. Install it on a CEmulatedDevice with Attach; safe from any thread.

#include "tests/emulator/CEmuFirmwareTransfer.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/wall/EmuWallRecords.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CEmuW3L : public IEmuPlayedDevice {
public:
    static constexpr int32_t kModel = 401;
    static constexpr int kSlots = 40;
    static constexpr size_t kSettingsSize = 108;
    static constexpr int kSide = 128;

    // Settings with the name and MAC, firmware version 1.2.3.4, time-outs 10 and 10; no pages.
    CEmuW3L(std::array<uint8_t, 6> mac, std::string name);

    CEmuDeviceConfig Config(const std::string& address) const;
    void Attach(CEmulatedDevice& device);

    // --- State (copies)
    std::array<uint8_t, kSettingsSize> Settings() const;
    void SetSettings(const std::array<uint8_t, kSettingsSize>& settings);
    // The page record of a slot as the controller writes it (from its length word on, L bytes); empty when none.
    std::vector<uint8_t> Page(int slot) const;
    // What the controller read of the page in the slot; nothing for an empty slot.
    std::optional<CEmuWallRecord> DecodedPage(int slot) const;
    // Puts a record into a slot as a store message would (its own slot word is not read); empty, or a record the
    // controller cannot read, clears the slot.
    void SetPage(int slot, std::vector<uint8_t> record);
    // Row-major from the top row, ARGB; every pixel 0 until chunks arrive.
    std::vector<uint32_t> Picture() const;
    int ChunksReceived() const;
    int32_t LockWord() const;
    std::array<uint8_t, 6> IpConfig() const; // mode, four address bytes, prefix length
    CEmuFirmwareTransfer& Transfer() { return m_transfer; }

    // --- Sent on the controller's own initiative
    static void SendStatusReport(CEmulatedDevice& device, const std::array<uint8_t, 12>& record);
    static void SendNotify(CEmulatedDevice& device, int32_t value);
    // 135: the controller's word, then the action's record.
    static void SendRemoteAction(CEmulatedDevice& device, int32_t word, const std::vector<uint8_t>& action);

    // Takes one frame of the program as the connection would hand it over and returns the answers; nothing for
    // a request the controller leaves to the device's default answer.
    std::optional<std::vector<CEmuFrame>> Answer(const CEmuFrame& request);

private:
    int32_t IntAt(size_t at) const;
    void PutIntAt(size_t at, int32_t value);

    mutable std::mutex m_lock;
    std::array<uint8_t, kSettingsSize> m_settings{};
    std::array<std::vector<uint8_t>, kSlots> m_pages;
    std::vector<uint32_t> m_picture;
    int m_chunks = 0;
    CEmuFirmwareTransfer m_transfer;
    CEmulatedDevice::RequestHandler m_transferHandler;
};
