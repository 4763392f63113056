// The R7B panel through a sequence of real clicks and mouse moves over its tab row: every repaint it makes from its
// static layer and kept pictures is the panel drawn afresh.
#include "tests/devices/r7b/R7BPanelFixture.h"
#include "tests/devices/shared/InteractionSequence.h"

#include "controls/CButtonControl.h"

namespace {

using C = CR7BControlPanel;

TEST_F(R7BPanelTest, EveryRepaintOfATabSequenceIsThePanelDrawnAfresh)
{
    Show(1000, 760);
    C& panel = Panel();
    const auto tab = [&](int page) { return [&panel, page] { return panel.GetPageButton(page); }; };
    InteractionSequence sequence(core, panel, &window);
    sequence.Expect({{"the Outputs tab clicked", SequenceStep::kClick, tab(C::kPageOutputs)},
                     {"the mouse over the Presets tab", SequenceStep::kHover, tab(C::kPagePresets)},
                     {"the mouse off the tabs", SequenceStep::kLeave, nullptr},
                     {"a press on the System tab released off it", SequenceStep::kPressOff, tab(C::kPageSystem)},
                     {"the Inputs tab clicked: the first page again", SequenceStep::kClick, tab(C::kPageInputs)}},
                    1000, 760);
}

} // namespace
