#pragma once

#include "controls/CEditHelper.h"
#include "controls/CScrollableBaseControlPanel.h"
#include "platform/CFont.h"

#include <cstdint>
#include <string>

class CDevice;
class CRack;

// The left pane: the racks of the system one under the other, each a header strip and, unless collapsed, one
// row per device (CRackView draws both, the rows through each family's tile). It keeps the current device
// (outlined and tinted), moves a dragged device up and down within its rack and into the neighbouring racks,
// collapses and expands racks, renames a rack in place and opens a device's panel on a double click. It holds
// no controls. Content coordinates run from the top of the first rack; the scroll position shifts them into
// the view. CCore creates it with itself as owner and deletes it. UI thread only.
class CSidebarView : public CScrollableBaseControlPanel {
public:
    explicit CSidebarView(CCore* owner);
    ~CSidebarView() override;

    // Index of the current device in the model's device list (not per rack). One not below the device count
    // is first pulled back to count - 1, so it reads -1 with no devices.
    int32_t GetCurrentDeviceIndex() const;
    void SetCurrentDeviceIndex(int32_t index) { m_currentDeviceIndex = index; }
    // The first rack holding the current device; null with no devices or when no rack holds it.
    CRack* GetCurrentRack() const;
    // Makes the device current and asks for the toolbar to be refreshed. Nothing while a device is dragged;
    // a device not in the model leaves the index as it is.
    void SetCurrentDevice(CDevice* device);

    // The first rack holding the device, null when none does.
    CRack* FindRackOfDevice(const CDevice* device) const;
    // The rack's index in the model's rack list, 0 when it is not there.
    int32_t GetRackIndex(const CRack* rack) const;
    // The height of every rack together: the content height.
    int32_t GetTotalHeight() const;
    // The rack's header strip in content coordinates, across the whole view.
    CIntRect GetRackHeaderRect(int32_t rackIndex) const;
    // The device's row in content coordinates; empty when it is in no rack or its rack is collapsed.
    CIntRect GetDeviceRowRect(const CDevice* device) const;

    // Opens the name editor over the name of the rack that the rename index names. Nothing without a host
    // window or with no rack named.
    void BeginRackRename();
    // Index of the rack whose name is being edited, -1 when none.
    int32_t GetRenameIndex() const { return m_renameIndex; }
    void SetRenameIndex(int32_t index) { m_renameIndex = index; }
    CEditHelper& GetNameEditor() { return m_nameEditor; }
    // The device a press took hold of, null when none is being dragged.
    CDevice* GetDraggedDevice() const { return m_draggedDevice; }

    // CScrollableBaseControlPanel
    CIntRect Redraw(const CIntRect* region, bool returnRegion, bool drawBackground) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void OnEditEnd(bool commit) override;
    std::string GetTitle() const override;
    std::string GetTooltipText(CIntPoint point) const override;
    SIZE GetContentSize() const override;
    void DrawBackground(const CIntRect* rect) override;

private:
    // What lies under a content point: a rack's header strip, a device's row, or neither.
    struct Hit {
        CRack* header = nullptr;
        CDevice* device = nullptr;
    };
    Hit ItemAt(const CIntPoint& content) const;
    // A rack header as the mouse and the editor use it: in view coordinates, and clear of the vertical bar.
    CIntRect GetHeaderHitRect(int32_t rackIndex) const;
    // The width racks are drawn across: the view less the vertical bar while it shows.
    int32_t GetRackWidth() const;
    void DragTo(int32_t contentY, const Hit& hit, std::vector<CIntRect>* dirty);
    // Puts the device into the rack at the index and tells the other panes; the system is modified.
    void MoveDevice(CDevice* device, CRack* from, CRack* to, std::size_t index);
    void OnHeaderPress(CRack* rack, const CIntPoint& point);
    void Post(UINT message) const;
    static void Append(std::vector<CIntRect>* dirty, const CIntRect& rect);

    mutable int32_t m_currentDeviceIndex = 0;
    CDevice* m_draggedDevice = nullptr; // not owned
    int32_t m_renameIndex = -1;
    CEditHelper m_nameEditor;
    CFont m_editorFont;
};
