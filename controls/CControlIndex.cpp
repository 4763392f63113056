/*
 * Indexes controls by the match scope each reports, in buckets kept sorted by a filing number that
 * grows with every Add. m_filed maps a control back to the scope and number it was filed under, so
 * removing one never asks the control. m_patternCounts counts filed controls per combination of
 * kAny words, and Find builds one probe key for each combination in use. Refile keeps a control's
 * number, so a change of scope does not move it in Find's output.
 */
#include "controls/CControlIndex.h"

#include "controls/CBaseControl.h"

#include <boost/container_hash/hash.hpp>

#include <algorithm>
#include <cassert>

namespace {

// One bit per scope word that is kAny; together they form a pattern from 0 to 7 that indexes
// m_patternCounts.
constexpr unsigned kAnyDevice = 0x1;
constexpr unsigned kAnyChannel = 0x2;
constexpr unsigned kAnyObject = 0x4;

} // namespace

std::size_t CControlIndex::ScopeHash::operator()(const CMatchScope& scope) const
{
    std::size_t seed = 0;
    boost::hash_combine(seed, scope.deviceKey);
    boost::hash_combine(seed, scope.channel);
    boost::hash_combine(seed, scope.objectType);
    return seed;
}

unsigned CControlIndex::PatternOf(const CMatchScope& scope)
{
    // Example: the scope {device 5, kAny, kAny} gives kAnyChannel | kAnyObject, pattern 6.
    return (scope.deviceKey == CMatchScope::kAny ? kAnyDevice : 0u) |
           (scope.channel == CMatchScope::kAny ? kAnyChannel : 0u) |
           (scope.objectType == CMatchScope::kAny ? kAnyObject : 0u);
}

void CControlIndex::Add(CBaseControl* control)
{
    assert(!Contains(control) && "a control is filed once; use Refile after its address changed");
    // m_nextOrder only grows, so a control added after removals still sorts after every earlier
    // one.
    File(control, control->GetMatchScope(), m_nextOrder++);
}

void CControlIndex::Remove(const CBaseControl* control)
{
    const auto it = m_filed.find(control);
    if (it == m_filed.end())
        return;
    const Filed filed = it->second;
    m_filed.erase(it);
    Unfile(control, filed);
}

void CControlIndex::Remove(const boost::unordered_flat_set<const CBaseControl*>& controls)
{
    // Scopes are gathered first so that each affected bucket is filtered once, however many of the
    // controls it held.
    boost::unordered_flat_set<CMatchScope, ScopeHash> scopes;
    for (const CBaseControl* control : controls) {
        const auto it = m_filed.find(control);
        if (it == m_filed.end())
            continue;
        scopes.insert(it->second.scope);
        // Counts drop here, once per control, because the bucket pass below only filters and does
        // not count.
        --m_patternCounts[PatternOf(it->second.scope)];
        m_filed.erase(it);
    }
    for (const CMatchScope& scope : scopes) {
        const auto bucket = m_buckets.find(scope);
        if (bucket == m_buckets.end())
            continue;
        std::erase_if(bucket->second, [&](const Entry& e) { return controls.contains(e.control); });
        if (bucket->second.empty())
            m_buckets.erase(bucket);
    }
}

void CControlIndex::Refile(CBaseControl* control)
{
    const auto it = m_filed.find(control);
    if (it == m_filed.end())
        return;
    const Filed filed = it->second;
    const CMatchScope scope = control->GetMatchScope();
    // An unchanged scope means the bucket and place are already right, so nothing moves.
    if (scope == filed.scope)
        return;
    m_filed.erase(it);
    Unfile(control, filed);
    // Reusing filed.order puts the control back at its old place among the others in the new
    // bucket.
    File(control, scope, filed.order);
}

void CControlIndex::File(CBaseControl* control, const CMatchScope& scope, uint64_t order)
{
    // operator[] creates an empty bucket the first time a scope is seen.
    std::vector<Entry>& bucket = m_buckets[scope];
    // Kept sorted by order: a refiled control goes back to its place.
    const auto at =
        std::upper_bound(bucket.begin(), bucket.end(), order, [](uint64_t o, const Entry& e) { return o < e.order; });
    bucket.insert(at, Entry{order, control});
    m_filed.emplace(control, Filed{scope, order});
    ++m_patternCounts[PatternOf(scope)];
}

void CControlIndex::Unfile(const CBaseControl* control, const Filed& filed)
{
    const auto bucket = m_buckets.find(filed.scope);
    if (bucket != m_buckets.end()) {
        std::erase_if(bucket->second, [&](const Entry& e) { return e.control == control; });
        if (bucket->second.empty())
            m_buckets.erase(bucket);
    }
    --m_patternCounts[PatternOf(filed.scope)];
}

void CControlIndex::Find(const CParamAddress& address, std::vector<CBaseControl*>& out) const
{
    out.clear();
    // Each pattern probes at most one key, so eight slots suffice.
    std::array<const std::vector<Entry>*, 8> buckets{};
    std::size_t bucketCount = 0;
    for (unsigned pattern = 0; pattern < m_patternCounts.size(); ++pattern) {
        if (m_patternCounts[pattern] == 0)
            continue;
        // Example: with controls under {d, c, kAny} (pattern 4) and {d, kAny, kAny} (pattern 6),
        // an address on device d, channel c probes exactly those two keys.
        const CMatchScope key{(pattern & kAnyDevice) ? CMatchScope::kAny : address.GetDeviceKey(),
                              (pattern & kAnyChannel) ? CMatchScope::kAny : address.GetChannel(),
                              (pattern & kAnyObject) ? CMatchScope::kAny : address.GetObjectType()};
        const auto bucket = m_buckets.find(key);
        if (bucket != m_buckets.end())
            buckets[bucketCount++] = &bucket->second;
    }
    // A single bucket is already in filing order and is copied as it is; with none, the merge
    // below yields nothing.
    if (bucketCount == 1) {
        for (const Entry& e : *buckets[0])
            out.push_back(e.control);
        return;
    }
    // Each bucket is in order already; only a mix of several needs sorting.
    std::vector<Entry> found;
    for (std::size_t i = 0; i < bucketCount; ++i)
        found.insert(found.end(), buckets[i]->begin(), buckets[i]->end());
    // Sorting by filing number interleaves the buckets back into the panel's main-list order.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : found)
        out.push_back(e.control);
}

void CControlIndex::Clear()
{
    m_buckets.clear();
    m_filed.clear();
    // m_nextOrder is left as it is, so numbers given after Clear keep growing.
    m_patternCounts.fill(0);
}
