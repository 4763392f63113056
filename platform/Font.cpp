/*
 * Turns the sizes a Font is given into pixels at the screen's resolution and builds the Qt font
 * from them, keeping it in the Impl that copies duplicate. A logical-font record is mapped to
 * style bits and a pixel height, and a positive height is fitted by a second build.
 */
#include "platform/Font.h"

#include "platform/QtDrawing.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

namespace Gdiplus {

namespace {

// Example at 96 dpi: 12 points give 12 * 96 / 72 = 16 pixels, and 1 inch gives 96; world, display
// and pixel sizes pass through unchanged.
REAL ToPixels(REAL size, Unit unit)
{
    int dpi = PlatformQt::ScreenDpi();
    switch (unit) {
    case UnitPoint:
        return size * REAL(dpi) / 72.0f;
    case UnitInch:
        return size * REAL(dpi);
    case UnitDocument:
        return size * REAL(dpi) / 300.0f;
    case UnitMillimeter:
        return size * REAL(dpi) / 25.4f;
    default:
        return size;
    }
}

void BuildFont(QFont& font, const std::string& face, REAL pixelSize, int style)
{
    // Starting from a fresh QFont drops whatever an earlier build set, so building twice leaves
    // only the second size.
    font = QFont(QString::fromStdString(face));
    // A face that is not installed falls back to the generic sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    // Point size relative to the screen resolution, which every surface of ours carries.
    font.setPointSizeF(std::max(0.1, double(pixelSize) * 72.0 / PlatformQt::ScreenDpi()));
    font.setBold((style & FontStyleBold) != 0);
    font.setItalic((style & FontStyleItalic) != 0);
    font.setUnderline((style & FontStyleUnderline) != 0);
    font.setStrikeOut((style & FontStyleStrikeout) != 0);
}

std::string FaceFromLogFont(const LOGFONT& logFont)
{
    std::u16string face;
    // The face name ends at its first zero character or at the end of the array.
    for (char16_t c : logFont.lfFaceName) {
        if (c == 0)
            break;
        face.push_back(c);
    }
    return QString::fromStdU16String(face).toStdString();
}

} // namespace

Font::Font(const std::string& face, REAL emSize, int style, Unit unit)
    : m_size(emSize), m_style(style), m_unit(unit), m_impl(std::make_unique<Impl>())
{
    BuildFont(m_impl->font, face, ToPixels(emSize, unit), style);
}

Font::Font(const LOGFONT& logFont)
    : m_size(0), m_style(FontStyleRegular), m_unit(UnitPixel), m_impl(std::make_unique<Impl>())
{
    // Weights of 600 and above count as bold.
    if (logFont.lfWeight >= 600)
        m_style |= FontStyleBold;
    if (logFont.lfItalic)
        m_style |= FontStyleItalic;
    if (logFont.lfUnderline)
        m_style |= FontStyleUnderline;
    if (logFont.lfStrikeOut)
        m_style |= FontStyleStrikeout;
    std::string face = FaceFromLogFont(logFont);
    REAL height = REAL(std::abs(logFont.lfHeight));
    // A zero height takes 12 points, 16 pixels at 96 dpi.
    if (logFont.lfHeight == 0)
        height = ToPixels(12.0f, UnitPoint);
    BuildFont(m_impl->font, face, height, m_style);
    if (logFont.lfHeight > 0) {
        // A positive height is the cell (ascent plus descent); find the em that fills it.
        const QFontMetricsF metrics = PlatformQt::DrawingMetrics(m_impl->font);
        double cell = metrics.ascent() + metrics.descent();
        // Example: a requested cell of 20 pixels whose first build measures 25 gives an em of 20 *
        // 20 / 25 = 16 pixels.
        if (cell > 0)
            height = REAL(height * height / cell);
        BuildFont(m_impl->font, face, height, m_style);
    }
    // The size is kept in pixels, matching m_unit.
    m_size = height;
}

Font::Font(const Font& other)
    : m_size(other.m_size), m_style(other.m_style), m_unit(other.m_unit), m_impl(std::make_unique<Impl>(*other.m_impl))
{}

Font& Font::operator=(const Font& other)
{
    if (this != &other) {
        m_size = other.m_size;
        m_style = other.m_style;
        m_unit = other.m_unit;
        *m_impl = *other.m_impl;
    }
    return *this;
}

Font::~Font() = default;

std::string Font::GetFamilyName() const
{
    return m_impl->font.family().toStdString();
}

REAL Font::GetPixelSize() const
{
    // Reverses the conversion in BuildFont, so it reports the 0.1-point floor rather than the size
    // asked for when that was smaller.
    return REAL(m_impl->font.pointSizeF() * PlatformQt::ScreenDpi() / 72.0);
}

REAL Font::GetHeight() const
{
    return REAL(PlatformQt::DrawingMetrics(m_impl->font).lineSpacing());
}

} // namespace Gdiplus
