#pragma once
// A menu: items with command ids, separators and sub-menus; each item enabled or grayed,
// checked or not, with a label (a tab separates the shortcut text: "Save\tCtrl+S"). A menu is a
// description that windows show: a top-level window's menu bar, or a pop-up at the cursor.
// Just before a pop-up (or a menu-bar entry, or a sub-menu) opens, its owner is sent
// WM_INITMENUPOPUP (wParam = the CMenu*, lParam = its position in its parent), so items can be
// enabled, checked, re-labelled or rebuilt then. A chosen item sends WM_COMMAND (wParam = id)
// to the owner. Positions count from 0. UI thread only.

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWnd;

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Both make the menu empty; the two kinds differ only in how windows show them.
    bool CreateMenu();
    bool CreatePopupMenu();
    // The menu resources/menus/<id>.json (see resources/README.md); false when missing or malformed.
    bool LoadMenu(std::uint32_t id);
    // A menu from JSON text: {"items": [{"text": "&File", "items": [{"id": 57600, "text": "New\tCtrl+N"},
    // {"separator": true}, ...]}, ...]}; items may carry "grayed" and "checked".
    bool LoadFromJson(const std::string& json, std::string* error = nullptr);

    // A command item (MF_STRING with MF_GRAYED, MF_CHECKED) or a separator (MF_SEPARATOR).
    bool AppendMenu(UINT flags, UINT id = 0, const std::string& text = {});
    // Appends a sub-menu and returns it; the menu owns it.
    CMenu* AppendSubMenu(const std::string& text);
    bool InsertMenu(UINT position, UINT flags, UINT id, const std::string& text);
    // item is a command id (MF_BYCOMMAND, searched in sub-menus too) or a position (MF_BYPOSITION).
    bool DeleteMenu(UINT item, UINT flags);
    bool RemoveMenu(UINT item, UINT flags) { return DeleteMenu(item, flags); }
    void RemoveAll();

    int GetMenuItemCount() const;
    // The command id at the position; 0 for a separator, 0xFFFFFFFF for a sub-menu or no item.
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    // Return the previous state (MF_GRAYED / MF_CHECKED), or 0xFFFFFFFF when there is no such item.
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    bool ModifyMenu(UINT item, UINT flags, UINT newId, const std::string& text);
    std::string GetMenuString(UINT item, UINT flags) const;
    // True when id is an enabled command of this menu or its sub-menus.
    bool IsEnabledCommand(UINT id) const;

    // Shows the menu as a pop-up at the screen point. With TPM_RETURNCMD the chosen id is returned
    // (0 when dismissed) and nothing is sent; without it the choice is sent as WM_COMMAND to owner and
    // the result is nonzero when something was chosen. Goes through the modal service.
    UINT TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

    struct Item {
        UINT id = 0;
        UINT state = 0; // MF_GRAYED, MF_CHECKED
        bool separator = false;
        std::string text;
        std::unique_ptr<CMenu> subMenu;
    };
    const std::vector<Item>& GetItems() const { return m_items; }

private:
    Item* Find(UINT item, UINT flags, CMenu** owner = nullptr);
    const Item* Find(UINT item, UINT flags) const;

    std::vector<Item> m_items;
};
