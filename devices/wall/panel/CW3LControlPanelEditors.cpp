// The W3L panel's page editors: each list is a copy of the selected page or of what the system offers beside it,
// filled by the shared wall-editor rules, and the device is told what the lists select.
#include "devices/wall/panel/CW3LControlPanel.h"

#include "devices/wall/CW3LDevice.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "devices/wall/panel/WallEditorLists.h"

namespace {

template <class Page>
Page* W3LSelectedPage(CW3LDevice& device)
{
    const int32_t slot = device.GetSelectedPage();
    return slot >= 0 && slot < device.GetItemCount() ? dynamic_cast<Page*>(device.GetPage(slot)) : nullptr;
}

} // namespace

wall_lists::EditorLists CW3LControlPanel::EditorLists() const
{
    return {m_presetsRecalled, m_presetsAvailable, m_gainsChanged, m_gainsTree,      m_mutesChanged,    m_mutesTree,
            m_outputs,         m_outputsAvailable, m_states,       m_sourcesEnabled, m_sourcesAvailable};
}

void CW3LControlPanel::RefreshPresetEditor()
{
    auto* page = W3LSelectedPage<CW3LPresetRecallItemData>(*m_device);
    wall_lists::FillPresetLists(*m_presetsRecalled, *m_presetsAvailable, page ? &page->presets : nullptr, GetOwner());
    m_pages->ClampScroll();
}

void CW3LControlPanel::RefreshGainEditor()
{
    auto* page = W3LSelectedPage<CW3LGainChangeItemData>(*m_device);
    wall_lists::FillGainLists(EditorLists(), page ? &page->gains : nullptr, GetOwner());
    m_pages->ClampScroll();
}

void CW3LControlPanel::RefreshRoutingEditor()
{
    auto* page = W3LSelectedPage<CW3LRoutingChangeItemData>(*m_device);
    wall_lists::FillRoutingLists(EditorLists(), page ? &page->mutes : nullptr, GetOwner());
    m_pages->ClampScroll();
}

void CW3LControlPanel::RefreshSourceEditor()
{
    auto* page = W3LSelectedPage<CW3LSourceSelectItemData>(*m_device);
    wall_lists::FillSourceLists(EditorLists(), page ? &page->outputs : nullptr, page ? &page->states : nullptr,
                                GetOwner());
    m_pages->ClampScroll();
}

void CW3LControlPanel::PushEditorRows()
{
    wall_lists::PushRows(EditorLists(), m_device->GetEditorRows());
}
