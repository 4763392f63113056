#pragma once

#include "controls/CBaseControl.h"
#include "foundation/types/CColour.h"

#include <cstdint>
#include <string>
#include <vector>

class CZoomableControlPanel;

// A box on a zoomable panel that stands at a model position (the top-left corner; every box is kWidth x
// kHeight model units) and is drawn where the panel's zoom puts it. It is pressed by the left button, moved by
// the arrow keys while pressed and re-placed by 'S'; dragging it is the panel's business. Positions are signed
// so that a move past the left or top edge is seen as negative instead of wrapping. UI thread only.
class CMoveableObjectControl : public CBaseControl {
public:
    static constexpr int32_t kWidth = 100;
    static constexpr int32_t kHeight = 50;
    // Model bounds: beyond kLimitX (kLimitY) a dragged box goes back to kDragX (kDragY), a box moved by a key to
    // kKeyX (kDragY).
    static constexpr int32_t kLimitX = 3000;
    static constexpr int32_t kLimitY = 2000;
    static constexpr int32_t kDragX = 2900;
    static constexpr int32_t kDragY = 1900;
    static constexpr int32_t kKeyX = 2800;
    static constexpr uint32_t kFillColour = 0xFF009CBE;

    // The rectangle is in the panel's content pixels; the parent must be a zoomable panel.
    CMoveableObjectControl(CBaseControlPanel* parent, const CIntRect& rect, const CParamAddress* address);
    ~CMoveableObjectControl() override;

    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    // Stores the position; does not move the rectangle (see PlaceAtPosition).
    void SetPosition(int32_t x, int32_t y)
    {
        m_x = x;
        m_y = y;
    }
    // The rectangle of a box at the model position under the parent's current zoom, in content pixels.
    CIntRect RectAt(int32_t x, int32_t y) const;
    // The same at a given zoom factor, for a box that does not exist yet.
    static CIntRect MapRect(double factor, int32_t x, int32_t y);
    // Gives the box the rectangle of its own position.
    void PlaceAtPosition();

    bool IsPressed() const { return m_pressed; }
    void SetPressed(bool pressed) { m_pressed = pressed; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool GetSnap() const { return m_snap; }
    void SetSnap(bool snap) { m_snap = snap; }
    const std::string& GetName() const { return m_name; }

    // The arrows move a pressed box (snapped, or by 1, by 10 with Ctrl) and keep it within the bounds; 'S'
    // re-places any box under the current zoom. Appends the old and the new rectangle. Other keys do nothing.
    virtual void HandleKey(UINT key, bool ctrlHeld, std::vector<CIntRect>* dirty);
    // The hover (pressed) shade over the rounded box.
    virtual void DrawHoverHighlight(CGraphics* graphics) const;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override;
    CIntRect OnMouseLeave() override;

protected:
    // The box inset by one pixel per 96 dpi, where the fill goes.
    CIntRect FillRect() const;

    bool m_pressed = false;
    std::string m_name;
    CColour m_fillColour{kFillColour};
    CColour m_textColour{0xFFFFFFFF};
    int32_t m_fontSize = 10;

private:
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_previousX = 0;
    int32_t m_previousY = 0;
    bool m_snap = true;
    bool m_selected = false;
    CZoomableControlPanel* m_view = nullptr; // the parent, for the mapping; not owned
};
