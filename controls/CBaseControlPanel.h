#pragma once

#include "controls/CControlGroup.h"
#include "foundation/CParamAddress.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CIntRect.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseControl;
class CBitmap;
class CControlIndex;
class CCore;
class CDC;
class CGraphics;
class CWindow;

// A drawn panel: not a window but an object that a host window (a floating
// panel window or a main view) asks to paint and to handle input. It keeps a
// back buffer of its total size; handlers never paint, they report dirty
// rectangles, which the host hands to Redraw and then invalidates, and the
// host's paint handler copies the back buffer to the screen with Blit.
//
// Its controls are owned by control groups: the panel's own group (AddControl)
// and the pages a derived panel keeps. The main, overlay, tab and current
// lists only refer to them, and an index from address to control finds the
// controls a changed parameter concerns. A group files its controls here as
// it takes them and takes them out before it deletes them, so no list,
// index entry or capture, focus or hover pointer is left dangling. UI thread
// only.
class CBaseControlPanel {
public:
    // The background colour of DrawBackground (red 20, green 20, blue 100).
    static constexpr COLORREF kBackgroundColour = RGB(20, 20, 100);

    // Every field zero or null; the current list is the main list.
    explicit CBaseControlPanel(CCore* owner);
    // Deletes the controls the panel holds itself, then the back buffer.
    // Pages that a derived panel keeps are gone by then.
    virtual ~CBaseControlPanel();

    CBaseControlPanel(const CBaseControlPanel&) = delete;
    CBaseControlPanel& operator=(const CBaseControlPanel&) = delete;

    // ---- host protocol ----

    // Rebuilds the back buffer for the size (or the larger size SetTotalSize
    // answers), lays the controls out and repaints everything. Reference is
    // the DC the buffer must be compatible with (hosts pass the screen DC).
    void Resize(int32_t width, int32_t height, CDC* reference);
    // Coordinates. Controls, dirty rectangles and Redraw regions are in panel
    // coordinates; the host's window shows the panel from the scroll position
    // on, so a window point is a panel point less the scroll position. Mouse
    // points arrive in window coordinates and are shifted once, here, before
    // any control sees them: hover, focus, tooltips and hits use the same
    // offset as painting.

    // Copies the window rectangle from the back buffer (the part of the panel
    // the scroll position puts there) to the same place of the destination.
    // Paints nothing new.
    virtual void Blit(CDC* destination, const CIntRect* rect);
    // Repaints the region (panel coordinates) into the back buffer: the
    // background (when asked), every visible control of the current list whose
    // redraw rectangle touches it, the captured control last, then
    // DrawForeground. Returns the window rectangle to invalidate (the region
    // with left and top raised to 0, less the scroll position) when
    // returnRegion is set, else an empty rectangle; empty before the first
    // Resize. Does not invalidate any window.
    virtual CIntRect Redraw(const CIntRect* region, bool returnRegion, bool drawBackground);
    // Repaints only the visible overlay controls that touch the region, over
    // what the back buffer holds, without background (CBaseControl::DrawOverlay).
    virtual CIntRect RedrawOverlay(const CIntRect* region, bool returnRegion);
    // Repaints everything the window shows (GetVisibleRect) and returns the
    // window rectangle to invalidate. For hosts' full repaints.
    CIntRect RedrawVisible();
    // The part of the panel the window shows, in panel coordinates.
    CIntRect GetVisibleRect() const;
    // Routes one mouse event (point in window coordinates): to the captured
    // control alone while one holds the capture, else focus (left button
    // down) and hover (move) tracking, then the first visible control under
    // the point. Controls get the point in panel coordinates. Appends what to
    // repaint.
    virtual void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty, int32_t wheel);
    // Esc goes to the control holding the capture while one does (an open
    // drop list closes on it); otherwise Tab and Shift+Tab move the keyboard
    // focus in tab order, and Enter, Esc and the arrow keys go to the focused
    // control. Nothing without a capture or a focus.
    virtual void OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty);
    // For a host whose mouse left its window: un-hovers the hovered control
    // and returns its rectangle (empty without one).
    virtual CIntRect OnMouseLeave();
    // Asks every control of the main list that matches the address for its
    // rectangle, in main-list order; the index spares the controls whose
    // scope lies elsewhere. The rectangles go to the deferred list while the
    // owner's defer-redraw flag is set, else to dirty. Does not paint.
    virtual void OnParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty);
    // The same over the overlay list (values that devices report by themselves).
    virtual void OnOverlayParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty);
    // The tooltip of the first visible control of the current list under the
    // point (its text even when empty); empty when there is none.
    virtual std::string GetTooltipText(CIntPoint point) const;
    // The window title of the panel.
    virtual std::string GetTitle() const = 0;

    // ---- for derived panels and hosts ----

    // Paints the static background of the rectangle (back-buffer
    // coordinates); the base fills it with kBackgroundColour. Derived panels
    // paint all their static graphics here. With the static layer on, Redraw
    // does not call it for every repaint: it draws the whole buffer once into
    // a cached layer and copies from there (see SetStaticLayerCaching), so
    // what it paints must then follow only from the layout, the current list
    // and GetStaticLayerKey.
    virtual void DrawBackground(const CIntRect* rect);
    // True when DrawBackground leaves the region alone because one control
    // paints all of it itself (a meter, a graph): a repaint of just that
    // region then neither draws nor copies a background. False here.
    virtual bool IsSelfPaintingRegion(const CIntRect& region) const;
    // Whether repaints take the static background from the cached layer (off
    // when made: a panel whose background follows the model, such as the
    // system view, draws it each time). The layer is drawn again after RefreshFromModel, Resize, a
    // scroll, or a change of the current list, of a visible control's place
    // or of GetStaticLayerKey. Off, every repaint calls DrawBackground as it
    // comes; the pictures are the same. Does not paint.
    void SetStaticLayerCaching(bool on);
    // Drops the cached layer: the next repaint with a background draws it
    // again. For a derived panel whose static graphics changed otherwise.
    // Does not paint.
    void InvalidateStaticLayer() { m_layerValid = false; }
    // Whether repaints with the static layer on also keep the pictures of the controls and copy them back in
    // place of drawing the controls again while nothing they show changed (on when made). Controls whose
    // pictures may share pixels (a knob's scale and the value field beside it) are kept together, and only when
    // every one of them answers CBaseControl::AddDrawKey; a group one of whose keys changed is drawn over the
    // static background as before. The pictures are the same either way. Does not paint.
    void SetControlCaching(bool on);
    // Paints over the controls within the rectangle (back-buffer
    // coordinates): what no control may cover, such as scroll bars. Nothing
    // here.
    virtual void DrawForeground(const CIntRect* rect);
    // The panel point the back buffer's top-left pixel shows. (0, 0) here: the
    // buffer holds the panel from its origin and Blit reads it at the scroll
    // position. A panel whose buffer holds only the view answers its scroll
    // position; Redraw then draws its controls shifted by it.
    virtual CIntPoint GetBufferOrigin() const;
    // Stores the view size and keeps the scroll position inside the total
    // size; derived panels place their controls here.
    virtual void Layout(const CIntRect* client);
    virtual bool IsEmptyAt(const CIntPoint* point) const;
    // Called by RefreshFromModel so that a panel can refresh what it caches
    // itself. Does nothing here.
    virtual void OnRefresh();
    // Re-reads the model before a full repaint: OnRefresh, then every
    // control's Refresh (RefreshControls). Hosts call it. Does not paint.
    void RefreshFromModel();
    // Every control of the main list reads its parameter's state again;
    // Resize does it before it repaints. Does not paint.
    void RefreshControls();
    // Colours (ARGB) that widgets take from the panel they sit on.
    virtual uint32_t GetAccentColour() const;
    virtual uint32_t GetBackgroundColour() const;
    virtual uint32_t GetHighlightColour() const;
    // A main view calls it when an in-place edit box ends. Does nothing here.
    virtual void OnEditEnd(bool commit);
    // True while a control holds the capture, or when the window point lies
    // in any control of the main list (edges included, visibility not tested).
    virtual bool HitTest(int32_t x, int32_t y) const;
    virtual void SetScrollX(int32_t x);
    virtual void SetScrollY(int32_t y);
    virtual int32_t GetScrollX() const;
    virtual int32_t GetScrollY() const;
    // The current list: what Redraw paints, focus and tooltips use.
    virtual std::vector<CBaseControl*>* GetControls() { return m_currentList; }
    // Stores the requested back-buffer size and returns it; a derived panel
    // may answer a larger size.
    virtual SIZE SetTotalSize(const SIZE* size);

    // The wheel argument of a mouse event in notches: the floating window
    // passes whole notches, the main views the raw delta (WHEEL_DELTA a
    // notch). Widgets that move by a distance per notch go through it, so the
    // distance is the same in both hosts.
    double WheelNotches(int32_t wheel) const;

    // Fills the rectangle with the system panels' background: a vertical
    // gradient over the view, dark grey at the top and bottom edges and dark
    // purple in the middle. Anchored to the view, not to the rectangle, so a
    // partial repaint matches what is around it.
    void FillGradient(const CIntRect* rect);

    // The control after (before) c in the tab list, wrapping around; null
    // when c is not in the tab list.
    CBaseControl* GetNextTabControl(const CBaseControl* c) const;
    CBaseControl* GetPrevTabControl(const CBaseControl* c) const;

    // ---- mouse capture, focus, hover ----

    // While a control holds the capture it gets every mouse event wherever
    // the mouse is, and hover and focus tracking stop. Null gives it back.
    void SetCapturedControl(CBaseControl* control) { m_capturedControl = control; }
    CBaseControl* GetCapturedControl() const { return m_capturedControl; }
    CBaseControl* GetFocusedControl() const { return m_focusedControl; }
    CBaseControl* GetHoveredControl() const { return m_hoveredControl; }
    // Takes the control out of every list and the index and clears the
    // capture, focus and hover pointers that refer to it; does not delete it.
    // Groups call it before they delete a control, and so does a control's
    // destructor.
    void ForgetControl(const CBaseControl* control);
    // The same for many controls at once, with one pass over each list: a
    // group that takes its controls out one by one would search the lists
    // once per control, which for a panel of thousands of controls makes
    // closing it take seconds.
    void ForgetControls(const std::vector<CBaseControl*>& controls);
    // Files the control again after its address changed; CBaseControl's
    // SetAddress calls it. A control not in the panel is ignored.
    void OnControlRebound(CBaseControl* control);

    // ---- state ----

    CCore* GetOwner() const { return m_owner; }
    // The window that shows the panel; set by the host that attaches it.
    CWindow* GetHost() const { return m_host; }
    void SetHost(CWindow* host) { m_host = host; }
    // True while a floating window shows the panel.
    bool IsShownInWindow() const { return m_shownInWindow; }
    void SetShownInWindow(bool shown) { m_shownInWindow = shown; }

    // Null before the first Resize.
    CDC* GetMemoryDC() const { return m_memDC.get(); }
    CGraphics* GetGraphics() const { return m_graphics.get(); }

    SIZE GetTotalSize() const { return SIZE{m_totalWidth, m_totalHeight}; }
    SIZE GetViewSize() const { return SIZE{m_viewWidth, m_viewHeight}; }
    // The size a floating window opens at and cannot be made smaller than.
    SIZE GetPreferredSize() const { return SIZE{m_preferredWidth, m_preferredHeight}; }
    SIZE GetDesignSize() const { return SIZE{m_designWidth, m_designHeight}; }

    // Rectangles collected while defer-redraw was set; the host's flush
    // repaints and empties them.
    std::vector<CIntRect>& GetDeferredRects() { return m_deferredRects; }

    const std::vector<CBaseControl*>& GetMainList() const { return m_mainList; }
    const std::vector<CBaseControl*>& GetOverlayList() const { return m_overlayList; }
    const std::vector<CBaseControl*>& GetTabList() const { return m_tabList; }

protected:
    // The panel holds the control itself (in its own group): it is filed for
    // the roles (CControlGroup::Role) and reads its parameter's state.
    template <class T>
    T* AddControl(std::unique_ptr<T> control, unsigned roles = CControlGroup::kPlain)
    {
        return m_ownControls.Add(std::move(control), roles);
    }
    // Takes one of the panel's own controls out and deletes it.
    void DeleteControl(CBaseControl* control) { m_ownControls.Remove(control); }
    // Deletes every control the panel holds itself; pages keep theirs.
    void DeleteAllControls() { m_ownControls.Clear(); }

    // Replaces the keyboard order (Tab and Shift+Tab) by the controls given, in that order, and clears the
    // focus. Null entries are skipped; every control must be one of the panel's.
    void SetTabOrder(std::vector<CBaseControl*> order);

    // What the static background shows besides the layout and the visible
    // controls: a derived panel folds in the state its DrawBackground reads
    // (its page, the device's status). The base answers the current list,
    // every visible control and its rectangle, folded into one number.
    virtual uint64_t GetStaticLayerKey() const;
    // Folds a value into a key as GetStaticLayerKey builds it.
    static uint64_t FoldKey(uint64_t key, uint64_t value) { return (key ^ value) * 0x100000001B3ull; }

    void SetPreferredSize(int32_t width, int32_t height)
    {
        m_preferredWidth = width;
        m_preferredHeight = height;
    }
    void SetDesignSize(int32_t width, int32_t height)
    {
        m_designWidth = width;
        m_designHeight = height;
    }

    CWindow* m_host = nullptr;
    int32_t m_totalWidth = 0;
    int32_t m_totalHeight = 0;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    int32_t m_viewWidth = 0;
    int32_t m_viewHeight = 0;
    int32_t m_designWidth = 0;
    int32_t m_designHeight = 0;
    int32_t m_preferredWidth = 0;
    int32_t m_preferredHeight = 0;
    CCore* m_owner = nullptr;
    bool m_shownInWindow = false;
    CBaseControl* m_capturedControl = nullptr;
    CBaseControl* m_focusedControl = nullptr;
    CBaseControl* m_hoveredControl = nullptr;
    std::vector<CBaseControl*>* m_currentList = &m_mainList;
    std::vector<CIntRect> m_deferredRects;

private:
    friend class CControlGroup;

    // A group took the control: into the main list, the overlay list and
    // the tab order as the roles say, and into the index.
    void AttachControl(CBaseControl* control, unsigned roles);
    // Clears the capture, focus and hover pointers that refer to the control.
    void DropPointersTo(const CBaseControl* control);
    // The rectangles of the controls that match the address, overlay
    // controls only when asked.
    void CollectChanged(const CParamAddress* address, bool overlayOnly, std::vector<CIntRect>* dirty);

    // Every list only refers; the groups own.
    std::vector<CBaseControl*> m_mainList;
    std::vector<CBaseControl*> m_overlayList; // controls that devices update by themselves
    std::vector<CBaseControl*> m_tabList;
    // Held by pointer: its hash maps are heavy to parse, and every panel includes this header.
    std::unique_ptr<CControlIndex> m_index;

    // The background of the region (buffer coordinates) into the back
    // buffer: copied from the static layer, drawn again first when stale.
    void PaintBackground(const CIntRect& inBuffer);
    // The layer's key for the present state: GetStaticLayerKey with the
    // scroll, the buffer origin and the drawing quality.
    uint64_t CurrentLayerKey() const;
    void RebuildStaticLayer(uint64_t key);

    // Back buffer: the bitmap is selected into the DC and the graphics object
    // draws on the DC; torn down in the reverse order.
    std::unique_ptr<CBitmap> m_backBuffer;
    std::unique_ptr<CDC> m_memDC;
    std::unique_ptr<CGraphics> m_graphics;
    SIZE m_bufferSize{0, 0};
    // The static layer: what DrawBackground paints over the whole buffer,
    // kept between repaints. Made on the first repaint that needs it.
    std::unique_ptr<CBitmap> m_layerBitmap;
    std::unique_ptr<CDC> m_layerDC;
    std::unique_ptr<CGraphics> m_layerGraphics;
    bool m_layerCaching = false;
    bool m_layerValid = false;
    uint64_t m_layerKey = 0;
    // The pictures kept of controls (SetControlCaching): made on the first repaint that uses them.
    struct ControlLayer;
    std::unique_ptr<ControlLayer> m_controlLayer;
    bool m_controlCaching = true;
    // Declared last: destroyed first, while the lists above still exist.
    CControlGroup m_ownControls{*this};
};
