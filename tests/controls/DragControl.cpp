/*
 * A press records the point and the current value and starts a drag if the parameter is available.
 * Each move during the drag sets the value to the start value plus the downward distance, and the
 * release ends the drag and marks the control dirty.
 */
#include "tests/controls/DragControl.h"

#include "core/CCore.h"

DragControl::DragControl(CBaseControlPanel* parent, const CIntRect& rect, const CParamAddress& address, int32_t style)
    : CountingControl(parent, rect, address, 0xFFC08000, style)
{}

void DragControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty, int32_t wheel)
{
    CountingControl::OnMouse(type, point, flags, dirty, wheel);
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        if (!IsParamAvailable())
            return;
        m_dragStart = *point;
        m_valueAtStart = value;
        BeginDrag();
        break;
    case MOUSE_MOVE:
        if (IsDragging())
            DragValue(CParamValue(GetAddress(), m_valueAtStart + point->y - m_dragStart.y, PVT_INTEGER), dirty);
        break;
    case MOUSE_LBUTTONUP:
        if (IsDragging()) {
            EndDrag();
            dirty->push_back(GetRedrawRect());
        }
        break;
    default:
        break;
    }
}

CIntRect DragControl::OnParameterChanged(const CParamAddress* address)
{
    if (CCore* core = CCore::Get())
        value = core->GetParamValue(GetAddress()).GetInt();
    return CountingControl::OnParameterChanged(address);
}
