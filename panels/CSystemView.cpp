/*
 * Shows the module objects of the model's devices as draggable boxes on a zoomable, gridded view.
 * Boxes are added and removed by device key and object index and kept in m_boxes beside the
 * panel's control group. Each box keeps a model position in 96-dpi units, which the zoom factor
 * maps to pixels. The mouse drags one box at a time with snapping and collision stops, keys toggle
 * the grid and snap, fit the zoom and cycle the selection, and each repaint asks the main window
 * to draw the meters over the boxes.
 */
#include "panels/CSystemView.h"

#include "controls/DrawingHelpers.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CModuleObjectList.h"
#include "foundation/Messages.h"
#include "panels/CDeviceTile.h"
#include "panels/CModuleObjectControl.h"
#include "platform/CWnd.h"

#include <algorithm>
#include <memory>

namespace {
using Box = CMoveableObjectControl;

// Pointer pixels to model units at the zoom factor; the inverse of the box mapping.
int32_t PixelsToModel(int32_t pixels, double factor)
{
    const int32_t dpi = GetScreenDpi();
    // Example: 150 pixels at 144 dpi is 100 at 96 dpi, and at zoom factor 0.5 that is 200 model
    // units; a screen dpi of zero or less counts as 96.
    const double unscaled = double(pixels) * 96.0 / double(dpi > 0 ? dpi : 96);
    return int32_t(unscaled / factor);
}
} // namespace

CSystemView::CSystemView(CCore* owner) : CZoomableControlPanel(owner)
{
    m_zoom = 1000;
    SetGridShown(true);
    SetGridColour(RGB(255, 255, 255));
    // With no boxes yet, this fit uses only the box size and the current view size; m_zoom stays
    // 1000 until a reset.
    ComputeFitZoom();
}

CSystemView::~CSystemView() = default;

std::string CSystemView::GetTitle() const
{
    return "System View";
}

void CSystemView::Send(UINT message) const
{
    if (m_owner != nullptr)
        m_owner->SendMessageToMainWnd(message);
}

// ---- boxes ----

CIntRect CSystemView::FindFreeObjectRect() const
{
    // Scans down column 0 for the first step whose box rect touches no existing box, and the loop
    // ends only when it finds one. Example: at zoom 500, step n gives y = 20n.
    for (int32_t n = 0;; ++n) {
        // One step is 10 pixels at 96 dpi whatever the zoom.
        const int32_t y = int32_t(int64_t(n) * 10 * 1000 / std::max(m_zoom, 1));
        const CIntRect candidate = Box::MapRect(GetZoomFactor(), 0, y);
        // Touching counts as overlapping, so a new box keeps a pixel of distance.
        const bool taken = std::any_of(m_boxes.begin(), m_boxes.end(), [&](const CModuleObjectControl* box) {
            CIntRect common;
            return common.IntersectRect(candidate, box->GetControlRect());
        });
        if (!taken)
            return candidate;
    }
}

void CSystemView::AddModuleObject(int32_t deviceKey, const CMACAddress&, int32_t objectIndex)
{
    const CIntRect rect = FindFreeObjectRect();
    auto box = std::make_unique<CModuleObjectControl>(this, rect, deviceKey, objectIndex);
    // The model position is the free pixel rect converted back to model units, so it matches where
    // the box is drawn.
    box->SetPosition(PixelsToModel(rect.left, GetZoomFactor()), PixelsToModel(rect.top, GetZoomFactor()));
    box->SetSnap(m_snap);
    if (m_owner != nullptr) {
        using L = CModuleObjectList;
        // Name and slot count are read from the model's module-object properties for this device
        // and object index; without an owner the box keeps its defaults.
        box->SetShownName(m_owner->GetParamValue(L::Address(deviceKey, L::kPropName, objectIndex)).GetText());
        box->SetSlotCount(m_owner->GetParamValue(L::Address(deviceKey, L::kPropSlotCount, objectIndex)).GetInt());
    }
    m_boxes.push_back(AddControl(std::move(box)));
    if (m_owner != nullptr)
        m_owner->PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}

void CSystemView::RemoveModuleObject(int32_t deviceKey, const CMACAddress&, int32_t objectIndex)
{
    const auto it = std::find_if(m_boxes.begin(), m_boxes.end(), [&](const CModuleObjectControl* box) {
        return box->GetDeviceKey() == deviceKey && box->GetObjectIndex() == objectIndex;
    });
    if (it == m_boxes.end())
        return;
    CModuleObjectControl* box = *it;
    // The box leaves m_boxes, and any drag on it is dropped, before DeleteControl, so that neither
    // the list nor the drag state keeps a stale pointer.
    m_boxes.erase(it);
    if (m_dragged == box) {
        m_dragged = nullptr;
        m_dragging = false;
    }
    DeleteControl(box);
    Send(WM_REFRESH_RIGHT_PANE);
}

void CSystemView::RemoveDeviceObjects(int32_t deviceKey)
{
    std::vector<CModuleObjectControl*> gone;
    // Gathers the device's boxes while erasing them, then clears a drag on any of them and deletes
    // them; the right pane is refreshed even when no box matched.
    std::erase_if(m_boxes, [&](CModuleObjectControl* box) {
        if (box->GetDeviceKey() != deviceKey)
            return false;
        gone.push_back(box);
        return true;
    });
    for (CModuleObjectControl* box : gone) {
        if (m_dragged == box) {
            m_dragged = nullptr;
            m_dragging = false;
        }
        DeleteControl(box);
    }
    Send(WM_REFRESH_RIGHT_PANE);
}

void CSystemView::PlaceBoxes()
{
    for (CModuleObjectControl* box : m_boxes)
        box->PlaceAtPosition();
}

void CSystemView::ClampToBounds(int32_t& x, int32_t& y)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    // A coordinate past the limit is not clamped to that limit but set to Box::kDragX or
    // Box::kDragY.
    if (x > Box::kLimitX)
        x = Box::kDragX;
    if (y > Box::kLimitY)
        y = Box::kDragY;
}

// ---- zoom ----

void CSystemView::ComputeFitZoom()
{
    int32_t maxX = 0, maxY = 0;
    for (const CModuleObjectControl* box : m_boxes) {
        maxX = std::max(maxX, box->GetX());
        maxY = std::max(maxY, box->GetY());
    }
    const SIZE view = GetViewSize();
    // The fit zoom, in thousandths, is the largest zoom at which the furthest box, plus its size
    // and a 15-unit margin, fits the view, capped at 1000. Example: a view 800 wide with maxX +
    // width + 15 = 1600 gives 500.
    const int64_t a = int64_t(std::max<int32_t>(view.cx, 0)) * 1000 / (maxX + Box::kWidth + 15);
    const int64_t b = int64_t(std::max<int32_t>(view.cy, 0)) * 1000 / (maxY + Box::kHeight + 15);
    // An empty or zero-sized view would give 0, which the grid and the 'S' repaint divide by.
    m_fitZoom = int32_t(std::clamp<int64_t>(std::min(a, b), 1, 1000));
}

void CSystemView::ResetZoom()
{
    ComputeFitZoom();
    m_zoom = m_fitZoom;
    m_scrollX = 0;
    m_scrollY = 0;
    UpdateScrollBars();
    ClampScroll();
}

SIZE CSystemView::GetContentSize() const
{
    const SIZE view = GetViewSize();
    int32_t cx = view.cx, cy = view.cy;
    for (const CModuleObjectControl* box : m_boxes) {
        // Only positions inside the bounds widen the content.
        if (box->GetX() + Box::kWidth > cx && box->GetX() < Box::kLimitX)
            cx = box->GetX() + Box::kWidth + 25;
        if (box->GetY() + Box::kHeight > cy && box->GetY() < Box::kLimitY)
            cy = box->GetY() + Box::kHeight + 25;
    }
    const double f = GetZoomFactor();
    // The content is measured in model units and then scaled by the zoom. It is never smaller than
    // the view size taken as model units, and each box reaching past it adds a 25-unit margin.
    return SIZE{int32_t(double(cx) * f), int32_t(double(cy) * f)};
}

// ---- input ----

void CSystemView::MoveDraggedBox(const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    const double f = GetZoomFactor();
    // The drag is measured from the press, as the start model position plus the pointer's travel
    // in model units, so rounding does not add up over many moves.
    int32_t x = m_dragStartX + PixelsToModel(point.x - m_dragStartPoint.x, f);
    int32_t y = m_dragStartY + PixelsToModel(point.y - m_dragStartPoint.y, f);
    if (m_snap) {
        // Down to the multiple of 10 at or below; a negative value goes to 0 with the clamp.
        x = x < 0 ? -1 : x / 10 * 10;
        // Example with snap on: 37 becomes 30, and -4 becomes -1, which ClampToBounds then turns
        // into 0.
        y = y < 0 ? -1 : y / 10 * 10;
    }
    ClampToBounds(x, y);
    const CIntRect from = m_dragged->GetControlRect();
    CIntRect to = m_dragged->RectAt(x, y);
    // Each overlapping box that the dragged box approaches from one side pushes it flush against
    // that side, using the box size as spacing. The target rect is rebuilt after each one, so
    // later boxes test the adjusted position.
    for (const CModuleObjectControl* other : m_boxes) {
        if (other == m_dragged)
            continue;
        const CIntRect b = other->GetControlRect();
        CIntRect common;
        if (!common.IntersectRect(to, b))
            continue;
        // Coming from one side, the box stops flush against that side of the other.
        if (from.bottom <= b.top && to.bottom >= b.top)
            y = other->GetY() - Box::kHeight;
        if (from.top >= b.bottom && to.top <= b.bottom)
            y = other->GetY() + Box::kHeight;
        if (from.left >= b.right && to.left <= b.right)
            x = other->GetX() + Box::kWidth;
        if (from.right <= b.left && to.right >= b.left)
            x = other->GetX() - Box::kWidth;
        to = m_dragged->RectAt(x, y);
    }
    // A flush stop against a box at the edge would leave the bounds.
    ClampToBounds(x, y);
    to = m_dragged->RectAt(x, y);
    dirty->push_back(from);
    m_dragged->SetRect(to.left, to.top, to.right, to.bottom);
    m_dragged->SetPosition(x, y);
    dirty->push_back(to);
    Send(WM_MODULE_OBJECT_MOVED);
    Send(WM_REDRAW_MODULE_OBJECTS);
}

void CSystemView::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty, int32_t wheel)
{
    if (!point || !dirty)
        return;
    CZoomableControlPanel::OnMouse(type, point, flags, dirty, wheel);
    const CIntPoint p(point->x + m_scrollX, point->y + m_scrollY);
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        const auto it = std::find_if(m_boxes.begin(), m_boxes.end(), [&](const CModuleObjectControl* box) {
            return box->GetControlRect().PtInRect(p);
        });
        if (it == m_boxes.end())
            break;
        // Only the first box in m_boxes that holds the point is dragged; the start point stays in
        // view coordinates, to match later MOUSE_MOVE points.
        m_dragging = true;
        m_dragged = *it;
        m_dragStartPoint = *point;
        m_dragStartX = m_dragged->GetX();
        m_dragStartY = m_dragged->GetY();
        break;
    }
    case MOUSE_MOVE:
        if (m_dragging && m_dragged)
            MoveDraggedBox(*point, dirty);
        if (IsPanning()) {
            // While panning, and after a wheel step, every box is placed again from its model
            // position and the whole view is marked dirty.
            PlaceBoxes();
            AppendView(dirty);
            Send(WM_MODULE_OBJECT_MOVED);
        }
        break;
    case MOUSE_WHEEL:
        PlaceBoxes();
        AppendView(dirty);
        Send(WM_MODULE_OBJECT_MOVED);
        break;
    case MOUSE_LBUTTONUP:
        // A view that was fitted stays fitted after a move.
        if (m_zoom == m_fitZoom) {
            ComputeFitZoom();
            m_zoom = m_fitZoom;
            PlaceBoxes();
            UpdateScrollBars();
            ClampScroll();
        }
        AppendView(dirty);
        m_dragging = false;
        m_dragged = nullptr;
        SetCapturedControl(nullptr);
        break;
    default:
        break;
    }
}

void CSystemView::SelectNext(bool keepCurrent)
{
    if (m_boxes.empty())
        return;
    const auto marked = [](const CModuleObjectControl* box) { return box->IsSelected() || box->IsPressed(); };
    const auto first = std::find_if(m_boxes.begin(), m_boxes.end(), marked);
    // The search starts after the first selected or pressed box, or after the last box when none
    // is marked, so that box 0 is tried first. Example: four boxes with box 1 selected and
    // keepCurrent false deselect box 1 and select box 2. With keepCurrent, the next unmarked box
    // joins the selection, and nothing changes when every box is marked.
    size_t start = first == m_boxes.end() ? m_boxes.size() - 1 : size_t(first - m_boxes.begin());
    if (!keepCurrent && first != m_boxes.end()) {
        (*first)->SetSelected(false);
        (*first)->SetPressed(false);
    }
    for (size_t step = 1; step <= m_boxes.size(); ++step) {
        CModuleObjectControl* next = m_boxes[(start + step) % m_boxes.size()];
        if (keepCurrent && marked(next))
            continue;
        next->SetSelected(true);
        return;
    }
}

void CSystemView::OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty)
{
    if (!dirty)
        return;
    CZoomableControlPanel::OnKeyDown(key, flags, dirty);
    m_ctrlHeld = GetKeyState(VK_CONTROL) < 0;
    const SIZE view = GetViewSize();
    const CIntRect whole(m_scrollX, m_scrollY, m_scrollX + view.cx, m_scrollY + view.cy);
    switch (key) {
    case kKeyGrid:
        m_gridOn = !m_gridOn;
        SetGridShown(m_gridOn);
        dirty->push_back(whole);
        return;
    case kKeySnap:
        m_snap = !m_snap;
        for (CModuleObjectControl* box : m_boxes)
            box->SetSnap(m_snap);
        return;
    case kKeyFit: {
        ResetZoom();
        dirty->push_back(CIntRect(0, 0, view.cx, view.cy));
        const double fit = double(m_fitZoom) / 1000.0; // never 0: the fit zoom is at least 1
        // The second dirty rect covers the view size divided by the fit factor, in scaled pixels:
        // at fit 0.5, a view 400 wide marks 800 at 96 dpi.
        dirty->push_back(CIntRect(0, 0, ScaleDpi(int32_t(view.cx / fit)), ScaleDpi(int32_t(view.cy / fit))));
        for (CModuleObjectControl* box : m_boxes)
            box->HandleKey(key, m_ctrlHeld, dirty);
        return;
    }
    case VK_CONTROL:
        return;
    case VK_TAB:
        SelectNext(m_ctrlHeld);
        return;
    default:
        // Other keys go only to selected or pressed boxes, and the whole visible area is
        // repainted.
        for (CModuleObjectControl* box : m_boxes)
            if (box->IsSelected() || box->IsPressed())
                box->HandleKey(key, m_ctrlHeld, dirty);
        dirty->push_back(whole);
        return;
    }
}

CIntRect CSystemView::Redraw(const CIntRect* region, bool returnRegion, bool drawBackground)
{
    const CIntRect drawn = CZoomableControlPanel::Redraw(region, returnRegion, drawBackground);
    // The device draws the slot indicators over the boxes; one request covers every box of this repaint.
    if (!m_boxes.empty() && m_owner != nullptr)
        m_owner->PostMessageToMainWnd(WM_REDRAW_MODULE_OBJECTS);
    return drawn;
}

std::vector<CIntRect> CSystemView::RedrawModuleMeters()
{
    std::vector<CIntRect> drawn;
    CDC* dc = GetMemoryDC();
    if (dc == nullptr || m_owner == nullptr)
        return drawn;
    auto* host = dynamic_cast<CWnd*>(GetHost());
    for (CModuleObjectControl* box : m_boxes) {
        CDevice* device = m_owner->FindDevice(box->GetDeviceKey());
        if (device == nullptr)
            continue;
        CIntRect inView = box->GetControlRect();
        // Meters are drawn in view coordinates, so the box rect is shifted by the scroll; a box
        // whose device is gone, or that draws no bars, is skipped.
        inView.Offset(-GetScrollX(), -GetScrollY());
        const CIntRect bars = CDeviceTile::For(*device).DrawModuleMeters(*device, dc, inView, box->GetObjectIndex());
        if (bars.IsEmpty())
            continue;
        drawn.push_back(bars);
        if (host != nullptr && host->IsWindow()) {
            const RECT r{bars.left, bars.top, bars.right, bars.bottom};
            host->InvalidateRect(&r, false);
        }
    }
    return drawn;
}
