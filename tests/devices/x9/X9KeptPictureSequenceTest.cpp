// The X9 panel through a sequence of real clicks and mouse moves over its tab row: every repaint it makes from its
// static layer and kept pictures is the panel drawn afresh.
#include "tests/devices/shared/InteractionSequence.h"
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/CButtonControl.h"

#include "devices/x9/X9Pages.h"

namespace {

using C = CX9ControlPanel;

TEST_F(X9PanelTest, EveryRepaintOfATabSequenceIsThePanelDrawnAfresh)
{
    CX9Device* d = Make(226);
    Show(d, 1000, 760);
    C& panel = Panel(d);
    const auto tab = [&](int page) { return [&panel, page] { return panel.GetPageButton(page); }; };
    InteractionSequence sequence(*m_core, panel, &m_window);
    sequence.Expect({{"the EQ tab clicked", SequenceStep::kClick, tab(X9Pages::kPageEQ)},
                     {"the mouse over the Mixer tab", SequenceStep::kHover, tab(X9Pages::kPageMixer)},
                     {"the mouse off it", SequenceStep::kLeave, nullptr},
                     {"a press on the Mixer tab released off it", SequenceStep::kPressOff, tab(X9Pages::kPageMixer)},
                     {"the Mixer tab clicked: the first page again", SequenceStep::kClick, tab(X9Pages::kPageMixer)}},
                    1000, 760);
}

} // namespace
