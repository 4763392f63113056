#pragma once

#include "controls/CBarMeter.h"

// The signal level meter: the bound level in hundredths of a dB, shown over the range below the object's
// reference level (parameter 1 of the same object). Vertical and lit from the bottom, or horizontal and lit
// from the right (STYLE_HORIZONTAL), or a column of 1 dB segments (STYLE_SEGMENTED). UI thread only.
class CMeterControl : public CBarMeter {
public:
    enum Style : int32_t {
        STYLE_HORIZONTAL = 0x1,
        STYLE_SEGMENTED = 0x2,
    };

    CMeterControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t range, int32_t left,
                  int32_t top, int32_t right, int32_t bottom);

    // The address of the reference level the meter spans down from.
    CParamAddress GetReferenceAddress() const;

    // CBaseControl
    bool Refresh() override;
    std::string GetClassName() const override;
    bool AddDrawKey(CDrawKey* key) const override;
    bool Matches(const CParamAddress* address) const override;
    // CBarMeter
    bool IsSegmented() const override;

protected:
    // CBarMeter
    float RawLevel() const override;
    Growth GetGrowth() const override;
    std::array<uint32_t, 3> GradientColours() const override;

private:
    float m_reference = 0.0f; // hundredths of a dB, as Refresh read it
};
