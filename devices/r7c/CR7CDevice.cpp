/*
 * Holds one R7C device's state: the current settings and header, the preset slots with their
 * headers and used flags, the module slots, and the information record the device reports. Preset
 * number 0 means the current settings, and numbers 1 up to kPresetSlots mean the stored slots; the
 * lookups below translate between that numbering and the zero-based slot arrays. The control panel
 * is made on demand, and view changes reach it only when it exists. The device also reads and
 * writes its system-file record, applies settings images, and builds the full message set that
 * sends the current preset to the device.
 */
#include "devices/r7c/CR7CDevice.h"

#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DspDevicePanel.h"
#include "devices/shared/LoadedSettingsCheck.h"
#include "devices/shared/DspTilePictures.h"
#include "devices/shared/PresetFiles.h"
#include "devices/shared/PresetSlotsArchive.h"
#include "devices/shared/R7CModuleSlots.h"
#include "devices/shared/InformationRecordArchive.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CPlatformApp.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace {

// R7C devices alive; the shared tile picture is held while any is.
std::atomic<int> g_liveDevices{0};

} // namespace

CR7CDevice::CR7CDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, UsbBridgeHandle bridge)
    : CDSPDevice(owner, type, key, name, mac),
      m_presetSourceSets(kPresetSlots),
      m_core(owner),
      m_settings(std::make_unique<CR7CSettings>())
{
    // These starting values hold until the device reports its own; a firmware version of 0 keeps
    // IsFirmwareUpdateAvailable false.
    m_usbHandle = bridge;
    m_info.firmwareVersion = 0;
    m_info.sampleRate = 96000;
    m_info.lockWord = 0;
    m_info.permissionWord = 0;
    m_info.status82 = 0x40; // status word 0x400000
    m_info.currentPreset = 0;
    m_sourceSets.SetDefaults();
    // Every module slot gets its default module, a copy of it in m_slotCopies, and is marked
    // unlocked.
    for (std::size_t n = 0; n < kModuleSlots; ++n) {
        InitDefaultModule(m_moduleSlots[n], int(n));
        m_slotCopies[n] = m_moduleSlots[n];
        m_moduleUnlocked[n] = 1;
    }
    for (CR7COutputLocks& locks : m_editedLocks)
        locks.Reset();
    ResetPreset(*m_settings, m_header, "Current Settings");
    m_channelFlags.fill(0);
    m_channelWords.fill(0);
    // Slot headers take one-based names: slot 0 is "Preset 1" and the last slot is "Preset
    // kPresetSlots".
    for (int n = 0; n < kPresetSlots; ++n) {
        m_presetUsed[std::size_t(n)] = 0;
        ResetPresetHeader(m_presetHeaders[std::size_t(n)], "Preset " + std::to_string(n + 1));
    }
    // Binds the current settings' blocks to this device's own lock records in m_currentLocks.
    m_settings->BindLocks(m_currentLocks.data());
    // Counted so that GetLiveDeviceCount reports how many R7C devices exist; the destructor takes
    // the count back.
    ++g_liveDevices;
    m_info.mac = {};
    m_info.unused58 = {};
}

std::shared_ptr<CR7CPresetRecord> CR7CDevice::FactoryPresetRecord()
{
    // Built once, on the first call, with settings reset to their preset defaults; every caller
    // gets a pointer to this same record.
    static const std::shared_ptr<CR7CPresetRecord> factory = [] {
        auto record = std::make_shared<CR7CPresetRecord>();
        ResetPresetSettings(record->settings);
        return record;
    }();
    return factory;
}

void CR7CDevice::CreatePanel()
{
    dsp_panel::MakeOnce(*this, m_core, m_panel, m_info.sampleRate, m_showGlobalEQ);
}

CR7CDevice::~CR7CDevice()
{
    // Pairs with the increment in the constructor.
    --g_liveDevices;
}

int CR7CDevice::GetLiveDeviceCount()
{
    return g_liveDevices.load();
}

std::uint32_t CR7CDevice::TilePictureId(std::int32_t code)
{
    return DspTilePictureId(code);
}

// ---- records ----

CR7CSettings* CR7CDevice::GetPresetSettings(int slot)
{
    // Slots are zero-based; a negative slot or one at kPresetSlots or above gives null instead of
    // indexing past the arrays.
    return slot >= 0 && slot < kPresetSlots ? &m_presets.Edit(std::size_t(slot)).settings : nullptr;
}

CR7CPresetHeader* CR7CDevice::GetPresetHeader(int slot)
{
    return slot >= 0 && slot < kPresetSlots ? &m_presetHeaders[std::size_t(slot)] : nullptr;
}

bool CR7CDevice::IsPresetUsed(int slot) const
{
    return slot >= 0 && slot < kPresetSlots && m_presetUsed[std::size_t(slot)] != 0;
}

void CR7CDevice::SetPresetUsed(int slot, bool used)
{
    // An out-of-range slot is ignored.
    if (slot >= 0 && slot < kPresetSlots)
        m_presetUsed[std::size_t(slot)] = used ? 1 : 0;
}

CR7CSettings* CR7CDevice::SettingsOfPreset(int preset)
{
    // Preset numbers are one above the slot: preset 0 is the current settings and preset 3 is slot
    // 2. A preset past the slots, or a negative one, ends up null through GetPresetSettings.
    return preset == 0 ? m_settings.get() : GetPresetSettings(preset - 1);
}

CR7CPresetHeader* CR7CDevice::HeaderOfPreset(int preset)
{
    return preset == 0 ? &m_header : GetPresetHeader(preset - 1);
}

CR7COutputLocks* CR7CDevice::LocksOfPreset(int preset)
{
    // Preset 0 gives this device's own lock records, preset n gives slot n-1's output lock
    // records, and any other number gives null.
    if (preset == 0)
        return m_currentLocks.data();
    return preset >= 1 && preset <= kPresetSlots ? m_presets.Edit(std::size_t(preset - 1)).locks.outputs.data()
                                                 : nullptr;
}

const CR7CSettings* CR7CDevice::ReadSettingsOfPreset(int preset) const
{
    // Same numbering as SettingsOfPreset, but it reads the slot without calling Edit, so const
    // callers can use it.
    if (preset == 0)
        return m_settings.get();
    return preset >= 1 && preset <= kPresetSlots ? &m_presets[std::size_t(preset - 1)].settings : nullptr;
}

const CR7COutputLocks* CR7CDevice::ReadLocksOfPreset(int preset) const
{
    if (preset == 0)
        return m_currentLocks.data();
    return preset >= 1 && preset <= kPresetSlots ? m_presets[std::size_t(preset - 1)].locks.outputs.data() : nullptr;
}

bool CR7CDevice::GetOutputLimiterModeFlag(int output) const
{
    // False for an output outside 0 to kOutputs-1; otherwise true when the current settings'
    // limiter band mode is non-zero.
    return output >= 0 && output < kOutputs && m_settings->outputs[std::size_t(output)].limiter.bandMode != 0;
}

int CR7CDevice::GetLoadedModuleCount() const
{
    // Counts the module slots that hold a module, that is, whose identifier is not nil.
    return int(std::count_if(m_moduleSlots.begin(), m_moduleSlots.end(),
                             [](const CLibraryModule& m) { return !m.identifier.IsNil(); }));
}

int CR7CDevice::GetModuleSlotCount() const
{
    // Only the model code kModel has module slots, inputs and outputs; any other type reports none
    // of them.
    return m_type == kModel ? kModuleSlots : 0;
}

// ---- counts and small answers ----

int CR7CDevice::GetInputCount() const
{
    return m_type == kModel ? kInputs : 0;
}

int CR7CDevice::GetOutputCount() const
{
    return m_type == kModel ? kOutputs : 0;
}

int CR7CDevice::GetChannelCount() const
{
    // For a type other than kModel this is 0, while GetObjectIndexLimit still answers kChannels.
    return GetInputCount() + GetOutputCount();
}

int CR7CDevice::GetObjectIndexLimit() const
{
    return kChannels;
}

int CR7CDevice::GetNetworkInputCount() const
{
    // The R7C reports no network inputs and no network outputs.
    return 0;
}

int CR7CDevice::GetNetworkOutputCount() const
{
    return 0;
}

bool CR7CDevice::AreChannelsUnlinked(const ModuleChannels&)
{
    // Any module channels given are reported as unlinked.
    return true;
}

FamilyId CR7CDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

std::string CR7CDevice::GetChannelName(int channel)
{
    // Channel names come from the current settings' header.
    return m_header.GetChannelName(channel);
}

void CR7CDevice::EndRoutingEdit()
{
    m_routingEdit = false;
}

void CR7CDevice::BeginRoutingEdit()
{
    m_routingEdit = true;
}

std::uint32_t CR7CDevice::LockWord() const
{
    return m_info.lockWord;
}

std::uint32_t CR7CDevice::PermissionWord() const
{
    return m_info.permissionWord;
}

int CR7CDevice::GetFirmwareVersion()
{
    return m_info.firmwareVersion;
}

bool CR7CDevice::IsFirmwareUpdateAvailable()
{
    // An unknown firmware version of 0, or the lack of a host, never offers an update; otherwise
    // the version is compared with the newest one the host knows for the family.
    return m_info.firmwareVersion != 0 && m_core &&
           m_info.firmwareVersion < m_core->GetNewestFirmwareVersion(FAMILY_ID);
}

CBaseControlPanel* CR7CDevice::GetControlPanel()
{
    // Creates the panel on first use, so this can return a panel where FindControlPanel would
    // return null.
    CreatePanel();
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

CBaseControlPanel* CR7CDevice::FindControlPanel()
{
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

void CR7CDevice::Disconnect()
{
    CDSPDevice::Disconnect();
    // Repaints only a panel that is shown, and only after the base class has disconnected.
    if (m_panel && m_panel->IsShown())
        RepaintPanel();
}

void CR7CDevice::ApplySampleRateToPanel(std::int32_t rate)
{
    if (!m_panel)
        return;
    m_panel->ApplySampleRate(rate);
    RepaintPanel();
}

void CR7CDevice::ShowPage(int page)
{
    // The page is kept in m_view even when there is no panel; the panel is told only when it
    // exists.
    m_view.page = page;
    if (m_panel)
        m_panel->ShowPage(page);
}

void CR7CDevice::SelectChannel(int channel)
{
    // An out-of-range channel changes nothing, not even the remembered selection.
    if (channel < 0 || channel >= kChannels)
        return;
    m_view.selectedChannel = channel;
    if (m_panel)
        m_panel->SelectChannel(channel);
}

void CR7CDevice::SelectEQBand(int band)
{
    m_view.selectedEQBand = band;
    // The panel's band fields are one set: they follow the band now.
    if (m_panel)
        m_panel->SelectChannel(m_view.selectedChannel);
}

void CR7CDevice::RepaintPanel()
{
    // The control panel's address travels as the message parameter.
    if (m_panel)
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
}

void CR7CDevice::RefreshPanelWindow()
{
    // Needs both a panel and a host; like the repaint, it passes the control panel's address as
    // the parameter.
    if (m_panel && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}

// ---- system file ----

void CR7CDevice::Serialize(CXPArchive& archive)
{
    // The base device record comes first. The R7C record after it is version 1: the information
    // record, the current settings, the header, a count of used slots, and then the number, header
    // and settings of each used slot.
    CDevice::Serialize(archive);
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            SerializeInformationRecord(archive, *this, m_info);
            m_settings->Serialize(archive);
            m_header.Serialize(archive);
            // The count and the entries follow one rule, or the record cannot be read back.
            archive.WriteInt(std::int32_t(
                std::count_if(m_presetUsed.begin(), m_presetUsed.end(), [](std::uint8_t used) { return used != 0; })));
            for (int slot = 0; slot < kPresetSlots; ++slot) {
                if (!m_presetUsed[std::size_t(slot)])
                    continue;
                archive.WriteInt(slot);
                m_presetHeaders[std::size_t(slot)].Serialize(archive);
                m_presets.Serialize(std::size_t(slot), archive);
            }
        } else {
            std::int32_t version = 0;
            archive.ReadInt(&version);
            // Any other version reads nothing further, so the current settings and presets keep
            // what they held.
            if (version == 1) {
                SerializeInformationRecord(archive, *this, m_info);
                m_settings->Serialize(archive);
                m_header.Serialize(archive);
                std::int32_t count = 0;
                archive.ReadInt(&count);
                // Stops at the stored count, or as soon as the archive goes bad.
                for (std::int32_t n = 0; n < count && archive.IsGood(); ++n) {
                    std::int32_t slot = -1;
                    archive.ReadInt(&slot);
                    // More entries than slots cannot all be placed either.
                    if (n >= kPresetSlots)
                        archive.FailRecord("more stored presets than the " + std::to_string(kPresetSlots) +
                                           " slots of \"" + GetName() + "\"");
                    // A stored slot number outside the slot range is handed to FailStoredSlot.
                    if (slot < 0 || slot >= kPresetSlots)
                        FailStoredSlot(archive, *this, slot);
                    // Loading marks slots as used but never clears one, so a slot absent from the
                    // record keeps its earlier flag.
                    m_presetUsed[std::size_t(slot)] = 1;
                    m_presetHeaders[std::size_t(slot)].Serialize(archive);
                    m_presets.Serialize(std::size_t(slot), archive);
                }
            }
        }
    } catch (...) {
        // An exception anywhere in the record is logged here rather than passed on, and the check
        // below still runs on whatever was read.
        archive.LogFailedRecord("R7C device");
    }
    if (!archive.IsStoring()) {
        // After loading, the current settings and each used slot's settings are checked, and the
        // panel returns to page kInputProc.
        CheckLoadedSettings(m_core, archive, *this, "R7C", *m_settings, m_presetUsed,
                            [&](std::size_t slot) -> const CR7CSettings& { return m_presets[slot].settings; });
        ShowPage(CR7CPanelState::kInputProc);
    }
}

// ---- settings images ----

std::unique_ptr<CSnapshotEntry> CR7CDevice::CreateSettingsImage()
{
    return preset_files::MakeSettingsImage(GetKey(), m_header, *m_settings);
}

bool CR7CDevice::ApplySettingsImage(const CSnapshotEntry& image)
{
    // A false return from TakeSettingsImage ends the method before any flags are cleared, messages
    // queued or views refreshed.
    if (!preset_files::TakeSettingsImage(image, m_header, *m_settings,
                                         [&](const CR7CPresetHeader& header, const CR7CSettings& settings) {
                                             m_header = header;
                                             *m_settings = settings;
                                         }))
        return false;
    // The remembered per-channel flags and words describe the settings just replaced, so they are
    // cleared.
    m_channelFlags.fill(0);
    m_channelWords.fill(0);
    {
        // The whole current preset is queued under the device mutex; the preset number then drops
        // back to 0, the current settings.
        std::lock_guard lock(GetMutex());
        QueueCurrentPreset();
    }
    m_info.currentPreset = 0;
    // With no panel, nothing is redrawn.
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        m_panel->InvalidateDEQCurves();
        m_panel->RefreshCompressorGraphs();
        RefreshPanelWindow();
    }
    return true;
}

void CR7CDevice::QueueCurrentPreset()
{
    // Queues each message of the current preset in order, then the FIR data of preset 0.
    for (std::unique_ptr<CDeviceMessage>& message : CurrentPresetMessages())
        QueueMessage(std::move(message));
    QueueFirOf(0);
}

CChangedSettingsMessages::Messages CR7CDevice::CurrentPresetMessages()
{
    // Preset 0's message set is its info, one block for every channel, output lock records only
    // for channels kInputs up to kChannels-1, and one message per module slot. So kChannels
    // channels give kChannels block messages but only kChannels minus kInputs lock messages.
    CChangedSettingsMessages::Messages messages;
    messages.push_back(NewPresetInfoMessage(0));
    for (int channel = 0; channel < kChannels; ++channel)
        messages.push_back(NewChannelBlockMessage(channel, 0));
    for (int channel = kInputs; channel < kChannels; ++channel)
        messages.push_back(NewOutputLocksMessage(channel, 0));
    for (int slot = 0; slot < kModuleSlots; ++slot)
        messages.push_back(NewModuleSlotMessage(slot, 0));
    return messages;
}

CChangedSettingsMessages CR7CDevice::WatchCurrentSettings()
{
    // The watcher keeps this method's message builder. The clipboard paste takes a watcher before
    // it changes any settings and calls QueueChanged on it afterwards.
    return CChangedSettingsMessages([this] { return CurrentPresetMessages(); });
}
