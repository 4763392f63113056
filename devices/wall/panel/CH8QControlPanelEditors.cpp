// The H8Q panel's pane editors and its timed-preset editor: each list is a copy of the selected pane (or timed
// preset) or of what the system offers beside it, filled by the rules both wall controllers share, and the device
// is told what the lists select. The device edits its panes; the editors only refill.
#include "devices/wall/panel/CH8QControlPanel.h"

#include "controls/CDevicePresetListControl.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "devices/wall/panel/WallEditorLists.h"
#include "panels/CSourceSelectListControl.h"
#include "panels/RemoteTargetOffers.h"

namespace {

template <class Pane>
Pane* H8QSelectedPane(const CH8QDevice& device)
{
    return dynamic_cast<Pane*>(device.GetSelectedPane());
}

} // namespace

void CH8QControlPanel::RefreshPresetEditor()
{
    auto* pane = H8QSelectedPane<CH8QPresetRecallItemData>(*m_device);
    FillPresetEditor(pane ? &pane->presets : nullptr);
}

void CH8QControlPanel::RefreshGainEditor()
{
    auto* pane = H8QSelectedPane<CH8QGainChangeItemData>(*m_device);
    FillGainEditor(pane ? &pane->targets : nullptr);
}

void CH8QControlPanel::RefreshRoutingEditor()
{
    auto* pane = H8QSelectedPane<CH8QRoutingChangeItemData>(*m_device);
    FillRoutingEditor(pane ? &pane->targets : nullptr);
}

void CH8QControlPanel::RefreshSourceEditor()
{
    auto* pane = H8QSelectedPane<CH8QSourceSelectItemData>(*m_device);
    FillSourceEditor(pane ? &pane->outputs : nullptr, pane ? &pane->states : nullptr);
}

void CH8QControlPanel::RefreshOVKGainEditor()
{
    auto* pane = H8QSelectedPane<CH8QOVKGainChangeItemData>(*m_device);
    m_ovkGainTargets->targets = pane ? pane->targets : std::vector<COVKGainTarget>{};
    m_pages->ClampScroll();
}

void CH8QControlPanel::RefreshOVKSourceEditor()
{
    auto* pane = H8QSelectedPane<CH8QOVKSourceSelectItemData>(*m_device);
    const std::vector<COVKSourceSelectState> states = pane ? pane->states : std::vector<COVKSourceSelectState>{};
    m_ovkStates->states = states;
    m_ovkStateTargets->states = states;
    // Clamping also takes a selected state past the pane's states back to the first.
    m_ovkStates->ClampScroll();
    m_pages->ClampScroll();
}

void CH8QControlPanel::RefreshTimedPresetEditor()
{
    const int selected = m_device->GetSelectedTimedPreset();
    const bool inRange = selected >= 0 && selected < CH8QDevice::kTimedPresets;
    wall_lists::FillPresetLists(*m_timedRecalled, *m_timedAvailable,
                                inRange ? &m_device->GetTimedPreset(selected).presets : nullptr, GetOwner());
}

void CH8QControlPanel::PushEditorRows()
{
    CH8QDevice::EditorRows& rows = m_device->GetEditorRows();
    PushSharedRows(rows);
    rows.timedPresets = m_timedRecalled->GetSelectedRow();
    rows.offeredTimedPreset = wall_lists::ChosenPreset(*m_timedAvailable);
    rows.ovkGainTargets = m_ovkGainTargets->GetSelectedRow();
    rows.ovkStates = m_ovkStates->GetSelectedRow();
    rows.ovkStateTargets = m_ovkStateTargets->GetSelectedRow();
}
