/*
 * Implements the Q5M device's model tables, factory defaults, system-file record, settings
 * snapshots and panel hooks. Model traits come from inclusive ranges of model codes checked by
 * InRanges. The constructor blanks every header, gives the current settings and the first
 * kUsedSlots slot headers their defaults, and gives the preset-slot store its blank record.
 * Serialize and the settings-image pair each write and read their fields in one fixed order, and
 * the two orders differ. Every panel hook first checks m_panel, because GetControlPanel makes the
 * panel only when it is first needed.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "comm/dsp/DynamicsLimits.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DspDevicePanel.h"
#include "devices/shared/LoadedSettingsCheck.h"
#include "devices/shared/PresetSlotsArchive.h"
#include "devices/shared/GainReport.h"
#include "devices/shared/InformationRecordArchive.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "core/IDevicePanel.h"
#include "devices/q5m/Q5MPages.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

// True when model lies inside any inclusive [first, last] pair. For example, 205 against
// {{204,204},{206,207}} misses both pairs and gives false. An empty list also gives false.
bool InRanges(std::int32_t model, std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges)
{
    for (const auto& [first, last] : ranges)
        if (model >= first && model <= last)
            return true;
    return false;
}

// Indexed by band number in SetDefaultSettings, whose loops run to kInputBands and kOutputBands,
// so those counts must not exceed these arrays' lengths.
constexpr std::int32_t kInputBandFrequencies[] = {6350, 12500, 25000, 50000, 100000, 200000};
constexpr std::int32_t kOutputBandFrequencies[] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};

} // namespace

// SetDefaultSettings and GetModelSampleRate read m_type, so they depend on the base constructor
// having stored the model code first.
CQ5MDevice::CQ5MDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, UsbBridgeHandle bridge)
    : CDSPDevice(owner, type, key, name, mac), m_core(owner), m_presetHeaders(kSlots)
{
    m_usbHandle = bridge;
    m_info.sampleRate = 96000;
    m_info.status82 = 64;
    // Zeroes a header's routing, FIR and recall fields and gives it 96000. SetDefaultSettings
    // later overwrites the sample rate with the model's own rate.
    auto blankHeader = [](CQ5MPresetHeader& header) {
        header.sampleRate = 96000;
        header.reserved212 = 0;
        header.recallFlags = 0;
        header.firParameter = 0;
        header.reserved224 = header.routingMode = header.firMode = header.firChannelMask = 0;
    };
    blankHeader(m_currentHeader);
    for (CQ5MPresetHeader& header : m_presetHeaders)
        blankHeader(header);
    SetDefaultSettings(m_currentSettings, m_currentHeader, "Current Settings");
    ClearChannelFlags();
    // Every slot starts as the model's factory settings; the family uses the first kUsedSlots.
    CQ5MSettings blank;
    // Slots from kUsedSlots up to kSlots keep only the blankHeader values and have no name.
    for (int slot = 0; slot < kUsedSlots; ++slot)
        SetDefaultSettings(blank, m_presetHeaders[std::size_t(slot)], "Preset " + std::to_string(slot + 1));
    // Only the settings of the last loop pass reach the store. The loop changes only the headers'
    // names, so every slot shares one default record.
    m_presetSettings.SetBlank(blank);
    // Replaces the 96000 placeholder set above, so a 48 kHz model such as 202 starts at 48000.
    m_info.sampleRate = GetModelSampleRate();
    m_info.lockWord = 0;
    // The panel is made when it is first asked for (GetControlPanel): most devices of a system are never shown.
}

void CQ5MDevice::CreatePanel()
{
    // A panel belongs to the user-interface thread: its pages and layout change only there.
    dsp_panel::MakeOnce(*this, m_core, m_panel, m_info.sampleRate, m_showGlobalEq);
}

CQ5MDevice::~CQ5MDevice() = default;

// ---- model tables ----

int CQ5MDevice::InputCountOf(std::int32_t model)
{
    // Every listed model gets kMaxInputs inputs, and any other code gets 0. For example, 216 falls
    // in {213,218}, while 203 matches no pair.
    return InRanges(model, {{201, 202},
                            {204, 204},
                            {206, 207},
                            {209, 211},
                            {213, 218},
                            {220, 222},
                            {224, 225},
                            {228, 228},
                            {230, 233},
                            {236, 237},
                            {239, 239},
                            {242, 243}})
               ? kMaxInputs
               : 0;
}

int CQ5MDevice::OutputCountOf(std::int32_t model)
{
    // The 8-output list is checked first. Model 210 misses it, then matches {210,211} below and
    // gets 6.
    if (InRanges(model, {{201, 202}, {204, 204}, {209, 209}, {215, 218}, {220, 220}, {224, 224}, {239, 239}}))
        return 8;
    if (InRanges(model, {{206, 207},
                         {210, 211},
                         {213, 214},
                         {221, 222},
                         {225, 225},
                         {228, 228},
                         {230, 233},
                         {236, 237},
                         {242, 243}}))
        return 6;
    // An unlisted model gets no outputs, so GetChannelCount counts only its inputs, which are also
    // 0.
    return 0;
}

std::int32_t CQ5MDevice::GetModelSampleRate(std::int32_t model)
{
    // Listed models run at 48000 and all others at 96000. For example, 201 gets 96000 and 202 gets
    // 48000.
    return InRanges(model, {{202, 202},
                            {206, 207},
                            {210, 211},
                            {213, 216},
                            {220, 222},
                            {224, 225},
                            {228, 228},
                            {230, 233},
                            {236, 237},
                            {242, 243}})
               ? 48000
               : 96000;
}

std::int32_t CQ5MDevice::GetModelMaxLevel() const
{
    return dynamics::ModelMaxLevel(m_type);
}

std::int32_t CQ5MDevice::GetLimiterMaxLevel() const
{
    // Group C models cap the limiter at 1400. Compressors and dynamic-EQ bands still use
    // GetModelMaxLevel.
    return IsModelGroupC() ? 1400 : GetModelMaxLevel();
}

bool CQ5MDevice::HasAESInputs() const
{
    return InRanges(m_type, {{201, 202}, {217, 218}, {220, 220}});
}

bool CQ5MDevice::HasAESOutputs() const
{
    return InRanges(m_type, {{201, 201}, {217, 218}});
}

bool CQ5MDevice::IsLockedSettingsSupported() const
{
    // A firmware version of 0 counts as supported. Otherwise only versions strictly above
    // kLockedSettingsFirmware qualify.
    return m_info.firmwareVersion == 0 || m_info.firmwareVersion > kLockedSettingsFirmware;
}

int CQ5MDevice::GetInputCount() const
{
    return InputCountOf(m_type);
}

int CQ5MDevice::GetOutputCount() const
{
    return OutputCountOf(m_type);
}

int CQ5MDevice::GetChannelCount() const
{
    return GetInputCount() + GetOutputCount();
}

// Fixed at the record's channel count, whatever the model, unlike GetChannelCount.
int CQ5MDevice::GetObjectIndexLimit() const
{
    return CQ5MSettings::kChannels;
}

CBaseControlPanel* CQ5MDevice::FindControlPanel()
{
    // Never creates the panel, so this returns null until GetControlPanel has run once.
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

CBaseControlPanel* CQ5MDevice::GetControlPanel()
{
    // CreatePanel runs on every call, and MakeOnce receives m_panel itself.
    CreatePanel();
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

bool CQ5MDevice::UploadFile(std::filesystem::path path)
{
    return StartFirmwareUpload(path, "Q5M", 7, false);
}

int CQ5MDevice::GetFirmwareVersion()
{
    return m_info.firmwareVersion;
}

bool CQ5MDevice::IsFirmwareUpdateAvailable()
{
    // No update is offered while the version is 0 or there is no host. Otherwise the version must
    // be strictly older than the host's newest for FAMILY_ID.
    return m_info.firmwareVersion != 0 && m_core &&
           m_info.firmwareVersion < m_core->GetNewestFirmwareVersion(FAMILY_ID);
}

void CQ5MDevice::EndRoutingEdit()
{
    m_routingEditActive = 0;
}

void CQ5MDevice::BeginRoutingEdit()
{
    m_routingEditActive = 1;
}

FamilyId CQ5MDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

std::string CQ5MDevice::GetChannelName(int channel)
{
    return m_currentHeader.GetChannelName(channel);
}

int CQ5MDevice::GetCurrentPreset()
{
    return m_info.GetCurrentPresetIndex();
}

void CQ5MDevice::SetPresetModified(bool modified)
{
    // Values from the device or a recall never mark the preset as changed.
    if (modified && m_applyingDeviceData)
        return;
    // The label is refreshed only when MarkPresetModified returns true.
    if (m_info.MarkPresetModified(modified))
        NotifyPresetLabel();
}

CQ5MSettings* CQ5MDevice::GetPresetSettings(int slot)
{
    // Bounded by kSlots (100), not kUsedSlots. Edit gives write access to the slot's own record.
    return slot >= 0 && slot < kSlots ? &m_presetSettings.Edit(std::size_t(slot)) : nullptr;
}

CQ5MPresetHeader* CQ5MDevice::GetPresetHeader(int slot)
{
    return slot >= 0 && slot < kSlots ? &m_presetHeaders[std::size_t(slot)] : nullptr;
}

bool CQ5MDevice::IsPresetValid(int slot) const
{
    // Only a stored byte of exactly 1 counts as valid.
    return slot >= 0 && slot < kSlots && m_presetValid[std::size_t(slot)] == 1;
}

void CQ5MDevice::SetPresetValid(int slot, bool valid)
{
    if (slot >= 0 && slot < kSlots)
        m_presetValid[std::size_t(slot)] = valid ? 1 : 0;
}

// Called by the constructor and again after a settings image is applied, so the bypass-all states
// never carry over into new settings.
void CQ5MDevice::ClearChannelFlags()
{
    m_bypassAll.fill(0);
    m_bypassRestore.fill(0);
}

// ---- defaults and links ----

void CQ5MDevice::SetDefaultSettings(CQ5MSettings& settings, CQ5MPresetHeader& header, const std::string& name) const
{
    const std::int32_t maxLevel = GetModelMaxLevel();
    const std::int32_t limiterMax = GetLimiterMaxLevel();
    // SetDefaults' threshold is shifted up by the model's top level. For example, with maxLevel
    // 2200, a default of -1000 would become 1200.
    auto dynamicDefaults = [maxLevel](CDEQObj& band) {
        band.SetDefaults();
        band.threshold += maxLevel;
        band.maxLevel = maxLevel;
    };
    for (int c = 0; c < CQ5MSettings::kChannels; ++c) {
        settings.gains[std::size_t(c)].SetDefaults();
        settings.delays[std::size_t(c)].SetDefaults();
        // The same -6000 starting level is given to every channel's meter and to every compressor
        // meter below.
        settings.levelMeters[std::size_t(c)].level = -6000;
    }
    for (int i = 0; i < kMaxInputs; ++i) {
        for (int b = 0; b < CQ5MSettings::kInputBands; ++b)
            settings.InputBand(i, b).ResetToFrequency(kInputBandFrequencies[b]);
        settings.inputHighPass[std::size_t(i)].ResetToCrossover(1000, 108, false);
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            dynamicDefaults(settings.InputDynamicBand(i, b));
        CCompressorObj& compressor = settings.compressors[std::size_t(i)];
        compressor.SetDefaults();
        compressor.threshold += maxLevel;
        compressor.maxLevel = maxLevel;
        settings.compressorMeters[std::size_t(i)].level = -6000;
    }
    for (int o = 0; o < kMaxOutputs; ++o) {
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            settings.OutputBand(o, b).ResetToFrequency(kOutputBandFrequencies[b]);
        settings.outputHighPass[std::size_t(o)].ResetToCrossover(1000, 108, false);
        settings.outputLowPass[std::size_t(o)].ResetToCrossover(2000000, 208, true);
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            dynamicDefaults(settings.OutputDynamicBand(o, b));
        CLimiterObj& limiter = settings.limiters[std::size_t(o)];
        limiter.SetDefaults();
        // Uses limiterMax, which is 1400 on group C models and otherwise equals maxLevel.
        limiter.threshold += limiterMax;
        limiter.maxLevel = limiterMax;
        for (int i = 0; i < kMaxInputs; ++i) {
            CGainObj& gain = settings.MatrixGain(i, o);
            gain.SetDefaults();
            // Output 1 is fed by inputs 1 and 3, output 2 by inputs 2 and 4, and so on.
            if (i % 2 != o % 2)
                gain.flags |= 1;
        }
    }
    header.routingMode = 0;
    header.sampleRate = GetModelSampleRate();
    header.SetDefaultLinkMasks();
    const bool lettered = IsModelGroupC();
    for (int i = 0; i < kMaxInputs; ++i)
        header.SetChannelName(i, std::string("Input ") + char('A' + i));
    for (int o = 0; o < kMaxOutputs; ++o)
        header.SetChannelName(kMaxInputs + o,
                              lettered ? std::string("Output ") + char('A' + o) : "Output " + std::to_string(o + 1));
    header.SetName(name);
}

int CQ5MDevice::GetLinkBehaviour(const CParamAddress& address)
{
    // Any parameter addressed to a single channel gets behaviour 1. Only global parameters go on
    // to the id checks below.
    if (address.GetChannel() != -1)
        return 1;
    const std::int32_t id = address.GetParamId();
    if (id == kBypassAllEq || id == kResetEq)
        return 1;
    // Global ids 12-14, 19-28, 30 and 31 get 10, and every other global id gets 2.
    if ((id >= 12 && id <= 14) || (id >= 19 && id <= 28) || id == 30 || id == 31)
        return 10;
    return 2;
}

bool CQ5MDevice::AreChannelsLinked(int a, int b) const
{
    return m_currentHeader.AreChannelsLinked(a, b);
}

void CQ5MDevice::SendGainReport()
{
    // The report's sizes are fixed, so kChannels must not exceed 12 and kMaxOutputs times
    // kMaxInputs must not exceed 32.
    std::array<std::int32_t, 12> channelGains{};
    for (int c = 0; c < CQ5MSettings::kChannels; ++c)
        channelGains[std::size_t(c)] = m_currentSettings.gains[std::size_t(c)].gain;
    std::array<std::int32_t, 32> matrixGains{};
    for (int o = 0; o < kMaxOutputs; ++o)
        for (int i = 0; i < kMaxInputs; ++i)
            matrixGains[std::size_t(o * kMaxInputs + i)] = m_currentSettings.MatrixGain(i, o).gain;
    const std::vector<std::uint8_t> report = BuildGainReport(m_type, m_mac, channelGains, matrixGains);
    // The report is built even without a host, but it is only broadcast when one exists.
    if (m_core != nullptr)
        m_core->BroadcastToRemoteControllers(int(report.size()), report.data());
}

// ---- information text ----

std::string CQ5MDevice::GetInformationText() const
{
    char line[160];
    std::string text = "IP : " + m_ipAddress + "\n";
    const auto& m = m_info.mac;
    // Prints the same six MAC bytes twice, first in decimal and then in hex.
    std::snprintf(line, sizeof line, "MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", m[0], m[1], m[2],
                  m[3], m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5]);
    text += line;
    text += "Sample Rate : " + std::to_string(m_info.sampleRate) + "\n";
    text += "Firmware Version : " + m_info.FirmwareVersionText() + "\n";
    const std::int32_t serial = m_statusReport[14];
    // A zero or -1 serial word is treated as absent and produces no line.
    if (serial != 0 && serial != -1)
        text += "Serial Number : " + std::to_string(serial) + "\n";
    if (m_info.firmwareVersion > kErrorCountFirmware)
        text += "Message Error Count : " + std::to_string(m_messageErrorCount) + "\n";
    return text;
}

void CQ5MDevice::NotifyPanelSampleRate(std::int32_t rate)
{
    if (m_panel)
        m_panel->ApplySampleRate(rate);
}

// ---- system file and settings images ----

void CQ5MDevice::Serialize(CXPArchive& archive)
{
    // The base record comes first, and loading reads it back in the same order.
    CDevice::Serialize(archive);
    try {
        if (archive.IsStoring()) {
            // Stored layout: version, information record, current settings, current header, slot
            // count, then for each valid used slot its index, header and settings.
            archive.WriteInt(1);
            SerializeInformationRecord(archive, *this, m_info);
            m_currentSettings.Serialize(archive);
            m_currentHeader.Serialize(archive);
            std::int32_t count = 0;
            for (int slot = 0; slot < kUsedSlots; ++slot)
                count += m_presetValid[std::size_t(slot)] != 0;
            archive.WriteInt(count);
            for (int slot = 0; slot < kUsedSlots; ++slot) {
                if (m_presetValid[std::size_t(slot)] == 0)
                    continue;
                archive.WriteInt(slot);
                m_presetHeaders[std::size_t(slot)].Serialize(archive);
                m_presetSettings.Serialize(std::size_t(slot), archive);
            }
        } else {
            std::int32_t version = 0;
            archive.ReadInt(&version);
            // Any version other than 1 reads nothing more, but the loaded-settings check below
            // still runs.
            if (version == 1) {
                SerializeInformationRecord(archive, *this, m_info);
                m_currentSettings.Serialize(archive);
                m_currentHeader.Serialize(archive);
                std::int32_t count = 0;
                archive.ReadInt(&count);
                // Each entry holds at least its slot word and the two records' version words.
                archive.CheckCount(count, 12);
                // Stops early once the archive goes bad. Slots not named in the file keep whatever
                // validity flag they had before.
                for (std::int32_t n = 0; n < count && archive.IsGood(); ++n) {
                    std::int32_t slot = -1;
                    archive.ReadInt(&slot);
                    if (slot < 0 || slot >= kSlots)
                        FailStoredSlot(archive, *this, slot);
                    m_presetValid[std::size_t(slot)] = 1;
                    m_presetHeaders[std::size_t(slot)].Serialize(archive);
                    m_presetSettings.Serialize(std::size_t(slot), archive);
                }
            }
        }
    } catch (...) {
        // Any exception while writing or reading ends with a logged record and no rethrow.
        archive.LogFailedRecord("Q5M device");
    }
    // The loaded settings are checked whether or not reading succeeded, with each slot's settings
    // reached through the lambda.
    if (archive.IsLoading())
        CheckLoadedSettings(m_core, archive, *this, "Q5M", m_currentSettings, m_presetValid,
                            [&](std::size_t slot) -> const CQ5MSettings& { return m_presetSettings[slot]; });
    // A panel that already exists returns to its main page after a load.
    if (archive.IsLoading() && m_panel)
        m_panel->ShowPage(Q5MPages::kPageMain);
}

std::unique_ptr<CSnapshotEntry> CQ5MDevice::CreateSettingsImage()
{
    CXPArchive archive;
    archive.WriteInt(1);
    // The header comes before the settings here, the reverse of Serialize, and ApplySettingsImage
    // must read in this order.
    m_currentHeader.Serialize(archive);
    m_currentSettings.Serialize(archive);
    const std::vector<char> bytes = archive.ReadAll();
    // Every family's image counts one byte more than its archive holds.
    std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
    image.push_back(0);
    return std::make_unique<CSnapshotEntry>(m_key, 1, std::move(image));
}

bool CQ5MDevice::ApplySettingsImage(const CSnapshotEntry& image)
{
    // The image writes its version word itself, behind the archive's own (also 1), and counts the one byte more
    // that CreateSettingsImage adds.
    const auto versionOne = [](CXPArchive& archive) {
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // Both the archive's header word and the version word written after it must be 1.
        return archive.GetHeader() == 1 && version == 1;
    };
    // The unary plus turns the capture-free lambda into a plain function pointer. The callback
    // replaces the current header and settings only after TakeSettingsImage accepts the image.
    if (!preset_files::TakeSettingsImage(
            image, m_currentHeader, m_currentSettings,
            [&](const CQ5MPresetHeader& header, const CQ5MSettings& settings) {
                m_currentHeader = header;
                m_currentSettings = settings;
            },
            +versionOne, 1))
        return false;
    ClearChannelFlags();
    // The header block is queued before blocks 0-3 of preset 0, all under the device mutex.
    Lock();
    QueueMessage(NewPresetMessage(0, kHeaderBlock));
    for (int block = 0; block < 4; ++block)
        QueueMessage(NewPresetMessage(0, block));
    Unlock();
    // The applied image becomes preset 0, the current settings.
    m_info.currentPreset = 0;
    MarkPanelGraphsDirty();
    if (m_panel && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    return true;
}

// ---- panel hooks ----

bool CQ5MDevice::IsPanelOnPage(int page) const
{
    // A panel that exists but is hidden never counts as being on any page.
    return m_panel && m_panel->IsShown() && m_panel->GetCurrentPage() == page;
}

void CQ5MDevice::RefreshPanelPage()
{
    if (m_panel)
        m_panel->ShowPage(m_panel->GetCurrentPage());
}

void CQ5MDevice::RepaintPanel()
{
    // The panel's address travels as the message parameter.
    if (m_panel)
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
}

void CQ5MDevice::MarkPanelGraphsDirty()
{
    if (m_panel)
        m_panel->InvalidateAllCurves();
}
