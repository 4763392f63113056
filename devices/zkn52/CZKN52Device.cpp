/*
 * Builds a ZKN52 device with its records, answers the family's fixed counts and names, and
 * range-guards every preset-slot accessor. It also stores and restores itself in the system file
 * and applies settings images by queueing the header and every block. The reported firmware number
 * is corrected for one release. Each panel helper checks that the panel exists, so it does nothing
 * until CreatePanel has made it, which GetControlPanel and CheckPanelAccess do on demand.
 */
#include "devices/zkn52/CZKN52Device.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/shared/DspDevicePanel.h"
#include "devices/shared/LoadedSettingsCheck.h"
#include "devices/shared/PresetFiles.h"
#include "devices/shared/PresetSlotsArchive.h"
#include "devices/shared/InformationRecordArchive.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CPresetTarget.h"

#include <memory>
#include <string>

namespace {

// What a device of this family reports for one firmware release that is in truth an older one.
constexpr std::int32_t kMisreportedFirmware = 200154;
constexpr std::int32_t kActualFirmware = 200076;

} // namespace

CZKN52Device::CZKN52Device(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                           const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac), m_core(owner), m_presetHeaders(kSlots)
{
    // The MAC address of a record the device has not yet reported stays zero; the device object keeps its own.
    m_info.mac = CMACAddress();
    // Copied after the MAC is cleared, so the pending network record starts from the same zeroed
    // address.
    m_pendingNetwork = m_info;
    // Must come first: SetBlank and the slot headers below copy from the current settings and
    // header.
    SetDefaultSettings(m_currentSettings, m_currentHeader, "Current Settings");
    // Every slot nobody wrote reads as the family defaults, the current settings' own now; slots 0-29 have the
    // current header's defaults under the names the preset list shows.
    m_presetSettings.SetBlank(m_currentSettings);
    // Only the first 30 slots get named headers, slot 0 being "Preset 1". Slots 30-99 keep the
    // headers the vector was built with.
    for (int slot = 0; slot < kFileSlots; ++slot) {
        CZKN52PresetHeader& header = m_presetHeaders[std::size_t(slot)];
        header = m_currentHeader;
        header.SetName("Preset " + std::to_string(slot + 1));
    }
    // Input names are numbered from 1, so input 0 gets the label ending in 1.
    for (int input = 0; input < kInputs; ++input)
        m_networkInputNames[std::size_t(input)] = "Dante In " + std::to_string(input + 1);
    // The panel is made when it is first asked for (GetControlPanel): most devices of a system are never shown.
}

CZKN52Device::~CZKN52Device() = default;

void CZKN52Device::CreatePanel()
{
    // Every GetControlPanel call comes through here. The helper gets the sample rate and the
    // global-EQ flag along with the panel pointer it fills.
    dsp_panel::MakeOnce(*this, m_core, m_panel, m_info.sampleRate, m_showGlobalEq);
}

void CZKN52Device::SetDefaultSettings(CZKN52Settings& settings, CZKN52PresetHeader& header,
                                      const std::string& name) const
{
    // Output names are numbered from 1: output 0 becomes "Output 1".
    settings.SetFamilyDefaults();
    header.sampleRate = 96000;
    header.channelNamesFlag = 0;
    header.SetDefaultLinkMasks();
    for (int o = 0; o < kOutputs; ++o)
        header.SetChannelName(o, "Output " + std::to_string(o + 1));
    header.SetName(name);
}

// ---- family facts ----

int CZKN52Device::GetNetworkInputCount() const
{
    return kInputs;
}

int CZKN52Device::GetChannelCount() const
{
    // With no local inputs this equals the output count: 16 for types 502, 505 and 507, and 0 for
    // any other type.
    return GetInputCount() + GetOutputCount();
}

int CZKN52Device::GetObjectIndexLimit() const
{
    return kOutputs;
}

int CZKN52Device::GetInputCount() const
{
    return 0;
}

int CZKN52Device::GetOutputCount() const
{
    return m_type == 502 || m_type == 505 || m_type == 507 ? kOutputs : 0;
}

FamilyId CZKN52Device::GetFamilyId() const
{
    return FAMILY_ID;
}

std::string CZKN52Device::GetChannelName(int channel)
{
    return m_currentHeader.GetChannelName(channel);
}

std::string CZKN52Device::GetNetworkInputName(int input) const
{
    // An input outside the range gets an empty name instead of an index.
    return input >= 0 && input < kInputs ? m_networkInputNames[std::size_t(input)] : std::string();
}

bool CZKN52Device::IsChannelOverload(int channel)
{
    // The stored level is divided by 100 before the -1 test, so a stored -50 counts as overload
    // and -100 does not. An offline device never reports overload.
    return IsOnline() && channel >= 0 && channel < kOutputs &&
           m_currentSettings.levelMeters[std::size_t(channel)].level / 100.0 > -1.0;
}

void CZKN52Device::EndRoutingEdit()
{
    m_routingEditing = false;
}

void CZKN52Device::BeginRoutingEdit()
{
    m_routingEditing = true;
}

void CZKN52Device::Disconnect()
{
    CDSPDevice::Disconnect();
    // Cleared so IsFireAlarmMuteActive reads false once disconnected. A repaint is asked for only
    // while the panel is shown.
    m_fireAlarmMute = 0;
    if (m_panel && m_panel->IsShown())
        RepaintPanel();
}

// ---- records ----

const CZKN52Settings* CZKN52Device::GetPresetSettings(int slot) const
{
    // Slots run from 0 to kSlots-1; any other slot gives null.
    return slot >= 0 && slot < kSlots ? &m_presetSettings[std::size_t(slot)] : nullptr;
}

CZKN52Settings* CZKN52Device::EditPresetSettings(int slot)
{
    // Writes go through the slot store's Edit, while reads above use its indexer.
    return slot >= 0 && slot < kSlots ? &m_presetSettings.Edit(std::size_t(slot)) : nullptr;
}

CZKN52PresetHeader* CZKN52Device::GetPresetHeader(int slot)
{
    return slot >= 0 && slot < kSlots ? &m_presetHeaders[std::size_t(slot)] : nullptr;
}

bool CZKN52Device::IsPresetValid(int slot) const
{
    // Only a stored value of exactly 1 counts as valid.
    return slot >= 0 && slot < kSlots && m_presetValid[std::size_t(slot)] == 1;
}

void CZKN52Device::SetPresetValid(int slot, bool valid)
{
    if (slot >= 0 && slot < kSlots)
        m_presetValid[std::size_t(slot)] = valid ? 1 : 0;
}

int CZKN52Device::GetCurrentPreset()
{
    return m_info.GetCurrentPresetSlot();
}

// currentPreset holds a number under kPresetNumberMask and the kPresetChanged flag. Clearing keeps
// the number. Setting needs a nonzero number and is skipped while a device block is applied.
// Either way, nothing happens when the flag already has the wanted state, so the panel is told
// only of a real change.
void CZKN52Device::SetPresetModified(bool modified)
{
    if (!modified) {
        if ((m_info.currentPreset & CZKN52DeviceInfoRecord::kPresetChanged) == 0)
            return;
        m_info.currentPreset &= CZKN52DeviceInfoRecord::kPresetNumberMask;
    } else {
        if (m_applyingDeviceBlock || (m_info.currentPreset & CZKN52DeviceInfoRecord::kPresetNumberMask) == 0 ||
            (m_info.currentPreset & CZKN52DeviceInfoRecord::kPresetChanged) != 0)
            return;
        m_info.currentPreset |= CZKN52DeviceInfoRecord::kPresetChanged;
    }
    if (m_panel)
        NotifyCurrentPresetName();
}

std::string CZKN52Device::GetPresetLabel(int preset)
{
    // A slot that is not valid, including one outside the range, gets a fixed label, so the index
    // below is always in range.
    if (!IsPresetValid(preset))
        return "Invalid Preset";
    return GetName() + " - " + m_presetHeaders[std::size_t(preset)].GetName();
}

void CZKN52Device::ListPresets(std::vector<CPresetTarget>& list)
{
    // All 100 slots are listed when valid, not only the 30 that the system file holds.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!IsPresetValid(slot))
            continue;
        CPresetTarget target;
        target.mac = GetMACAddress();
        target.preset = slot;
        target.deviceKey = GetKey();
        list.push_back(target);
    }
}

// ---- system file ----

void CZKN52Device::Serialize(CXPArchive& archive)
{
    CDevice::Serialize(archive);
    try {
        if (archive.IsStoring()) {
            // The version word leads the record; reading accepts only version 1.
            archive.WriteInt(1);
            SerializeInformationRecord(archive, *this, m_info);
            m_currentSettings.Serialize(archive);
            m_currentHeader.Serialize(archive);
            // The count is written first, so a reader knows how many slot entries follow. It
            // counts only the first 30 slots, matching the loop that writes them.
            std::int32_t count = 0;
            for (int slot = 0; slot < kFileSlots; ++slot)
                count += m_presetValid[std::size_t(slot)] == 1;
            archive.WriteInt(count);
            for (int slot = 0; slot < kFileSlots; ++slot) {
                if (m_presetValid[std::size_t(slot)] != 1)
                    continue;
                archive.WriteInt(slot);
                m_presetHeaders[std::size_t(slot)].Serialize(archive);
                m_presetSettings.Serialize(std::size_t(slot), archive);
            }
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // A record of another version reads nothing more here, but the settings check and the page
        // change below still run.
        if (version == 1) {
            SerializeInformationRecord(archive, *this, m_info);
            m_currentSettings.Serialize(archive);
            m_currentHeader.Serialize(archive);
            std::int32_t count = 0;
            archive.ReadInt(&count);
            // Each entry holds at least its slot word and the two records' version words.
            archive.CheckCount(count, 12);
            for (std::int32_t n = 0; n < count && archive.IsGood(); ++n) {
                std::int32_t slot = -1;
                archive.ReadInt(&slot);
                // Reading accepts any slot up to 99, a wider range than the 30 slots that are
                // written.
                if (slot < 0 || slot >= kSlots)
                    FailStoredSlot(archive, *this, slot);
                m_presetValid[std::size_t(slot)] = 1;
                m_presetHeaders[std::size_t(slot)].Serialize(archive);
                m_presetSettings.Serialize(std::size_t(slot), archive);
            }
        }
    } catch (...) {
        archive.LogFailedRecord("ZKN52 device");
        return;
    }
    CheckLoadedSettings(m_core, archive, *this, "ZKN52", m_currentSettings, m_presetValid,
                        [&](std::size_t slot) -> const CZKN52Settings& { return m_presetSettings[slot]; });
    ShowPanelPage(kPageOutputs1);
}

// ---- settings image ----

std::unique_ptr<CSnapshotEntry> CZKN52Device::CreateSettingsImage()
{
    return preset_files::MakeSettingsImage(GetKey(), m_currentHeader, m_currentSettings);
}

bool CZKN52Device::ApplySettingsImage(const CSnapshotEntry& image)
{
    if (!preset_files::TakeSettingsImage(image, m_currentHeader, m_currentSettings,
                                         [&](const CZKN52PresetHeader& header, const CZKN52Settings& settings) {
                                             m_currentHeader = header;
                                             m_currentSettings = settings;
                                         }))
        return false;
    // Runs only for an accepted image: the EQ-bypass toggles are cleared, the whole settings
    // queued and the current preset forgotten. A refused image returns before any of this.
    m_eqBypassState.fill(0);
    m_eqBypassedBands.fill(0);
    QueueCurrentSettings();
    m_info.currentPreset = 0;
    InvalidatePanelCurves();
    RefreshPanelWindow();
    return true;
}

void CZKN52Device::QueueCurrentSettings()
{
    // Held across the header and all 10 blocks, so other queueing that takes the mutex cannot come
    // between them.
    std::lock_guard guard(GetMutex());
    QueueMessage(BuildBlockMessage(0, kHeaderBlock));
    for (int block = 0; block < kBlocks; ++block)
        QueueMessage(BuildBlockMessage(0, block));
}

// ---- firmware ----

bool CZKN52Device::UploadFile(std::filesystem::path path)
{
    m_firmwarePath = path;
    return StartFirmwareUpload(path, "ZKN52", 7, false);
}

int CZKN52Device::GetFirmwareVersion()
{
    // A reported 200154 gives 200076; any other value passes through unchanged.
    return m_info.firmwareVersion == kMisreportedFirmware ? kActualFirmware : m_info.firmwareVersion;
}

bool CZKN52Device::IsFirmwareUpdateAvailable()
{
    const int version = GetFirmwareVersion();
    // A version of 0 never offers an update, and neither does a device without a host.
    return version != 0 && m_core && version < m_core->GetNewestFirmwareVersion(FAMILY_ID);
}

// ---- panel ----

CBaseControlPanel* CZKN52Device::GetControlPanel()
{
    CreatePanel();
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

CBaseControlPanel* CZKN52Device::FindControlPanel()
{
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

bool CZKN52Device::CheckPanelAccess()
{
    // An unlocked device opens at once, and so does a device locked with restricted access. Only a
    // device locked without restricted access goes on to the lock-out, locked-page and PIN checks.
    if (!IsLocked() || (std::uint32_t(m_info.lockWord) & CZKN52DeviceInfoRecord::kRestrictedAccess) != 0)
        return true;
    // Wrong PINs shut the panel of every model for a while, the one that opens on its locked page too.
    if (m_core && m_core->IsPinLockedOut(*this)) {
        ShowWarning(0, "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
        return false;
    }
    if (m_type == kLockedPageModel) {
        // Its locked page offers only what a locked device allows: no PIN is asked. The panel may not be made yet.
        CreatePanel();
        ShowPanelPage(kPageLocked);
        RefreshPanelWindow();
        return true;
    }
    IUserInterface* ui = IUserInterface::Get();
    // The PIN is the part of the lock word under kPinMask.
    const auto pin = std::int32_t(std::uint32_t(m_info.lockWord) & CZKN52DeviceInfoRecord::kPinMask);
    return ui && ui->CheckDevicePin(this, "Enter PIN number to open control panel", pin, 4);
}

void CZKN52Device::ShowControlPanel()
{
    // The panel is made through GetControlPanel only after access is granted. The locked-page
    // model has its panel made earlier, in CheckPanelAccess.
    if (CheckPanelAccess() && m_core)
        m_core->ShowDevicePanel(GetControlPanel());
}

void CZKN52Device::ShowPanelPage(int page)
{
    if (m_panel)
        m_panel->ShowPage(page);
}

bool CZKN52Device::IsPanelOnPage(int page) const
{
    // False while no panel exists.
    return m_panel && m_panel->GetCurrentPage() == page;
}

void CZKN52Device::ShowCurrentPageAgain()
{
    if (!m_panel)
        return;
    // Shows the current page again, then posts a repaint.
    m_panel->ShowPage(m_panel->GetCurrentPage());
    RepaintPanel();
}

void CZKN52Device::RefreshPanelWindow()
{
    // Needs both the panel and the host. The control panel goes along as the WPARAM, and the
    // message is sent.
    if (m_panel && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}

void CZKN52Device::RepaintPanel()
{
    if (m_panel)
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
}

void CZKN52Device::InvalidatePanelCurves()
{
    if (m_panel)
        m_panel->InvalidateEQCurves();
}

bool CZKN52Device::AreMetersWanted() const
{
    // Meters are wanted only while the panel is shown on page 0 or 1.
    return m_panel && m_panel->IsShown() &&
           (m_panel->GetCurrentPage() == kPageOutputs1 || m_panel->GetCurrentPage() == kPageOutputs2);
}
