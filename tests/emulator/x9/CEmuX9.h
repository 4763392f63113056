#pragma once
// An emulated X9 device: the information record, the current settings and 25 preset slots with their headers,
// the channel answers of a read, the slot list, the two parameter blocks per preset, the meter report in the
// family's word order, the answers to writes, the single-object sets that edit the current settings and the reports
// of changes made at its panel. Its bytes come from its own knowledge of the wire layouts, never from the program's
// classes. Install it on a CEmulatedDevice with Attach; safe from any thread.

#include "tests/emulator/CEmuDspObjects.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The X9 keeps the objects every DSP device of its generation keeps, in the same byte forms inside its blocks; its
// channel answers and its arrangement of the objects are its own.
struct CEmuX9Input {
    EmuGain gain;
    std::array<EmuFilter, 6> bands;
    EmuFilter filter; // the input filter, band 6 of filter frames
    EmuCompressor compressor;
    std::array<EmuDynamicEq, 2> dynamics;
    EmuDelay delay;
};

struct CEmuX9Output {
    EmuGain gain;
    std::array<EmuGain, 2> matrix; // from inputs 0 and 1
    std::array<EmuFilter, 8> bands;
    EmuFilter highPass; // band 8 of filter frames
    EmuFilter lowPass;  // band 9
    std::array<EmuDynamicEq, 2> dynamics;
    EmuLimiter limiter;
    EmuDelay delay;
};

struct CEmuX9Settings {
    std::array<CEmuX9Input, 2> inputs;
    std::array<CEmuX9Output, 4> outputs; // always four, whatever the model
    std::array<uint8_t, 168> header{};
};

class CEmuX9 : public IEmuPlayedDevice {
public:
    static constexpr int kSlots = 25;
    static constexpr int kListSlots = 50;
    static constexpr size_t kInputBlock = 488;
    static constexpr size_t kOutputBlock = 1280;
    static constexpr size_t kInputAnswer = 264;
    static constexpr size_t kOutputAnswer = 357;
    static constexpr size_t kMeterWords = 28;

    // Every value of the current settings and of each slot starts distinct and valid (derived from its place);
    // the slots listed hold presets.
    CEmuX9(int32_t modelCode, std::array<uint8_t, 6> mac, std::string name, std::vector<int> storedSlots = {});

    // The settings a device of the model holds fresh from the factory: the program's own defaults for the family,
    // the header as the emulator makes it.
    static CEmuX9Settings FactorySettings(int32_t modelCode);
    // The current settings and every slot at FactorySettings, each keeping its header. Call before Attach.
    void StartAtFactorySettings();

    static bool IsX9Model(int32_t model) { return OutputCount(model) > 0; }
    static int OutputCount(int32_t model);
    // Top of the compressor and of the limiter range, 0.01 dB.
    static int32_t CompressorMaxLevel(int32_t model);
    static int32_t LimiterMaxLevel(int32_t model);

    CEmuDeviceConfig Config(const std::string& address) const;
    // Installs the answers on the device and sends the own reports through it; the device must outlive them.
    void Attach(CEmulatedDevice& device);
    // The answers, for a caller that hands the requests over itself; this object must outlive the handler's use.
    CEmulatedDevice::RequestHandler Handler();
    // IEmuPlayedDevice: the X9 reports the change with the whole channel, as its channel answer lays it out.
    bool ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band = 0) override;
    std::optional<CEmuFrame> PanelSet(int channel, int objectType, int param, int32_t value, int band = 0) override;
    // How the X9 tells of a change made at it with the single-object `sets`: each channel they name in a frame of
    // its channel answer's layout, as the channel holds it now.
    std::vector<CEmuFrame> ChangeReport(const std::vector<CEmuFrame>& sets) const;
    // A single-object set into the current settings and onto the channels linked with the one it names, as the X9
    // makes a change by itself (at its panel, or a set it makes again): its current preset stays unmarked, where a
    // set the program sends marks it.
    void ApplySet(const CEmuFrame& request);

    // --- State (copies; `preset` 0 = current settings, 1-25 = slot + 1)
    CEmuX9Settings Settings(int preset) const;
    void SetSettings(int preset, const CEmuX9Settings& settings);
    bool IsStored(int slot) const;
    std::vector<uint8_t> InfoRecord() const; // the 84 bytes
    // The rate the device runs at, in Hz (96000 when made): its information record and current settings say it.
    void SetSampleRate(int32_t hz);
    void SetMeterWords(std::vector<int32_t> words);
    // The raw bytes of the last header (125) and blocks (126) the program wrote for a preset; empty when none.
    std::vector<uint8_t> HeaderWritten(int preset) const;
    std::vector<uint8_t> BlockWritten(int preset, int blockId) const;

    // --- Layouts, for tests that check the bytes
    static std::vector<uint8_t> EncodeBlock(const CEmuX9Settings& settings, int blockId);
    // False when the data is not exactly the block's size.
    static bool DecodeBlock(CEmuX9Settings& settings, int blockId, const std::vector<uint8_t>& data);
    std::vector<uint8_t> ChannelAnswer(int channel) const;

private:
    // The level report the device sends on its own once the emulated device turns its reports on.
    void InstallLevelReport(CEmulatedDevice& device);
    std::optional<std::vector<CEmuFrame>> Answer(const CEmuFrame& request);
    // A stored slot into the current settings as its recall flags say; the caller holds the lock.
    void Recall(int slot);

    int32_t m_model;
    int m_outputs;
    CEmulatedDevice* m_device = nullptr;
    mutable std::mutex m_lock;
    std::array<uint8_t, 84> m_info{};
    std::array<CEmuX9Settings, kSlots + 1> m_settings;
    std::array<uint8_t, kListSlots> m_stored{};
    std::vector<int32_t> m_meters;
    std::array<std::vector<uint8_t>, kSlots + 1> m_headersWritten;
    std::array<std::array<std::vector<uint8_t>, 2>, kSlots + 1> m_blocksWritten;
};
