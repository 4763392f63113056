/*
 * Builds and runs an R7A device: construction with default current settings and blank presets,
 * model checks by code, preset-slot flags, archive and snapshot transfer, and the queue of
 * messages at session start. Current settings are sent as preset 0 and stored slot s as preset s +
 * 1. Each is sent as its header followed by its blocks in kPresetSendOrder. Session start either
 * asks the device for everything or pushes the local settings. It falls back to asking when locked
 * outputs meet firmware too old for locks.
 */
#include "devices/r7a/CR7ADevice.h"

#include "core/IFamilyHost.h"
#include "devices/shared/DspTilePictures.h"
#include "devices/shared/LoadedSettingsCheck.h"
#include "devices/shared/PresetFiles.h"
#include "devices/shared/PresetSlotsArchive.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>

namespace {

// These defaults hold until the device reports its own values.
constexpr std::int32_t kDefaultSampleRate = 96000;
constexpr std::uint8_t kDefaultStatus82 = 0x40;
// The parts of a preset in the order they are sent: the header, then blocks 0, 1, 3, 4, 2.
constexpr int kPresetSendOrder[] = {DEVCMD_SET_PRESET_HEADER, 0, 1, 3, 4, 2};

} // namespace

bool CR7ADevice::IsR7AModel(std::int32_t modelCode)
{
    // Only these model codes count as R7A. For any other code the device reports zero inputs and
    // outputs.
    return modelCode == 235 || modelCode == 240 || modelCode == 241 || (modelCode >= 301 && modelCode <= 306) ||
           (modelCode >= 311 && modelCode <= 318) || (modelCode >= 320 && modelCode <= 322);
}

std::uint32_t CR7ADevice::TilePictureId(std::int32_t modelCode)
{
    return DspTilePictureId(modelCode);
}

CR7ADevice::CR7ADevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, UsbBridgeHandle bridge)
    : CDSPDevice(owner, type, key, name, mac), m_core(owner)
{
    m_usbHandle = bridge;
    m_info.sampleRate = kDefaultSampleRate;
    m_info.status82 = kDefaultStatus82;
    SetDefaultSettings(m_settings, m_header, "Current Settings");
    CR7ASettings blank;
    for (int slot = 0; slot < kPresetSlots; ++slot)
        SetDefaultSettings(blank, m_presetHeaders[std::size_t(slot)], "Preset " + std::to_string(slot + 1));
    m_presets.SetBlank(blank);
    // The panel is made when it is first asked for (GetControlPanel): most devices of a system are never shown.
}

CR7ADevice::~CR7ADevice() = default;

// ---- preset slots ----

bool CR7ADevice::IsPresetStored(int slot) const
{
    // A slot out of range reads as not stored.
    return slot >= 0 && slot < kPresetSlots && m_presetStored[std::size_t(slot)] != 0;
}

void CR7ADevice::SetPresetStored(int slot, bool stored)
{
    if (slot >= 0 && slot < kPresetSlots)
        m_presetStored[std::size_t(slot)] = stored ? 1 : 0;
}

bool CR7ADevice::IsSelectedPresetStored() const
{
    // The panel's buttons count only a flag of 1 as stored.
    return m_presetStored[std::size_t(m_selectedPreset)] == 1;
}

bool CR7ADevice::HasInputModeSelection() const
{
    const std::int32_t m = m_type;
    // Input mode selection is a subset of the R7A codes: 240, 241, 302 and 303 lack it. Output
    // mode also leaves out 306.
    return m == 235 || m == 301 || (m >= 304 && m <= 306) || (m >= 311 && m <= 318) || (m >= 320 && m <= 322);
}

bool CR7ADevice::HasOutputModeSelection() const
{
    const std::int32_t m = m_type;
    return m == 235 || m == 301 || m == 304 || m == 305 || (m >= 311 && m <= 318) || (m >= 320 && m <= 322);
}

// ---- system file and settings images ----

void CR7ADevice::Serialize(CXPArchive& archive)
{
    CDevice::Serialize(archive);
    SerializeDeviceRecord(archive, "R7A device", *this, m_info, m_settings, m_header, m_presetStored, m_presetHeaders,
                          m_presets);
    // Loaded settings are checked only on load, and the presets are reached through the slot
    // lambda.
    if (archive.IsLoading())
        CheckLoadedSettings(m_core, archive, *this, "R7A", m_settings, m_presetStored,
                            [&](std::size_t slot) -> const CR7ASettings& { return m_presets[slot]; });
}

std::unique_ptr<CSnapshotEntry> CR7ADevice::CreateSettingsImage()
{
    return preset_files::MakeSettingsImage(GetKey(), m_header, m_settings);
}

bool CR7ADevice::ApplySettingsImage(const CSnapshotEntry& image)
{
    // An image keeps the current preset number: it only replaces the settings.
    return preset_files::TakeSettingsImage(image, m_header, m_settings,
                                           [&](const CR7APresetHeader& header, const CR7ASettings& settings) {
                                               // The image's header and settings are taken as the
                                               // current settings, then the panel graphs are
                                               // redrawn.
                                               TakeCurrentSettings(header, settings, false);
                                               RefreshPanelGraphs();
                                           });
}

void CR7ADevice::QueuePresetSettings(int preset)
{
    // A selector for which no message is made is skipped.
    for (int selector : kPresetSendOrder)
        if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(preset, selector))
            QueueMessage(std::move(message));
}

CChangedSettingsMessages CR7ADevice::WatchCurrentSettings()
{
    // The lambda captures this and builds preset-0 block messages when it is called, so it must
    // not outlive the device.
    return CChangedSettingsMessages([this] {
        CChangedSettingsMessages::Messages messages;
        for (int selector : kPresetSendOrder)
            messages.push_back(NewPresetBlockMessage(0, selector));
        return messages;
    });
}

// ---- counts and simple answers ----

int CR7ADevice::GetChannelCount() const
{
    return GetInputCount() + GetOutputCount();
}
int CR7ADevice::GetObjectIndexLimit() const
{
    return kChannels;
}
int CR7ADevice::GetInputCount() const
{
    // A non-R7A code gives zero channels, while GetObjectIndexLimit still answers kChannels.
    return IsR7AModel(m_type) ? kInputs : 0;
}
int CR7ADevice::GetOutputCount() const
{
    return IsR7AModel(m_type) ? kOutputs : 0;
}
int CR7ADevice::GetFirmwareVersion()
{
    return m_info.firmwareVersion;
}

bool CR7ADevice::IsFirmwareUpdateAvailable()
{
    // A firmware version of 0 means not yet known, so no update is offered.
    return m_info.firmwareVersion != 0 && m_core != nullptr &&
           m_info.firmwareVersion < m_core->GetNewestFirmwareVersion(FAMILY_ID);
}

void CR7ADevice::EndRoutingEdit()
{
    m_routingEdit = false;
}

void CR7ADevice::Disconnect()
{
    CDSPDevice::Disconnect();
    // Offline the meters fall and the commands that need the device go.
    if (m_panel && m_panel->IsShown())
        RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}
FamilyId CR7ADevice::GetFamilyId() const
{
    return FAMILY_ID;
}
int CR7ADevice::GetCurrentPreset()
{
    return m_info.GetCurrentPresetIndex();
}
std::uint32_t CR7ADevice::LockWord() const
{
    return m_info.lockWord;
}
std::uint32_t CR7ADevice::PermissionWord() const
{
    return m_info.permissionWord;
}

CParamAddress CR7ADevice::DeviceAddress(std::int32_t paramId) const
{
    return CParamAddress(GetKey(), -1, 0, paramId, 0, 0);
}

// ---- the send queue and the start of a session ----

void CR7ADevice::OnSessionStart(int connectMode)
{
    // Mode 0 pulls everything from the device: its info, its header, each channel's info and its
    // preset list.
    if (connectMode == 0) {
        std::lock_guard lock(GetMutex());
        QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true));
        QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, 0, true));
        for (int channel = 0; channel < kChannels; ++channel)
            QueueMessage(std::make_unique<CDeviceMessage>(channel, -1, DEVCMD_GET_INFO, 0, true));
        QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_LIST, 0, true));
        return;
    }

    const bool locked = m_settings.HasOutputLocks() ||
                        m_presets.AnyOf([](const CR7ASettings& preset) { return preset.HasOutputLocks(); });
    // Version 0 counts as unknown, so locked settings are still sent then.
    if (locked && m_info.firmwareVersion != 0 && m_info.firmwareVersion <= kLastFirmwareWithoutLocks) {
        ShowWarning(0, "Cannot load locked settings into this firmware version. Getting settings from device instead");
        // The session falls back to mode 0, which asks the device for its settings instead of
        // sending local ones.
        OnSessionStart(0);
        return;
    }
    SendName();
    std::lock_guard lock(GetMutex());
    QueuePresetSettings(0);
    QueueFirConfigOf(0);
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true));
    auto settingsSent = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kSettingsSentCommand, 0, true);
    // The settings-sent message gets a 250 timeout only over USB.
    if (GetUsbHandle() != nullptr)
        settingsSent->SetTimeout(250);
    QueueMessage(std::move(settingsSent));
    for (int slot = 0; slot < kPresetSlots; ++slot)
        if (m_presetStored[std::size_t(slot)]) {
            // Stored slot s goes out as preset s + 1, because preset 0 is the current settings.
            QueuePresetSettings(slot + 1);
            QueueFirConfigOf(slot + 1);
        }
}
