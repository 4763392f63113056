#pragma once
// A splitter of two side-by-side panes (columns 0 and 1) with a draggable bar between them. The
// left pane opens at its ideal width and cannot be dragged narrower than its minimum; the right
// pane takes what is left, and widening the splitter widens the right pane. UI thread only.

#include "platform/CWnd.h"

class CSplitterWnd : public CWnd {
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    bool Create(CWnd* parent, const RECT& rect, int id);
    // Moves pane (a window already created elsewhere) into column 0 or 1.
    bool SetPane(int column, CWnd* pane);
    CWnd* GetPane(int column) const;
    void SetColumnInfo(int column, int idealWidth, int minWidth);
    void GetColumnInfo(int column, int& currentWidth, int& minWidth) const;
    // Applies the ideal widths now.
    void RecalcLayout();

private:
    CWnd* m_panes[2] = {nullptr, nullptr};
    int m_ideal[2] = {0, 0};
    int m_min[2] = {0, 0};
};
