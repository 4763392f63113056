#include "devices/r7a/CR7ADevice.h"

#include "comm/dsp/DynamicsLimits.h"
#include "core/IFamilyHost.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/OutputChannelFiles.h"
#include "devices/shared/PresetFiles.h"
#include "foundation/archive/CXPArchive.h"

#include <memory>
#include <mutex>

// Output-channel files: one output's gain, delay, limiter, PEQ bands, crossover filters and FIR coefficients; and
// the output-channel files of the four-input sibling and of the eight-input family, which carry the same blocks
// (the sibling's with eight PEQ bands).

namespace {

constexpr std::int32_t kOutputFileVersion = 3;
// The first version that carries the FIR coefficients and their set's name.
constexpr std::int32_t kFirstVersionWithFir = 3;
constexpr std::int32_t kQ5MOutputFileVersion = 1;
constexpr int kQ5MOutputPeqBands = 8;
constexpr int kQ5MOutputDeqBands = 2;
constexpr std::int32_t kZKM61OutputFileVersion = 2;
constexpr std::int32_t kZKM61VersionWithOffsetGain = 2;
// What a file brings to an output (the blocks' own assignment: no external lock record).
constexpr unsigned kOutputFileBlocks =
    channel_blocks::kGain | channel_blocks::kDelay | channel_blocks::kDynamics | channel_blocks::kEQ;

using OutputFileKind = CR7ADevice::OutputFileKind;

bool IsOutputChannel(int channel)
{
    return channel >= CR7ADevice::kInputs && channel < CR7ADevice::kChannels;
}

// Reads the body of an output-channel file of `kind` into output `o` of `loaded`, the FIR coefficient-set name of an
// R7A file into `firName`. False with the warning shown when the file is not one complete, valid channel of a
// version the kind knows.
bool ReadOutputChannel(const std::filesystem::path& path, OutputFileKind kind, CR7ASettings& loaded, int o,
                       CUTF8String& firName)
{
    const std::int32_t newest = kind == OutputFileKind::R7A     ? kOutputFileVersion
                                : kind == OutputFileKind::ZKM61 ? kZKM61OutputFileVersion
                                                                : kQ5MOutputFileVersion;
    auto read = [&](CXPArchive& archive, std::int32_t version) {
        if (kind == OutputFileKind::Q5M) {
            // The sibling's outputs have eight PEQ bands: the others start from the band's own defaults. Its two
            // dynamic-EQ bands close the file; the outputs here have none.
            loaded.gains[std::size_t(CR7ADevice::kInputs + o)].Serialize(archive);
            loaded.delays[std::size_t(CR7ADevice::kInputs + o)].Serialize(archive);
            loaded.limiters[std::size_t(o)].Serialize(archive);
            for (int band = 0; band < CR7ASettings::kOutputPeqBands; ++band) {
                if (band < kQ5MOutputPeqBands)
                    loaded.OutputPeq(o, band).Serialize(archive);
                else
                    loaded.OutputPeq(o, band).SetDefaults();
            }
            loaded.outputHighPass[std::size_t(o)].Serialize(archive);
            loaded.outputLowPass[std::size_t(o)].Serialize(archive);
            for (int band = 0; band < kQ5MOutputDeqBands; ++band) {
                CDEQObj unused;
                unused.maxLevel = dynamics::kMaxLevel;
                unused.Serialize(archive);
            }
            return;
        }
        output_channel_files::SerializeOutput(archive, loaded, o);
        if (kind == OutputFileKind::R7A && version >= kFirstVersionWithFir)
            output_channel_files::ReadFirPart(archive, CR7ASettings::kFirTaps, firName);
        if (kind == OutputFileKind::ZKM61 && version >= kZKM61VersionWithOffsetGain) {
            // The eight-input family's output offset gain: no such block here.
            CGainObj unused;
            unused.Serialize(archive);
        }
    };
    return preset_files::ReadVersioned(
        path, [newest](std::int32_t version) { return version >= 1 && version <= newest; }, read,
        [&] { return loaded.IsValid(); });
}

} // namespace

bool CR7ADevice::WriteOutputChannelFile(int channel, const std::filesystem::path& path)
{
    return output_channel_files::WriteFile(
        path, m_settings, channel, kOutputFileVersion, [&](CXPArchive& archive, int o) {
            for (int tap = 0; tap < CR7ASettings::kFirTaps; ++tap)
                archive.WriteInt(m_settings.firCoefficients[std::size_t(o * CR7ASettings::kFirTaps + tap)]);
            m_settings.firNames[std::size_t(o)].Serialize(archive);
        });
}

bool CR7ADevice::ReadOutputChannelFile(int channel, const std::filesystem::path& path)
{
    return LoadOutputChannelFile(channel, path, OutputFileKind::R7A);
}

bool CR7ADevice::ImportQ5MOutputChannelFile(int channel, const std::filesystem::path& path)
{
    return LoadOutputChannelFile(channel, path, OutputFileKind::Q5M);
}

bool CR7ADevice::ImportZKM61OutputChannelFile(int channel, const std::filesystem::path& path)
{
    return LoadOutputChannelFile(channel, path, OutputFileKind::ZKM61);
}

bool CR7ADevice::LoadOutputChannelFile(int channel, const std::filesystem::path& path, OutputFileKind kind)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kInputs;
    // Read into a copy of the current settings, so that the validity test sees the file's blocks in place and a
    // refused file leaves the device as it was.
    auto loaded = std::make_unique<CR7ASettings>(m_settings);
    CUTF8String firName;
    if (!ReadOutputChannel(path, kind, *loaded, o, firName))
        return false;

    const CChangedSettingsMessages sent = WatchCurrentSettings();
    preset_files::ForEachOutputTakingFile(
        std::uint32_t(m_header.linkMasks[std::size_t(channel)]), o, kOutputs,
        [&](int target) { channel_blocks::CopyOutput(m_settings, target, *loaded, o, kInputs, kOutputFileBlocks); });
    if (firName.GetLength() != 0)
        ShowWarning(0, "FIR coefficients not loaded from file");
    sent.QueueChanged(*this);
    if (m_panel)
        m_panel->InvalidateEQCurves();
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    return true;
}
