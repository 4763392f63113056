// What the R7A panel paints around its controls: a repaint of exactly a self-painting control's rectangle paints
// no background under it, any other region gets the background first; what the static layer keeps is the picture.
#include "tests/devices/r7a/R7APanelFixture.h"

#include "controls/CCompGraphControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "devices/r7a/R7APages.h"
#include "platform/CDC.h"
#include "tests/controls/ScopedScreenDpi.h"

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

TEST_F(R7APanelTest, EveryPageFromTheStaticLayerIsThePictureDrawnAfresh)
{
    Show(1000, 760);
    ExpectStaticLayerKeepsEveryPicture(Panel(), {0, 1, 2, 3, 4, 5, 6}, CIntRect(90, 60, 430, 390));
    // The main page's other view.
    Panel().SetMainView(R7APages::kViewLimiters);
    ExpectStaticLayerKeepsEveryPicture(Panel(), {0}, CIntRect(500, 200, 990, 700));
}

TEST_F(R7APanelTest, ThePicturesKeptOfControlsFollowEveryChange)
{
    Show(1000, 760);
    for (int page : {0, 1, 2, 3})
        ExpectKeptPicturesFollowChanges(Panel(), core, page);
    // At 144 dpi the margins around the controls' areas grow with the anti-aliased edges.
    ScopedScreenDpi dpi(144);
    CR7ADevice* large = AddModel(301);
    Show(1400, 900, large);
    ExpectKeptPicturesFollowChanges(Panel(large), core, 0);
}

TEST_F(R7APanelTest, TheStaticLayerFollowsALockThatHidesSectionsWithoutARefresh)
{
    Show(1000, 760);
    ShowPage(0);
    const std::vector<uint32_t> unlocked = ViewPixels(Panel());

    // The matrix and limiter views hidden: the strips' boxes and labels change.
    LockWithPermissions(0x800 | 0x200000);
    Panel().ShowPage(0);
    Panel().RedrawVisible();
    const std::vector<uint32_t> cached = ViewPixels(Panel());
    Panel().SetStaticLayerCaching(false);
    Panel().RedrawVisible();
    const std::vector<uint32_t> once = ViewPixels(Panel());
    Panel().RedrawVisible();
    const std::vector<uint32_t> fresh = ViewPixels(Panel());
    std::vector<bool> unsteady(fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i)
        unsteady[i] = once[i] != fresh[i];
    EXPECT_NE(FirstDifference(cached, unlocked, 1000, unsteady), "") << "the lock changes the picture";
    EXPECT_EQ(FirstDifference(cached, fresh, 1000, unsteady), "");
}

} // namespace
