#include "devices/shared/SentBlock.h"

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDBLimiterObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterDynObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CProcObj.h"
#include "comm/dsp/CSourceSelectObj.h"
#include "foundation/CParamAddress.h"

#include <array>
#include <cstdint>
#include <span>

namespace sent_block {

namespace {

// The block's parameters that its frame carries, in the frame's layout but for a field whose change resets others,
// which leads.
struct Carried {
    std::span<const std::int32_t> params;
    // The leading field governs the others (SentField::governs): the device's link gives it alone where it alters.
    bool leadGoverns = false;
};

Carried CarriedParams(const CProcObj& block)
{
    // Gain, the two switches, then, in the full layout, the lock byte and the two other gains.
    static constexpr std::array<std::int32_t, 6> kFullGain{0, 1, 2, 6, 4, 5};
    static constexpr std::array<std::int32_t, 3> kShortGain{0, 1, 2};
    // Delay, the second delay and the lock byte.
    static constexpr std::array<std::int32_t, 3> kDelay{0, 1, 2};
    // The type, which limits the others to its ranges, then gain, frequency, Q, bypass and the lock byte. Taken again
    // as the device holds them, the type moves no other field: the Q a user's type change started the band from is
    // the frame's own, which it alters where the device held another. The device's link gives a linked band the type
    // alone where the frame alters it, which the linked band's own rule takes from its own fields.
    static constexpr std::array<std::int32_t, 6> kFilter{4, 1, 2, 3, 5, 6};
    // The automatic mode as the device reports it (the mode alone: the frame carries the fields a switch reset),
    // then threshold, attack, release, clip threshold, clip release and the lock byte.
    static constexpr std::array<std::int32_t, 7> kLimiter{CLimiterObj::kReportedAutoMode, 0, 1, 2, 3, 4, 7};
    // The two-section limiter likewise: the mode as reported, then the band mode, whose switch to one band resets the
    // split, then the split and both sections.
    static constexpr std::array<std::int32_t, 13> kTwoSectionLimiter{
        CDBLimiterObj::kReportedAutoMode, 12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Threshold and ratio, attack and release as the device reports them (set as they are, neither pushing the
    // other), and the knee.
    static constexpr std::array<std::int32_t, 5> kCompressor{0, 1, CCompressorObj::kReportedAttack,
                                                             CCompressorObj::kReportedRelease, 4};
    // The type first, as the filter's; then gain, frequency, Q, the dynamics and the mode's two parts, and bypass.
    static constexpr std::array<std::int32_t, 12> kDynamicEq{4, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 11};
    // A source select's kind, whose switch out of use clears the source, then the source.
    static constexpr std::array<std::int32_t, 2> kSourceSelect{1, 0};
    if (const auto* gain = dynamic_cast<const CGainObj*>(&block)) {
        if (gain->layout == CGainObj::kFullLayout)
            return {kFullGain};
        if (gain->layout == CGainObj::kShortLayout)
            return {kShortGain};
        return {};
    }
    if (dynamic_cast<const CDelayObj*>(&block) != nullptr)
        return {kDelay};
    // A dynamic filter band's frame carries its band number and state in place of the lock byte, which are not set
    // again field by field.
    if (dynamic_cast<const CFilterDynObj*>(&block) != nullptr)
        return {};
    if (dynamic_cast<const CFilterObj*>(&block) != nullptr)
        return {kFilter, true};
    if (dynamic_cast<const CLimiterObj*>(&block) != nullptr)
        return {kLimiter};
    if (dynamic_cast<const CDBLimiterObj*>(&block) != nullptr)
        return {kTwoSectionLimiter};
    if (dynamic_cast<const CCompressorObj*>(&block) != nullptr)
        return {kCompressor};
    if (dynamic_cast<const CDEQObj*>(&block) != nullptr)
        return {kDynamicEq};
    if (dynamic_cast<const CSourceSelectObj*>(&block) != nullptr)
        return {kSourceSelect};
    return {};
}

} // namespace

std::vector<SentField> FrameBlock(const CProcObj* block, const CParamValue& value)
{
    const Carried frame = block != nullptr ? CarriedParams(*block) : Carried{};
    if (frame.params.empty())
        return {{.value = value, .linked = true, .altered = true}};
    const CParamAddress& a = value.GetAddress();
    const auto field = [&](std::int32_t param) {
        return block->GetValue(
            CParamAddress(a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), param, a.GetSubIndex(), a.GetExtra()));
    };
    // A compressor's frame carries the attack and release as the device reports them, which a user's attack or
    // release became.
    std::int32_t own = a.GetParamId();
    if (dynamic_cast<const CCompressorObj*>(block) != nullptr && (own == 2 || own == 3))
        own = own == 2 ? CCompressorObj::kReportedAttack : CCompressorObj::kReportedRelease;
    // So does a limiter's frame its automatic mode, which a user's switch became.
    if (dynamic_cast<const CLimiterObj*>(block) != nullptr && own == CLimiterObj::kAutoMode)
        own = CLimiterObj::kReportedAutoMode;
    if (dynamic_cast<const CDBLimiterObj*>(block) != nullptr && own == CDBLimiterObj::kAutoMode)
        own = CDBLimiterObj::kReportedAutoMode;
    // Each field as the block holds it, the value's own too: the frame carries what the block made of the value,
    // which the device held otherwise.
    std::vector<SentField> fields;
    bool named = false;
    for (const std::int32_t param : frame.params) {
        CParamValue held = field(param);
        if (held.GetType() == 0)
            continue;
        named = named || param == own;
        fields.push_back({.value = std::move(held),
                          .linked = true,
                          .altered = param == own,
                          .governs = frame.leadGoverns && param == frame.params.front()});
    }
    if (!named) {
        CParamValue held = field(own);
        fields.push_back({.value = held.GetType() != 0 ? std::move(held) : value, .linked = true, .altered = true});
    }
    return fields;
}

bool LinkCarriesWholeFrame(const CProcObj* block)
{
    return block != nullptr && !CarriedParams(*block).params.empty();
}

} // namespace sent_block
