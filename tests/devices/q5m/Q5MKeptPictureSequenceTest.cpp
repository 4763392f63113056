// The Q5M panel through a sequence of real clicks and mouse moves over its tab row: every repaint it makes from its
// static layer and kept pictures is the panel drawn afresh.
#include "tests/devices/q5m/Q5MPanelFixture.h"
#include "tests/devices/shared/InteractionSequence.h"

#include "controls/CButtonControl.h"

#include "devices/q5m/Q5MPages.h"

namespace {

TEST_F(Q5MPanelTest, EveryRepaintOfATabSequenceIsThePanelDrawnAfresh)
{
    CQ5MDevice* d = Make(201);
    d->GetInfo().sampleRate = 48000;
    Show(d, 1000, 760);
    CQ5MControlPanel& panel = Panel(d);
    const auto tab = [&](int command) { return [&panel, command] { return panel.GetHeaderButton(command); }; };
    constexpr int kEQ = 1, kPresets = 3, kSystem = 4, kRouting = 8;
    InteractionSequence sequence(*m_core, panel, &m_window);
    sequence.Expect({{"the EQ tab clicked", SequenceStep::kClick, tab(kEQ)},
                     {"the mouse over the Presets tab", SequenceStep::kHover, tab(kPresets)},
                     {"the mouse off the tabs", SequenceStep::kLeave, nullptr},
                     {"a press on the System tab released off it", SequenceStep::kPressOff, tab(kSystem)},
                     {"the Routing tab clicked: the main page again", SequenceStep::kClick, tab(kRouting)}},
                    1000, 760);
}

} // namespace
