/*
 * Draws the H8Q panel pictures once and shares them through one function-local set that counts its
 * holders. The first Acquire draws the three logos, the tab face and the six orientation icons
 * with GDI+ and takes the list-button faces from the system pictures; the Release that brings the
 * count back to zero frees them all. The getters only read the set, so they return null before the
 * first Acquire and after the last Release, and any pointer they handed out no longer points at a
 * picture after that last Release.
 */
#include "devices/wall/panel/H8QPanelPictures.h"

#include "core/CImageHolder.h"
#include "panels/SystemPictures.h"
#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

using Gdiplus::REAL;

// Holds the pictures together with holders, the number of Acquire calls not yet matched by a
// Release; the pictures exist only while that number is above zero.
struct H8QPictureSet {
    int holders = 0;
    std::array<std::unique_ptr<CImageHolder>, 3> logos; // models 405, 406, 407
    std::unique_ptr<CImageHolder> selectedTab;
    std::unique_ptr<CImageHolder> add;
    std::unique_ptr<CImageHolder> remove;
    std::array<std::unique_ptr<CImageHolder>, 6> orientations; // [orientation * 2 + selected]
};

// Built on first use and shared by every panel, so all holders see the same count and the same
// pictures.
H8QPictureSet& H8QPictures()
{
    static H8QPictureSet set;
    return set;
}

// The bitmap is declared before g so that it exists when g is made to draw into it; Done hands the
// bitmap to an image holder and must be the canvas's last use.
struct H8QCanvas {
    H8QCanvas(int width, int height) : bitmap(std::make_unique<Gdiplus::Bitmap>(width, height)), g(bitmap.get())
    {
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    }
    // Centres one unwrapped line of bold text both ways in rect, with the size given in points.
    void Text(const std::string& text, REAL points, Gdiplus::ARGB colour, const Gdiplus::RectF& rect)
    {
        const Gdiplus::Font font("Oxygen", points, Gdiplus::FontStyleBold);
        const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        g.DrawString(text, &font, rect, &format, &brush);
    }
    std::unique_ptr<CImageHolder> Done() { return std::make_unique<CImageHolder>(std::move(bitmap)); }

    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    Gdiplus::Graphics g;
};

// The maker's mark (a ring with a wave) and the model's name beside it, in the picture's own proportions: wide for
// models 405 and 407, square for 406 (the mark over the name).
std::unique_ptr<CImageHolder> H8QDrawLogo(int width, int height, bool square)
{
    H8QCanvas c(width, height);
    // For the 100x56 logo: side 44.8, x and y 5.6, and the name gets the 49.6 wide strip from 50.4
    // at min(25.2, 14.88) = 14.88 points. For the 108x108 logo: side 64.8, x 21.6, y 5.4, and the
    // name sits in the 37.8 high strip below the ring at 17.28 points.
    const REAL side = square ? REAL(width) * 0.6f : REAL(height) * 0.8f;
    const REAL x = square ? (REAL(width) - side) / 2 : REAL(height) * 0.1f;
    const REAL y = square ? REAL(height) * 0.05f : REAL(height) * 0.1f;
    const Gdiplus::Pen ring{Gdiplus::Color(0xFFFFFFFF), side * 0.07f};
    c.g.DrawEllipse(&ring, x, y, side, side);
    const Gdiplus::Pen wave{Gdiplus::Color(0xFFFFFFFF), side * 0.05f};
    // Both arcs are centred on the ring's centre and sweep 120 degrees from 300, covering only the
    // ring's right side.
    c.g.DrawArc(&wave, x + side * 0.2f, y + side * 0.2f, side * 0.6f, side * 0.6f, 300, 120);
    c.g.DrawArc(&wave, x + side * 0.35f, y + side * 0.35f, side * 0.3f, side * 0.3f, 300, 120);
    if (square)
        c.Text("H8Q", REAL(height) * 0.16f, 0xFFFFFFFF,
               Gdiplus::RectF(0, y + side, REAL(width), REAL(height) - y - side));
    else // the name fills the width beside the mark: three bold letters take nearly three times their points
        c.Text("H8Q", std::min(REAL(height) * 0.45f, (REAL(width) - x - side) * 0.3f), 0xFFFFFFFF,
               Gdiplus::RectF(x + side, 0, REAL(width) - x - side, REAL(height)));
    return c.Done();
}

std::unique_ptr<CImageHolder> H8QDrawSelectedTab()
{
    H8QCanvas c(80, 20);
    const Gdiplus::SolidBrush face{Gdiplus::Color(0xFFC12978)};
    c.g.FillRectangle(&face, REAL(0), REAL(0), REAL(80), REAL(20));
    const Gdiplus::SolidBrush edge{Gdiplus::Color(0xFFFFFFFF)};
    // The three-pixel band covers rows 17 to 19, the bottom edge of the face.
    c.g.FillRectangle(&edge, REAL(0), REAL(17), REAL(80), REAL(3));
    return c.Done();
}

// A screen with its round key: portrait with the key below it, or landscape with the key at the left or the
// right. A selected one is lit white, a plain one grey.
std::unique_ptr<CImageHolder> H8QDrawOrientation(int orientation, bool selected)
{
    H8QCanvas c(30, 30);
    const Gdiplus::ARGB colour = selected ? 0xFFFFFFFF : 0xFF808080;
    const Gdiplus::Pen pen{Gdiplus::Color(colour), 2.0f};
    const Gdiplus::SolidBrush key{Gdiplus::Color(colour)};
    // Portrait puts a 14x19 screen with its key centred below it; landscape moves an 18x14 screen
    // right or left to leave room for the key at x 1 (orientation 1) or x 23 (orientation 2).
    if (orientation == 0) {
        c.g.DrawRectangle(&pen, REAL(8), REAL(2), REAL(14), REAL(19));
        c.g.FillEllipse(&key, REAL(12), REAL(23), REAL(6), REAL(6));
    } else {
        const REAL screen = orientation == 1 ? 10.0f : 2.0f;
        const REAL dot = orientation == 1 ? 1.0f : 23.0f;
        c.g.DrawRectangle(&pen, screen, REAL(8), REAL(18), REAL(14));
        c.g.FillEllipse(&key, dot, REAL(12), REAL(6), REAL(6));
    }
    if (selected) {
        const Gdiplus::Pen frame{Gdiplus::Color(0xFFC12978), 1.0f};
        // A side of 29 keeps the one-pixel frame inside the 30x30 bitmap.
        c.g.DrawRectangle(&frame, REAL(0), REAL(0), REAL(29), REAL(29));
    }
    return c.Done();
}

} // namespace

namespace H8QPanelPictures {

void Acquire()
{
    H8QPictureSet& set = H8QPictures();
    // The post-increment means only the call that finds no holders draws; every later call just
    // counts itself.
    if (set.holders++ > 0)
        return;
    // The logo sizes keep the proportions of the pictures the layout was made for.
    set.logos[0] = H8QDrawLogo(100, 56, false);
    set.logos[1] = H8QDrawLogo(108, 108, true);
    set.logos[2] = H8QDrawLogo(448, 191, false);
    set.selectedTab = H8QDrawSelectedTab();
    set.add = DrawSystemPicture(4104);
    set.remove = DrawSystemPicture(4105);
    // Fills all six slots, two for each of the three orientations.
    for (int o = 0; o < 3; ++o)
        for (int lit = 0; lit < 2; ++lit)
            set.orientations[std::size_t(o * 2 + lit)] = H8QDrawOrientation(o, lit == 1);
}

void Release()
{
    H8QPictureSet& set = H8QPictures();
    // An unmatched Release leaves the count at zero; only the call that takes it from one to zero
    // frees the pictures.
    if (set.holders == 0 || --set.holders > 0)
        return;
    for (auto& logo : set.logos)
        logo.reset();
    set.selectedTab.reset();
    set.add.reset();
    set.remove.reset();
    for (auto& picture : set.orientations)
        picture.reset();
}

int HolderCount()
{
    return H8QPictures().holders;
}

// Models 405 to 407 map to slots 0 to 2, so model 406 gets the square logo.
CImageHolder* Logo(int32_t model)
{
    if (model < 405 || model > 407)
        return nullptr;
    return H8QPictures().logos[std::size_t(model - 405)].get();
}

CImageHolder* SelectedTab()
{
    return H8QPictures().selectedTab.get();
}

CImageHolder* Add()
{
    return H8QPictures().add.get();
}

CImageHolder* Remove()
{
    return H8QPictures().remove.get();
}

CImageHolder* Orientation(int orientation, bool selected)
{
    if (orientation < 0 || orientation > 2)
        return nullptr;
    // Orientation 2 selected gives slot 2 * 2 + 1 = 5.
    return H8QPictures().orientations[std::size_t(orientation * 2 + (selected ? 1 : 0))].get();
}

} // namespace H8QPanelPictures
