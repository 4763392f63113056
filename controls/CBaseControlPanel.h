#pragma once

#include "core/CParamAddress.h"
#include "core/types/CIntRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseControl;
class CCore;
class CWindow;

// A drawn panel: not a window but an object that a host window (a floating
// panel window or a main view) asks to paint and to handle input. It owns its
// controls through the main list; the overlay and tab lists only refer to
// controls of the main list. UI thread only.
class CBaseControlPanel
{
public:
    // Every field zero or null; the current list is the main list.
    explicit CBaseControlPanel(CCore* owner);
    // Derived panels delete the controls of their main list first.
    virtual ~CBaseControlPanel();

    CBaseControlPanel(const CBaseControlPanel&) = delete;
    CBaseControlPanel& operator=(const CBaseControlPanel&) = delete;

    // Asks every control of the main list that matches the address for its
    // rectangle; the rectangles go to the deferred list while the owner's
    // defer-redraw flag is set, else to dirty. Does not paint.
    virtual void OnParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty);
    // The same over the overlay list (values that devices report by themselves).
    virtual void OnOverlayParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty);
    // The window title of the panel.
    virtual std::string GetTitle() const = 0;
    // The current list: what Redraw paints, focus and tooltips use.
    virtual std::vector<CBaseControl*>* GetControls() { return m_currentList; }

    CCore* GetOwner() const { return m_owner; }
    // The window that shows the panel; set by the host that attaches it.
    CWindow* GetHost() const { return m_host; }
    void SetHost(CWindow* host) { m_host = host; }
    // 1 while a floating window shows the panel.
    bool IsShownInWindow() const { return m_shownInWindow; }
    void SetShownInWindow(bool shown) { m_shownInWindow = shown; }

    // Rectangles collected while defer-redraw was set; the host's flush
    // repaints and empties them.
    std::vector<CIntRect>& GetDeferredRects() { return m_deferredRects; }

    const std::vector<CBaseControl*>& GetMainList() const { return m_mainList; }
    const std::vector<CBaseControl*>& GetOverlayList() const { return m_overlayList; }
    const std::vector<CBaseControl*>& GetTabList() const { return m_tabList; }

protected:
    // Takes the rectangles of the controls in list that match the address.
    void CollectChanged(const std::vector<CBaseControl*>& list, const CParamAddress* address,
                        std::vector<CIntRect>* dirty);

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
    std::vector<CBaseControl*> m_mainList;    // owns the controls (the derived panel deletes them)
    std::vector<CBaseControl*> m_overlayList; // controls of the main list that devices update by themselves
    std::vector<CBaseControl*>* m_currentList = &m_mainList;
    std::vector<CBaseControl*> m_tabList;
    std::vector<CIntRect> m_deferredRects;
};
