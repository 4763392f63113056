// The R7C panel through a sequence of real clicks and mouse moves over its tab row: every repaint it makes from its
// static layer and kept pictures is the panel drawn afresh.
#include "tests/devices/r7c/R7CPanelFixture.h"
#include "tests/devices/shared/InteractionSequence.h"

#include "controls/CButtonControl.h"

namespace {

using Page = CR7CPanelState;

TEST_F(R7CPanelTest, EveryRepaintOfATabSequenceIsThePanelDrawnAfresh)
{
    CSwitchableR7C* d = MakeShown(1000, 760);
    CR7CControlPanel& panel = Panel(d);
    const auto tab = [&](int page) { return [&panel, page] { return panel.GetPageButton(page); }; };
    InteractionSequence sequence(*m_core, panel, &m_window);
    sequence.Expect({{"the Output Proc tab clicked", SequenceStep::kClick, tab(Page::kOutputProc)},
                     {"the mouse over the Presets tab", SequenceStep::kHover, tab(Page::kPresets)},
                     {"the mouse off the tabs", SequenceStep::kLeave, nullptr},
                     {"a press on the System tab released off it", SequenceStep::kPressOff, tab(Page::kSystem)},
                     {"the Input Proc tab clicked: the first page again", SequenceStep::kClick, tab(Page::kInputProc)}},
                    1000, 760);
}

} // namespace
