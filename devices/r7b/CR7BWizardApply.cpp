// The routing wizard's result written into an R7B device, channel naming after the routing mode, and the copy of
// one channel's settings onto another of the same side, which link groups and loudspeaker modules use.

#include "devices/r7b/CR7BDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IUserInterface.h"
#include "devices/r7b/R7BBlockCopy.h"
#include "devices/shared/RoutingWizardSteps.h"
#include "foundation/types/CIntRect.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

// Filter sub-indices of an output's crossover filters.
constexpr std::int32_t kOutputHighPassBand = 16;
constexpr std::int32_t kOutputLowPassBand = 17;

// The destination takes the source's values; it keeps no lock record of its own and takes none.
template <typename Block>
void CopyUnlocked(Block& target, const Block& source)
{
    target = source;
    target.lock = nullptr;
}

} // namespace

void CR7BDevice::CopyChannelSettings(int source, int target)
{
    if (source == target || source < 0 || target < 0 || source >= kChannels || target >= kChannels ||
        (source < kInputs) != (target < kInputs))
        return;
    CR7BSettings& s = m_settings;
    const auto src = std::size_t(source);
    const auto dst = std::size_t(target);
    CopyUnlocked(s.gains[dst], s.gains[src]);
    CopyUnlocked(s.delays[dst], s.delays[src]);
    s.levelMeters[dst].level = s.levelMeters[src].level;
    if (source < kInputs) {
        for (int b = 0; b < CR7BSettings::kInputPeqBands; ++b)
            s.InputPeq(target, b) = s.InputPeq(source, b);
        s.inputHighPass[dst] = s.inputHighPass[src];
        for (int b = 0; b < CR7BSettings::kDeqBands; ++b)
            r7b::AssignDynamics(s.InputDeq(target, b), s.InputDeq(source, b));
        r7b::AssignDynamics(s.compressors[dst], s.compressors[src]);
        return;
    }
    const auto so = std::size_t(source - kInputs);
    const auto to = std::size_t(target - kInputs);
    for (int b = 0; b < CR7BSettings::kOutputPeqBands; ++b)
        s.OutputPeq(int(to), b) = s.OutputPeq(int(so), b);
    s.outputHighPass[to] = s.outputHighPass[so];
    s.outputLowPass[to] = s.outputLowPass[so];
    // On the amplifier models outputs 1-4 have the lower level top: the threshold stays within the target's.
    r7b::AssignDynamics(s.limiters[to], s.limiters[so]);
    CopyUnlocked(s.offsetGains[to], s.offsetGains[so]);
}

void CR7BDevice::OpenRoutingWizard()
{
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunRoutingWizard(*this);
}

void CR7BDevice::ApplyRoutingWizard(std::int32_t mode, const RoutingLinkBytes& links, const CRoutingWizardData& data,
                                    bool applyCrossover, bool reset)
{
    std::vector<CIntRect> dirty;
    if (reset) {
        // Both matrices survive a reset; the header (names, links, mode) is not touched.
        const auto matrix = m_settings.matrix;
        const auto networkMatrix = m_settings.networkMatrix;
        CR7BPresetHeader scratch = m_header;
        SetDefaultSettings(m_settings, scratch, GetName());
        m_settings.matrix = matrix;
        m_settings.networkMatrix = networkMatrix;
    }

    routing_wizard::Target target = routing_wizard::ThroughHost(m_core, *this, dirty);
    target.firstOutput = kInputs;
    target.highPass = kOutputHighPassBand;
    target.lowPass = kOutputLowPassBand;
    routing_wizard::MuteOutputs(target);
    if (applyCrossover)
        routing_wizard::WriteCrossover(target, mode, data);
    routing_wizard::WriteMatrix(target, mode);

    m_header.SetRoutingMode(std::uint8_t(mode));
    m_header.arrays[0] = links;
    SendRouting();

    // The link bytes of all eight inputs count, also on the four-input models.
    routing_wizard::ForEachLinkCopy(links, kInputs, kOutputs, kInputs,
                                    [this](int from, int to) { CopyChannelSettings(from, to); });

    {
        std::lock_guard lock(GetMutex());
        for (int block = 0; block < kParameterBlocks; ++block)
            QueueMessage(MakeBlockMessage(0, block));
    }
    if (m_panel) {
        m_panel->ShowPage(m_panel->GetCurrentPage());
        m_panel->InvalidateEQCurves();
        m_panel->InvalidateDEQCurves();
        m_panel->RefreshCompressorGraphs();
        SendPanelMessage(WM_REPAINT_PANEL_WINDOW);
    }
}

void CR7BDevice::NameChannelsForRoutingMode()
{
    const int mode = m_header.GetRoutingMode();
    if (mode <= 7) {
        const bool lettered = IsModelGroupC();
        for (int c = 0; c < kChannels; ++c) {
            const bool input = c < kInputs;
            m_header.SetChannelName(
                c, routing_wizard::ChannelName(mode, input, input ? c : c - kInputs, lettered, lettered));
        }
    }
    {
        std::lock_guard lock(GetMutex());
        QueueMessage(MakeBlockMessage(0, kHeaderBlock));
    }
    SendPanelMessage(WM_REPAINT_PANEL_WINDOW);
}
