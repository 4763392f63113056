#include "devices/shared/SentBlock.h"

#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CProcObj.h"
#include "foundation/CParamAddress.h"

#include <array>
#include <cstdint>
#include <span>

namespace sent_block {

namespace {

// The block's parameters that its frame carries, in the frame's layout.
std::span<const std::int32_t> CarriedParams(const CProcObj& block)
{
    // Gain, the two switches, then, in the full layout, the lock byte and the two other gains.
    static constexpr std::array<std::int32_t, 6> kFullGain{0, 1, 2, 6, 4, 5};
    static constexpr std::array<std::int32_t, 3> kShortGain{0, 1, 2};
    // Delay, the second delay and the lock byte.
    static constexpr std::array<std::int32_t, 3> kDelay{0, 1, 2};
    if (const auto* gain = dynamic_cast<const CGainObj*>(&block)) {
        if (gain->layout == CGainObj::kFullLayout)
            return kFullGain;
        if (gain->layout == CGainObj::kShortLayout)
            return kShortGain;
        return {};
    }
    if (dynamic_cast<const CDelayObj*>(&block) != nullptr)
        return kDelay;
    return {};
}

} // namespace

std::vector<CParamValue> CarriedWith(const CProcObj* block, const CParamValue& value)
{
    std::vector<CParamValue> carried;
    if (block == nullptr)
        return carried;
    const CParamAddress& a = value.GetAddress();
    for (std::int32_t param : CarriedParams(*block)) {
        if (param == a.GetParamId())
            continue;
        CParamValue held = block->GetValue(
            CParamAddress(a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), param, a.GetSubIndex(), a.GetExtra()));
        if (held.GetType() != 0)
            carried.push_back(std::move(held));
    }
    return carried;
}

} // namespace sent_block
