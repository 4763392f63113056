/*
 * Implements the drawn list base: fixed-height rows are stacked below the top of m_rect plus a
 * small inset and shifted up by m_scroll pixels. The geometry methods derive the row and bar
 * rectangles from m_rect, m_scroll and GetContentHeight. Mouse and key handling changes the
 * position through ScrollTo and the selection through SelectRow, both of which end in ClampScroll
 * and append the control's redraw rectangle. Draw paints only the rows GetRowsInView gives, and
 * AddListDrawKey records the same inputs. The virtual row hooks here answer an empty, unrenamable
 * list until a derived list overrides them.
 */
#include "controls/CScrollableListControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <algorithm>

namespace {

constexpr int32_t kRow = 14;   // row height at 96 dpi
// Example at 96 dpi: ten rows give a content height of 10 * 14 + 5 = 145 pixels.
constexpr int32_t kFooter = 5; // below the last row
// The wheel moves a list three rows per notch, in a floating window as in a main view.
constexpr int32_t kWheelRowsPerNotch = 3;

} // namespace

// The wheel step starts at 3 * 14 = 42 pixels at 96 dpi and is DPI-scaled only when the wheel is
// used, so SetWheelStep also takes 96 dpi pixels.
CScrollableListControl::CScrollableListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style,
                                               int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBaseControl(parent, left, top, right, bottom, address, style), m_wheelStep(kWheelRowsPerNotch * kRow)
{}

CScrollableListControl::~CScrollableListControl()
{
    // An edit still open when the list goes is dropped, not read: its owner is half gone.
    m_editor.Abandon();
}

// ---- rows ----

int32_t CScrollableListControl::GetRowCount() const
{
    // With zero rows, BeginRename and SelectRow reject every row, RowAt returns -1 everywhere, and
    // Draw paints no rows.
    return 0;
}

std::string CScrollableListControl::GetRowText(int32_t) const
{
    return std::string();
}

std::string CScrollableListControl::GetRowEditText(int32_t row) const
{
    return GetRowText(row);
}

CIntRect CScrollableListControl::GetRowRect(int32_t row) const
{
    return CalcRowRect(row);
}

void CScrollableListControl::OnRowSelected(int32_t, std::vector<CIntRect>*) {}

void CScrollableListControl::SendRowSelection(const CParamAddress& address, int32_t row, std::vector<CIntRect>* dirty)
{
    // The change carries the parent panel and the dirty list, so the routing can append what else
    // it repaints before the list adds its own rectangle.
    CParamChange change = CParamChange::FromPanel(m_parent, dirty);
    change.viewOnly = true;
    // The row travels as an index value, not as text.
    ParamRouting::SetParamValue(CParamValue(address, row, PVT_INDEX), change);
    if (dirty)
        dirty->push_back(GetRedrawRect());
}

bool CScrollableListControl::CanRenameRow(int32_t) const
{
    return false;
}

void CScrollableListControl::OnRowRenamed(int32_t, const std::string&) {}

bool CScrollableListControl::BeginRename(int32_t row)
{
    // Out-of-range rows are refused before the editor is touched, so Open only ever sees an
    // existing row.
    if (row < 0 || row >= GetRowCount())
        return false;
    return m_editor.Open(this, row);
}

// ---- geometry ----

int32_t CScrollableListControl::GetRowHeight() const
{
    return ScaleDpi(kRow);
}

int32_t CScrollableListControl::GetContentHeight() const
{
    return GetRowCount() * ScaleDpi(kRow) + ScaleDpi(kFooter);
}

bool CScrollableListControl::NeedsScrollBar() const
{
    // The unsigned casts mean a rectangle with a negative height compares as huge, so no bar shows
    // for it.
    return uint32_t(GetContentHeight()) > uint32_t(m_rect.Height());
}

CIntRect CScrollableListControl::CalcRowRect(int32_t row) const
{
    const int32_t dpi = GetScreenDpi();
    // At 96 dpi the inset is 2 pixels and s1 is 1 pixel; both grow with the DPI.
    const int32_t inset = dpi / 48, s1 = dpi / 96;
    // Example at 96 dpi: with row 3 and scroll 20, the rectangle runs from top + 24 to top + 38.
    CIntRect r(m_rect.left + inset, m_rect.top + inset + row * ScaleDpi(kRow) - m_scroll, m_rect.right - s1 - inset,
               m_rect.top + inset + (row + 1) * ScaleDpi(kRow) - m_scroll);
    // The text area gives up the bar's width only while the bar shows, matching NeedsScrollBar for
    // non-negative sizes.
    if (m_rect.Height() < GetContentHeight())
        r.right -= ScaleDpi(kScrollBarWidth);
    return Normalized(r);
}

CIntRect CScrollableListControl::GetScrollBarRect() const
{
    return Normalized(CIntRect(m_rect.right - ScaleDpi(kScrollBarWidth), m_rect.top, m_rect.right, m_rect.bottom));
}

CScrollBarParts CScrollableListControl::GetBarParts() const
{
    const int32_t h = m_rect.Height();
    // The last argument is the track length: the view height minus the two arrow boxes.
    return GetScrollBarParts(GetScrollBarRect(), true, m_scroll, h, GetContentHeight(),
                             h - ScaleDpi(2 * kScrollBarWidth));
}

CIntRect CScrollableListControl::GetUpArrowRect() const
{
    return GetBarParts().firstArrow;
}

CIntRect CScrollableListControl::GetDownArrowRect() const
{
    return GetBarParts().secondArrow;
}

CIntRect CScrollableListControl::GetThumbRect() const
{
    return GetBarParts().thumb;
}

CIntRect CScrollableListControl::GetPageUpRect() const
{
    const CIntRect bar = GetScrollBarRect();
    const CIntRect thumb = GetThumbRect();
    // The track above the thumb starts below the up arrow's box, and the track below it ends above
    // the down arrow's box.
    return Normalized(CIntRect(bar.left, bar.top + ScaleDpi(kScrollBarWidth), thumb.right, thumb.top));
}

CIntRect CScrollableListControl::GetPageDownRect() const
{
    const CIntRect bar = GetScrollBarRect();
    const CIntRect thumb = GetThumbRect();
    return Normalized(CIntRect(thumb.left, thumb.bottom, bar.right, bar.bottom - ScaleDpi(kScrollBarWidth)));
}

int32_t CScrollableListControl::RowAt(const CIntPoint& point) const
{
    // A point over a showing bar never maps to a row, so a press there cannot also select.
    if (!m_rect.PtInRect(point) || (NeedsScrollBar() && GetScrollBarRect().PtInRect(point)))
        return -1;
    const int32_t inset = GetScreenDpi() / 48;
    // Converts to content pixels. At 96 dpi, a point 30 pixels below the top with scroll 20 gives
    // y = 48, which is row 3.
    const int32_t y = point.y - (m_rect.top + inset) + m_scroll;
    // Points in the inset above row 0 give a negative y; integer division would round them toward
    // zero and wrongly report row 0.
    if (y < 0)
        return -1;
    const int32_t row = y / ScaleDpi(kRow);
    return row < GetRowCount() ? row : -1;
}

// ---- scrolling and selection ----

void CScrollableListControl::ClampScroll()
{
    const int32_t h = m_rect.Height();
    const int32_t content = GetContentHeight();
    // Example: with content 145 and view 100, the position is held to 0..45. Content shorter than
    // the view always pins it to 0.
    if (content < h || m_scroll < 0)
        m_scroll = 0;
    else if (m_scroll + h > content)
        m_scroll = content - h;
    // The unsigned comparison also catches a negative row, and with no rows every value resets to
    // 0.
    if (uint32_t(m_selectedRow) >= uint32_t(GetRowCount()))
        m_selectedRow = 0;
}

void CScrollableListControl::ScrollTo(int32_t pixels, std::vector<CIntRect>* dirty)
{
    const int32_t before = m_scroll;
    m_scroll = pixels;
    ClampScroll();
    // A ScrollTo that clamps back to the same position appends nothing.
    if (m_scroll != before && dirty)
        dirty->push_back(GetRedrawRect());
}

void CScrollableListControl::SelectRow(int32_t row, std::vector<CIntRect>* dirty)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_selectedRow = row;
    // Into view: the row's top at the top, or its bottom at the bottom, whichever is nearer.
    const int32_t inset = GetScreenDpi() / 48;
    // The bottom counts both insets, so the row clears the frame. Example at 96 dpi: row 10 in a
    // 100-pixel view gives bottom 158, so the scroll becomes 58.
    const int32_t top = row * ScaleDpi(kRow), bottom = top + ScaleDpi(kRow) + 2 * inset;
    if (top < m_scroll)
        m_scroll = top;
    else if (bottom > m_scroll + m_rect.Height())
        m_scroll = bottom - m_rect.Height();
    ClampScroll();
    // The rectangle is appended even without a scroll, because the highlight moved.
    if (dirty)
        dirty->push_back(GetRedrawRect());
}

// ---- drawing ----

void CScrollableListControl::Draw(CDC* dc, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    Gdiplus::Graphics* g = graphics->Get();
    const Gdiplus::SolidBrush background(Gdiplus::Color(m_backgroundColour.GetARGB()));
    // The frame is dpi / 48 pixels wide, 2 at 96 dpi.
    const Gdiplus::Pen frame(Gdiplus::Color(m_frameColour.GetARGB()), Gdiplus::REAL(GetScreenDpi() / 48));
    graphics->Check(g->FillRectangle(&background, ToRectF(m_rect)));
    graphics->Check(g->DrawRectangle(&frame, ToRectF(m_rect)));

    // Clip, smoothing and hint are restored at the end, so they do not carry over to the next
    // control drawn on the same graphics.
    const Gdiplus::GraphicsState state = g->Save();
    graphics->Check(g->SetClip(ToRectF(m_rect), Gdiplus::CombineModeIntersect));
    graphics->Check(g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality));
    graphics->Check(g->SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit));
    // Only the rows in view: a long list costs no more to paint than a short one.
    int32_t first = 0, last = -1;
    GetRowsInView(&first, &last);
    for (int32_t row = first; row <= last; ++row)
        DrawRow(dc, graphics, row);
    // The bar is drawn after the rows and covers the strip CalcRowRect already left free of text.
    if (NeedsScrollBar())
        DrawVScrollBar({GetScrollBarRect(), GetUpArrowRect(), GetDownArrowRect(), GetThumbRect(), m_selectionColour,
                        m_frameColour, m_thumbDragging},
                       graphics);
    graphics->Check(g->Restore(state));
}

// The first row is the position divided by the row height; the last adds one for the partly shown
// row below, limited to the count. Example at 96 dpi: scroll 20 and height 100 give rows 1 to 9.
// With no rows, last is -1.
void CScrollableListControl::GetRowsInView(int32_t* first, int32_t* last) const
{
    *first = std::max(0, m_scroll / ScaleDpi(kRow));
    *last = std::min(GetRowCount() - 1, (m_scroll + m_rect.Height()) / ScaleDpi(kRow) + 1);
}

// The rows in view are keyed too, so a scroll that changes them changes the key even where other
// inputs match.
void CScrollableListControl::AddListDrawKey(CDrawKey* key, int32_t* first, int32_t* last) const
{
    GetRowsInView(first, last);
    key->AddRect(m_rect)
        .AddBool(IsVisible())
        .AddInt(GetScreenDpi())
        .AddColour(m_textColour)
        .AddColour(m_frameColour)
        .AddColour(m_backgroundColour)
        .AddColour(m_selectionColour)
        .AddText(m_font.face)
        .AddInt(m_font.size)
        .AddInt(m_scroll)
        .AddInt(m_selectedRow)
        .AddInt(GetRowCount())
        .AddBool(m_thumbDragging)
        .AddInt(*first)
        .AddInt(*last);
}

void CScrollableListControl::DrawRow(CDC*, CGraphics* graphics, int32_t row)
{
    Gdiplus::Graphics* g = graphics->Get();
    if (row == m_selectedRow) {
        const Gdiplus::SolidBrush selection(Gdiplus::Color(m_selectionColour.GetARGB()));
        // The highlight uses CalcRowRect, not GetRowRect, so a derived list that narrows its text
        // area keeps a full-width selection.
        graphics->Check(g->FillRectangle(&selection, ToRectF(CalcRowRect(row))));
    }
    const CIntRect text = GetRowRect(row);
    const Gdiplus::GraphicsState state = g->Save();
    // Clipping to the text area keeps long text from spilling into the next row or the bar.
    graphics->Check(g->SetClip(ToRectF(text), Gdiplus::CombineModeIntersect));
    const CColour colour = GetRowColour(row);
    DrawTextInRect(graphics, &text, m_font.face, unsigned(m_font.size / 100), GetRowText(row), TEXT_LEFT, &colour);
    graphics->Check(g->Restore(state));
}

CColour CScrollableListControl::GetRowColour(int32_t) const
{
    return m_textColour;
}

// ---- input ----

bool CScrollableListControl::BarPress(const CIntPoint& point, bool doubleClick, std::vector<CIntRect>* dirty)
{
    if (!NeedsScrollBar() || !GetScrollBarRect().PtInRect(point))
        return false;
    const int32_t step = ScaleDpi(kRow);
    if (GetUpArrowRect().PtInRect(point)) {
        // An arrow press moves one row; the up arrow stops at 0 itself, and ScrollTo's clamp
        // limits the down arrow.
        ScrollTo(m_scroll > step ? m_scroll - step : 0, dirty);
    } else if (GetDownArrowRect().PtInRect(point)) {
        ScrollTo(m_scroll + step, dirty);
    } else if (doubleClick) {
        // The track and the thumb take single presses only.
    } else if (GetThumbRect().PtInRect(point)) {
        m_thumbDragging = true;
        // The drag start position and point are what MOUSE_MOVE measures the thumb's offset from.
        m_dragStartPos = m_scroll;
        m_dragStartPoint = point;
        if (dirty)
            dirty->push_back(GetRedrawRect()); // the pressed thumb
    } else if (point.y > GetThumbRect().bottom) {
        // A press on the track below the thumb moves one view height down, and one above it moves
        // one view height up; ScrollTo clamps both.
        ScrollTo(m_scroll + m_rect.Height(), dirty);
    } else {
        ScrollTo(m_scroll - m_rect.Height(), dirty);
    }
    // Any press on a showing bar is consumed here, even a double click on the track, so OnMouse
    // never treats it as a row.
    return true;
}

void CScrollableListControl::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty,
                                     int32_t wheel)
{
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        if (!BarPress(*point, false, dirty)) {
            const int32_t row = RowAt(*point);
            // Pressing the row that is already selected neither reselects it nor calls
            // OnRowSelected.
            if (row >= 0 && row != m_selectedRow) {
                SelectRow(row, dirty);
                OnRowSelected(row, dirty);
            }
        }
        // Held until the release, so a thumb drag follows the mouse wherever it goes.
        TakeCapture();
        break;
    case MOUSE_LBUTTONUP:
        if (m_thumbDragging) {
            // Ending the drag repaints the thumb in its released state.
            m_thumbDragging = false;
            if (dirty)
                dirty->push_back(GetRedrawRect());
        }
        ReleaseCapture();
        break;
    case MOUSE_MOVE:
        if (m_thumbDragging && NeedsScrollBar()) {
            // Mouse travel is scaled by content over track. Example: content 400 over a track of
            // 80 makes each mouse pixel move the view 5 pixels. A track of 0 or less is skipped,
            // avoiding a division by zero.
            const float track = float(m_rect.Height() - ScaleDpi(2 * kScrollBarWidth));
            if (track > 0.0f)
                ScrollTo(int32_t(float(point->y - m_dragStartPoint.y) * (float(GetContentHeight()) / track)) +
                             m_dragStartPos,
                         dirty);
        }
        break;
    case MOUSE_WHEEL:
        if (NeedsScrollBar() && m_parent)
            ScrollTo(m_scroll - int32_t(m_parent->WheelNotches(wheel) * ScaleDpi(m_wheelStep)), dirty);
        break;
    case MOUSE_LBUTTONDBLCLK:
        if (!BarPress(*point, true, dirty)) {
            const int32_t row = RowAt(*point);
            // BeginRename's result is not checked; a refused open simply leaves the list as it
            // was.
            if (row >= 0 && CanRenameRow(row))
                BeginRename(row);
        }
        break;
    default:
        break;
    }
}

CIntRect CScrollableListControl::OnKey(UINT key, UINT)
{
    if (key != VK_UP && key != VK_DOWN)
        return CIntRect();
    // Moves one row from the current selection; past either end nothing changes and an empty
    // rectangle returns.
    const int32_t row = m_selectedRow + (key == VK_UP ? -1 : 1);
    if (row < 0 || row >= GetRowCount())
        return CIntRect();
    // Rectangles appended by SelectRow and OnRowSelected stay in this local list; the caller
    // receives the list's whole redraw rectangle instead.
    std::vector<CIntRect> dirty;
    SelectRow(row, &dirty);
    OnRowSelected(row, &dirty);
    return GetRedrawRect();
}
