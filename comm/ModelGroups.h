#pragma once
// Model groups: sets of model codes, across families, that share a look or a limit (logos, accent colours, the
// output-level limit of the amplifier models). Each family names the groups of its own models when it registers
// (CFamilyTraits::modelGroups); the device base answers CDevice::IsModelGroupA..H from here, so that no layer below
// the families lists another family's model codes.
//
// Threads: filled on the user-interface thread at start-up, when the families register (tests replace a family
// between cases); afterwards only read.

#include <cstdint>
#include <map>
#include <vector>

enum class ModelGroup : std::uint8_t { A, B, C, D, E, F, G, H };

// One group and the model codes of a family that belong to it.
struct CModelGroupMembers {
    ModelGroup group = ModelGroup::A;
    std::vector<std::int32_t> modelCodes;
};

class CModelGroups {
public:
    // The program's table.
    static CModelGroups& Instance();

    // Puts each listed model code into its group, keeping the groups it already had.
    void Add(const std::vector<CModelGroupMembers>& members);
    // Takes the model codes out of every group.
    void Forget(const std::vector<std::int32_t>& modelCodes);
    // False for a model code no registered family put into the group.
    bool Contains(std::int32_t modelCode, ModelGroup group) const;

private:
    // By model code, one bit per group.
    std::map<std::int32_t, std::uint32_t> m_groups;
};
