#pragma once

#include "controls/CButtonControl.h"
#include "controls/FilterResponse.h"
#include "platform/GdiplusTypes.h"

#include <memory>
#include <vector>

class CFilterObj;

// A channel strip's small button that shows the channel's summed EQ curve in miniature instead of a caption and
// clicks like any button on its own parameter (a device-level one carrying the channel in its extra word). Band i
// is the filter block at {device, extra, 3, p, i, 0}; a change of any of them repaints the button. UI thread only.
class CEQButtonControl : public CButtonControl {
public:
    CEQButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const CParamAddress* address);
    ~CEQButtonControl() override;

    // The block belongs to the device's settings and must outlive the button.
    void AddBand(const CFilterObj* band);
    void SetCurveColour(CColour colour) { m_curveColour = colour; }
    // Marks every band curve for recomputation at the next drawing (after the bands changed in bulk). Does not
    // repaint.
    void InvalidateBandCurves();
    int32_t GetBandCount() const { return int32_t(m_bands.size()); }
    const std::vector<double>& GetSum() const { return m_sum; }
    const EQBandCurve& GetCurve(int32_t band) const { return *m_curves[std::size_t(band)]; }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool Matches(const CParamAddress* address) const override;
    CMatchScope GetMatchScope() const override;
    bool AddDrawKey(CDrawKey* key) const override;

private:
    void DrawCurve(CGraphics* graphics, const CIntRect* inner);

    std::vector<const CFilterObj*> m_bands; // not owned; beside the curves
    std::vector<std::unique_ptr<EQBandCurve>> m_curves;
    std::vector<double> m_sum;
    std::vector<Gdiplus::PointF> m_points;
    CFilterResponse m_maths;
    int32_t m_gainMaximum = 1800;
    int32_t m_gainMinimum = -1800;
    uint32_t m_frequencyMaximum = 2000000;
    uint32_t m_frequencyMinimum = 1000;
    CColour m_curveColour{255, 175, 255, 205};
    int32_t m_columns = -1;
};
