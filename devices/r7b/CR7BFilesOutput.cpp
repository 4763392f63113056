// Output-channel files of the R7B device: one output's gain, delay, limiter, PEQ bands, crossover filters and
// offset gain; and the R7A family's output-channel files, which carry the same blocks without the offset gain and
// with FIR data that has no place here. A load fills the whole link group of the output; a damaged file changes
// nothing. UI thread only.

#include "devices/r7b/CR7BDevice.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/OutputChannelFiles.h"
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
// What a file brings to an output besides its offset gain (the blocks' own assignment: no external lock record).
constexpr unsigned kOutputFileBlocks =
    channel_blocks::kGain | channel_blocks::kDelay | channel_blocks::kDynamics | channel_blocks::kEQ;

bool IsOutputChannel(int channel)
{
    return channel >= CR7BDevice::kInputs && channel < CR7BDevice::kChannels;
}

} // namespace

bool CR7BDevice::WriteOutputChannelFile(int channel, const std::filesystem::path& path)
{
    return output_channel_files::WriteFile(
        path, m_settings, channel, kOutputFileVersion,
        [&](CXPArchive& archive, int o) { m_settings.offsetGains[std::size_t(o)].Serialize(archive); });
}

bool CR7BDevice::LoadOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kInputs;
    // Read into a copy of the current settings, so that the validity test sees the file's blocks in place and a
    // refused file leaves the device as it was.
    auto loaded = std::make_unique<CR7BSettings>(m_settings);
    bool offsetGainRead = false;
    auto read = [&](CXPArchive& archive, std::int32_t version) {
        output_channel_files::SerializeOutput(archive, *loaded, o);
        offsetGainRead = version >= kFirstVersionWithOffsetGain;
        if (offsetGainRead)
            loaded->offsetGains[std::size_t(o)].Serialize(archive);
    };
    if (!preset_files::ReadVersioned(
            path, [](std::int32_t version) { return version >= 1 && version <= kOutputFileVersion; }, read,
            [&] { return loaded->IsValid(); }))
        return false;
    // A file without an offset gain leaves each output of the group its own.
    TakeOutputIntoGroup(channel, *loaded, offsetGainRead);
    return true;
}

bool CR7BDevice::ImportR7AOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kInputs;
    auto loaded = std::make_unique<CR7BSettings>(m_settings);
    CUTF8String firName;
    auto read = [&](CXPArchive& archive, std::int32_t version) {
        output_channel_files::SerializeOutput(archive, *loaded, o);
        // Carried by the file only: the outputs here have no FIR.
        if (version >= kFirstR7AVersionWithFir)
            output_channel_files::ReadFirPart(archive, kR7AFirTaps, firName);
    };
    if (!preset_files::ReadVersioned(
            path, [](std::int32_t version) { return version >= 0 && version <= kNewestR7AOutputFileVersion; }, read,
            [&] { return loaded->IsValid(); }))
        return false;
    // The source family has no offset gain: the group's go back to their defaults.
    loaded->offsetGains[std::size_t(o)].SetDefaults();
    TakeOutputIntoGroup(channel, *loaded, true);
    if (firName.GetLength() != 0)
        ShowWarning(0, "FIR coefficients not loaded from file");
    return true;
}

void CR7BDevice::TakeOutputIntoGroup(int channel, const CR7BSettings& loaded, bool offsetGain)
{
    const int o = channel - kInputs;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    preset_files::ForEachOutputTakingFile(
        std::uint32_t(m_header.arrays[0][std::size_t(channel)]), o, kOutputs, [&](int target) {
            channel_blocks::CopyOutput(m_settings, target, loaded, o, kInputs, kOutputFileBlocks);
            if (offsetGain)
                m_settings.offsetGains[std::size_t(target)] = loaded.offsetGains[std::size_t(o)];
        });
    sent.QueueChanged(*this);
    if (m_panel)
        m_panel->InvalidateEQCurves();
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
}
