#include "core/CFamilyRegistry.h"

#include <algorithm>
#include <cassert>

bool CFamilyTraits::HasModel(std::int32_t modelCode) const
{
    return std::find(modelCodes.begin(), modelCodes.end(), modelCode) != modelCodes.end();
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
    assert(traits.familyId != 0 && traits.create && "a family needs an id other than 0 and a factory");
    Unregister(traits.familyId);
    for ([[maybe_unused]] std::int32_t code : traits.modelCodes)
        assert(FindByModel(code) == nullptr && "two families claim the same model code");
    m_families.push_back(std::move(traits));
}

void CFamilyRegistry::Unregister(int familyId)
{
    std::erase_if(m_families, [familyId](const CFamilyTraits& f) { return f.familyId == familyId; });
}

const CFamilyTraits* CFamilyRegistry::FindByModel(std::int32_t modelCode) const
{
    for (const CFamilyTraits& family : m_families) {
        if (family.HasModel(modelCode))
            return &family;
    }
    return nullptr;
}

const CFamilyTraits* CFamilyRegistry::FindById(int familyId) const
{
    for (const CFamilyTraits& family : m_families) {
        if (family.familyId == familyId)
            return &family;
    }
    return nullptr;
}
