#pragma once

#include "foundation/types/CIntRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseControl;
class CGraphics;

// One thing a wall controller panel's static painting draws over its background: a text in a rectangle, a dark
// backing under a field, the warning sign, the global-mute frame, or a text standing upright (reading upwards).
struct WallPaintItem {
    enum Kind { Text, Backing, Picture, Frame, UpwardText } kind = Text;
    // Text, backing, picture, frame: where. An upward text: rect.left, rect.top is the point its layout box turns
    // about (the box's top left before the turn), and the width and height are the box's before the turn.
    CIntRect rect;
    std::string text;
    unsigned points = 10;
    int32_t flags = 0; // DrawTextInRect's alignment
    uint32_t colour = 0xFFFFFFFF;
    // A backing's corner radius; a frame's pen width.
    int32_t radius = 0;
};

// Builds a wall panel's paint plan for one clip rectangle. What is tied to a control is planned only while the
// control is shown and its rectangle meets the clip (edges included), so a small repaint paints only what it meets;
// the unconditional calls plan whatever the clip. Nothing here paints. UI thread only.
class CWallPaintPlan {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    static constexpr uint32_t kNotice = 0xFFFFFF00; // status line
    static constexpr uint32_t kDark = 0x7F191919;   // name band, field backings
    static constexpr uint32_t kMuteRed = 0xFFFF0000;

    explicit CWallPaintPlan(const CIntRect& clip) : m_clip(clip) {}

    bool Meets(const CIntRect& rect) const;
    // The text whatever the clip.
    void Text(const CIntRect& rect, const std::string& text, unsigned points, int32_t flags, uint32_t colour = kWhite);
    // The text while the control is shown and the rectangle meets the clip; a null control plans nothing.
    void ShownText(const CBaseControl* control, const CIntRect& rect, const std::string& text, unsigned points,
                   int32_t flags);
    // A dark rounded backing exactly on the control's rectangle while it is shown and meets the clip.
    void Backing(const CBaseControl* control, int32_t radius);
    // A rounded box of the colour where it meets the clip, shown or not.
    void Box(const CIntRect& rect, int32_t radius, uint32_t colour);
    void Frame(const CIntRect& rect, int32_t penWidth, uint32_t colour);
    // The warning sign and, right-aligned against its left, the notice in a box `width` wide; both centred upright
    // in the band, the sign `side` wide and `height` high (96-dpi sizes) ending s(2) inside the band's right edge.
    // Planned whatever the clip.
    void StatusLine(const CIntRect& band, const std::string& notice, int32_t width, int32_t side, int32_t height);
    // The device-name field's dark band (the field with its bottom s(2) higher, rounded s(5), where it meets the
    // clip) and, when the notice is not empty, its status line on the line under the field, as high as the field:
    // a name may fill its field to the right end, so a notice inside the field would cover it or be covered. The
    // line ends at the field's right end, or s(5) short of the first of `inLine` that is shown and stands in it.
    void NameBand(const CIntRect& field, const std::vector<const CBaseControl*>& inLine, const std::string& notice,
                  int32_t width, int32_t side, int32_t height);
    // Each line of the text that a line feed ends, one below the other `step` apart from the top of the box;
    // text after the last line feed is not shown. Planned when the box meets the clip.
    void InfoLines(const CIntRect& box, const std::string& text, int32_t step, unsigned points);
    // A text reading upwards from the point, in a box `width` long and `height` wide; whatever the clip.
    void UpwardText(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text, unsigned points,
                    uint32_t colour = kWhite);

    std::vector<WallPaintItem>& Items() { return m_items; }
    std::vector<WallPaintItem> Take() { return std::move(m_items); }

private:
    CIntRect m_clip;
    std::vector<WallPaintItem> m_items;
};

// Paints the plan in order on the panel's back-buffer graphics. The background is the caller's.
void PaintWallPlan(CGraphics* graphics, const std::vector<WallPaintItem>& plan);
