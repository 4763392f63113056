#pragma once
// A scrollable panel of counting controls over a content of a given size, for the scrolling tests.

#include "controls/CScrollableBaseControlPanel.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "tests/controls/TestPanel.h"

#include <memory>

// Hands the panel one mouse event at a window point, as a host does; returns what it asks to repaint.
inline std::vector<CIntRect> SendMouse(CBaseControlPanel& panel, int32_t type, int x, int y, int32_t wheel = 0)
{
    std::vector<CIntRect> dirty;
    const CIntPoint p(x, y);
    panel.OnMouse(type, &p, 0, &dirty, wheel);
    return dirty;
}

class ScrollPanel : public CScrollableBaseControlPanel {
public:
    explicit ScrollPanel(SIZE content, CCore* owner = nullptr) : CScrollableBaseControlPanel(owner), content(content) {}

    CountingControl* Add(const CIntRect& rect, uint32_t argb = 0xFF00C000, bool tab = false)
    {
        return AddControl(std::make_unique<CountingControl>(this, rect, CParamAddress(), argb),
                          tab ? CControlGroup::kTabStop : CControlGroup::kPlain);
    }
    void Show(int width, int height) { Resize(width, height, CDC::GetScreenDC()); }
    std::vector<CIntRect> Mouse(int32_t type, int x, int y, int32_t wheel = 0)
    {
        return SendMouse(*this, type, x, y, wheel);
    }
    std::vector<CIntRect> Key(UINT key)
    {
        std::vector<CIntRect> dirty;
        OnKeyDown(key, 0, &dirty);
        return dirty;
    }
    // What the window shows at a window point: the back buffer as Blit copies it.
    uint32_t WindowPixel(int x, int y)
    {
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(nullptr, GetViewSize().cx, GetViewSize().cy);
        screen.SelectObject(&bitmap);
        const CIntRect all(0, 0, GetViewSize().cx, GetViewSize().cy);
        Blit(&screen, &all);
        const uint32_t pixel = screen.GetPixelARGB(x, y);
        screen.SelectObject(nullptr);
        return pixel;
    }
    // Repaints the rectangles as a host does and returns the window rectangles it would invalidate.
    std::vector<CIntRect> Repaint(const std::vector<CIntRect>& dirty)
    {
        std::vector<CIntRect> invalidated;
        for (const CIntRect& r : dirty)
            invalidated.push_back(Redraw(&r, true, true));
        return invalidated;
    }

    using CBaseControlPanel::SetPreferredSize;

    SIZE content;

    // CScrollableBaseControlPanel
    SIZE GetContentSize() const override { return content; }
    std::string GetTitle() const override { return "Scroll"; }
    uint32_t GetBackgroundColour() const override { return 0xFF202020; }
};
