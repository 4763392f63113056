#pragma once

#include <functional>
#include <vector>

class CMenu;

// The channel menu that the four-input, eight-output families open on a right click in a channel strip or an EQ
// graph: the command numbers both families share, their texts, and showing the menu. Each family decides which
// items to offer and runs the chosen one through CDevice::OnContextCommand.
namespace ChannelMenu {

// Command numbers; the menu item ids are these plus kIdBase. 0 in an item list stands for a separator.
enum Command : int {
    kLoadOutput = 1,
    kSaveOutput = 2,
    kCopyInput = 3,
    kCopyOutput = 4,
    kCopyDevice = 5,
    kPasteInput = 6,
    kPasteOutput = 7,
    kPasteDevice = 8,
    kPasteInputEQ = 9,
    kPasteInputDEQ = 10,
    kPasteOutputEQ = 11,
};
constexpr unsigned kIdBase = 35000;

// The text of a shared command; empty for any other number (the families name their own further commands).
const char* CommandText(int command);

// Fills an empty pop-up with the items (0 = separator) and their texts, ids kIdBase + command.
void Build(CMenu& menu, const std::vector<int>& items, const std::function<const char*(int)>& text);

// Builds a pop-up of the items (0 = separator) with their texts, shows it at the cursor through the modal service
// and returns the chosen command number, 0 when dismissed. Shows nothing and returns 0 for an empty list.
// UI thread only.
int Run(const std::vector<int>& items, const std::function<const char*(int)>& text);

} // namespace ChannelMenu
