/*
 * Lays out the system's racks one under another in the left pane and handles the mouse over them.
 * Rack heights come from CRackView::DrawSidebar called with no DC, which serves as a measuring
 * pass; the content height and every header position are sums of those heights. The current device
 * is kept as an index into the core's device list and repaired when it falls out of range. Each
 * mouse event is converted to content coordinates, hit-tested, given first to the scrolling base,
 * and then used to select, drag, open or rename. Dragging moves the device one row per move event.
 * Renaming runs through an edit window that OnEditEnd closes.
 */
#include "panels/CSidebarView.h"

#include "comm/CDevice.h"
#include "controls/CBaseControl.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CRack.h"
#include "foundation/Messages.h"
#include "panels/CRackView.h"
#include "platform/CDC.h"
#include "platform/CWnd.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <cassert>

namespace {

// Racks whose kind byte is 1 or 2 keep their form: the sidebar neither collapses nor expands them.
bool IsFixedRack(const CRack& rack)
{
    return rack.GetReserved() == 1 || rack.GetReserved() == 2;
}

bool IsEmpty(const CIntRect& r)
{
    // A zero width or height is how an empty "not found" rect from CRackView is recognised; such
    // rects are never added to dirty lists.
    return r.Width() == 0 || r.Height() == 0;
}

} // namespace

CSidebarView::CSidebarView(CCore* owner) : CScrollableBaseControlPanel(owner)
{
    m_editorFont.CreatePointFont(90, "Oxygen");
}

CSidebarView::~CSidebarView()
{
    // Closes a rename editor that is still open when the view goes away.
    if (m_nameEditor.IsWindow())
        m_nameEditor.DestroyWindow();
}

std::string CSidebarView::GetTitle() const
{
    return "Sidebar View";
}

// ---- the current device ----

int32_t CSidebarView::GetCurrentDeviceIndex() const
{
    // Example: with 3 devices an index of 5 becomes 2; with no devices it becomes -1, and once a
    // device exists that -1 becomes 0. The member is mutable so this const getter can store the
    // repair.
    const auto count = static_cast<int32_t>(m_owner != nullptr ? m_owner->GetDevices().size() : 0);
    // Read as unsigned: an index left at -1 while there were no devices comes back as the last device.
    if (m_currentDeviceIndex < 0 || m_currentDeviceIndex >= count)
        m_currentDeviceIndex = count - 1;
    return m_currentDeviceIndex;
}

CRack* CSidebarView::GetCurrentRack() const
{
    const int32_t index = GetCurrentDeviceIndex();
    // -1 here means there are no devices.
    if (m_owner == nullptr || index < 0)
        return nullptr;
    return FindRackOfDevice(m_owner->GetDevices()[std::size_t(index)]);
}

void CSidebarView::SetCurrentDevice(CDevice* device)
{
    // The index is into the device list, whose order a drag never changes; a drag keeps the current device.
    if (m_draggedDevice != nullptr || m_owner == nullptr)
        return;
    const auto devices = m_owner->GetDevices();
    // The loop does not stop at a match, so the last match wins. A device that is not found leaves
    // the index unchanged, but the toolbar refresh is still posted.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (devices[i] == device)
            m_currentDeviceIndex = int32_t(i);
    }
    Post(WM_REFRESH_TOOLBAR);
}

CRack* CSidebarView::FindRackOfDevice(const CDevice* device) const
{
    if (m_owner == nullptr || device == nullptr)
        return nullptr;
    for (CRack* rack : m_owner->GetRacks())
        if (rack->IndexOfDevice(device) >= 0)
            return rack;
    return nullptr;
}

int32_t CSidebarView::GetRackIndex(const CRack* rack) const
{
    if (m_owner == nullptr)
        return 0;
    const auto racks = m_owner->GetRacks();
    for (std::size_t i = 0; i < racks.size(); ++i)
        if (racks[i] == rack)
            return int32_t(i);
    // A rack that is not in the list reads as index 0, the same as the first rack.
    return 0;
}

// ---- geometry ----

int32_t CSidebarView::GetTotalHeight() const
{
    // DrawSidebar with no DC, no graphics and an empty rect only measures; the heights are summed,
    // whether or not a rack is collapsed.
    int32_t total = 0;
    if (m_owner != nullptr)
        for (const CRack* rack : m_owner->GetRacks())
            total += CRackView::DrawSidebar(*rack, nullptr, nullptr, CIntRect());
    return total;
}

int32_t CSidebarView::GetRackWidth() const
{
    return IsVScrollBarShown() ? m_viewWidth - ScaleDpi(kScrollBarWidth) : m_viewWidth;
}

CIntRect CSidebarView::GetRackHeaderRect(int32_t rackIndex) const
{
    int32_t top = 0;
    if (m_owner != nullptr) {
        const auto racks = m_owner->GetRacks();
        // Sums the heights of the racks before rackIndex. An index past the list stops at its end,
        // which places the strip below the last rack.
        for (int32_t i = 0; i < rackIndex && std::size_t(i) < racks.size(); ++i)
            top += CRackView::DrawSidebar(*racks[std::size_t(i)], nullptr, nullptr, CIntRect());
    }
    return CIntRect(0, top, m_viewWidth, top + CRackView::GetHeaderHeight());
}

CIntRect CSidebarView::GetHeaderHitRect(int32_t rackIndex) const
{
    CIntRect r = GetRackHeaderRect(rackIndex);
    // The scroll shift and the bar cut are applied only while the vertical bar shows; otherwise
    // the content rect is returned unchanged.
    if (IsVScrollBarShown()) {
        r.Offset(-m_scrollX, -m_scrollY);
        r.right -= ScaleDpi(kScrollBarWidth);
    }
    return r;
}

CIntRect CSidebarView::GetDeviceRowRect(const CDevice* device) const
{
    if (m_owner == nullptr)
        return CIntRect();
    // Two pixels clear of the bar, so a repainted row never reaches into it.
    const int32_t right = IsVScrollBarShown() ? m_viewWidth - ScaleDpi(2) : m_viewWidth;
    // One running rect goes through every rack in order. The first rack that gives a non-empty row
    // answers.
    CIntRect running(0, 0, right, GetTotalHeight());
    for (const CRack* rack : m_owner->GetRacks()) {
        CIntRect row;
        CRackView::GetDeviceRect(*rack, row, device, running);
        if (!IsEmpty(row))
            return row;
    }
    return CIntRect();
}

SIZE CSidebarView::GetContentSize() const
{
    const int32_t width = IsVScrollBarShown() ? m_viewWidth - ScaleDpi(kScrollBarWidth) : m_viewWidth;
    return SIZE{width, GetTotalHeight()};
}

CSidebarView::Hit CSidebarView::ItemAt(const CIntPoint& p) const
{
    Hit hit;
    if (m_owner == nullptr)
        return hit;
    // For each rack the header is tested before its devices, and the first hit returns.
    CIntRect running(0, 0, m_viewWidth, GetTotalHeight());
    for (CRack* rack : m_owner->GetRacks()) {
        if (CRackView::HitTestHeader(p.x, p.y, running)) {
            hit.header = rack;
            return hit;
        }
        if (CDevice* device = CRackView::FindDeviceAt(*rack, p.x, p.y, running)) {
            hit.device = device;
            return hit;
        }
    }
    return hit;
}

// ---- drawing ----

CIntRect CSidebarView::Redraw(const CIntRect* region, bool returnRegion, bool drawBackground)
{
    // Racks may have grown or shrunk since the last paint: the bars and the position follow first.
    UpdateScrollBars();
    // Keeps the scroll position inside content that may have shrunk.
    ClampScroll();
    return CScrollableBaseControlPanel::Redraw(region, returnRegion, drawBackground);
}

void CSidebarView::DrawBackground(const CIntRect* rect)
{
    CDC* dc = GetMemoryDC();
    CGraphics* graphics = GetGraphics();
    // Nothing is painted without the back buffer, the graphics object, a rect and an owner.
    if (!dc || !graphics || !rect || m_owner == nullptr)
        return;
    // The back buffer holds the view: rect and everything below are in view coordinates.
    CIntRect fill = *rect;
    // The fill stops short of any shown bar so the bars are not painted over.
    if (IsVScrollBarShown())
        fill.right = std::min(fill.right, m_viewWidth - ScaleDpi(kScrollBarWidth));
    if (IsHScrollBarShown())
        fill.bottom = std::min(fill.bottom, m_viewHeight - ScaleDpi(kScrollBarWidth));
    const Gdiplus::SolidBrush background(Gdiplus::Color(0xFF101010));
    Gdiplus::Graphics& g = *graphics->Get();
    // Without smoothing: the high quality a repaint after the first one runs with covers the fill's edge pixels by
    // half only, which would leave half of a row drawn there before (the current row's outline at the left edge).
    g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    graphics->Check(g.FillRectangle(&background, Gdiplus::REAL(fill.left), Gdiplus::REAL(fill.top),
                                    Gdiplus::REAL(fill.Width()), Gdiplus::REAL(fill.Height())));
    // High quality is restored after the fill, and the text hint is set for the rack drawing that
    // follows.
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);

    const int32_t index = GetCurrentDeviceIndex();
    const CDevice* current = index >= 0 ? m_owner->GetDevices()[std::size_t(index)] : nullptr;
    // Racks are placed in view coordinates, so the first one starts scrolled up by m_scrollY.
    int32_t y = -m_scrollY;
    for (const CRack* rack : m_owner->GetRacks()) {
        // Every rack is measured, even off-screen ones, so that y stays right for the racks below
        // it.
        const int32_t h = CRackView::DrawSidebar(*rack, nullptr, nullptr, CIntRect());
        const CIntRect area(-m_scrollX, y, GetRackWidth(), y + h);
        // Only racks that touch the repainted rect are drawn.
        if (RectIntersects(area, rect)) {
            CRackView::DrawSidebar(*rack, dc, graphics, area);
            CIntRect running = area;
            CIntRect row;
            // The row is empty when the current device is not in this rack.
            CRackView::GetDeviceRect(*rack, row, current, running);
            if (current != nullptr && !IsEmpty(row)) {
                const Gdiplus::SolidBrush tint(Gdiplus::Color(0x50FFFFFF));
                const Gdiplus::Pen outline(Gdiplus::Color(0xFFFFFFFF), 1.0f);
                graphics->Check(g.FillRectangle(&tint, Gdiplus::REAL(row.left), Gdiplus::REAL(row.top),
                                                Gdiplus::REAL(row.Width()), Gdiplus::REAL(row.Height())));
                // The outline is one pixel smaller than the row so it stays inside it: a row 100
                // wide is outlined from 0 to 99.
                graphics->Check(g.DrawRectangle(&outline, Gdiplus::REAL(row.left), Gdiplus::REAL(row.top),
                                                Gdiplus::REAL(row.Width() - 1), Gdiplus::REAL(row.Height() - 1)));
            }
        }
        // y advances for every rack, whether or not it was drawn.
        y += h;
    }
}

// ---- mouse ----

void CSidebarView::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                           int32_t wheel)
{
    // A null point is ignored entirely, and no refresh is posted.
    if (point == nullptr)
        return;
    // The bars are updated before the hit test so the bar test and the content shift see the
    // current layout.
    UpdateScrollBars();
    const CIntPoint content(point->x + m_scrollX, point->y + m_scrollY);
    const Hit hit = ItemAt(content);
    // Tested before the bars act: a press that pages the view was still a press on the bar.
    const bool onBar = IsOnScrollBar(*point);
    // The base handles scrolling before the device and header logic below.
    CScrollableBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);

    // This branch is entered during a drag even when no row is under the pointer, so moves and the
    // release over headers or empty space still reach the drag.
    if (hit.device != nullptr || m_draggedDevice != nullptr) {
        switch (type) {
        case MOUSE_LBUTTONDOWN:
            if (onBar || hit.device == nullptr)
                break;
            // The old current row is marked dirty before the change and the new one after, so both
            // repaint.
            if (const int32_t index = GetCurrentDeviceIndex(); index >= 0)
                Append(dirty, GetDeviceRowRect(m_owner->GetDevices()[std::size_t(index)]));
            SetCurrentDevice(hit.device);
            Append(dirty, GetDeviceRowRect(hit.device));
            // Every press on a row starts a drag; a click without movement only selects.
            m_draggedDevice = hit.device;
            break;
        case MOUSE_LBUTTONUP:
            // Wherever the button is released, the device stays where the moves put it: a release below the
            // content is common (the rack the device left shrank by its row).
            m_draggedDevice = nullptr;
            break;
        case MOUSE_RBUTTONDOWN:
            // During a drag SetCurrentDevice returns at once, so a right press then changes
            // nothing.
            SetCurrentDevice(hit.device);
            break;
        case MOUSE_MOVE:
            // DragTo is given the content y, which is compared with content row rects.
            if (m_draggedDevice != nullptr)
                DragTo(content.y, hit, dirty);
            break;
        case MOUSE_LBUTTONDBLCLK:
            if (!onBar && hit.device != nullptr)
                hit.device->ShowControlPanel();
            break;
        default:
            break;
        }
    } else if (hit.header != nullptr && !onBar) {
        if (type == MOUSE_LBUTTONDOWN) {
            OnHeaderPress(hit.header, *point);
        } else if (type == MOUSE_LBUTTONDBLCLK) {
            CIntRect name;
            // The header hit rect and *point are both in view coordinates.
            CRackView::GetNameRect(name, GetHeaderHitRect(GetRackIndex(hit.header)));
            if (name.PtInRect(*point)) {
                // BeginRackRename reads the rename index, so it is set first.
                m_renameIndex = GetRackIndex(hit.header);
                BeginRackRename();
            }
        }
    }
    // Posted after every event that has a point, plain moves included.
    Post(WM_REFRESH_LEFT_PANE);
}

void CSidebarView::OnHeaderPress(CRack* rack, const CIntPoint& point)
{
    CIntRect button;
    CRackView::GetExpandButtonRect(button, GetHeaderHitRect(GetRackIndex(rack)));
    // Only the expand button toggles a rack, and never a fixed one. The relayout below runs for
    // any header press.
    if (button.PtInRect(point) && !IsFixedRack(*rack))
        rack->SetCollapsed(!rack->IsCollapsed());
    // The content height changed: the whole pane is laid out and painted again, at once.
    auto* host = dynamic_cast<CWnd*>(GetHost());
    if (host == nullptr || !host->IsWindow())
        return;
    RECT client{};
    host->GetClientRect(&client);
    // Resize is skipped for an empty client area, but the invalidate and repaint still happen.
    if (client.right > 0 && client.bottom > 0)
        Resize(client.right, client.bottom, CDC::GetScreenDC());
    host->Invalidate(true);
    host->UpdateWindow();
}

void CSidebarView::DragTo(int32_t y, const Hit& hit, std::vector<CIntRect>* dirty)
{
    CDevice* device = m_draggedDevice;
    CRack* rack = FindRackOfDevice(device);
    if (rack == nullptr)
        return;
    const CIntRect row = GetDeviceRowRect(device);
    const auto racks = m_owner->GetRacks();
    const auto rackCount = int32_t(racks.size());
    const int32_t i = rack->IndexOfDevice(device);
    const auto last = int32_t(rack->GetDevices().size()) - 1;
    // Example: with a row spanning 40..60, y=35 steps the device up and y=65 steps it down. Each
    // move event takes at most one step.
    if (y < row.top) {
        Append(dirty, row);
        if (i > 0) {
            MoveDevice(device, rack, rack, std::size_t(i - 1));
        } else {
            // Into the rack above only when the pointer is over a header; collapsed racks are passed by.
            const int32_t k = hit.header ? GetRackIndex(hit.header) : 0;
            int32_t j = k - 1;
            while (k != 0 && j >= 0 && (racks[std::size_t(j)]->IsCollapsed() || racks[std::size_t(j)] == rack))
                --j;
            if (k != 0 && j >= 0) {
                Append(dirty, GetRackHeaderRect(j));
                MoveDevice(device, rack, racks[std::size_t(j)], racks[std::size_t(j)]->GetDevices().size());
                Append(dirty, GetRackHeaderRect(j));
            }
        }
    } else if (y > row.bottom) {
        Append(dirty, row);
        if (i < last) {
            MoveDevice(device, rack, rack, std::size_t(i + 1));
        } else {
            // Going down does not depend on the pointer: the last device goes to the top of the
            // next rack that is not collapsed, and stays put when none follows.
            const int32_t k = GetRackIndex(rack);
            int32_t j = k + 1;
            while (j < rackCount && (racks[std::size_t(j)]->IsCollapsed() || racks[std::size_t(j)] == rack))
                ++j;
            if (k != rackCount - 1 && j < rackCount) {
                Append(dirty, GetRackHeaderRect(j));
                MoveDevice(device, rack, racks[std::size_t(j)], 0);
                Append(dirty, GetRackHeaderRect(j));
            }
        }
    } else {
        // A pointer still within the row takes no step and leaves the system unmodified.
        return;
    }
    Append(dirty, GetDeviceRowRect(device));
    // Even a step that could not move the device counts as a change of the system.
    m_owner->SetModified(true);
}

void CSidebarView::MoveDevice(CDevice* device, CRack* from, CRack* to, std::size_t index)
{
    // The index applies to the target list after removal. Moving the device at index 2 down one
    // inserts at 3 in a list one shorter, which puts it after its former neighbour.
    from->RemoveDevice(device);
    to->InsertDevice(index, device);
    Post(WM_REFRESH_RIGHT_PANE);
    Post(WM_REFRESH_TOOLBAR);
    Post(WM_DEVICE_LIST_CHANGED);
}

// ---- renaming a rack ----

void CSidebarView::BeginRackRename()
{
    auto* host = dynamic_cast<CWnd*>(GetHost());
    // Does nothing when the rename index is out of range, there is no host window, or an editor is
    // already open.
    if (m_owner == nullptr || m_renameIndex < 0 || std::size_t(m_renameIndex) >= m_owner->GetRacks().size() ||
        host == nullptr || !host->IsWindow() || m_nameEditor.IsWindow())
        return;
    CIntRect name;
    CRackView::GetNameRect(name, GetHeaderHitRect(m_renameIndex));
    // The editor extends two scaled pixels above and below the name so the text fits.
    const RECT rect{name.left, name.top - ScaleDpi(2), name.right, name.bottom + ScaleDpi(2)};
    // If the edit window cannot be created, no rename starts and the index stays as set.
    if (!m_nameEditor.Open(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, host, 1067))
        return;
    m_nameEditor.SetFont(&m_editorFont);
    m_nameEditor.SetWindowText(m_owner->GetRacks()[std::size_t(m_renameIndex)]->GetName());
    // Selects all the text, so typing replaces the old name.
    m_nameEditor.SetSel(0, -1);
    m_nameEditor.SetFocus();
}

void CSidebarView::OnEditEnd(bool commit)
{
    if (!m_nameEditor.IsWindow())
        return;
    // The index is checked again because the racks may have changed while the editor was open.
    if (commit && m_renameIndex >= 0 && m_owner != nullptr && std::size_t(m_renameIndex) < m_owner->GetRacks().size()) {
        CRack* rack = m_owner->GetRacks()[std::size_t(m_renameIndex)];
        const std::string old = rack->GetName();
        rack->SetName(m_nameEditor.GetWindowText());
        // Not an undo step, but the name is saved with the system: a rename alone must not be lost unasked.
        if (old != rack->GetName()) {
            m_owner->SetModified(true);
            Post(WM_REFRESH_LEFT_PANE);
            Post(WM_REFRESH_RIGHT_PANE);
        }
    }
    // The editor is closed and the index cleared whether or not the edit was committed.
    m_nameEditor.DestroyWindow();
    m_renameIndex = -1;
}

// ---- tool tip ----

std::string CSidebarView::GetTooltipText(CIntPoint point) const
{
    // The tooltip is empty anywhere but a device row, headers included.
    const Hit hit = ItemAt(CIntPoint(point.x + m_scrollX, point.y + m_scrollY));
    return hit.device != nullptr ? hit.device->GetFirmwareStatusText() : std::string();
}

// ---- helpers ----

void CSidebarView::Post(UINT message) const
{
    // Without an owner, nothing is posted.
    if (m_owner != nullptr)
        m_owner->PostMessageToMainWnd(message);
}

void CSidebarView::Append(std::vector<CIntRect>* dirty, const CIntRect& rect)
{
    // Ignores a null list, and also skips empty rects such as a device row in a collapsed rack.
    if (dirty != nullptr && !IsEmpty(rect))
        dirty->push_back(rect);
}
