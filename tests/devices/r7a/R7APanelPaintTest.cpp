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
    struct Row {
        const char* what;
        int page;
        std::function<const CBaseControl*(const C&)> control;
        bool shortcut;
    };
    const Row rows[] = {
        {"level meter", 0, [](const C& p) { return p.GetChannel(2).meter; }, true},
        {"reduction meter", 0, [](const C& p) { return p.GetChannel(9).grMeter; }, true},
        {"monitor meter", 6, [](const C& p) { return p.GetChannel(11).monitorMeter; }, true},
        {"compressor graph", 0, [](const C& p) { return p.GetChannel(3).compGraph; }, true},
        {"PEQ graph on the EQ page", 1, [](const C& p) { return p.GetChannel(0).peq; }, true},
        {"PEQ graph's rectangle on the routing page", 0, [](const C& p) { return p.GetChannel(0).peq; }, false},
        {"a fader", 0, [](const C& p) { return p.GetChannel(2).fader; }, false},
    };
    Show(1000, 760);
    CDC* dc = Panel().GetMemoryDC();
    const COLORREF marker = RGB(1, 2, 3);
    for (const Row& row : rows) {
        Panel().ShowPage(row.page);
        const CIntRect r = row.control(Panel())->GetControlRect();
        dc->SetPixel(r.left + 1, r.top + 1, marker);
        Panel().DrawBackground(&r);
        EXPECT_EQ(dc->GetPixel(r.left + 1, r.top + 1) == marker, row.shortcut) << row.what;

        // One pixel more is an ordinary region: the background goes under it.
        CIntRect larger = r;
        larger.Inflate(0, 0, 1, 0);
        dc->SetPixel(r.left + 1, r.top + 1, marker);
        Panel().DrawBackground(&larger);
        EXPECT_NE(dc->GetPixel(r.left + 1, r.top + 1), marker) << row.what;
    }
}

} // namespace
