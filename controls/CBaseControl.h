#pragma once

#include "controls/CMatchScope.h"
#include "foundation/CObjectProperties.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CIntRect.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseControlPanel;
class CControlGroup;
class CDC;
class CDrawKey;
class CGraphics;

// Mouse events that hosts hand to panels and panels to controls.
enum MouseEventType : int32_t {
    MOUSE_LBUTTONDOWN = 1,
    MOUSE_LBUTTONUP = 2,
    MOUSE_RBUTTONDOWN = 3,
    MOUSE_RBUTTONUP = 4,
    MOUSE_MOVE = 5,
    MOUSE_WHEEL = 6,
    MOUSE_LBUTTONDBLCLK = 7,
    MOUSE_HOVER = 8,
};

// What a control shows of its parameter, as the model last told it.
struct CShownParam {
    CParamValue value;
    bool hidden = false;
    bool available = false;
    bool locked = false;

    friend bool operator==(const CShownParam&, const CShownParam&) = default;
};

// A windowless control drawn by its panel into the panel's back buffer and
// bound to one parameter. It never talks to a device: it reads and changes
// its value through the model's routing, and it is told of changes through
// OnParameterChanged. Draw paints from what Refresh cached and never asks the
// model. Handlers never paint; they return or append the rectangles to
// repaint. UI thread only.
class CBaseControl : public CObjectProperties {
public:
    // Style bit: the control records no undo step for its changes.
    static constexpr int32_t kStyleNoUndo = 0x2;

    CBaseControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 const CParamAddress* address, int32_t style);
    // Clears whatever capture, focus or hover pointer of its panel refers to it.
    ~CBaseControl() override;

    // Re-binds the control (panels do it when another channel or band is
    // selected), has the panel file it under the new address and reads the
    // new parameter's state; does not repaint.
    virtual void SetAddress(const CParamAddress* address);
    // Paints into the back buffer; region is the rectangle being repainted.
    virtual void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) = 0;
    // Paints over what the back buffer holds, without background under it:
    // the panel's overlay repaint. Draw by default; a control that paints
    // only what changed since its last drawing (the meters) overrides it.
    virtual void DrawOverlay(CDC* dc, CGraphics* graphics, const CIntRect* region);
    // Handles one mouse event (point in panel coordinates) and appends the
    // rectangles to repaint.
    virtual void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                         int32_t wheel) = 0;
    // Esc and the arrow keys; returns the rectangle to repaint (empty by default).
    virtual CIntRect OnKey(UINT key, UINT flags);
    // Updates what the control caches from the model (Refresh); returns its
    // redraw rectangle, or an empty one while invisible.
    virtual CIntRect OnParameterChanged(const CParamAddress* address) = 0;
    // Reads from the model everything Draw shows: the bound value, hidden,
    // available, locked; widgets add what else they paint. Returns whether
    // any of it changed. Does not repaint. Panels call it when a control is
    // added and before a full repaint; widgets call it from
    // OnParameterChanged.
    virtual bool Refresh();
    virtual std::string GetClassName() const;
    virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Moves the top-left corner through SetRect, keeping the size.
    void MoveTo(int32_t left, int32_t top);
    // The control's rectangle; controls that paint outside it return the larger area.
    virtual CIntRect GetRedrawRect() const;
    // The control's rectangle; graphs and meters return their plot area.
    virtual CIntRect GetInnerRect() const;
    virtual CIntRect OnMouseLeave();
    virtual CIntRect OnMouseEnter();
    virtual CIntRect OnKillFocus();
    // Its own visible flag, and its group (if any) is shown.
    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible);
    // Whether a changed address concerns this control: all six words equal
    // by default; widgets may match more loosely.
    virtual bool Matches(const CParamAddress* address) const;
    // Where every address that Matches accepts lies: the panel's index asks
    // Matches only inside it. By default the device, channel and object type
    // of the control's address; a widget that matches beyond them widens
    // it. A scope that depends on more than the address must not change
    // without the panel being told (CBaseControlPanel::OnControlRebound).
    virtual CMatchScope GetMatchScope() const;
    virtual void OnEnterKey();
    // Whether ChangeValue records undo steps: unless the style has
    // kStyleNoUndo. Widgets whose style bit 0x2 means something else, and
    // that always record, answer for themselves.
    virtual bool RecordsUndoSteps() const;
    // Whether ChangeValue changes only what the panel shows (a page, a view, a selected channel), which the
    // system file does not keep: such a change does not mark the system modified. No by default.
    virtual bool ChangesViewOnly() const;
    // Adds to the key everything Draw paints from besides what the panel adds itself (its focus and hover, the
    // drawing state, the resolution, the place in the buffer) and answers whether the picture follows from the
    // key alone: the panel may then copy the picture it kept of the control instead of drawing it, for as long as
    // the key stays the same. A control whose Draw reads anything it does not add must answer false, as the
    // default does (drawn at every repaint). Does not paint.
    virtual bool AddDrawKey(CDrawKey* key) const;

    CIntPoint GetTopLeft() const { return CIntPoint(m_rect.left, m_rect.top); }
    CIntRect GetControlRect() const { return m_rect; }
    void SetTooltipText(std::string text) { m_tooltip = std::move(text); }
    const std::string& GetTooltipText() const { return m_tooltip; }
    const CParamAddress& GetAddress() const { return m_address; }
    CBaseControlPanel* GetParent() const { return m_parent; }
    int32_t GetStyle() const { return m_style; }
    bool IsHovered() const { return m_hover; }
    // Whether the user may change the bound parameter now, asked of the
    // model: for input. Drawing uses the cached GetShown().available.
    bool IsParamAvailable() const;
    // The user may not change the parameter now (it is not available); asked
    // of the model, for input.
    bool IsDisabled() const { return !IsParamAvailable(); }
    // What Refresh read last; everything is unset and unavailable before it.
    const CShownParam& GetShown() const { return m_shown; }
    bool HasCapture() const;
    bool IsDragging() const { return m_dragging; }

protected:
    // ---- the outgoing road of a value change ----

    // Changes the bound parameter as the user asked. While the parameter is
    // unavailable nothing happens and false is returned. Otherwise, unless
    // recordUndo is false or RecordsUndoSteps says no, one undo step keeps
    // the value as it was; the new value goes to CCore (sent to the device,
    // repeated on links) and the control's redraw rectangle is appended.
    // Does not change what the control caches or draws: that comes back
    // through OnParameterChanged.
    bool ChangeValue(const CParamValue& newValue, std::vector<CIntRect>* dirty, bool recordUndo = true);

    // A drag is one undo step: BeginDrag takes the panel's capture, the first
    // DragValue records the step and every DragValue sends its value. When
    // the parameter becomes unavailable in the middle of a drag (the device
    // locks or goes away), DragValue ends the drag and gives the capture back
    // instead, so that the panel routes the mouse normally again; it returns
    // false then. EndDrag ends the drag and gives the capture back whether or
    // not the parameter is still available.
    void BeginDrag();
    bool DragValue(const CParamValue& newValue, std::vector<CIntRect>* dirty);
    void EndDrag();

    // Makes this control the panel's captured control; ReleaseCapture gives
    // it back only when this control holds it.
    void TakeCapture();
    void ReleaseCapture();

    CBaseControlPanel* m_parent = nullptr; // not owned
    CParamAddress m_address;
    int32_t m_style = 0;
    CIntRect m_rect;
    bool m_hover = false;
    bool m_visible = true;
    std::string m_tooltip;

private:
    friend class CControlGroup;

    const CControlGroup* m_group = nullptr; // the group that owns it, if any
    CShownParam m_shown;
    bool m_dragging = false;
    bool m_dragUndoRecorded = false;
};
