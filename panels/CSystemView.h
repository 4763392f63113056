#pragma once

#include "controls/CZoomableControlPanel.h"

#include <cstdint>
#include <vector>

class CMACAddress;
class CModuleObjectControl;

// The system canvas: one movable box per switched-on module object, arranged by dragging (snapping to the
// 10-unit grid when snap is on, stopping flush against other boxes) or with the arrow keys, zoomed with the
// wheel about the cursor, fitted with 'S', its dot grid toggled with 'G' and snap with 'L'. Positions stay
// within the model bounds (0..2900 x 0..1900 after a drag). The boxes live as long as the model's module
// objects, whether or not the view is shown. CCore creates it with itself as owner and deletes it. UI thread
// only.
class CSystemView : public CZoomableControlPanel {
public:
    static constexpr UINT kKeyGrid = 'G';
    static constexpr UINT kKeySnap = 'L';
    static constexpr UINT kKeyFit = 'S';

    explicit CSystemView(CCore* owner);
    ~CSystemView() override;

    // Makes the box of a module object at the first free place from the top-left, named from the model; the
    // MAC address is not used. Posts WM_REFRESH_RIGHT_PANE.
    void AddModuleObject(int32_t deviceKey, const CMACAddress& mac, int32_t objectIndex);
    // Deletes the box of one module object (nothing when it has none) and sends WM_REFRESH_RIGHT_PANE.
    void RemoveModuleObject(int32_t deviceKey, const CMACAddress& mac, int32_t objectIndex);
    // Deletes every box of the device key and sends WM_REFRESH_RIGHT_PANE.
    void RemoveDeviceObjects(int32_t deviceKey);
    // Where a new box goes, in content pixels: the first place down the left edge that touches no box.
    CIntRect FindFreeObjectRect() const;

    // Draws each box's level bars over the back buffer, through its device family's tile (a family without them
    // draws none), and invalidates them in the window; returns the rectangles drawn, in view pixels. Nothing
    // without a back buffer. UI thread only.
    std::vector<CIntRect> RedrawModuleMeters();

    const std::vector<CModuleObjectControl*>& GetBoxes() const { return m_boxes; }
    bool IsSnapOn() const { return m_snap; }
    bool IsGridShown() const { return m_gridOn; }
    bool IsDraggingBox() const { return m_dragging; }

    // CZoomableControlPanel
    void ComputeFitZoom() override;
    void ResetZoom() override;
    SIZE GetContentSize() const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty) override;
    CIntRect Redraw(const CIntRect* region, bool returnRegion, bool drawBackground) override;
    std::string GetTitle() const override;

private:
    // Keeps a position within the model bounds a drag may reach.
    static void ClampToBounds(int32_t& x, int32_t& y);
    // Every box to the rectangle of its position under the current zoom.
    void PlaceBoxes();
    void MoveDraggedBox(const CIntPoint& point, std::vector<CIntRect>* dirty);
    void SelectNext(bool keepCurrent);
    void Send(UINT message) const;

    std::vector<CModuleObjectControl*> m_boxes; // observing; the panel's control group owns them
    bool m_snap = false;
    bool m_gridOn = true;
    bool m_dragging = false;
    bool m_ctrlHeld = false;
    CModuleObjectControl* m_dragged = nullptr;
    int32_t m_dragStartX = 0;
    int32_t m_dragStartY = 0;
    CIntPoint m_dragStartPoint;
};
