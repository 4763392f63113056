/*
 * The system panels' pictures are drawn by resource id into fresh GDI+ bitmaps. The first switch
 * handles the pictures with sizes of their own (switch faces, the add and remove buttons, the name
 * marks) and returns at once. Every other id is drawn by the second switch on a 30-by-30 canvas,
 * and an id that neither switch knows gives a null bitmap. DrawSystemPicture wraps whatever Draw
 * returns in a CImageHolder.
 */
#include "panels/SystemPictures.h"

#include "core/CImageHolder.h"
#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

namespace {

using Gdiplus::REAL;

constexpr Gdiplus::ARGB kLine = 0xFFE0E0E0;
constexpr Gdiplus::ARGB kAccent = 0xFFD0306E;
constexpr Gdiplus::ARGB kGreen = 0xFF2EC040;

// bitmap must stay declared before g, because g is built from bitmap.get() and members initialise
// in declaration order.
struct SystemPictureCanvas {
    SystemPictureCanvas(int width, int height)
        : bitmap(std::make_unique<Gdiplus::Bitmap>(width, height)), g(bitmap.get())
    {
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    }
    // Line and Box default to kLine and a 2-pixel pen, which most icons below use.
    void Line(REAL x1, REAL y1, REAL x2, REAL y2, Gdiplus::ARGB colour = kLine, REAL width = 2.0f)
    {
        const Gdiplus::Pen pen{Gdiplus::Color(colour), width};
        g.DrawLine(&pen, x1, y1, x2, y2);
    }
    void Box(REAL x, REAL y, REAL w, REAL h, Gdiplus::ARGB colour = kLine, REAL width = 2.0f)
    {
        const Gdiplus::Pen pen{Gdiplus::Color(colour), width};
        g.DrawRectangle(&pen, x, y, w, h);
    }
    void Fill(REAL x, REAL y, REAL w, REAL h, Gdiplus::ARGB colour)
    {
        const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        g.FillRectangle(&brush, x, y, w, h);
    }
    void Text(const std::string& text, REAL points, Gdiplus::ARGB colour, const Gdiplus::RectF& rect)
    {
        const Gdiplus::Font font("Oxygen", points, Gdiplus::FontStyleBold);
        const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        g.DrawString(text, &font, rect, &format, &brush);
    }
    // A rounded switch face with its word, lit in the colour given.
    void Switch(const std::string& word, Gdiplus::ARGB face, Gdiplus::ARGB text)
    {
        Gdiplus::GraphicsPath path;
        // Two semicircles of diameter 24, the left one from x 1 and the right one from x 25, make
        // a pill 48 wide and 24 high at y 3, centred in the 50-by-30 face.
        path.AddArc(1, 3, 24, 24, 90, 180);
        path.AddArc(25, 3, 24, 24, 270, 180);
        path.CloseFigure();
        const Gdiplus::SolidBrush brush{Gdiplus::Color(face)};
        g.FillPath(&brush, &path);
        const Gdiplus::Pen pen{Gdiplus::Color(0xFF909090), 1.0f};
        g.DrawPath(&pen, &path);
        // The word is centred on the pill at 6.5 points.
        Text(word, 6.5f, text, Gdiplus::RectF(1, 3, 48, 24));
    }
    // A device front: a flat box with two knobs.
    void Unit(REAL x, REAL y)
    {
        // An 18-by-8 box with two 2-pixel dashes at mid height for the knobs.
        Box(x, y, 18, 8);
        Line(x + 4, y + 4, x + 6, y + 4);
        Line(x + 9, y + 4, x + 11, y + 4);
    }
    void Plus(REAL x, REAL y, Gdiplus::ARGB colour)
    {
        // Each bar is 8 pixels long and 2.5 wide, centred on x,y.
        Line(x - 4, y, x + 4, y, colour, 2.5f);
        Line(x, y - 4, x, y + 4, colour, 2.5f);
    }
    void Minus(REAL x, REAL y, Gdiplus::ARGB colour) { Line(x - 4, y, x + 4, y, colour, 2.5f); }
    // A bent arrow, pointing left (undo) or right (redo).
    void TurnArrow(bool left)
    {
        // s mirrors every horizontal offset from cx, so one set of lines draws both directions;
        // the arrowhead's point sits 7 pixels to the side of cx at y 9.
        const REAL s = left ? 1.0f : -1.0f;
        const REAL cx = 15;
        const Gdiplus::Pen pen{Gdiplus::Color(kLine), 2.0f};
        g.DrawArc(&pen, 8, 9, 14, 14, left ? 270.0f : 180.0f, left ? 180.0f : 180.0f);
        Line(cx, 9, cx - s * 7, 9);
        Line(cx - s * 7, 9, cx - s * 3, 5);
        Line(cx - s * 7, 9, cx - s * 3, 13);
        Line(cx, 23, cx - s * 6, 23);
    }
    void Chain(Gdiplus::ARGB colour)
    {
        const Gdiplus::Pen pen{Gdiplus::Color(colour), 2.5f};
        // Two 13-by-10 rings 9 pixels apart, overlapping in the middle.
        g.DrawEllipse(&pen, 4, 10, 13, 10);
        g.DrawEllipse(&pen, 13, 10, 13, 10);
    }
    void Camera(Gdiplus::ARGB colour)
    {
        Box(4, 10, 22, 14, colour);
        Box(10, 6, 8, 4, colour);
        const Gdiplus::Pen pen{Gdiplus::Color(colour), 2.0f};
        g.DrawEllipse(&pen, 11, 13, 8, 8);
    }

    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    Gdiplus::Graphics g;
};

std::unique_ptr<Gdiplus::Bitmap> Draw(std::uint32_t id)
{
    switch (id) {
    case 4056: {
        SystemPictureCanvas c(50, 30);
        c.Switch("ONLINE", kGreen, 0xFF102010);
        return std::move(c.bitmap);
    }
    case 4057: {
        SystemPictureCanvas c(50, 30);
        c.Switch("OFFLINE", 0xFF3A3A3A, 0xFFC0C0C0);
        return std::move(c.bitmap);
    }
    case 4069: {
        SystemPictureCanvas c(50, 30);
        c.Switch("MUTED", 0xFFE02020, 0xFFFFFFFF);
        return std::move(c.bitmap);
    }
    case 4070: {
        SystemPictureCanvas c(50, 30);
        c.Switch("MUTE", 0xFF3A3A3A, 0xFFC0C0C0);
        return std::move(c.bitmap);
    }
    case 4104:   // "Add" under an upward arrow
    case 4105: { // "Remove" over a downward arrow
        SystemPictureCanvas c(60, 24);
        const bool add = id == 4104;
        // Add puts the arrow's point at the top (y 2, base at 9) and the word below it from y 9;
        // Remove puts the word on top from y 0 and the arrow below it, base at 15 and point at 22.
        const REAL tip = add ? 2.0f : 22.0f, base = add ? 9.0f : 15.0f;
        const Gdiplus::PointF arrow[3] = {{24, base}, {36, base}, {30, tip}};
        const Gdiplus::SolidBrush brush{Gdiplus::Color(kLine)};
        c.g.FillPolygon(&brush, arrow, 3);
        c.Text(add ? "Add" : "Remove", 6.5f, 0xFFFFFFFF, Gdiplus::RectF(0, add ? 9.0f : 0.0f, 60, 15));
        return std::move(c.bitmap);
    }
    case 4074: {
        SystemPictureCanvas c(47, 20);
        c.Text("SONDERA", 7.0f, 0xFFFFFFFF, Gdiplus::RectF(0, 0, 47, 20));
        return std::move(c.bitmap);
    }
    case 4030: {
        // The large name mark: a 280-pixel ring with two arcs inside it, and the name at 80 points
        // in the right-hand 680 pixels.
        SystemPictureCanvas c(1000, 384);
        const Gdiplus::Pen ring{Gdiplus::Color(0xFFFFFFFF), 18.0f};
        c.g.DrawEllipse(&ring, 20, 52, 280, 280);
        const Gdiplus::Pen wave{Gdiplus::Color(0xFFFFFFFF), 14.0f};
        c.g.DrawArc(&wave, 80, 112, 160, 160, 300, 120);
        c.g.DrawArc(&wave, 120, 152, 80, 80, 300, 120);
        c.Text("Sondera", 80.0f, 0xFFFFFFFF, Gdiplus::RectF(320, 0, 680, 384));
        return std::move(c.bitmap);
    }
    default:
        break;
    }
    // Every id not returned above is drawn on this 30-by-30 canvas; an id that the switch below
    // does not know leaves it unused and returns null.
    SystemPictureCanvas c(30, 30);
    switch (id) {
    case 4063: // open: a folder
        c.Box(4, 10, 22, 14);
        c.Line(4, 10, 6, 6);
        c.Line(6, 6, 12, 6);
        c.Line(12, 6, 14, 10);
        break;
    case 4064: // save: a disk
        c.Box(5, 5, 20, 20);
        c.Box(10, 5, 10, 7);
        c.Fill(9, 17, 12, 6, kLine);
        break;
    case 4065:
    case 4066:
        // Both ids draw the same unit and differ only in the mark at the top right: a plus in
        // kGreen or a minus in kAccent.
        c.Unit(3, 11);
        if (id == 4065)
            c.Plus(24, 7, kGreen);
        else
            c.Minus(24, 7, kAccent);
        break;
    case 4084: // add rack: units stacked in a frame
    case 4085:
        // The same pattern as the unit pair, with a frame holding two shelves instead.
        c.Box(3, 5, 18, 21);
        c.Line(6, 12, 18, 12);
        c.Line(6, 19, 18, 19);
        if (id == 4084)
            c.Plus(25, 7, kGreen);
        else
            c.Minus(25, 7, kAccent);
        break;
    case 4067:
        c.TurnArrow(true);
        break;
    case 4068:
        c.TurnArrow(false);
        break;
    case 4079: // monitor: level bars
        // Four bars of different heights standing on y 26, the third in its own colour.
        c.Fill(5, 16, 4, 10, kGreen);
        c.Fill(11, 10, 4, 16, kGreen);
        c.Fill(17, 6, 4, 20, 0xFFE0C020);
        c.Fill(23, 13, 4, 13, kGreen);
        break;
    case 4080:
        c.Chain(kLine);
        break;
    case 4087:
        c.Chain(kGreen);
        break;
    case 4086:
        c.Camera(kLine);
        break;
    case 4092:
        c.Camera(kGreen);
        break;
    case 4098: { // preferences: a cog
        const Gdiplus::Pen pen{Gdiplus::Color(kLine), 2.0f};
        c.g.DrawEllipse(&pen, 9, 9, 12, 12);
        c.g.DrawEllipse(&pen, 13, 13, 4, 4);
        // Four spokes along the axes and four on the diagonals, all outside the outer ring, each
        // drawn 3 pixels wide.
        const REAL ends[8][4] = {{15, 3, 15, 8}, {15, 22, 15, 27}, {3, 15, 8, 15},  {22, 15, 27, 15},
                                 {7, 7, 10, 10}, {20, 20, 23, 23}, {23, 7, 20, 10}, {7, 23, 10, 20}};
        for (const auto& e : ends)
            c.Line(e[0], e[1], e[2], e[3], kLine, 3.0f);
        break;
    }
    case 4124: // remote file: a wall panel with its keys
        c.Box(7, 3, 16, 24);
        c.Fill(10, 6, 10, 6, kGreen);
        // Three rows of two keys, 4 pixels apart from y 15, under the kGreen display.
        for (int row = 0; row < 3; ++row) {
            c.Fill(10, REAL(15 + row * 4), 4, 2, kLine);
            c.Fill(16, REAL(15 + row * 4), 4, 2, kLine);
        }
        break;
    default:
        return nullptr;
    }
    return std::move(c.bitmap);
}

} // namespace

std::unique_ptr<CImageHolder> DrawSystemPicture(std::uint32_t id)
{
    // A null bitmap from Draw for an unknown id is passed on to the holder as it is.
    return std::make_unique<CImageHolder>(Draw(id));
}
