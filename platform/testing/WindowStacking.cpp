/*
 * Checks that the widget is a window with a parent widget and of type Qt::Tool.
 */
#include "platform/testing/WindowStacking.h"

#include "platform/QtWindows.h"

bool IsKeptAboveOwner(const CWnd& window)
{
    const QWidget* widget = window.GetImpl().widget.data();
    return widget && widget->isWindow() && widget->parentWidget() != nullptr && widget->windowType() == Qt::Tool;
}
