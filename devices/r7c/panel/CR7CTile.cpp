/*
 * Supplies the R7C's sidebar tile: a fixed style and label, meters read only through the wide
 * path, with inputs first and each output after them carrying mute, level and limiter values, and
 * module bars drawn per slot. The device-reading methods return false or an empty rectangle when
 * the device is not an R7C.
 */
#include "devices/r7c/panel/CR7CTile.h"

#include "devices/r7c/CR7CDevice.h"

CFourInputTile::SidebarStyle CR7CTile::StyleOf(const CDevice&) const
{
    return {true, {0xFF323232, 0xFF464646, 0xFF323232}, 1, 8, true, 0xFF009CBE, false};
}

std::string CR7CTile::LabelOf(const CDevice&) const
{
    return "R7C";
}

bool CR7CTile::ReadMeters(CDevice&, ChannelMeters&) const
{
    // Eight inputs: every R7C device is read as a wide one.
    return false;
}

bool CR7CTile::ReadWideMeters(CDevice& device, WideMeters& meters) const
{
    auto* r7c = dynamic_cast<CR7CDevice*>(&device);
    if (r7c == nullptr)
        return false;
    const CR7CSettings& s = r7c->GetCurrentSettings();
    // Inputs take channels 0 to kInputs - 1, and output o follows at kInputs + o.
    meters.firstOutput = CR7CDevice::kInputs;
    for (int i = 0; i < CR7CDevice::kInputs; ++i) {
        ChannelMeter& m = meters.channels[std::size_t(i)];
        m.muted = r7c->IsInputMuted(i);
        m.level = s.inputs[std::size_t(i)].levelMeter.level;
    }
    for (int o = 0; o < CR7CDevice::kOutputs; ++o) {
        ChannelMeter& m = meters.channels[std::size_t(CR7CDevice::kInputs + o)];
        m.muted = r7c->IsOutputMuted(o);
        m.level = s.outputs[std::size_t(o)].levelMeter.level;
        // The bar's top: where the output's limiter starts, relative to the maximum level.
        m.limiterThreshold = r7c->GetValue(CParamAddress(r7c->GetKey(), CR7CDevice::kInputs + o, 7, 1, 0, 0)).GetInt();
        // The output's limiter reduction comes from its limiter meter, beside the level from its
        // level meter.
        m.limiterReduction = s.outputs[std::size_t(o)].limiterMeter.level;
    }
    return true;
}

CIntRect CR7CTile::DrawModuleMeters(CDevice& device, CDC* dc, const CIntRect& box, int slot)
{
    auto* r7c = dynamic_cast<CR7CDevice*>(&device);
    // Module bars are drawn by the tile's own bar painter for the given slot.
    return r7c != nullptr ? m_moduleBars.DrawModuleSlot(*r7c, dc, box, slot) : CIntRect();
}
