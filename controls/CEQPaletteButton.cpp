#include "controls/CEQPaletteButton.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/FilterResponse.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"

namespace {

const CColour kWhite(0xFFFFFFFFu);

} // namespace

CEQPaletteButton::CEQPaletteButton(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom, const CParamAddress* address, CImageHolder* picture,
                                   uint32_t argb, int32_t style, const std::vector<int32_t>& types,
                                   EQIconSet hoverSet)
    : CButtonControl(parent, left, top, right, bottom, address, picture, picture, argb, style), m_hoverSet(hoverSet)
{
    for (int32_t type : types)
        m_items.push_back(EQTypeItem{type, CIntRect(), FilterTypes::EqTypeName(type)});
}

CEQPaletteButton::~CEQPaletteButton() = default;

void CEQPaletteButton::GetPopupRect(CIntRect* rect) const
{
    const int32_t width = ((int32_t(m_items.size()) * 50 + 10) * GetScreenDpi()) / 96;
    const int32_t viewWidth = m_parent ? m_parent->GetViewSize().cx : 0;
    *rect = PlacePopup(m_rect, width / 2, m_rect.top - ScaleDpi(77), m_rect.top - ScaleDpi(7), viewWidth);
}

CIntRect CEQPaletteButton::GetRedrawRect() const
{
    CIntRect area = m_rect;
    if (m_open) {
        CIntRect popup;
        GetPopupRect(&popup);
        area.UnionRect(m_rect, popup);
    }
    area.Inflate(1, 1, 1, 1);
    return area;
}

void CEQPaletteButton::OnClick(std::vector<CIntRect>* dirty)
{
    if (m_open) {
        dirty->push_back(GetRedrawRect());
        m_open = false;
        return;
    }
    m_hovered = -1;
    m_open = true;
    CIntRect p;
    GetPopupRect(&p);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto step = int32_t(50 * i);
        m_items[i].rect = CIntRect(p.left + ScaleDpi(10 + step), p.top + ScaleDpi(10), p.left + ScaleDpi(50 + step),
                                   p.bottom - ScaleDpi(20));
    }
    dirty->push_back(GetRedrawRect());
}

void CEQPaletteButton::Close(std::vector<CIntRect>* dirty)
{
    dirty->push_back(GetRedrawRect());
    m_open = false;
    ReleaseCapture();
}

CIntRect CEQPaletteButton::OnKillFocus()
{
    const CIntRect before = GetRedrawRect();
    m_open = false;
    ReleaseCapture();
    return before;
}

void CEQPaletteButton::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty, int32_t)
{
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        if (!IsParamAvailable())
            return;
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
        if (!popup.PtInRect(*point) || !AcceptsTypeChange()) {
            Close(dirty);
            return;
        }
        if (m_hovered < 0)
            return; // between the pictures: the palette stays open
        const int32_t chosen = m_items[std::size_t(m_hovered)].type;
        OnClick(dirty);
        // The undo step is recorded whatever the style says: a type change is never silent.
        ParamRouting::RecordUndoStep(m_address);
        ParamRouting::SetParamValue(CParamValue(m_address, chosen, PVT_INDEX), CParamChange::FromPanel(m_parent, dirty));
        ReleaseCapture();
        return;
    }
    case MOUSE_LBUTTONUP:
        if (m_pressed && IsParamAvailable()) {
            OnClick(dirty);
            TakeCapture();
        }
        m_pressed = false;
        return;
    case MOUSE_MOVE: {
        if (!m_open || !IsParamAvailable() || !AcceptsTypeChange())
            return;
        CIntRect popup;
        GetPopupRect(&popup);
        if (!popup.PtInRect(*point))
            return;
        int32_t hovered = -1;
        for (std::size_t i = 0; i < m_items.size() && hovered < 0; ++i)
            if (m_items[i].rect.PtInRect(*point))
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

void CEQPaletteButton::DrawPalette(CGraphics* graphics)
{
    if (!m_open)
        return;
    CIntRect p;
    GetPopupRect(&p);
    const Gdiplus::GraphicsState state = graphics->Get()->Save();
    DrawPopupBubble(graphics, p, m_rect);
    if (AcceptsTypeChange()) {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const EQTypeItem& item = m_items[i];
            const Gdiplus::RectF square(Gdiplus::REAL(item.rect.left), Gdiplus::REAL(item.rect.top),
                                        Gdiplus::REAL(item.rect.Width()), Gdiplus::REAL(item.rect.Height()));
            const bool hovered = int32_t(i) == m_hovered;
            DrawFilterTypeIcon(graphics, square, item.type, hovered ? m_hoverSet : EQIconSet::White);
            if (hovered) {
                const CIntRect name(p.left, p.bottom - ScaleDpi(20), p.right, p.bottom);
                DrawTextInRect(graphics, &name, "Oxygen", 10, item.name, 0x22, &kWhite);
            }
        }
    } else {
        DrawTextInRect(graphics, &p, "Oxygen", 11, RefusalText(), 0x22 | TEXT_WRAP, &kWhite);
    }
    graphics->Check(graphics->Get()->Restore(state));
}
