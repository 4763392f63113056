#pragma once

#include "core/types/CIntRect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCore;
class CDC;
class CDevice;
class CGraphics;
class CXPArchive;

// A named, ordered group of devices; every device of the system sits in one
// rack. The rack does not own its devices (CCore does). It draws itself as a
// collapsible group of the sidebar and as a labelled row of the system
// monitor, and hit-tests those drawings. Pixel constants are for 96 dpi and
// scaled to the screen. UI thread only.
class CRack
{
public:
    // Named "Rack", empty, expanded. The owner is asked for devices by key
    // when a rack is loaded.
    explicit CRack(CCore* owner);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsCollapsed() const { return m_collapsed != 0; }
    void SetCollapsed(bool collapsed) { m_collapsed = collapsed ? 1 : 0; }
    // Kept only to be written back unchanged.
    std::uint8_t GetReserved() const { return m_reserved; }

    // Rows in sidebar order.
    const std::vector<CDevice*>& GetDevices() const { return m_devices; }
    void AddDevice(CDevice* device);
    // Inserts at `index`, or appends when the index is past the end.
    void InsertDevice(std::size_t index, CDevice* device);
    // Removes the first entry equal to the pointer; false when it is not here.
    bool RemoveDevice(const CDevice* device);
    // Index of the device's row, -1 when it is not in this rack.
    std::int32_t IndexOfDevice(const CDevice* device) const;

    // Version 1: name, collapsed and reserved bytes, then the device keys in
    // row order. Loading looks each key up in the owner and skips keys that
    // name no device, so devices must be loaded first. A record of another
    // version leaves the rack as it was; archive failures end the record
    // quietly. Never throws.
    void Serialize(CXPArchive& ar);

    // Draws the header and, unless collapsed, every device row under it, and
    // returns the total height. With a null graphics or an all-zero area it
    // only measures. Leaves the graphics' clip as it found it.
    int DrawSidebar(CDC* dc, CGraphics* graphics, const CIntRect& area);
    // The rack's label in the system monitor: a translucent rounded strip
    // with the name in white.
    void DrawMonitorHeader(CGraphics& graphics, const CIntRect& rect) const;
    // This rack when the point lies in its header strip (edges included) of
    // the rack drawn with its top edge at rackRect; else null.
    CRack* HitTestHeader(int x, int y, const CIntRect& rackRect);
    // The device whose row holds the point. runningRect is the rack's top
    // edge; its top moves down past the header and every row walked, so a
    // miss leaves it at the next rack's top. A point on the line between two
    // rows belongs to the upper one.
    CDevice* FindDeviceAt(int x, int y, CIntRect& runningRect);
    // The row rectangle of the device, all zero when it is not in this rack
    // or the rack is collapsed; runningRect moves as in FindDeviceAt and stays
    // at the found row's top.
    void GetDeviceRect(CIntRect& result, const CDevice* device, CIntRect& runningRect);

    // The expand button and the name area within a header rectangle.
    static void GetExpandButtonRect(CIntRect& result, const CIntRect& headerRect);
    static void GetNameRect(CIntRect& result, const CIntRect& headerRect);
    // Height of a rack's header at the screen's resolution.
    static int GetHeaderHeight();

private:
    void DrawSidebarHeader(CGraphics& graphics, const CIntRect& header) const;
    // The device's row height, measured without drawing.
    static int MeasureRow(CDevice* device);

    CCore* m_owner = nullptr;
    std::vector<CDevice*> m_devices;
    std::string m_name = "Rack";
    std::uint8_t m_collapsed = 0;
    std::uint8_t m_reserved = 0;
};
