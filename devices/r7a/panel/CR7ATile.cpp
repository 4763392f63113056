/*
 * Supplies the R7A tile's per-model data. It gives product labels by model code and sidebar
 * colours chosen by model group or code. It also copies meter values from the device's cached
 * settings. ReadMeters fills mute and level for every entry, then limiter threshold and reduction
 * for the entries after the inputs.
 */
#include "devices/r7a/panel/CR7ATile.h"

#include "devices/r7a/CR7ADevice.h"

#include <memory>

// Several codes share one label; any code not listed gets an empty string.
std::string CR7ATile::ModelLabel(int modelCode)
{
    switch (modelCode) {
    case 301:
    case 311:
        return "Sondera R7A Processor";
    case 302:
    case 312:
        return "Sondera R7A Amplifier";
    case 303:
    case 304:
        return "R7A Install";
    case 305:
    case 306:
    case 313:
    case 314:
        return "R7A Touring";
    case 315:
    case 316:
        return "R7A Compact";
    case 318:
        return "R7A Studio";
    case 240:
    case 317:
        return "R7A Power";
    case 320:
        return "R7A Line";
    case 321:
        return "R7A Marine";
    default:
        return {};
    }
}

CFourInputTile::SidebarStyle CR7ATile::StyleOf(const CDevice& d) const
{
    const int m = d.GetType();
    // The tests run in order and the first match wins. A model in a group therefore gets the
    // group's style even if its own code is tested further down.
    if (d.IsModelGroupB())
        return {true, {0xFF64143C, 0xFF811B50, 0xFF64143C}, 0, 0, true, 0xFFC8C8C8, false};
    if (d.IsModelGroupG())
        return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 1, 8, true, 0xFFC8C8C8, false};
    if (m == 322)
        return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 0.25, 0, false, 0, false};
    if (d.IsModelGroupD())
        return {true, {0xFF640064, 0xFF810081, 0xFF640064}, 1, 5, true, 0xFFC8C8C8, true};
    if (d.IsModelGroupE())
        return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 0.5, 8, true, 0xFFC8C8C8, false};
    if (m == 320)
        return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 0.25, 15, true, 0xFFC8C8C8, false};
    if (m == 321)
        return {true, {0xFF253937, 0xFF4A7370, 0xFF253937}, 0.2, 10, true, 0xFFC8C8C8, false};
    if (d.IsModelGroupH())
        return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 1, 8, true, 0xFFC8C8C8, false};
    if (m == 302 || m == 312)
        return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 1, 8, true, 0xFF009CBE, false};
    if (m == 301 || m == 311)
        return {true, {0xFF323232, 0xFF464646, 0xFF323232}, 1, 8, true, 0xFF009CBE, false};
    // A model matched by no test gets a style whose first field is false.
    return {false, {0, 0, 0}, 1, 8, false, 0, false};
}

std::string CR7ATile::LabelOf(const CDevice& device) const
{
    return ModelLabel(device.GetType());
}

bool CR7ATile::ReadMeters(CDevice& device, ChannelMeters& meters) const
{
    auto* r7a = dynamic_cast<CR7ADevice*>(&device);
    // A device that is not an R7A gets false, and meters is left untouched.
    if (r7a == nullptr)
        return false;
    const CR7ASettings& s = r7a->m_settings;
    // meters.size() drives the loop, so the settings must hold gains and level meters for at least
    // that many channels.
    for (std::size_t c = 0; c < meters.size(); ++c) {
        // Muted is bit 0 of the channel's gain flags.
        meters[c].muted = s.gains[c].flags & 1;
        meters[c].level = s.levelMeters[c].level;
    }
    for (std::size_t j = 0; j < s.limiters.size(); ++j) {
        // Limiter j belongs to channel kInputs + j, so limiter 0 fills the first entry after the
        // inputs.
        const int c = CR7ADevice::kInputs + int(j);
        // The level meter's threshold mark: where the limiter starts, on the scale of the reported levels (the
        // limiter's own threshold counts from the device maximum and would put the bars that much too low).
        const CParamAddress mark(r7a->GetKey(), c, 7, 1, 0, 0);
        meters[std::size_t(c)].limiterThreshold = r7a->GetValue(mark).GetInt();
        meters[std::size_t(c)].limiterReduction = s.limiterMeters[j].level;
    }
    return true;
}
