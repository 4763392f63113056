#pragma once
// Internal to platform/: shows CMenu descriptions as Qt menus. A Qt menu is rebuilt from its CMenu
// each time it is about to open, after the owner has been sent WM_INITMENUPOPUP.

#include "platform/CMenu.h"

class QAction;
class QMenu;
class QMenuBar;

namespace PlatformQt {

// Fills qmenu from menu now; its sub-menus refill themselves when they open. With sendCommands a
// chosen item sends WM_COMMAND to owner; otherwise the caller reads the chosen action.
void FillQMenu(QMenu* qmenu, CMenu* menu, CWnd* owner, bool sendCommands = false);
// Menu-bar entries for the menu's sub-menus; each refills itself when it opens. A chosen command
// is sent to owner as WM_COMMAND.
void FillMenuBar(QMenuBar* bar, CMenu* menu, CWnd* owner);
// The command id an action stands for, or 0.
UINT CommandOf(const QAction* action);

} // namespace PlatformQt
