#pragma once
// A window of the main dialog that shows one drawn panel: the left and right splitter panes and
// the toolbar strip. It hands the panel its size and paints from the panel's back buffer; it
// never renders controls itself. Without a panel it shows the window's background colour.
// UI thread only.

#include "platform/CHostWnd.h"

class CBaseControlPanel;

class CMainView : public CHostWnd {
public:
    CMainView() = default;
    ~CMainView() override;

    // Shows the panel (null: none); the panel is sized to the view and repainted. The view does
    // not own it.
    void SetPanel(CBaseControlPanel* panel);
    CBaseControlPanel* GetPanel() const { return m_panel; }
    // Lets the panel refresh itself, repaints all of it and invalidates the view.
    void RefreshPanel();

protected:
    // CHostWnd
    void OnPaint(CDC* dc, const RECT& clipBox) override;
    void OnSize(int width, int height) override;

private:
    CBaseControlPanel* m_panel = nullptr;
};
