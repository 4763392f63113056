#pragma once

#include "foundation/types/CIntRect.h"

class CDC;
class CDevice;
class CGraphics;
class CRack;

// A rack as the sidebar and the system monitor draw it: a collapsible group
// of device rows (each row drawn by its family's tile) under a header strip,
// a labelled row of the monitor, and the hit tests that follow that drawing.
// Pixel constants are for 96 dpi and scaled to the screen. UI thread only.
class CRackView {
public:
    // Draws the header and, unless collapsed, every device row under it, and
    // returns the total height. With a null graphics or an all-zero area it
    // only measures. Leaves the graphics' clip as it found it.
    static int DrawSidebar(const CRack& rack, CDC* dc, CGraphics* graphics, const CIntRect& area);
    // The rack's label in the system monitor: a translucent rounded strip
    // with the name in white.
    static void DrawMonitorHeader(const CRack& rack, CGraphics& graphics, const CIntRect& rect);
    // Whether the point lies in the header strip (edges included) of the
    // rack drawn with its top edge at rackRect.
    static bool HitTestHeader(int x, int y, const CIntRect& rackRect);
    // The device whose row holds the point. runningRect is the rack's top
    // edge; its top moves down past the header and every row walked, so a
    // miss leaves it at the next rack's top. A point on the line between two
    // rows belongs to the upper one.
    static CDevice* FindDeviceAt(const CRack& rack, int x, int y, CIntRect& runningRect);
    // The row rectangle of the device, all zero when it is not in this rack
    // or the rack is collapsed; runningRect moves as in FindDeviceAt and stays
    // at the found row's top.
    static void GetDeviceRect(const CRack& rack, CIntRect& result, const CDevice* device, CIntRect& runningRect);

    // The expand button and the name area within a header rectangle.
    static void GetExpandButtonRect(CIntRect& result, const CIntRect& headerRect);
    static void GetNameRect(CIntRect& result, const CIntRect& headerRect);
    // Height of a rack's header at the screen's resolution.
    static int GetHeaderHeight();

private:
    static void DrawSidebarHeader(const CRack& rack, CGraphics& graphics, const CIntRect& header);
    // The device's row height, measured without drawing.
    static int MeasureRow(CDevice* device);
};
