#pragma once
// The R7A side of an emulated device: the information record, the current settings and one hundred preset slots
// (each a header and a parameter set), the FIR coefficients and names of every slot, the level words and the
// status record, all settable by a test. Installed on a CEmulatedDevice it answers what the program asks of an
// R7A device (information, preset list, headers, parameter blocks, channel answers, FIR chunks and names, polls),
// takes what the program sends (name, system flag, lock, permissions, input mode, headers, blocks, FIR
// configuration, single-object sets, channel names, routing mode, links, preset store, recall, delete, rename,
// recall flags) into its state and keeps it for the next session, recalls a preset as its recall flags say (the
// outputs muted unless they say not to), and sends its own reports (levels, status, notifications, settings
// changed). The device's own faults (lost, delayed or split replies, dropped connections, malformed frames) stay
// those of CEmulatedDevice. Safe from any thread.

#include "tests/emulator/r7a/CEmuR7ASettings.h"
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

class CEmuR7ADevice : public IEmuPlayedDevice {
public:
    static constexpr int kPresetSlots = 100; // slots 0-99; preset numbers 1-100 on the wire, 0 = current
    static constexpr size_t kInfoSize = 84;
    static constexpr size_t kHeaderSize = 256;
    static constexpr size_t kStatusSize = 60;
    static constexpr int kFirChannels = 8;
    static constexpr int kFirTaps = 1024;
    static constexpr size_t kFirNameSize = 64;
    static constexpr int kLevelWords = 37; // 36 level words, then the message error count

    // Offsets in the information record.
    static constexpr size_t kInfoName = 0;
    static constexpr size_t kInfoMac = 52;
    static constexpr size_t kInfoFirmware = 60;
    static constexpr size_t kInfoSampleRate = 64;
    static constexpr size_t kInfoSystemFlag = 68;
    static constexpr size_t kInfoLock = 72;
    static constexpr size_t kInfoPermissions = 76;
    static constexpr size_t kInfoInputMode = 81;
    static constexpr size_t kInfoCurrentPreset = 83;

    // Offsets in a preset header.
    static constexpr size_t kHeaderName = 0;
    static constexpr size_t kHeaderChannelNames = 64; // 12 x 12 bytes
    static constexpr size_t kHeaderSampleRate = 208;
    static constexpr size_t kHeaderRecallFlags = 216;
    static constexpr size_t kHeaderFirFlags = 220;
    static constexpr size_t kHeaderRoutingMode = 225;
    static constexpr size_t kHeaderFirMode = 226;
    static constexpr size_t kHeaderFirMask = 227;
    static constexpr size_t kHeaderLinks = 228;     // 12 bytes
    static constexpr size_t kHeaderFirDelays = 240; // 8 x int16

    struct Fir {
        std::vector<int32_t> coefficients = std::vector<int32_t>(size_t(kFirChannels) * kFirTaps, 0);
        std::array<std::string, kFirChannels> names;
        friend bool operator==(const Fir&, const Fir&) = default;
    };

    // The family's model codes.
    static bool IsR7AModel(int32_t modelCode);
    // A device in its factory state: the information record of EmuInfoRecord (firmware 1.0.0.100), the model's
    // factory settings in the current settings and every slot, the current header named "Current Settings", no
    // stored preset, every slot's header named "Preset n", FIR not used,
    // silent levels.
    CEmuR7ADevice(int32_t modelCode, const std::array<uint8_t, 6>& mac, const std::string& name);
    // The same from an information answer (int32 model code, 4 bytes, the 84-byte record), as the emulator's
    // device configurations hold it.
    explicit CEmuR7ADevice(const std::vector<uint8_t>& infoAnswer);

    // Installs the answers on the device (before its default answers) and sends the own reports through it.
    // The device must outlive this object's reports; the installed handler shares the state and may outlive it.
    void Attach(CEmulatedDevice& device);
    CEmulatedDevice::RequestHandler Handler() const;
    // IEmuPlayedDevice
    bool ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band = 0) override;
    std::optional<CEmuFrame> PanelSet(int channel, int objectType, int param, int32_t value, int band = 0) override;

    // --- State. Preset number 0 is the current settings, 1-100 the stored slots 0-99.
    int32_t ModelCode() const;
    std::vector<uint8_t> Info() const;
    void SetInfoWord(size_t offset, int32_t value);
    void SetInfoByte(size_t offset, uint8_t value);
    CEmuR7ASettings Settings(int preset) const;
    void SetSettings(int preset, const CEmuR7ASettings& settings);
    std::vector<uint8_t> Header(int preset) const;
    void SetHeader(int preset, std::vector<uint8_t> header);
    bool IsStored(int slot) const;
    void SetStored(int slot, bool stored);
    Fir FirData(int preset) const;
    void SetFirData(int preset, Fir fir);
    std::vector<uint8_t> Status() const;
    void SetStatus(std::vector<uint8_t> status);
    void SetLevelWords(std::vector<int32_t> words);

    // A factory header: the name, channel names "Input A"-"Input D" and "Output 1"-"Output 8", 96000 Hz, every
    // channel linked only with itself, FIR not used.
    static std::vector<uint8_t> FactoryHeader(const std::string& name);

    // --- Reports sent on the device's own initiative (after Attach)
    void SendLevelReport() const;         // 111 with the level words
    void SendStatusReport() const;        // 128 with the status record
    void SendNotify(int32_t value) const; // 129
    void SendSettingsChanged() const;     // 132

private:
    // The level report the device sends on its own once the emulated device turns its reports on.
    void InstallLevelReport(CEmulatedDevice& device) const;

    struct State;
    std::shared_ptr<State> m_state;
    CEmulatedDevice* m_device = nullptr;
};
