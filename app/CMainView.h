#pragma once
// A window of the main dialog that shows one drawn panel: the left and right splitter panes and
// the toolbar strip. It owns no content: it hands the panel its size, paints from the panel's back
// buffer, turns mouse and key messages into the panel's event calls, repaints and invalidates the
// rectangles the panel returns, and serves the panel's tooltips. Rendering happens only in the
// panel's Redraw, for the rectangles that changed. Without a panel it shows the window's
// background colour and ignores input. UI thread only.

#include "foundation/types/CIntRect.h"
#include "platform/CHostWnd.h"

#include <string>
#include <vector>

class CBaseControlPanel;

class CMainView : public CHostWnd {
public:
    // Tooltip texts are cut to this many characters.
    static constexpr size_t kMaxTooltipChars = 79;

    CMainView() = default;
    ~CMainView() override;

    // Shows the panel (null: none): the panel's host becomes this view and it is sized to the
    // view, which repaints it. The view does not own it.
    void SetPanel(CBaseControlPanel* panel);
    CBaseControlPanel* GetPanel() const { return m_panel; }
    // Lets the panel refresh what it caches, repaints all of it and invalidates the view.
    void RefreshPanel();
    // Repaints each rectangle of non-zero width and height into the panel's back buffer, once however
    // often it is listed, and invalidates it; when any was, the view is painted before the call returns.
    void RedrawRects(const std::vector<CIntRect>& rects);
    // Repaints the rectangles the panel collected while redrawing was deferred, each once (later
    // duplicates and all-zero rectangles dropped), and empties the panel's list.
    void FlushDeferredRects();

    // The panel's tooltip at the point, cut to kMaxTooltipChars characters (never inside a
    // character); empty shows none.
    std::string GetTooltipText(POINT point) override;

protected:
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // CWnd
    bool PreTranslateMessage(UINT message, UINT virtualKey, UINT flags) override;
    // CHostWnd
    void OnPaint(CDC* dc, const RECT& clipBox) override;
    void OnSize(int width, int height) override;
    void OnMouse(UINT message, UINT flags, POINT point, int wheelDelta) override;
    void OnKeyDown(UINT virtualKey, UINT flags) override;

private:
    CBaseControlPanel* m_panel = nullptr;
};
