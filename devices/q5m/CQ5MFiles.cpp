// Taking a preset or library file that was read and checked whole (the reading and writing are the shared
// CFamilyPresetFiles), and the Q5M output-channel file. A damaged file never leaves the device half loaded.

#include "devices/q5m/CQ5MDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"
#include "core/IDevicePanel.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/PresetFiles.h"
#include "foundation/Messages.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr std::int32_t kOutputFileVersion = 1;
constexpr int kBlocksPerPreset = 4;

bool IsOutputChannel(int channel)
{
    return channel >= CQ5MSettings::kInputs && channel < CQ5MSettings::kChannels;
}

// The output blocks of output `o` in the file's order, read or written.
void SerializeOutput(CXPArchive& archive, CQ5MSettings& settings, int o)
{
    settings.gains[std::size_t(CQ5MSettings::kInputs + o)].Serialize(archive);
    settings.delays[std::size_t(CQ5MSettings::kInputs + o)].Serialize(archive);
    settings.limiters[std::size_t(o)].Serialize(archive);
    for (int band = 0; band < CQ5MSettings::kOutputBands; ++band)
        settings.OutputBand(o, band).Serialize(archive);
    settings.outputHighPass[std::size_t(o)].Serialize(archive);
    settings.outputLowPass[std::size_t(o)].Serialize(archive);
    for (int band = 0; band < CQ5MSettings::kDynamicBands; ++band)
        settings.OutputDynamicBand(o, band).Serialize(archive);
}

} // namespace

void CQ5MDevice::ApplyLoadedPreset(const CQ5MPresetHeader& header, const CQ5MSettings& settings, bool clearLocks)
{
    {
        std::lock_guard guard(GetMutex());
        m_currentHeader = header;
        m_currentSettings = settings;
        if (clearLocks)
            m_currentSettings.ClearLocks();
        m_bypassAll.fill(0);
        m_bypassRestore.fill(0);
        for (int block : {int(kHeaderBlock), 0, 1, 2, 3})
            QueueMessage(NewPresetMessage(0, block));
    }
    // The file's settings are no stored preset: none is current.
    m_info.currentPreset = 0;
    RefreshPanelAfterLoad();
}

void CQ5MDevice::RefreshPanelAfterLoad()
{
    if (!m_panel)
        return;
    m_panel->InvalidateAllCurves();
    if (m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}

bool CQ5MDevice::QueueLoadedLibrary(int count)
{
    // The slots the library marks empty are deleted on the device too.
    const int sent =
        QueueLibrarySlots(m_presetValid.data(), count, kBlocksPerPreset, BridgeTimeout(2000, 100), [&](int slot) {
            QueueMessage(NewPresetMessage(slot + 1, kHeaderBlock));
            for (int block = 0; block < kBlocksPerPreset; ++block)
                QueueMessage(NewPresetMessage(slot + 1, block));
            return 0;
        });
    if (m_panel && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    return sent > 0;
}

// ---- output channel ----

bool CQ5MDevice::WriteOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    CXPArchive archive;
    archive.WriteInt(kOutputFileVersion);
    SerializeOutput(archive, m_currentSettings, channel - kMaxInputs);
    return preset_files::Save(archive, path);
}

bool CQ5MDevice::ReadOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kMaxInputs;
    // Read into a copy of the current settings, so that the validity test sees the file's blocks in place and a
    // refused file leaves the device as it was.
    auto loaded = std::make_unique<CQ5MSettings>(m_currentSettings);
    if (!preset_files::ReadVersioned(
            path, [](std::int32_t version) { return version == kOutputFileVersion; },
            [&](CXPArchive& archive, std::int32_t) { SerializeOutput(archive, *loaded, o); },
            [&] { return loaded->IsValid(); }))
        return false;

    const CChangedSettingsMessages sent = WatchCurrentSettings();
    std::vector<int> loadedOutputs;
    preset_files::ForEachOutputTakingFile(
        std::uint32_t(m_currentHeader.linkMasks[std::size_t(channel)]), o, kMaxOutputs, [&](int target) {
            channel_blocks::CopyOutput(m_currentSettings, target, *loaded, o, kMaxInputs);
            loadedOutputs.push_back(target);
        });
    // At 96 kHz the device offers fewer crossover types; the views hear of each change.
    for (int target : loadedOutputs)
        LimitFilterTypes(kMaxInputs + target);
    sent.QueueChanged(*this);
    RefreshPanelAfterLoad();
    return true;
}
