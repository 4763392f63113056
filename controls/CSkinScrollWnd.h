#pragma once
// A frame that gives an existing window skinned scroll bars (CSkinScrollBar) instead of the system's.
// The frame takes the window's place and id in its parent and shows; the window moves into the
// frame's clipping child "LIMIT" (id 200), beside a horizontal bar (id 100) and a vertical bar
// (id 101). The window keeps doing its own scrolling: it reports its scroll state when sent
// SBM_GETSCROLLINFO (a window that answers 0 has no such bar, and then none is shown), and the
// bars' WM_VSCROLL and WM_HSCROLL reach it unchanged. The frame polls that state every 500 ms and
// after each scroll message. Destroying the frame, or Unwrap, puts the window back where it was;
// the wrapped window's object must outlive the frame.
// UI thread only.

#include "platform/CHostWnd.h"

#include <memory>

class CSkinScrollBar;

namespace Gdiplus {
class Bitmap;
}

class CSkinScrollWnd : public CHostWnd {
public:
    static constexpr int kHorizontalBarId = 100;
    static constexpr int kVerticalBarId = 101;
    static constexpr int kLimitId = 200;
    static constexpr UINT kPollTimer = 100;
    static constexpr UINT kPollMs = 500;
    // Where the corner square shows when both bars do.
    enum Corner { CornerNone = 0, CornerLeft = 1, CornerRight = 2 };

    CSkinScrollWnd();
    ~CSkinScrollWnd() override;

    // Takes window's place in its parent and moves it inside; the skin is not owned. False when the
    // window has no parent or a frame could not be made.
    bool Wrap(CWnd* window, const Gdiplus::Bitmap* skin);
    // Puts the window back into its former parent at the frame's rectangle; the frame goes.
    void Unwrap();
    CWnd* GetWrapped() const { return m_wrapped; }
    CSkinScrollBar* GetHorizontalBar() const { return m_horizontal.get(); }
    CSkinScrollBar* GetVerticalBar() const { return m_vertical.get(); }
    CHostWnd* GetLimit() const { return m_limit.get(); }
    Corner GetCorner() const { return m_corner; }
    // Puts the vertical bar on the left (for windows laid out right to left).
    void SetLeftScrollBar(bool left);

    // Asks the wrapped window for its scroll state and brings the bars (and, when a bar comes or
    // goes, the layout) in step.
    void SyncScrollInfo();

protected:
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    // CHostWnd
    void OnPaint(CDC* dc, const RECT& clipBox) override;
    void OnSize(int width, int height) override;

private:
    // Whether the wrapped window has the bar; info is filled when it has.
    bool QueryScrollInfo(int bar, SCROLLINFO& info) const;
    void OnRelayout(bool vertical, bool left);
    void ForwardScroll(UINT message, WPARAM wParam);

    CWnd* m_wrapped = nullptr;
    CWnd* m_formerParent = nullptr;
    const Gdiplus::Bitmap* m_skin = nullptr;
    int m_thickness = 15;
    std::unique_ptr<CHostWnd> m_limit;
    std::unique_ptr<CSkinScrollBar> m_horizontal;
    std::unique_ptr<CSkinScrollBar> m_vertical;
    bool m_forwarding = false;
    bool m_leftSide = false;
    bool m_hasVertical = false;
    bool m_hasHorizontal = false;
    Corner m_corner = CornerNone;
};
