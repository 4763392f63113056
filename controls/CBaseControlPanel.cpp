#include "controls/CBaseControlPanel.h"

#include "controls/CBaseControl.h"
#include "controls/CControlIndex.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/CPlatformApp.h"
#include "platform/CRgn.h"
#include "platform/CWnd.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"

#include <boost/unordered/unordered_flat_set.hpp>

#include <algorithm>
#include <cassert>

namespace {

// The first visible control of the list whose rectangle contains the point, edges included.
CBaseControl* FindVisibleAt(const std::vector<CBaseControl*>& list, const CIntPoint& point)
{
    for (CBaseControl* control : list) {
        if (control->IsVisible() && control->GetControlRect().PtInRect(point))
            return control;
    }
    return nullptr;
}

bool Contains(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

void Erase(std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    list.erase(std::remove(list.begin(), list.end(), control), list.end());
}

// The part of a region that lies on the panel: nothing is drawn left of or above its origin.
CIntRect OnPanel(const CIntRect& region)
{
    CIntRect r = region;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    return r;
}

CIntRect Shifted(CIntRect r, int32_t dx, int32_t dy)
{
    r.Offset(dx, dy);
    return r;
}

// Pixel rectangles (right and bottom edges outside) that share at least one pixel.
bool PanelPixelsOverlap(const CIntRect& a, const CIntRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool PanelPixelsContain(const CIntRect& outer, const CIntRect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The part of a rectangle inside the bounds, its corners left crossed when there is none: assigned member by member,
// never normalised.
CIntRect ClippedTo(const CIntRect& r, const CIntRect& bounds)
{
    CIntRect clipped;
    clipped.left = std::max(r.left, bounds.left);
    clipped.top = std::max(r.top, bounds.top);
    clipped.right = std::min(r.right, bounds.right);
    clipped.bottom = std::min(r.bottom, bounds.bottom);
    return clipped;
}

RECT PanelToRECT(const CIntRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

// How far an anti-aliased edge, or a one-pixel frame on a rectangle's right and bottom edges, may reach beyond
// the redraw rectangle a control reports.
int32_t SnapshotMargin()
{
    return std::max(2, ScaleDpi(2));
}

// Draws in panel coordinates on a back buffer whose top-left pixel shows the origin, until it goes out of scope.
class ScopedOrigin {
public:
    ScopedOrigin(CGraphics& graphics, const CIntPoint& origin) : m_graphics(graphics)
    {
        if (origin.x == 0 && origin.y == 0)
            return;
        m_state = graphics->Save();
        m_shifted = true;
        graphics.Check(graphics->TranslateTransform(Gdiplus::REAL(-origin.x), Gdiplus::REAL(-origin.y)));
    }
    ~ScopedOrigin()
    {
        if (m_shifted)
            m_graphics.Check(m_graphics->Restore(m_state));
    }
    ScopedOrigin(const ScopedOrigin&) = delete;
    ScopedOrigin& operator=(const ScopedOrigin&) = delete;

private:
    CGraphics& m_graphics;
    Gdiplus::GraphicsState m_state{};
    bool m_shifted = false;
};

// Gives the graphics object back its transform, clip, smoothing and hints when it goes out of scope.
class ScopedGraphicsState {
public:
    explicit ScopedGraphicsState(CGraphics& graphics) : m_graphics(graphics), m_state(graphics->Save()) {}
    ~ScopedGraphicsState() { m_graphics.Check(m_graphics->Restore(m_state)); }
    ScopedGraphicsState(const ScopedGraphicsState&) = delete;
    ScopedGraphicsState& operator=(const ScopedGraphicsState&) = delete;

private:
    CGraphics& m_graphics;
    Gdiplus::GraphicsState m_state;
};

// Keeps drawing on the memory DC inside a region until it goes out of scope.
class ScopedClip {
public:
    ScopedClip(CDC* dc, const CIntRect& region) : m_dc(dc)
    {
        m_clip.CreateRectRgn(region.left, region.top, region.right, region.bottom);
        m_dc->SelectClipRgn(&m_clip);
    }
    ~ScopedClip() { m_dc->SelectClipRgn(nullptr); }
    ScopedClip(const ScopedClip&) = delete;
    ScopedClip& operator=(const ScopedClip&) = delete;

private:
    CDC* m_dc;
    CRgn m_clip;
};

} // namespace

// ---- the control layer ----

// The static layer with, in place, the pictures kept of the controls. Controls whose areas (their redraw
// rectangles with a margin for anti-aliased edges) share pixels form a cluster, kept whole: its pixels are the
// static background and its members drawn in the panel's order, and no other control draws there, so a kept
// cluster's pixels are exactly what drawing it again would give, whatever else changed. The placement (the
// visible controls and their areas) is checked at every repaint that uses the layer; any change of it, and every
// new static layer, starts the layer again from the static one.
struct CBaseControlPanel::ControlLayer {
    struct Placed {
        const CBaseControl* control;
        CIntRect area; // buffer coordinates, cut to the buffer
        friend bool operator==(const Placed&, const Placed&) = default;
    };
    struct Cluster {
        std::vector<std::size_t> members; // into placement, in the panel's order
        CIntRect bounds;
        CDrawKey key;       // of the picture the layer holds
        CDrawKey pending;   // of the picture the repaint at hand draws
        bool holds = false; // the layer holds a picture of the cluster under key
        bool drawn = false; // the repaint at hand draws the members
        bool keep = false;  // and keeps the picture after
    };

    std::unique_ptr<CBitmap> bitmap;
    std::unique_ptr<CDC> dc;
    bool valid = false;
    std::vector<Placed> placement;
    std::vector<std::size_t> clusterOf; // per entry of placement
    std::vector<Cluster> clusters;

    // A control leaves the panel: the placement may name it; it is taken again at the next repaint.
    void ForgetPlacement()
    {
        placement.clear();
        clusters.clear();
        clusterOf.clear();
        valid = false;
    }

    // The control at this place of the visible controls, as the repaint at hand walks them, is copied from the
    // layer rather than drawn.
    bool IsCopied(std::size_t visibleIndex, const CBaseControl* control) const
    {
        if (visibleIndex >= placement.size() || placement[visibleIndex].control != control)
            return false;
        return !clusters[clusterOf[visibleIndex]].drawn;
    }

    void TakePlacement(CBaseControlPanel& panel);
    void FormClusters();
    void Reset(CBaseControlPanel& panel);
    void Prepare(CBaseControlPanel& panel, const CIntRect& inBuffer);
    void Keep(CBaseControlPanel& panel);
    static void AddPanelKey(const CBaseControlPanel& panel, const CBaseControl* control, CDrawKey* key);
    // Whether a repaint of the region (buffer coordinates) goes through the layer.
    static bool Uses(const CBaseControlPanel& panel, const CIntRect& inBuffer);
    // Brings the static layer, the placement and this layer up to date, copies the region from this layer into
    // the back buffer and decides which clusters the repaint draws.
    static void PaintFrom(CBaseControlPanel& panel, const CIntRect& inBuffer);
};

void CBaseControlPanel::ControlLayer::TakePlacement(CBaseControlPanel& panel)
{
    const CIntPoint origin = panel.GetBufferOrigin();
    const int32_t margin = SnapshotMargin();
    const CIntRect buffer(0, 0, panel.m_bufferSize.cx, panel.m_bufferSize.cy);
    const auto areaOf = [&](const CBaseControl* control) {
        CIntRect area = Normalized(control->GetRedrawRect());
        area.Inflate(margin, margin, margin, margin);
        area.Offset(-origin.x, -origin.y);
        area = ClippedTo(area, buffer);
        if (area.right <= area.left || area.bottom <= area.top)
            return CIntRect();
        return area;
    };
    // Compared as it is walked, since it nearly always stands; taken anew from the first difference on.
    std::size_t same = 0;
    std::vector<CBaseControl*>* controls = panel.GetControls();
    if (controls != nullptr) {
        auto it = controls->begin();
        for (; it != controls->end(); ++it) {
            const CBaseControl* control = *it;
            if (!control->IsVisible())
                continue;
            if (same >= placement.size() || placement[same].control != control ||
                !(placement[same].area == areaOf(control)))
                break;
            ++same;
        }
        if (it == controls->end() && same == placement.size())
            return;
    } else if (placement.empty()) {
        return;
    }
    placement.resize(same);
    if (controls != nullptr) {
        std::size_t visible = 0;
        for (const CBaseControl* control : *controls) {
            if (!control->IsVisible() || visible++ < same)
                continue;
            placement.push_back({control, areaOf(control)});
        }
    }
    FormClusters();
    valid = false;
}

void CBaseControlPanel::ControlLayer::FormClusters()
{
    // Union-find over the areas that share a pixel, swept from left to right.
    const std::size_t count = placement.size();
    std::vector<std::size_t> parent(count);
    for (std::size_t i = 0; i < count; ++i)
        parent[i] = i;
    const auto root = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<std::size_t> order(parent);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return placement[a].area.left < placement[b].area.left; });
    for (std::size_t i = 0; i < count; ++i) {
        const CIntRect& a = placement[order[i]].area;
        for (std::size_t j = i + 1; j < count && placement[order[j]].area.left < a.right; ++j) {
            if (PanelPixelsOverlap(a, placement[order[j]].area))
                parent[root(order[i])] = root(order[j]);
        }
    }
    clusters.clear();
    clusterOf.assign(count, 0);
    std::vector<std::size_t> index(count, count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = root(i);
        if (index[r] == count) {
            index[r] = clusters.size();
            clusters.emplace_back();
        }
        ControlLayer::Cluster& cluster = clusters[index[r]];
        cluster.members.push_back(i);
        cluster.bounds.UnionRect(cluster.bounds, placement[i].area);
        clusterOf[i] = index[r];
    }
}

void CBaseControlPanel::ControlLayer::Reset(CBaseControlPanel& panel)
{
    if (!dc) {
        dc = std::make_unique<CDC>();
        dc->CreateCompatibleDC(panel.m_memDC.get());
        bitmap = std::make_unique<CBitmap>();
        bitmap->CreateCompatibleBitmap(panel.m_memDC.get(), panel.m_bufferSize.cx, panel.m_bufferSize.cy);
        bitmap->SetBitmapDimension(panel.m_bufferSize.cx, panel.m_bufferSize.cy);
        dc->SelectObject(bitmap.get());
    }
    dc->CopyPixels(panel.m_layerDC.get(), RECT{0, 0, panel.m_bufferSize.cx, panel.m_bufferSize.cy});
    for (ControlLayer::Cluster& cluster : clusters) {
        cluster.holds = false;
        cluster.key.Clear();
    }
    valid = true;
}

void CBaseControlPanel::ControlLayer::AddPanelKey(const CBaseControlPanel& panel, const CBaseControl* control,
                                                  CDrawKey* key)
{
    const Gdiplus::Graphics* g = panel.m_graphics->Get();
    key->AddBool(control == panel.m_focusedControl)
        .AddBool(control == panel.m_hoveredControl)
        .AddBool(control->IsHovered())
        .AddBool(control->IsDragging())
        .AddInt(GetScreenDpi())
        .AddInt(int64_t(g->GetSmoothingMode()))
        .AddInt(int64_t(g->GetTextRenderingHint()))
        .AddInt(int64_t(g->GetInterpolationMode()))
        .AddWord(panel.GetHighlightColour())
        .AddWord(panel.GetAccentColour())
        .AddWord(panel.GetBackgroundColour());
}

void CBaseControlPanel::ControlLayer::Prepare(CBaseControlPanel& panel, const CIntRect& inBuffer)
{
    for (ControlLayer::Cluster& cluster : clusters) {
        cluster.drawn = true;
        cluster.keep = false;
        if (!PanelPixelsOverlap(cluster.bounds, inBuffer))
            continue;
        // The captured control is drawn on top of everything and changes as it is dragged: never kept.
        bool keyed = true;
        cluster.pending.Clear();
        for (std::size_t i : cluster.members) {
            const CBaseControl* control = placement[i].control;
            if (control == panel.m_capturedControl || !control->AddDrawKey(&cluster.pending)) {
                keyed = false;
                break;
            }
            AddPanelKey(panel, control, &cluster.pending);
        }
        cluster.drawn = !(keyed && cluster.holds && cluster.pending == cluster.key);
        if (!cluster.drawn)
            continue;
        // Only a cluster drawn whole is kept; a region that cuts it leaves its stale picture to be mended later.
        cluster.keep = keyed && PanelPixelsContain(inBuffer, cluster.bounds);
        if (!cluster.holds)
            continue;
        // The copy from the layer brought a stale picture: the static background goes back under the new one.
        for (std::size_t i : cluster.members) {
            // Only where the region meets the member: the rest of the buffer keeps what it shows, and a member the
            // region misses is not drawn now, so nothing may be copied over it. (The four-corner constructor would
            // turn a missed member's crossed corners into a rectangle beside the region.)
            const RECT under = PanelToRECT(ClippedTo(placement[i].area, inBuffer));
            if (under.right > under.left && under.bottom > under.top)
                panel.m_memDC->CopyPixels(panel.m_layerDC.get(), under);
        }
    }
}

void CBaseControlPanel::ControlLayer::Keep(CBaseControlPanel& panel)
{
    for (ControlLayer::Cluster& cluster : clusters) {
        if (!cluster.keep)
            continue;
        for (std::size_t i : cluster.members)
            dc->CopyPixels(panel.m_memDC.get(), PanelToRECT(placement[i].area));
        std::swap(cluster.key, cluster.pending);
        cluster.holds = true;
        cluster.keep = false;
    }
}

bool CBaseControlPanel::ControlLayer::Uses(const CBaseControlPanel& panel, const CIntRect& inBuffer)
{
    // A region the family leaves to its own control gets no background copied, so none of the layer's either.
    return panel.m_layerCaching && panel.m_controlCaching && !panel.IsSelfPaintingRegion(inBuffer);
}

void CBaseControlPanel::ControlLayer::PaintFrom(CBaseControlPanel& panel, const CIntRect& inBuffer)
{
    const uint64_t key = panel.CurrentLayerKey();
    if (!panel.m_layerValid || key != panel.m_layerKey)
        panel.RebuildStaticLayer(key);
    if (!panel.m_controlLayer)
        panel.m_controlLayer = std::make_unique<ControlLayer>();
    ControlLayer& layer = *panel.m_controlLayer;
    layer.TakePlacement(panel);
    if (!layer.valid)
        layer.Reset(panel);
    panel.m_memDC->CopyPixels(layer.dc.get(), PanelToRECT(inBuffer));
    layer.Prepare(panel, inBuffer);
}

CBaseControlPanel::CBaseControlPanel(CCore* owner) : m_owner(owner), m_index(std::make_unique<CControlIndex>()) {}

CBaseControlPanel::~CBaseControlPanel() = default;

void CBaseControlPanel::AttachControl(CBaseControl* control, unsigned roles)
{
    m_mainList.push_back(control);
    if (m_controlLayer)
        m_controlLayer->ForgetPlacement();
    if (roles & CControlGroup::kOverlay)
        m_overlayList.push_back(control);
    if (roles & CControlGroup::kTabStop)
        m_tabList.push_back(control);
    m_index->Add(control);
}

void CBaseControlPanel::DropPointersTo(const CBaseControl* control)
{
    if (m_capturedControl == control)
        m_capturedControl = nullptr;
    if (m_focusedControl == control)
        m_focusedControl = nullptr;
    if (m_hoveredControl == control)
        m_hoveredControl = nullptr;
}

void CBaseControlPanel::ForgetControl(const CBaseControl* control)
{
    DropPointersTo(control);
    // The lists and the index hold the same controls: one that its group already took out (before deleting it,
    // whose destructor comes here again) is in no list, and is not searched for.
    if (!m_index->Contains(control))
        return;
    if (m_controlLayer)
        m_controlLayer->ForgetPlacement();
    Erase(m_mainList, control);
    Erase(m_overlayList, control);
    Erase(m_tabList, control);
    m_index->Remove(control);
}

void CBaseControlPanel::ForgetControls(const std::vector<CBaseControl*>& controls)
{
    for (const CBaseControl* control : controls)
        DropPointersTo(control);
    if (m_controlLayer)
        m_controlLayer->ForgetPlacement();
    const boost::unordered_flat_set<const CBaseControl*> doomed(controls.begin(), controls.end());
    const auto isDoomed = [&](const CBaseControl* control) { return doomed.contains(control); };
    std::erase_if(m_mainList, isDoomed);
    std::erase_if(m_overlayList, isDoomed);
    std::erase_if(m_tabList, isDoomed);
    m_index->Remove(doomed);
}

void CBaseControlPanel::OnControlRebound(CBaseControl* control)
{
    m_index->Refile(control);
}

// ---- back buffer and painting ----

void CBaseControlPanel::Resize(int32_t width, int32_t height, CDC* reference)
{
    m_graphics.reset();
    m_memDC.reset();
    m_backBuffer.reset();
    m_layerGraphics.reset();
    m_layerDC.reset();
    m_layerBitmap.reset();
    m_layerValid = false;
    m_controlLayer.reset();

    m_memDC = std::make_unique<CDC>();
    m_memDC->CreateCompatibleDC(reference);
    const SIZE requested{width, height};
    const SIZE total = SetTotalSize(&requested);
    m_backBuffer = std::make_unique<CBitmap>();
    m_backBuffer->CreateCompatibleBitmap(reference, total.cx, total.cy);
    m_backBuffer->SetBitmapDimension(total.cx, total.cy);
    m_bufferSize = total;
    m_memDC->SelectObject(m_backBuffer.get());
    m_graphics = std::make_unique<CGraphics>(m_memDC.get());

    const CIntRect client(0, 0, width, height);
    Layout(&client);
    RefreshControls();
    RedrawVisible();
    // The first full repaint above runs with the default smoothing; every later one with high quality.
    m_graphics->Check(m_graphics->Get()->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality));
}

void CBaseControlPanel::Blit(CDC* destination, const CIntRect* rect)
{
    if (!m_memDC || !destination || !rect)
        return;
    const CIntPoint origin = GetBufferOrigin();
    destination->BitBlt(rect->left, rect->top, rect->Width(), rect->Height(), m_memDC.get(),
                        m_scrollX - origin.x + rect->left, m_scrollY - origin.y + rect->top, SRCCOPY);
}

CIntRect CBaseControlPanel::GetVisibleRect() const
{
    return CIntRect(m_scrollX, m_scrollY, m_scrollX + m_viewWidth, m_scrollY + m_viewHeight);
}

CIntRect CBaseControlPanel::RedrawVisible()
{
    const CIntRect visible = GetVisibleRect();
    return Redraw(&visible, true, true);
}

CIntRect CBaseControlPanel::Redraw(const CIntRect* region, bool returnRegion, bool drawBackground)
{
    assert(CPlatformApp::IsUiThread() && "panels paint on the UI thread only; post the change to the main window");
    if (!m_graphics || !region)
        return CIntRect();
    const CIntRect r = OnPanel(*region);
    const CIntPoint origin = GetBufferOrigin();
    const CIntRect inBuffer = Shifted(r, -origin.x, -origin.y);
    ScopedClip clip(m_memDC.get(), Shifted(*region, -origin.x, -origin.y));

    const bool throughLayer = drawBackground && ControlLayer::Uses(*this, inBuffer);
    if (throughLayer)
        ControlLayer::PaintFrom(*this, inBuffer);
    else if (drawBackground)
        PaintBackground(inBuffer);
    {
        // What a control leaves set on the graphics object (smoothing, hints, clip) goes with it: the next
        // background, drawn afresh or into the static layer, starts from the panel's own state.
        ScopedGraphicsState keep(*m_graphics);
        ScopedOrigin shift(*m_graphics, origin);
        std::size_t visible = 0;
        bool capturedCopied = false;
        if (std::vector<CBaseControl*>* controls = GetControls()) {
            for (CBaseControl* control : *controls) {
                if (!control->IsVisible())
                    continue;
                // The layer's copy of the region already holds the picture of a control whose cluster is kept.
                const bool copied = throughLayer && m_controlLayer->IsCopied(visible++, control);
                if (control == m_capturedControl) {
                    capturedCopied = copied;
                    continue;
                }
                if (!copied && RectIntersects(control->GetRedrawRect(), &r))
                    control->Draw(m_memDC.get(), m_graphics.get(), &r);
            }
        }
        // The captured control stays on top of everything it is dragged over.
        if (m_capturedControl && m_capturedControl->IsVisible() && !capturedCopied &&
            RectIntersects(m_capturedControl->GetRedrawRect(), &r))
            m_capturedControl->Draw(m_memDC.get(), m_graphics.get(), &r);
    }
    if (throughLayer)
        m_controlLayer->Keep(*this);
    DrawForeground(&inBuffer);
    return returnRegion ? Shifted(r, -m_scrollX, -m_scrollY) : CIntRect();
}

CIntRect CBaseControlPanel::RedrawOverlay(const CIntRect* region, bool returnRegion)
{
    if (!m_graphics || !region)
        return CIntRect();
    const CIntRect r = OnPanel(*region);
    const CIntPoint origin = GetBufferOrigin();
    const CIntRect inBuffer = Shifted(r, -origin.x, -origin.y);
    ScopedClip clip(m_memDC.get(), Shifted(*region, -origin.x, -origin.y));
    {
        ScopedGraphicsState keep(*m_graphics);
        ScopedOrigin shift(*m_graphics, origin);
        for (CBaseControl* control : m_overlayList) {
            if (control->IsVisible() && RectIntersects(control->GetRedrawRect(), &r))
                control->DrawOverlay(m_memDC.get(), m_graphics.get(), &r);
        }
    }
    DrawForeground(&inBuffer);
    return returnRegion ? Shifted(r, -m_scrollX, -m_scrollY) : CIntRect();
}

void CBaseControlPanel::SetStaticLayerCaching(bool on)
{
    m_layerCaching = on;
    m_layerValid = false;
    if (m_controlLayer)
        m_controlLayer->valid = false;
}

void CBaseControlPanel::SetControlCaching(bool on)
{
    m_controlCaching = on;
    if (m_controlLayer)
        m_controlLayer->valid = false;
}

bool CBaseControlPanel::IsSelfPaintingRegion(const CIntRect&) const
{
    return false;
}

uint64_t CBaseControlPanel::GetStaticLayerKey() const
{
    uint64_t key = 0xCBF29CE484222325ull;
    std::vector<CBaseControl*>* controls = const_cast<CBaseControlPanel*>(this)->GetControls();
    key = FoldKey(key, reinterpret_cast<std::uintptr_t>(controls));
    if (!controls)
        return key;
    for (const CBaseControl* control : *controls) {
        if (!control->IsVisible())
            continue;
        const CIntRect r = control->GetControlRect();
        key = FoldKey(key, reinterpret_cast<std::uintptr_t>(control));
        key = FoldKey(key, (uint64_t(uint32_t(r.left)) << 32) | uint32_t(r.top));
        key = FoldKey(key, (uint64_t(uint32_t(r.right)) << 32) | uint32_t(r.bottom));
    }
    return key;
}

uint64_t CBaseControlPanel::CurrentLayerKey() const
{
    const CIntPoint origin = GetBufferOrigin();
    uint64_t key = GetStaticLayerKey();
    key = FoldKey(key, (uint64_t(uint32_t(m_scrollX)) << 32) | uint32_t(m_scrollY));
    key = FoldKey(key, (uint64_t(uint32_t(origin.x)) << 32) | uint32_t(origin.y));
    key = FoldKey(key, (uint64_t(uint32_t(m_viewWidth)) << 32) | uint32_t(m_viewHeight));
    // Resize paints once with the default smoothing, then switches to high quality.
    return FoldKey(key, uint64_t(m_graphics->Get()->GetSmoothingMode()));
}

void CBaseControlPanel::PaintBackground(const CIntRect& inBuffer)
{
    if (!m_layerCaching) {
        DrawBackground(&inBuffer);
        return;
    }
    // The family leaves such a region to its control; so does the copy.
    if (IsSelfPaintingRegion(inBuffer))
        return;
    const uint64_t key = CurrentLayerKey();
    if (!m_layerValid || key != m_layerKey)
        RebuildStaticLayer(key);
    m_memDC->BitBlt(inBuffer.left, inBuffer.top, inBuffer.Width(), inBuffer.Height(), m_layerDC.get(), inBuffer.left,
                    inBuffer.top, SRCCOPY);
}

void CBaseControlPanel::RebuildStaticLayer(uint64_t key)
{
    if (!m_layerDC) {
        m_layerDC = std::make_unique<CDC>();
        m_layerDC->CreateCompatibleDC(m_memDC.get());
        m_layerBitmap = std::make_unique<CBitmap>();
        m_layerBitmap->CreateCompatibleBitmap(m_memDC.get(), m_bufferSize.cx, m_bufferSize.cy);
        m_layerBitmap->SetBitmapDimension(m_bufferSize.cx, m_bufferSize.cy);
        m_layerDC->SelectObject(m_layerBitmap.get());
        m_layerGraphics = std::make_unique<CGraphics>(m_layerDC.get());
    }
    Gdiplus::Graphics* from = m_graphics->Get();
    Gdiplus::Graphics* to = m_layerGraphics->Get();
    m_layerGraphics->Check(to->SetSmoothingMode(from->GetSmoothingMode()));
    m_layerGraphics->Check(to->SetTextRenderingHint(from->GetTextRenderingHint()));
    m_layerGraphics->Check(to->SetInterpolationMode(from->GetInterpolationMode()));
    // Drawn over what the buffer shows, as a repaint draws: where a background blends rather than covers, the
    // layer then holds what drawing afresh would give.
    m_layerDC->BitBlt(0, 0, m_bufferSize.cx, m_bufferSize.cy, m_memDC.get(), 0, 0, SRCCOPY);
    // DrawBackground paints through the panel's DC and graphics object: hand it the layer's for the while.
    std::swap(m_memDC, m_layerDC);
    std::swap(m_graphics, m_layerGraphics);
    const CIntRect all(0, 0, m_bufferSize.cx, m_bufferSize.cy);
    {
        // Clipped as a repaint is: anti-aliased edges that cross the buffer's border come out the same.
        ScopedClip clip(m_memDC.get(), all);
        DrawBackground(&all);
    }
    std::swap(m_memDC, m_layerDC);
    std::swap(m_graphics, m_layerGraphics);
    m_layerKey = key;
    m_layerValid = true;
    // The kept pictures lie over the old background.
    if (m_controlLayer)
        m_controlLayer->valid = false;
}

void CBaseControlPanel::DrawBackground(const CIntRect* rect)
{
    if (m_memDC && rect)
        m_memDC->FillSolidRect(rect->left, rect->top, rect->Width(), rect->Height(), kBackgroundColour);
}

void CBaseControlPanel::DrawForeground(const CIntRect*) {}

CIntPoint CBaseControlPanel::GetBufferOrigin() const
{
    return CIntPoint(0, 0);
}

void CBaseControlPanel::FillGradient(const CIntRect* rect)
{
    if (!m_graphics || !rect)
        return;
    const Gdiplus::Rect span(-2, -2, m_viewWidth + 4, m_viewHeight + 4);
    Gdiplus::LinearGradientBrush brush(span, Gdiplus::Color(0xFF282828), Gdiplus::Color(0xFF260818),
                                       Gdiplus::LinearGradientModeVertical);
    brush.SetWrapMode(Gdiplus::WrapModeTile);
    brush.SetBlendTriangularShape(0.5f, 1.0f);
    // Whole pixels, whatever smoothing an earlier background left set: smoothed, the fill is shifted by half a
    // pixel and covers the rectangle's top row and left column only in part, so a partial repaint kept some of
    // the old picture there (a button's edge drawn over its own former edge).
    ScopedGraphicsState keep(*m_graphics);
    m_graphics->Check(m_graphics->Get()->SetSmoothingMode(Gdiplus::SmoothingModeNone));
    m_graphics->Check(m_graphics->Get()->FillRectangle(&brush, Gdiplus::REAL(rect->left), Gdiplus::REAL(rect->top),
                                                       Gdiplus::REAL(rect->Width()), Gdiplus::REAL(rect->Height())));
}

void CBaseControlPanel::Layout(const CIntRect* client)
{
    if (!client)
        return;
    m_viewWidth = client->right - client->left;
    m_viewHeight = client->bottom - client->top;
    // May go negative when the view is larger than the back buffer; hosts never scroll such a panel.
    if (m_totalWidth < m_viewWidth + m_scrollX)
        m_scrollX = m_totalWidth - m_viewWidth;
    if (m_totalHeight < m_viewHeight + m_scrollY)
        m_scrollY = m_totalHeight - m_viewHeight;
}

SIZE CBaseControlPanel::SetTotalSize(const SIZE* size)
{
    m_totalWidth = size->cx;
    m_totalHeight = size->cy;
    return *size;
}

// ---- input ----

void CBaseControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                int32_t wheel)
{
    assert(CPlatformApp::IsUiThread() && "panels take input on the UI thread only");
    // Where the panel drew what is under the mouse: every test below and every control works with it.
    const CIntPoint p(point->x + m_scrollX, point->y + m_scrollY);
    if (m_capturedControl) {
        m_capturedControl->OnMouse(type, &p, flags, dirty, wheel);
        return;
    }

    if (type == MOUSE_LBUTTONDOWN && !m_tabList.empty() && m_currentList) {
        CBaseControl* target = nullptr;
        for (CBaseControl* control : *m_currentList) {
            if (control->IsVisible() && Contains(m_tabList, control) && control->GetControlRect().PtInRect(p)) {
                target = control;
                break;
            }
        }
        // A click anywhere but on a control that takes the focus takes the focus away.
        if (m_focusedControl)
            dirty->push_back(m_focusedControl->GetControlRect());
        m_focusedControl = target;
    }

    if (type == MOUSE_MOVE) {
        CBaseControl* under = FindVisibleAt(m_mainList, p);
        if (under != m_hoveredControl) {
            if (m_hoveredControl)
                dirty->push_back(m_hoveredControl->OnMouseLeave());
            if (under)
                dirty->push_back(under->OnMouseEnter());
            m_hoveredControl = under;
        }
    }

    if (CBaseControl* hit = FindVisibleAt(m_mainList, p))
        hit->OnMouse(type, &p, flags, dirty, wheel);
}

void CBaseControlPanel::OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty)
{
    if (key == VK_ESCAPE && m_capturedControl) {
        dirty->push_back(m_capturedControl->OnKey(key, flags));
        return;
    }
    if (!m_focusedControl)
        return;
    switch (key) {
    case VK_TAB: {
        const bool backwards = GetKeyState(VK_SHIFT) < 0;
        CBaseControl* next = backwards ? GetPrevTabControl(m_focusedControl) : GetNextTabControl(m_focusedControl);
        dirty->push_back(m_focusedControl->GetRedrawRect());
        m_focusedControl->OnKillFocus();
        m_focusedControl = next;
        if (next)
            dirty->push_back(next->GetRedrawRect());
        break;
    }
    case VK_RETURN:
        dirty->push_back(m_focusedControl->GetRedrawRect());
        m_focusedControl->OnEnterKey();
        // Enter may have grown the control (an editor opened over it).
        if (m_focusedControl)
            dirty->push_back(m_focusedControl->GetRedrawRect());
        break;
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        dirty->push_back(m_focusedControl->OnKey(key, flags));
        break;
    default:
        break;
    }
}

CIntRect CBaseControlPanel::OnMouseLeave()
{
    if (!m_hoveredControl)
        return CIntRect();
    const CIntRect rect = m_hoveredControl->OnMouseLeave();
    m_hoveredControl = nullptr;
    return rect;
}

CBaseControl* CBaseControlPanel::GetNextTabControl(const CBaseControl* c) const
{
    const auto it = std::find(m_tabList.begin(), m_tabList.end(), c);
    if (it == m_tabList.end())
        return nullptr;
    const auto next = std::next(it);
    return next == m_tabList.end() ? m_tabList.front() : *next;
}

CBaseControl* CBaseControlPanel::GetPrevTabControl(const CBaseControl* c) const
{
    const auto it = std::find(m_tabList.begin(), m_tabList.end(), c);
    if (it == m_tabList.end())
        return nullptr;
    return it == m_tabList.begin() ? m_tabList.back() : *std::prev(it);
}

// ---- model changes ----

void CBaseControlPanel::OnParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty)
{
    CollectChanged(address, false, dirty);
}

void CBaseControlPanel::OnOverlayParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty)
{
    CollectChanged(address, true, dirty);
}

void CBaseControlPanel::CollectChanged(const CParamAddress* address, bool overlayOnly, std::vector<CIntRect>* dirty)
{
    assert(CPlatformApp::IsUiThread() && "model changes reach panels on the UI thread only");
    if (!address)
        return;
    const bool defer = ParamRouting::IsRedrawDeferred(m_owner);
    // A copy: the index is not to be walked while controls answer.
    std::vector<CBaseControl*> candidates;
    m_index->Find(*address, candidates);
    for (CBaseControl* control : candidates) {
        if (overlayOnly && !Contains(m_overlayList, control))
            continue;
        if (!control->Matches(address))
            continue;
        const CIntRect rect = control->OnParameterChanged(address);
        if (defer)
            m_deferredRects.push_back(rect);
        else if (dirty)
            dirty->push_back(rect);
    }
}

// ---- small queries ----

std::string CBaseControlPanel::GetTooltipText(CIntPoint point) const
{
    if (!m_currentList)
        return std::string();
    const CIntPoint p(point.x + m_scrollX, point.y + m_scrollY);
    if (const CBaseControl* control = FindVisibleAt(*m_currentList, p))
        return control->GetTooltipText();
    return std::string();
}

bool CBaseControlPanel::HitTest(int32_t x, int32_t y) const
{
    if (m_capturedControl)
        return true;
    const CIntPoint p(x + m_scrollX, y + m_scrollY);
    return std::any_of(m_mainList.begin(), m_mainList.end(),
                       [&](const CBaseControl* control) { return control->GetControlRect().PtInRect(p); });
}

bool CBaseControlPanel::IsEmptyAt(const CIntPoint*) const
{
    return false;
}

void CBaseControlPanel::OnRefresh() {}

void CBaseControlPanel::RefreshFromModel()
{
    // The model may have changed what the static graphics show.
    m_layerValid = false;
    OnRefresh();
    RefreshControls();
}

void CBaseControlPanel::RefreshControls()
{
    for (CBaseControl* control : m_mainList)
        control->Refresh();
}

uint32_t CBaseControlPanel::GetAccentColour() const
{
    return 0;
}

uint32_t CBaseControlPanel::GetBackgroundColour() const
{
    return 0;
}

uint32_t CBaseControlPanel::GetHighlightColour() const
{
    return 0xFFFFFFFF;
}

void CBaseControlPanel::OnEditEnd(bool) {}

void CBaseControlPanel::SetScrollX(int32_t x)
{
    m_scrollX = x;
}

void CBaseControlPanel::SetScrollY(int32_t y)
{
    m_scrollY = y;
}

int32_t CBaseControlPanel::GetScrollX() const
{
    return m_scrollX;
}

int32_t CBaseControlPanel::GetScrollY() const
{
    return m_scrollY;
}

double CBaseControlPanel::WheelNotches(int32_t wheel) const
{
    return m_shownInWindow ? double(wheel) : double(wheel) / WHEEL_DELTA;
}

void CBaseControlPanel::SetTabOrder(std::vector<CBaseControl*> order)
{
    order.erase(std::remove(order.begin(), order.end(), nullptr), order.end());
    m_tabList = std::move(order);
    m_focusedControl = nullptr;
}
