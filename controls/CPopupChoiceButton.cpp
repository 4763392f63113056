/*
 * Runs the pop-up's open and closed states: OnClick toggles m_open and lays out the choices on
 * opening, OnMouse drives the press, hover and choose cycle, and OnKey and OnKillFocus close it.
 * Every change pushes the area covering the button and any open pop-up onto the dirty list.
 */
#include "controls/CPopupChoiceButton.h"

#include "controls/CBaseControlPanel.h"
#include "core/ParamRouting.h"

CPopupChoiceButton::~CPopupChoiceButton() = default;

CIntRect CPopupChoiceButton::GetRedrawRect() const
{
    CIntRect area = m_rect;
    // The pop-up is part of the area only while open, so an area taken before closing includes it
    // and one taken after does not.
    if (m_open) {
        CIntRect popup;
        GetPopupRect(&popup);
        area.UnionRect(m_rect, popup);
    }
    area.Inflate(1, 1, 1, 1);
    return area;
}

void CPopupChoiceButton::OnClick(std::vector<CIntRect>* dirty)
{
    if (m_open) {
        dirty->push_back(GetRedrawRect());
        m_open = false;
        return;
    }
    m_hovered = -1;
    m_open = true;
    CIntRect popup;
    GetPopupRect(&popup);
    // The choices are laid out before the redraw area is taken, so hovering and drawing see their
    // new rectangles.
    LayoutChoices(popup);
    dirty->push_back(GetRedrawRect());
}

void CPopupChoiceButton::Close(std::vector<CIntRect>* dirty)
{
    dirty->push_back(GetRedrawRect());
    m_open = false;
    ReleaseCapture();
}

CIntRect CPopupChoiceButton::OnKillFocus()
{
    // Uniting the areas from before and after closing repaints the vanishing pop-up as well as the
    // button.
    const CIntRect before = GetRedrawRect();
    const bool wasOpen = m_open;
    m_open = false;
    if (wasOpen)
        ReleaseCapture();
    CIntRect both;
    both.UnionRect(before, GetRedrawRect());
    return both;
}

CIntRect CPopupChoiceButton::OnKey(UINT key, UINT)
{
    // Esc closes an open pop-up unchanged, and what it covered is repainted.
    if (key != VK_ESCAPE || !m_open)
        return CIntRect();
    return OnKillFocus();
}

void CPopupChoiceButton::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty, int32_t)
{
    // Nothing reacts while the parameter is unavailable, but a release still ends a press.
    const bool available = IsParamAvailable();
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        if (!available)
            return;
        // A press on the button closes an open pop-up at once; on a closed one it only marks the
        // press, and the release opens it.
        if (!m_pressed && m_rect.PtInRect(*point)) {
            if (m_open) {
                OnClick(dirty);
                ReleaseCapture();
            } else {
                m_pressed = true;
                dirty->push_back(m_rect);
            }
            return;
        }
        if (!m_open)
            return;
        CIntRect popup;
        GetPopupRect(&popup);
        if (!popup.PtInRect(*point) || !AcceptsChoice()) {
            Close(dirty);
            return;
        }
        if (m_hovered < 0)
            return;
        // The code is read before OnClick closes the pop-up.
        const int32_t code = m_choices[std::size_t(m_hovered)].code;
        OnClick(dirty);
        // Recorded whatever the style says, even when the choice is the present value.
        ParamRouting::RecordUndoStep(m_address);
        ParamRouting::SetParamValue(CParamValue(m_address, code, PVT_INDEX), CParamChange::FromPanel(m_parent, dirty));
        ReleaseCapture();
        return;
    }
    case MOUSE_LBUTTONUP:
        if (m_pressed && available) {
            OnClick(dirty);
            TakeCapture();
        }
        m_pressed = false;
        return;
    case MOUSE_MOVE: {
        if (!m_open || !available || !AcceptsChoice())
            return;
        CIntRect popup;
        GetPopupRect(&popup);
        if (!popup.PtInRect(*point))
            return;
        int32_t hovered = -1;
        // The first choice whose rectangle holds the point wins; a point on none leaves -1.
        for (std::size_t i = 0; i < m_choices.size() && hovered < 0; ++i)
            if (m_choices[i].rect.PtInRect(*point))
                hovered = int32_t(i);
        if (hovered != m_hovered) {
            m_hovered = hovered;
            dirty->push_back(GetRedrawRect());
        }
        return;
    }
    default:
        return;
    }
}
