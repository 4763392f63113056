// The routing wizard's result written into a Q5M device, channel naming after the routing mode, and the copy of one
// channel's settings onto another that link groups use.

#include "devices/q5m/CQ5MDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IUserInterface.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/RoutingWizardSteps.h"
#include "foundation/types/CIntRect.h"

#include <memory>
#include <mutex>
#include <vector>

void CQ5MDevice::OpenRoutingWizard()
{
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunRoutingWizard(*this);
}

void CQ5MDevice::ApplyRoutingWizard(std::int32_t mode, const RoutingLinkMasks& masks, const CRoutingWizardData& data,
                                    bool applyCrossover, bool reset)
{
    std::vector<CIntRect> dirty;
    if (reset) {
        // Matrix gains survive a reset; the header (names, links) is not touched.
        const auto matrix = m_currentSettings.matrixGains;
        CQ5MPresetHeader header = m_currentHeader;
        SetDefaultSettings(m_currentSettings, header, GetName());
        m_currentSettings.matrixGains = matrix;
    }

    routing_wizard::Target target = routing_wizard::ThroughHost(m_core, *this, dirty);
    target.highPass = CQ5MSettings::kOutputBands;
    target.lowPass = CQ5MSettings::kOutputBands + 1;
    routing_wizard::WriteRouting(target, mode, data, applyCrossover);

    m_currentHeader.routingMode = std::uint8_t(mode);
    m_currentHeader.linkMasks = masks;
    SendRouting();

    routing_wizard::ForEachLinkCopy(masks, target.inputs, target.outputs,
                                    [this](int from, int to) { CopyChannelSettings(from, to); });

    {
        std::lock_guard lock(GetMutex());
        for (int block = 0; block < 4; ++block)
            if (std::unique_ptr<CDeviceMessage> message = NewPresetMessage(0, block))
                QueueMessage(std::move(message));
    }
    RefreshPanelPage();
    MarkPanelGraphsDirty();
    RepaintPanel();
}

void CQ5MDevice::CopyChannelSettings(int source, int target)
{
    CQ5MSettings& s = m_currentSettings;
    // A block's assignment copies its values and leaves the target outside any lock record; the gain's lock goes
    // with it here.
    if (channel_blocks::CopyChannel(s, source, target, kMaxInputs, CQ5MSettings::kChannels))
        s.gains[std::size_t(target)].lock = s.gains[std::size_t(source)].lock;
}

void CQ5MDevice::NameChannelsForRoutingMode()
{
    const int mode = m_currentHeader.routingMode;
    // Amplifier models name all eight output fields, the two they do not have as well.
    if (mode <= 7)
        for (int c = 0; c < CQ5MSettings::kChannels; ++c)
            m_currentHeader.SetChannelName(c, routing_wizard::ChannelName(mode, c, IsModelGroupC()));
    QueueLocked(NewPresetMessage(0, kHeaderBlock));
    RepaintPanel();
}
