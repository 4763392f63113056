/*
 * Keeps one of two blend descriptions for a gradient, each setter clearing the other, and turns
 * the kept one into colour stops for a given pair of end colours.
 */
#include "platform/GradientBlend.h"

#include "platform/LinearGradientBrush.h"

namespace Gdiplus {

Status GradientBlend::SetBlend(const REAL* factors, const REAL* positions, int count)
{
    // Blend factors need at least one pair; preset colours need at least two.
    if (!factors || !positions || count < 1)
        return InvalidParameter;
    m_blendFactors.assign(factors, factors + count);
    m_blendPositions.assign(positions, positions + count);
    m_presetColors.clear();
    m_presetPositions.clear();
    return Ok;
}

Status GradientBlend::SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, int count)
{
    if (!presetColors || !blendPositions || count < 2)
        return InvalidParameter;
    m_presetColors.assign(presetColors, presetColors + count);
    m_presetPositions.assign(blendPositions, blendPositions + count);
    m_blendFactors.clear();
    m_blendPositions.clear();
    return Ok;
}

std::vector<GradientStop> GradientBlend::Stops(const Color& first, const Color& second) const
{
    std::vector<GradientStop> stops;
    // Presets win and ignore first and second entirely; with neither set, the gradient runs
    // straight from first at 0 to second at 1.
    if (!m_presetColors.empty()) {
        for (size_t i = 0; i < m_presetColors.size(); ++i)
            stops.push_back({m_presetPositions[i], m_presetColors[i]});
    } else if (!m_blendFactors.empty()) {
        for (size_t i = 0; i < m_blendFactors.size(); ++i)
            stops.push_back({m_blendPositions[i], LerpColor(first, second, m_blendFactors[i])});
    } else {
        stops = {{0.0f, first}, {1.0f, second}};
    }
    return ClipGradientStops(std::move(stops));
}

} // namespace Gdiplus
