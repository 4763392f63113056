#pragma once

#include "controls/CEQGraphControl.h"

#include <cstdint>
#include <vector>

class CFilterObj;

// The parametric EQ graph of one channel: the summed magnitude of the channel's EQ bands and crossover filters,
// optionally their summed phase and the summed curves of the device's other channels. Band i is the filter block
// at {device, channel, 3, p, i, 0} (p = 1 gain, 2 frequency, 3 Q), so the panel adds the bands in the device's
// band order. EQ bands (types 0 to 12) have numbered handles: a press selects one, a drag moves its frequency and
// gain (one undo step per drag), the wheel while the button is held changes its Q. A double click away from the
// handles shows or hides the phase. The graph never adds bands itself. UI thread only.
class CPEQControl : public CEQGraphControl {
public:
    // Every field of the bands' blocks a drawn curve follows from, in band order, for a draw key.
    static void AddFilterBlocksKey(CDrawKey* key, const std::vector<const CFilterObj*>& bands);

    // Device-level parameter {device, -1, 0, 1000, channel, 0} that tells the device which band is selected.
    static constexpr int32_t kSelectedBandParam = 1000;

    CPEQControl(CBaseControlPanel* parent, const CParamAddress* address, CIntRect rect);
    ~CPEQControl() override;

    // The block belongs to the device's settings and must outlive the graph; the graph only reads it.
    void AddBand(const CFilterObj* band);
    // Before the last fromEnd bands (the panel's new EQ bands go in front of its crossover bands); nothing with
    // an empty band list.
    void InsertBand(const CFilterObj* band, int32_t fromEnd);
    // The block curve `band` draws; null outside the list.
    const CFilterObj* GetBandBlock(int32_t band) const;
    // Takes the curve out (nothing outside the list) and selects none; the panels keep the list in step with
    // the device's bands this way.
    void RemoveBandAt(int32_t band);
    void RemoveAllBands();
    // Selects the curve (-1 none) without telling the device.
    void SelectCurve(int32_t band) { SetSelectedCurve(band); }
    // The device's other channels' graphs, drawn faintly while showOverlays is set; not owned.
    void AddOverlayGraph(CPEQControl* other);

    void SetBackgroundColour(CColour colour) { m_plotColour = colour; }
    void SetResponseColour(CColour colour) { m_responseColour = colour; }
    void SetPhaseColour(CColour colour) { m_phaseColour = colour; }
    void SetSelectedFillColour(CColour colour) { m_selectedFill = colour; }
    void SetOverlayColour(CColour colour) { m_overlayColour = colour; }
    bool IsPhaseShown() const { return m_showPhase; }
    // Whether the band counts in a channel's summed curve: a locked EQ band does not, a crossover always does.
    static bool CountsInChannelSum(const CFilterObj& block);

    // Written by the family panels for all graphs of a device: the sample rate limits the Bessel sections'
    // corners, showOverlays draws the other channels' curves.
    int32_t sampleRate = 96000;
    bool showOverlays = false;

    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    bool Refresh() override;
    std::string GetClassName() const override;
    bool Matches(const CParamAddress* address) const override;
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CEQGraphControl
    void ComputeBand(int32_t band, EQBandCurve& curve) override;
    void DrawPlot(CGraphics* graphics) override;
    void RenderBackgroundExtras(CGraphics* graphics) override;
    bool HasHandle(int32_t band) const override;
    uint32_t HandleFrequency(int32_t band) const override;
    int32_t HandleGain(int32_t band) const override;
    CParamAddress BandParam(int32_t band, int32_t paramId) const override;
    CParamAddress SelectedBandParam() const override;
    void OnDoubleClickAway(std::vector<CIntRect>* dirty) override;
    bool BandDragPicture(int32_t band, DragPicture* picture) override;

private:
    // Recomputes the dirty bands and sums the bands that count (a locked EQ band does not).
    void SumBands();
    // What the graph's own curve follows from: the sample rate and every band's block.
    void AddBandsKey(CDrawKey* key) const;
    // Whether the band's own area is filled under the curves: the selected band, unless bypassed or locked.
    bool FillsBand(int32_t band) const;
    // The other graph's summed response, faintly, in its own plot within the region.
    void DrawOverlayCurve(CGraphics* graphics, const CIntRect& region);

    std::vector<const CFilterObj*> m_bands; // not owned; in band order, beside the curves
    std::vector<CPEQControl*> m_overlayGraphs;
    std::vector<Gdiplus::PointF> m_phasePoints;
    std::vector<Gdiplus::PointF> m_fillPoints;
    CColour m_phaseColour{0xFF000000u};
    CColour m_selectedFill{0x80FFFFFFu};
    CColour m_overlayColour{48, 175, 255, 205};
    bool m_showPhase = false;
    // The phase labels are white for the devices whose panels are dark behind them (model groups B and D).
    bool m_whitePhaseLabels = false;
};
