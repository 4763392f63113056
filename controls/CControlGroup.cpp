/*
 * Owns a set of controls and keeps the panel's lists in step with them. Adopt files a control with
 * the panel and then refreshes it. Remove and Clear take controls out of the panel before the
 * owning pointers let go, and SetShown walks the adding order to refresh controls or drop panel
 * pointers to them. m_controls owns the controls, and m_order holds the same ones as raw pointers
 * in the order they were added.
 */
#include "controls/CControlGroup.h"

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"

#include <algorithm>
#include <cassert>

CControlGroup::CControlGroup(CBaseControlPanel& panel) : m_panel(panel) {}

CControlGroup::~CControlGroup()
{
    Clear();
}

void CControlGroup::Adopt(std::unique_ptr<CBaseControl> control, unsigned roles)
{
    assert(control && control->GetParent() == &m_panel && "a group holds only controls of its own panel");
    CBaseControl* raw = control.get();
    raw->m_group = this;
    m_controls.push_back(std::move(control));
    m_order.push_back(raw);
    m_panel.AttachControl(raw, roles);
    raw->Refresh();
}

void CControlGroup::Remove(CBaseControl* control)
{
    const auto it = std::find_if(m_controls.begin(), m_controls.end(),
                                 [&](const std::unique_ptr<CBaseControl>& owned) { return owned.get() == control; });
    if (it == m_controls.end())
        return;
    // The panel forgets the control first, and then m_order does; the owning pointer goes last.
    m_panel.ForgetControl(control);
    std::erase(m_order, control);
    // Out of every list before it goes, so nothing can reach it half destroyed.
    std::unique_ptr<CBaseControl> doomed = std::move(*it);
    m_controls.erase(it);
}

void CControlGroup::Clear()
{
    m_panel.ForgetControls(m_order);
    m_order.clear();
    // Swapping into a local empties m_controls before any control is destroyed; the controls are
    // deleted when doomed goes out of scope, after both lists are already empty.
    std::vector<std::unique_ptr<CBaseControl>> doomed;
    doomed.swap(m_controls);
}

void CControlGroup::SetShown(bool shown, std::vector<CIntRect>* dirty)
{
    m_shown = shown;
    for (CBaseControl* control : m_order) {
        if (shown)
            control->Refresh();
        else
            m_panel.DropPointersTo(control); // keys and drags must not go on reaching a control nobody sees
        if (dirty)
            dirty->push_back(control->GetRedrawRect());
    }
}

void CControlGroup::Layout(const CIntRect&, int32_t) {}
