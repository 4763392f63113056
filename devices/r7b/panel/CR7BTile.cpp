#include "devices/r7b/panel/CR7BTile.h"

#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/panel/R7BModelStyle.h"

CFourInputTile::SidebarStyle CR7BTile::StyleOf(const CDevice& d) const
{
    if (d.IsModelGroupB())
        return {true, {0xFF64143C, 0xFF811B50, 0xFF64143C}, 0, 0, true, 0xFFC8C8C8, false};
    const bool matrix = d.GetType() == 501 || d.GetType() == 508;
    // The 506, 525 and 526 set their name and product name without the 3-pixel drop of the others.
    const int drop = matrix ? 3 : 0;
    return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 1, 8, true, matrix ? 0xFF009CBE : 0xFFC8C8C8, false, drop};
}

std::string CR7BTile::LabelOf(const CDevice& device) const
{
    return device.GetType() == 526 ? std::string() : R7BModelStyle::ProductName(device);
}

bool CR7BTile::ReadMeters(CDevice&, ChannelMeters&) const
{
    // Every R7B device is read as a wide one.
    return false;
}

bool CR7BTile::ReadWideMeters(CDevice& device, WideMeters& meters) const
{
    auto* r7b = dynamic_cast<CR7BDevice*>(&device);
    if (r7b == nullptr)
        return false;
    const CR7BSettings& s = r7b->m_settings;
    meters.firstOutput = CR7BDevice::kInputs;
    meters.warning = r7b->m_warningWord != 0;
    for (std::size_t c = 0; c < meters.channels.size(); ++c) {
        meters.channels[c].muted = (s.gains[c].flags & 1) != 0;
        meters.channels[c].level = s.levelMeters[c].level;
    }
    for (std::size_t o = 0; o < s.limiterMeters.size(); ++o) {
        const int c = CR7BDevice::kInputs + int(o);
        // The bar's ceiling: where the output's limiter starts on the scale of the reported levels.
        const CParamAddress mark(r7b->GetKey(), c, 7, 1, 0, 0);
        meters.channels[std::size_t(c)].limiterThreshold = r7b->GetValue(mark).GetInt();
        meters.channels[std::size_t(c)].limiterReduction = s.limiterMeters[o].level;
    }
    return true;
}
