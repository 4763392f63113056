/*
 * Keeps one bitmask per model code, one bit per group. Add ORs group bits in, Forget erases a
 * code's whole entry and Contains tests one bit.
 */
#include "comm/ModelGroups.h"

namespace {

std::uint32_t Bit(ModelGroup group)
{
    // ModelGroup::C, for example, gives 1u << 2, which is 4; the eight groups fit in 32 bits.
    return 1u << static_cast<unsigned>(group);
}

} // namespace

CModelGroups& CModelGroups::Instance()
{
    static CModelGroups groups;
    return groups;
}

void CModelGroups::Add(const std::vector<CModelGroupMembers>& members)
{
    for (const CModelGroupMembers& entry : members)
        for (std::int32_t code : entry.modelCodes)
            m_groups[code] |= Bit(entry.group);
}

void CModelGroups::Forget(const std::vector<std::int32_t>& modelCodes)
{
    for (std::int32_t code : modelCodes)
        m_groups.erase(code);
}

bool CModelGroups::Contains(std::int32_t modelCode, ModelGroup group) const
{
    const auto found = m_groups.find(modelCode);
    return found != m_groups.end() && (found->second & Bit(group)) != 0;
}
