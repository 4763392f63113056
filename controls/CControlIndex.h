#pragma once

#include "controls/CMatchScope.h"
#include "foundation/CParamAddress.h"

#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CBaseControl;

// Finds the controls of a panel that a changed address may concern without
// asking every control: each is filed under its match scope, and a lookup
// probes only the scopes in use. Controls come out in the order they were
// filed, which is the panel's main-list order. Does not call Matches; the
// panel does. UI thread only.
class CControlIndex {
public:
    // Files the control under its present scope, after every control filed
    // so far. Filing a control twice is a caller's error.
    void Add(CBaseControl* control);
    // Takes the control out; unknown controls are ignored. Does not look at
    // the control, so it may be called from its destructor.
    void Remove(const CBaseControl* control);
    // Takes them all out, with one pass over each bucket they were filed in.
    void Remove(const boost::unordered_flat_set<const CBaseControl*>& controls);
    // Files a control again after its address or scope changed, keeping its
    // place in the order. Unknown controls are ignored.
    void Refile(CBaseControl* control);
    // Replaces out with the controls whose scope covers the address.
    void Find(const CParamAddress& address, std::vector<CBaseControl*>& out) const;
    bool Contains(const CBaseControl* control) const { return m_filed.contains(control); }
    std::size_t Size() const { return m_filed.size(); }
    void Clear();

private:
    struct Entry {
        uint64_t order;
        CBaseControl* control;
    };
    struct Filed {
        CMatchScope scope;
        uint64_t order;
    };
    struct ScopeHash {
        std::size_t operator()(const CMatchScope& scope) const;
    };
    // Which words of a scope are kAny, as three bits; one count per pattern.
    static unsigned PatternOf(const CMatchScope& scope);
    void File(CBaseControl* control, const CMatchScope& scope, uint64_t order);
    void Unfile(const CBaseControl* control, const Filed& filed);

    boost::unordered_flat_map<CMatchScope, std::vector<Entry>, ScopeHash> m_buckets;
    boost::unordered_flat_map<const CBaseControl*, Filed> m_filed;
    std::array<std::size_t, 8> m_patternCounts{};
    uint64_t m_nextOrder = 0;
};
