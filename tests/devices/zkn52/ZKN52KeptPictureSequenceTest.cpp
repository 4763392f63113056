// The ZKN52 panel through a sequence of real clicks and mouse moves over its tab row: every repaint it makes from
// its static layer and kept pictures is the panel drawn afresh.
#include "tests/devices/shared/InteractionSequence.h"
#include "tests/devices/zkn52/ZKN52PanelFixture.h"

#include "controls/CButtonControl.h"

namespace {

using C = CZKN52ControlPanel;

TEST_F(ZKN52PanelTest, EveryRepaintOfATabSequenceIsThePanelDrawnAfresh)
{
    CZKN52Device* d = Make(502);
    Show(d, 1000, 760);
    C& panel = Panel(d);
    const auto tab = [&](int page) { return [&panel, page] { return panel.GetPageButton(page); }; };
    InteractionSequence sequence(*m_core, panel, &m_window);
    sequence.Expect(
        {{"the EQ tab clicked", SequenceStep::kClick, tab(C::kPageEQ)},
         {"the mouse over the Presets tab", SequenceStep::kHover, tab(C::kPagePresets)},
         {"the mouse off the tabs", SequenceStep::kLeave, nullptr},
         {"a press on the System tab released off it", SequenceStep::kPressOff, tab(C::kPageSystem)},
         {"the first outputs' tab clicked: the first page again", SequenceStep::kClick, tab(C::kPageOutputs1)}},
        1000, 760);
}

} // namespace
