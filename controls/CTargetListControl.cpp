#include "controls/CTargetListControl.h"

namespace {

constexpr uint32_t kText = 0xFFFFFFFF;
constexpr uint32_t kBackground = 0xFF000000;
constexpr uint32_t kSelection = 0xFF811B50;
constexpr float kFontPoints = 11.0f;

} // namespace

CTargetListControl::CTargetListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style,
                                       int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CScrollableListControl(parent, address, style, left, top, right, bottom)
{
    SetTextColour(kText);
    SetFrameColour(kText);
    SetBackgroundColour(kBackground);
    SetSelectionColour(kSelection);
    m_font.Set(kFontPoints, CColour(kText));
}

int32_t CTargetListControl::RowUnder(const CIntPoint& point) const
{
    if (!m_rect.PtInRect(point) || (NeedsScrollBar() && GetScrollBarRect().PtInRect(point)))
        return -1;
    // Rows share their edge lines; walking them all leaves the lower row on a line.
    int32_t found = -1;
    for (int32_t row = 0, count = GetRowCount(); row < count; ++row)
        if (CalcRowRect(row).PtInRect(point))
            found = row;
    return found;
}

void CTargetListControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                 int32_t wheel)
{
    if (type != MOUSE_LBUTTONDOWN) {
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        if (type == MOUSE_LBUTTONUP) {
            m_pressed = false;
            if (dirty)
                dirty->push_back(GetRedrawRect());
        }
        return;
    }
    // The row is found, and told of the press, where it lies now: the base list then scrolls a row it selects
    // into view, which would move it from under the mouse.
    const bool onThumb = NeedsScrollBar() && GetThumbRect().PtInRect(*point);
    const bool inside = m_rect.PtInRect(*point) && IsVisible() && !onThumb && !IsDraggingThumb();
    const int32_t row = inside ? RowUnder(*point) : -1;
    if (row >= 0)
        OnRowPressed(row, *point, dirty);
    CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
    if (inside) {
        m_pressed = true;
        if (row >= 0)
            m_selectedRow = row;
        if (dirty)
            dirty->push_back(GetRedrawRect());
    }
}

void CTargetListControl::OnRowPressed(int32_t, const CIntPoint&, std::vector<CIntRect>*) {}

CIntRect CTargetListControl::OnParameterChanged(const CParamAddress*)
{
    Refresh();
    // A value without a type tells nothing to show.
    return IsVisible() && GetShown().value.GetType() != PVT_NONE ? GetRedrawRect() : CIntRect();
}

CIntRect CTargetListControl::OnMouseLeave()
{
    m_hover = false;
    return GetRedrawRect();
}
