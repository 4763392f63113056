/*
 * Builds a pop-up palette of filter-type pictures on top of a popup choice button. The constructor
 * turns each type code into a choice named by FilterTypes::EqTypeName. GetPopupRect sizes the
 * bubble from the number of choices, and LayoutChoices places one square per choice inside that
 * bubble. DrawPalette then paints the bubble and the pictures, with the hovered choice's name
 * underneath, or the refusal text when AcceptsChoice is false. Subclasses call DrawPalette from
 * their own Draw, after the button face.
 */
#include "controls/CEQPaletteButton.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/FilterResponse.h"
#include "platform/Graphics.h"

CEQPaletteButton::CEQPaletteButton(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const CParamAddress* address, CImageHolder* picture, uint32_t argb, int32_t style,
                                   const std::vector<int32_t>& types, EQIconSet hoverSet)
    : CPopupChoiceButton(parent, left, top, right, bottom, address, picture, picture, argb, style), m_hoverSet(hoverSet)
{
    // Choices keep the order of types, and their rects stay empty until LayoutChoices runs.
    for (int32_t type : types)
        m_choices.push_back(CPopupChoice{type, CIntRect(), FilterTypes::EqTypeName(type), std::string()});
}

CEQPaletteButton::~CEQPaletteButton() = default;

void CEQPaletteButton::GetPopupRect(CIntRect* rect) const
{
    // Width is 50 per choice plus 10, scaled from 96 DPI: nine choices give 460 at 96 DPI and 690
    // at 144 DPI. PlacePopup is given half of it.
    const int32_t width = ((int32_t(m_choices.size()) * 50 + 10) * GetScreenDpi()) / 96;
    // Without a parent the view width passed is 0.
    const int32_t viewWidth = m_parent ? m_parent->GetViewSize().cx : 0;
    *rect = PlacePopup(m_rect, width / 2, m_rect.top - ScaleDpi(77), m_rect.top - ScaleDpi(7), viewWidth);
}

// 40-pixel squares 10 apart, with a 20-pixel strip at the bottom for the hovered picture's name.
void CEQPaletteButton::LayoutChoices(const CIntRect& p)
{
    // ScaleDpi applies to the whole offset, so at 96 DPI choice 2 spans p.left+110 to p.left+150.
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        const auto step = int32_t(50 * i);
        m_choices[i].rect = CIntRect(p.left + ScaleDpi(10 + step), p.top + ScaleDpi(10), p.left + ScaleDpi(50 + step),
                                     p.bottom - ScaleDpi(20));
    }
}

void CEQPaletteButton::DrawPalette(CGraphics* graphics)
{
    // Returns at once while closed, so Draw may call it on every repaint.
    if (!IsPopupOpen())
        return;
    CIntRect p;
    GetPopupRect(&p);
    // The saved state is restored after drawing, so anything the helpers set does not reach later
    // drawing on the same graphics.
    const Gdiplus::GraphicsState state = graphics->Get()->Save();
    DrawPopupBubble(graphics, p, m_rect);
    if (AcceptsChoice()) {
        for (std::size_t i = 0; i < m_choices.size(); ++i) {
            const CPopupChoice& item = m_choices[i];
            const Gdiplus::RectF square(Gdiplus::REAL(item.rect.left), Gdiplus::REAL(item.rect.top),
                                        Gdiplus::REAL(item.rect.Width()), Gdiplus::REAL(item.rect.Height()));
            // Only the choice whose index equals GetHoveredChoice gets the hover colour and its
            // name in the bottom strip.
            const bool hovered = int32_t(i) == GetHoveredChoice();
            DrawFilterTypeIcon(graphics, square, item.code, hovered ? m_hoverSet : EQIconSet::White);
            if (hovered) {
                const CIntRect name(p.left, p.bottom - ScaleDpi(20), p.right, p.bottom);
                DrawTextInRect(graphics, &name, "Oxygen", 10, item.name, 0x22, &kTextWhite);
            }
        }
    } else {
        // The refusal text fills the whole bubble and wraps.
        DrawTextInRect(graphics, &p, "Oxygen", 11, RefusalText(), 0x22 | TEXT_WRAP, &kTextWhite);
    }
    graphics->Check(graphics->Get()->Restore(state));
}
