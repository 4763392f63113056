/*
 * Implements a check box whose square sits at one end of the control, with the caption filling the
 * rest. A left press inside the square flips the parameter between 0 and 1 at once. Draw reads the
 * value and availability Refresh stored. It dims caption and box when unavailable and fills the
 * square's inside when ticked. AddDrawKey keys the drawn state only for this exact class.
 */
#include "controls/CCheckBoxControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <typeinfo>

CCheckBoxControl::CCheckBoxControl(CBaseControlPanel* parent, const std::string& caption, const CParamAddress* address,
                                   int32_t style, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBaseControl(parent, left, top, right, bottom, address, style),
      m_textColour(255, 255, 255, 255),
      m_frameColour(255, 255, 255, 255),
      m_fillColour(255, 0, 0, 0),
      m_caption(caption)
{}

CCheckBoxControl::~CCheckBoxControl() = default;

void CCheckBoxControl::SetFontSize(float points)
{
    // Stored in hundredths, e.g. 9.5 points becomes 950; Draw divides by 100 again in integers, so
    // 950 is drawn at 9.
    m_fontSize = static_cast<int32_t>(points * 100.0f);
}

CIntRect CCheckBoxControl::GetBoxRect() const
{
    // The side equals the control's height: a 20-high control at left 100 gets a box from 100 to
    // 120.
    const int32_t side = m_rect.Height();
    if (m_style & STYLE_BOX_RIGHT)
        return CIntRect(m_rect.right - side, m_rect.top, m_rect.right, m_rect.bottom);
    return CIntRect(m_rect.left, m_rect.top, m_rect.left + side, m_rect.bottom);
}

CIntRect CCheckBoxControl::GetCaptionRect() const
{
    const CIntRect box = GetBoxRect();
    // 3 pixels at 96 dpi, scaled for the screen, between the box and the caption.
    const int32_t gap = ScaleDpi(3);
    if (m_style & STYLE_BOX_RIGHT)
        return CIntRect(m_rect.left, m_rect.top, box.left - gap, m_rect.bottom);
    return CIntRect(box.right + gap, m_rect.top, m_rect.right, m_rect.bottom);
}

bool CCheckBoxControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CCheckBoxControl))
        return false;
    // Availability is keyed separately from IsTicked because it also dims the caption and box.
    key->AddBool(IsVisible())
        .AddRect(m_rect)
        .AddInt(m_style)
        .AddColour(m_textColour)
        .AddColour(m_frameColour)
        .AddColour(m_fillColour)
        .AddText(m_fontFace)
        .AddInt(m_fontSize)
        .AddText(m_caption)
        .AddBool(GetShown().available)
        .AddBool(IsTicked());
    return true;
}

bool CCheckBoxControl::IsTicked() const
{
    // An unavailable parameter never shows a tick, whatever its value.
    return GetShown().available && GetShown().value.GetInt() == 1;
}

void CCheckBoxControl::OnMouse(int32_t type, const CIntPoint* point, UINT /*flags*/, std::vector<CIntRect>* dirty,
                               int32_t /*wheel*/)
{
    // Only a left press inside the square acts; a release, a move or a press on the caption does
    // nothing.
    if (type != MOUSE_LBUTTONDOWN || !GetBoxRect().PtInRect(*point))
        return;
    const CParamValue current = ParamRouting::GetParamValue(m_address);
    // Keeps the parameter's own value type; the false argument is what makes the change record no
    // undo step, as the class contract states.
    ChangeValue(CParamValue(m_address, current.GetInt() != 1 ? 1 : 0, current.GetType()), dirty, false);
}

CIntRect CCheckBoxControl::OnParameterChanged(const CParamAddress* /*address*/)
{
    // Repaint on every change (undo, another panel, a device report), not only on the box's own clicks.
    Refresh();
    // A hidden box still refreshes but asks for no repaint.
    return IsVisible() ? GetRedrawRect() : CIntRect();
}

std::string CCheckBoxControl::GetClassName() const
{
    return "CCheckBoxControl";
}

CIntRect CCheckBoxControl::OnMouseLeave()
{
    // Only the hover flag is reset; the box keeps no press state.
    m_hover = false;
    CIntRect both;
    both.UnionRect(m_rect, GetRedrawRect());
    return both;
}

void CCheckBoxControl::Draw(CDC* /*dc*/, CGraphics* graphics, const CIntRect* /*region*/)
{
    if (!IsVisible())
        return;
    // Optional background fill and 2-wide frame with an unscaled corner radius of 4, drawn under
    // the caption and box.
    if (m_style & STYLE_FILL)
        FillRoundRect(graphics, &m_rect, 4, &m_fillColour);
    if (m_style & STYLE_FRAME)
        DrawRoundRect(graphics, &m_rect, 4, 2, &m_frameColour);

    const bool available = GetShown().available;
    // When unavailable, red, green and blue are each halved (e.g. 200 to 100) and the same colour
    // also draws the box and tick.
    const CColour colour =
        available ? m_textColour : CColour(255, m_textColour.r / 2, m_textColour.g / 2, m_textColour.b / 2);
    const int32_t flags = AlignmentTextFlags(m_style & STYLE_ALIGN_LEFT, m_style & STYLE_ALIGN_RIGHT,
                                             m_style & STYLE_ALIGN_TOP, m_style & STYLE_ALIGN_BOTTOM);
    const CIntRect caption = GetCaptionRect();
    DrawTextInRect(graphics, &caption, m_fontFace, static_cast<unsigned>(m_fontSize / 100), m_caption, flags, &colour);

    const CIntRect box = GetBoxRect();
    const Gdiplus::Color drawing(colour.GetARGB());
    Gdiplus::Pen pen(drawing, 1.0f);
    // Inset alignment keeps the 1-pixel outline inside the box rectangle.
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound);
    graphics->Check(graphics->Get()->DrawRectangle(&pen, Gdiplus::REAL(box.left), Gdiplus::REAL(box.top),
                                                   Gdiplus::REAL(box.Width()), Gdiplus::REAL(box.Height())));
    if (IsTicked()) {
        Gdiplus::SolidBrush brush(drawing);
        // The tick is a solid square 2 pixels in from each side: a 20-pixel box gets a 16-pixel
        // fill.
        graphics->Check(graphics->Get()->FillRectangle(&brush, Gdiplus::REAL(box.left + 2), Gdiplus::REAL(box.top + 2),
                                                       Gdiplus::REAL(box.Width() - 4),
                                                       Gdiplus::REAL(box.Height() - 4)));
    }
}
