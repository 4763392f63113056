/*
 * Draws an EQ plot over a logarithmic frequency axis and a dB axis, and lets the user move band
 * handles with the mouse. The static grid and gradient are rendered into an off-screen bitmap
 * whenever the control's rectangle changes, copied on each Draw, and then the subclass's DrawPlot
 * paints over them. Per-band curves in m_curves are recomputed through ComputeBand only while
 * flagged dirty, and summed into m_sumMagnitude and m_sumPhase; m_curveGeneration is bumped on
 * every change of the list or values so SumCurves can skip repeated sums. OnHandleMouse turns
 * presses, moves and wheel steps into parameter changes through ParamRouting, recording one undo
 * step per drag and repainting only where the band's drag picture differs between steps.
 */
#include "controls/CEQGraphControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/EQCurveDrawing.h"
#include "core/ParamRouting.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t kGrey = 0xFF808080u;
constexpr int32_t kQMinimum = 40;    // 0.40
constexpr int32_t kQMaximum = 12800; // 128.00
// Parameter ids passed to BandParam; IsMovedByDragStep matches on gain and frequency only.
constexpr int32_t kBandObjectGain = 1;
constexpr int32_t kBandObjectFrequency = 2;
constexpr int32_t kBandObjectQ = 3;

// Converts the integer end points to REAL and routes the drawing status through Check.
void StraightLine(CGraphics* g, const Gdiplus::Pen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    g->Check(g->Get()->DrawLine(&pen, Gdiplus::REAL(x1), Gdiplus::REAL(y1), Gdiplus::REAL(x2), Gdiplus::REAL(y2)));
}

} // namespace

CEQGraphControl::CEQGraphControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 const CParamAddress* address, const Range& range, int32_t rightMargin,
                                 const CFilterResponse::Rules& rules)
    : CBaseControl(parent, left, top, right, bottom, address, 0),
      m_maths(rules),
      m_range(range),
      m_rightMargin(rightMargin)
{
    // Integer division truncates toward zero, so -1800 hundredths gives -18 dB and -1850 also
    // gives -18.
    m_maths.GetRules().notchFloorDb = range.gainMinimum / 100;
    // m_columns starts at -1, so this first call always sees a changed width and sets up the axis
    // and every per-column array.
    CEQGraphControl::SetRect(left, top, right, bottom);
}

CEQGraphControl::~CEQGraphControl()
{
    // The graphics object draws on the DC, which holds the bitmap: torn down in that order.
    m_backgroundGraphics.reset();
    m_backgroundDC.reset();
    m_backgroundBitmap.reset();
}

// Only flags the curves; the next RecomputeDirtyBands (from SumCurves or a drag picture) computes
// them.
void CEQGraphControl::InvalidateBandCurves()
{
    for (auto& curve : m_curves)
        curve->dirty = true;
}

CIntRect CEQGraphControl::GetPlotOnPanel() const
{
    // m_plot is relative to the control; offsetting by m_rect's corner gives panel coordinates.
    CIntRect plot = m_plot;
    plot.Offset(m_rect.left, m_rect.top);
    return plot;
}

CIntRect CEQGraphControl::GetInnerRect() const
{
    return GetPlotOnPanel();
}

void CEQGraphControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    // Leaves room for dB labels on the left and frequency labels below; e.g. a 500-wide control
    // with no scaling and rightMargin 40 gets a plot from x 40 to 460, 420 columns.
    m_plot = CIntRect(ScaleDpi(40), ScaleDpi(10), w - ScaleDpi(m_rightMargin), h - ScaleDpi(30));
    // Outside Draw the draw region is the whole control.
    m_drawRegion = CIntRect(left, top, right, bottom);
    // A negative plot width counts as zero columns, so no array is sized negative.
    const int32_t columns = std::max(m_plot.Width(), 0);
    if (columns != m_columns) {
        m_columns = columns;
        // The axis and arrays are rebuilt only when the column count changes, not on a move or a
        // height change.
        m_maths.SetAxis(m_range.frequencyMinimum, m_range.frequencyMaximum, columns);
        for (auto& curve : m_curves)
            curve->Resize(std::size_t(columns));
        // The curves changed length, so any cached sum must not be reused.
        ++m_curveGeneration;
        m_sumMagnitude.assign(std::size_t(columns), 0.0);
        m_sumPhase.assign(std::size_t(columns), 0.0);
        m_points.assign(std::size_t(columns) + 2, Gdiplus::PointF());
    }
    // m_rect changes here; Draw compares it with m_renderedRect and re-renders the background when
    // they differ.
    CBaseControl::SetRect(left, top, right, bottom);
}

void CEQGraphControl::AddCurve()
{
    InsertCurve(m_curves.size());
}

void CEQGraphControl::InsertCurve(std::size_t position)
{
    // Bumped even though the new curve is not yet summed, so a sum over a list that merely reuses
    // a freed pointer is never taken as current.
    ++m_curveGeneration;
    auto curve = std::make_unique<EQBandCurve>();
    curve->Resize(std::size_t(std::max(m_columns, 0)));
    // A position past the end appends.
    m_curves.insert(m_curves.begin() + std::ptrdiff_t(std::min(position, m_curves.size())), std::move(curve));
}

void CEQGraphControl::RemoveAllCurves()
{
    ++m_curveGeneration;
    m_curves.clear();
}

void CEQGraphControl::RemoveCurve(std::size_t position)
{
    // The selection is cleared whether or not a curve was removed, since the indices after it
    // shift.
    ++m_curveGeneration;
    if (position < m_curves.size())
        m_curves.erase(m_curves.begin() + std::ptrdiff_t(position));
    m_selected = -1;
}

void CEQGraphControl::RecomputeDirtyBands()
{
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        EQBandCurve& curve = *m_curves[i];
        if (!curve.dirty)
            continue;
        // ComputeBand gets a curve already as long as the plot is wide; the counter bumps below
        // make the next SumCurves redo its sum.
        ComputeBand(int32_t(i), curve);
        ++m_bandComputes;
        ++m_curveGeneration;
        curve.dirty = false;
    }
}

void CEQGraphControl::SumCurves(const std::function<bool(int32_t band)>& include, bool withPhase)
{
    // Dirty curves are computed first so the generation check below reflects their new values.
    RecomputeDirtyBands();
    std::vector<const EQBandCurve*> summed;
    for (int32_t i = 0; i < GetBandCount(); ++i)
        if (!include || include(i))
            summed.push_back(m_curves[std::size_t(i)].get());
    // A repaint in several rectangles sums the same curves once.
    if (m_summedGeneration == m_curveGeneration && summed == m_summedCurves && (m_summedPhase || !withPhase))
        return;
    // Sums over the plot width, at least zero columns.
    SumBandCurves(summed, m_sumMagnitude, withPhase ? &m_sumPhase : nullptr, std::size_t(std::max(PlotWidth(), 0)));
    m_summedCurves = std::move(summed);
    m_summedGeneration = m_curveGeneration;
    m_summedPhase = withPhase;
}

void CEQGraphControl::DrawSumCurve(CGraphics* graphics, const CColour& colour, const CIntRect* region)
{
    // m_points is reused as scratch space; CurvePoints resizes it to the drawn count.
    CurvePoints(m_sumMagnitude, 1.0, m_points);
    const Gdiplus::Pen pen(ToColor(colour), 2.0f);
    CIntRect clip = CurveClip();
    // With a region the clip becomes the plot within that region instead of the draw region, and
    // nothing is drawn when they do not overlap.
    if (region && !clip.IntersectRect(GetPlotOnPanel(), *region))
        return;
    DrawCurveLines(graphics, pen, m_points.data(), int(m_points.size()), clip);
}

void CEQGraphControl::DrawPlotMessage(CGraphics* graphics, const char* text) const
{
    const CIntRect plot = GetPlotOnPanel();
    DrawTextInRect(graphics, &plot, "Oxygen", 20, text, 0x22, &kTextWhite);
}

double CEQGraphControl::PixelsPerDb() const
{
    // The span is taken in whole dB; e.g. a ±1800 range gives 36 dB, and a 300-pixel plot then
    // gives 8.33 px per dB.
    const int32_t span = (m_range.gainMaximum - m_range.gainMinimum) / 100;
    // A zero or inverted span gives 0, which puts every curve point on the 0 dB line.
    return span > 0 ? double(PlotHeight()) / span : 0.0;
}

double CEQGraphControl::ZeroDbY() const
{
    // With the maximum at 18 dB and 8.33 px per dB the 0 dB line lies 150 px below the plot top,
    // its middle.
    return m_plot.top + (m_range.gainMaximum / 100) * PixelsPerDb();
}

void CEQGraphControl::CurvePoints(const std::vector<double>& values, double scale,
                                  std::vector<Gdiplus::PointF>& points) const
{
    const double p = PixelsPerDb();
    // ZeroDbY already includes m_plot.top, so only the control's top is added to reach the panel.
    const double y0 = m_rect.top + ZeroDbY();
    // When the values are fewer than the columns, the curve stops at the last value.
    const int32_t n = std::min<int32_t>(PlotWidth(), int32_t(values.size()));
    points.resize(std::size_t(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i)
        points[std::size_t(i)] = Gdiplus::PointF(Gdiplus::REAL(m_rect.left + m_plot.left + i),
                                                 Gdiplus::REAL(y0 - values[std::size_t(i)] * scale * p));
}

CEQGraphControl::PlotScope::PlotScope(const CEQGraphControl& graph, CGraphics* graphics) : m_graphics(graphics)
{
    // The saved state is restored by the destructor, so scopes nest and the caller's clip and
    // smoothing come back on scope exit.
    m_state = graphics->Get()->Save();
    const CIntRect plot = graph.GetPlotOnPanel();
    graphics->Check(graphics->Get()->IntersectClip(Gdiplus::RectF(
        Gdiplus::REAL(plot.left), Gdiplus::REAL(plot.top), Gdiplus::REAL(plot.Width()), Gdiplus::REAL(plot.Height()))));
    graphics->Check(graphics->Get()->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality));
}

CEQGraphControl::PlotScope::~PlotScope()
{
    m_graphics->Check(m_graphics->Get()->Restore(m_state));
}

bool CEQGraphControl::AddGraphKey(CDrawKey* key) const
{
    // Nothing is appended while any curve waits to be computed.
    for (const auto& curve : m_curves)
        if (curve->dirty)
            return false;
    // Everything the background and shared drawing read goes into the key; a picture that depends
    // on state not added to a key cannot be told apart by key comparison.
    key->AddBool(IsVisible())
        .AddRect(m_rect)
        .AddRect(m_plot)
        .AddInt(m_rightMargin)
        .AddInt(m_range.gainMaximum)
        .AddInt(m_range.gainMinimum)
        .AddInt(m_range.frequencyMaximum)
        .AddInt(m_range.frequencyMinimum)
        .AddColour(m_plotColour)
        .AddColour(m_responseColour)
        .AddInt(m_selected)
        .AddInt(GetBandCount())
        .AddBool(GetShown().available);
    return true;
}

void CEQGraphControl::Draw(CDC* dc, CGraphics* graphics, const CIntRect* region)
{
    if (!IsVisible())
        return;
    // The background is re-rendered only when the rectangle changed or InvalidateBackground
    // cleared m_renderedRect.
    if (!(m_rect == m_renderedRect)) {
        RenderBackground();
        m_renderedRect = m_rect;
    }
    CIntRect copy = m_rect;
    if (region)
        copy.IntersectRect(m_rect, *region);
    if (m_backgroundDC && !copy.IsEmpty())
        dc->BitBlt(copy.left, copy.top, copy.Width(), copy.Height(), m_backgroundDC.get(), copy.left - m_rect.left,
                   copy.top - m_rect.top, SRCCOPY);
    // During DrawPlot the draw region is the copied area, which CurveClip, DrawHandles and
    // DrawSumCurve limit their work to; it is reset to the whole control afterwards.
    m_drawRegion = copy;
    DrawPlot(graphics);
    m_drawRegion = m_rect;
}

void CEQGraphControl::RenderBackground()
{
    // Torn down in the same order as in the destructor; with an empty rectangle nothing is
    // recreated and Draw skips the copy.
    m_backgroundGraphics.reset();
    m_backgroundDC.reset();
    m_backgroundBitmap.reset();
    const int32_t w = m_rect.Width();
    const int32_t h = m_rect.Height();
    if (w <= 0 || h <= 0)
        return;
    ++m_backgroundRenders;
    m_backgroundDC = std::make_unique<CDC>();
    m_backgroundDC->CreateCompatibleDC(nullptr);
    m_backgroundBitmap = std::make_unique<CBitmap>();
    m_backgroundBitmap->CreateCompatibleBitmap(nullptr, w, h);
    m_backgroundDC->SelectObject(m_backgroundBitmap.get());
    m_backgroundGraphics = std::make_unique<CGraphics>(m_backgroundDC.get());
    CGraphics* g = m_backgroundGraphics.get();

    // Opaque black stands in for the panel's colour when there is no parent.
    const uint32_t panelColour = m_parent ? m_parent->GetBackgroundColour() : 0xFF000000u;
    Gdiplus::SolidBrush panel{Gdiplus::Color(panelColour)};
    g->Check(g->Get()->FillRectangle(&panel, 0, 0, Gdiplus::REAL(w), Gdiplus::REAL(h)));

    const int32_t pl = m_plot.left, pt = m_plot.top, pr = m_plot.right, pb = m_plot.bottom;
    const int32_t plotW = PlotWidth(), plotH = PlotHeight();
    const int32_t half = plotH / 2;
    const int32_t grow = ScaleDpi(2);
    const Gdiplus::Color black(255, 0, 0, 0);
    auto fillHalf = [&](int32_t top, const Gdiplus::Color& from, const Gdiplus::Color& to) {
        if (half <= 0 || plotW <= 0)
            return;
        // The brush's span is enlarged by `grow` on every side so the filled rectangle lies
        // strictly inside the gradient.
        const Gdiplus::RectF area(Gdiplus::REAL(pl - grow), Gdiplus::REAL(top - grow), Gdiplus::REAL(plotW + 2 * grow),
                                  Gdiplus::REAL(half + 2 * grow));
        Gdiplus::LinearGradientBrush brush(area, from, to, Gdiplus::LinearGradientModeVertical);
        g->Check(g->Get()->FillRectangle(&brush, Gdiplus::REAL(pl), Gdiplus::REAL(top), Gdiplus::REAL(plotW),
                                         Gdiplus::REAL(half)));
    };
    // Black at the top to the plot colour at the middle, then back to black at the bottom.
    fillHalf(pt, black, ToColor(m_plotColour));
    fillHalf(pt + half, ToColor(m_plotColour), black);

    const Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFFu), 1.0f);
    const Gdiplus::Pen grey(Gdiplus::Color(kGrey), 1.0f);
    // The range is in hundredths of a hertz, so dividing by 100 gives log10 of hertz.
    const float l0 = std::log10(float(m_range.frequencyMinimum) / 100.0f);
    const float l1 = std::log10(float(m_range.frequencyMaximum) / 100.0f);
    char text[32];
    int32_t decade = 10;
    // Walks m × 10^e Hz for m 1 to 9 from 10 Hz; e.g. with 10 Hz to 20 kHz, l0 is 1 and l1 about
    // 4.301, so 1 kHz lands at (3 - 1) / 3.301 ≈ 0.606 of the width.
    for (int32_t e = 1; e <= 5; ++e, decade *= 10) {
        for (int32_t m = 1; m <= 9; ++m) {
            const int32_t fq = m * decade;
            if (fq >= 30000)
                continue;
            const auto x = int32_t((std::log10(float(fq)) - l0) / (l1 - l0) * float(plotW));
            // x of 0 is skipped, so no grid line is drawn over the plot's left border.
            if (x <= 0 || x > plotW)
                continue;
            StraightLine(g, m == 1 ? white : grey, pl + x, pt, pl + x, pb);
            // Ticks and labels only at multiples 1, 2 and 5, and not at 10 Hz; every labelled
            // value from 1000 up is a whole number of kHz, so the division is exact.
            if ((m == 1 || m == 2 || m == 5) && fq > 10) {
                StraightLine(g, white, pl + x, pb, pl + x, pb + ScaleDpi(3));
                if (fq >= 1000)
                    std::snprintf(text, sizeof text, "%dkHz", fq / 1000);
                else
                    std::snprintf(text, sizeof text, "%dHz", fq);
                // A 40-pixel label box centred on the tick, just below the plot.
                const CIntRect label(pl + x - ScaleDpi(20), pb + ScaleDpi(4), pl + x + ScaleDpi(20), pb + ScaleDpi(14));
                DrawTextInRect(g, &label, "Oxygen", 8, text, 0x22, &kTextWhite);
            }
        }
    }

    const int32_t span = m_range.gainMaximum - m_range.gainMinimum;
    // One line every 3 dB from the minimum; e.g. ±1800 gives 13 lines, with the 0 dB one white.
    for (int32_t d = m_range.gainMinimum; span > 0 && d <= m_range.gainMaximum; d += 300) {
        // e.g. d of 0 in a 3600 span on a 300-pixel plot gives f 150, so y is 150 px above the
        // bottom.
        const auto f = int32_t(float(d - m_range.gainMinimum) / float(span) * float(plotH));
        const int32_t y = pb - f;
        StraightLine(g, d == 0 ? white : grey, pl, y, pr, y);
        if (d % 2 == 0) {
            StraightLine(g, white, pl - ScaleDpi(3), y, pl, y);
            std::snprintf(text, sizeof text, "%ddB", d / 100);
            // The label box runs from the control's left edge to just left of the plot,
            // right-aligned.
            const CIntRect label(0, y - ScaleDpi(5), pl - ScaleDpi(4), y + ScaleDpi(5));
            DrawTextInRect(g, &label, "Oxygen", 8, text, TEXT_RIGHT, &kTextWhite);
        }
    }

    // Extras come after the grid and before the border, so the frame stays on top.
    RenderBackgroundExtras(g);

    StraightLine(g, white, pl, pt, pr, pt);
    StraightLine(g, white, pr, pt, pr, pb);
    StraightLine(g, white, pr, pb, pl, pb);
    StraightLine(g, white, pl, pb, pl, pt);
}

// ---- handles ----

uint32_t CEQGraphControl::HandleFrequency(int32_t) const
{
    // 1 kHz at 0 dB; GetHandleRect only uses these for bands whose HasHandle answers true.
    return 100000;
}

int32_t CEQGraphControl::HandleGain(int32_t) const
{
    return 0;
}

CParamAddress CEQGraphControl::BandParam(int32_t band, int32_t paramId) const
{
    // The band goes in the sub-index, which IsMovedByDragStep relies on; device, channel and
    // object type are the control's own.
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(), paramId, band, 0);
}

CParamAddress CEQGraphControl::SelectedBandParam() const
{
    // An empty address; the press still sends the selection to it.
    return CParamAddress();
}

CIntRect CEQGraphControl::GetHandleRect(int32_t band) const
{
    if (!HasHandle(band))
        return CIntRect();
    const float l0 = std::log10(float(m_range.frequencyMinimum) / 100.0f);
    const float l1 = std::log10(float(m_range.frequencyMaximum) / 100.0f);
    // The 1e-3 Hz floor keeps log10 finite for a zero frequency.
    const float f = std::max(float(HandleFrequency(band)) / 100.0f, 1e-3f);
    // The inverse of PointToGainAndFrequency's frequency mapping; e.g. 1 kHz on a 420-wide plot
    // over 10 Hz to 20 kHz sits about 254 px right of the plot's left edge.
    const auto x = int32_t((std::log10(f) - l0) * float(PlotWidth()) / (l1 - l0) + float(m_rect.left + m_plot.left));
    const auto y = int32_t(m_rect.top + ZeroDbY() - (HandleGain(band) / 100.0) * PixelsPerDb());
    // A 20-by-20 square around the handle's centre.
    const int32_t r = ScaleDpi(10);
    return CIntRect(x - r, y - r, x + r, y + r);
}

int32_t CEQGraphControl::HitTestHandle(int32_t x, int32_t y) const
{
    for (int32_t i = 0; i < GetBandCount(); ++i) {
        const CIntRect r = GetHandleRect(i);
        if (!r.IsEmpty() && r.PtInRect(CIntPoint(x, y)))
            return i;
    }
    return -1;
}

void CEQGraphControl::PointToGainAndFrequency(int32_t x, int32_t y, int32_t* gain, uint32_t* frequency) const
{
    const double p = PixelsPerDb();
    // `top` here is the 0 dB line on the panel, the same y that ZeroDbY gives after adding
    // m_rect.top.
    const double top = m_rect.top + m_plot.top + (m_range.gainMaximum / 100) * p;
    // Truncated toward zero in hundredths; e.g. 25 px above the line at 8.33 px per dB gives 300,
    // i.e. 3 dB.
    const double g = p > 0 ? std::trunc((top - y) / p * 100.0) : 0.0;
    *gain = int32_t(std::clamp(g, double(m_range.gainMinimum), double(m_range.gainMaximum)));
    const double l0 = std::log10(m_range.frequencyMinimum / 100.0);
    const double l1 = std::log10(m_range.frequencyMaximum / 100.0);
    // A width of at least 1 keeps the division finite.
    const int32_t plotW = std::max(PlotWidth(), 1);
    // x at the plot's left edge gives l0, so the frequency minimum; the result is then clamped
    // into the range.
    const double hz = std::pow(10.0, double(x - m_rect.left - m_plot.left) / plotW * (l1 - l0) + l0);
    *frequency = uint32_t(
        std::clamp(std::trunc(hz * 100.0), double(m_range.frequencyMinimum), double(m_range.frequencyMaximum)));
}

bool CEQGraphControl::OnHandleMouse(int32_t type, const CIntPoint* point, std::vector<CIntRect>* dirty, int32_t wheel)
{
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        // The press is taken but neither selects nor deselects.
        if (!IsParamAvailable())
            return true;
        const int32_t hit = HitTestHandle(point->x, point->y);
        if (hit >= 0) {
            m_selected = hit;
            m_dragging = true;
            // A new drag may record its own undo step.
            m_undoPushed = false;
            dirty->push_back(m_rect);
            TakeCapture();
        } else if (m_selected >= 0 && !m_dragging) {
            m_selected = -1;
            dirty->push_back(m_rect);
        }
        ParamRouting::SetParamValue(CParamValue(SelectedBandParam(), m_selected, PVT_INDEX),
                                    CParamChange::FromPanel(m_parent, dirty));
        return true;
    }
    case MOUSE_LBUTTONUP:
        // Any release ends the drag and the capture.
        m_dragging = false;
        ReleaseCapture();
        return true;
    case MOUSE_MOVE: {
        // Moves count only during a drag of a valid selected band on an enabled control.
        if (!m_dragging || IsDisabled() || m_selected < 0 || m_selected >= GetBandCount())
            return true;
        int32_t gain = 0;
        uint32_t frequency = 0;
        PointToGainAndFrequency(point->x, point->y, &gain, &frequency);
        const CParamAddress gainAddress = BandParam(m_selected, kBandObjectGain);
        const CParamAddress frequencyAddress = BandParam(m_selected, kBandObjectFrequency);
        // Undo is recorded on the first movement only, so a drag is one undo step; a press without a movement
        // records none.
        if (!m_undoPushed) {
            m_undoPushed = true;
            // Gain, frequency and Q are recorded together, so one undo restores the whole band.
            ParamRouting::RecordUndoStep({gainAddress, frequencyAddress, BandParam(m_selected, kBandObjectQ)});
        }
        const CParamChange change = CParamChange::FromPanel(m_parent, dirty);
        const int32_t band = m_selected;
        const int32_t newGain = DragGain(band, gain);
        // DragGain lets the graph adjust the gain; a step that would change neither value sets
        // nothing and repaints nothing.
        const bool gainMoves = newGain != ParamRouting::GetParamValue(gainAddress).GetHundredths();
        const bool frequencyMoves = int32_t(frequency) != ParamRouting::GetParamValue(frequencyAddress).GetInt();
        if (!gainMoves && !frequencyMoves)
            return true;
        // The step repaints the graph once, where the band's picture changed: the band's changes come back to the
        // graph without a rectangle of their own. Should the step move more than the band (the graph's
        // availability, its background, the selection), the whole graph. The band's picture before the step is
        // the one the previous step left while nothing the picture follows from changed since.
        CDrawKey key;
        // The previous step's picture is reused only for the same band and an unchanged key;
        // otherwise it is taken now, before anything is set.
        const bool sameAsLeft = band == m_dragPictureBand && AddDrawKey(&key) && key == m_dragPictureKey;
        DragPicture before;
        if (sameAsLeft)
            before = std::move(m_dragPicture);
        else
            before.whole = !BandDragPicture(band, &before);
        // These snapshots let the step tell whether setting the values changed more than the band.
        const CShownParam shown = GetShown();
        const bool backgroundKept = m_renderedRect == m_rect;
        // While set, IsMovedByDragStep answers true for these two changes as they come back to the
        // graph.
        m_movingBand = band;
        if (gainMoves)
            ParamRouting::SetParamValue(CParamValue(gainAddress, newGain), change);
        if (frequencyMoves)
            ParamRouting::SetParamValue(CParamValue(frequencyAddress, int32_t(frequency), PVT_FREQUENCY), change);
        m_movingBand = -1;
        // The cache is cleared before the sets' effects are checked, so an early return leaves no
        // stale picture.
        m_dragPictureBand = -1;
        m_dragPicture = DragPicture();
        if (!IsVisible())
            return true;
        // Any change of availability, background or selection repaints the whole control.
        if (!(shown == GetShown() && backgroundKept == (m_renderedRect == m_rect) && band == m_selected)) {
            dirty->push_back(m_rect);
            return true;
        }
        m_dragPicture.whole = !BandDragPicture(band, &m_dragPicture);
        m_dragPictureKey.Clear();
        // The new picture is kept for the next step only when a key could be made for it.
        if (AddDrawKey(&m_dragPictureKey))
            m_dragPictureBand = band;
        AddDragStepRects(before, m_dragPicture, dirty);
        return true;
    }
    case MOUSE_WHEEL: {
        if (!m_dragging || IsDisabled() || m_selected < 0 || m_selected >= GetBandCount())
            return true;
        const CParamAddress qAddress = BandParam(m_selected, kBandObjectQ);
        // A Q of at least 1 keeps log2 finite.
        const int32_t q = std::max(ParamRouting::GetParamValue(qAddress).GetInt(), 1);
        // Each wheel unit scales Q by 2^0.1 ≈ 1.072; e.g. Q 100 with wheel 1 gives 107.18, rounded
        // to 107, and wheel -10 gives 50.
        const auto stepped = int64_t(RoundHalfDown(float(std::pow(2.0f, std::log2(float(q)) + 0.1f * float(wheel)))));
        const auto newQ = int32_t(std::clamp<int64_t>(stepped, kQMinimum, kQMaximum));
        ParamRouting::SetParamValue(CParamValue(qAddress, newQ, PVT_Q), CParamChange::FromPanel(m_parent, dirty));
        return true;
    }
    case MOUSE_LBUTTONDBLCLK:
        // Only a double click away from every handle reaches OnDoubleClickAway.
        if (HitTestHandle(point->x, point->y) < 0)
            OnDoubleClickAway(dirty);
        return true;
    default:
        return false;
    }
}

bool CEQGraphControl::IsMovedByDragStep(const CParamAddress& address) const
{
    // Q changes, and any band other than the moving one, still answer false.
    return m_movingBand >= 0 && address.GetSubIndex() == m_movingBand &&
           (address.GetParamId() == kBandObjectGain || address.GetParamId() == kBandObjectFrequency);
}

bool CEQGraphControl::BandDragPicture(int32_t, DragPicture*)
{
    // The base answer makes every drag step repaint the whole plot.
    return false;
}

void CEQGraphControl::AddDragStepRects(const DragPicture& before, const DragPicture& after,
                                       std::vector<CIntRect>* dirty) const
{
    const CIntRect plot = GetPlotOnPanel();
    // Pictures that cannot be compared layer by layer repaint the whole plot.
    if (before.whole || after.whole || before.layers.size() != after.layers.size()) {
        if (!plot.IsEmpty())
            dirty->push_back(plot);
        return;
    }
    const std::size_t first = dirty->size();
    // rects starts as a copy of the existing rectangles so AddCurveChangeRects sees them; only the
    // entries from `first` on are appended back.
    std::vector<CIntRect> rects(dirty->begin(), dirty->end());
    // The marks of both states are repainted, so the handle is cleared where it was and drawn
    // where it is.
    std::vector<CIntRect> marks = before.marks;
    marks.insert(marks.end(), after.marks.begin(), after.marks.end());
    AddCurveChangeRects(before.layers, after.layers, marks, plot, &rects);
    dirty->insert(dirty->end(), rects.begin() + std::ptrdiff_t(first), rects.end());
}

CurveLayer CEQGraphControl::StrokeLayer(const std::vector<double>& values, float penWidth, uint64_t style) const
{
    CurveLayer layer;
    CurvePoints(values, 1.0, layer.points);
    layer.penWidth = penWidth;
    layer.style = style;
    return layer;
}

CurveLayer CEQGraphControl::AreaLayer(const std::vector<double>& values, double scale, uint64_t style) const
{
    CurveLayer layer;
    CurvePoints(values, scale, layer.points);
    // The base is the 0 dB line; the extra first and last points at the plot's edges close the
    // area along it.
    layer.base = float(m_rect.top + ZeroDbY());
    layer.points.insert(layer.points.begin(), Gdiplus::PointF(float(m_rect.left + m_plot.left), layer.base));
    layer.points.emplace_back(float(m_rect.left + m_plot.right), layer.base);
    layer.style = style;
    return layer;
}

CIntRect CEQGraphControl::CurveClip() const
{
    CIntRect clip;
    // Empty when the plot and the draw region do not overlap.
    return clip.IntersectRect(GetPlotOnPanel(), m_drawRegion) ? clip : CIntRect();
}

void CEQGraphControl::DrawHandles(CGraphics* graphics, const CColour& selectedFill)
{
    const Gdiplus::Pen outline(Gdiplus::Color(0xFFFFFFFFu), 1.0f);
    // A partly transparent fill in the given colour marks the selected handle.
    const Gdiplus::SolidBrush fill(Gdiplus::Color(0xC8, selectedFill.r, selectedFill.g, selectedFill.b));
    char text[16];
    for (int32_t i = 0; i < GetBandCount(); ++i) {
        const CIntRect r = GetHandleRect(i);
        CIntRect reach = r, drawn;
        // The reach is three times the handle's size, e.g. 60 by 60 for a 20-by-20 handle; handles
        // whose reach misses the draw region are skipped.
        reach.Inflate(r.Width(), r.Height(), r.Width(), r.Height());
        if (r.IsEmpty() || !drawn.IntersectRect(reach, m_drawRegion) || drawn.IsEmpty())
            continue;
        const Gdiplus::RectF ellipse(Gdiplus::REAL(r.left), Gdiplus::REAL(r.top), Gdiplus::REAL(r.Width()),
                                     Gdiplus::REAL(r.Height()));
        if (i == m_selected)
            graphics->Check(graphics->Get()->FillEllipse(&fill, ellipse));
        graphics->Check(graphics->Get()->DrawEllipse(&outline, ellipse));
        // Handles are labelled from 1 while bands are indexed from 0.
        std::snprintf(text, sizeof text, "%d", i + 1);
        DrawTextInRect(graphics, &r, "Oxygen", 8, text, 0x22, &kTextWhite);
    }
}
