/*
 * Builds an R7B device with its model's default settings and blank preset slots, and answers the
 * simple questions the program asks of it: which model codes belong to the family, how many
 * channels a model has, which panel page is shown and which slots are stored. The panel is made
 * only on first request, on the user-interface thread, and every panel query treats a missing
 * panel as nothing shown. Serialize keeps the device record in the system file and checks loaded
 * settings, while settings images go through the shared preset-file helpers. QueuePresetSettings
 * and SendRouting turn the records into device messages, which are queued under the device mutex.
 */
#include "devices/r7b/CR7BDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/CFamilyViews.h"
#include "core/IFamilyHost.h"
#include "core/ParamRouting.h"
#include "devices/r7b/R7BCommands.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "devices/shared/PresetFiles.h"
#include "devices/shared/LoadedSettingsCheck.h"
#include "devices/shared/PresetSlotsArchive.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CPlatformApp.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>

bool CR7BDevice::IsR7BModel(std::int32_t modelCode)
{
    // Any code not listed here gives zero inputs, outputs and network channels in the counts
    // below.
    return modelCode == 501 || modelCode == 506 || modelCode == 508 || (modelCode >= 511 && modelCode <= 514) ||
           (modelCode >= 521 && modelCode <= 526);
}

std::uint32_t CR7BDevice::ModelPictureId(std::int32_t modelCode)
{
    // Any other code, including one that is not an R7B model, gets the last picture.
    if (modelCode == 506 || modelCode == 525 || modelCode == 526)
        return 4116;
    if ((modelCode >= 511 && modelCode <= 514) || (modelCode >= 521 && modelCode <= 524))
        return 4074;
    return 4081;
}

CR7BDevice::CR7BDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac), m_core(owner)
{
    // The defaults must be in m_settings before SetBlank copies them, and in m_header before the
    // slot headers copy it.
    SetDefaultSettings(m_settings, m_header, "Current Settings");
    // Every slot nobody wrote reads as the model's defaults, the current settings' own now, and keeps no record of
    // its own; the slots' headers are the current header's defaults under their own names.
    m_presets.SetBlank(m_settings);
    for (std::size_t slot = 0; slot < kPresetSlots; ++slot) {
        m_presetHeaders[slot] = m_header;
        // Slot 0 is named "Preset 1" and slot 99 "Preset 100".
        m_presetHeaders[slot].SetName("Preset " + std::to_string(slot + 1));
    }
    // The network-settings copy starts out equal to the information record.
    m_networkSettings = m_info;
}

CR7BDevice::~CR7BDevice() = default;

void CR7BDevice::SetDefaultSettings(CR7BSettings& settings, CR7BPresetHeader& header, const std::string& name) const
{
    r7b::SetDefaultSettings(settings, header, name, IsAmplifierModel());
}

// ---- panel ----

void CR7BDevice::CreatePanel()
{
    // A panel belongs to the user-interface thread and is made when it is first asked for: a device that is never
    // shown (most of a large system) keeps no controls.
    if (m_panel || !CPlatformApp::IsUiThread())
        return;
    // The panel stays null when no maker is registered for the family; every panel query below
    // then answers as if nothing were shown.
    m_panel = CFamilyViewRegistry::Instance().MakePanel(*this, m_core);
    if (m_panel)
        m_panel->ApplySampleRate(m_info.sampleRate);
}

CBaseControlPanel* CR7BDevice::FindControlPanel()
{
    // Unlike GetControlPanel, this never makes the panel, so it gives null for a device that has
    // never been shown.
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

CBaseControlPanel* CR7BDevice::GetControlPanel()
{
    CreatePanel();
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

bool CR7BDevice::IsInputMeterPageShown() const
{
    // The mixer page counts as showing both the input and the output meters.
    return m_panel && m_panel->IsShown() &&
           (m_panel->GetCurrentPage() == kPageInputs || m_panel->GetCurrentPage() == kPageMixer);
}

bool CR7BDevice::IsOutputMeterPageShown() const
{
    return m_panel && m_panel->IsShown() &&
           (m_panel->GetCurrentPage() == kPageOutputs || m_panel->GetCurrentPage() == kPageMixer);
}

bool CR7BDevice::IsDEQChannelShown(int channel) const
{
    return m_panel && m_panel->IsShown() && m_panel->GetCurrentPage() == kPageDEQ &&
           m_panel->GetSelectedChannel() == channel;
}

// ---- counts and simple answers ----

int CR7BDevice::GetInputCount() const
{
    if (!IsR7BModel(m_type))
        return 0;
    // The amplifier models report four inputs, although the settings keep eight.
    return IsAmplifierModel() ? 4 : kInputs;
}

int CR7BDevice::GetOutputCount() const
{
    return IsR7BModel(m_type) ? kOutputs : 0;
}

int CR7BDevice::GetNetworkInputCount() const
{
    // Model 508 has no network audio; every other R7B model has eight network channels each way.
    return IsR7BModel(m_type) && !IsModel508() ? 8 : 0;
}

int CR7BDevice::GetNetworkOutputCount() const
{
    return GetNetworkInputCount();
}

int CR7BDevice::GetChannelCount() const
{
    return GetInputCount() + GetOutputCount();
}

int CR7BDevice::GetObjectIndexLimit() const
{
    // The limit stays at kChannels on every model, the amplifier models included.
    return kChannels;
}

std::int32_t CR7BDevice::GetChannelMaxLevel(int channel) const
{
    // Only channels 8-11 of the amplifier models get the lower top; channel 12, for example, gets
    // kMaxLevel.
    return IsAmplifierModel() && channel >= kInputs && channel < kInputs + 4 ? kAmplifierOutputMaxLevel : kMaxLevel;
}

FamilyId CR7BDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

int CR7BDevice::GetFirmwareVersion()
{
    return m_info.firmwareVersion;
}

bool CR7BDevice::IsFirmwareUpdateAvailable()
{
    // A version of 0 never offers an update. Both versions are compared as unsigned values.
    return m_info.firmwareVersion != 0 && m_core != nullptr &&
           std::uint32_t(m_info.firmwareVersion) < std::uint32_t(m_core->GetNewestFirmwareVersion(FAMILY_ID));
}

void CR7BDevice::BeginRoutingEdit()
{
    m_keepRoutingMode = true;
}

void CR7BDevice::EndRoutingEdit()
{
    m_keepRoutingMode = false;
}

int CR7BDevice::GetCurrentPreset()
{
    return m_info.GetCurrentPresetIndex();
}

std::string CR7BDevice::GetChannelName(int channel)
{
    return m_header.GetChannelName(channel);
}

std::uint32_t CR7BDevice::LockWord() const
{
    return std::uint32_t(m_info.lockWord);
}

std::uint32_t CR7BDevice::PermissionWord() const
{
    return std::uint32_t(m_info.permissionMask);
}

bool CR7BDevice::IsPresetStored(int slot) const
{
    // Any slot outside 0-99 reads as not stored, and SetPresetStored ignores it.
    return slot >= 0 && slot < kPresetSlots && m_presetStored[std::size_t(slot)] != 0;
}

void CR7BDevice::SetPresetStored(int slot, bool stored)
{
    if (slot >= 0 && slot < kPresetSlots)
        m_presetStored[std::size_t(slot)] = stored ? 1 : 0;
}

void CR7BDevice::SetPresetModified(bool modified)
{
    // The current-preset byte holds the preset number in its number bits and the changed mark in a
    // separate bit.
    std::uint8_t& current = m_info.currentPreset;
    if (!modified) {
        // Clearing a mark that is already clear returns before any panel notice.
        if ((current & CR7BDeviceInfoRecord::kPresetChanged) == 0)
            return;
        current &= std::uint8_t(~CR7BDeviceInfoRecord::kPresetChanged);
    } else {
        // Values the program applies itself (a report of the device, a recall) never mark the preset as changed.
        if (m_applying || (current & CR7BDeviceInfoRecord::kPresetNumberMask) == 0 ||
            (current & CR7BDeviceInfoRecord::kPresetChanged) != 0)
            return;
        // For example, preset number 3 without the mark gains it, while with no preset current
        // (number 0) nothing is marked.
        current |= CR7BDeviceInfoRecord::kPresetChanged;
    }
    // The panels repaint whatever shows the current preset's name and its changed mark.
    if (m_panel)
        ParamRouting::NotifyParamChanged(GetValue(CParamAddress(GetKey(), -1, 0, kCurrentPresetNameParam, 0, 0)));
}

// ---- system file and settings images ----

void CR7BDevice::Serialize(CXPArchive& archive)
{
    CDevice::Serialize(archive);
    // A failed read or write of the record returns before the loaded-settings check and the page
    // reset.
    if (!SerializeDeviceRecord(archive, "R7B device", *this, m_info, m_settings, m_header, m_presetStored,
                               m_presetHeaders, m_presets))
        return;
    if (archive.IsLoading())
        CheckLoadedSettings(m_core, archive, *this, "R7B", m_settings, m_presetStored,
                            [&](std::size_t slot) -> const CR7BSettings& { return m_presets[slot]; });
    // A loaded system starts its panel on the first page; a save leaves an open panel where it is.
    if (m_panel && archive.IsLoading())
        m_panel->ShowPage(IsAmplifierModel() ? kPageMixer : kPageInputs);
}

std::unique_ptr<CSnapshotEntry> CR7BDevice::CreateSettingsImage()
{
    return preset_files::MakeSettingsImage(GetKey(), m_header, m_settings);
}

bool CR7BDevice::ApplySettingsImage(const CSnapshotEntry& image)
{
    return preset_files::TakeSettingsImage(image, m_header, m_settings,
                                           [&](const CR7BPresetHeader& header, const CR7BSettings& settings) {
                                               ApplyLoadedPreset(header, settings, false);
                                               // An image applied leaves no preset current, as on every family.
                                               m_info.currentPreset = 0;
                                           });
}

void CR7BDevice::QueuePresetSettings(int preset)
{
    // MakeBlockMessage gives null for a preset outside 0-100, and such messages are skipped. The
    // header always goes ahead of blocks 0-6.
    if (auto header = MakeBlockMessage(preset, kHeaderBlock))
        QueueMessage(std::move(header));
    for (int block = 0; block < kParameterBlocks; ++block)
        if (auto message = MakeBlockMessage(preset, block))
            QueueMessage(std::move(message));
}

// ---- routing messages ----

void CR7BDevice::SendRouting()
{
    constexpr std::int32_t kReplyWait = 50;
    // {byte count 193, the sixteen 12-byte channel names, the routing mode}
    std::vector<std::uint8_t> routing(4 + kChannels * CR7BPresetHeader::kChannelNameSize + 1);
    // The count leaves out its own four bytes: the 197 bytes in all, minus 4.
    boost::endian::store_little_s32(routing.data(), std::int32_t(routing.size() - 4));
    std::size_t at = 4;
    // Each name field is copied whole, so the names fill the bytes back to back and the mode byte
    // lands directly after the last one.
    for (const auto& field : m_header.channelNames) {
        std::copy(field.begin(), field.end(), routing.begin() + std::ptrdiff_t(at));
        at += field.size();
    }
    routing[at] = m_header.GetRoutingMode();
    auto names = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_ROUTING,
                                                  std::int32_t(routing.size()), routing.data());
    auto links = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_LINKS,
                                                  std::int32_t(m_header.arrays[0].size()), m_header.arrays[0].data());
    names->SetTimeout(kReplyWait);
    links->SetTimeout(kReplyWait);
    // The messages are built without the mutex; it is held only while both are queued, names
    // before links.
    std::lock_guard lock(GetMutex());
    QueueMessage(std::move(names));
    QueueMessage(std::move(links));
}
