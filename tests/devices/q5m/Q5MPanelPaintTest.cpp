// What the Q5M panel paints around its controls: a repaint of exactly a self-painting control's rectangle paints
// no background under it, any other region gets the background first; what the static layer keeps is the picture.
#include "tests/devices/q5m/Q5MPanelFixture.h"

#include "controls/CCompGraphControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CDEQControl.h"
#include "panels/CR7APresetControl.h"
#include "platform/CDC.h"

#include <functional>

namespace {

using C = CQ5MControlPanel;

TEST_F(Q5MPanelTest, ARepaintOfExactlyAMeterOrGraphPaintsNoBackgroundUnderIt)
{
    // Each row names a page, a control and whether a repaint of exactly its rectangle should skip
    // the background. The main meter's rectangle on page 5 and a fader are the rows where the
    // background must still be painted.
    const std::vector<BackgroundRow<C>> rows = {
        {"level meter", 0, [](const C& p) -> const CBaseControl* { return p.GetChannel(2).meter; }, true},
        {"reduction meter", 0, [](const C& p) -> const CBaseControl* { return p.GetChannel(9).grMeter; }, true},
        {"monitor meter", 5, [](const C& p) -> const CBaseControl* { return p.GetChannel(11).monitorMeter; }, true},
        {"monitor reduction meter", 5, [](const C& p) -> const CBaseControl* { return p.GetChannel(7).monitorGrMeter; },
         true},
        {"main meter's rectangle on the monitor page", 5,
         [](const C& p) -> const CBaseControl* { return p.GetChannel(2).meter; }, false},
        {"compressor graph", 0, [](const C& p) -> const CBaseControl* { return p.GetChannel(3).compGraph; }, true},
        {"EQ graph on the EQ page", 1, [](const C& p) -> const CBaseControl* { return p.GetChannel(0).peq; }, true},
        {"DEQ graph on the DEQ page", 2, [](const C& p) -> const CBaseControl* { return p.GetDEQGraph(); }, true},
        {"a fader", 0, [](const C& p) -> const CBaseControl* { return p.GetChannel(2).fader; }, false},
    };
    CQ5MDevice* d = Make(201);
    // At 48 kHz the DEQ page exists, which the DEQ graph row needs.
    d->GetInfo().sampleRate = 48000;
    Show(d, 1000, 760);
    ExpectBackgroundUnder(Panel(d), rows);
}

} // namespace

namespace {

TEST_F(Q5MPanelTest, TheGlobalMuteFramesEveryPageInRed)
{
    CQ5MDevice* d = Make(201);
    Show(d, 1000, 760);
    // The panel's memory DC is what ShowPage paints into, so the pixel is read there.
    CDC* dc = Panel(d).GetMemoryDC();
    for (bool mute : {false, true}) {
        // The mute is set before each page is shown, because ShowPage repaints the whole panel.
        CCoreTestAccess::SetGlobalMute(*m_core, mute);
        for (int page = 0; page < CQ5MControlPanel::kPages; ++page) {
            ShowPage(d, page);
            // (3, 400) is near the left edge at mid height, where a red frame around the page
            // would fall in a 760-high client.
            EXPECT_EQ(dc->GetPixel(3, 400) == RGB(255, 0, 0), mute) << page;
        }
    }
}

TEST_F(Q5MPanelTest, EachPresetRowShowsItsSlotNumberBeforeItsName)
{
    CQ5MDevice* d = Make(201);
    // Slot 6 is numbered 7 in the list: the rows are numbered from 1 and empty slots show "--".
    // Row 29 being "30." means the list has at least 30 rows.
    d->SetPresetValid(6, true);
    d->GetPresetHeader(6)->SetName("Matinee");
    Show(d, 1000, 760);
    ShowPage(d, Q5MPages::kPagePresets);
    const CR7APresetControl* list = Panel(d).GetPresetList();
    EXPECT_EQ(list->GetDrawnRowText(0), "1. --");
    EXPECT_EQ(list->GetDrawnRowText(6), "7. Matinee");
    EXPECT_EQ(list->GetDrawnRowText(29), "30. --");
}

TEST_F(Q5MPanelTest, EveryPageFromTheStaticLayerIsThePictureDrawnAfresh)
{
    CQ5MDevice* d = Make(201);
    Show(d, 1000, 760);
    // Compares pages 0 to 5 inside one region of the panel.
    ExpectStaticLayerKeepsEveryPicture(Panel(d), {0, 1, 2, 3, 4, 5}, CIntRect(90, 60, 430, 390));
}

TEST_F(Q5MPanelTest, ThePicturesKeptOfControlsFollowEveryChange)
{
    CQ5MDevice* d = Make(201);
    Show(d, 1000, 760);
    // The four pages are checked one after another on one shown panel.
    for (int page : {0, 1, 2, 3})
        ExpectKeptPicturesFollowChanges(Panel(d), *m_core, page);
}

} // namespace
