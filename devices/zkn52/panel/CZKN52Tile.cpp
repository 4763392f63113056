#include "devices/zkn52/panel/CZKN52Tile.h"

#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/ZKN52ModelStyle.h"

CFourInputTile::SidebarStyle CZKN52Tile::StyleOf(const CDevice& device) const
{
    const bool blue = device.GetType() == 502;
    return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 1, 8, true, blue ? 0xFF009CBE : 0xFFC8C8C8, false, 3};
}

std::string CZKN52Tile::LabelOf(const CDevice& device) const
{
    return ZKN52ModelStyle::ModelCaption(device.GetType());
}

bool CZKN52Tile::ReadMeters(CDevice&, ChannelMeters&) const
{
    // Sixteen outputs are read as a wide device.
    return false;
}

bool CZKN52Tile::ReadWideMeters(CDevice& device, WideMeters& meters) const
{
    auto* zkn52 = dynamic_cast<CZKN52Device*>(&device);
    if (zkn52 == nullptr)
        return false;
    const CZKN52Settings& s = zkn52->GetCurrentSettings();
    // No processed inputs: the outputs' bars start at the first slot.
    meters.firstOutput = 0;
    meters.warning = zkn52->IsFireAlarmMuteActive();
    for (int o = 0; o < CZKN52Device::kOutputs && o < int(meters.channels.size()); ++o) {
        ChannelMeter& m = meters.channels[std::size_t(o)];
        m.muted = (s.outputGains[std::size_t(o)].flags & 1) != 0;
        m.level = s.levelMeters[std::size_t(o)].level;
        m.limiterReduction = s.limiterMeters[std::size_t(o)].level;
        // The bar's ceiling: where the output's limiter starts on the scale of the reported levels.
        m.limiterThreshold =
            zkn52->GetValue(CParamAddress(zkn52->GetKey(), o, CZKN52Device::kLevelMeter, 1, 0, 0)).GetInt();
    }
    return true;
}
