#pragma once
// An emulated ZKN52 device: the 132-byte information record, the current settings and 100 preset slots as the ten
// parameter blocks and the 512-byte header the device speaks, the contact bytes, the slot list, the network input
// names, the meter report with its two trailing words and the 392-byte output reports after a settings change.
// It keeps what the program sends (name, headers, blocks, single changes of gains, delays, filters, limiters and
// crosspoints, the first four answered with the object's report) and runs the slot commands (store, recall by the
// slot's recall flags, delete, rename, recall flags) with the device's answers, keeping the current preset in its
// information record as those and the changes of its settings leave it. Its bytes come from its own reading
// of the wire layouts, never from the program's classes. Install it with Attach; safe from any thread.

#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct CEmuZKN52Preset {
    std::array<uint8_t, 512> header{};
    std::array<std::vector<uint8_t>, 10> blocks;
};

class CEmuZKN52 : public IEmuPlayedDevice {
public:
    static constexpr int kSlots = 100;
    static constexpr int kBlocks = 10;
    static constexpr size_t kInfoSize = 132;
    static constexpr size_t kOutputReport = 392;
    static constexpr int32_t kFirmware = 200100;
    // The information record's current preset: slot + 1 of the slot recalled or stored last (0 none), bit 7 set
    // once the settings changed since.
    static constexpr size_t kCurrentPresetAt = 87;

    // The current settings and each slot start distinct and valid, derived from their place; the slots listed
    // hold presets. Model 507 gives every output the same gain, as its outputs share one.
    CEmuZKN52(int32_t modelCode, std::array<uint8_t, 6> mac, std::string name, std::vector<int> storedSlots = {});
    // The blocks of a model's factory settings, from the program's own default code in the emulator's layouts.
    static std::array<std::vector<uint8_t>, kBlocks> FactoryBlocks(int32_t modelCode);
    // The current settings and every slot hold the factory blocks; headers, names and stored slots stay. Before
    // Attach.
    void StartAtFactorySettings();

    static bool IsZKN52Model(int32_t model) { return model == 502 || model == 505 || model == 507; }
    static size_t BlockSize(int block);

    // Installs the answers on the device and sends the own reports through it; the device must outlive them.
    void Attach(CEmulatedDevice& device);
    // The answers Attach installs, for a caller that hands the device its requests itself; this object must outlive
    // them.
    CEmulatedDevice::RequestHandler Handler();
    // IEmuPlayedDevice
    bool ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band = 0) override;
    std::optional<CEmuFrame> PanelSet(int channel, int objectType, int param, int32_t value, int band = 0) override;

    // --- State (copies; `preset` 0 = current settings, p = slot p - 1)
    CEmuZKN52Preset Preset(int preset) const;
    bool IsStored(int slot) const;
    std::array<uint8_t, kInfoSize> InfoRecord() const;
    std::array<uint8_t, 4> Gpio() const;
    std::string InputName(int input) const;
    void SetMeterWords(std::vector<int32_t> words);
    // Replaces one block of a preset, as a change made at the device itself; the size must be the block's.
    void SetBlock(int preset, int block, std::vector<uint8_t> bytes);
    // Replaces a preset's header (its link masks among it), as a change made at the device itself.
    void SetHeader(int preset, const std::array<uint8_t, 512>& header);
    // The device's own report of one output, in the 392-byte layout, from its current blocks.
    std::vector<uint8_t> OutputReport(int output) const;

    // --- Layouts, for tests that check the bytes
    static std::vector<uint8_t> DefaultBlock(int block, int32_t model, int variant);

private:
    // The level report the device sends on its own once the emulated device turns its reports on.
    void InstallLevelReport(CEmulatedDevice& device);
    std::optional<std::vector<CEmuFrame>> Answer(const CEmuFrame& request);
    // A change of one output block (output gain, delay, crosspoint) taken into the current settings; the gain and
    // the delay are answered in the device's own frame layouts, anything else gets the default answer.
    std::optional<std::vector<CEmuFrame>> ApplySet(const CEmuFrame& request);
    // A stored slot into the current settings by its recall flags, as the device recalls it. Lock held.
    void RecallSlot(int slot);

    int32_t m_model;
    CEmulatedDevice* m_device = nullptr;
    mutable std::mutex m_lock;
    std::array<uint8_t, kInfoSize> m_info{};
    std::array<CEmuZKN52Preset, kSlots + 1> m_presets;
    std::array<uint8_t, kSlots> m_stored{};
    // Per contact: bits 0-2 the function, 3-7 the preset. Only contact 0 takes the fire-alarm functions 1 and 2;
    // every contact takes 0 (off) and 3 (preset recall).
    std::array<uint8_t, 4> m_gpio{0x02, 0x1B, 0x2B, 0x03};
    std::array<std::string, 16> m_inputNames;
    std::vector<int32_t> m_meters;
};
