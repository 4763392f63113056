// The W3L panel through a sequence of real clicks and mouse moves over its page list and an editor's buttons:
// every repaint it makes from its static layer and kept pictures is the panel drawn afresh.
#include "tests/devices/shared/InteractionSequence.h"
#include "tests/devices/wall/W3LPanelFixture.h"

#include "controls/CButtonControl.h"
#include "devices/wall/panel/CW3LPageListControl.h"

namespace {

TEST_F(W3LPanelTest, EveryRepaintOfAPageSequenceIsThePanelDrawnAfresh)
{
    MakePages({CW3LItemData::KindPresetRecall, CW3LItemData::KindGainChange});
    Select(0);
    Show(840, 700);
    CW3LControlPanel& panel = Panel();
    const auto pages = [&panel] { return panel.PageList(); };
    const auto row = [&panel](int r) { return [&panel, r] { return panel.PageList()->GetRowRect(r); }; };
    const auto addGain = [&panel] { return panel.AddGainButton(); };
    InteractionSequence sequence(core, panel, &window);
    sequence.Expect({{"the gain page's row clicked", SequenceStep::kClick, pages, row(1)},
                     {"the mouse over the preset page's row", SequenceStep::kHover, pages, row(0)},
                     {"the mouse off the list", SequenceStep::kLeave, nullptr},
                     {"the mouse over the add-gain button", SequenceStep::kHover, addGain},
                     {"the mouse off the button", SequenceStep::kLeave, nullptr},
                     {"a press on the add-gain button released off it", SequenceStep::kPressOff, addGain},
                     {"the preset page's row clicked: the first page again", SequenceStep::kClick, pages, row(0)}},
                    840, 700);
}

} // namespace
