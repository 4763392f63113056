/*
 * Draws the progress of a device operation from the integer percentage that Refresh caches. Draw
 * reads only that cached value, so OnParameterChanged refreshes it before it returns the rectangle
 * to repaint. The bar is laid out from the rectangle's size and the percentage at every draw, with
 * an optional caption above it, and Matches widens the binding beyond the parameter id.
 */
#include "controls/CLoadProgressControl.h"

#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

CLoadProgressControl::CLoadProgressControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom, const CParamAddress* address, uint32_t barArgb)
    : CDisplayControl(parent, left, top, right, bottom, address, 0), m_barColour(barArgb)
{}

void CLoadProgressControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    const int32_t percent = GetPercent();
    if (!IsVisible() || percent <= 0 || percent >= 99)
        return;
    const int32_t w = m_rect.Width(), h = m_rect.Height();
    // Example: a control 30 pixels high gives barTop = top + 20 and a bar 10 pixels high.
    const int32_t barTop = m_rect.top + 2 * h / 3;
    const int32_t barHeight = m_rect.bottom - barTop;
    // Example: 40 percent of a 200-pixel width fills 80 pixels; with a 150-pixel width, 33 percent
    // gives 49.5, truncated to 49.
    const int32_t filled = int32_t(uint32_t(double(percent) * w / 100.0));
    Gdiplus::Graphics* g = graphics->Get();
    const Gdiplus::SolidBrush bar(Gdiplus::Color(255, m_barColour.r, m_barColour.g, m_barColour.b));
    // The unfilled part is painted opaque black, so the bar does not depend on what the panel drew
    // beneath it.
    const Gdiplus::SolidBrush rest(Gdiplus::Color(255, 0, 0, 0));
    graphics->Check(g->FillRectangle(&bar, Gdiplus::REAL(m_rect.left), Gdiplus::REAL(barTop), Gdiplus::REAL(filled - 1),
                                     Gdiplus::REAL(barHeight)));
    graphics->Check(g->FillRectangle(&rest, Gdiplus::REAL(m_rect.left + filled), Gdiplus::REAL(barTop),
                                     Gdiplus::REAL(w - filled - 1), Gdiplus::REAL(barHeight)));
    Gdiplus::Pen frame(Gdiplus::Color(0xFFFFFFFF), 1.0f);
    // Inset alignment keeps the one-pixel white frame inside the bar's area, drawn over both
    // fills.
    frame.SetAlignment(Gdiplus::PenAlignmentInset);
    graphics->Check(g->DrawRectangle(&frame, Gdiplus::REAL(m_rect.left), Gdiplus::REAL(barTop), Gdiplus::REAL(w - 1),
                                     Gdiplus::REAL(barHeight - 1)));
    if (!m_caption.empty()) {
        const CIntRect upper(m_rect.left, m_rect.top, m_rect.right, m_rect.top + h / 2);
        // The caption takes the upper half of the rectangle, in the Oxygen face at m_fontSize
        // points, in opaque white unless the colour is changed.
        DrawTextInRect(graphics, &upper, "Oxygen", unsigned(m_fontSize), m_caption, TEXT_LEFT, &m_captionColour);
    }
}

CIntRect CLoadProgressControl::OnParameterChanged(const CParamAddress*)
{
    // A hidden bar still rereads its percentage but returns an empty rectangle, so nothing is
    // repainted.
    Refresh();
    return IsVisible() ? GetRedrawRect() : CIntRect();
}

std::string CLoadProgressControl::GetClassName() const
{
    return "CLoadProgressControl";
}

bool CLoadProgressControl::Matches(const CParamAddress* address) const
{
    // A null address matches nothing. The extra part of the address is not compared either.
    return address && address->GetDeviceKey() == m_address.GetDeviceKey() &&
           address->GetChannel() == m_address.GetChannel() && address->GetObjectType() == m_address.GetObjectType() &&
           address->GetSubIndex() == m_address.GetSubIndex();
}
