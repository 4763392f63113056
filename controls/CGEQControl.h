#pragma once

#include "controls/CEQGraphControl.h"

#include <array>
#include <cstdint>

class CGEQObj;

// The response of a channel's 28-band graphic EQ: each band one peaking section at its centre frequency, its Q
// widening with its gain; the sum is drawn, or "Bypassed" while the block is bypassed. No mouse input: the panel's
// faders under the graph edit the gains. UI thread only.
class CGEQControl : public CEQGraphControl {
public:
    static constexpr int32_t kBands = 28;
    // Centre frequencies, hundredths of a hertz (the lowest is 31.25 Hz).
    static const std::array<uint32_t, kBands> kBandFrequencies;
    // Q in hundredths for a gain of k tenths of a dB, k = 0 .. 120; a larger gain takes the last entry.
    static const std::array<uint16_t, 121> kBandQ;
    static uint32_t BandQ(int32_t gain);

    CGEQControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                const CParamAddress* address);
    ~CGEQControl() override;

    // The panels bind the graph in this order: RemoveAllBands, AddBand 28 times, SetGEQBlock, SetAddress.
    void RemoveAllBands() { RemoveAllCurves(); }
    void AddBand() { AddCurve(); }
    // The channel's graphic EQ, not owned; null until the panel sets it.
    void SetGEQBlock(const CGEQObj* block);
    void SetColour1(CColour colour) { m_plotColour = colour; }
    void SetColour2(CColour colour) { m_responseColour = colour; }
    void SetColour4(CColour colour) { m_colour4 = colour; }
    // The plot relative to the control; the panels lay their band faders out across its width.
    CIntRect GetGraphRect() const { return m_plot; }

    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override;
    bool Matches(const CParamAddress* address) const override;
    CIntRect GetInnerRect() const override;
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CEQGraphControl
    void ComputeBand(int32_t band, EQBandCurve& curve) override;
    void DrawPlot(CGraphics* graphics) override;

private:
    const CGEQObj* m_block = nullptr;
    CColour m_colour4{0xFF000000u};
};
