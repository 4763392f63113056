// Loudspeaker modules loaded into the outputs of an R7A device: each module channel's settings, locks, FIR taps
// and name land in the output assigned to it and in the outputs linked with that one.

#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/CLibraryModule.h"
#include "core/IFamilyHost.h"
#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"
#include "devices/shared/ModuleLoading.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::uint32_t R7AOutputLinkMask(const CR7APresetHeader& header, int output)
{
    return std::uint32_t(header.linkMasks[std::size_t(CR7ADevice::kInputs + output)]);
}

} // namespace

bool CR7ADevice::AreChannelsUnlinked(const ModuleChannels& channels)
{
    return module_loading::AreAssignedOutputsUnlinked(channels, kOutputs,
                                                      [this](int o) { return R7AOutputLinkMask(m_header, o); });
}

bool CR7ADevice::CanLoadModule(int channelCount, const ModuleChannels& channels)
{
    if (channelCount < 1 || channelCount > CLibraryModule::kMaxChannels)
        return false;
    return module_loading::ConfirmModuleOutputs(channels, kOutputs,
                                                [this](int o) { return R7AOutputLinkMask(m_header, o); });
}

void CR7ADevice::LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool /*unlocked*/)
{
    auto read = std::make_unique<module_loading::CModuleData>();
    const bool readable = module_loading::ReadModuleData(moduleData, kMaxLevel, *read);
    moduleData.clear();
    if (!readable)
        return;
    const CLibraryModule& module = read->module;
    const int n = module.channelCount;

    std::unique_lock lock(GetMutex());
    CR7ASettings& s = m_settings;
    for (int k = 0; k < n; ++k) {
        const int f = channels[std::size_t(k)];
        if (f < 0 || f >= kOutputs)
            continue;
        const CR7COutputChannel& m = read->channels[std::size_t(k)];
        const CR7COutputLocks& l = read->locks[std::size_t(k)];
        const auto c = std::size_t(kInputs + f);
        const auto o = std::size_t(f);

        s.gains[c] = m.gain;
        s.gains[c].layout = CGainObj::kFullLayout;
        s.delays[c] = m.delay;
        s.outputHighPass[o] = m.highPass;
        s.outputLowPass[o] = m.lowPass;
        // The R7A limiter's threshold, attack, release, clip threshold, clip release and automatic mode are the
        // module limiter's band-1 settings.
        const std::pair<int, int> limiterParams[] = {{0, 1}, {1, 2}, {2, 3}, {3, 7}, {4, 8}, {5, 11}};
        for (const auto& [own, theirs] : limiterParams) {
            const CParamValue value = m.limiter.GetValue(CParamAddress(GetKey(), int(c), 4, theirs, 0, 0));
            s.limiters[o].SetValue(value.WithAddress(CParamAddress(GetKey(), int(c), 4, own, 0, 0)), false, nullptr);
        }
        for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
            s.OutputPeq(f, b) = m.bands[std::size_t(b)];
        std::copy(m.firCoefficients.begin(), m.firCoefficients.end(),
                  s.firCoefficients.begin() + std::ptrdiff_t(o) * CR7ASettings::kFirTaps);

        const module_loading::CModuleLockBytes lockBytes = module_loading::LockBytesOf(l);
        s.gains[c].lockBits = lockBytes.gain;
        s.delays[c].lockBits = lockBytes.delay;
        s.outputHighPass[o].lockBits = lockBytes.highPass;
        s.outputLowPass[o].lockBits = lockBytes.lowPass;
        s.limiters[o].lockBits = lockBytes.limiter;
        for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
            s.OutputPeq(f, b).lockBits = lockBytes.bands[std::size_t(b)];

        const std::string& name = module.channelNames[std::size_t(k)];
        m_header.SetChannelName(int(c), name.substr(0, 11));
    }
    for (int k = 0; k < n; ++k) {
        const int f = channels[std::size_t(k)];
        if (f < 0 || f >= kOutputs)
            continue;
        const int c = kInputs + f;
        for (int j = 0; j < kOutputs; ++j) {
            if (j == f || !((m_header.linkMasks[std::size_t(c)] >> j) & 1u))
                continue;
            CopyChannelSettings(c, kInputs + j);
            m_header.SetChannelName(kInputs + j, m_header.GetChannelName(c));
        }
    }
    for (int selector : {int(DEVCMD_SET_PRESET_HEADER), 3, 4, 2})
        if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, selector))
            QueueMessage(std::move(message));
    // The module's FIR coefficients take effect through the FIR configuration, sent after the blocks.
    if (m_header.firMode != r7a::FIR_MODE_NOT_USED) {
        const auto rows = std::make_unique<r7a::FirRows>(CurrentFirRows());
        r7a::FirDelays delays{};
        std::copy(m_header.firValues.begin(), m_header.firValues.end(), delays.begin());
        SendFIRConfig(m_header.firMode, m_header.firChannelMask, *rows, m_header.firParameter, delays,
                      CurrentFirNames(), 0);
    } else {
        SendFIRConfigOff(0);
    }
    lock.unlock();
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        m_panel->ShowPage(m_panel->GetCurrentPage());
        if (m_core != nullptr)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    }
}

void CR7ADevice::LoadLibraryModule(const std::string& moduleFile, bool shiftHeld)
{
    if (module_loading::RunLibraryModuleLoad(*this, m_core, moduleFile, shiftHeld) ==
        module_loading::LoadEnd::kDeviceRemoved)
        return;
    if (m_panel) {
        m_panel->SetModuleLibraryShown(false);
        m_panel->ShowPage(m_panel->GetCurrentPage());
        if (m_core != nullptr)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    }
}
