/*
 * Supplies the Q5M specifics to the four-input tile. A sidebar style is picked by model group or
 * code, the label comes from the model code, and meter readings come from the device's current
 * settings.
 */
#include "devices/q5m/panel/CQ5MTile.h"

#include "foundation/CParamAddress.h"
#include "devices/q5m/CQ5MDevice.h"

#include <memory>

namespace {

constexpr std::uint32_t kLabel = 0xFFC8C8C8;
constexpr std::uint32_t kStripShades[3] = {0xFF141414, 0xFF282828, 0xFF141414};

// The dark striped style shared by several models; only the scale and the top offset vary.
CFourInputTile::SidebarStyle Dark(double scale, int top)
{
    return {true, {kStripShades[0], kStripShades[1], kStripShades[2]}, scale, top, true, kLabel, false};
}

} // namespace

std::string CQ5MTile::ModelLabel(int modelCode)
{
    switch (modelCode) {
    case 201:
        return "Sondera Q5M Processor";
    case 209:
        return "Q5M Processor XL";
    case 202:
    case 217:
        return "Q5M Touring";
    case 206:
    case 207:
    case 225:
    case 228:
        return "Q5M Touring Amp";
    case 204:
        return "Q5M Compact";
    case 210:
    case 211:
    case 230:
    case 231:
        return "Q5M Compact Amp";
    case 220:
        return "Q5M Studio";
    case 221:
    case 222:
    case 236:
    case 237:
        return "Q5M Studio Amp";
    case 239:
        return "Q5M Power";
    case 215:
    case 218:
        return "Q5M Install";
    case 213:
    case 214:
    case 232:
    case 233:
        return "Q5M Install Amp";
    case 242:
    case 243:
        return "Q5M Marine Amp";
    case 212:
    case 216:
        return "Q5M Line";
    case 224:
        return "Q5M Line XL";
    default:
        return {};
    }
}

CFourInputTile::SidebarStyle CQ5MTile::StyleOf(const CDevice& d) const
{
    const int m = d.GetType();
    // The checks run in order, so a model in one of these groups gets its group's style before any
    // per-code test. A model matching nothing gets a style with its flags off and zero colours.
    if (d.IsModelGroupB())
        return {true, {0xFF64143C, 0xFF811B50, 0xFF64143C}, 0, 0, true, kLabel, false};
    if (d.IsModelGroupD())
        return {true, {0xFF640064, 0xFF810081, 0xFF640064}, 1, 5, true, kLabel, true};
    if (d.IsModelGroupG() || d.IsModelGroupH())
        return Dark(1, 8);
    if (d.IsModelGroupE())
        return Dark(0.5, 8);
    if (d.IsModelGroupF() || m == 212 || m == 216 || m == 209)
        return Dark(1, 8);
    if (m == 224)
        return Dark(1, 11);
    if (m == 201)
        return {true, {0xFF323232, 0xFF464646, 0xFF323232}, 1, 8, true, kLabel, false};
    return {false, {0, 0, 0}, 1, 8, false, 0, false};
}

std::string CQ5MTile::LabelOf(const CDevice& device) const
{
    return ModelLabel(device.GetType());
}

bool CQ5MTile::ReadMeters(CDevice& device, ChannelMeters& meters) const
{
    auto* q5m = dynamic_cast<CQ5MDevice*>(&device);
    // A device that is not a CQ5MDevice yields false, and the meters are left untouched.
    if (q5m == nullptr)
        return false;
    const CQ5MSettings& s = q5m->GetCurrentSettings();
    // Every meter entry is filled. Mute is bit 0 of the channel's gain flags.
    for (std::size_t c = 0; c < meters.size(); ++c) {
        meters[c].muted = s.gains[c].flags & 1;
        meters[c].level = s.levelMeters[c].level;
    }
    for (int j = 0; j < q5m->GetOutputCount(); ++j) {
        // Outputs follow the inputs, so output j reads meter index kInputs + j.
        const int c = CQ5MSettings::kInputs + j;
        // The level meter's threshold mark: where the limiter starts, on the scale of the reported levels.
        const CParamAddress mark(q5m->GetKey(), c, 7, 1, 0, 0);
        meters[std::size_t(c)].limiterThreshold = q5m->GetValue(mark).GetInt();
        meters[std::size_t(c)].limiterReduction = s.limiterMeters[std::size_t(j)].level;
    }
    return true;
}
