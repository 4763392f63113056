// Loudspeaker modules loaded into the outputs of a ZKN52: each module channel's gain, delay, crossovers, limiter,
// EQ bands, locks and name land in the output assigned to it and in the outputs linked with that one.
#include "devices/zkn52/CZKN52Device.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/LoudspeakerModules.h"

#include <mutex>
#include <utility>

namespace {

unsigned ZKN52LinkMask(const CZKN52PresetHeader& header, int output)
{
    return unsigned(header.linkMasks[std::size_t(output)]);
}

} // namespace

bool CZKN52Device::AreChannelsUnlinked(const ModuleChannels& channels)
{
    return loudspeaker_modules::AreOutputsUnlinked(channels, kOutputs,
                                                   [this](int o) { return ZKN52LinkMask(m_currentHeader, o); });
}

bool CZKN52Device::CanLoadModule(int channelCount, const ModuleChannels& channels)
{
    return loudspeaker_modules::ConfirmLoad(channelCount, channels, kOutputs,
                                            [this](int o) { return ZKN52LinkMask(m_currentHeader, o); });
}

void CZKN52Device::LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool /*unlocked*/)
{
    // The lock bytes always come from the module's lock records, whether or not the password was given.
    const std::unique_ptr<loudspeaker_modules::ModuleRecords> read =
        loudspeaker_modules::ReadModule(moduleData, [](int) { return CZKN52Settings::kMaxLevel; });
    moduleData.clear();
    // A module whose records do not read whole changes nothing.
    if (!read || !read->complete)
        return;
    const int n = read->record.channelCount;
    {
        std::lock_guard guard(GetMutex());
        CZKN52Settings& s = m_currentSettings;
        for (int i = 0; i < n; ++i) {
            const int o = channels[std::size_t(i)];
            if (o < 0 || o >= kOutputs)
                continue;
            const CR7COutputChannel& m = read->channels[std::size_t(i)];
            const auto at = std::size_t(o);
            s.outputGains[at] = m.gain;
            s.outputGains[at].layout = CGainObj::kFullLayout;
            s.delays[at] = m.delay;
            s.highPass[at] = m.highPass;
            s.lowPass[at] = m.lowPass;
            // The ZKN52 limiter's threshold, attack, release, clip threshold, clip release and automatic mode are
            // the module limiter's band-1 settings; the automatic mode goes last, as setting it resets the times.
            const std::pair<int, int> limiterParams[] = {{0, 1}, {1, 2}, {2, 3}, {3, 7}, {4, 8}, {5, 11}};
            for (const auto& [own, theirs] : limiterParams) {
                const CParamValue value = m.limiter.GetValue(CParamAddress(0, 0, 0, theirs, 0, 0));
                s.limiters[at].SetValue(value.WithAddress(CParamAddress(0, 0, 0, own, 0, 0)), false, nullptr);
            }
            for (int b = 0; b < CZKN52Settings::kBands; ++b)
                s.Band(o, b) = static_cast<const CFilterObj&>(m.bands[std::size_t(b)]);

            const CR7COutputLocks& locks = read->locks[std::size_t(i)];
            s.outputGains[at].lockBits = loudspeaker_modules::GainLockBits(locks.gain.flags);
            s.delays[at].lockBits = loudspeaker_modules::DelayLockByte(locks.delay.flags);
            s.highPass[at].lockBits = loudspeaker_modules::FilterLockByte(locks.highPass.flags);
            s.lowPass[at].lockBits = loudspeaker_modules::FilterLockByte(locks.lowPass.flags);
            s.limiters[at].lockBits = loudspeaker_modules::LimiterLockByte(locks.limiter.flags);
            for (int b = 0; b < CZKN52Settings::kBands; ++b)
                s.Band(o, b).lockBits = loudspeaker_modules::BandLockByte(locks.bands[std::size_t(b)].flags);
            m_currentHeader.SetChannelName(o, read->record.channelNames[std::size_t(i)]);
        }
        for (int i = 0; i < n; ++i) {
            const int o = channels[std::size_t(i)];
            if (o < 0 || o >= kOutputs)
                continue;
            const std::uint32_t mask = ZKN52LinkMask(m_currentHeader, o);
            for (int j = 0; j < kOutputs; ++j) {
                if (j == o || (mask >> j & 1u) == 0)
                    continue;
                CopyOutputSettings(o, j);
                m_currentHeader.channelNames[std::size_t(j)] = m_currentHeader.channelNames[std::size_t(o)];
            }
        }
        for (int block : {kHeaderBlock, 0, 6, 7, 8, 9})
            QueueMessage(BuildBlockMessage(0, block));
    }
    InvalidatePanelCurves();
    if (m_panel)
        m_panel->ShowPage(m_panel->GetCurrentPage());
    RefreshPanelWindow();
}

void CZKN52Device::LoadLibraryModule(const std::string& storedModule, bool shiftHeld)
{
    const loudspeaker_modules::LoadEnd end =
        loudspeaker_modules::RunFromLibrary(*this, m_core, storedModule, shiftHeld);
    if (end == loudspeaker_modules::LoadEnd::kDeviceRemoved)
        return;
    // The pick ran modal dialogs and may rebuild the page: the control the mouse was over is hovered no more.
    if (m_panel) {
        const CIntRect unhovered = m_panel->ForgetHoveredControl();
        if (!unhovered.IsEmpty() && m_core)
            m_core->PostPanelRepaint(m_panel->GetControlPanel(), {unhovered});
    }
    // A password not given or wrong leaves the module list open for another pick.
    if (end != loudspeaker_modules::LoadEnd::kAssigned)
        return;
    if (m_panel) {
        m_panel->SetModuleLibraryShown(false);
        m_panel->ShowPage(m_panel->GetCurrentPage());
    }
    RefreshPanelWindow();
}
