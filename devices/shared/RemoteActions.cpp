/*
 * Reads a remote-action frame whose word at offset 4 names the action, and passes each entry
 * addressed to this device's MAC to the matching handler; an empty handler skips its action. Every
 * list is cut to as many whole entries as the frame holds. DispatchRemoteGainAction builds those
 * handlers for a device's gain and matrix blocks, turning entries into parameter values for
 * `apply` or slots for `recall`.
 */
#include "devices/shared/RemoteActions.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <utility>

namespace {

// A little-endian signed word, read at any alignment.
std::int32_t Int(const std::uint8_t* at)
{
    return boost::endian::load_little_s32(at);
}

// Offsets of each action's count word; its entries start right after the count.
constexpr std::int64_t kRecallCountAt = 68;
constexpr std::int64_t kGainCountAt = 80;
constexpr std::int64_t kMuteCountAt = 68;
constexpr std::int64_t kSelectCountAt = 68;
constexpr std::int32_t kRecallEntry = 10;
constexpr std::int32_t kTargetEntry = 26;
constexpr std::int32_t kSelectEntry = 22;

} // namespace

void DispatchRemoteAction(const std::uint8_t* payload, std::int32_t length, const CMACAddress& mine,
                          const CRemoteActionHandlers& handlers)
{
    // Too short to hold the action word at offset 4.
    if (!payload || length < 8)
        return;
    // Each entry starts with the MAC address of the device it is meant for.
    auto isMine = [&](const std::uint8_t* entry) { return CMACAddress(entry) == mine; };
    // The entries of a list whose count is at `countAt`, each `size` bytes: as many as the count names and the
    // frame holds.
    auto entries = [&](std::int64_t countAt, std::int32_t size) -> std::pair<const std::uint8_t*, int> {
        if (countAt < 0 || length < countAt + 4)
            return {nullptr, 0};
        // Example: length 200 with the count at 68 and 26-byte entries leaves (200 - 72) / 26 = 4
        // whole entries, so a count of 10 gives 4 and a negative count gives 0.
        const std::int64_t fits = (length - countAt - 4) / size;
        return {payload + countAt + 4, int(std::clamp<std::int64_t>(Int(payload + countAt), 0, fits))};
    };
    auto target = [](const std::uint8_t* entry, bool withState) {
        // Words at 10, 14 and 18; the fourth, at 22, is read only for mute entries, and other
        // entries get 0.
        return CRemoteTarget{Int(entry + 10), Int(entry + 14), Int(entry + 18), withState ? Int(entry + 22) : 0};
    };
    switch (Int(payload + 4)) {
    case 1: {
        const auto [list, count] = entries(kRecallCountAt, kRecallEntry);
        for (int e = 0; e < count && handlers.recall; ++e)
            if (isMine(list + kRecallEntry * e))
                handlers.recall(Int(list + kRecallEntry * e + 6));
        break;
    }
    case 2: {
        const auto [list, count] = entries(kGainCountAt, kTargetEntry);
        // A nonzero count means the frame held the count and at least one whole entry past offset
        // 80, so the gain word 8 bytes before the end lies inside the frame; the same gain goes to
        // every matching entry.
        if (count == 0 || !handlers.gain)
            break;
        const std::int32_t gain = Int(payload + length - 8);
        for (int e = 0; e < count; ++e)
            if (isMine(list + kTargetEntry * e))
                handlers.gain(target(list + kTargetEntry * e, false), gain);
        break;
    }
    case 3: {
        const auto [list, count] = entries(kMuteCountAt, kTargetEntry);
        for (int e = 0; e < count && handlers.mute; ++e)
            if (isMine(list + kTargetEntry * e))
                handlers.mute(target(list + kTargetEntry * e, true));
        break;
    }
    case 4: {
        const auto [outputs, outputCount] = entries(kSelectCountAt, kSelectEntry);
        // The route count comes right after the output list as far as the frame held it: with 3
        // outputs it is at 68 + 4 + 66 = 138.
        const auto [routeList, routeCount] =
            entries(kSelectCountAt + 4 + std::int64_t(outputCount) * kSelectEntry, kSelectEntry);
        // Routes are collected first, so each output's handler sees all of them.
        std::vector<CRemoteTarget> routes;
        for (int r = 0; r < routeCount; ++r)
            if (isMine(routeList + kSelectEntry * r))
                routes.push_back(target(routeList + kSelectEntry * r, false));
        for (int e = 0; e < outputCount && handlers.select; ++e)
            if (isMine(outputs + kSelectEntry * e))
                handlers.select(Int(outputs + kSelectEntry * e + 14), routes);
        break;
    }
    default:
        break;
    }
}

void DispatchRemoteGainAction(const std::uint8_t* payload, std::int32_t length, const CMACAddress& mine,
                              const CRemoteGainTargets& targets, const std::function<void(std::int32_t slot)>& recall,
                              const std::function<void(const CParamValue& value)>& apply)
{
    // The handlers capture by reference, which works because DispatchRemoteAction calls them
    // before it returns.
    const int key = targets.deviceKey;
    auto address = [&](const CRemoteTarget& t, int param) {
        // Gain-kind targets address the block alone; matrix targets also carry the device key and
        // the entry's extra word.
        return t.kind == targets.gainKind ? CParamAddress(key, t.channel, t.kind, param, 0, 0)
                                          : CParamAddress(key, t.channel, t.kind, param, key, t.extra);
    };
    auto isTarget = [&](const CRemoteTarget& t) {
        return t.kind == targets.gainKind ||
               std::find(targets.matrixKinds.begin(), targets.matrixKinds.end(), t.kind) != targets.matrixKinds.end();
    };
    CRemoteActionHandlers handlers;
    handlers.recall = [&](std::int32_t slot) {
        // Slots outside 0 to slots - 1 are dropped.
        if (slot >= 0 && slot < targets.slots)
            recall(slot);
    };
    handlers.gain = [&](const CRemoteTarget& t, std::int32_t gain) {
        if (isTarget(t))
            apply(CParamValue(address(t, 0), gain));
    };
    handlers.mute = [&](const CRemoteTarget& t) {
        if (isTarget(t))
            apply(CParamValue(address(t, 1), t.state, PVT_BOOL));
    };
    handlers.select = [&](std::int32_t channel, const std::vector<CRemoteTarget>& routes) {
        for (const std::int32_t matrix : targets.selectedMatrices)
            for (int s = 0; s < targets.sources; ++s) {
                // Example: with 4 sources and one route for this matrix and channel whose extra is
                // 2, source 2 counts as routed and sources 0, 1 and 3 do not.
                const bool routed = std::any_of(routes.begin(), routes.end(), [&](const CRemoteTarget& r) {
                    return r.kind == matrix && r.channel == channel && r.extra == s;
                });
                // Every source of each selected matrix gets a value, not only the routed ones: 0
                // when routed and 1 otherwise.
                apply(CParamValue(CParamAddress(key, channel, matrix, 1, key, s), routed ? 0 : 1, PVT_BOOL));
            }
    };
    DispatchRemoteAction(payload, length, mine, handlers);
}
