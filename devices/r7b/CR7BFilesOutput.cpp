// Output-channel files of the R7B device: one output's gain, delay, limiter, PEQ bands, crossover filters and
// offset gain; and the R7A family's output-channel files, which carry the same blocks without the offset gain and
// with FIR data that has no place here. A load fills the whole link group of the output; a damaged file changes
// nothing. UI thread only.

#include "devices/r7b/CR7BDevice.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/PresetFiles.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"

#include <memory>
#include <mutex>

namespace {

constexpr std::int32_t kOutputFileVersion = 2;
constexpr std::int32_t kFirstVersionWithOffsetGain = 2;
constexpr std::int32_t kNewestR7AOutputFileVersion = 3;
constexpr std::int32_t kFirstR7AVersionWithFir = 3;
constexpr int kR7AFirTaps = 1024;
// The blocks a load sends: outputs 1-4, outputs 5-8, delays.
constexpr int kOutputBlocks[] = {5, 6, 2};

bool IsOutputChannel(int channel)
{
    return channel >= CR7BDevice::kInputs && channel < CR7BDevice::kChannels;
}

// The blocks of output `o` common to both families' files, in file order, read or written.
void SerializeOutput(CXPArchive& archive, CR7BSettings& settings, int o)
{
    settings.gains[std::size_t(CR7BDevice::kInputs + o)].Serialize(archive);
    settings.delays[std::size_t(CR7BDevice::kInputs + o)].Serialize(archive);
    settings.limiters[std::size_t(o)].Serialize(archive);
    for (int band = 0; band < CR7BSettings::kOutputPeqBands; ++band)
        settings.OutputPeq(o, band).Serialize(archive);
    settings.outputHighPass[std::size_t(o)].Serialize(archive);
    settings.outputLowPass[std::size_t(o)].Serialize(archive);
}

// Output `to` takes output `from`'s blocks, its offset gain too.
void CopyOutput(CR7BSettings& target, const CR7BSettings& source, int from, int to)
{
    target.gains[std::size_t(CR7BDevice::kInputs + to)] = source.gains[std::size_t(CR7BDevice::kInputs + from)];
    target.delays[std::size_t(CR7BDevice::kInputs + to)] = source.delays[std::size_t(CR7BDevice::kInputs + from)];
    target.limiters[std::size_t(to)] = source.limiters[std::size_t(from)];
    for (int band = 0; band < CR7BSettings::kOutputPeqBands; ++band)
        target.OutputPeq(to, band) = source.OutputPeq(from, band);
    target.outputHighPass[std::size_t(to)] = source.outputHighPass[std::size_t(from)];
    target.outputLowPass[std::size_t(to)] = source.outputLowPass[std::size_t(from)];
    target.offsetGains[std::size_t(to)] = source.offsetGains[std::size_t(from)];
}

// Reads the file's version; false with the warning shown when it cannot be read or lies outside first..last.
bool ReadVersion(CXPArchive& archive, std::int32_t first, std::int32_t last, std::int32_t& version)
{
    archive.ReadInt(&version);
    if (!archive.IsGood()) {
        preset_files::Warn(preset_files::kSettingsCorrupt);
        return false;
    }
    if (version < first || version > last) {
        preset_files::Warn(preset_files::kUnknownVersion);
        return false;
    }
    return true;
}

bool IsWholeAndValid(const CXPArchive& archive, const CR7BSettings& loaded)
{
    if (preset_files::IsReadWhole(archive) && loaded.IsValid())
        return true;
    preset_files::Warn(preset_files::kSettingsCorrupt);
    return false;
}

} // namespace

bool CR7BDevice::WriteOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kInputs;
    CXPArchive archive;
    archive.WriteInt(kOutputFileVersion);
    SerializeOutput(archive, m_settings, o);
    m_settings.offsetGains[std::size_t(o)].Serialize(archive);
    return preset_files::Save(archive, path);
}

bool CR7BDevice::LoadOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kInputs;
    // Read into a copy of the current settings, so that the validity test sees the file's blocks in place and a
    // refused file leaves the device as it was.
    auto loaded = std::make_unique<CR7BSettings>(m_settings);
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        std::int32_t version = 0;
        if (!ReadVersion(archive, 1, kOutputFileVersion, version))
            return false;
        SerializeOutput(archive, *loaded, o);
        if (version >= kFirstVersionWithOffsetGain)
            loaded->offsetGains[std::size_t(o)].Serialize(archive);
        if (!IsWholeAndValid(archive, *loaded))
            return false;
    }
    TakeOutputIntoGroup(channel, *loaded);
    return true;
}

bool CR7BDevice::ImportR7AOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kInputs;
    auto loaded = std::make_unique<CR7BSettings>(m_settings);
    CUTF8String firName;
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        std::int32_t version = 0;
        if (!ReadVersion(archive, 0, kNewestR7AOutputFileVersion, version))
            return false;
        SerializeOutput(archive, *loaded, o);
        if (version >= kFirstR7AVersionWithFir) {
            // Carried by the file only: the outputs here have no FIR.
            std::int32_t coefficient = 0;
            for (int tap = 0; tap < kR7AFirTaps; ++tap)
                archive.ReadInt(&coefficient);
            firName.Serialize(archive);
        }
        if (!IsWholeAndValid(archive, *loaded))
            return false;
    }
    // The source family has no offset gain: the group's go back to their defaults.
    loaded->offsetGains[std::size_t(o)].SetDefaults();
    TakeOutputIntoGroup(channel, *loaded);
    if (firName.GetLength() != 0)
        ShowWarning(0, "FIR coefficients not loaded from file");
    return true;
}

void CR7BDevice::TakeOutputIntoGroup(int channel, const CR7BSettings& loaded)
{
    const int o = channel - kInputs;
    // The output itself always takes the file, also when its link mask lacks its own bit.
    const unsigned mask = unsigned(m_header.arrays[0][std::size_t(channel)]) | (1u << o);
    for (int target = 0; target < kOutputs; ++target)
        if ((mask >> target) & 1u)
            CopyOutput(m_settings, loaded, o, target);
    {
        std::lock_guard lock(GetMutex());
        for (int block : kOutputBlocks)
            QueueMessage(MakeBlockMessage(0, block));
    }
    if (m_panel)
        m_panel->InvalidateEQCurves();
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
}
