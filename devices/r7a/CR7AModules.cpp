// Loudspeaker modules loaded into the outputs of an R7A device: each module channel's settings, locks, FIR taps
// and name land in the output assigned to it and in the outputs linked with that one.

#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/CLibraryModule.h"
#include "core/CModuleLibrary.h"
#include "core/IUserInterface.h"
#include "core/IFamilyHost.h"
#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"
#include "devices/shared/LoudspeakerModules.h"
#include "foundation/types/FixedText.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CModalService.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

unsigned R7AOutputLinkByte(const CR7APresetHeader& header, int output)
{
    return header.linkMasks[std::size_t(CR7ADevice::kInputs + output)];
}

} // namespace

bool CR7ADevice::AreChannelsUnlinked(const ModuleChannels& channels)
{
    return loudspeaker_modules::AreOutputsUnlinked(channels, kOutputs,
                                                   [this](int o) { return R7AOutputLinkByte(m_header, o); });
}

bool CR7ADevice::CanLoadModule(int channelCount, const ModuleChannels& channels)
{
    return loudspeaker_modules::ConfirmLoad(channelCount, channels, kOutputs,
                                            [this](int o) { return R7AOutputLinkByte(m_header, o); });
}

void CR7ADevice::LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool /*unlocked*/)
{
    // Thresholds are absolute below the R7A maximum; a record cut short keeps the raised defaults.
    const std::unique_ptr<loudspeaker_modules::ModuleRecords> module =
        loudspeaker_modules::ReadModule(moduleData, [](int) { return kMaxLevel; });
    moduleData.clear();
    if (!module) {
        // No module record, or more channels than the assignment table holds: no output can take it.
        return;
    }
    const int n = module->record.channelCount;

    std::unique_lock lock(GetMutex());
    CR7ASettings& s = m_settings;
    for (int k = 0; k < n; ++k) {
        const int f = channels[std::size_t(k)];
        if (f < 0 || f >= kOutputs)
            continue;
        const CR7COutputChannel& m = module->channels[std::size_t(k)];
        loudspeaker_modules::ApplyChannel(s, kInputs, f, m, module->locks[std::size_t(k)], GetKey());
        std::copy(m.firCoefficients.begin(), m.firCoefficients.end(),
                  s.firCoefficients.begin() + std::ptrdiff_t(f) * CR7ASettings::kFirTaps);
        const std::string& name = module->record.channelNames[std::size_t(k)];
        m_header.SetChannelName(kInputs + f, CutUtf8(name, 11));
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
    if (loudspeaker_modules::RunFromLibrary(*this, m_core, moduleFile, shiftHeld) ==
        loudspeaker_modules::LoadEnd::kDeviceRemoved)
        return; // removed while the dialog was open
    if (m_panel) {
        m_panel->SetModuleLibraryShown(false);
        m_panel->ShowPage(m_panel->GetCurrentPage());
        if (m_core != nullptr)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    }
}
