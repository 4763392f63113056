#pragma once

#include "controls/CDisplayControl.h"
#include "foundation/types/CColour.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Gdiplus {
class LinearGradientBrush;
}

// What the level meter and the gain-reduction meter share: a bar (or a column of 1 dB segments) lit in a
// gradient from one end, painted incrementally. A full drawing paints the whole meter; an overlay drawing
// (values the device reported by itself) paints only the pixels between the level it last drew and the level
// now. The meter knows what the back buffer holds: it counts a drawing as done only when the region repainted
// covered everything that was out of date, so a repaint that paints over part of it, or one clipped short,
// is made good by the next one. Display only: no mouse, no hover. UI thread only.
class CBarMeter : public CDisplayControl {
public:
    // How the lit part grows.
    enum class Growth { Up, Down, Left };

    // range: the hundredths of a dB the meter spans; majorTicks: the scale's major lines.
    CBarMeter(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t range, int32_t majorTicks,
              int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CBarMeter() override;

    // The lit fraction (0..1) shown now, as Refresh computed it.
    float GetLevel() const { return m_level; }
    // Lit pixels along the bar, or lit segments of a segmented meter, shown now and as last drawn.
    int32_t GetLitAmount() const { return m_lit; }
    int32_t GetDrawnAmount() const { return m_drawn; }
    bool IsFullRepaintPending() const { return m_fullPending; }
    // The next drawing paints the whole meter (scale and background), not only what changed. Does not repaint.
    void RequestFullRepaint() { m_fullPending = true; }
    virtual bool IsSegmented() const = 0;
    int32_t GetSegmentCount() const { return m_range / 100; }
    void SetShowScale(bool show) { m_showScale = show; }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void DrawOverlay(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    bool Refresh() override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    CIntRect GetInnerRect() const override;
    void SetVisible(bool visible) override;

protected:
    // The lit fraction for the value shown, before the segment offset and the clamp.
    virtual float RawLevel() const = 0;
    virtual Growth GetGrowth() const = 0;
    // The gradient's colours at 0, 0.5 and 1 along its line.
    virtual std::array<uint32_t, 3> GradientColours() const = 0;
    // The bound value in hundredths: a hundredths value as it is, any other as its integer taken unsigned.
    float ValueHundredths() const;
    // What Draw paints from, for a concrete meter's AddDrawKey; false while part of an earlier drawing waits to be
    // brought up to date (Draw settles that, so it must not be skipped then).
    bool AddBarKey(CDrawKey* key) const;

    int32_t m_range;

private:
    bool IsVertical() const { return GetGrowth() != Growth::Left; }
    int32_t AxisLength() const;
    // The bar strip: the middle half across the growth axis.
    CIntRect BarStrip() const;
    // The part of the meter that lit amounts from a to b (either order) occupy.
    CIntRect SpanRect(int32_t a, int32_t b) const;
    CIntRect SegmentRect(int32_t index) const; // index from 0, counted from where the growth starts
    // What the buffer shows out of date: the whole meter while a full drawing is pending, else the span between
    // the drawn and the shown amount; empty when up to date.
    CIntRect StaleRect() const;
    void PaintFull(CGraphics* graphics);
    void PaintChange(CGraphics* graphics);
    void PaintScale(CGraphics* graphics);
    void Fill(CGraphics* graphics, const CIntRect& r, bool lit);
    // After a drawing of the region: up to date when the region held everything out of date.
    void Settle(const CIntRect* region);

    bool m_fullPending = true;
    bool m_showScale = true;
    int32_t m_majorTicks;
    int32_t m_minorDivisions = 5;
    CColour m_scaleColour{0xFFFFFFFF};
    float m_level = 0.0f;
    int32_t m_lit = 0;
    int32_t m_drawn = 0;
    std::unique_ptr<Gdiplus::LinearGradientBrush> m_gradient; // made by SetRect
};
