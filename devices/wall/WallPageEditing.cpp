/*
 * Implements the shared page-editing rules as stateless free functions over plain target lists.
 * Byte-budget checks decide whether a page takes one more entry. Device and output matching falls
 * back to the device key when both MACs are all zero. Filters build the lists an editor offers,
 * and the limit arithmetic of gain pages keeps the minimum below the maximum. The Offered and
 * Remove functions rely on SameDevice, SamePresetDevice, SameOutput and the targets'
 * NamesSameParameter for every match.
 */
#include "devices/wall/WallPageEditing.h"

#include <algorithm>

namespace wall_editing {

bool GainPageFull(std::size_t count)
{
    // Example: 50 entries take 50 * 26 + 100 = 1400 bytes, which is not above the budget, so a
    // page of 50 still takes a 51st. At 51 entries the total is 1426 and the page is full.
    return std::int32_t(count) * kTargetEntryBytes + kGainPageHead > kPageBudget;
}

bool RoutingPageFull(std::size_t count)
{
    // The routing head is smaller: 50 entries give 1380 and still take one more, while 51 give
    // 1406 and are full.
    return std::int32_t(count) * kTargetEntryBytes + kRoutingPageHead > kPageBudget;
}

bool PresetPageFull(std::size_t count)
{
    // Here the head is counted in entries before multiplying. Example: 132 entries give (132 + 8)
    // * 10 = 1400 and are not full, while 133 give 1410 and are full.
    return (std::int32_t(count) + kPresetPageHead) * kPresetEntryBytes > kPageBudget;
}

bool SameDevice(const CItemTarget& a, const CItemTarget& b)
{
    // A zero MAC never matches a non-zero one, even with equal keys, so an entry that has only a
    // key is never taken for a matched device.
    if (a.mac.IsZero() != b.mac.IsZero())
        return false;
    return a.mac.IsZero() ? a.deviceKey == b.deviceKey : a.mac == b.mac;
}

bool SamePresetDevice(const CPresetTarget& a, const CPresetTarget& b)
{
    if (a.mac.IsZero() != b.mac.IsZero())
        return false;
    return a.mac.IsZero() ? a.deviceKey == b.deviceKey : a.mac == b.mac;
}

bool SameOutput(const CItemTarget& a, const CItemTarget& b)
{
    return a.channel == b.channel && SameDevice(a, b);
}

std::vector<CPresetTarget> OfferedPresets(const std::vector<CPresetTarget>& onPage,
                                          const std::vector<CPresetTarget>& collected)
{
    std::vector<CPresetTarget> offered;
    // Each collected preset is kept only if no preset on the page is of the same device. Identical
    // collected entries both pass.
    for (const CPresetTarget& preset : collected)
        if (std::none_of(onPage.begin(), onPage.end(),
                         [&](const CPresetTarget& held) { return SamePresetDevice(held, preset); }))
            offered.push_back(preset);
    return offered;
}

std::vector<CItemTarget> OfferedPoints(const std::vector<CItemTarget>& onPage,
                                       const std::vector<CItemTarget>& collected)
{
    std::vector<CItemTarget> offered;
    for (const CItemTarget& point : collected)
        if (std::none_of(onPage.begin(), onPage.end(),
                         [&](const CItemTarget& held) { return held.NamesSameParameter(point); }))
            offered.push_back(point);
    return offered;
}

std::vector<CItemTarget> OfferedSources(const std::vector<CItemTarget>& outputs,
                                        const std::vector<CSourceSelectState>& states, std::size_t state,
                                        const std::vector<CItemTarget>& crosspoints)
{
    std::vector<CItemTarget> offered;
    if (states.empty())
        return offered;
    // A state index past the end falls back to the first state rather than being refused.
    const std::vector<CItemTarget>& enabled = states[state < states.size() ? state : 0].points;
    // A crosspoint already in the state is skipped. One that shares channel and device with
    // several listed outputs is pushed once for each of them, so the result can hold duplicates.
    for (const CItemTarget& point : crosspoints) {
        if (std::any_of(enabled.begin(), enabled.end(),
                        [&](const CItemTarget& held) { return held.NamesSameParameter(point); }))
            continue;
        for (const CItemTarget& output : outputs)
            if (SameOutput(output, point))
                offered.push_back(point);
    }
    return offered;
}

std::string NewStateName(std::size_t before)
{
    return "State " + std::to_string(before + 1);
}

bool RemoveOutputAndSources(std::vector<CItemTarget>& outputs, std::vector<CSourceSelectState>& states,
                            std::int32_t row)
{
    if (row < 0 || std::size_t(row) >= outputs.size())
        return false;
    // The output is taken before any removal. Sources with its channel and device are erased from
    // every state before the output row itself goes.
    const CItemTarget output = outputs[std::size_t(row)];
    for (CSourceSelectState& s : states)
        std::erase_if(s.points, [&](const CItemTarget& p) { return SameOutput(p, output); });
    outputs.erase(outputs.begin() + row);
    return true;
}

bool RemoveKeyOnlyEntries(std::vector<CItemTarget>& targets, std::int32_t deviceKey)
{
    // Only entries with an all-zero MAC and the given key are erased. erase_if's count tells
    // whether anything went.
    return std::erase_if(targets,
                         [deviceKey](const CItemTarget& t) { return t.mac.IsZero() && t.deviceKey == deviceKey; }) > 0;
}

bool RemoveKeyOnlyEntries(std::vector<CPresetTarget>& targets, std::int32_t deviceKey)
{
    return std::erase_if(
               targets, [deviceKey](const CPresetTarget& t) { return t.mac.IsZero() && t.deviceKey == deviceKey; }) > 0;
}

std::optional<std::int32_t> SettledMaxGain(std::int32_t wanted, std::int32_t minimum, bool hasCrosspoint)
{
    // With a crosspoint the cap is 0. Example: wanting 600 with minimum -1000 settles at 0.
    // Without a crosspoint, wanting 2000 settles at 1500. A capped value at or below the minimum
    // gives nothing.
    const std::int32_t capped = std::min(wanted, hasCrosspoint ? 0 : kGainCap);
    return capped > minimum ? std::optional<std::int32_t>(capped) : std::nullopt;
}

std::optional<std::int32_t> SettledMinGain(std::int32_t wanted, std::int32_t maximum)
{
    // Example: wanting -4000 with maximum 0 settles at -3000, while wanting 200 with maximum 100
    // gives nothing.
    const std::int32_t floored = std::max(wanted, kGainFloor);
    return floored < maximum ? std::optional<std::int32_t>(floored) : std::nullopt;
}

void LowerForCrosspoint(std::int32_t& maximum, std::int32_t& minimum)
{
    if (maximum <= 0)
        return;
    // The range is the controller's and may span a whole word; its width is needed only when both ends are above
    // zero, where it cannot overflow.
    const std::int32_t lowered = minimum >= 0 ? std::max(-(maximum - minimum), kGainFloor) : minimum;
    maximum = 0;
    minimum = lowered;
}

} // namespace wall_editing
