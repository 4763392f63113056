#pragma once
// An emulated H8Q wall controller (405, 406, 407): its settings block, users, page table, pane records, timed
// presets, clock and service answer. It reads every pane it is sent field by field and writes its answers from
// those fields. It answers the information, page-table, pane, users, clock, service,
// timed-preset-list and timed-preset requests from its state, keeps what the program writes (name, panes, display
// settings, page table, users, schedules, timed presets, lock word, clock, RTC frequency, network settings),
// assembles the screensaver, logo and flash data files sent block by block and takes a firmware file. Its bytes come from its own
// knowledge of the wire layouts, never from the program's classes. Install it with Attach; safe from any thread.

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

struct CEmuH8QUser {
    std::string name;
    int32_t pin = 0;
    friend bool operator==(const CEmuH8QUser&, const CEmuH8QUser&) = default;
};

struct CEmuH8QTimedPreset {
    std::array<uint8_t, 4> schedule{}; // flags, hour, minute, spare
    std::string name;
    std::vector<std::pair<std::array<uint8_t, 6>, int32_t>> entries; // MAC, preset
    bool used = false;
    friend bool operator==(const CEmuH8QTimedPreset&, const CEmuH8QTimedPreset&) = default;
};

struct CEmuH8QClock {
    int32_t year = 2026;
    uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// A file the controller took block by block, as it assembled it.
struct CEmuH8QUpload {
    std::vector<uint8_t> bytes;
    std::vector<int32_t> blocks; // the block numbers in the order they arrived
    int32_t blockCount = 0;      // as the last block said
};

struct CEmuH8QState {
    std::array<uint8_t, 116> settings{}; // the device's own block: name at 0, MAC at 52, display fields from 84
    std::vector<CEmuH8QUser> users;      // at most ten
    std::array<uint32_t, 100> pageWords{};
    // Each slot's record as the controller writes it from what it read of the store message; empty: none.
    std::array<std::vector<uint8_t>, 100> panes;
    std::array<CEmuH8QTimedPreset, 10> timedPresets;
    CEmuH8QClock clock;
    int32_t serviceAnswer = 1;
    int32_t rtcFrequency = 0;       // hundredths of a Hz, as last sent
    int32_t flashIdCount = 0;       // how often the display was asked to flash its id
    int32_t refuseBlock = -1;       // a block of this number is answered -1 (refused); -1 refuses none
    CEmuH8QUpload screensaver;      // 137
    CEmuH8QUpload logo;             // 175
    CEmuH8QUpload eveFlash;         // 169
    std::vector<uint8_t> lastClock; // the payload of the last set-clock message
};

class CEmuH8Q : public IEmuPlayedDevice {
public:
    static bool IsH8QModel(int32_t model) { return model >= 405 && model <= 407; }

    CEmuH8Q(int32_t modelCode, std::array<uint8_t, 6> mac, std::string name);

    CEmuDeviceConfig Config(const std::string& address) const;
    void Attach(CEmulatedDevice& device);

    CEmuH8QState State() const;
    // Panes are read as a store message would be; one that cannot be read is dropped.
    void SetState(const CEmuH8QState& state);
    // What the controller read of the pane in the slot; nothing for an empty slot.
    std::optional<CEmuWallRecord> Pane(int slot) const;
    CEmuFirmwareTransfer& Firmware() { return m_firmware; }

    // --- Layouts, for tests that fill the state
    // A pane record: length, slot, kind, colour, 60-byte name, then the body as given.
    static std::vector<uint8_t> PaneRecord(int32_t slot, int32_t kind, uint32_t argb, const std::string& name,
                                           const std::vector<uint8_t>& body);
    static std::string NameOf(const std::array<uint8_t, 116>& settings);

private:
    std::optional<std::vector<CEmuFrame>> Answer(const CEmuFrame& request);

    int32_t m_model;
    mutable std::mutex m_lock;
    CEmuH8QState m_state;
    CEmuFirmwareTransfer m_firmware;
};
