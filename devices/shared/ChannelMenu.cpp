/*
 * Maps the shared command numbers to menu texts, builds the pop-up and shows it at the cursor. The
 * chosen item id is turned back into a command number by subtracting kIdBase.
 */
#include "devices/shared/ChannelMenu.h"

#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CursorPos.h"

namespace ChannelMenu {

const char* CommandText(int command)
{
    switch (command) {
    case kLoadOutput:
        return "Load Output Channel Settings";
    case kSaveOutput:
        return "Save Output Channel Settings";
    case kCopyInput:
        return "Copy Input Channel";
    case kCopyOutput:
        return "Copy Output Channel";
    case kCopyDevice:
        return "Copy Device";
    case kPasteInput:
        return "Paste Input Channel";
    case kPasteOutput:
        return "Paste Output Channel";
    case kPasteDevice:
        return "Paste Device";
    case kPasteInputEQ:
        return "Paste Input Channel EQ Only";
    case kPasteInputDEQ:
        return "Paste Input Channel DEQ Only";
    case kPasteOutputEQ:
        return "Paste Output Channel EQ + Xover Only";
    default:
        // Unknown numbers give an empty string, not null, so a caller's text function can fall
        // back to it safely.
        return "";
    }
}

void Build(CMenu& menu, const std::vector<int>& items, const std::function<const char*(int)>& text)
{
    menu.CreatePopupMenu();
    for (int command : items) {
        if (command == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, kIdBase + unsigned(command), text(command));
    }
}

int Run(const std::vector<int>& items, const std::function<const char*(int)>& text)
{
    // An empty list returns before any menu is created or shown.
    if (items.empty())
        return 0;
    CMenu menu;
    Build(menu, items, text);
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = CModalService::Get().TrackPopupMenu(menu, cursor.x, cursor.y, nullptr);
    // Any result not above kIdBase, 0 included, gives 0; 35008 gives back 8.
    return chosen > kIdBase ? int(chosen - kIdBase) : 0;
}

} // namespace ChannelMenu
