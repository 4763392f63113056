#include "platform/WindowImage.h"

#include "platform/CWnd.h"
#include "platform/QtMenus.h"
#include "platform/QtWindows.h"

#include <QMenu>

#include <QPixmap>
#include <QString>
#include <QWidget>

bool SaveWindowImage(const CWnd& window, const std::filesystem::path& path)
{
    QWidget* widget = window.GetImpl().widget.data();
    if (!widget)
        return false;
    // A top-level window is grabbed with its frame widget, which holds the client and children.
    return widget->grab().save(QString::fromStdString(path.string()), "PNG");
}

bool SaveMenuImage(CMenu& menu, const std::filesystem::path& path)
{
    QMenu popup;
    PlatformQt::FillQMenu(&popup, &menu, nullptr);
    popup.ensurePolished();
    popup.adjustSize();
    return popup.grab().save(QString::fromStdString(path.string()), "PNG");
}
