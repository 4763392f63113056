/*
 * Gives display controls no mouse behaviour: events are ignored and hover changes report nothing
 * to repaint.
 */
#include "controls/CDisplayControl.h"

void CDisplayControl::OnMouse(int32_t, const CIntPoint*, UINT, std::vector<CIntRect>*, int32_t) {}

CIntRect CDisplayControl::OnMouseLeave()
{
    return CIntRect();
}

CIntRect CDisplayControl::OnMouseEnter()
{
    return CIntRect();
}
