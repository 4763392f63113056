#pragma once

#include "comm/CDSPDevice.h"
#include "comm/CDeviceInfoRecord.h"
#include "devices/r7a/CR7APresetHeader.h"
#include "devices/r7a/CR7ASettings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CCore;

// An R7A processor or amplifier DSP (four inputs, eight outputs), also reachable over the USB-to-SPI bridge. It
// holds the device's information record, its current settings and header and one hundred preset slots, stores
// itself in the system file, gives and applies settings images, and decides what a session exchanges first.
//
// Threads: the records belong to the user-interface thread, where the receive handlers run too. The device mutex
// guards the send queue: every QueueMessage is made under it.
class CR7ADevice : public CDSPDevice
{
public:
    static constexpr int FAMILY_ID = 2;
    static constexpr int kInputs = CR7ASettings::kInputs;
    static constexpr int kOutputs = CR7ASettings::kOutputs;
    static constexpr int kChannels = CR7ASettings::kChannels;
    static constexpr int kPresetSlots = 100;
    static constexpr int kStatusRecordSize = 60;
    // The top of the level ranges, 0.01 dB.
    static constexpr std::int32_t kMaxLevel = 2200;
    // Sent after the document's settings at the start of a session; what the device answers is not used.
    static constexpr std::int32_t kSettingsSentCommand = 124;
    // Newest firmware that cannot take settings with output locks.
    static constexpr std::int32_t kLastFirmwareWithoutLocks = 100120;
    // Device-level parameter the panel's load progress is bound to.
    static constexpr std::int32_t kLoadProgressParam = 38;

    CR7ADevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac,
               UsbBridgeHandle bridge);
    ~CR7ADevice() override;

    // True for the model codes of the family.
    static bool IsR7AModel(std::int32_t modelCode);
    // The PNG resource of the model's picture on the system-view tile.
    static std::uint32_t TilePictureId(std::int32_t modelCode);

    // ---- model features ----
    // The model offers the mode selectors of the input pairs ("Inputs A&B", "Inputs C&D").
    bool HasInputModeSelection() const;
    // The model offers the mode selectors of the output pairs ("Outputs 1&2" to "Outputs 7&8").
    bool HasOutputModeSelection() const;

    // ---- preset slots 0-99; false or nothing outside them ----
    bool IsPresetStored(int slot) const;
    void SetPresetStored(int slot, bool stored);

    // ---- channel links, defaults, gain report ----
    // Whether channels a and b belong to one link group of the current header (a channel with its own bit set is
    // linked with itself); false across inputs and outputs and outside 0-11.
    bool AreChannelsLinked(std::int32_t a, std::int32_t b) const;
    // Fills the records given (not necessarily the device's own) with the family's factory defaults; the
    // header's int32 at 212, its recall flags and its byte at 224 keep their values.
    void SetDefaultSettings(CR7ASettings& settings, CR7APresetHeader& header, const std::string& name) const;
    // Sends the channel and matrix gains to every wall controller of the system; nothing without one. UI thread.
    void SendGainReport();

    // ---- device messages and texts ----
    // Queues DEVCMD_SET_NAME with the name cut to 49 bytes. Takes the device mutex.
    void SendName();
    // Queues DEVCMD_SET_ROUTING (channel names, routing mode) and DEVCMD_SET_LINKS. Takes the device mutex.
    void SendRouting();
    // Gives the rate to the panel's EQ graphs and lays it out again; nothing while the device has no panel.
    void ApplySampleRateToPanel(std::int32_t rate);
    // The information text of the panel's system page, one line per item.
    std::string GetInfoText() const;
    std::int32_t GetMaxLevel() const { return kMaxLevel; }
    // The level used for compressor and dynamic-EQ thresholds: 1000 for model 216, else 2200.
    std::int32_t GetModelMaxLevel() const;
    // The serial number of the last status report; 0 or -1 when none.
    std::int32_t GetSerialNumber() const;

    // CDevice
    void Serialize(CXPArchive& archive) override;
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override;
    void ApplySettingsImage(const CSnapshotEntry& image) override;
    int GetChannelCount() const override;
    int GetObjectIndexLimit() const override;
    int GetInputCount() const override;
    int GetOutputCount() const override;
    bool IsChannelOverload(int channel) override;
    void Disconnect() override;
    void OnBulkReply() override;
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    void EndRoutingEdit() override;
    int GetFamilyId() const override;
    int GetLinkBehaviour(const CParamAddress& address) override;
    int GetCurrentPreset() override;
    std::string GetPresetLabel(int preset) override;
    void ListPresets(std::vector<CPresetTarget>& list) override;
    std::string GetGainLabel(int channel, int secondIndex, int kindWord) override;
    int ListGains(std::vector<CItemTarget>& list, int group) override;
    std::string GetMuteLabel(int channel, int secondIndex, int kindWord) override;
    void ListMutes(std::vector<CItemTarget>& list) override;
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override;
    void OnSessionStart(int connectMode) override;

    // ---- records: plain values that the family's code reads and writes directly ----
    CDeviceInfoRecord m_info;
    CR7APresetHeader m_header; // of the current settings
    std::array<CR7APresetHeader, kPresetSlots> m_presetHeaders;
    std::array<std::uint8_t, kPresetSlots> m_presetStored{};
    std::vector<CR7ASettings> m_presets = std::vector<CR7ASettings>(kPresetSlots);
    CR7ASettings m_settings; // what the device runs now
    bool m_applyingPreset = false;
    bool m_routingEdit = false;
    std::array<std::uint8_t, kChannels> m_eqBypassAll{};
    std::array<std::uint32_t, kChannels> m_eqBypassRestore{};
    std::array<std::uint8_t, kStatusRecordSize> m_status{}; // last status report; serial number at byte 56
    std::int32_t m_messageErrorCount = 0;
    std::int32_t m_selectedPreset = 0;
    std::filesystem::path m_firmwarePath; // the file last chosen for a firmware upgrade

protected:
    // CDSPDevice
    std::uint32_t LockWord() const override;
    std::uint32_t PermissionWord() const override;

private:
    // The reply wait of the name and routing messages: longer over the bridge.
    std::int32_t ConfigurationReplyWait() const;
    // A device-level address of this device.
    CParamAddress DeviceAddress(std::int32_t paramId) const;

    CCore* m_core = nullptr;
};
