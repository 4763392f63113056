#include "devices/shared/EqBypassAll.h"

#include "comm/CDeviceMessage.h"
#include "comm/dsp/CProcObj.h"
#include "core/ParamRouting.h"
#include "devices/shared/PeqChannelLayout.h"
#include "foundation/CParamValue.h"

namespace eq_bypass {

namespace {

// The address of a PEQ band's bypass switch.
constexpr int kFilterObject = 3;
constexpr int kBypassParam = 5;

void ToggleBands(const Channels& device, int channel, bool bypass, bool withMessages, std::uint32_t& restore)
{
    const int bands = channel < device.inputs ? peq_layout::kInputBands : peq_layout::kOutputBands;
    for (int b = 0; b < bands; ++b) {
        CProcObj* band = device.bandOf(channel, b);
        const CParamAddress address(device.key, channel, kFilterObject, kBypassParam, b, 0);
        if (band == nullptr || device.keeps(*band, address))
            continue;
        const std::uint32_t bit = 1u << b;
        if (bypass) {
            // A band the user bypassed already stays out of the mask, so releasing leaves it bypassed.
            if (band->GetValue(address).GetInt() != 0)
                continue;
            restore |= bit;
        } else {
            if ((restore & bit) == 0)
                continue;
            restore &= ~bit;
        }
        const CParamValue change(address, bypass ? 1 : 0, PVT_BOOL);
        if (auto message = band->SetValue(change, withMessages, nullptr)) {
            // Queued at once, online or not: a connection empties the queue when it starts.
            message->SetKeepUnmerged(true);
            device.queue(std::move(message));
        }
        ParamRouting::NotifyParamChanged(change);
    }
}

} // namespace

void Toggle(const Channels& device, int channel, std::span<std::uint8_t> on, std::span<std::uint32_t> restore)
{
    const bool bypass = on[std::size_t(channel)] == 0;
    for (int c = 0; c < device.channels; ++c) {
        if (!device.linked(channel, c))
            continue;
        on[std::size_t(c)] = bypass ? 1 : 0;
        ToggleBands(device, c, bypass, c == channel, restore[std::size_t(c)]);
    }
}

} // namespace eq_bypass
