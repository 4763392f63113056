// The H8Q panel through a sequence of real clicks and mouse moves over its tab row, its page list and the user
// buttons: every repaint it makes from its static layer and kept pictures is the panel drawn afresh.
#include "tests/devices/shared/InteractionSequence.h"
#include "tests/devices/wall/H8QPanelFixture.h"

#include "controls/CButtonControl.h"
#include "core/CUserInfo.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QUserListControl.h"

namespace {

TEST_F(H8QPanelTest, EveryRepaintOfATabAndPageSequenceIsThePanelDrawnAfresh)
{
    // Two users give the user list a row 1 for the hover step.
    for (const char* name : {"Front desk", "Manager"})
        device->AddUser(CUserInfo{name, 1234, 0});
    MakePanes({H8Q_ADD_GAIN_CHANGE, H8Q_ADD_OVK_SOURCE_SELECT});
    // The panel is shown at 840 by 700, the size also passed to Expect for the fresh drawing.
    Show(840, 700);
    CH8QControlPanel& panel = Panel();
    // Each step gets a getter rather than a control or rectangle. The control and row rectangle
    // are looked up only when the getter is called, so a step reaches the panel's parts as they
    // are after the earlier steps.
    const auto tab = [&panel](int index) { return [&panel, index] { return panel.TabButton(index); }; };
    const auto pages = [&panel] { return panel.PageList(); };
    const auto page = [&panel](int r) { return [&panel, r] { return panel.PageList()->GetRowRect(r); }; };
    const auto users = [&panel] { return panel.UserList(); };
    const auto user = [&panel](int r) { return [&panel, r] { return panel.UserList()->GetRowRect(r); }; };
    const auto addUser = [&panel] { return panel.AddUserButton(); };
    InteractionSequence sequence(core, panel, &window);
    // The steps are clicks, hovers, leaves and a press released off a button, across the page
    // list, the tabs and the user buttons. The last step returns to tab 0 and page 0.
    sequence.Expect({{"the second page's row clicked", SequenceStep::kClick, pages, page(1)},
                     {"the mouse over the first page's row", SequenceStep::kHover, pages, page(0)},
                     {"the mouse off the list", SequenceStep::kLeave, nullptr},
                     {"the Settings tab clicked", SequenceStep::kClick, tab(2)},
                     {"the mouse over a user's row", SequenceStep::kHover, users, user(1)},
                     {"the mouse over the add-user button", SequenceStep::kHover, addUser},
                     {"the mouse off it", SequenceStep::kLeave, nullptr},
                     {"a press on the add-user button released off it", SequenceStep::kPressOff, addUser},
                     {"the mouse over the Timed Presets tab", SequenceStep::kHover, tab(1)},
                     {"the Panes tab clicked", SequenceStep::kClick, tab(0)},
                     {"the first page's row clicked: where the panel opened", SequenceStep::kClick, pages, page(0)}},
                    840, 700);
}

} // namespace
