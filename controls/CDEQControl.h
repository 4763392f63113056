#pragma once

#include "controls/CEQGraphControl.h"

#include <cstdint>
#include <vector>

class CDEQObj;

// The dynamic-EQ graph of one channel: each band's response, their sum, the selected band's area and, for every
// band, the area of the gain it applies at this moment (as the device reports it), coloured from green at 0 dB
// to red at the band's full gain. Band i is the block at {device, channel, 6, p, i, 0}; its live gain comes at
// {device, channel, 9, 0, i, 0}. Handles drag a band's frequency and gain (one undo step per drag) and take the
// wheel for its Q. Bands that cut (modes 2 and 8) are drawn with their gain negated. UI thread only.
class CDEQControl : public CEQGraphControl {
public:
    // Device-level parameter {device, -1, 0, 1001, channel, 0} that tells the device which band is selected.
    static constexpr int32_t kSelectedBandParam = 1001;

    CDEQControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                const CParamAddress* address);
    ~CDEQControl() override;

    // The block belongs to the device's settings and must outlive the graph.
    void AddBand(const CDEQObj* band);
    // Forgets every band. A selection beyond the bands added afterwards counts as none.
    void RemoveAllBands();
    void SetColour1(CColour colour) { m_plotColour = colour; }
    void SetColour2(CColour colour) { m_responseColour = colour; }
    void SetColour3(CColour colour) { m_colour3 = colour; }
    void SetColour4(CColour colour) { m_selectedFill = colour; }

    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    bool Refresh() override;
    std::string GetClassName() const override;
    bool Matches(const CParamAddress* address) const override;
    CMatchScope GetMatchScope() const override;
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CEQGraphControl
    void ComputeBand(int32_t band, EQBandCurve& curve) override;
    void DrawPlot(CGraphics* graphics) override;
    bool HasHandle(int32_t band) const override;
    uint32_t HandleFrequency(int32_t band) const override;
    int32_t HandleGain(int32_t band) const override;
    CParamAddress BandParam(int32_t band, int32_t paramId) const override;
    CParamAddress SelectedBandParam() const override;
    int32_t DragGain(int32_t band, int32_t gain) const override;
    bool BandDragPicture(int32_t band, DragPicture* picture) override;

private:
    // The band's gain as drawn: negative for the bands that cut.
    int32_t SignedGain(int32_t band) const;
    bool IsCut(int32_t band) const;
    CParamAddress LiveGainParam(int32_t band) const;

    std::vector<const CDEQObj*> m_bands; // not owned; beside the curves
    std::vector<int32_t> m_liveGains;    // as the device last reported them, hundredths of a dB
    std::vector<Gdiplus::PointF> m_fillPoints;
    CColour m_colour3{0xFF000000u};
    CColour m_selectedFill{0x80FFFFFFu};
};
