// Taking a preset or library file that was read and checked whole (the reading and writing are the shared
// CFamilyPresetFiles), the panel's open commands, and the output-channel file. A damaged file never leaves the
// device half loaded.

#include "devices/x9/CX9Device.h"

#include "comm/CDeviceMessage.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/PresetFiles.h"
#include "platform/CModalService.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kOutputFileVersion = 1;
constexpr int kBlocksPerPreset = 2;
constexpr int kInputs = CX9Settings::kModelInputs;

// Where the "Create Locked Settings" dialog keeps the lock byte of each output block in its image of an X9
// settings record (output c, band b); the outputs' gains and delays follow the two inputs'.
constexpr int kImageGain = 17;       // + 28 (2 + c)
constexpr int kImageDelay = 4044;    // + 20 (2 + c)
constexpr int kImageLimiter = 4220;  // + 36c
constexpr int kImageBand = 1985;     // + 320c + 40b
constexpr int kImageHighPass = 3265; // + 40c
constexpr int kImageLowPass = 3425;  // + 40c

template <class Visit>
void VisitOutputLocks(CX9Settings& settings, Visit&& visit)
{
    for (int c = 0; c < CX9Settings::kOutputSlots; ++c) {
        const auto k = std::size_t(c);
        visit(settings.gains[k + kInputs].lockBits, kImageGain + 28 * (kInputs + c));
        visit(settings.delays[k + kInputs].lockBits, kImageDelay + 20 * (kInputs + c));
        visit(settings.limiters[k].lockBits, kImageLimiter + 36 * c);
        for (int b = 0; b < CX9Settings::kOutputBands; ++b)
            visit(settings.OutputBand(c, b).lockBits, kImageBand + 320 * c + 40 * b);
        visit(settings.outputHighPass[k].lockBits, kImageHighPass + 40 * c);
        visit(settings.outputLowPass[k].lockBits, kImageLowPass + 40 * c);
    }
}

// The blocks of output channel `channel` (output number `o`) in the output-channel file's order.
void SerializeOutput(CXPArchive& archive, CX9Settings& settings, int channel, int o)
{
    settings.gains[std::size_t(channel)].Serialize(archive);
    settings.delays[std::size_t(channel)].Serialize(archive);
    settings.limiters[std::size_t(o)].Serialize(archive);
    for (int band = 0; band < CX9Settings::kOutputBands; ++band)
        settings.OutputBand(o, band).Serialize(archive);
    settings.outputHighPass[std::size_t(o)].Serialize(archive);
    settings.outputLowPass[std::size_t(o)].Serialize(archive);
}

} // namespace

const std::size_t CX9Device::kLockImageSize = std::size_t(kImageLimiter + 36 * CX9Settings::kOutputSlots);

void CX9Device::ExchangeLockImage(CX9Settings& settings, std::vector<std::uint8_t>& image, bool toImage)
{
    VisitOutputLocks(settings, [&](std::uint8_t& lock, int at) {
        if (toImage)
            image[std::size_t(at)] = lock;
        else
            lock = image[std::size_t(at)];
    });
}

CChangedSettingsMessages CX9Device::WatchCurrentSettings()
{
    return CChangedSettingsMessages([this] {
        CChangedSettingsMessages::Messages messages;
        for (int kind : {int(kHeaderKind), 0, 1})
            messages.push_back(BuildPresetMessage(0, kind));
        return messages;
    });
}

void CX9Device::ApplyLoadedPreset(const CX9PresetHeader& header, const CX9Settings& settings, bool clearLocks)
{
    {
        std::lock_guard guard(GetMutex());
        m_currentHeader = header;
        m_currentSettings = settings;
        if (clearLocks)
            m_currentSettings.ClearLocks();
        for (int kind : {int(kHeaderKind), 0, 1})
            QueueMessage(BuildPresetMessage(0, kind));
    }
    // The file's settings are no stored preset: none is current.
    SetCurrentPresetByte(kNoPreset);
    InvalidatePanelCurves();
    RefreshPanelWindow();
}

bool CX9Device::QueueLoadedLibrary(int count)
{
    // Each stored slot's two parameter blocks are acknowledged; those acknowledgements move the progress.
    const int stored =
        QueueLibrarySlots(m_presetValid.data(), count, kBlocksPerPreset, GetUsbHandle() ? 2000 : 100, [&](int slot) {
            for (int kind : {int(kHeaderKind), 0, 1})
                QueueMessage(BuildPresetMessage(slot + 1, kind));
            return 0;
        });
    RefreshPanelWindow();
    return stored > 0;
}

void CX9Device::OpenLibraryFileCommand()
{
    CFileDialogOptions options;
    options.title = "Open X9 Library File";
    // The save dialog gives a typed name the extension "x9lib", so those files are listed too.
    options.filter = "X9 Library Files (*.y6nlib;*.x9lib)|*.y6nlib;*.x9lib||";
    options.defaultExtension = "x9lib";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    if (!path || !ReadLibraryFile(*path) || !IsOnline())
        return;
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunDeviceProgress(*this, "Load Library File");
}

// ---- output channel ----

bool CX9Device::WriteOutputChannelFile(int channel, const std::filesystem::path& path)
{
    const int inputs = GetInputCount();
    if (channel < inputs || channel >= GetChannelCount())
        return false;
    CXPArchive archive;
    archive.WriteInt(kOutputFileVersion);
    SerializeOutput(archive, m_currentSettings, channel, channel - inputs);
    return preset_files::Save(archive, path);
}

bool CX9Device::LoadOutputChannelFile(int channel, const std::filesystem::path& path)
{
    const int inputs = GetInputCount();
    if (channel < inputs || channel >= GetChannelCount())
        return false;
    const int o = channel - inputs;
    // Read into a copy, so that the validity test sees the file's blocks in place and a refused file leaves the
    // device as it was.
    auto loaded = std::make_unique<CX9Settings>(m_currentSettings);
    if (!preset_files::ReadVersioned(
            path, [](std::int32_t version) { return version == kOutputFileVersion; },
            [&](CXPArchive& archive, std::int32_t) { SerializeOutput(archive, *loaded, channel, o); },
            [&] { return loaded->IsValid(); }))
        return false;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    preset_files::ForEachOutputTakingFile(
        std::uint32_t(m_currentHeader.linkMasks[std::size_t(4 + o)]), o, CX9Settings::kOutputSlots, [&](int k) {
            // The file carries no dynamic-EQ bands.
            channel_blocks::CopyOutput(m_currentSettings, k, *loaded, o, inputs,
                                       channel_blocks::kAll & ~channel_blocks::kDynamicEQ);
        });
    sent.QueueChanged(*this);
    if (m_panel)
        m_panel->InvalidateEQCurves();
    RefreshPanelWindow();
    return true;
}
