// What the R7A panel paints around its controls: a repaint of exactly a self-painting control's rectangle paints
// no background under it, any other region gets the background first.
#include "tests/devices/r7a/R7APanelFixture.h"

#include "controls/CCompGraphControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "platform/CDC.h"

#include <functional>

namespace {

using C = CR7AControlPanel;

TEST_F(R7APanelTest, ARepaintOfExactlyAMeterOrGraphPaintsNoBackgroundUnderIt)
{
    const std::vector<BackgroundRow<C>> rows = {
        {"level meter", 0, [](const C& p) { return p.GetChannel(2).meter; }, true},
        {"reduction meter", 0, [](const C& p) { return p.GetChannel(9).grMeter; }, true},
        {"monitor meter", 6, [](const C& p) { return p.GetChannel(11).monitorMeter; }, true},
        {"compressor graph", 0, [](const C& p) { return p.GetChannel(3).compGraph; }, true},
        {"PEQ graph on the EQ page", 1, [](const C& p) { return p.GetChannel(0).peq; }, true},
        {"PEQ graph's rectangle on the routing page", 0, [](const C& p) { return p.GetChannel(0).peq; }, false},
        {"a fader", 0, [](const C& p) { return p.GetChannel(2).fader; }, false},
    };
    Show(1000, 760);
    ExpectBackgroundUnder(Panel(), rows);
}

} // namespace
