// The W3L panel's page editors: each list is a copy of the selected page or of what the system offers beside it,
// filled by the shared wall-editor rules, and the device is told what the lists select.
#include "devices/wall/panel/CW3LControlPanel.h"

#include "devices/wall/CW3LDevice.h"

namespace {

template <class Page>
Page* W3LSelectedPage(CW3LDevice& device)
{
    const int32_t slot = device.GetSelectedPage();
    return slot >= 0 && slot < device.GetItemCount() ? dynamic_cast<Page*>(device.GetPage(slot)) : nullptr;
}

} // namespace

void CW3LControlPanel::RefreshPresetEditor()
{
    auto* page = W3LSelectedPage<CW3LPresetRecallItemData>(*m_device);
    FillPresetEditor(page ? &page->presets : nullptr);
}

void CW3LControlPanel::RefreshGainEditor()
{
    auto* page = W3LSelectedPage<CW3LGainChangeItemData>(*m_device);
    FillGainEditor(page ? &page->gains : nullptr);
}

void CW3LControlPanel::RefreshRoutingEditor()
{
    auto* page = W3LSelectedPage<CW3LRoutingChangeItemData>(*m_device);
    FillRoutingEditor(page ? &page->mutes : nullptr);
}

void CW3LControlPanel::RefreshSourceEditor()
{
    auto* page = W3LSelectedPage<CW3LSourceSelectItemData>(*m_device);
    FillSourceEditor(page ? &page->outputs : nullptr, page ? &page->states : nullptr);
}

void CW3LControlPanel::PushEditorRows()
{
    PushSharedRows(m_device->GetEditorRows());
}
