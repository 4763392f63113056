/*
 * Implements a drop-down list bound to an index or text parameter. Items are parallel lists of
 * texts and values, and the closed box shows the matching text. A press opens a list of rows over
 * neighbouring controls, beside the arrow square, going down or up from the box. While open, moves
 * set the highlighted row and a press on a row applies its value and closes. A press elsewhere,
 * Esc or focus loss closes unchanged. GetRedrawRect grows to cover the open list, so closing
 * repaints what it hid.
 */
#include "controls/CComboBoxControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <typeinfo>

namespace {

// The fill of the open list.
constexpr uint32_t kListFill = 0xFF202020;

} // namespace

CComboBoxControl::CComboBoxControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const CParamAddress* address, uint32_t highlightArgb, int32_t style)
    : CBaseControl(parent, left, top, right, bottom, address, style), m_highlightColour(highlightArgb)
{}

CComboBoxControl::~CComboBoxControl() = default;

// m_texts and m_values stay the same length, index i of each describing one item; duplicates are
// allowed and lookups take the first match.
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
        // Index values match by number, and -1 never matches; text values match by exact string;
        // no match returns -1.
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
    // A text value is shown as it is, even when no item has that text.
    if (value.GetType() == PVT_STRING)
        return value.GetText();
    const int32_t item = GetCurrentItem();
    return item >= 0 ? m_texts[size_t(item)] : std::string();
}

CIntRect CComboBoxControl::GetListRect() const
{
    const int32_t h = m_rect.Height();
    // One row more than the items, because row 0 is the box itself: 3 items at height 20 open down
    // from top to top+80, ending h short of the right edge so the arrow square stays outside.
    const int32_t rows = GetItemCount() + 1;
    return m_opensUp ? CIntRect(m_rect.left, m_rect.bottom - rows * h, m_rect.right - h, m_rect.bottom)
                     : CIntRect(m_rect.left, m_rect.top, m_rect.right - h, m_rect.top + rows * h);
}

CIntRect CComboBoxControl::GetItemRect(int32_t item) const
{
    const int32_t h = m_rect.Height();
    // Item i sits one row past the box: at height 20, downward item 0 spans top+20 to top+40;
    // upward it spans bottom-40 to bottom-20, so later items stack higher.
    return m_opensUp
               ? CIntRect(m_rect.left, m_rect.bottom - (item + 2) * h, m_rect.right - h, m_rect.bottom - (item + 1) * h)
               : CIntRect(m_rect.left, m_rect.top + (item + 1) * h, m_rect.right - h, m_rect.top + (item + 2) * h);
}

int32_t CComboBoxControl::RowAt(const CIntPoint& point) const
{
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const CIntRect row = GetItemRect(i);
        // Edges included: a point on the line between two rows belongs to the upper one.
        if (point.x >= row.left && point.x <= row.right && point.y >= row.top && point.y <= row.bottom)
            return i;
    }
    return -1;
}

// ---- input ----

void CComboBoxControl::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty, int32_t)
{
    // Without a point, or with an unavailable parameter, all mouse input is ignored, open or not.
    if (!point || !IsParamAvailable())
        return;
    auto push = [&](const CIntRect& r) {
        if (dirty)
            dirty->push_back(r);
    };
    if (!m_open) {
        const bool inside =
            point->x >= m_rect.left && point->x <= m_rect.right && point->y >= m_rect.top && point->y <= m_rect.bottom;
        // A closed box opens only on a press inside it, and only when it has at least one item.
        if (type == MOUSE_LBUTTONDOWN && inside && !m_texts.empty())
            Open(dirty);
        return;
    }
    const CIntRect list = GetListRect();
    const bool inList =
        point->x >= list.left && point->x <= list.right && point->y >= list.top && point->y <= list.bottom;
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        if (inList) {
            const int32_t row = RowAt(*point);
            if (row < 0)
                return; // the box row of an open list: it stays open
            Apply(row, dirty);
        }
        // A press outside the list closes it without applying anything.
        Close(dirty);
        break;
    case MOUSE_MOVE:
        // Moves outside the list keep the last highlighted row; a repaint is queued only when the
        // row changes, including to -1 over the box row.
        if (inList) {
            const int32_t row = RowAt(*point);
            if (row != m_hoverRow) {
                m_hoverRow = row;
                push(GetRedrawRect());
            }
        }
        break;
    default:
        break;
    }
}

void CComboBoxControl::Open(std::vector<CIntRect>* dirty)
{
    // Upward when the list would pass the bottom of what the panel shows, or always with style 2.
    const int32_t rows = GetItemCount() + 1;
    // Style 0 checks for room: e.g. top 300, 5 items, height 20 needs 300+120=420, so with a
    // visible bottom of 400 it opens up. Without a parent the box's own bottom is used, which
    // opens up whenever there is an item. Style 2 always opens up; any other style opens down.
    if (GetStyle() == 0) {
        const int32_t bottom = m_parent ? m_parent->GetScrollY() + m_parent->GetViewSize().cy : m_rect.bottom;
        m_opensUp = m_rect.top + rows * m_rect.Height() > bottom;
    } else {
        m_opensUp = GetStyle() == 2;
    }
    m_open = true;
    // A row is highlighted only once the mouse is over it: a press on a list just opened applies nothing.
    m_hoverRow = -1;
    // Capture is taken here and released on each closing path (Close, OnKillFocus).
    TakeCapture();
    if (dirty)
        dirty->push_back(GetRedrawRect());
}

void CComboBoxControl::Close(std::vector<CIntRect>* dirty)
{
    // What the open list covered is repainted: the controls under it show again.
    if (dirty)
        dirty->push_back(GetRedrawRect());
    m_open = false;
    ReleaseCapture();
}

CIntRect CComboBoxControl::OnKillFocus()
{
    // When closed, only the box rectangle is returned.
    if (!m_open)
        return m_rect;
    // Read before clearing m_open, because GetRedrawRect includes the list only while open.
    const CIntRect covered = GetRedrawRect();
    m_open = false;
    ReleaseCapture();
    return covered;
}

CIntRect CComboBoxControl::OnKey(UINT key, UINT)
{
    // Esc closes an open list unchanged; what it covered is repainted, so no row stays drawn over the controls
    // under it.
    if (key != VK_ESCAPE || !m_open)
        return CIntRect();
    return OnKillFocus();
}

CIntRect CComboBoxControl::OnMouseLeave()
{
    // The result is the full redraw rect, including an open list, rather than the base's.
    CBaseControl::OnMouseLeave();
    return GetRedrawRect();
}

void CComboBoxControl::Apply(int32_t item, std::vector<CIntRect>* dirty)
{
    // The live value's type decides the write: an index parameter gets the item's value, a text
    // parameter its text, and any other type is left unchanged; item must be a valid row, as RowAt
    // gives.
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
    CIntRect r = m_rect;
    if (m_open)
        r.UnionRect(m_rect, GetListRect());
    // One pixel of margin on each side covers the outlines drawn on the edges.
    return CIntRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
}

// ---- drawing ----

void CComboBoxControl::DrawText(CGraphics* graphics, const std::string& text, const CIntRect& rect,
                                const CColour& colour) const
{
    DrawTextInRect(graphics, &rect, "Oxygen", unsigned(m_fontSize), text, TEXT_LEFT, &colour);
}

void CComboBoxControl::DrawList(CDC*, CGraphics* graphics, int32_t item, const CIntRect& rect, CColour colour)
{
    // Out-of-range items, including -1 for no match, draw nothing.
    if (item >= 0 && item < GetItemCount())
        DrawText(graphics, m_texts[size_t(item)], rect, colour);
}

bool CComboBoxControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass draws its items itself, and the open list follows the pointer: both drawn at every repaint.
    if (typeid(*this) != typeid(CComboBoxControl) || m_open)
        return false;
    const CShownParam& shown = GetShown();
    key->AddBool(IsVisible())
        .AddRect(m_rect)
        .AddColour(m_textColour)
        .AddInt(m_fontSize)
        .AddBool(shown.available)
        .AddBool(shown.hidden)
        .AddInt(shown.value.GetType());
    // For an index value the key holds the text shown and whether any item matched, since both
    // change the drawing.
    if (shown.value.GetType() == PVT_STRING)
        key->AddText(shown.value.GetText());
    else if (shown.value.GetType() == PVT_INDEX)
        key->AddText(GetBoxText()).AddBool(GetCurrentItem() >= 0);
    return true;
}

void CComboBoxControl::Draw(CDC* dc, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    Gdiplus::Graphics* g = graphics->Get();
    const CColour colour = GetShown().available ? m_textColour : DimmedOpaque(m_textColour);
    const int32_t h = m_rect.Height();
    const CIntRect arrowSquare(m_rect.right - h, m_rect.top, m_rect.right, m_rect.bottom);
    Gdiplus::Pen pen(Gdiplus::Color(255, colour.r, colour.g, colour.b), 1.0f);
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound);
    const CIntRect list = GetListRect();
    if (m_open) {
        // The list and box are filled opaque first so controls underneath do not show through the
        // rows.
        const Gdiplus::SolidBrush listFill{Gdiplus::Color(kListFill)};
        graphics->Check(g->FillRectangle(&listFill, ToRectF(list)));
        graphics->Check(g->FillRectangle(&listFill, ToRectF(m_rect)));
    }
    graphics->Check(g->DrawRectangle(&pen, ToRectF(m_rect)));
    graphics->Check(g->DrawRectangle(&pen, ToRectF(arrowSquare)));
    if (m_open)
        graphics->Check(g->DrawRectangle(&pen, ToRectF(list)));

    // The arrow's half-size is 6 at 192 dpi, e.g. 96*6/192 = 3 at 96 dpi; it points down whichever
    // way the list opens.
    const int32_t s = GetScreenDpi() * 6 / 192;
    const int32_t x = arrowSquare.left + arrowSquare.Width() / 2, y = arrowSquare.top + arrowSquare.Height() / 2;
    const Gdiplus::Point arrow[3] = {{x - s, y - s}, {x + s, y - s}, {x, y + s}};
    const Gdiplus::SolidBrush fill(Gdiplus::Color(255, colour.r, colour.g, colour.b));
    graphics->Check(g->FillPolygon(&fill, arrow, 3));

    // A hidden value still draws the frame and arrow, but no box text and no list rows.
    if (GetShown().hidden)
        return;
    // The text starts 3 scaled pixels in from the left and stops at the arrow square.
    const CIntRect box(m_rect.left + ScaleDpi(3), m_rect.top, m_rect.right - h, m_rect.bottom);
    const CParamValue& value = GetShown().value;
    if (value.GetType() == PVT_STRING)
        DrawText(graphics, value.GetText(), box, colour);
    else if (value.GetType() == PVT_INDEX)
        DrawList(dc, graphics, GetCurrentItem(), box, colour);
    if (!m_open)
        return;
    const Gdiplus::SolidBrush highlight(Gdiplus::Color(m_highlightColour.GetARGB()));
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const CIntRect row = GetItemRect(i);
        // The highlight is inset one pixel inside the row so it does not cover the list outline.
        if (i == m_hoverRow)
            graphics->Check(g->FillRectangle(
                &highlight, ToRectF(CIntRect(row.left + 1, row.top + 1, row.right - 1, row.bottom - 1))));
        DrawList(dc, graphics, i, CIntRect(row.left + ScaleDpi(3), row.top, row.right, row.bottom), colour);
    }
}
