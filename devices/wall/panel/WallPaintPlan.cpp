/*
 * Collects what a wall panel's static painting draws as a list of WallPaintItem, then paints that
 * list. CWallPaintPlan is built for one clip rectangle. Its calls append items, some only when a
 * given control is shown and meets the clip, others unconditionally. Take hands the list on, and
 * PaintWallPlan walks it in order, so a later item draws over an earlier one. Each kind is drawn
 * either through the shared drawing helpers or straight through GDI+.
 */
#include "devices/wall/panel/WallPaintPlan.h"

#include "controls/CBaseControl.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CFontSpec.h"
#include "devices/wall/panel/WallDrawing.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>

bool CWallPaintPlan::Meets(const CIntRect& rect) const
{
    return RectIntersects(rect, &m_clip);
}

void CWallPaintPlan::Text(const CIntRect& rect, const std::string& text, unsigned points, int32_t flags,
                          uint32_t colour)
{
    WallPaintItem item;
    // Text appends without looking at the clip; the callers that care go through ShownText or
    // check Meets themselves.
    item.kind = WallPaintItem::Text;
    item.rect = rect;
    item.text = text;
    item.points = points;
    item.flags = flags;
    item.colour = colour;
    m_items.push_back(std::move(item));
}

void CWallPaintPlan::ShownText(const CBaseControl* control, const CIntRect& rect, const std::string& text,
                               unsigned points, int32_t flags)
{
    // The null check comes first so IsVisible is never called on a null control.
    if (control != nullptr && control->IsVisible() && Meets(rect))
        Text(rect, text, points, flags);
}

void CWallPaintPlan::Box(const CIntRect& rect, int32_t radius, uint32_t colour)
{
    // A box is dropped only by the clip; whether any control shows plays no part.
    if (!Meets(rect))
        return;
    WallPaintItem item;
    item.kind = WallPaintItem::Backing;
    item.rect = rect;
    item.colour = colour;
    item.radius = radius;
    m_items.push_back(std::move(item));
}

void CWallPaintPlan::Backing(const CBaseControl* control, int32_t radius)
{
    // The backing covers the control's whole rectangle in the dark backing colour, and Box then
    // applies the clip.
    if (control != nullptr && control->IsVisible())
        Box(control->GetControlRect(), radius, kDark);
}

void CWallPaintPlan::Frame(const CIntRect& rect, int32_t penWidth, uint32_t colour)
{
    WallPaintItem item;
    item.kind = WallPaintItem::Frame;
    item.rect = rect;
    item.colour = colour;
    // A frame keeps its pen width in the radius field, which PaintWallPlan reads as the pen width.
    item.radius = penWidth;
    m_items.push_back(std::move(item));
}

void CWallPaintPlan::StatusLine(const CIntRect& band, const std::string& notice, int32_t width, int32_t side,
                                int32_t height)
{
    // The 96-dpi sizes are scaled to the screen. At 144 dpi, side 18 gives w = 27, and height 18
    // gives half = 18*144/192 = 13, so the sign is 26 high.
    const int32_t dpi = GetScreenDpi();
    const int32_t w = side * dpi / 96;
    const int32_t half = height * dpi / 192;
    const int32_t middle = band.top + band.Height() / 2;
    WallPaintItem sign;
    sign.kind = WallPaintItem::Picture;
    // The sign is centred on the band's middle row, and its right edge stands s(2) inside the
    // band's right edge.
    sign.rect = CIntRect(band.right - ScaleDpi(2) - w, middle - half, band.right - ScaleDpi(2), middle + half);
    m_items.push_back(sign);
    // The notice box ends at the sign's left edge, is `width` (scaled) wide and as high as the
    // sign, in 10 pt, right-aligned and in the notice colour.
    Text(CIntRect(sign.rect.left - ScaleDpi(width), sign.rect.top, sign.rect.left, sign.rect.bottom), notice, 10,
         TEXT_RIGHT, kNotice);
}

void CWallPaintPlan::NameBand(const CIntRect& field, const std::vector<const CBaseControl*>& inLine,
                              const std::string& notice, int32_t width, int32_t side, int32_t height)
{
    CIntRect band = field;
    // Only the backing is raised s(2) at the bottom; the status line below is placed from the full
    // field.
    band.bottom -= ScaleDpi(2);
    Box(band, ScaleDpi(5), kDark);
    // With no notice, only the band is planned.
    if (notice.empty())
        return;
    // The status line lies directly under the field, as high as the field.
    CIntRect line(field.left, field.bottom, field.right, field.bottom + field.Height());
    for (const CBaseControl* control : inLine) {
        if (control == nullptr || !control->IsVisible())
            continue;
        const CIntRect r = control->GetControlRect();
        // The overlap test is strict, so a control that only touches the line does not count. Each
        // overlapping control may pull the right end in to s(5) before its left edge, and std::min
        // keeps the leftmost. Example: a field from 0 to 300 and a control from 200 give a right
        // end of 195 at 96 dpi.
        if (r.left < line.right && line.left < r.right && r.top < line.bottom && line.top < r.bottom)
            line.right = std::min(line.right, r.left - ScaleDpi(5));
    }
    StatusLine(line, notice, width, side, height);
}

void CWallPaintPlan::InfoLines(const CIntRect& box, const std::string& text, int32_t step, unsigned points)
{
    // The clip is checked once for the whole box; each line found is then planned through Text
    // whatever the clip.
    if (!Meets(box))
        return;
    std::size_t from = 0;
    // Line n runs from box.top + step*n to box.top + step*(n+1). "a\nb\n" gives two lines, while
    // "a\nb" gives only "a", because the loop stops at the first search that finds no line feed.
    for (int32_t line = 0;; ++line) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            break;
        Text(CIntRect(box.left, box.top + step * line, box.right, box.top + step * (line + 1)),
             text.substr(from, end - from), points, TEXT_LEFT);
        from = end + 1;
    }
}

void CWallPaintPlan::UpwardText(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
                                unsigned points, uint32_t colour)
{
    WallPaintItem item;
    item.kind = WallPaintItem::UpwardText;
    // The rect holds the turn point and the box's size before the turn, not the area finally
    // painted.
    item.rect.left = x;
    item.rect.top = y;
    item.rect.right = x + width;
    item.rect.bottom = y + height;
    item.text = text;
    item.points = points;
    item.colour = colour;
    m_items.push_back(std::move(item));
}

void PaintWallPlan(CGraphics* graphics, const std::vector<WallPaintItem>& plan)
{
    // The raw GDI+ object is taken for the kinds drawn directly rather than through the helpers.
    Gdiplus::Graphics* g = graphics->Get();
    for (const WallPaintItem& item : plan) {
        const CColour colour(item.colour);
        switch (item.kind) {
        case WallPaintItem::Text:
            DrawTextInRect(graphics, &item.rect, CFontSpec::kDefaultFace, item.points, item.text, item.flags, &colour);
            break;
        case WallPaintItem::Backing:
            FillRoundRect(graphics, &item.rect, item.radius, &colour);
            break;
        case WallPaintItem::Picture:
            DrawWallWarningMark(*g, item.rect);
            break;
        case WallPaintItem::Frame: {
            // The frame's pen width comes from the radius field.
            const Gdiplus::Pen pen(Gdiplus::Color(item.colour), Gdiplus::REAL(item.radius));
            graphics->Check(g->DrawRectangle(&pen, Gdiplus::REAL(item.rect.left), Gdiplus::REAL(item.rect.top),
                                             Gdiplus::REAL(item.rect.Width()), Gdiplus::REAL(item.rect.Height())));
            break;
        }
        case WallPaintItem::UpwardText: {
            // The turn is about the box's corner, so the text's baseline runs up from the point.
            CFontSpec font;
            font.Set(float(item.points), colour);
            const Gdiplus::SolidBrush brush{Gdiplus::Color(item.colour)};
            Gdiplus::StringFormat format;
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            // Moving the origin to the point and then turning 270 degrees makes the layout box's x
            // axis run up the screen from the point.
            graphics->Check(g->TranslateTransform(Gdiplus::REAL(item.rect.left), Gdiplus::REAL(item.rect.top)));
            graphics->Check(g->RotateTransform(270.0f));
            // The text begins s(3) above the point: the point is on the top border of the list the text heads,
            // and a first letter standing on it would touch the line.
            const Gdiplus::REAL gap = Gdiplus::REAL(ScaleDpi(3));
            graphics->Check(g->DrawString(
                item.text, font.GetFont(),
                Gdiplus::RectF(gap, 0, Gdiplus::REAL(item.rect.Width()) - gap, Gdiplus::REAL(item.rect.Height())),
                &format, &brush));
            // The transform is on the shared graphics, so it is reset here; without the reset
            // every later item would be drawn turned.
            graphics->Check(g->ResetTransform());
            break;
        }
        }
    }
}
