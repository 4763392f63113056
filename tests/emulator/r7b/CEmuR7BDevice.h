#pragma once
// The R7B side of an emulated device: its information answer, the current settings and one hundred preset slots
// (each a 512-byte header and its seven parameter blocks as the bytes the device keeps), the stored flags, the
// GPIO bytes and the names of its network channels, all settable by a test, and its remote-file storage. Installed
// on a CEmulatedDevice it answers what the program asks of an R7B device (information, preset list, headers, preset
// blocks, settings sections, GPIO, network names) and keeps what the program sends (name, headers, blocks, store,
// recall, delete, lock). The device's own faults stay those of CEmulatedDevice. Safe from any thread.

#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/r7b/CEmuRemoteStorage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CEmuR7BDevice : public IEmuPlayedDevice {
public:
    static constexpr int kPresetSlots = 100; // preset numbers 1-100 on the wire, 0 = current
    static constexpr int kBlocks = 7;
    static constexpr size_t kHeaderSize = 512;
    static constexpr std::array<size_t, kBlocks> kBlockSizes = {1056, 1056, 192, 1024, 1024, 1328, 1328};
    static constexpr int kNetworkNames = 16;

    // From the information answer (int32 model code, 4 bytes, the 132-byte record); every header and block zero.
    explicit CEmuR7BDevice(std::vector<uint8_t> infoAnswer);

    CEmulatedDevice::RequestHandler Handler() const;
    CEmuRemoteStorage& Storage() { return m_storage; }

    // --- State. Preset number 0 is the current settings, 1-100 the slots 0-99.
    std::vector<uint8_t> InfoAnswer() const;
    std::vector<uint8_t> Header(int preset) const;
    void SetHeader(int preset, std::vector<uint8_t> header);
    std::vector<uint8_t> Block(int preset, int block) const;
    void SetBlock(int preset, int block, std::vector<uint8_t> bytes);
    bool IsStored(int slot) const;
    void SetStored(int slot, bool stored);
    void SetGpio(const std::array<uint8_t, 4>& gpio);
    void SetNetworkName(bool input, int n, const std::string& name);

private:
    struct State {
        std::mutex lock;
        std::vector<uint8_t> info;
        std::vector<std::vector<uint8_t>> headers;
        std::vector<std::vector<std::vector<uint8_t>>> blocks;
        std::array<uint8_t, kPresetSlots> stored{};
        std::array<uint8_t, 4> gpio{};
        std::array<std::string, kNetworkNames> inputNames;
        std::array<std::string, kNetworkNames> outputNames;
    };
    static std::optional<std::vector<CEmuFrame>> Answer(State& state, const CEmuFrame& request);

    std::shared_ptr<State> m_state;
    CEmuRemoteStorage m_storage;
};
