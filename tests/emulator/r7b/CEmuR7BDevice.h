#pragma once
// The R7B side of an emulated device: its information answer, the current settings and one hundred preset slots
// (each a 512-byte header and its seven parameter blocks as the bytes the device keeps), the stored flags, the
// GPIO bytes, the names of its network channels and its level words, all settable by a test, its remote-file
// storage and its firmware transfer. Installed on a CEmulatedDevice it answers what the program asks of an R7B
// device (information, polls, preset list, headers, preset blocks, settings sections, whole channels, GPIO,
// network names) and keeps what the program sends (name, headers, blocks, single-object sets, store, recall,
// delete, lock), and sends its own reports (levels, status, notifications, settings changed, relayed remote
// actions). The device's own faults stay those of CEmulatedDevice. Safe from any thread.

#include "tests/emulator/CEmuFirmwareTransfer.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/r7b/CEmuR7BSettings.h"
#include "tests/emulator/r7b/CEmuRemoteStorage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CEmuR7BDevice : public IEmuPlayedDevice {
public:
    static constexpr int kPresetSlots = 100; // preset numbers 1-100 on the wire, 0 = current
    static constexpr int kBlocks = 7;
    static constexpr size_t kHeaderSize = 512;
    static constexpr std::array<size_t, kBlocks> kBlockSizes = {1056, 1056, 192, 1024, 1024, 1328, 1328};
    static constexpr int kNetworkNames = 16;
    static constexpr int kLevelWords = 50; // 48 level words, the message error count, the warning word
    static constexpr int kStatusWords = 19;

    // From the information answer (int32 model code, 4 bytes, the 132-byte record); every header and block zero.
    explicit CEmuR7BDevice(std::vector<uint8_t> infoAnswer);

    // Installs the answers on the device and sends the own reports through it. The device must outlive this
    // object's reports; the installed handler shares the state and may outlive it.
    void Attach(CEmulatedDevice& device);
    CEmulatedDevice::RequestHandler Handler() const;
    // IEmuPlayedDevice
    bool ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band = 0) override;
    std::optional<CEmuFrame> PanelSet(int channel, int objectType, int param, int32_t value, int band = 0) override;
    CEmuRemoteStorage& Storage() { return m_storage; }
    CEmuFirmwareTransfer& Firmware() { return m_firmware; }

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
    // The settings held as preset `preset` (0 = current), read from its block images.
    CEmuR7BSettings Settings(int preset) const;
    void SetLevelWords(std::vector<int32_t> words);

    // --- Reports sent on the device's own initiative (after Attach)
    void SendLevelReport() const;                                     // 111 with the level words
    void SendStatusReport(const std::vector<int32_t>& words) const;   // 128
    void SendNotify(int32_t value) const;                             // 129
    void SendSettingsChanged() const;                                 // 132
    void SendRemoteAction(const std::vector<uint8_t>& payload) const; // 135

private:
    // The level report the device sends on its own once the emulated device turns its reports on.
    void InstallLevelReport(CEmulatedDevice& device) const;

    struct State {
        std::mutex lock;
        std::vector<uint8_t> info;
        std::vector<std::vector<uint8_t>> headers;
        std::vector<std::vector<std::vector<uint8_t>>> blocks;
        std::array<uint8_t, kPresetSlots> stored{};
        std::array<uint8_t, 4> gpio{};
        std::array<std::string, kNetworkNames> inputNames;
        std::array<std::string, kNetworkNames> outputNames;
        std::vector<int32_t> levels = std::vector<int32_t>(kLevelWords, 0);

        CEmuR7BSettings Decode(int preset) const;
        void Encode(int preset, const CEmuR7BSettings& settings);
        // Recalls slot `slot` into the current settings as its recall flags say.
        void Recall(int slot);
        CEmuFrame LevelReport() const;
    };
    static std::optional<std::vector<CEmuFrame>> Answer(State& state, const CEmuFrame& request);
    static std::optional<std::vector<CEmuFrame>> AnswerObject(State& state, const CEmuFrame& request);
    void Send(const CEmuFrame& frame) const;

    std::shared_ptr<State> m_state;
    CEmuRemoteStorage m_storage;
    CEmuFirmwareTransfer m_firmware;
    CEmulatedDevice* m_device = nullptr;
};
