/*
 * Draws a level meter as a continuous bar or as stacked segments, growing up, down or leftward.
 * Refresh turns the shown value into m_level, a fraction from 0 to 1, and into m_lit, the count of
 * lit segments or lit pixels along the axis. m_drawn is the count last painted. StaleRect is the
 * span between m_drawn and m_lit, or the whole rectangle while m_fullPending is set. DrawOverlay
 * repaints only that span when it can, and Settle marks the drawing current only when the clip
 * region covered it. SetRect builds the gradient brush, and nothing is drawn until it exists.
 */
#include "controls/CBarMeter.h"

#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <algorithm>
#include <cmath>

namespace {

// The unlit parts of every meter.
const Gdiplus::Color kUnlit(255, 32, 32, 32);

// Edges count as inside: equal rectangles contain each other.
bool Contains(const CIntRect& outer, const CIntRect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Fills whole pixels: a meter paints exactly the pixels it means, so the strips of two drawings meet without
// a blended seam.
class ScopedAliased {
public:
    // Saves the caller's smoothing mode; the destructor restores it when the scope ends.
    explicit ScopedAliased(CGraphics* graphics) : m_graphics(graphics), m_old((*graphics)->GetSmoothingMode())
    {
        m_graphics->Check((*m_graphics)->SetSmoothingMode(Gdiplus::SmoothingModeNone));
    }
    ~ScopedAliased() { m_graphics->Check((*m_graphics)->SetSmoothingMode(m_old)); }
    ScopedAliased(const ScopedAliased&) = delete;
    ScopedAliased& operator=(const ScopedAliased&) = delete;

private:
    CGraphics* m_graphics;
    Gdiplus::SmoothingMode m_old;
};

} // namespace

// A range of zero or less becomes 100, so the divisions by m_range in Refresh never divide by
// zero.
CBarMeter::CBarMeter(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t range,
                     int32_t majorTicks, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CDisplayControl(parent, left, top, right, bottom, address, style),
      m_range(range > 0 ? range : 100),
      m_majorTicks(majorTicks)
{}

CBarMeter::~CBarMeter() = default;

// ---- state ----

float CBarMeter::ValueHundredths() const
{
    const CParamValue& value = GetShown().value;
    if (value.GetType() == PVT_HUNDREDTHS)
        return float(value.GetHundredths());
    // A value not in hundredths is read as unsigned, so a negative integer becomes a large level.
    return float(uint32_t(value.GetInt()));
}

bool CBarMeter::Refresh()
{
    // The base's answer is kept, so a changed value counts even when m_lit stays the same.
    const bool changed = CBaseControl::Refresh();
    float level = RawLevel();
    // A segment lights from half a dB below its step.
    if (IsSegmented())
        level += 50.0f / float(m_range);
    m_level = std::clamp(level, 0.0f, 1.0f);
    const int32_t before = m_lit;
    if (IsSegmented()) {
        // With m_range 4000, an m_level of 0.5 gives 20 lit segments, limited to the segment
        // count.
        m_lit = std::clamp(RoundToNearest(m_level * float(m_range) / 100.0f), 0, GetSegmentCount());
    } else if (GetGrowth() == Growth::Left) {
        const int32_t w = m_rect.Width();
        // Truncation falls on the unlit part. For example, width 101 at level 0.5 leaves 50 pixels
        // unlit and lights 51, whereas the vertical case below truncates the lit count.
        m_lit = w - int32_t((1.0f - m_level) * float(w));
    } else {
        m_lit = int32_t(m_level * float(m_rect.Height()));
    }
    // True tells the caller a repaint is needed.
    return changed || m_lit != before;
}

CIntRect CBarMeter::OnParameterChanged(const CParamAddress*)
{
    Refresh();
    // A hidden meter still updates its levels but asks for no repaint.
    if (!IsVisible())
        return CIntRect();
    return StaleRect();
}

void CBarMeter::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CBaseControl::SetRect(left, top, right, bottom);
    // A new size makes the earlier drawing useless, so the next overlay paints in full.
    m_fullPending = true;
    // The gradient belongs to the size, not to a drawing: made here once.
    const std::array<uint32_t, 3> argb = GradientColours();
    const Gdiplus::Color colours[3] = {Gdiplus::Color(argb[0]), Gdiplus::Color(argb[1]), Gdiplus::Color(argb[2])};
    const Gdiplus::REAL positions[3] = {0.0f, 0.5f, 1.0f};
    const bool horizontal = GetGrowth() == Growth::Left;
    // The gradient runs along the growth axis, from one pixel before the rectangle to its far
    // side. The first colour sits at the left or top end and the middle colour at the centre.
    const Gdiplus::PointF from = horizontal ? Gdiplus::PointF(Gdiplus::REAL(left - 1), Gdiplus::REAL(top))
                                            : Gdiplus::PointF(Gdiplus::REAL(left), Gdiplus::REAL(top - 1));
    const Gdiplus::PointF to = horizontal ? Gdiplus::PointF(Gdiplus::REAL(right), Gdiplus::REAL(top))
                                          : Gdiplus::PointF(Gdiplus::REAL(left), Gdiplus::REAL(bottom + 1));
    m_gradient = std::make_unique<Gdiplus::LinearGradientBrush>(from, to, colours[0], colours[2]);
    m_gradient->SetInterpolationColors(colours, positions, 3);
    Refresh();
}

void CBarMeter::SetVisible(bool visible)
{
    CBaseControl::SetVisible(visible);
    // Showing or hiding the meter forces a full paint next time.
    m_fullPending = true;
}

CIntRect CBarMeter::GetInnerRect() const
{
    return IsSegmented() ? m_rect : BarStrip();
}

// ---- geometry ----

int32_t CBarMeter::AxisLength() const
{
    return GetGrowth() == Growth::Left ? m_rect.Width() : m_rect.Height();
}

CIntRect CBarMeter::BarStrip() const
{
    const int32_t w = m_rect.Width(), h = m_rect.Height();
    // The strip is the middle half across the growth axis. For example, height 20 spans rows top+5
    // to top+15.
    if (GetGrowth() == Growth::Left)
        return CIntRect(m_rect.left, m_rect.top + h / 4, m_rect.right, m_rect.top + h / 4 + h / 2);
    return CIntRect(m_rect.left + w / 4, m_rect.top, m_rect.left + w / 4 + w / 2, m_rect.bottom);
}

CIntRect CBarMeter::SegmentRect(int32_t index) const
{
    const int32_t n = GetSegmentCount();
    // Each of n segments is s pixels with a one-pixel gap. For example, height 100 and 9 segments
    // give s = 10 and a pitch of 11. The leftover rows fall at the far end, and segment 0 is at
    // the top only when the meter grows down.
    const int32_t s = (m_rect.Height() - n) / n;
    const int32_t y =
        GetGrowth() == Growth::Down ? m_rect.top + index * (s + 1) : m_rect.bottom - (index + 1) * (s + 1);
    return CIntRect(m_rect.left, y, m_rect.right - 1, y + s);
}

CIntRect CBarMeter::SpanRect(int32_t a, int32_t b) const
{
    // Takes the two counts in either order; equal counts give an empty span.
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    if (lo == hi)
        return CIntRect();
    if (IsSegmented()) {
        CIntRect span;
        // Joins the first and last segment, the gaps between them included.
        span.UnionRect(SegmentRect(lo), SegmentRect(hi - 1));
        return span;
    }
    const CIntRect strip = BarStrip();
    // A bar span is measured from where the bar starts: the bottom for Up, the top for Down, the
    // right edge for Left.
    switch (GetGrowth()) {
    case Growth::Up:
        return CIntRect(strip.left, m_rect.bottom - hi, strip.right, m_rect.bottom - lo);
    case Growth::Down:
        return CIntRect(strip.left, m_rect.top + lo, strip.right, m_rect.top + hi);
    case Growth::Left:
        return CIntRect(m_rect.right - hi, strip.top, m_rect.right - lo, strip.bottom);
    }
    return CIntRect();
}

CIntRect CBarMeter::StaleRect() const
{
    if (m_fullPending)
        return m_rect;
    return SpanRect(m_drawn, m_lit);
}

// ---- drawing ----

bool CBarMeter::AddBarKey(CDrawKey* key) const
{
    // A key is given only when what was painted matches m_lit and nothing is pending. It lists
    // every input the painted image depends on.
    if (m_fullPending || m_drawn != m_lit || !m_gradient)
        return false;
    key->AddRect(m_rect)
        .AddPointer(m_gradient.get())
        .AddBool(IsSegmented())
        .AddInt(int64_t(GetGrowth()))
        .AddInt(m_range)
        .AddInt(m_lit)
        .AddBool(m_showScale)
        .AddInt(m_majorTicks)
        .AddInt(m_minorDivisions)
        .AddColour(m_scaleColour);
    return true;
}

void CBarMeter::Draw(CDC*, CGraphics* graphics, const CIntRect* region)
{
    // The panel painted its background here: nothing of an earlier drawing is left to build on.
    if (!IsVisible() || !m_gradient)
        return;
    {
        ScopedAliased aliased(graphics);
        // Draw always paints in full, since the background was just repainted underneath.
        PaintFull(graphics);
    }
    Settle(region);
}

void CBarMeter::DrawOverlay(CDC*, CGraphics* graphics, const CIntRect* region)
{
    if (!IsVisible() || !m_gradient)
        return;
    {
        ScopedAliased aliased(graphics);
        // Only the span that changed is painted, unless a full paint is pending.
        if (m_fullPending)
            PaintFull(graphics);
        else
            PaintChange(graphics);
    }
    Settle(region);
}

void CBarMeter::Settle(const CIntRect* region)
{
    // Painting is clipped to the region: what lay outside it still shows the earlier drawing, and stays out of
    // date until a repaint covers it.
    const CIntRect stale = StaleRect();
    // With a null region, a non-empty stale span never settles and stays stale for the next
    // drawing.
    if (stale.IsEmpty() || (region && Contains(*region, stale))) {
        m_fullPending = false;
        m_drawn = m_lit;
    }
}

void CBarMeter::Fill(CGraphics* graphics, const CIntRect& r, bool lit)
{
    if (r.IsEmpty())
        return;
    const Gdiplus::SolidBrush unlit(kUnlit);
    // Lit parts use the gradient, and unlit parts a solid dark brush made for each call.
    const Gdiplus::Brush* brush = lit ? static_cast<const Gdiplus::Brush*>(m_gradient.get()) : &unlit;
    graphics->Check((*graphics)->FillRectangle(brush, Gdiplus::REAL(r.left), Gdiplus::REAL(r.top),
                                               Gdiplus::REAL(r.Width()), Gdiplus::REAL(r.Height())));
}

void CBarMeter::PaintFull(CGraphics* graphics)
{
    if (IsSegmented()) {
        // Clears the whole rectangle, less its last column to match the segments' right edge, then
        // lights segments 0 to m_lit-1. The gaps between segments stay unlit.
        Fill(graphics, CIntRect(m_rect.left, m_rect.top, m_rect.right - 1, m_rect.bottom), false);
        for (int32_t i = 0; i < m_lit; ++i)
            Fill(graphics, SegmentRect(i), true);
        return;
    }
    // The scale is painted before the fills, so the bar covers it inside the strip and it shows
    // only at the sides. Leftward meters get no scale.
    if (m_showScale && GetGrowth() != Growth::Left)
        PaintScale(graphics);
    Fill(graphics, SpanRect(0, m_lit), true);
    Fill(graphics, SpanRect(m_lit, AxisLength()), false);
}

void CBarMeter::PaintChange(CGraphics* graphics)
{
    // A rise lights the span between the two counts; a fall paints it unlit.
    const bool rose = m_lit > m_drawn;
    if (IsSegmented()) {
        for (int32_t i = std::min(m_lit, m_drawn); i < std::max(m_lit, m_drawn); ++i)
            Fill(graphics, SegmentRect(i), rose);
        return;
    }
    Fill(graphics, SpanRect(m_drawn, m_lit), rose);
}

void CBarMeter::PaintScale(CGraphics* graphics)
{
    // Fewer than two major ticks, or no minor division, draws no scale.
    if (m_majorTicks < 2 || m_minorDivisions < 1)
        return;
    const Gdiplus::Pen pen(Gdiplus::Color(m_scaleColour.GetARGB()), 1.0f);
    // For example, height 101 with 5 major ticks gives a step of 25, and 5 minor divisions give 5
    // pixels between minor lines.
    const float step = float(m_rect.Height() - 1) / float(m_majorTicks - 1);
    const float minor = step / float(m_minorDivisions);
    const auto line = [&](int32_t x1, int32_t x2, float y) {
        const Gdiplus::REAL at = Gdiplus::REAL(int32_t(y));
        graphics->Check((*graphics)->DrawLine(&pen, Gdiplus::REAL(x1), at, Gdiplus::REAL(x2), at));
    };
    for (int32_t i = 0; i < m_majorTicks - 1; ++i) {
        const float major = float(m_rect.top + 1) + float(i) * step;
        line(m_rect.left + 1, m_rect.right, major);
        for (int32_t j = 1; j < m_minorDivisions; ++j)
            line(m_rect.left + 3, m_rect.right - 2, major + float(j) * minor);
    }
    // The last major line sits on the bottom row inside the rectangle and is drawn apart from the
    // loop.
    line(m_rect.left + 1, m_rect.right, float(m_rect.bottom - 1));
}
