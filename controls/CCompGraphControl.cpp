/*
 * Computes and paints a dynamics block's transfer curve over a cached background. BuildCurve reads
 * the block's parameters through ParamRouting and turns one output level per whole dB of input
 * into panel-pixel points. Refresh keeps the compressor's input level and threshold, which
 * DrawPlot uses to fill under the curve. RenderBackground paints the gradient, grid, diagonal and
 * frame into an off-screen bitmap only when the size changes. Draw copies that bitmap and then
 * draws the fill and curve over it on each paint.
 */
#include "controls/CCompGraphControl.h"

#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/TransferCurve.h"
#include "core/ParamRouting.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cmath>

namespace {

using Gdiplus::REAL;

// Parameters the curves read.
constexpr int32_t kCompressorThreshold = 0;
// Parameter ids within the bound block's object type, combined with its address by BlockParam.
constexpr int32_t kCompressorRatio = 1;
constexpr int32_t kCompressorKnee = 4;
constexpr int32_t kBandGain = 1;
constexpr int32_t kBandThreshold = 5;
constexpr int32_t kBandRatio = 6;
constexpr int32_t kBandMode = 10;

// Parameter values in hundredths of a dB become float dB, so -1250 becomes -12.5.
float Decibels(const CParamValue& value)
{
    return float(value.GetHundredths()) / 100.0f;
}

} // namespace

CCompGraphControl::CCompGraphControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom, const CParamAddress* address, int32_t /*unused*/, int32_t maximum,
                                     int32_t minimum, const CColour& curveColour, const CColour& backgroundColour)
    : CDisplayControl(parent, left, top, right, bottom, address, 1),
      m_maximum(maximum),
      m_minimum(minimum),
      m_plot(0, 0, right - left, bottom - top),
      m_backgroundColour(backgroundColour),
      m_curveColour(curveColour)
{
    // Rendering comes first; BuildCurve needs only m_plot and m_rect, both set by the initialiser
    // list.
    RenderBackground();
    BuildCurve();
}

CCompGraphControl::~CCompGraphControl()
{
    // Teardown order matters: the GDI+ graphics object uses the DC, and the bitmap is deselected
    // from the DC before either is destroyed.
    m_graphics.reset();
    if (m_dc)
        m_dc->SelectObject(nullptr);
    m_dc.reset();
    m_bitmap.reset();
}

int32_t CCompGraphControl::GetRange() const
{
    // Each end is truncated to whole dB before subtracting, so 2000 and -6000 give 20 - (-60) =
    // 80.
    return m_maximum / 100 - m_minimum / 100;
}

CParamAddress CCompGraphControl::BlockParam(int32_t paramId) const
{
    // Same device, channel, object type and sub-index as the bound block, with only the parameter
    // id swapped.
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(), paramId,
                         m_address.GetSubIndex(), 0);
}

bool CCompGraphControl::IsOwnBlock(const CParamAddress& a) const
{
    // The parameter id is ignored, so any parameter of the bound block or band counts.
    return a.GetDeviceKey() == m_address.GetDeviceKey() && a.GetChannel() == m_address.GetChannel() &&
           a.GetObjectType() == m_address.GetObjectType() && a.GetSubIndex() == m_address.GetSubIndex();
}

bool CCompGraphControl::IsOwnLevel(const CParamAddress& a) const
{
    // Any level parameter of the channel matches, whatever its sub-index.
    return a.GetDeviceKey() == m_address.GetDeviceKey() && a.GetChannel() == m_address.GetChannel() &&
           a.GetObjectType() == ObjectType::kDynamicsLevel;
}

void CCompGraphControl::BuildCurve()
{
    m_points.clear();
    const int32_t range = GetRange();
    // A non-positive range leaves the curve empty, and DrawPlot then draws nothing.
    if (range <= 0)
        return;
    const int32_t lowest = m_minimum / 100;
    // The same scale is used on both axes. For example, a width of 160 over a range of 80 gives 2
    // pixels per dB, and output is measured up from the plot's bottom.
    const float pixelsPerDb = float(m_plot.Width()) / float(range);
    const bool compressor = IsCompressor();
    // Defaults cover the values the other block kind does not read: the compressor uses gain 0 and
    // the band uses knee 0.
    float threshold = 0, knee = 0, ratio = 1, gain = 0;
    int32_t mode = 0;
    if (compressor) {
        threshold = Decibels(ParamRouting::GetParamValue(BlockParam(kCompressorThreshold)));
        knee = Decibels(ParamRouting::GetParamValue(BlockParam(kCompressorKnee)));
        ratio = float(ParamRouting::GetParamValue(BlockParam(kCompressorRatio)).GetInt());
    } else {
        threshold = Decibels(ParamRouting::GetParamValue(BlockParam(kBandThreshold)));
        ratio = float(ParamRouting::GetParamValue(BlockParam(kBandRatio)).GetInt());
        gain = Decibels(ParamRouting::GetParamValue(BlockParam(kBandGain)));
        mode = ParamRouting::GetParamValue(BlockParam(kBandMode)).GetInt();
    }
    m_points.reserve(std::size_t(range) + 1);
    for (int32_t i = 0; i <= range; ++i) {
        const auto x = float(lowest + i);
        const float y = compressor ? CompressorOutputLevel(x, threshold, knee, ratio)
                                   : DynamicBandOutputLevel(x, mode, threshold, ratio, gain);
        // Input lowest + i lies i*pixelsPerDb right of the plot's left edge, and an output of
        // lowest sits on the bottom edge; the coordinates include m_rect, so a move needs a
        // rebuild.
        m_points.emplace_back(REAL(m_rect.left + m_plot.left) + REAL(i) * pixelsPerDb,
                              REAL(m_rect.top + m_plot.bottom) - (y - float(lowest)) * pixelsPerDb);
    }
}

int32_t CCompGraphControl::GetLevelIndex() const
{
    // A level above the maximum would reach past the last point; the fill then covers the whole curve.
    return std::min(GetRange() + m_level / 100, GetRange());
}

void CCompGraphControl::SetAddress(const CParamAddress* address)
{
    CBaseControl::SetAddress(address);
    BuildCurve();
}

void CCompGraphControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CBaseControl::SetRect(left, top, right, bottom);
    // The background is redrawn only if the size changed, but the curve is always rebuilt because
    // its points carry the control's position.
    m_plot = CIntRect(0, 0, m_rect.Width(), m_rect.Height());
    RenderBackground();
    BuildCurve();
}

bool CCompGraphControl::Refresh()
{
    bool changed = CBaseControl::Refresh();
    if (IsCompressor()) {
        const CParamAddress levelAddress(m_address.GetDeviceKey(), m_address.GetChannel(), ObjectType::kDynamicsLevel,
                                         0, 0, 0);
        const int32_t level = ParamRouting::GetParamValue(levelAddress).GetHundredths();
        const int32_t threshold = ParamRouting::GetParamValue(BlockParam(kCompressorThreshold)).GetHundredths();
        // The level fill depends on both values, so a change in either counts as a change even
        // when the bound parameter is unchanged.
        changed = changed || level != m_level || threshold != m_threshold;
        m_level = level;
        m_threshold = threshold;
    }
    return changed;
}

CIntRect CCompGraphControl::OnParameterChanged(const CParamAddress* address)
{
    if (!address)
        return CIntRect();
    if (IsOwnBlock(*address)) {
        BuildCurve();
        // Refresh follows the rebuild so that the threshold used by the fill's gradient matches
        // the new curve.
        Refresh();
        return IsVisible() ? m_rect : CIntRect();
    }
    if (IsOwnLevel(*address)) {
        // The fill follows the level; the curve stays as it is.
        Refresh();
        return IsVisible() ? m_rect : CIntRect();
    }
    return CIntRect();
}

bool CCompGraphControl::Matches(const CParamAddress* address) const
{
    return address && (IsOwnBlock(*address) || IsOwnLevel(*address));
}

CMatchScope CCompGraphControl::GetMatchScope() const
{
    // The level lives in another object type of the same channel.
    return CMatchScope{m_address.GetDeviceKey(), m_address.GetChannel(), CMatchScope::kAny};
}

std::string CCompGraphControl::GetClassName() const
{
    return "CCompGraphControl";
}

void CCompGraphControl::RenderBackground()
{
    const int32_t width = m_rect.Width();
    const int32_t height = m_rect.Height();
    // The cache is keyed by size alone, so a pure move keeps the bitmap, which holds no absolute
    // coordinates.
    if (m_dc && m_cachedRect.Width() == width && m_cachedRect.Height() == height)
        return;
    m_cachedRect = m_rect;
    m_graphics.reset();
    if (m_dc)
        m_dc->SelectObject(nullptr);
    m_dc.reset();
    m_bitmap.reset();
    // With zero size, m_dc stays null and Draw skips the control.
    if (width <= 0 || height <= 0)
        return;
    m_bitmap = std::make_unique<CBitmap>();
    m_bitmap->CreateCompatibleBitmap(CDC::GetScreenDC(), width, height);
    m_dc = std::make_unique<CDC>();
    m_dc->CreateCompatibleDC(CDC::GetScreenDC());
    m_dc->SelectObject(m_bitmap.get());
    m_graphics = std::make_unique<CGraphics>(m_dc.get());
    Gdiplus::Graphics* g = m_graphics->Get();

    const REAL pl = REAL(m_plot.left), pt = REAL(m_plot.top), pr = REAL(m_plot.right), pb = REAL(m_plot.bottom);
    const REAL w = pr - pl;
    Gdiplus::LinearGradientBrush brush(Gdiplus::RectF(pl - 2, pt - 2, w + 4, pb - pt + 4), Gdiplus::Color(0xFF000000),
                                       Gdiplus::Color(m_backgroundColour.GetARGB()),
                                       Gdiplus::LinearGradientModeForwardDiagonal);
    // The brush runs top-left to bottom-right, black at both corners and the background colour
    // along the middle diagonal; its rectangle is padded by 2 pixels.
    brush.SetBlendTriangularShape(0.5f, 1.0f);
    brush.SetWrapMode(Gdiplus::WrapModeTile);
    m_graphics->Check(g->FillRectangle(&brush, pl, pt, w, pb - pt));

    // A grid line every 10 dB from the minimum, on both axes with the same scale.
    const Gdiplus::Pen grid(Gdiplus::Color(0xFF808080), 1.0f);
    const float m = float(m_minimum) / 100.0f;
    const float span = float(m_maximum) / 100.0f - m;
    if (span > 0) {
        for (auto t = float(std::trunc(m)); t <= float(m_maximum) / 100.0f; t += 10.0f) {
            // Both lines share the offset c. For example, with a minimum of -60, a maximum of 20
            // and w = 160, t = -50 gives c = 20 pixels from the left and from the bottom.
            const auto c = REAL(std::trunc((t - m) / span * w));
            m_graphics->Check(g->DrawLine(&grid, pl + c, pt, pl + c, pb));
            m_graphics->Check(g->DrawLine(&grid, pl, pb - c, pr, pb - c));
        }
    }
    const Gdiplus::Pen unity(Gdiplus::Color(0x80808080), 0.5f);
    m_graphics->Check(g->DrawLine(&unity, pl, pb, pr, pt));
    const Gdiplus::Pen frame(Gdiplus::Color(0xFFFFFFFF), 1.0f);
    m_graphics->Check(g->DrawLine(&frame, pl, pt, pr, pt));
    // The right and bottom edges are drawn one pixel inside so that they fall within the bitmap.
    m_graphics->Check(g->DrawLine(&frame, pr - 1, pt, pr - 1, pb));
    m_graphics->Check(g->DrawLine(&frame, pr - 1, pb - 1, pl, pb - 1));
    m_graphics->Check(g->DrawLine(&frame, pl, pb - 1, pl, pt));
}

void CCompGraphControl::Draw(CDC* dc, CGraphics* graphics, const CIntRect* region)
{
    if (!IsVisible() || !m_dc)
        return;
    CIntRect clip = m_rect;
    if (region && !clip.IntersectRect(m_rect, *region))
        return;
    // Only the overlap with the region is copied, taken from the bitmap at the same offset within
    // the control.
    dc->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), m_dc.get(), clip.left - m_rect.left,
               clip.top - m_rect.top, SRCCOPY);
    DrawPlot(graphics);
}

void CCompGraphControl::DrawPlot(CGraphics* graphics) const
{
    if (m_points.empty())
        return;
    Gdiplus::Graphics* g = graphics->Get();
    const Gdiplus::GraphicsState state = g->Save();
    // Drawing is limited to the plot area and the graphics state is restored afterwards, so the
    // panel's clip and smoothing are left as they were.
    graphics->Check(g->IntersectClip(Gdiplus::RectF(REAL(m_rect.left + m_plot.left), REAL(m_rect.top + m_plot.top),
                                                    REAL(m_plot.Width()), REAL(m_plot.Height()))));
    graphics->Check(g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality));

    const int32_t n = GetLevelIndex();
    if (IsCompressor() && n > 0) {
        Gdiplus::GraphicsPath path;
        // The fill outline follows points 0..n, then runs right to the control's edge at the last
        // point's height and down to the bottom-right corner; CloseFigure returns to the first
        // point.
        path.AddLines(m_points.data(), n + 1);
        const Gdiplus::PointF& last = m_points[std::size_t(n)];
        path.AddLine(last.X, last.Y, REAL(m_rect.right), last.Y);
        path.AddLine(REAL(m_rect.right), last.Y, REAL(m_rect.right), REAL(m_rect.bottom));
        path.CloseFigure();
        // Red above the threshold, yellow at it, green below; t is the threshold's distance from the top.
        const float t = float(m_maximum / 100 - m_threshold / 100) / float(GetRange());
        Gdiplus::LinearGradientBrush brush(Gdiplus::PointF(0, REAL(m_rect.top)),
                                           Gdiplus::PointF(0, REAL(m_rect.bottom)), Gdiplus::Color(0xFF000000),
                                           Gdiplus::Color(0xFF000000));
        Gdiplus::Color colours[5];
        for (int i = 0; i < 5; ++i)
            colours[i] = Gdiplus::Color(COMPGRAPH_GRADIENT_COLOURS[i]);
        const REAL positions[5] = {0.0f, t - 0.1f, t, t + 0.1f, 1.0f};
        // The interpolation colours replace the two black end colours given to the brush's
        // constructor.
        brush.SetInterpolationColors(colours, positions, 5);
        graphics->Check(g->FillPath(&brush, &path));
    }
    const Gdiplus::Pen curve(Gdiplus::Color(m_curveColour.GetARGB()), 2.0f);
    graphics->Check(g->DrawLines(&curve, m_points.data(), int(m_points.size())));
    graphics->Check(g->Restore(state));
}
