#pragma once

#include "foundation/types/CIntRect.h"
#include "platform/CHostWnd.h"

#include <vector>

class CBaseControlPanel;

// The modeless top-level window in which a device's control panel floats beside the main window, one per open
// panel. It owns nothing but the window: it hands the panel its size, copies the panel's back buffer to the
// screen, forwards the mouse and the keys, and repaints the rectangles the panel's handlers report. When the
// user closes it, it hides and posts WM_PANEL_WINDOW_CLOSED (wparam = this) to its parent; the parent then
// forgets the panel and deletes this object. The panel lives on with its device. UI thread only.
class CControlDialog : public CHostWnd {
public:
    // Child ids of the in-place editors that a panel's value and name fields open over the window.
    static constexpr int kValueEditorId = 1066;
    static constexpr int kNameEditorId = 1067;

    // parent: the main window, owner of the window and receiver of the closing notice.
    explicit CControlDialog(CWnd* parent);
    // Detaches the panel (its host pointer and shown-in-window flag are cleared).
    ~CControlDialog() override;

    // Attaches the panel: its host becomes this window and its shown-in-window flag is set. Call before Create.
    void SetPanel(CBaseControlPanel* panel);
    CBaseControlPanel* GetPanel() const { return m_panel; }

    // Creates the window, titled with the panel's title, with a client area of the panel's preferred size, which
    // is also the smallest size the user can drag it to, kept above its parent and placed a step below and
    // right of the floating window opened last (while that is open). Not shown until ShowWindow. False without
    // a panel.
    bool Create();
    // Takes the panel's title again (after a device was renamed).
    void UpdateTitle();

    // Drops exact duplicates (the first stays), skips rectangles of zero width or height, repaints the rest
    // into the panel's back buffer (only the overlay controls while the model's overlay-redraw flag is set),
    // invalidates them and paints the window before returning. The list is changed.
    void InvalidateRects(std::vector<CIntRect>* list);
    // Repaints the rectangles the panel collected while the model deferred redrawing, and empties that list.
    void FlushDeferredRects();

protected:
    // CWnd
    bool PreTranslateMessage(UINT message, UINT virtualKey, UINT flags) override;

    // CHostWnd
    void OnPaint(CDC* dc, const RECT& clipBox) override;
    void OnSize(int width, int height) override;
    void OnMouse(UINT message, UINT flags, POINT point, int wheelDelta) override;
    void OnKeyDown(UINT virtualKey, UINT flags) override;
    void OnClose() override;

private:
    void Forward(int32_t type, POINT point, UINT flags, int32_t wheel);
    CWnd* FindEditor() const;
    void PlaceBesideTheLast();

    CWnd* m_parent = nullptr;             // not owned
    CBaseControlPanel* m_panel = nullptr; // not owned: the device owns its panel
    bool m_cascaded = false;              // counted among the open floating windows
    int m_wheelRest = 0;                  // wheel units not yet a whole notch
};
