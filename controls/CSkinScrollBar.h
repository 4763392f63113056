#pragma once
// A scroll bar drawn from a skin bitmap instead of the system's: 9 cells across and 3 rows, the cell
// size (the bar's thickness) being the bitmap width / 9. Columns 0-3 serve a vertical bar (first
// arrow, last arrow, thumb, track), 4-7 a horizontal one, column 8 is the corner square where two
// bars meet; row 0 is the normal state, 1 hover, 2 pressed.
//
// The bar keeps the range, page and position it is given and tells its parent what the user does
// as WM_VSCROLL or WM_HSCROLL (scroll code in the low word, position in the high word, the bar in
// lParam), exactly as a system scroll bar does; the parent scrolls and hands the new state back.
// An arrow or the track held down repeats every 100 ms after 500 ms. UI thread only.

#include "platform/CHostWnd.h"

namespace Gdiplus {
class Bitmap;
}

class CSkinScrollBar : public CHostWnd {
public:
    // The parts along the bar; each part's value is also the scroll code it sends.
    enum Part {
        PartNone = -1,
        PartFirstArrow = 0, // line up / left
        PartLastArrow = 1,  // line down / right
        PartPageBefore = 2, // page up / left
        PartPageAfter = 3,  // page down / right
        PartThumb = 5,
    };
    static constexpr UINT kFirstRepeatTimer = 200;
    static constexpr UINT kRepeatTimer = 100;
    static constexpr UINT kFirstRepeatMs = 500;
    static constexpr UINT kRepeatMs = 100;
    // Thumbs are never shorter than this, and a track shorter than this shows none.
    static constexpr int kMinThumb = 6;
    // The thumb's ends that are copied, not tiled.
    static constexpr int kThumbCap = 3;

    // Where the parts lie along a bar of length L and thickness t.
    struct Geometry {
        int length = 0;      // L
        int arrow = 0;       // a: each arrow's length
        int track = 0;       // T: the length between the arrows
        int thumb = 0;       // g: 0 when the bar shows no thumb
        int thumbOffset = 0; // h: from the end of the first arrow

        int ThumbStart() const { return arrow + thumbOffset; }
        int ThumbEnd() const { return arrow + thumbOffset + thumb; }
        // The part at a coordinate along the bar; below 0 nothing, from L - a on the last arrow.
        Part HitTest(int coordinate) const;
    };
    // range = maximum - minimum; position is the position within the range (from the minimum).
    static Geometry ComputeGeometry(int length, int thickness, int range, int page, int position);

    explicit CSkinScrollBar(bool vertical);
    ~CSkinScrollBar() override;

    bool Create(CWnd* parent, const RECT& rect, int id);
    bool IsVertical() const { return m_vertical; }
    // The skin (not owned; null draws plain colours). The thickness becomes its width / 9.
    void SetSkin(const Gdiplus::Bitmap* skin);
    int GetThickness() const { return m_thickness; }

    // Stores what the mask names; with redraw the track and thumb are repainted at once.
    void SetScrollInfo(const SCROLLINFO& info, bool redraw = true);
    // Answers what the mask asks for; the track position is the dragged position during a drag.
    void GetScrollInfo(SCROLLINFO* info) const;
    bool IsDragging() const { return m_dragging; }
    int GetTrackPos() const { return m_trackPos; }
    Part GetPressedPart() const { return m_pressedPart; }
    Part GetHoveredPart() const { return m_hoveredPart; }
    Geometry GetGeometry() const;

    // Paints the whole bar into dc at (0, 0) (the paint handler's work, callable on a back buffer).
    void Draw(CDC* dc) const;

protected:
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    // CHostWnd
    void OnPaint(CDC* dc, const RECT& clipBox) override;
    void OnSize(int width, int height) override;
    void OnMouse(UINT message, UINT flags, POINT point, int wheelDelta) override;

private:
    int Along(POINT point) const { return m_vertical ? point.y : point.x; }
    int LastPosition() const;
    void SendScroll(int code, int position);
    void OnButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnButtonUp(POINT point);
    void RepeatPressedPart();
    void StopRepeating();

    bool m_vertical;
    const Gdiplus::Bitmap* m_skin = nullptr;
    int m_thickness = 15;
    int m_length = 0;
    int m_min = 0;
    int m_max = 0;
    int m_page = 0;
    int m_pos = 0;
    int m_trackPos = -1;
    bool m_dragging = false;
    POINT m_dragStart{};
    int m_dragStartPos = 0;
    Part m_pressedPart = PartNone;
    UINT m_repeatTimer = 0;
    Part m_hoveredPart = PartNone;
    bool m_outsidePressedPart = false;
    bool m_trackingLeave = false;
    POINT m_lastPoint{-1, -1};
};
