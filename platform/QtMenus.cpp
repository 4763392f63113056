/*
 * Builds Qt menus and menu bars from CMenu item lists: separators stay separators, items with a
 * sub-menu become QMenus and all others become actions tagged with their command id. Each sub-menu
 * is filled at once and again each time it is about to show, after its owner has had
 * WM_INITMENUPOPUP to update it. Chosen commands either go to the owner as WM_COMMAND or are read
 * back by the caller through CommandOf.
 */
#include "platform/QtMenus.h"

#include "platform/CWnd.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace PlatformQt {

namespace {

// The property under which each action keeps its command id, so that CommandOf can recover it from
// whichever action was chosen.
constexpr const char* kCommandProperty = "sonderaCommand";

// Opening a sub-menu: its owner may change or rebuild it first.
void Refill(QMenu* qmenu, CMenu* menu, CWnd* owner, int position, bool sendCommands)
{
    // wParam carries the CMenu and lParam the sub-menu's index in its parent. This is sent before
    // the rebuild so that the owner's changes to checks, enabling or items show. With no owner,
    // the menu is only rebuilt.
    if (owner)
        owner->SendMessage(WM_INITMENUPOPUP, WPARAM(menu), LPARAM(position));
    FillQMenu(qmenu, menu, owner, sendCommands);
}

} // namespace

UINT CommandOf(const QAction* action)
{
    if (!action)
        return 0;
    QVariant v = action->property(kCommandProperty);
    // Actions never tagged, such as a sub-menu's own entry, give 0.
    return v.isValid() ? UINT(v.toUInt()) : 0;
}

void FillQMenu(QMenu* qmenu, CMenu* menu, CWnd* owner, bool sendCommands)
{
    // Cleared first so that refilling on each opening replaces the items rather than appending
    // them again.
    qmenu->clear();
    const auto& items = menu->GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const CMenu::Item& item = items[i];
        if (item.separator) {
            qmenu->addSeparator();
            continue;
        }
        QString text = QString::fromStdString(item.text);
        if (item.subMenu) {
            QMenu* sub = qmenu->addMenu(text);
            CMenu* model = item.subMenu.get();
            const int position = int(i);
            // The connection has sub as its context, so it ends when sub is destroyed. The
            // captured model pointer must stay valid for as long as the Qt menu can open.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, model, owner, position, sendCommands] {
                Refill(sub, model, owner, position, sendCommands);
            });
            // Filled now as well, so the sub-menu has its items before its first opening.
            FillQMenu(sub, model, owner, sendCommands);
            continue;
        }
        QAction* action = qmenu->addAction(text);
        action->setProperty(kCommandProperty, item.id);
        // Without sendCommands, nothing is connected and the caller reads the chosen action
        // itself.
        if (sendCommands && owner) {
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, qmenu,
                             [owner, id] { owner->SendMessage(WM_COMMAND, id, 0); });
        }
        action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
        // Only checked items are made checkable, so unchecked ones show no check box.
        action->setCheckable(item.state & MF_CHECKED);
        action->setChecked(item.state & MF_CHECKED);
    }
}

void FillMenuBar(QMenuBar* bar, CMenu* menu, CWnd* owner)
{
    bar->clear();
    const auto& items = menu->GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const CMenu::Item& item = items[i];
        // A top-level entry with no sub-menu becomes a plain action on the bar.
        if (!item.subMenu) {
            QAction* action = bar->addAction(QString::fromStdString(item.text));
            action->setProperty(kCommandProperty, item.id);
            if (owner) {
                const UINT id = item.id;
                QObject::connect(action, &QAction::triggered, bar,
                                 [owner, id] { owner->SendMessage(WM_COMMAND, id, 0); });
            }
            continue;
        }
        QMenu* sub = bar->addMenu(QString::fromStdString(item.text));
        CMenu* model = item.subMenu.get();
        const int position = int(i);
        QObject::connect(sub, &QMenu::aboutToShow, sub,
                         [sub, model, owner, position] { Refill(sub, model, owner, position, true); });
        FillQMenu(sub, model, owner, true);
    }
}

} // namespace PlatformQt
