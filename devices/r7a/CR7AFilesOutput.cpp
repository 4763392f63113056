#include "devices/r7a/CR7ADevice.h"

#include "core/CCore.h"
#include "core/archive/CXPArchive.h"

#include <memory>
#include <mutex>

// Output-channel files: one output's gain, delay, limiter, PEQ bands, crossover filters and FIR coefficients.

namespace {

constexpr std::int32_t kOutputFileVersion = 3;
// The first version that carries the FIR coefficients and their set's name.
constexpr std::int32_t kFirstVersionWithFir = 3;
constexpr int kOutputBlocks[] = {3, 4, 2};

bool IsOutputChannel(int channel)
{
    return channel >= CR7ADevice::kInputs && channel < CR7ADevice::kChannels;
}

// The output blocks of output `o` of `settings` in file order, read or written.
void SerializeOutput(CXPArchive& archive, CR7ASettings& settings, int o)
{
    settings.gains[std::size_t(CR7ADevice::kInputs + o)].Serialize(archive);
    settings.delays[std::size_t(CR7ADevice::kInputs + o)].Serialize(archive);
    settings.limiters[std::size_t(o)].Serialize(archive);
    for (int band = 0; band < CR7ASettings::kOutputPeqBands; ++band)
        settings.OutputPeq(o, band).Serialize(archive);
    settings.outputHighPass[std::size_t(o)].Serialize(archive);
    settings.outputLowPass[std::size_t(o)].Serialize(archive);
}

// Output `to` takes output `from`'s blocks (the blocks' own assignment: no external lock record).
void CopyOutput(CR7ASettings& target, const CR7ASettings& source, int from, int to)
{
    target.gains[std::size_t(CR7ADevice::kInputs + to)] = source.gains[std::size_t(CR7ADevice::kInputs + from)];
    target.delays[std::size_t(CR7ADevice::kInputs + to)] = source.delays[std::size_t(CR7ADevice::kInputs + from)];
    target.limiters[std::size_t(to)] = source.limiters[std::size_t(from)];
    for (int band = 0; band < CR7ASettings::kOutputPeqBands; ++band)
        target.outputPeq[std::size_t(to * CR7ASettings::kOutputPeqBands + band)] =
            source.outputPeq[std::size_t(from * CR7ASettings::kOutputPeqBands + band)];
    target.outputHighPass[std::size_t(to)] = source.outputHighPass[std::size_t(from)];
    target.outputLowPass[std::size_t(to)] = source.outputLowPass[std::size_t(from)];
}

} // namespace

bool CR7ADevice::WriteOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kInputs;
    CXPArchive archive(path, CXPArchive::ModeStore);
    archive.WriteInt(kOutputFileVersion);
    SerializeOutput(archive, m_settings, o);
    for (int tap = 0; tap < CR7ASettings::kFirTaps; ++tap)
        archive.WriteInt(m_settings.firCoefficients[std::size_t(o * CR7ASettings::kFirTaps + tap)]);
    m_settings.firNames[std::size_t(o)].Serialize(archive);
    return archive.IsGood();
}

bool CR7ADevice::ReadOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kInputs;
    // Read into a copy of the current settings, so that the validity test sees the file's blocks in place and a
    // refused file leaves the device as it was.
    auto loaded = std::make_unique<CR7ASettings>(m_settings);
    CUTF8String firName;
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (!archive.IsGood()) {
            ShowWarning(0, "Load Failed - Settings file corrupt");
            return false;
        }
        if (version < 1 || version > kOutputFileVersion) {
            ShowWarning(0, "Load Failed - Unrecognised file version");
            return false;
        }
        SerializeOutput(archive, *loaded, o);
        if (version >= kFirstVersionWithFir) {
            // Carried by the file only: the coefficients never reach a channel from here.
            std::int32_t coefficient = 0;
            for (int tap = 0; tap < CR7ASettings::kFirTaps; ++tap)
                archive.ReadInt(&coefficient);
            firName.Serialize(archive);
        }
        if (!archive.IsGood() || archive.GetRemaining() != 0 || !loaded->IsValid()) {
            ShowWarning(0, "Load Failed - Settings file corrupt");
            return false;
        }
    }

    // The channel itself always takes the file, also when its link mask lacks its own bit.
    const unsigned mask = unsigned(m_header.linkMasks[std::size_t(channel)]) | (1u << o);
    for (int target = 0; target < kOutputs; ++target)
        if ((mask >> target) & 1u)
            CopyOutput(m_settings, *loaded, o, target);
    if (firName.GetLength() != 0)
        ShowWarning(0, "FIR coefficients not loaded from file");
    {
        std::lock_guard lock(GetMutex());
        for (int selector : kOutputBlocks)
            if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, selector))
                QueueMessage(std::move(message));
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    return true;
}
