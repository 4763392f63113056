/*
 * Keeps each family's view pieces in one map keyed by family id. Register fills it and Find reads
 * it; MakePanel looks up the device's own family and calls that family's panel maker.
 */
#include "core/CFamilyViews.h"

#include "comm/CDSPDevice.h"
#include "core/IDevicePanel.h"

CFamilyViewRegistry& CFamilyViewRegistry::Instance()
{
    // Built on the first call and shared by every later caller.
    static CFamilyViewRegistry registry;
    return registry;
}

void CFamilyViewRegistry::Register(FamilyId familyId, CFamilyViews views)
{
    // operator[] adds an entry or assigns over the old one, so a second registration for an id
    // replaces the first.
    m_views[familyId] = std::move(views);
}

void CFamilyViewRegistry::Unregister(FamilyId familyId)
{
    m_views.erase(familyId);
}

const CFamilyViews* CFamilyViewRegistry::Find(FamilyId familyId) const
{
    // Pointers from Find stay valid while other families are added or removed, since a std::map
    // never moves its entries. Unregistering this family ends them.
    const auto it = m_views.find(familyId);
    return it != m_views.end() ? &it->second : nullptr;
}

CFamilyViews* CFamilyViewRegistry::Find(FamilyId familyId)
{
    const auto it = m_views.find(familyId);
    return it != m_views.end() ? &it->second : nullptr;
}

std::unique_ptr<IDevicePanel> CFamilyViewRegistry::MakePanel(CDSPDevice& device, IFamilyHost* host) const
{
    const CFamilyViews* views = Find(device.GetFamilyId());
    // A family registered without a panel maker is treated the same as one with no entry.
    if (views == nullptr || !views->makePanel)
        return nullptr;
    return views->makePanel(device, host);
}
