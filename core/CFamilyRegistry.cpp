/*
 * Keeps one process-wide list of device families, each a CFamilyTraits carrying its id, factory,
 * model codes, model groups and the parameters IsAlwaysChanged matches. Register replaces any
 * family with the same id and asserts that no other family claims its model codes and that its
 * groups hold only its own models; it then passes the groups to CModelGroups. Unregister makes
 * CModelGroups forget the family's codes before dropping it. Lookups walk the families in
 * registration order and return the first match.
 */
#include "core/CFamilyRegistry.h"

#include "foundation/CParamAddress.h"
#include "foundation/ObjectType.h"

#include <algorithm>
#include <cassert>

bool CFamilyTraits::HasModel(std::int32_t modelCode) const
{
    return std::find(modelCodes.begin(), modelCodes.end(), modelCode) != modelCodes.end();
}

bool CAlwaysChangedParam::Matches(const CParamAddress& address) const
{
    // Only paramId must always match; an unset objectType or channel matches any value.
    return address.GetParamId() == paramId && (!objectType || address.GetObjectType() == *objectType) &&
           (!channel || address.GetChannel() == *channel);
}

bool CFamilyTraits::IsAlwaysChanged(const CParamAddress& address) const
{
    return std::any_of(alwaysChanged.begin(), alwaysChanged.end(),
                       [&address](const CAlwaysChangedParam& param) { return param.Matches(address); });
}

std::vector<CAlwaysChangedParam> CFamilyTraits::CommonAlwaysChanged()
{
    constexpr std::int32_t kDeviceLevel = -1;
    return {
        {ObjectType::kLimiter, std::nullopt, 6},
        {16, std::nullopt, 13},
        {16, std::nullopt, 14},
        {std::nullopt, kDeviceLevel, 1000},
        {std::nullopt, kDeviceLevel, 1001},
    };
}

bool CFamilyTraits::StoresRemoteFile(std::int32_t modelCode) const
{
    return std::find(remoteFileModels.begin(), remoteFileModels.end(), modelCode) != remoteFileModels.end();
}

CFamilyRegistry& CFamilyRegistry::Instance()
{
    static CFamilyRegistry registry;
    return registry;
}

void CFamilyRegistry::Register(CFamilyTraits traits)
{
    // The checks are asserts and vanish in release builds; there, a family without an id or a
    // factory is still added.
    assert(traits.familyId != FamilyId::None && traits.create && "a family needs an id and a factory");
    // The old entry with this id is removed first, so re-registering a family replaces it instead
    // of failing the duplicate-code check against itself.
    Unregister(traits.familyId);
    for ([[maybe_unused]] std::int32_t code : traits.modelCodes)
        assert(FindByModel(code) == nullptr && "two families claim the same model code");
    for ([[maybe_unused]] const CModelGroupMembers& members : traits.modelGroups)
        for ([[maybe_unused]] std::int32_t code : members.modelCodes)
            assert(traits.HasModel(code) && "a family puts only its own models into model groups");
    // The groups reach CModelGroups only after the checks, and before the family joins the list.
    CModelGroups::Instance().Add(traits.modelGroups);
    m_families.push_back(std::move(traits));
}

void CFamilyRegistry::Unregister(FamilyId familyId)
{
    // The codes are forgotten while the family can still be read, before the erase below removes
    // it.
    if (const CFamilyTraits* family = FindById(familyId))
        CModelGroups::Instance().Forget(family->modelCodes);
    std::erase_if(m_families, [familyId](const CFamilyTraits& f) { return f.familyId == familyId; });
}

const CFamilyTraits* CFamilyRegistry::FindByModel(std::int32_t modelCode) const
{
    // When two families claim a code, which only release builds allow, the one registered first
    // wins.
    for (const CFamilyTraits& family : m_families) {
        if (family.HasModel(modelCode))
            return &family;
    }
    return nullptr;
}

const CFamilyTraits* CFamilyRegistry::FindById(FamilyId familyId) const
{
    for (const CFamilyTraits& family : m_families) {
        if (family.familyId == familyId)
            return &family;
    }
    return nullptr;
}
