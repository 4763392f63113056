#pragma once

#include "controls/CBaseControlPanel.h"
#include "controls/DrawingHelpers.h"
#include "core/CFontSpec.h"
#include "foundation/types/CColour.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CIntRect.h"

#include <cstdint>

// A panel whose content can be larger than its view: it draws its own vertical and horizontal scroll bars over
// everything else in the back buffer and scrolls with the arrow boxes, the track on either side of the thumb,
// the thumb, the mouse wheel and the keys Up, Down, Page Up, Page Down, Home and End (those the panel's focused
// control leaves alone). The scroll position is the panel's (GetScrollX, GetScrollY): the back buffer holds
// only the view, the panel's controls live in content coordinates and are drawn and hit shifted by it. Derived
// panels report their content size (GetContentSize) and paint what is not a control in DrawBackground, shifted
// by the scroll position themselves. UI thread only.
class CScrollableBaseControlPanel : public CBaseControlPanel {
public:
    explicit CScrollableBaseControlPanel(CCore* owner);
    ~CScrollableBaseControlPanel() override;

    // The panel whose view size the bars measure against; this panel unless set.
    void SetSizeSource(CBaseControlPanel* source) { m_sizeSource = source ? source : this; }

    // Keeps both positions within the content: 0 while a bar is hidden or the content is smaller than the view.
    virtual void ClampScroll();
    // A bar shows while the content is larger than the size source's view on its axis.
    virtual void UpdateScrollBars();
    // The size of what the panel shows; the view size here. Derived panels report their content.
    virtual SIZE GetContentSize() const;
    int32_t GetContentHeight() const { return GetContentSize().cy; }
    int32_t GetContentWidth() const { return GetContentSize().cx; }
    SIZE GetLinkedPanelSize() const { return m_sizeSource->GetViewSize(); }

    bool IsVScrollBarShown() const { return m_vBarShown; }
    bool IsHScrollBarShown() const { return m_hBarShown; }
    bool IsDraggingThumb() const { return m_vDragging || m_hDragging; }
    // Whether the window point lies on a bar that shows.
    bool IsOnScrollBar(const CIntPoint& point) const;

    // Bar geometry in window (view) coordinates, for drawing and for derived panels' own hit tests.
    CIntRect GetVScrollBarRect() const;
    CIntRect GetUpArrowRect() const;
    CIntRect GetDownArrowRect() const;
    CIntRect GetVThumbRect() const;
    CIntRect GetVPageUpRect() const;
    CIntRect GetVPageDownRect() const;
    CIntRect GetHScrollBarRect() const;
    CIntRect GetLeftArrowRect() const;
    CIntRect GetRightArrowRect() const;
    CIntRect GetHThumbRect() const;
    CIntRect GetHPageLeftRect() const;
    CIntRect GetHPageRightRect() const;
    CIntRect GetVScrollBarArea() const { return GetVScrollBarRect(); }
    CIntRect GetHScrollBarArea() const { return GetHScrollBarRect(); }

    // CBaseControlPanel
    void Layout(const CIntRect* client) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty) override;
    void DrawBackground(const CIntRect* rect) override;
    void DrawForeground(const CIntRect* rect) override;
    CIntPoint GetBufferOrigin() const override;

protected:
    // Moves the view to the position (clamped) and appends the view when it moved; true when it did.
    bool ScrollTo(int32_t x, int32_t y, std::vector<CIntRect>* dirty);
    // The view in panel coordinates, appended after a scroll: the host repaints what the window shows.
    void AppendView(std::vector<CIntRect>* dirty) const;

    CColour m_textColour{0xFFFFFFFF};
    CColour m_barFrameColour{0xFFFFFFFF};
    CColour m_shadeColour{0xD9000000}; // for derived panels
    CColour m_barFillColour{0xFF811B50};
    CFontSpec m_font;
    int32_t m_vArrowStep = 24; // pixels at 96 dpi
    int32_t m_hArrowStep = 24;

private:
    CScrollBarParts GetVParts() const;
    CScrollBarParts GetHParts() const;
    // A press on a bar, or a thumb drag's move or release: the bar's alone. True when a bar took it.
    bool BarMouse(int32_t type, const CIntPoint& point, std::vector<CIntRect>* dirty);
    bool VBarPress(const CIntPoint& point, bool doubleClick, std::vector<CIntRect>* dirty);
    bool HBarPress(const CIntPoint& point, bool doubleClick, std::vector<CIntRect>* dirty);
    // The position a thumb dragged by delta pixels gives, limited to the content.
    int32_t DraggedPosition(bool vertical, int32_t start, int32_t delta) const;

    CBaseControlPanel* m_sizeSource = this; // not owned
    bool m_hDragging = false;
    int32_t m_hDragStartPos = 0;
    CIntPoint m_hDragStartPoint;
    bool m_hBarShown = false;
    bool m_vDragging = false;
    int32_t m_vDragStartPos = 0;
    CIntPoint m_vDragStartPoint;
    bool m_vBarShown = false;
};
