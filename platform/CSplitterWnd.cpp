/*
 * Wraps a horizontal QSplitter whose panes cannot be collapsed, and moves panes created elsewhere
 * into it. The remembered ideal and minimum widths for each column are applied whenever a pane or
 * column setting changes, but only once both panes exist.
 */
#include "platform/CSplitterWnd.h"

#include "platform/QtDrawing.h"
#include "platform/QtWindows.h"

#include <QSplitter>

namespace {
QSplitter* Splitter(const CWnd& wnd)
{
    return qobject_cast<QSplitter*>(wnd.GetImpl().widget.data());
}
} // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

bool CSplitterWnd::Create(CWnd* parent, const RECT& rect, int id)
{
    if (IsWindow() || !parent || !parent->IsWindow())
        return false;
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(4);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: #282828; }"));
    PlatformQt::AttachWidget(*this, splitter, nullptr, parent, id);
    splitter->setGeometry(PlatformQt::ToQRect(rect));
    splitter->show();
    return true;
}

bool CSplitterWnd::SetPane(int column, CWnd* pane)
{
    QSplitter* splitter = Splitter(*this);
    if (!splitter || column < 0 || column > 1 || !pane || !pane->IsWindow())
        return false;
    QWidget* widget = pane->GetImpl().widget.data();
    // The pane's recorded parent follows its widget, which the splitter takes over.
    pane->GetImpl().parent = this;
    // Column 0 goes before whatever column 1 holds.
    if (column == 0)
        splitter->insertWidget(0, widget);
    else
        splitter->addWidget(widget);
    m_panes[column] = pane;
    // Only column 1 stretches, so extra width from resizing the splitter goes to the right pane.
    splitter->setStretchFactor(splitter->indexOf(widget), column == 1 ? 1 : 0);
    // A minimum width set through SetColumnInfo before the pane arrived is applied here.
    widget->setMinimumWidth(m_min[column]);
    widget->show();
    RecalcLayout();
    return true;
}

CWnd* CSplitterWnd::GetPane(int column) const
{
    return column >= 0 && column <= 1 && m_panes[column] && m_panes[column]->IsWindow() ? m_panes[column] : nullptr;
}

void CSplitterWnd::SetColumnInfo(int column, int idealWidth, int minWidth)
{
    if (column < 0 || column > 1)
        return;
    m_ideal[column] = idealWidth;
    m_min[column] = minWidth;
    if (CWnd* pane = GetPane(column))
        pane->GetImpl().widget->setMinimumWidth(minWidth);
    RecalcLayout();
}

void CSplitterWnd::GetColumnInfo(int column, int& currentWidth, int& minWidth) const
{
    // The outputs are zeroed first. A column without a pane reports a current width of 0, and a
    // bad column reports 0 for both values.
    currentWidth = minWidth = 0;
    if (column < 0 || column > 1)
        return;
    minWidth = m_min[column];
    if (CWnd* pane = GetPane(column))
        currentWidth = pane->GetImpl().widget->width();
}

void CSplitterWnd::RecalcLayout()
{
    QSplitter* splitter = Splitter(*this);
    if (!splitter || !GetPane(0) || !GetPane(1))
        return;
    // The handle's width is taken off before the space is shared. With a splitter 804 wide and a
    // 4-pixel handle, ideal 200 and minimum 150 give sizes 200 and 600. An ideal below the minimum
    // is raised to it.
    int total = splitter->width() - splitter->handleWidth();
    int left = std::max(m_ideal[0], m_min[0]);
    splitter->setSizes({left, std::max(0, total - left)});
}
