#pragma once

#include "controls/CDisplayControl.h"
#include "foundation/ObjectType.h"
#include "foundation/types/CColour.h"
#include "platform/GdiplusTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBitmap;

// The transfer-curve graph of one dynamics block: output level over input level in dB, both axes from the
// minimum to the maximum. Bound to a compressor (object type 5) it draws the soft-knee curve and fills the area
// under it up to the channel's present input level (object type 10) with red above the threshold, yellow at it
// and green below. Bound to one dynamic-EQ band (object type 6, sub-index the band) it draws that band's curve
// for its mode. The graph takes no mouse input: panels edit the block through other controls and the graph
// follows their changes. The static background is rendered once per size and copied; the curve is rebuilt only
// when the block or the size changes. UI thread only.
class CCompGraphControl : public CDisplayControl {
public:
    // Maximum and minimum in hundredths of a dB; the maximum must lie above the minimum. The fifth argument is
    // not used; panels pass it for the family's own reasons.
    CCompGraphControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      const CParamAddress* address, int32_t unused, int32_t maximum, int32_t minimum,
                      const CColour& curveColour, const CColour& backgroundColour);
    ~CCompGraphControl() override;

    // Recomputes the curve from the block's present values; panels call it after they changed the block
    // themselves. Reads the model; does not repaint.
    void BuildCurve();

    // Whole dB from the minimum to the maximum; the curve has one more point than this.
    int32_t GetRange() const;
    // One point per whole dB of input, in panel pixels.
    const std::vector<Gdiplus::PointF>& GetPoints() const { return m_points; }
    // The last curve point the level fill reaches: range + level in whole dB, never past the last point; 0 or
    // less draws no fill.
    int32_t GetLevelIndex() const;

    // CBaseControl
    void SetAddress(const CParamAddress* address) override;
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    bool Refresh() override;
    std::string GetClassName() const override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool Matches(const CParamAddress* address) const override;
    CMatchScope GetMatchScope() const override;

private:
    bool IsCompressor() const { return m_address.GetObjectType() == ObjectType::kCompressor; }
    bool IsOwnBlock(const CParamAddress& address) const;
    bool IsOwnLevel(const CParamAddress& address) const;
    CParamAddress BlockParam(int32_t paramId) const;
    // Renders grid, unity line and frame into the cached bitmap when the size changed.
    void RenderBackground();
    void DrawPlot(CGraphics* graphics) const;

    int32_t m_maximum = 0;
    int32_t m_minimum = 0;
    CIntRect m_plot; // relative to the control's top-left: the whole control
    CColour m_backgroundColour;
    CColour m_curveColour;
    CIntRect m_cachedRect;
    // Off-screen background, torn down graphics first.
    std::unique_ptr<CBitmap> m_bitmap;
    std::unique_ptr<CDC> m_dc;
    std::unique_ptr<CGraphics> m_graphics;
    std::vector<Gdiplus::PointF> m_points;
    // What the level fill shows, as Refresh read it (hundredths of a dB).
    int32_t m_level = 0;
    int32_t m_threshold = 0;
};
