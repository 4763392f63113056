#include "controls/CComboBoxControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "platform/CMenu.h"
#include "platform/CWnd.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

namespace {

// Half of each colour component, fully opaque: the look of a parameter that cannot be changed now.
CColour Dimmed(const CColour& colour)
{
    return CColour(255, colour.r / 2, colour.g / 2, colour.b / 2);
}

Gdiplus::RectF ToRectF(const CIntRect& r)
{
    return Gdiplus::RectF(Gdiplus::REAL(r.left), Gdiplus::REAL(r.top), Gdiplus::REAL(r.Width()),
                          Gdiplus::REAL(r.Height()));
}

} // namespace

CComboBoxControl::CComboBoxControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const CParamAddress* address, uint32_t highlightArgb, int32_t style)
    : CBaseControl(parent, left, top, right, bottom, address, style), m_highlightColour(highlightArgb)
{}

CComboBoxControl::~CComboBoxControl()
{
    *m_alive = false;
}

void CComboBoxControl::AddItem(const std::string& text, int32_t value)
{
    m_texts.push_back(text);
    m_values.push_back(value);
}

void CComboBoxControl::ClearItems()
{
    m_texts.clear();
    m_values.clear();
}

int32_t CComboBoxControl::GetCurrentItem() const
{
    const CParamValue& value = GetShown().value;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        if (value.GetType() == PVT_INDEX && value.GetInt() != -1 && m_values[i] == value.GetInt())
            return int32_t(i);
        if (value.GetType() == PVT_STRING && m_texts[i] == value.GetText())
            return int32_t(i);
    }
    return -1;
}

std::string CComboBoxControl::GetBoxText() const
{
    const CParamValue& value = GetShown().value;
    if (value.GetType() == PVT_STRING)
        return value.GetText();
    const int32_t item = GetCurrentItem();
    return item >= 0 ? m_texts[size_t(item)] : std::string();
}

void CComboBoxControl::FillMenu(CMenu& menu) const
{
    menu.CreatePopupMenu();
    const int32_t current = GetCurrentItem();
    for (size_t i = 0; i < m_texts.size(); ++i)
        menu.AppendMenu(MF_STRING | (int32_t(i) == current ? MF_CHECKED : 0), UINT(i + 1), m_texts[i]);
}

// ---- input ----

void CComboBoxControl::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty, int32_t)
{
    if (type != MOUSE_LBUTTONDOWN || !m_rect.PtInRect(*point) || m_texts.empty() || !IsParamAvailable())
        return;
    Choose(dirty);
}

void CComboBoxControl::Choose(std::vector<CIntRect>* dirty)
{
    CMenu menu;
    FillMenu(menu);
    CWnd* host = m_parent ? dynamic_cast<CWnd*>(m_parent->GetHost()) : nullptr;
    // Under the box as the window shows it.
    POINT at{m_rect.left, m_rect.bottom};
    if (m_parent) {
        at.x -= m_parent->GetScrollX();
        at.y -= m_parent->GetScrollY();
    }
    if (host && host->IsWindow())
        host->ClientToScreen(&at);
    // The host took the mouse for the press; the pop-up needs it.
    CWnd::ReleaseCapture();
    m_open = true;
    // The box shows itself open while the pop-up runs the event loop, which repaints what was posted.
    ParamRouting::PostPanelRepaint(m_parent, {GetRedrawRect()});
    const std::shared_ptr<bool> alive = m_alive;
    const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, at.x, at.y, host);
    // The menu ran the event loop: the panel, and this control with it, may be gone.
    if (!*alive)
        return;
    m_open = false;
    if (chosen >= 1 && chosen <= m_texts.size())
        Apply(int32_t(chosen) - 1, dirty);
    if (dirty)
        dirty->push_back(GetRedrawRect());
}

void CComboBoxControl::Apply(int32_t item, std::vector<CIntRect>* dirty)
{
    const CParamValue current = ParamRouting::GetParamValue(m_address);
    // A choice from a list records no undo step.
    if (current.GetType() == PVT_INDEX)
        ChangeValue(CParamValue(m_address, m_values[size_t(item)], PVT_INDEX), dirty, false);
    else if (current.GetType() == PVT_STRING)
        ChangeValue(CParamValue(m_address, m_texts[size_t(item)]), dirty, false);
}

CIntRect CComboBoxControl::OnParameterChanged(const CParamAddress*)
{
    Refresh();
    return IsVisible() ? GetRedrawRect() : CIntRect();
}

std::string CComboBoxControl::GetClassName() const
{
    return "CComboBoxControl";
}

CIntRect CComboBoxControl::GetRedrawRect() const
{
    return CIntRect(m_rect.left - 1, m_rect.top - 1, m_rect.right + 1, m_rect.bottom + 1);
}

// ---- drawing ----

void CComboBoxControl::DrawText(CGraphics* graphics, const std::string& text, const CIntRect& rect,
                                const CColour& colour) const
{
    DrawTextInRect(graphics, &rect, "Oxygen", unsigned(m_fontSize), text, TEXT_LEFT, &colour);
}

void CComboBoxControl::DrawList(CDC*, CGraphics* graphics, int32_t item, const CIntRect& rect, CColour colour)
{
    if (item >= 0 && item < GetItemCount())
        DrawText(graphics, m_texts[size_t(item)], rect, colour);
}

void CComboBoxControl::Draw(CDC* dc, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    Gdiplus::Graphics* g = graphics->Get();
    const CColour colour = GetShown().available ? m_textColour : Dimmed(m_textColour);
    const int32_t h = m_rect.Height();
    const CIntRect arrowSquare(m_rect.right - h, m_rect.top, m_rect.right, m_rect.bottom);
    if (m_open) {
        const Gdiplus::SolidBrush highlight(Gdiplus::Color(m_highlightColour.GetARGB()));
        graphics->Check(g->FillRectangle(&highlight, ToRectF(arrowSquare)));
    }
    Gdiplus::Pen pen(Gdiplus::Color(255, colour.r, colour.g, colour.b), 1.0f);
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    graphics->Check(g->DrawRectangle(&pen, ToRectF(m_rect)));
    graphics->Check(g->DrawRectangle(&pen, ToRectF(arrowSquare)));

    const int32_t s = GetScreenDpi() * 6 / 192;
    const int32_t x = arrowSquare.left + arrowSquare.Width() / 2, y = arrowSquare.top + arrowSquare.Height() / 2;
    const Gdiplus::Point arrow[3] = {{x - s, y - s}, {x + s, y - s}, {x, y + s}};
    const Gdiplus::SolidBrush fill(Gdiplus::Color(255, colour.r, colour.g, colour.b));
    graphics->Check(g->FillPolygon(&fill, arrow, 3));

    if (GetShown().hidden)
        return;
    const CIntRect box(m_rect.left + ScaleDpi(3), m_rect.top, m_rect.right - h, m_rect.bottom);
    const CParamValue& value = GetShown().value;
    if (value.GetType() == PVT_STRING)
        DrawText(graphics, value.GetText(), box, colour);
    else if (value.GetType() == PVT_INDEX)
        DrawList(dc, graphics, GetCurrentItem(), box, colour);
}
