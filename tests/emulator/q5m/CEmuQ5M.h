#pragma once
// An emulated Q5M device (processor or amplifier model): the information record, the current settings and 30
// stored presets with their headers, the per-channel information answers, the preset directory, the four
// parameter blocks per preset, the level report and the answers to writes. What the program sends (single-object
// sets, blocks, headers, names, presets and their options, modes) it keeps for the next session. Its bytes come from its own knowledge
// of the wire layouts, never from the program's classes. Install it on a CEmulatedDevice with Attach; safe from
// any thread.

#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct CEmuQ5MFilter {
    int32_t frequency = 100000;
    int32_t gain = 0;
    int32_t q = 300;
    uint8_t type = 0;
    uint8_t bypass = 0;
    uint8_t lock = 0;
};

struct CEmuQ5MDynamic {
    int32_t thresholdRelative = 0; // threshold minus the model's level maximum
    int32_t attack = 45000;
    int32_t release = 720000;
    int32_t ratio = 8;
    int32_t auxLevel = 0;
    uint8_t spare2 = 0;
    int32_t frequency = 100000;
    int32_t gain = 1200;
    int32_t q = 300;
    uint8_t type = 0;
    uint8_t bypass = 1;
    uint8_t spare1 = 0;
    uint32_t mode = 0x80000002u;
};

struct CEmuQ5MGain {
    int32_t gain = 0;
    uint8_t flags = 0; // bit 0 mute, bit 1 polarity
    uint8_t lock = 0;
};

struct CEmuQ5MInput {
    CEmuQ5MGain gain;
    std::array<CEmuQ5MFilter, 6> bands;
    int32_t compThresholdRelative = 0, compAttack = 45000, compRelease = 720000, compRatio = 1, compKnee = 400;
    int8_t compSpare = 0;
    int32_t delay = 0;
    uint8_t delayLock = 0;
    CEmuQ5MFilter highPass;
    std::array<CEmuQ5MDynamic, 2> dynamics;
};

struct CEmuQ5MOutput {
    std::array<CEmuQ5MGain, 4> matrix; // from inputs 0-3
    std::array<CEmuQ5MFilter, 8> bands;
    CEmuQ5MFilter highPass;
    CEmuQ5MFilter lowPass;
    std::array<CEmuQ5MDynamic, 2> dynamics;
    CEmuQ5MGain gain;
    int32_t limThresholdRelative = 0, limAttack = 45000, limReleaseFactor = 16, limClipThreshold = 400,
            limClipReleaseFactor = 16, limAutoMode = 1;
    uint8_t limLock = 0;
    int32_t delay = 0;
    uint8_t delayLock = 0;
};

struct CEmuQ5MSettings {
    std::array<CEmuQ5MInput, 4> inputs;
    std::array<CEmuQ5MOutput, 8> outputs;
    std::array<uint8_t, 256> header{};
};

class CEmuQ5M : public IEmuPlayedDevice {
public:
    static constexpr int kSlots = 30;

    // Every value of the current settings and of each stored preset starts distinct and valid (derived from its
    // place), the first `storedPresets` slots hold presets.
    CEmuQ5M(int32_t modelCode, std::array<uint8_t, 6> mac, std::string name, int storedPresets = 3);

    // The settings a device of the model holds fresh from the factory: the program's own defaults for the family,
    // the header as the emulator makes it.
    static CEmuQ5MSettings FactorySettings(int32_t modelCode);
    // The current settings and every slot at FactorySettings, each keeping its header. Call before Attach.
    void StartAtFactorySettings();

    // A model of the family with inputs (a code of the family without inputs names no product).
    static bool IsQ5MModel(int32_t model) { return InputCount(model) > 0; }
    // The model tables the emulated device answers with.
    static int InputCount(int32_t model);
    static int OutputCount(int32_t model);
    // Bytes of parameter block 0-3 for a device with `inputs` inputs.
    static size_t BlockSize(int inputs, int blockId);

    // A configuration whose discovery answer is this device's information record.
    CEmuDeviceConfig Config(const std::string& address) const;
    // Installs the answers on the device (and keeps the device's default answers for everything else).
    void Attach(CEmulatedDevice& device);
    // IEmuPlayedDevice
    bool ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band = 0) override;
    std::optional<CEmuFrame> PanelSet(int channel, int objectType, int param, int32_t value, int band = 0) override;
    bool TellsPanelChangeAsSettingsChanged(int objectType) const override;
    // The answers, for a test that chains them with others; this object must outlive the device's network work.
    CEmulatedDevice::RequestHandler Handler();

    // --- State (copies; `preset` 0 = current settings, 1-30 = stored slot + 1)
    CEmuQ5MSettings Settings(int preset) const;
    void SetSettings(int preset, const CEmuQ5MSettings& settings);
    bool IsStored(int slot) const;
    std::vector<uint8_t> InfoRecord() const; // the 84 bytes
    void SetFirmware(int32_t version);
    void SetLockWord(uint32_t lockWord);
    std::string Name() const;
    int32_t SampleRate() const;
    // Raw level report words (57: the 56 every report carries, then the message error count).
    void SetLevelWords(std::vector<int32_t> words);
    // How many whole blocks (126) and headers (125) the program wrote, per preset number.
    int BlocksWritten(int preset) const;
    int HeadersWritten(int preset) const;

    // --- Layouts, for tests that check the bytes
    std::vector<uint8_t> EncodeBlock(const CEmuQ5MSettings& settings, int blockId) const;
    // False when the data is not exactly the block's size.
    bool DecodeBlock(CEmuQ5MSettings& settings, int blockId, const std::vector<uint8_t>& data) const;
    std::vector<uint8_t> ChannelInfo(int channel) const;
    // The model's level maximum (dynamic EQ and compressor) and limiter maximum, in 0.01 dB.
    int32_t MaxLevel() const;
    int32_t LimiterMaxLevel() const;

private:
    // The level report the device sends on its own once the emulated device turns its reports on.
    void InstallLevelReport(CEmulatedDevice& device);
    std::optional<std::vector<CEmuFrame>> Answer(const CEmuFrame& request);
    // Lock held: a stored slot into the current settings, the sections its recall flags leave out kept, the
    // outputs muted unless the flags say not to.
    void Recall(int slot);
    // Lock held: a single-object set (object index = channel, sub-index = object type) into the current
    // settings, and the device's answer under the set's header: the object's report for a gain, delay, filter or
    // limiter, the set itself otherwise; nothing when it names no object of the device.
    std::optional<CEmuFrame> ApplyObjectSet(const CEmuFrame& request);
    // Lock held: the same set made as the device applies its own links, then on every channel of the addressed
    // one's side that its link-mask byte in the current header names: the link carries every field the set altered
    // on the addressed channel, whatever field the frame names, but mute and polarity, which stay per channel, and a
    // gain or delay a linked channel's lock byte locks (bit 7 or bit 0). The matrix has no links. Answered as the
    // addressed channel's set.
    std::optional<CEmuFrame> ApplyLinkedObjectSet(const CEmuFrame& request);

    int32_t m_model;
    int m_inputs;
    CEmulatedDevice* m_device = nullptr;
    mutable std::mutex m_lock;
    std::array<uint8_t, 84> m_info{};
    std::array<CEmuQ5MSettings, kSlots + 1> m_settings;
    std::array<uint8_t, kSlots> m_stored{};
    std::vector<int32_t> m_levels;
    std::array<int, kSlots + 1> m_blocksWritten{};
    std::array<int, kSlots + 1> m_headersWritten{};
};
