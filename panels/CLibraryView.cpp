/*
 * Shows module libraries as a collapsible tree in the upper area, with the notes of the selected
 * module or current library below; each area has its own scroll state and bar. BuildRows flattens
 * the library store into m_rows once, in tree order. Clicks then only flip visibility, so every
 * visible-index lookup walks m_rows counting visible rows. Geometry is recomputed on each call
 * from m_rect and the two AreaState scroll offsets. Mouse handling changes selection, scroll and
 * visibility and appends the whole control's redraw rect, and Draw paints both areas under
 * separate clips.
 */
#include "panels/CLibraryView.h"

#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CFamilyRegistry.h"
#include "core/CModuleLibrary.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// 96-dpi constants, scaled where used.
constexpr int32_t kRow = 14;
constexpr int32_t kIndent = 20; // per tree level
// This is also the notes area's height; the upper area gets the rest of the control.
constexpr int32_t kLowerHeight = 102;
constexpr int32_t kFooter = 5;
constexpr int32_t kHeadingSpace = 25; // from the notes area's top to the notes

constexpr uint32_t kText = 0xFFFFFFFF;
constexpr uint32_t kBackground = 0xD9000000;
constexpr uint32_t kSelection = 0xFF009CBE;
constexpr uint32_t kIncompatible = 0xFF555555;
constexpr float kFontPoints = 11.0f;

// Clamps into [0, high]; when the content is shorter than the view, high is negative and the
// result is 0, e.g. Limit(30, -10) gives 0.
int32_t Limit(int32_t value, int32_t high)
{
    return std::max(0, std::min(value, high));
}

uint32_t FamilyBit(FamilyId familyId)
{
    // A family missing from the registry yields bit 0, which BuildRows reads as no restriction.
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(familyId);
    return family != nullptr ? family->moduleLibraryBit : 0;
}

} // namespace

CLibraryView::CLibraryView(CBaseControlPanel* panel, const CParamAddress* address, CDevice* device, CIntRect rect)
    : CScrollableListControl(panel, address, 0, rect.left, rect.top, rect.right, rect.bottom), m_device(device)
{
    SetTextColour(kText);
    SetFrameColour(kText);
    SetBackgroundColour(kBackground);
    SetSelectionColour(kSelection);
    m_font.Set(kFontPoints, CColour(kText));

    // A 1x1 bitmap selected into a memory DC gives MeasureNotes a GDI+ surface to measure on,
    // independent of any panel DC.
    m_measureDC = std::make_unique<CDC>();
    m_measureDC->CreateCompatibleDC(nullptr);
    m_measureBitmap = std::make_unique<CBitmap>();
    m_measureBitmap->CreateCompatibleBitmap(nullptr, 1, 1);
    m_measureDC->SelectObject(m_measureBitmap.get());
    m_measure = std::make_unique<CGraphics>(m_measureDC.get());

    // Without a core no store is kept, and BuildRows then adds no rows.
    if (CCore* core = CCore::Get())
        m_libraries = core->GetModuleLibraries();
    BuildRows();
}

CLibraryView::~CLibraryView()
{
    // The graphics wrapper over the measure DC is released first, and then the DC's bitmap
    // selection is cleared before the members are destroyed.
    m_measure.reset();
    m_measureDC->SelectObject(nullptr);
}

void CLibraryView::BuildRows()
{
    if (!m_libraries)
        return;
    // A module the device's family may not take is drawn greyed and not sent; a family without a rule of its own
    // takes every module.
    const uint32_t bit = m_device ? FamilyBit(m_device->GetFamilyId()) : 0;
    // Library rows start visible while folders and modules start hidden, so the tree first shows
    // only libraries; the children lists let Toggle reach the next level.
    for (const auto& library : m_libraries->GetLibraries()) {
        auto& libraryRow = *m_rows.emplace_back(
            std::make_unique<Row>(Row{kLibraryRow, true, true, library.get(), nullptr, nullptr, {}}));
        for (const auto& folder : library->folders) {
            auto& folderRow = *m_rows.emplace_back(
                std::make_unique<Row>(Row{kFolderRow, false, true, library.get(), folder.get(), nullptr, {}}));
            libraryRow.children.push_back(&folderRow);
            for (const auto& item : folder->items) {
                // Example: with family bit 0x4, a module mask of 0x5 is compatible, while a mask
                // of 0x2 is greyed.
                const bool compatible = bit == 0 || (item->familyMask & bit) != 0;
                auto& moduleRow = *m_rows.emplace_back(std::make_unique<Row>(
                    Row{kModuleRow, false, compatible, library.get(), folder.get(), item.get(), {}}));
                folderRow.children.push_back(&moduleRow);
            }
        }
    }
}

// ---- rows ----

int32_t CLibraryView::GetRowCount() const
{
    // Linear in all rows, hidden ones included, and called by several geometry methods on each
    // draw.
    return int32_t(std::count_if(m_rows.begin(), m_rows.end(), [](const auto& r) { return r->visible; }));
}

const CLibraryView::Row* CLibraryView::GetVisibleRow(int32_t n) const
{
    if (n < 0)
        return nullptr;
    // n counts down on each visible row, so n = 0 returns the first visible row.
    for (const auto& row : m_rows)
        if (row->visible && n-- == 0)
            return row.get();
    return nullptr;
}

std::string CLibraryView::GetRowText(int32_t row) const
{
    // Indexed by raw position in m_rows, not by visible position.
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    const Row& r = *m_rows[size_t(row)];
    switch (r.kind) {
    case kLibraryRow:
        return r.library->manufacturer;
    case kFolderRow:
        return r.folder->name;
    default:
        return r.item->title;
    }
}

CIntRect CLibraryView::GetRowRect(int32_t row) const
{
    return CalcTreeRowRect(row);
}

CIntRect CLibraryView::OnParameterChanged(const CParamAddress*)
{
    // The module sent shows nowhere in the view.
    return CIntRect();
}

// ---- geometry ----

int32_t CLibraryView::AreaHeight(int area) const
{
    // The upper area's height is the control's height less the notes area, e.g. 300 - 102 = 198 at
    // 96 dpi.
    return area == kUpperArea ? m_rect.Height() - ScaleDpi(kLowerHeight) : ScaleDpi(kLowerHeight);
}

CIntRect CLibraryView::GetUpperArea() const
{
    return CIntRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom - ScaleDpi(kLowerHeight));
}

CIntRect CLibraryView::GetLowerArea() const
{
    return CIntRect(m_rect.left, m_rect.bottom - ScaleDpi(kLowerHeight), m_rect.right, m_rect.bottom);
}

int32_t CLibraryView::GetContentHeight(int area) const
{
    // Example: 10 visible rows give 10 × 14 + 5 = 145 pixels at 96 dpi.
    if (area == kUpperArea)
        return GetRowCount() * ScaleDpi(kRow) + ScaleDpi(kFooter);
    // The lower area's content is the measured notes plus the heading space above them and the
    // footer.
    return MeasureNotes() + ScaleDpi(kHeadingSpace) + ScaleDpi(kFooter);
}

bool CLibraryView::NeedsBar(int area) const
{
    // A bar is drawn, and takes width from the rows, only when the content exceeds its area.
    return GetContentHeight(area) > AreaHeight(area);
}

CIntRect CLibraryView::GetBarRect(int area) const
{
    const CIntRect a = area == kUpperArea ? GetUpperArea() : GetLowerArea();
    return CIntRect(a.right - ScaleDpi(kScrollBarWidth), a.top, a.right, a.bottom);
}

namespace {

CScrollBarParts Parts(const CIntRect& bar, int32_t scroll, int32_t view, int32_t content)
{
    // The thumb's track is the view less the two arrow buttons.
    return GetScrollBarParts(bar, true, scroll, view, content, view - ScaleDpi(2 * kScrollBarWidth));
}

} // namespace

CIntRect CLibraryView::GetThumbRect(int area) const
{
    return Parts(GetBarRect(area), State(area).scroll, AreaHeight(area), GetContentHeight(area)).thumb;
}

CIntRect CLibraryView::GetUpArrowRect(int area) const
{
    return Parts(GetBarRect(area), State(area).scroll, AreaHeight(area), GetContentHeight(area)).firstArrow;
}

CIntRect CLibraryView::GetDownArrowRect(int area) const
{
    return Parts(GetBarRect(area), State(area).scroll, AreaHeight(area), GetContentHeight(area)).secondArrow;
}

CIntRect CLibraryView::CalcTreeRowRect(int32_t n) const
{
    const int32_t inset = ScaleDpi(2);
    // Rows are inset 2 pixels and end short of the frame and, when one is shown, the bar.
    int32_t right = m_rect.right - ScaleDpi(1) - inset;
    if (NeedsBar(kUpperArea))
        right -= ScaleDpi(kScrollBarWidth);
    // Rows move up by the scroll offset; rows outside the upper area are cut off by Draw's clip.
    const int32_t top = m_rect.top + n * ScaleDpi(kRow) + inset - m_upper.scroll;
    return CIntRect(m_rect.left + inset, top, right, top + ScaleDpi(kRow));
}

int32_t CLibraryView::VisibleRowAt(const CIntPoint& point) const
{
    const CIntRect upper = GetUpperArea();
    if (!upper.PtInRect(point) || (NeedsBar(kUpperArea) && GetBarRect(kUpperArea).PtInRect(point)))
        return -1;
    // Inverse of CalcTreeRowRect: at 96 dpi, scroll 20 and a point 10 pixels below the first row's
    // unscrolled top give y = 30, which is row 2.
    const int32_t y = point.y - (m_rect.top + ScaleDpi(2)) + m_upper.scroll;
    if (y < 0)
        return -1;
    const int32_t n = y / ScaleDpi(kRow);
    // A point below the last visible row hits nothing.
    return n < GetRowCount() ? n : -1;
}

CIntRect CLibraryView::NotesHeadingRect() const
{
    // Both the heading and notes rects subtract the lower scroll, so they scroll away together.
    const int32_t top = m_rect.bottom - ScaleDpi(kLowerHeight) + ScaleDpi(5) + ScaleDpi(2) - m_lower.scroll;
    return CIntRect(m_rect.left + ScaleDpi(8) + ScaleDpi(2), top,
                    m_rect.right - ScaleDpi(1) - ScaleDpi(kScrollBarWidth) - ScaleDpi(2), top + ScaleDpi(kLowerHeight));
}

CIntRect CLibraryView::NotesRect() const
{
    const int32_t top = m_rect.bottom - ScaleDpi(kLowerHeight) + ScaleDpi(kHeadingSpace) + ScaleDpi(2) - m_lower.scroll;
    // As tall as the notes need, so that scrolling the area reaches their end.
    const int32_t height = std::max(ScaleDpi(kLowerHeight), MeasureNotes());
    return CIntRect(m_rect.left + ScaleDpi(8) + ScaleDpi(2), top,
                    m_rect.right - ScaleDpi(1) - ScaleDpi(kScrollBarWidth) - ScaleDpi(2), top + height);
}

int32_t CLibraryView::MeasureNotes() const
{
    const std::string notes = GetNotesText();
    if (notes.empty())
        return 0;
    // Same left and right as NotesRect but unscrolled; height 0 lets the text decide the height.
    const int32_t top = m_rect.bottom - ScaleDpi(kLowerHeight) + ScaleDpi(kHeadingSpace) + ScaleDpi(2);
    const CIntRect layout(m_rect.left + ScaleDpi(8) + ScaleDpi(2), top,
                          m_rect.right - ScaleDpi(1) - ScaleDpi(kScrollBarWidth) - ScaleDpi(2), top);
    // The same font and layout as DrawTextInRect uses for the notes.
    const Gdiplus::Font font(m_font.face, Gdiplus::REAL(double(m_font.size / 100) * 0.85), Gdiplus::FontStyleRegular,
                             Gdiplus::UnitPoint);
    Gdiplus::StringFormat format(0);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    Gdiplus::RectF bounds;
    // The layout width is held at 1 or more, so a very narrow control still lays out the text.
    m_measure->Get()->MeasureString(notes, &font,
                                    Gdiplus::RectF(Gdiplus::REAL(layout.left), Gdiplus::REAL(layout.top),
                                                   Gdiplus::REAL(std::max(1, layout.Width())), 0),
                                    &format, &bounds);
    // Rounded up, so a partial pixel of the last line still counts toward the content height.
    return int32_t(std::ceil(bounds.Height));
}

// ---- notes ----

const CModuleLibrary* CLibraryView::FindCurrentLibrary() const
{
    if (!m_libraries)
        return nullptr;
    // Matched by manufacturer name; the first library with that name wins.
    for (const auto& library : m_libraries->GetLibraries())
        if (library->manufacturer == m_currentLibrary)
            return library.get();
    return nullptr;
}

const CLibraryView::Row* CLibraryView::SelectedModuleRow() const
{
    const Row* row = GetVisibleRow(m_selectedRow);
    // The selection is a visible index; when a library or folder row is selected, the notes fall
    // back to the current library's.
    return row && row->kind == kModuleRow ? row : nullptr;
}

std::string CLibraryView::GetNotesHeading() const
{
    if (const Row* row = SelectedModuleRow())
        return row->item->title;
    const CModuleLibrary* library = FindCurrentLibrary();
    return library ? m_currentLibrary + " v" + library->version : std::string();
}

std::string CLibraryView::GetNotesText() const
{
    if (const Row* row = SelectedModuleRow())
        return row->item->notes;
    const CModuleLibrary* library = FindCurrentLibrary();
    return library ? library->versionNotes : std::string();
}

// ---- scrolling ----

void CLibraryView::ClampScroll(int area)
{
    AreaState& s = State(area);
    const int32_t view = AreaHeight(area);
    const int32_t content = GetContentHeight(area);
    // A negative offset or content that fits resets to 0; otherwise the bottom is pinned, e.g.
    // content 400, view 198 and scroll 250 become 202.
    if (content < view || s.scroll < 0)
        s.scroll = 0;
    else if (s.scroll + view > content)
        s.scroll = content - view;
    // The unsigned casts make a negative selection count as out of range too; either case goes to
    // row 0.
    if (area == kUpperArea && uint32_t(m_selectedRow) >= uint32_t(GetRowCount()))
        m_selectedRow = 0;
}

bool CLibraryView::BarPress(int area, const CIntPoint& point, bool arrowsOnly, std::vector<CIntRect>* dirty)
{
    // A press off the area's bar, or in an area that shows no bar, is left to row selection.
    if (!NeedsBar(area) || !GetBarRect(area).PtInRect(point))
        return false;
    AreaState& s = State(area);
    const int32_t step = ScaleDpi(kRow);
    if (GetUpArrowRect(area).PtInRect(point)) {
        // Stops at 0 rather than going negative.
        s.scroll = s.scroll > step ? s.scroll - step : 0;
    } else if (GetDownArrowRect(area).PtInRect(point)) {
        s.scroll += step;
        ClampScroll(area);
    } else if (arrowsOnly) {
        return true;
    } else if (GetThumbRect(area).PtInRect(point)) {
        // Starting a drag records the start scroll and point, which DragTo measures from; the
        // first move brings the redraw.
        s.dragging = true;
        s.dragStartScroll = s.scroll;
        s.dragStartPoint = point;
        return true;
    } else if (point.y > GetThumbRect(area).bottom) {
        s.scroll += m_rect.Height();
        ClampScroll(area);
    } else {
        s.scroll -= m_rect.Height();
        ClampScroll(area);
    }
    if (dirty)
        dirty->push_back(GetRedrawRect());
    return true;
}

void CLibraryView::DragTo(int area, const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    AreaState& s = State(area);
    const int32_t view = AreaHeight(area);
    const int32_t track = view - ScaleDpi(2 * kScrollBarWidth);
    // A view too short for its arrows has no track to drag along.
    if (track <= 0)
        return;
    const int32_t content = GetContentHeight(area);
    // Thumb travel scales to content travel: with content 600 and track 200, a 10-pixel drag
    // scrolls 30 pixels.
    const double moved = double(point.y - s.dragStartPoint.y) * double(content) / double(track);
    s.scroll = Limit(s.dragStartScroll + int32_t(moved), content - view);
    if (dirty)
        dirty->push_back(GetRedrawRect());
}

// ---- input ----

void CLibraryView::Toggle(const Row& row)
{
    // A folder flips each of its modules separately.
    if (row.kind == kFolderRow) {
        for (Row* module : row.children)
            module->visible = !module->visible;
    } else if (row.kind == kLibraryRow) {
        // A library collapses a shown folder together with its modules, but reopening shows only
        // the folder; its modules stay hidden until the folder itself is clicked.
        for (Row* folder : row.children) {
            if (folder->visible) {
                folder->visible = false;
                for (Row* module : folder->children)
                    module->visible = false;
            } else {
                folder->visible = true;
            }
        }
    }
}

const CLibraryView::Row* CLibraryView::SelectRowAt(const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    // No selection happens outside the upper area or while its thumb is being dragged.
    if (!GetUpperArea().PtInRect(point) || !IsVisible() || m_upper.dragging)
        return nullptr;
    // Redraws even when no row is hit, e.g. on a press in the blank space below the rows.
    if (dirty)
        dirty->push_back(GetRedrawRect());
    const int32_t n = VisibleRowAt(point);
    const Row* row = GetVisibleRow(n);
    // A miss keeps the previous selection.
    if (row)
        m_selectedRow = n;
    return row;
}

void CLibraryView::SendModule(const Row& row, std::vector<CIntRect>* dirty)
{
    // An incompatible module is refused with a warning, and nothing is sent.
    if (!row.compatible) {
        ShowWarning(0, "This module is incompatible with this device.");
        return;
    }
    // Loading it (and any question it asks) is the device family's.
    ChangeValue(CParamValue(m_address, row.item->data), dirty, false);
}

void CLibraryView::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty, int32_t wheel)
{
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        // The lower bar is tried only when the press missed the upper bar.
        BarPress(kUpperArea, *point, false, dirty) || BarPress(kLowerArea, *point, false, dirty);
        if (const Row* row = SelectRowAt(*point, dirty)) {
            Toggle(*row);
            // Any hit row, whether library, folder or module, makes its library current for the
            // notes.
            m_currentLibrary = row->library->manufacturer;
            // Toggle changes the visible row count and the notes may change with the selection, so
            // both areas are re-clamped.
            ClampScroll(kUpperArea);
            ClampScroll(kLowerArea);
        }
        // Capture is taken on every press and released on button up.
        TakeCapture();
        break;
    case MOUSE_LBUTTONUP:
        for (AreaState* s : {&m_upper, &m_lower})
            if (s->dragging) {
                s->dragging = false;
                if (dirty)
                    dirty->push_back(GetRedrawRect());
            }
        // Always redraws on release, plus once more for each drag it ends.
        if (dirty)
            dirty->push_back(GetRedrawRect());
        ReleaseCapture();
        break;
    case MOUSE_MOVE:
        // Each area drags independently from its own start point.
        if (m_upper.dragging)
            DragTo(kUpperArea, *point, dirty);
        if (m_lower.dragging)
            DragTo(kLowerArea, *point, dirty);
        break;
    case MOUSE_WHEEL:
        for (int area : {int(kUpperArea), int(kLowerArea)}) {
            const CIntRect a = area == kUpperArea ? GetUpperArea() : GetLowerArea();
            if (!NeedsBar(area) || !a.PtInRect(*point) || !m_parent)
                continue;
            AreaState& s = State(area);
            // The notes times the scaled wheel step are subtracted, so positive notches lower the
            // offset, and Limit keeps the result within the content.
            s.scroll = Limit(s.scroll - int32_t(m_parent->WheelNotches(wheel) * ScaleDpi(GetWheelStep())),
                             GetContentHeight(area) - AreaHeight(area));
            if (dirty)
                dirty->push_back(GetRedrawRect());
        }
        break;
    case MOUSE_LBUTTONDBLCLK:
        // Only the arrows act on a double click; the press still selects a row and, on a module
        // row, sends it.
        BarPress(kUpperArea, *point, true, dirty) || BarPress(kLowerArea, *point, true, dirty);
        TakeCapture();
        if (const Row* row = SelectRowAt(*point, dirty); row && row->kind == kModuleRow)
            SendModule(*row, dirty);
        break;
    default:
        break;
    }
}

// ---- drawing ----

void CLibraryView::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    Gdiplus::Graphics* g = graphics->Get();
    const Gdiplus::SolidBrush background(Gdiplus::Color(m_backgroundColour.GetARGB()));
    const Gdiplus::Pen frame(Gdiplus::Color(m_frameColour.GetARGB()), Gdiplus::REAL(ScaleDpi(2)));
    // The whole control and the lower area each get background and frame, which draws the border
    // between the two areas.
    for (const CIntRect& r : {m_rect, GetLowerArea()}) {
        graphics->Check(g->FillRectangle(&background, ToRectF(r)));
        graphics->Check(g->DrawRectangle(&frame, ToRectF(r)));
    }
    if (!m_rows.empty() && m_selectedRow >= int32_t(m_rows.size()))
        m_selectedRow = int32_t(m_rows.size()) - 1;

    // The state is saved and restored around each clip, so the upper clip does not limit the
    // notes.
    const Gdiplus::GraphicsState state = g->Save();
    graphics->Check(g->SetClip(ToRectF(GetUpperArea()), Gdiplus::CombineModeIntersect));
    int32_t visible = 0;
    // raw picks a row's text, and the visible counter gives its slot on screen.
    for (size_t raw = 0; raw < m_rows.size(); ++raw)
        if (m_rows[raw]->visible)
            DrawTreeRow(graphics, int32_t(raw), visible++);
    if (NeedsBar(kUpperArea))
        DrawVScrollBar({GetBarRect(kUpperArea), GetUpArrowRect(kUpperArea), GetDownArrowRect(kUpperArea),
                        GetThumbRect(kUpperArea), m_selectionColour, m_frameColour, m_upper.dragging},
                       graphics);
    graphics->Check(g->Restore(state));

    const Gdiplus::GraphicsState lowerState = g->Save();
    graphics->Check(g->SetClip(ToRectF(GetLowerArea()), Gdiplus::CombineModeIntersect));
    const CIntRect heading = NotesHeadingRect();
    // The heading is drawn in the selection colour, above the wrapped notes.
    DrawTextInRect(graphics, &heading, m_font.face, unsigned(m_font.size / 100), GetNotesHeading(),
                   TEXT_LEFT | TEXT_TOP, &m_selectionColour);
    const CIntRect notes = NotesRect();
    DrawTextInRect(graphics, &notes, m_font.face, unsigned(m_font.size / 100), GetNotesText(),
                   TEXT_LEFT | TEXT_TOP | TEXT_WRAP, &m_textColour);
    if (NeedsBar(kLowerArea))
        DrawVScrollBar({GetBarRect(kLowerArea), GetUpArrowRect(kLowerArea), GetDownArrowRect(kLowerArea),
                        GetThumbRect(kLowerArea), m_selectionColour, m_frameColour, m_lower.dragging},
                       graphics);
    graphics->Check(g->Restore(lowerState));
}

void CLibraryView::DrawTreeRow(CGraphics* graphics, int32_t raw, int32_t visible)
{
    Gdiplus::Graphics* g = graphics->Get();
    const CIntRect rowRect = CalcTreeRowRect(visible);
    // Selection is compared by visible index, the same index SelectRowAt stores.
    if (visible == m_selectedRow) {
        const Gdiplus::SolidBrush selection(Gdiplus::Color(m_selectionColour.GetARGB()));
        graphics->Check(g->FillRectangle(&selection, ToRectF(rowRect)));
    }
    const Row& row = *m_rows[size_t(raw)];
    CIntRect text = rowRect;
    // The kind doubles as tree depth: libraries are indented 0, folders 20 and modules 40 pixels
    // at 96 dpi.
    text.left += row.kind * ScaleDpi(kIndent);
    const Gdiplus::GraphicsState state = g->Save();
    // Clipped to the row, so long text does not spill into the next row.
    graphics->Check(g->SetClip(ToRectF(rowRect), Gdiplus::CombineModeIntersect));
    // Incompatible modules are drawn greyed.
    const CColour colour = row.compatible ? m_textColour : CColour(kIncompatible);
    DrawTextInRect(graphics, &text, m_font.face, unsigned(m_font.size / 100), GetRowText(raw), TEXT_LEFT, &colour);
    graphics->Check(g->Restore(state));
}
