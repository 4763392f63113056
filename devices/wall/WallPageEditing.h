#pragma once
// The rules of the wall controllers' page editors, written once for the W3L pages and the H8Q panes: which entries
// an editor offers beside what a page already holds, when a page is too full for one more entry, how a new source
// state is named and what leaves with a removed output. They work on plain target lists, so that a panel fills
// its lists and a device edits its pages by the same rule. No model access; callers collect the devices' offers.

#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"
#include "core/CSourceSelectState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wall_editing {

// What the page editors' lists select, as the panel last told the device: the rows its remove and move commands
// act on, and the entries its add commands take (none while the list offers nothing usable).
struct EditorRows {
    std::int32_t presets = 0;
    std::int32_t gains = 0;
    std::int32_t mutes = 0;
    std::int32_t outputs = 0;
    std::int32_t states = 0;
    std::int32_t sources = 0;
    std::optional<CPresetTarget> offeredPreset;
    std::optional<CItemTarget> offeredGain;
    std::optional<CItemTarget> offeredMute;
    std::optional<CItemTarget> offeredOutput;
    std::optional<CItemTarget> offeredSource;
};

// What a gain or mute entry takes of a page message, and what the rest of such a page takes.
constexpr std::int32_t kTargetEntryBytes = 26;
constexpr std::int32_t kGainPageHead = 100;
constexpr std::int32_t kRoutingPageHead = 80;
// What a preset entry takes, and the page's part counted in entries.
constexpr std::int32_t kPresetEntryBytes = 10;
constexpr std::int32_t kPresetPageHead = 8;
// A page's data that one message carries.
constexpr std::int32_t kPageBudget = 1400;
constexpr std::size_t kMaxSourceStates = 4;

// Whether a page holding `count` entries already refuses one more (the count is taken before the addition).
bool GainPageFull(std::size_t count);
bool RoutingPageFull(std::size_t count);
bool PresetPageFull(std::size_t count);

// The same device: by MAC, or by the system's device key while both MACs are all zero (two devices not yet
// matched to real ones both have the all-zero MAC, so the MAC alone would take one for the other).
bool SameDevice(const CItemTarget& a, const CItemTarget& b);
bool SamePresetDevice(const CPresetTarget& a, const CPresetTarget& b);
// The same channel of the same device: a source and the output it feeds.
bool SameOutput(const CItemTarget& a, const CItemTarget& b);

// The presets offered beside a page's: every collected preset of a device that has none on the page (a page
// recalls one preset of a device at most), in the order collected.
std::vector<CPresetTarget> OfferedPresets(const std::vector<CPresetTarget>& onPage,
                                          const std::vector<CPresetTarget>& collected);
// The points offered beside a page's: every collected point the page does not hold, in the order collected.
std::vector<CItemTarget> OfferedPoints(const std::vector<CItemTarget>& onPage,
                                       const std::vector<CItemTarget>& collected);
// The sources offered for a state: the collected crosspoints the state does not hold that feed one of the
// page's outputs (once per such output). Nothing while the page has no state.
std::vector<CItemTarget> OfferedSources(const std::vector<CItemTarget>& outputs,
                                        const std::vector<CSourceSelectState>& states, std::size_t state,
                                        const std::vector<CItemTarget>& crosspoints);

// A gain page's limits, hundredths of a dB: the highest maximum (0 while the page holds a crosspoint, which may
// only be attenuated) and the lowest minimum.
constexpr std::int32_t kGainCap = 1500;
constexpr std::int32_t kGainFloor = -3000;
// The maximum or minimum a typed limit leaves, capped first; nothing when it would meet or cross the other limit,
// so that the minimum always stays below the maximum.
std::optional<std::int32_t> SettledMaxGain(std::int32_t wanted, std::int32_t minimum, bool hasCrosspoint);
std::optional<std::int32_t> SettledMinGain(std::int32_t wanted, std::int32_t maximum);

// A crosspoint cannot be raised above 0 dB: a page that holds one has its maximum lowered to 0, the range keeping
// its width below it so that the minimum stays below the maximum. Nothing while the maximum is 0 or lower.
void LowerForCrosspoint(std::int32_t& maximum, std::int32_t& minimum);

// The name of a state added after `before` states: "State 1" for the first.
std::string NewStateName(std::size_t before);
// Removes the output at the row and its sources from every state; false, with nothing changed, for a row
// outside the outputs.
bool RemoveOutputAndSources(std::vector<CItemTarget>& outputs, std::vector<CSourceSelectState>& states,
                            std::int32_t row);
// Removes every entry that names the device only by its key (all-zero MAC); entries that carry a MAC stay and
// work again when that device is back. True when anything was removed.
bool RemoveKeyOnlyEntries(std::vector<CItemTarget>& targets, std::int32_t deviceKey);
bool RemoveKeyOnlyEntries(std::vector<CPresetTarget>& targets, std::int32_t deviceKey);

} // namespace wall_editing
