#pragma once

#include "controls/CBaseControl.h"
#include "controls/CDrawKey.h"
#include "controls/EQCurveDrawing.h"
#include "controls/FilterResponse.h"
#include "foundation/types/CColour.h"
#include "platform/GdiplusTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBitmap;

// What the EQ graphs (PEQ, DEQ, GEQ) share: a plot over a logarithmic frequency axis and a dB axis, a static
// background rendered once into a bitmap of the control's size and only copied on a repaint, one cached response
// curve per band recomputed only when the band changed, and, for the graphs whose bands have handles, the
// handle hit test and the drag that moves a band's frequency and gain (one undo step per drag) with the wheel
// changing its Q. UI thread only.
class CEQGraphControl : public CBaseControl {
public:
    struct Range {
        int32_t gainMaximum = 1800; // hundredths of a dB
        int32_t gainMinimum = -1800;
        uint32_t frequencyMaximum = 2000000; // hundredths of a hertz
        uint32_t frequencyMinimum = 1000;
    };

    // What a graph without bands says; the panel that owns it adds them.
    static constexpr const char* kNoBandsText = "No filters - Double click to add one";

    ~CEQGraphControl() override;

    int32_t GetBandCount() const { return int32_t(m_curves.size()); }
    const EQBandCurve& GetCurve(int32_t band) const { return *m_curves[std::size_t(band)]; }
    // Marks every band to be computed again before it is next drawn; does not repaint.
    void InvalidateBandCurves();
    // The plot area relative to the control's top-left corner, and on the panel.
    const CIntRect& GetPlotRect() const { return m_plot; }
    CIntRect GetPlotOnPanel() const;
    // The summed magnitude (dB) per column as last drawn.
    const std::vector<double>& GetSumMagnitude() const { return m_sumMagnitude; }
    const Range& GetRange() const { return m_range; }
    // How many times the static background was rendered; a repaint only copies it.
    int32_t GetBackgroundRenderCount() const { return m_backgroundRenders; }
    // How many band curves were computed; a repaint computes only the dirty ones.
    int64_t GetBandComputeCount() const { return m_bandComputes; }
    int32_t GetSelectedBand() const { return m_selected; }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    CIntRect GetInnerRect() const override;

protected:
    // rightMargin: the plot's right margin at 96 dpi (the PEQ graph keeps room for its phase labels).
    CEQGraphControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    const CParamAddress* address, const Range& range, int32_t rightMargin,
                    const CFilterResponse::Rules& rules);

    // ---- what each graph supplies ----

    // Computes the band's curve with m_maths (the curve is already as long as the plot is wide).
    virtual void ComputeBand(int32_t band, EQBandCurve& curve) = 0;
    // Draws everything above the background, in panel coordinates; the clip is the plot.
    virtual void DrawPlot(CGraphics* graphics) = 0;
    // Draws what the graph adds to the static background (relative to the control).
    virtual void RenderBackgroundExtras(CGraphics* /*graphics*/) {}

    // ---- band handles (graphs without handles answer false) ----

    virtual bool HasHandle(int32_t /*band*/) const { return false; }
    // The band's frequency (hundredths of a hertz) and the gain (hundredths of a dB) its handle shows.
    virtual uint32_t HandleFrequency(int32_t band) const;
    virtual int32_t HandleGain(int32_t band) const;
    // The address of one of the band's parameters (1 gain, 2 frequency, 3 Q).
    virtual CParamAddress BandParam(int32_t band, int32_t paramId) const;
    // Where the graph reports its selected band to the device.
    virtual CParamAddress SelectedBandParam() const;
    // The gain a drag to `gain` (hundredths of a dB) gives the band.
    virtual int32_t DragGain(int32_t /*band*/, int32_t gain) const { return gain; }
    virtual void OnDoubleClickAway(std::vector<CIntRect>* /*dirty*/) {}

    // Adds what the shared drawing paints from (place, plot, range, colours, selection, availability); false
    // while a band's curve waits to be computed, since the picture then follows from more than the key.
    bool AddGraphKey(CDrawKey* key) const;

    // The handle's square on the panel; empty for a band without a handle.
    CIntRect GetHandleRect(int32_t band) const;
    // The first band whose handle holds the point (edges included); -1 when none.
    int32_t HitTestHandle(int32_t x, int32_t y) const;
    // The gain (hundredths of a dB) and frequency (hundredths of a hertz) under the point, within the ranges.
    void PointToGainAndFrequency(int32_t x, int32_t y, int32_t* gain, uint32_t* frequency) const;
    // Press, release, move and wheel of the handle drag; false for events the drag does not handle.
    bool OnHandleMouse(int32_t type, const CIntPoint* point, std::vector<CIntRect>* dirty, int32_t wheel);
    // The handles: numbered circles, the selected one filled; those wholly outside the region Draw repaints are
    // left out, since the clip would keep every pixel of them anyway.
    void DrawHandles(CGraphics* graphics, const CColour& selectedFill);
    // What a drag of a band changes in the picture, in one state: the curves and areas drawn from the band (in the
    // order drawn, the same layers in every state of a drag) and rectangles besides (the handle), on the panel.
    struct DragPicture {
        bool whole = false; // the whole plot
        std::vector<CurveLayer> layers;
        std::vector<CIntRect> marks;
    };
    // Fills in the band's drag picture in the present state; false when a drag of it may change the whole plot
    // (the graph here; a graph that knows what its overlay draws answers). Computes the curves that wait to be.
    virtual bool BandDragPicture(int32_t band, DragPicture* picture);
    // Appends the rectangles a step from one drag picture to the other repaints, disjoint: where the layers' pixels
    // can differ, and the marks of both.
    void AddDragStepRects(const DragPicture& before, const DragPicture& after, std::vector<CIntRect>* dirty) const;
    // The values as a stroke in the pen width, and as an area down to the 0 dB line, as the overlay draws them.
    CurveLayer StrokeLayer(const std::vector<double>& values, float penWidth, uint64_t style) const;
    CurveLayer AreaLayer(const std::vector<double>& values, double scale, uint64_t style) const;
    // What the overlay's curves are drawn within: the plot in the region Draw repaints at hand.
    CIntRect CurveClip() const;
    // Whether the change is one of the band's gain or frequency that the graph's own drag step at hand makes: the
    // step repaints what it changed itself, so the graph answers no rectangle for it.
    bool IsMovedByDragStep(const CParamAddress& address) const;
    // The region Draw repaints at hand (the whole control outside Draw), on the panel.
    const CIntRect& GetDrawRegion() const { return m_drawRegion; }

    // ---- curves and scale ----

    void AddCurve();
    void InsertCurve(std::size_t position);
    void RemoveAllCurves();
    // Takes the curve at the position out (nothing outside the list) and selects none.
    void RemoveCurve(std::size_t position);
    // Selects the curve (-1 none) without telling the device; nothing changes outside the list.
    void SetSelectedCurve(int32_t band) { m_selected = band >= 0 && band < GetBandCount() ? band : -1; }
    // Recomputes the dirty curves and clears their flags.
    void RecomputeDirtyBands();
    // Sums the curves that `include` accepts (all without one) into m_sumMagnitude, and into m_sumPhase when
    // asked; recomputes the dirty ones first.
    void SumCurves(const std::function<bool(int32_t band)>& include, bool withPhase);
    // The summed magnitude as a 2-pixel line in the colour, on the panel, within the plot and the region (the one
    // Draw repaints at hand, when none is given).
    void DrawSumCurve(CGraphics* graphics, const CColour& colour, const CIntRect* region = nullptr);
    // A text centred in the plot, 20 pt, white ("No filters ...", "Bypassed").
    void DrawPlotMessage(CGraphics* graphics, const char* text) const;
    // The background is rendered again at the next Draw.
    void InvalidateBackground() { m_renderedRect = CIntRect(); }
    int32_t PlotWidth() const { return m_plot.Width(); }
    int32_t PlotHeight() const { return m_plot.Height(); }
    double PixelsPerDb() const;
    // The 0 dB line, relative to the control's top.
    double ZeroDbY() const;
    // Fills `points` with (plot left + i, y0 - values[i] * pxPerDb) on the panel, i < plot width.
    void CurvePoints(const std::vector<double>& values, double scale, std::vector<Gdiplus::PointF>& points) const;
    // Clips to the plot on the panel (within the clip already set) and turns smoothing on; the destructor puts
    // both back.
    class PlotScope {
    public:
        PlotScope(const CEQGraphControl& graph, CGraphics* graphics);
        ~PlotScope();
        PlotScope(const PlotScope&) = delete;
        PlotScope& operator=(const PlotScope&) = delete;

    private:
        CGraphics* m_graphics;
        uint32_t m_state = 0;
    };

    CFilterResponse m_maths;
    Range m_range;
    CIntRect m_plot;
    std::vector<std::unique_ptr<EQBandCurve>> m_curves;
    std::vector<double> m_sumMagnitude;
    std::vector<double> m_sumPhase;
    std::vector<Gdiplus::PointF> m_points;
    CColour m_plotColour{0xFF4B5A4Bu}; // the middle of the plot gradient
    CColour m_responseColour{255, 175, 255, 205};
    int32_t m_selected = -1;
    bool m_dragging = false;
    bool m_undoPushed = false;

private:
    void RenderBackground();

    int32_t m_rightMargin = 40;
    int32_t m_columns = -1; // the plot width the arrays were made for
    CIntRect m_renderedRect;
    std::unique_ptr<CBitmap> m_backgroundBitmap;
    std::unique_ptr<CDC> m_backgroundDC;
    std::unique_ptr<CGraphics> m_backgroundGraphics;
    int32_t m_backgroundRenders = 0;
    int64_t m_bandComputes = 0;
    // Counts the changes of the curves' values and list; what they were last summed from, and whether with phase.
    uint64_t m_curveGeneration = 1;
    uint64_t m_summedGeneration = 0;
    std::vector<const EQBandCurve*> m_summedCurves;
    bool m_summedPhase = false;
    CIntRect m_drawRegion;
    int32_t m_movingBand = -1; // while a drag step sets the band's gain and frequency
    // The band's picture the last drag step left (m_dragPictureBand -1: none), and the key it was drawn under.
    DragPicture m_dragPicture;
    int32_t m_dragPictureBand = -1;
    CDrawKey m_dragPictureKey;
};
