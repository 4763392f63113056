/*
 * Implements the X9 device's own behaviour. Model tables turn a model code into channel counts,
 * level tops and a firmware line. The constructor seeds the information record, headers and preset
 * slots with defaults. Slot accessors send slots 0-24 to m_presets and 25-49 to m_laterPresets.
 * The current-preset byte carries the changed mark, and the device's record is written to and read
 * from the system file. The panel is made lazily by GetControlPanel, and every panel hook does
 * nothing while m_panel is null.
 */
#include "devices/x9/CX9Device.h"
#include "devices/shared/LoadedSettingsCheck.h"
#include "devices/shared/InformationRecordArchive.h"
#include "devices/shared/PresetSlotsArchive.h"

#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/x9/X9Pages.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CPlatformApp.h"

#include <cstdio>
#include <string>

namespace {

// Entry b is band b's start frequency in ResetSettingsRecord, so each table must hold at least
// CX9Settings::kInputBands or kOutputBands entries.
constexpr std::int32_t kInputBandFrequencies[] = {6350, 12500, 25000, 50000, 100000, 200000};
constexpr std::int32_t kOutputBandFrequencies[] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};

bool IsTwoOutputModel(std::int32_t model)
{
    return model == 203 || model == 205 || model == 208 || model == 219;
}

bool IsFourOutputModel(std::int32_t model)
{
    return model == 223 || model == 226 || model == 227 || model == 229 || model == 234 || model == 238;
}

bool IsLowHeadroomModel(std::int32_t model)
{
    return model == 223 || model == 229;
}

} // namespace

// m_type is set by the CDSPDevice base before the body runs, and ResetSettings reads the model's
// level tops from it, so the defaults below already fit the model.
CX9Device::CX9Device(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                     const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac), m_core(owner), m_presetHeaders(kSlots)
{
    // A firmware version of 0 keeps IsFirmwareUpdateAvailable false until a real version is stored
    // here.
    m_info.firmwareVersion = 0;
    m_info.sampleRate = 96000;
    m_info.systemFlag = 0;
    m_info.lockWord = 0;
    m_info.permissionWord = 0;
    m_info.status80 = 0;
    m_info.status82 = 0;
    m_info.currentPreset = 0;
    // Starts with no current preset, so GetCurrentPresetSlot gives -1 and SetPresetModified does
    // nothing.
    SetCurrentPresetByte(kNoPreset);
    // The sample rates are set before the resets because ResetHeader keeps a header's sample rate.
    m_currentHeader.sampleRate = 96000;
    for (CX9PresetHeader& header : m_presetHeaders)
        header.sampleRate = 96000;
    ResetSettings(m_currentSettings, m_currentHeader, "Current Settings");
    // The model-default record that unwritten slots 0-24 read as; slots 25-49 read as
    // PlainSettings instead.
    CX9Settings blank;
    ResetSettingsRecord(blank);
    m_presets.SetBlank(blank);
    // Only the 25 protocol slots get full header defaults (link masks and channel names); the loop
    // below names all 50.
    for (int slot = 0; slot < kProtocolSlots; ++slot)
        ResetHeader(m_presetHeaders[std::size_t(slot)], "Preset " + std::to_string(slot + 1));
    m_info.mac = {};
    m_info.unused58 = {};
    for (int slot = 0; slot < kSlots; ++slot)
        m_presetHeaders[std::size_t(slot)].SetName("Preset " + std::to_string(slot + 1));
}

CX9Device::~CX9Device() = default;

void CX9Device::CreatePanel()
{
    // Made when first asked for, on the user-interface thread only: a system of devices nobody opened keeps no
    // panels, and a device made on another thread gets its panel when the user-interface thread asks.
    if (m_panel || !CPlatformApp::IsUiThread())
        return;
    m_panel = CFamilyViewRegistry::Instance().MakePanel(*this, m_core);
    ApplySampleRateToPanel();
}

// ---- model tables ----

int CX9Device::InputCountOf(std::int32_t model)
{
    // Each known model has two inputs: 226 gives 2 inputs + 4 outputs; an unknown code gives 0 +
    // 0.
    return IsTwoOutputModel(model) || IsFourOutputModel(model) ? 2 : 0;
}

int CX9Device::OutputCountOf(std::int32_t model)
{
    return IsTwoOutputModel(model) ? 2 : IsFourOutputModel(model) ? 4 : 0;
}

// Model 223 gives 1200, 226 gives 2200, and an unknown code gives 0 before the low-headroom test.
std::int32_t CX9Device::CompressorMaxLevelOf(std::int32_t model)
{
    if (InputCountOf(model) == 0)
        return 0;
    return IsLowHeadroomModel(model) ? 1200 : 2200;
}

std::int32_t CX9Device::LimiterMaxLevelOf(std::int32_t model)
{
    if (InputCountOf(model) == 0)
        return 0;
    return IsLowHeadroomModel(model) ? 1200 : 1400;
}

int CX9Device::FirmwareLineOf(std::int32_t model)
{
    switch (model) {
    case 203:
    case 205:
    case 208:
        return 1;
    case 219:
        return 2;
    case 223:
    case 229:
        return 3;
    case 226:
    case 227:
    case 234:
    case 238:
        return 4;
    default:
        return 0;
    }
}

int CX9Device::GetInputCount() const
{
    return InputCountOf(m_type);
}

int CX9Device::GetOutputCount() const
{
    return OutputCountOf(m_type);
}

// This count bounds the levelMeters index in GetChannelLevel, e.g. channels 0-5 for a four-output
// model.
int CX9Device::GetChannelCount() const
{
    return GetInputCount() + GetOutputCount();
}

// The same limit for every model, since each settings record holds kChannelSlots channels whatever
// the model has.
int CX9Device::GetObjectIndexLimit() const
{
    return CX9Settings::kChannelSlots;
}

FamilyId CX9Device::GetFamilyId() const
{
    return FAMILY_ID;
}

std::string CX9Device::GetChannelName(int slot)
{
    return m_currentHeader.GetChannelName(slot);
}

// May still return null when called off the user-interface thread before a panel exists.
// FindControlPanel never creates one.
CBaseControlPanel* CX9Device::GetControlPanel()
{
    CreatePanel();
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

CBaseControlPanel* CX9Device::FindControlPanel()
{
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

void CX9Device::ShowControlPanel()
{
    if (m_core)
        m_core->ShowDevicePanel(GetControlPanel());
}

// ---- records ----

CX9Settings* CX9Device::GetPresetSettings(int slot)
{
    // Null outside 0-49; EditSlotSettings itself does no range test.
    return slot >= 0 && slot < kSlots ? &EditSlotSettings(slot) : nullptr;
}

CX9Settings& CX9Device::EditSlotSettings(int slot)
{
    // Slot 30, for example, becomes index 5 of m_laterPresets. Edit makes the slot keep a record
    // of its own, so readers should use SlotSettings.
    return slot < kProtocolSlots ? m_presets.Edit(std::size_t(slot))
                                 : m_laterPresets.Edit(std::size_t(slot - kProtocolSlots));
}

const CX9Settings& CX9Device::SlotSettings(int slot) const
{
    return slot < kProtocolSlots ? m_presets[std::size_t(slot)] : m_laterPresets[std::size_t(slot - kProtocolSlots)];
}

std::shared_ptr<CX9Settings> CX9Device::PlainSettings()
{
    // One function-local static made on first call and shared by every X9 device's later slots.
    static const std::shared_ptr<CX9Settings> plain = std::make_shared<CX9Settings>();
    return plain;
}

CX9PresetHeader* CX9Device::GetPresetHeader(int slot)
{
    return slot >= 0 && slot < kSlots ? &m_presetHeaders[std::size_t(slot)] : nullptr;
}

bool CX9Device::IsPresetValid(int slot) const
{
    // Only a flag of exactly 1 counts as valid.
    return slot >= 0 && slot < kSlots && m_presetValid[std::size_t(slot)] == 1;
}

void CX9Device::SetPresetValid(int slot, bool valid)
{
    if (slot >= 0 && slot < kSlots)
        m_presetValid[std::size_t(slot)] = valid ? 1 : 0;
}

int CX9Device::GetCurrentPreset()
{
    return GetCurrentPresetSlot();
}

// Byte 0x03 (slot 3) becomes 0x83 when marked and 0x03 again when cleared. A repeat in either
// direction returns early, so the label is repainted only on a real change.
void CX9Device::SetPresetModified(bool modified)
{
    const std::uint8_t current = GetCurrentPresetByte();
    if (current == kNoPreset)
        return;
    if (!modified) {
        if ((current & kPresetChanged) == 0)
            return;
        SetCurrentPresetByte(std::uint8_t(current & ~kPresetChanged));
    } else {
        // While settings are being applied a change cannot set the mark, but clearing it still
        // works.
        if (m_applyingSettings || (current & kPresetChanged) != 0)
            return;
        SetCurrentPresetByte(std::uint8_t(current | kPresetChanged));
    }
    if (m_panel && m_core) {
        // The label shows the mark as a leading "*".
        std::vector<CIntRect> dirty;
        // Channel -1 addresses the device-level label command; the dirty rectangles are collected
        // and dropped.
        m_core->NotifyParamChanged(GetValue(CParamAddress(GetKey(), -1, 0, kCmdPresetLabel, 0, 0)), &dirty, nullptr);
    }
}

std::string CX9Device::GetInfoText() const
{
    const auto& mac = m_info.mac;
    char line[128];
    std::string text = "IP : " + GetIPAddress() + "\n";
    // The same six MAC bytes are printed twice, first in decimal and then in hexadecimal.
    std::snprintf(line, sizeof line, "MAC : %d:%d:%d:%d:%d:%d /%02X:%02X:%02X:%02X:%02X:%02X\n", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5], mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    text += line;
    text += "Sample Rate : " + std::to_string(m_info.sampleRate) + "\n";
    const std::uint32_t v = std::uint32_t(m_info.firmwareVersion);
    std::snprintf(line, sizeof line, "Firmware Version : %u.%u.%u.%u\n", v / 10000000u, v % 10000000u / 100000u,
                  v % 100000u / 1000u, v % 1000u);
    return text + line;
}

float CX9Device::GetChannelLevel(int channel) const
{
    // The offline test comes first, so an offline device reports -200 even for a channel it lacks.
    if (!IsOnline())
        return -200.0f;
    if (channel < 0 || channel >= GetChannelCount())
        return 0.0f;
    // Levels are stored in 0.01 dB, so the reset value -6000 reads as -60.0 dB.
    return float(m_currentSettings.levelMeters[std::size_t(channel)].level / 100.0);
}

bool CX9Device::IsChannelOverload(int channel)
{
    return GetChannelLevel(channel) > -1.0f;
}

void CX9Device::ResetSettings(CX9Settings& settings, CX9PresetHeader& header, const std::string& name) const
{
    ResetSettingsRecord(settings);
    ResetHeader(header, name);
}

void CX9Device::ResetSettingsRecord(CX9Settings& settings) const
{
    // The tops are read once from the model; for an unknown model both are 0 and the thresholds
    // keep their plain defaults.
    const std::int32_t compressorMax = GetCompressorMaxLevel();
    const std::int32_t limiterMax = GetLimiterMaxLevel();
    for (int c = 0; c < CX9Settings::kChannelSlots; ++c) {
        settings.gains[std::size_t(c)].SetDefaults();
        settings.delays[std::size_t(c)].SetDefaults();
        settings.levelMeters[std::size_t(c)].level = -6000;
    }
    for (int i = 0; i < CX9Settings::kInputSlots; ++i) {
        for (int b = 0; b < CX9Settings::kInputBands; ++b)
            settings.InputBand(i, b).ResetToFrequency(kInputBandFrequencies[b]);
        settings.inputFilters[std::size_t(i)].ResetToCrossover(1000, 108, false);
        for (int b = 0; b < CX9Settings::kDynamicBands; ++b)
            settings.InputDynamicBand(i, b).SetDefaults();
        CCompressorObj& compressor = settings.compressors[std::size_t(i)];
        compressor.SetDefaults();
        // The default threshold is raised by the model's top, e.g. by 2200 on model 226, and the
        // same top is kept as maxLevel.
        compressor.threshold += compressorMax;
        compressor.maxLevel = compressorMax;
        settings.compressorMeters[std::size_t(i)].level = -6000;
    }
    for (int o = 0; o < CX9Settings::kOutputSlots; ++o) {
        for (int b = 0; b < CX9Settings::kOutputBands; ++b)
            settings.OutputBand(o, b).ResetToFrequency(kOutputBandFrequencies[b]);
        settings.outputHighPass[std::size_t(o)].ResetToCrossover(1000, 108, false);
        settings.outputLowPass[std::size_t(o)].ResetToCrossover(2000000, 208, true);
        for (int b = 0; b < CX9Settings::kDynamicBands; ++b)
            settings.OutputDynamicBand(o, b).SetDefaults();
        CLimiterObj& limiter = settings.limiters[std::size_t(o)];
        limiter.SetDefaults();
        limiter.threshold += limiterMax;
        limiter.maxLevel = limiterMax;
        // The matrix gain of every input to this output is reset inside the output loop.
        for (int i = 0; i < CX9Settings::kInputSlots; ++i)
            settings.MatrixGain(i, o).SetDefaults();
    }
}

void CX9Device::ResetHeader(CX9PresetHeader& header, const std::string& name)
{
    header.SetDefaultLinkMasks();
    for (int i = 0; i < CX9Settings::kInputSlots; ++i)
        header.SetChannelName(i, std::string("Input ") + char('A' + i));
    for (int o = 0; o < CX9Settings::kOutputSlots; ++o)
        header.SetChannelName(CX9Settings::kInputSlots + o, "Output " + std::to_string(o + 1));
    header.SetName(name);
}

// ---- firmware ----

bool CX9Device::UploadFile(std::filesystem::path path)
{
    // The path is kept for GetFirmwarePath even when the upload then refuses the file.
    m_firmwarePath = path;
    // The family's files carry no name test; the shared header test still refuses a file that is not firmware.
    return StartFirmwareUpload(path, std::string(), 7, false);
}

int CX9Device::GetFirmwareVersion()
{
    return m_info.firmwareVersion;
}

bool CX9Device::IsFirmwareUpdateAvailable()
{
    const int line = FirmwareLineOf(m_type);
    // Needs a known firmware line, a version already reported (non-zero) and a host to ask for the
    // newest version of that line.
    return line != 0 && m_info.firmwareVersion != 0 && m_core &&
           m_info.firmwareVersion < m_core->GetNewestFirmwareVersion(FAMILY_ID, line);
}

// ---- system file ----

void CX9Device::Serialize(CXPArchive& archive)
{
    // The base record comes first. Then come the version word 1, the information record, the
    // current settings and header, the valid-slot count, and for each valid slot its index, header
    // and settings.
    CDevice::Serialize(archive);
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            SerializeInformationRecord(archive, *this, m_info);
            m_currentSettings.Serialize(archive);
            m_currentHeader.Serialize(archive);
            std::int32_t count = 0;
            // Only slots 0-24 are written; the flags and records of slots 25-49 are not stored
            // here.
            for (int slot = 0; slot < kProtocolSlots; ++slot)
                count += m_presetValid[std::size_t(slot)] != 0;
            archive.WriteInt(count);
            for (int slot = 0; slot < kProtocolSlots; ++slot) {
                if (m_presetValid[std::size_t(slot)] == 0)
                    continue;
                archive.WriteInt(slot);
                m_presetHeaders[std::size_t(slot)].Serialize(archive);
                m_presets.Serialize(std::size_t(slot), archive);
            }
            // Storing returns here and skips the loaded-settings check below; a load of another
            // version returns the same way.
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (version != 1)
            return;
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
            // Loading accepts slots 0-49 although storing writes only 0-24; slots past 24 go into
            // m_laterPresets through EditSlotSettings.
            if (slot < 0 || slot >= kSlots)
                FailStoredSlot(archive, *this, slot);
            m_presetValid[std::size_t(slot)] = 1;
            m_presetHeaders[std::size_t(slot)].Serialize(archive);
            EditSlotSettings(slot).Serialize(archive);
        }
    } catch (...) {
        // A failed record is logged and the check below still runs on whatever was read before the
        // failure.
        archive.LogFailedRecord("X9 device");
    }
    // Slot records are read through SlotSettings, so the check does not make unwritten slots keep
    // records.
    if (archive.IsLoading())
        CheckLoadedSettings(m_core, archive, *this, "X9", m_currentSettings, m_presetValid,
                            [&](std::size_t slot) -> const CX9Settings& { return SlotSettings(int(slot)); });
}

// ---- panel hooks ----

void CX9Device::ShowPanelPage(int page)
{
    if (m_panel)
        m_panel->ShowPage(page);
}

void CX9Device::RefreshPanelWindow()
{
    if (m_panel && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}

void CX9Device::RepaintPanel()
{
    if (m_panel)
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
}

void CX9Device::InvalidatePanelCurves()
{
    if (!m_panel)
        return;
    m_panel->InvalidateEQCurves();
    m_panel->InvalidateDEQCurves();
    m_panel->RefreshCompressorGraphs();
}

void CX9Device::ApplySampleRateToPanel()
{
    // Called right after the panel is made, so a new panel starts with the device's sample rate.
    if (m_panel)
        m_panel->ApplySampleRate(m_info.sampleRate);
}
