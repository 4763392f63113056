// The routing wizard's result written into an R7A device, channel naming after the routing mode, and the copy of
// one channel's settings onto another that link groups and loudspeaker modules use.

#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IUserInterface.h"
#include "devices/shared/RoutingWizardSteps.h"
#include "foundation/types/CIntRect.h"

#include <memory>
#include <vector>

// Applies the routing wizard's result to the device and keeps linked channels alike.
// ApplyRoutingWizard can first reset the settings to defaults, then writes the routing through
// routing_wizard, stores the mode and link masks in the header, sends the routing, copies settings
// along each link and queues the preset blocks under the device mutex. CopyChannelSettings copies
// only within the inputs or within the outputs. NameChannelsForRoutingMode renames channels from
// the stored mode and queues only the header block.
void CR7ADevice::OpenRoutingWizard()
{
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunRoutingWizard(*this);
}

void CR7ADevice::ApplyRoutingWizard(std::int32_t mode, const RoutingLinkMasks& masks, const CRoutingWizardData& data,
                                    bool applyCrossover, bool reset)
{
    std::vector<CIntRect> dirty;

    if (reset) {
        // Matrix gains and the FIR area survive a reset; the header (names, links) is not touched.
        auto defaults = std::make_unique<CR7ASettings>();
        // SetDefaultSettings works on this copy of the header, which is dropped afterwards.
        CR7APresetHeader header = m_header;
        SetDefaultSettings(*defaults, header, GetName());
        defaults->matrix = m_settings.matrix;
        defaults->firCoefficients = m_settings.firCoefficients;
        defaults->firNames = m_settings.firNames;
        m_settings = *defaults;
    }

    routing_wizard::Target target = routing_wizard::ThroughHost(m_core, *this, dirty);
    // These values are set on the target before WriteRouting is called with it.
    target.highPass = 16;
    target.lowPass = 17;
    routing_wizard::WriteRouting(target, mode, data, applyCrossover);

    // The header takes the new mode and links before SendRouting and before the link copies below,
    // which follow the same masks.
    m_header.routingMode = std::uint8_t(mode);
    m_header.linkMasks = masks;
    SendRouting();

    // Runs after WriteRouting, so the copies carry the settings it just wrote.
    routing_wizard::ForEachLinkCopy(masks, target.inputs, target.outputs,
                                    [this](int from, int to) { CopyChannelSettings(from, to); });

    {
        std::lock_guard lock(GetMutex());
        // A block for which NewPresetBlockMessage returns null is skipped; the others are queued
        // in this order.
        for (int block : {0, 1, 3, 4, 2})
            if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, block))
                QueueMessage(std::move(message));
    }
    if (m_panel) {
        // Modes and links decide what the page shows; the settings changed in bulk.
        m_panel->ShowPage(m_panel->GetCurrentPage());
        RefreshPanelGraphs();
    }
}

// Copies one channel's processing onto another of the same kind; matrix gains and channel names
// are not part of the copy.
void CR7ADevice::CopyChannelSettings(int source, int target)
{
    // Nothing happens for a copy onto itself, an index outside 0 to kChannels - 1, or a copy
    // between an input and an output.
    if (source == target || source < 0 || target < 0 || source >= kChannels || target >= kChannels ||
        (source < kInputs) != (target < kInputs))
        return;
    CR7ASettings& s = m_settings;
    const auto src = std::size_t(source);
    const auto dst = std::size_t(target);
    s.gains[dst] = s.gains[src];
    s.gains[dst].lock = s.gains[src].lock;
    s.delays[dst] = s.delays[src];
    s.levelMeters[dst] = s.levelMeters[src];
    if (source < kInputs) {
        for (int b = 0; b < CR7ASettings::kInputPeqBands; ++b)
            s.InputPeq(target, b) = s.InputPeq(source, b);
        s.inputHighPass[dst] = s.inputHighPass[src];
        for (int b = 0; b < CR7ASettings::kDeqBands; ++b)
            s.InputDeq(target, b) = s.InputDeq(source, b);
        s.inputGeq[dst] = s.inputGeq[src];
        s.compressors[dst] = s.compressors[src];
        return;
    }
    // Output objects are indexed by output number, the channel minus kInputs; the input branch
    // above indexes by channel.
    const int so = source - kInputs;
    const int to = target - kInputs;
    for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
        s.OutputPeq(to, b) = s.OutputPeq(so, b);
    s.outputHighPass[std::size_t(to)] = s.outputHighPass[std::size_t(so)];
    s.outputLowPass[std::size_t(to)] = s.outputLowPass[std::size_t(so)];
    s.limiters[std::size_t(to)] = s.limiters[std::size_t(so)];
}

void CR7ADevice::NameChannelsForRoutingMode()
{
    const int mode = m_header.routingMode;
    // Modes above 7 keep the current names, but the header is still queued and the panel
    // repainted.
    if (mode <= 7)
        for (int c = 0; c < kChannels; ++c)
            m_header.SetChannelName(c, routing_wizard::ChannelName(mode, c, IsModelGroupC()));
    {
        std::lock_guard lock(GetMutex());
        if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, DEVCMD_SET_PRESET_HEADER))
            QueueMessage(std::move(message));
    }
    RepaintPanel(WM_REPAINT_PANEL_WINDOW);
}
