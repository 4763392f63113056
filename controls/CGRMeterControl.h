#pragma once

#include "controls/CBarMeter.h"

// The gain-reduction meter of the dynamics sections: a reduction reported as a negative gain in hundredths of
// a dB fills it from the top over its range; positive values show nothing. STYLE_SEGMENTED shows 1 dB
// segments. UI thread only.
class CGRMeterControl : public CBarMeter {
public:
    enum Style : int32_t {
        STYLE_SEGMENTED = 0x1,
    };

    CGRMeterControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t range, int32_t left,
                    int32_t top, int32_t right, int32_t bottom);

    // CBaseControl
    std::string GetClassName() const override;
    bool AddDrawKey(CDrawKey* key) const override;
    // CBarMeter
    bool IsSegmented() const override;

protected:
    // CBarMeter
    float RawLevel() const override;
    Growth GetGrowth() const override;
    std::array<uint32_t, 3> GradientColours() const override;
};
