/*
 * Draws a channel's summed EQ curve in miniature. Each added band gets a curve buffer with one
 * value per pixel column of the button. A parameter change for one band's filter block marks only
 * that band's curve dirty. Draw recomputes just the dirty curves through CFilterResponse, sums the
 * bands that CPEQControl counts in the channel sum, and draws the sum as a polyline. SetRect
 * resizes every per-column buffer when the width changes. AddDrawKey lets a panel reuse the last
 * picture only while no curve waits for recomputation.
 */
#include "controls/CEQButtonControl.h"

#include "foundation/ObjectType.h"
#include "comm/dsp/CFilterObj.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/CPEQControl.h"
#include "controls/DrawingHelpers.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"

#include <typeinfo>

namespace {

constexpr uint32_t kButtonColour = 0xFF008000u;
// A click shows the channel's EQ page: a change of the view only.
constexpr int32_t kButtonStyle = 0x10001 | CButtonControl::kViewStyle;

// The miniature draws the section as the device's Q field says; the peak column still shows the exact gain.
CFilterResponse::Rules SummaryRules()
{
    CFilterResponse::Rules rules;
    rules.scaleParametricQ = false;
    rules.pinParametricPeak = true;
    return rules;
}

} // namespace

CEQButtonControl::CEQButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const CParamAddress* address)
    : CButtonControl(parent, left, top, right, bottom, address, nullptr, nullptr, kButtonColour, kButtonStyle),
      m_maths(SummaryRules())
{
    // Called by its qualified name so this class's version runs during construction. m_columns
    // starts at -1, so any width, even 0, counts as a change, and the axis and all buffers are
    // sized from the first rect.
    CEQButtonControl::SetRect(left, top, right, bottom);
}

CEQButtonControl::~CEQButtonControl() = default;

void CEQButtonControl::AddBand(const CFilterObj* band)
{
    m_bands.push_back(band);
    auto curve = std::make_unique<EQBandCurve>();
    // The new curve takes the current column count. After construction m_columns is never
    // negative; the clamp only guards the -1 start.
    curve->Resize(std::size_t(std::max(m_columns, 0)));
    m_curves.push_back(std::move(curve));
}

void CEQButtonControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t width = std::max(right - left, 0);
    // Buffers are reallocated only when the width changes; a move that keeps the width keeps the
    // computed curves. A negative width is treated as 0.
    if (width != m_columns) {
        m_columns = width;
        m_maths.SetAxis(m_frequencyMinimum, m_frequencyMaximum, width);
        for (auto& curve : m_curves)
            curve->Resize(std::size_t(width));
        // The sum and points are zeroed here and refilled at the next Draw.
        m_sum.assign(std::size_t(width), 0.0);
        m_points.assign(std::size_t(width), Gdiplus::PointF());
    }
    CButtonControl::SetRect(left, top, right, bottom);
}

bool CEQButtonControl::Matches(const CParamAddress* address) const
{
    // The band's channel must equal this button's extra word. The sub-index must fall within the
    // bands: with 4 bands, sub-indices 0 to 3 match and 4 does not.
    return address && address->GetDeviceKey() == m_address.GetDeviceKey() &&
           address->GetChannel() == m_address.GetExtra() && address->GetObjectType() == ObjectType::kFilter &&
           address->GetSubIndex() >= 0 && address->GetSubIndex() < GetBandCount();
}

CMatchScope CEQButtonControl::GetMatchScope() const
{
    return CMatchScope{m_address.GetDeviceKey(), m_address.GetExtra(), ObjectType::kFilter};
}

CIntRect CEQButtonControl::OnParameterChanged(const CParamAddress* address)
{
    if (!Matches(address))
        return CIntRect();
    // The curve is marked even while the button is hidden, so the next visible drawing is current.
    m_curves[std::size_t(address->GetSubIndex())]->dirty = true;
    // A hidden button reports nothing to repaint.
    return IsVisible() ? m_rect : CIntRect();
}

bool CEQButtonControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself. A curve still to compute follows
    // from more than the key.
    if (typeid(*this) != typeid(CEQButtonControl))
        return false;
    for (const auto& curve : m_curves)
        if (curve->dirty)
            return false;
    // Keys compare word by word in this order. Any change in visibility, geometry, hover, press,
    // availability, radius, colour, column count or band settings therefore forces a redraw.
    key->AddBool(IsVisible())
        .AddRect(m_rect)
        .AddBool(m_hover)
        .AddBool(m_pressed)
        .AddBool(GetShown().available)
        .AddInt(m_cornerRadius)
        .AddColour(m_curveColour)
        .AddInt(m_columns);
    CPEQControl::AddFilterBlocksKey(key, m_bands);
    return true;
}

void CEQButtonControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    CIntRect inner = m_rect;
    inner.Inflate(-2, -2, -2, -2);
    DrawCurve(graphics, &inner);
    DrawHoverHighlight(graphics);
}

void CEQButtonControl::DrawCurve(CGraphics* graphics, const CIntRect* inner)
{
    // The clip and smoothing mode are set on the shared graphics. Saving the state and restoring
    // it at the end keeps them from leaking into controls drawn afterwards.
    const Gdiplus::GraphicsState state = graphics->Get()->Save();
    graphics->Check(
        graphics->Get()->IntersectClip(Gdiplus::RectF(Gdiplus::REAL(inner->left), Gdiplus::REAL(inner->top),
                                                      Gdiplus::REAL(inner->Width()), Gdiplus::REAL(inner->Height()))));
    graphics->Check(graphics->Get()->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality));
    std::vector<const EQBandCurve*> summed;
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        const CFilterObj& block = *m_bands[i];
        EQBandCurve& curve = *m_curves[i];
        if (curve.dirty) {
            m_maths.ComputeBandResponse(curve, block.type, uint32_t(block.frequency), uint32_t(block.q), block.gain,
                                        block.flags == 1);
            curve.dirty = false;
        }
        // Bands left out of the sum still have their dirty curves recomputed, so a later change in
        // what counts needs no new computation.
        if (CPEQControl::CountsInChannelSum(block))
            summed.push_back(&curve);
    }
    // Sums over m_columns entries, the width the buffers were sized to.
    SumBandCurves(summed, m_sum, nullptr, std::size_t(m_columns));
    if (m_bands.empty()) {
        DrawTextInRect(graphics, inner, "Oxygen", 8, "No EQ", 0x22, &kTextWhite);
    } else if (m_columns > 1) {
        // Whole dB over the height; a button is often less than one pixel per dB high, so the scale is not
        // rounded to whole pixels.
        const int32_t span = (m_gainMaximum - m_gainMinimum) / 100;
        const double pxPerDb = span > 0 ? double(inner->Height()) / span : 0.0;
        const double y0 = inner->top + (m_gainMaximum / 100) * pxPerDb;
        // There are m_columns points, one per outer column, spread over the inner width, which is
        // 4 px narrower. With 100 columns and an inner width of 96, point 50 sits at left + 48,
        // using integer division.
        for (int32_t k = 0; k < m_columns; ++k)
            m_points[std::size_t(k)] = Gdiplus::PointF(Gdiplus::REAL(inner->left + k * inner->Width() / m_columns),
                                                       Gdiplus::REAL(y0 - m_sum[std::size_t(k)] * pxPerDb));
        const Gdiplus::Pen pen(Gdiplus::Color(m_curveColour.a, m_curveColour.r, m_curveColour.g, m_curveColour.b),
                               2.0f);
        graphics->Check(graphics->Get()->DrawLines(&pen, m_points.data(), m_columns));
    }
    graphics->Check(graphics->Get()->Restore(state));
}

void CEQButtonControl::InvalidateBandCurves()
{
    // Only marks the curves; the recomputation happens in the next DrawCurve.
    for (auto& curve : m_curves)
        curve->dirty = true;
}
