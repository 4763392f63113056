/*
 * Draws the family's logo pictures in memory with GDI+ and serves them by numeric id from one
 * shared instance. Acquire and Release count holders: the first Acquire draws all four pictures
 * into the map, the last matching Release empties it, and Get looks ids up in between. Pointers
 * from Get stay valid only until that last Release, so callers pair each Acquire with a Release.
 */
#include "devices/r7b/panel/R7BLogoImages.h"

#include "core/CImageHolder.h"
#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>
#include <string>

namespace {

using Gdiplus::ARGB;
using Gdiplus::REAL;

void RoundedBox(Gdiplus::Graphics& g, REAL w, REAL h, REAL radius, ARGB fill, ARGB outline)
{
    // A clear pixel all round: the panel draws the picture over its background, and an edge that reaches the
    // picture's border would blend with whatever the panel held there before.
    Gdiplus::GraphicsPath path;
    // d is the corner diameter; for the 100 by 56 brand mark with radius 5 it is 10, so the
    // right-hand arcs start at x 89 and the bottom ones at y 45.
    const REAL d = radius * 2;
    path.AddArc(1, 1, d, d, 180, 90);
    path.AddArc(w - 1 - d, 1, d, d, 270, 90);
    path.AddArc(w - 1 - d, h - 1 - d, d, d, 0, 90);
    path.AddArc(1, h - 1 - d, d, d, 90, 90);
    path.CloseFigure();
    const Gdiplus::SolidBrush brush{Gdiplus::Color(fill)};
    g.FillPath(&brush, &path);
    const Gdiplus::Pen pen{Gdiplus::Color(outline), 1.0f};
    g.DrawPath(&pen, &path);
}

void Centred(Gdiplus::Graphics& g, const std::string& text, REAL points, ARGB colour, const Gdiplus::RectF& rect)
{
    const Gdiplus::Font font("Oxygen", points, Gdiplus::FontStyleBold);
    const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    g.DrawString(text, &font, rect, &format, &brush);
}

// A brand mark: the family name over a thin rule in the look's colours.
std::unique_ptr<CImageHolder> Brand(int32_t width, int32_t height, ARGB fill, ARGB ink)
{
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height);
    {
        // The Graphics lives in its own block so it is destroyed, letting go of the bitmap, before
        // the bitmap moves into the holder.
        Gdiplus::Graphics g(bitmap.get());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        const REAL w = REAL(width), h = REAL(height);
        RoundedBox(g, w, h, 5, fill, ink);
        // The text size is the smaller of the two limits: 100 by 56 gives min(16.8, 14) = 14
        // points, while 100 by 42 gives 12.6.
        Centred(g, "ZKM61", std::min(h * 0.3f, w * 0.14f), ink, Gdiplus::RectF(0, 0, w, h * 0.75f));
        const Gdiplus::Pen rule{Gdiplus::Color(ink), 1.0f};
        g.DrawLine(&rule, w * 0.2f, h * 0.72f, w * 0.8f, h * 0.72f);
    }
    return std::make_unique<CImageHolder>(std::move(bitmap));
}

// The network-audio mark: a light upright bar with its name reading upwards.
std::unique_ptr<CImageHolder> NetworkAudio()
{
    constexpr int32_t kWidth = 71, kHeight = 300;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight);
    {
        Gdiplus::Graphics g(bitmap.get());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        RoundedBox(g, kWidth, kHeight, 10, 0xFFD8D8D8, 0xFF909090);
        // Moving the origin to the bottom edge and turning 270 degrees makes x run upwards, so a
        // rect kHeight long by kWidth high spans the whole bar.
        g.TranslateTransform(0, REAL(kHeight));
        g.RotateTransform(270);
        Centred(g, "NET AUDIO", 30, 0xFF202020, Gdiplus::RectF(0, 0, REAL(kHeight), REAL(kWidth)));
        g.ResetTransform();
    }
    return std::make_unique<CImageHolder>(std::move(bitmap));
}

} // namespace

R7BLogoImages& R7BLogoImages::Instance()
{
    static R7BLogoImages images;
    return images;
}

void R7BLogoImages::Acquire()
{
    // Post-increment: only the call that lifts the count from zero draws the pictures; later calls
    // only count.
    if (m_holders++ > 0)
        return;
    m_images[4076] = Brand(100, 56, 0xFF101418, 0xFF009CBE);
    m_images[4030] = Brand(100, 42, 0xFF60123A, 0xFFFFFFFF);
    m_images[4115] = Brand(100, 51, 0xFF2A322A, 0xFF8BA18B);
    m_images[4111] = NetworkAudio();
}

void R7BLogoImages::Release()
{
    // A Release with no holder leaves the count at zero; clearing frees every picture Get handed
    // out.
    if (m_holders > 0 && --m_holders == 0)
        m_images.clear();
}

CImageHolder* R7BLogoImages::Get(uint32_t id) const
{
    const auto it = m_images.find(id);
    return it == m_images.end() ? nullptr : it->second.get();
}
