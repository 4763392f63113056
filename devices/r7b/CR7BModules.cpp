// Loudspeaker modules loaded into the outputs of an R7B device: each module channel's settings, locks and name
// land in the output assigned to it, and the outputs linked with that one become copies of it. UI thread only.

#include "devices/r7b/CR7BDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"
#include "devices/shared/LoudspeakerModules.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A module channel's name in an output's 12-byte field.
constexpr std::size_t kModuleChannelNameBytes = 11;
// What a load sends: the header (names), the delays, outputs 1-4 and outputs 5-8.
constexpr int kModuleBlocks[] = {CR7BDevice::kHeaderBlock, 2, 5, 6};

} // namespace

unsigned CR7BDevice::OutputLinkByte(int output) const
{
    return m_header.LinkMask(kInputs + output);
}

bool CR7BDevice::AreChannelsUnlinked(const ModuleChannels& channels)
{
    return loudspeaker_modules::AreOutputsUnlinked(channels, kOutputs, [this](int o) { return OutputLinkByte(o); });
}

bool CR7BDevice::CanLoadModule(int channelCount, const ModuleChannels& channels)
{
    return loudspeaker_modules::ConfirmLoad(channelCount, channels, kOutputs,
                                            [this](int o) { return OutputLinkByte(o); });
}

void CR7BDevice::LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool /*unlocked*/)
{
    // This family always applies the module's lock records, whether or not its password was typed.
    const auto destination = [&channels](int k) {
        const std::int32_t o = channels[std::size_t(k)];
        return o >= 0 && o < kOutputs ? o : -1;
    };
    const std::unique_ptr<loudspeaker_modules::ModuleRecords> module = loudspeaker_modules::ReadModule(
        moduleData, [&](int k) { return GetChannelMaxLevel(kInputs + std::max(destination(k), 0)); });
    moduleData.clear();
    // Applying part of a module would leave outputs half converted and the link copies out of step.
    if (!module || !module->complete) {
        ShowWarning(0, "Load Failed - Module data corrupt");
        return;
    }
    const int n = module->record.channelCount;
    {
        std::lock_guard lock(GetMutex());
        for (int k = 0; k < n; ++k) {
            const int o = destination(k);
            if (o < 0)
                continue;
            loudspeaker_modules::ApplyChannel(m_settings, kInputs, o, module->channels[std::size_t(k)],
                                              module->locks[std::size_t(k)], GetKey());
            m_header.SetChannelName(kInputs + o,
                                    CutUtf8(module->record.channelNames[std::size_t(k)], kModuleChannelNameBytes));
        }
        for (int block : kModuleBlocks)
            if (auto message = MakeBlockMessage(0, block))
                QueueMessage(std::move(message));
    }
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        RefreshPanelPage();
    }
}

void CR7BDevice::LoadModuleFromLibrary(const std::string& moduleText, bool askPassword)
{
    if (loudspeaker_modules::RunFromLibrary(*this, m_core, moduleText, askPassword) ==
        loudspeaker_modules::LoadEnd::kDeviceRemoved)
        return; // removed while the dialog was open
    if (m_panel)
        m_panel->SetModuleLibraryShown(false);
    RefreshPanelPage();
}
