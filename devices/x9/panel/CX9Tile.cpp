/*
 * Supplies the X9 family's specifics to the shared four-input tile: the sidebar style for the
 * device's model, the model label, where the first output bar sits and the meter values.
 * ReadMeters copies mute flags and levels from the device's current settings into the input slots
 * and into output slots that start at a fixed index, and adds each output's limiter threshold and
 * reduction.
 */
#include "devices/x9/panel/CX9Tile.h"

#include "devices/x9/CX9Device.h"
#include "devices/x9/panel/X9ModelStyle.h"

namespace {

// Where the shared tile reads an output's meter: after room for four inputs.
constexpr int kFirstOutputMeter = 4;

} // namespace

CFourInputTile::SidebarStyle CX9Tile::StyleOf(const CDevice& d) const
{
    const int m = d.GetType();
    // Checks run in order and the first match wins, so type 203 takes its style before any group
    // test. A model matching none gets the last return's style.
    if (m == 203)
        return {true, {0xFF64143C, 0xFF811B50, 0xFF64143C}, 0, 0, true, 0xFFC8C8C8, false};
    if (d.IsModelGroupD())
        return {true, {0xFF640064, 0xFF810081, 0xFF640064}, 1, 5, true, 0xFFC8C8C8, true};
    if (d.IsModelGroupE())
        return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 0.5, 8, true, 0xFFC8C8C8, false};
    if (m == 229 || d.IsModelGroupG())
        return {true, {0xFF141414, 0xFF282828, 0xFF141414}, 1, 8, true, 0xFFC8C8C8, false};
    if (m == 208 || m == 219 || m == 223 || m == 226)
        return {true, {0xFF323232, 0xFF464646, 0xFF323232}, 1, 8, true, 0xFFC8C8C8, false};
    return {false, {0, 0, 0}, 1, 8, false, 0, false};
}

std::string CX9Tile::LabelOf(const CDevice& device) const
{
    return X9ModelStyle::ModelLabel(device.GetType());
}

double CX9Tile::FirstOutputBar(const CDevice& device) const
{
    // 2.5 bar widths of margin, 1.5 per input, and one more as the gap.
    return 3.5 + 1.5 * device.GetInputCount();
}

bool CX9Tile::ReadMeters(CDevice& device, ChannelMeters& meters) const
{
    auto* x9 = dynamic_cast<CX9Device*>(&device);
    // A device of another class reports false and leaves meters untouched.
    if (x9 == nullptr)
        return false;
    const CX9Settings& s = x9->GetCurrentSettings();
    const int inputs = x9->GetInputCount();
    for (int i = 0; i < inputs; ++i) {
        // Bit 0 of a channel's gain flags is its mute.
        meters[std::size_t(i)].muted = s.gains[std::size_t(i)].flags & 1;
        meters[std::size_t(i)].level = s.levelMeters[std::size_t(i)].level;
    }
    for (int j = 0; j < x9->GetOutputCount(); ++j) {
        // Outputs follow the inputs in the settings arrays, so output j is channel inputs + j. The
        // limiter meters are indexed by j alone.
        const int c = inputs + j;
        // Outputs always begin at meter 4, so with fewer inputs the slots between the last input
        // and 4 are left as they were.
        ChannelMeter& m = meters[std::size_t(kFirstOutputMeter + j)];
        m.muted = s.gains[std::size_t(c)].flags & 1;
        m.level = s.levelMeters[std::size_t(c)].level;
        // The bar's top: the limiter threshold on the scale of the reported levels.
        const CParamAddress mark(x9->GetKey(), c, 7, 1, 0, 0);
        m.limiterThreshold = x9->GetValue(mark).GetHundredths();
        m.limiterReduction = s.limiterMeters[std::size_t(j)].level;
    }
    return true;
}
