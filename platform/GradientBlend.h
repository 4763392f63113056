#pragma once
// How a two-colour gradient passes from its first colour to its second: straight, through blend
// factors at positions, or through preset colour stops that replace the two colours. The gradient
// brushes keep one each; setting factors clears the presets and the other way round.

#include "platform/Brush.h"

#include <vector>

namespace Gdiplus {

class GradientBlend {
public:
    // Factors (0 = first colour, 1 = second colour) at positions 0..1.
    Status SetBlend(const REAL* factors, const REAL* positions, int count);
    int GetBlendCount() const { return int(m_blendFactors.size()); }
    Status SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, int count);
    int GetInterpolationColorCount() const { return int(m_presetColors.size()); }

    // The colour stops over 0..1 from first to second colour, sorted, first at 0 and last at 1.
    std::vector<GradientStop> Stops(const Color& first, const Color& second) const;

private:
    std::vector<REAL> m_blendFactors;
    std::vector<REAL> m_blendPositions;
    std::vector<Color> m_presetColors;
    std::vector<REAL> m_presetPositions;
};

} // namespace Gdiplus
