// The R7A panel through a sequence of real clicks and mouse moves over its tab row: every repaint it makes from its
// static layer and kept pictures is the panel drawn afresh.
#include "tests/devices/r7a/R7APanelFixture.h"
#include "tests/devices/shared/InteractionSequence.h"

#include "controls/CButtonControl.h"

namespace {

TEST_F(R7APanelTest, EveryRepaintOfATabSequenceIsThePanelDrawnAfresh)
{
    Show(1000, 760);
    CR7AControlPanel& panel = Panel();
    const auto tab = [&](int command) { return [&panel, command] { return panel.GetHeaderButton(command); }; };
    constexpr int kEQ = 1, kGEQ = 3, kSystem = 5, kRouting = 9;
    InteractionSequence sequence(core, panel, &window);
    sequence.Expect({{"the EQ tab clicked", SequenceStep::kClick, tab(kEQ)},
                     {"the mouse over the GEQ tab", SequenceStep::kHover, tab(kGEQ)},
                     {"the mouse off the tabs", SequenceStep::kLeave, nullptr},
                     {"a press on the System tab released off it", SequenceStep::kPressOff, tab(kSystem)},
                     {"the Routing tab clicked: the main page again", SequenceStep::kClick, tab(kRouting)}},
                    1000, 760);
}

} // namespace
