/*
 * Keeps a box's model position apart from its on-screen rectangle. SetPosition stores a position,
 * RectAt and MapRect turn it into content pixels under the zoomable parent's factor and the screen
 * DPI, and PlaceAtPosition applies the result. Key moves change the position, then re-place the
 * box and report both the old and the new rectangle. Pressed and hover states, set by the mouse
 * and cleared on leave, choose the highlight shade.
 */
#include "panels/CMoveableObjectControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/CZoomableControlPanel.h"
#include "controls/DrawingHelpers.h"

#include <cassert>

CMoveableObjectControl::CMoveableObjectControl(CBaseControlPanel* parent, const CIntRect& rect,
                                               const CParamAddress* address)
    : CBaseControl(parent, rect.left, rect.top, rect.right, rect.bottom, address, 0),
      m_view(dynamic_cast<CZoomableControlPanel*>(parent))
{
    // In a build without asserts, a non-zoomable parent leaves m_view null and RectAt falls back
    // to a factor of 1.
    assert(m_view && "a movable box lives on a zoomable panel");
}

CMoveableObjectControl::~CMoveableObjectControl() = default;

CIntRect CMoveableObjectControl::RectAt(int32_t x, int32_t y) const
{
    return MapRect(m_view ? m_view->GetZoomFactor() : 1.0, x, y);
}

CIntRect CMoveableObjectControl::MapRect(double f, int32_t x, int32_t y)
{
    // Each edge is zoomed and truncated on its own, then DPI-scaled: at factor 1.5 a box at x 200
    // spans 300 to 450 before ScaleDpi.
    const auto px = [f](int32_t v) { return ScaleDpi(int32_t(double(v) * f)); };
    CIntRect r(px(x), px(y), px(x + kWidth), px(y + kHeight));
    r.Normalize();
    return r;
}

void CMoveableObjectControl::PlaceAtPosition()
{
    const CIntRect r = RectAt(m_x, m_y);
    SetRect(r.left, r.top, r.right, r.bottom);
}

CIntRect CMoveableObjectControl::FillRect() const
{
    // Integer division gives 1 pixel at 96 and 120 dpi and 2 at 192.
    const int32_t inset = GetScreenDpi() / 96;
    CIntRect r = GetControlRect();
    r.Inflate(-inset, -inset, -inset, -inset);
    return r;
}

void CMoveableObjectControl::HandleKey(UINT key, bool ctrlHeld, std::vector<CIntRect>* dirty)
{
    // 'S' needs no press; it only re-applies the current zoom to the stored position.
    if (key == 'S') {
        dirty->push_back(GetControlRect());
        PlaceAtPosition();
        dirty->push_back(GetControlRect());
        return;
    }
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN)
        return;
    if (!m_pressed)
        return;
    m_previousX = m_x;
    m_previousY = m_y;
    const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
    const int32_t sign = (key == VK_LEFT || key == VK_UP) ? -1 : 1;
    int32_t& v = horizontal ? m_x : m_y;
    if (m_snap) {
        // One grid step and onto the grid; from 37 up gives 20, down 40. A step past 0 is caught below.
        const int32_t moved = v + 10 * sign;
        // A negative result is forced to -1 instead of being rounded, so the clamp below always
        // catches it. From 5 to the left this gives -1, then 0.
        v = moved < 0 ? -1 : moved / 10 * 10;
    } else {
        v += sign * (ctrlHeld ? 10 : 1);
    }
    if (v < 0)
        v = 0;
    // Only the upper bounds differ from the clamp: x past 3000 jumps back to 2800, and y past 2000
    // jumps back to 1900.
    if (m_x > kLimitX)
        m_x = kKeyX;
    if (m_y > kLimitY)
        m_y = kDragY;
    dirty->push_back(GetControlRect());
    PlaceAtPosition();
    dirty->push_back(GetControlRect());
}

void CMoveableObjectControl::DrawHoverHighlight(CGraphics* graphics) const
{
    if (!m_hover || !graphics)
        return;
    // The overlay is translucent, grey while pressed and white while only hovered.
    const CColour shade(m_pressed ? 0x50707070u : 0x50FFFFFFu);
    const CIntRect r = GetControlRect();
    FillRoundRect(graphics, &r, ScaleDpi(3), &shade);
}

void CMoveableObjectControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    if (!m_visible || !graphics)
        return;
    const CIntRect fill = FillRect();
    FillRoundRect(graphics, &fill, ScaleDpi(3), &m_fillColour);
    DrawHoverHighlight(graphics);
    const CIntRect r = GetControlRect();
    // No text is drawn when the box lies wholly left of or above the content origin.
    if (!m_name.empty() && r.right >= 1 && r.bottom >= 1)
        DrawTextInRect(graphics, &r, "Oxygen", unsigned(m_fontSize), m_name, 0, &m_textColour);
}

void CMoveableObjectControl::OnMouse(int32_t type, const CIntPoint*, UINT, std::vector<CIntRect>* dirty, int32_t)
{
    if (type == MOUSE_LBUTTONDOWN) {
        m_pressed = true;
        m_hover = true;
        // The box that took the press moves during the drag; it gets every event until the release.
        if (m_parent)
            m_parent->SetCapturedControl(this);
        if (dirty)
            dirty->push_back(GetControlRect());
    } else if (type == MOUSE_LBUTTONUP) {
        // Release clears only the press; the hover shade stays until the mouse leaves.
        m_pressed = false;
    }
}

CIntRect CMoveableObjectControl::OnParameterChanged(const CParamAddress*)
{
    return m_visible ? GetRedrawRect() : CIntRect();
}

std::string CMoveableObjectControl::GetClassName() const
{
    return "CMoveableObjectControl";
}

CIntRect CMoveableObjectControl::OnMouseLeave()
{
    m_pressed = false;
    m_hover = false;
    CIntRect joined;
    // The union covers both rectangles, so the shade is erased wherever either of them was drawn.
    joined.UnionRect(GetControlRect(), GetRedrawRect());
    return joined;
}
