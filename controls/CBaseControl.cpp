/*
 * Implements the default behaviour of a windowless control bound to one parameter. Refresh caches
 * what the model reports, handlers hand back rectangles to repaint instead of painting, and user
 * changes go out through ParamRouting. The panel is told when a control is rebound or destroyed,
 * so its index and its capture, focus and hover pointers never keep a stale control. A drag runs
 * BeginDrag, then DragValue for each movement, then EndDrag, and only the first DragValue records
 * an undo step.
 */
#include "controls/CBaseControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CControlGroup.h"
#include "controls/CDrawKey.h"
#include "core/ParamRouting.h"

CBaseControl::CBaseControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const CParamAddress* address, int32_t style)
    : m_parent(parent), m_style(style), m_rect(left, top, right, bottom)
{
    // Without an address, m_address keeps its default value.
    if (address)
        m_address = *address;
}

// A control deleted while it holds the capture, the focus or the hover must not leave the panel pointing at it.
CBaseControl::~CBaseControl()
{
    if (m_parent)
        m_parent->ForgetControl(this);
}

void CBaseControl::SetAddress(const CParamAddress* address)
{
    if (!address)
        return;
    m_address = *address;
    // The panel refiles the control under the new address before Refresh reads the new parameter;
    // Refresh's result is dropped, so nothing is repainted here.
    if (m_parent)
        m_parent->OnControlRebound(this);
    Refresh();
}

void CBaseControl::DrawOverlay(CDC* dc, CGraphics* graphics, const CIntRect* region)
{
    Draw(dc, graphics, region);
}

bool CBaseControl::AddDrawKey(CDrawKey*) const
{
    return false;
}

CIntRect CBaseControl::OnKey(UINT, UINT)
{
    return CIntRect();
}

std::string CBaseControl::GetClassName() const
{
    return "CBaseControl";
}

void CBaseControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_rect = CIntRect(left, top, right, bottom);
}

void CBaseControl::MoveTo(int32_t left, int32_t top)
{
    SetRect(left, top, left + m_rect.Width(), top + m_rect.Height());
}

CIntRect CBaseControl::GetRedrawRect() const
{
    return m_rect;
}

CIntRect CBaseControl::GetInnerRect() const
{
    return m_rect;
}

CIntRect CBaseControl::OnMouseLeave()
{
    m_hover = false;
    return GetRedrawRect();
}

CIntRect CBaseControl::OnMouseEnter()
{
    m_hover = true;
    return GetRedrawRect();
}

CIntRect CBaseControl::OnKillFocus()
{
    return m_rect;
}

bool CBaseControl::IsVisible() const
{
    // A control whose group is hidden counts as invisible even while its own flag is set.
    return m_visible && (!m_group || m_group->IsShown());
}

void CBaseControl::SetVisible(bool visible)
{
    m_visible = visible;
}

bool CBaseControl::Matches(const CParamAddress* address) const
{
    return address && *address == m_address;
}

CMatchScope CBaseControl::GetMatchScope() const
{
    return CMatchScope::Of(m_address);
}

void CBaseControl::OnEnterKey() {}

bool CBaseControl::RecordsUndoSteps() const
{
    return !(m_style & kStyleNoUndo);
}

bool CBaseControl::ChangesViewOnly() const
{
    return false;
}

bool CBaseControl::Refresh()
{
    CShownParam now;
    now.value = ParamRouting::GetParamValue(m_address);
    now.hidden = ParamRouting::IsParamHidden(m_address);
    now.available = ParamRouting::IsParamAvailable(m_address);
    now.locked = ParamRouting::IsParamLocked(m_address);
    // The defaulted comparison of CShownParam means a change of the value or of any one flag
    // returns true and replaces the cache.
    if (now == m_shown)
        return false;
    m_shown = std::move(now);
    return true;
}

bool CBaseControl::IsParamAvailable() const
{
    return ParamRouting::IsParamAvailable(m_address);
}

bool CBaseControl::HasCapture() const
{
    // Without a parent no control can hold the capture.
    return m_parent && m_parent->GetCapturedControl() == this;
}

void CBaseControl::TakeCapture()
{
    if (m_parent)
        m_parent->SetCapturedControl(this);
}

void CBaseControl::ReleaseCapture()
{
    // Only the holder clears the capture, so ending a drag never takes it from another control.
    if (HasCapture())
        m_parent->SetCapturedControl(nullptr);
}

bool CBaseControl::ChangeValue(const CParamValue& newValue, std::vector<CIntRect>* dirty, bool recordUndo)
{
    // An unavailable parameter records no undo step, sends nothing and adds no rectangle.
    if (!IsParamAvailable())
        return false;
    if (recordUndo && RecordsUndoSteps())
        ParamRouting::RecordUndoStep(m_address);
    CParamChange change = CParamChange::FromPanel(m_parent, dirty);
    change.viewOnly = ChangesViewOnly();
    ParamRouting::SetParamValue(newValue, change);
    // The rectangle is appended although the cache is unchanged; the new value shows only once
    // OnParameterChanged comes back.
    if (dirty)
        dirty->push_back(GetRedrawRect());
    return true;
}

void CBaseControl::BeginDrag()
{
    m_dragging = true;
    m_dragUndoRecorded = false;
    TakeCapture();
}

bool CBaseControl::DragValue(const CParamValue& newValue, std::vector<CIntRect>* dirty)
{
    // DragValue before BeginDrag, or after EndDrag, does nothing.
    if (!m_dragging)
        return false;
    if (!IsParamAvailable()) {
        // Losing the parameter mid-drag ends the drag and frees the capture, and the redraw clears
        // the dragging look.
        EndDrag();
        if (dirty)
            dirty->push_back(GetRedrawRect());
        return false;
    }
    // Undo is recorded on the first movement only, so a drag is one undo step.
    const bool recordUndo = !m_dragUndoRecorded;
    m_dragUndoRecorded = true;
    return ChangeValue(newValue, dirty, recordUndo);
}

void CBaseControl::EndDrag()
{
    m_dragging = false;
    m_dragUndoRecorded = false;
    ReleaseCapture();
}
