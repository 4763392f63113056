// The R7A panel's own buttons as device-level commands: page, view and channel buttons, the linked-channels label,
// "Show Global EQ", "Module Library", "Rename" and "Routing Wizard", each through the model as a click sends it.
#include "tests/devices/r7a/R7APanelFixture.h"

#include "app/CRoutingWizardSheet.h"
#include "controls/CButtonControl.h"
#include "controls/CKnobControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"
#include "tests/support/ScopedModalScript.h"

namespace {

// Fixture whose helpers go through the model with the panel buttons' addresses, -1 in the second
// field, so each command runs as a click sends it rather than by a call on the panel.
class R7APanelCommandsTest : public R7APanelTest {
public:
    // Always sends the bool 1, so a toggling command such as Module Library flips on each set;
    // typeWord carries the channel, e.g. Click(7, 0, 0, 5) selects channel 5.
    void Click(int id, int sub = 0, int extra = 0, int typeWord = 0)
    {
        Set(CParamValue(Address(-1, typeWord, id, sub, extra), 1, PVT_BOOL));
    }
    // Any nonzero value reads as lit; Lit(7, c) reads channel c's select button.
    bool Lit(int id, int typeWord = 0) { return Get(Address(-1, typeWord, id)).GetInt() != 0; }
    // How often the panel's window was asked to repaint the panel whole.
    int PanelRefreshes()
    {
        // Take drains the recorded messages, so callers Take first and the count covers only the
        // steps since; refreshes aimed at other panels are not counted.
        int count = 0;
        for (const auto& m : window.Take())
            count += m.id == WM_REFRESH_PANEL_WINDOW && m.wParam == WPARAM(device->GetControlPanel());
        return count;
    }
};

TEST_F(R7APanelCommandsTest, EachPageButtonShowsItsPageLightsAloneAndRepaintsThePanel)
{
    Show(1000, 760);
    // Counting down from 6, each click leaves a different page, and exactly one of the seven page
    // buttons may be lit after it.
    for (int page = 6; page >= 0; --page) {
        SCOPED_TRACE(page);
        window.Take();
        Click(page);
        EXPECT_EQ(Panel().GetCurrentPage(), page);
        EXPECT_EQ(PanelRefreshes(), 1);
        for (int other = 0; other <= 6; ++other)
            EXPECT_EQ(Lit(other), other == page) << other;
    }
}

TEST_F(R7APanelCommandsTest, TheEQButtonTakesTheChannelOnlyWhenItNamesOne)
{
    Show(1000, 760);
    Click(1, 1, 6); // a channel strip's EQ summary: sub-index 1, the channel in the extra word
    EXPECT_EQ(Panel().GetCurrentPage(), 1);
    EXPECT_EQ(Panel().GetSelectedChannel(), 6);
    // Click(0) leaves page 1 first; the page button, sub-index 0, ignores the extra word 2, so
    // channel 6 stays selected.
    Click(0);
    Click(1, 0, 2); // the page button keeps the selection
    EXPECT_EQ(Panel().GetSelectedChannel(), 6);
}

TEST_F(R7APanelCommandsTest, TheDynamicEQPageSelectsAnInputAndBindsItsControlsToIt)
{
    Show(1000, 760);
    // Channel 6 is an output and page 2 shows inputs only, so the selection drops to 0; the band
    // controls are rebound each time the selection changes.
    Click(1, 1, 6);
    Click(2);
    EXPECT_EQ(Panel().GetCurrentPage(), 2);
    EXPECT_EQ(Panel().GetSelectedChannel(), 0) << "the page shows inputs only";
    EXPECT_EQ(Panel().GetDeqBand(0).frequency->GetAddress().GetChannel(), 0);
    Click(7, 0, 0, 2);
    EXPECT_EQ(Panel().GetSelectedChannel(), 2);
    EXPECT_EQ(Panel().GetDeqBand(0).frequency->GetAddress().GetChannel(), 2);
    EXPECT_EQ(Panel().GetCurrentPage(), 2);
}

TEST_F(R7APanelCommandsTest, AChannelButtonLightsForEveryChannelLinkedWithTheSelectedOne)
{
    Show(1000, 760);
    Header().linkMasks[4 + 1] = 0x0A; // outputs 2 and 4
    Header().linkMasks[4 + 3] = 0x0A;
    Click(1);
    // Bits 1 and 3 of 0x0A are channels 4 + 1 and 4 + 3, i.e. 5 and 7, so selecting 5 must light
    // both select buttons and no other.
    Click(7, 0, 0, 5);
    EXPECT_EQ(Panel().GetSelectedChannel(), 5);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(Lit(7, c), c == 5 || c == 7) << c;
}

TEST_F(R7APanelCommandsTest, TheViewButtonsAndTheLinkedChannelsLabelChooseWhatTheMainPageShows)
{
    Show(1000, 760);
    // From page 4, Click(10) both returns to page 0 and picks view 10.
    Click(4);
    Click(10);
    EXPECT_EQ(Panel().GetCurrentPage(), 0);
    EXPECT_EQ(Panel().GetMainView(), 10);
    EXPECT_TRUE(Lit(10));
    EXPECT_FALSE(Lit(9));
    EXPECT_TRUE(Visible(Panel().GetChannel(4).limiterAuto));
    Click(9);
    EXPECT_TRUE(Lit(9));
    EXPECT_FALSE(Visible(Panel().GetChannel(4).limiterAuto));
    // The linked-channels label of channel 4 drops both views, hiding the limiter mode and the
    // crosspoint knobs.
    Click(30, 0, 0, 4);
    EXPECT_FALSE(Lit(9));
    EXPECT_FALSE(Lit(10));
    EXPECT_FALSE(Visible(Panel().GetChannel(4).limiterAuto));
    EXPECT_FALSE(Visible(Panel().GetChannel(4).xpKnob[0]));
    Click(1);
    EXPECT_FALSE(Lit(9)) << "a view lights only while the main page shows";
}

TEST_F(R7APanelCommandsTest, TheLinkedChannelsLabelJoinsTheNamesOfTheGroupInChannelOrder)
{
    Header().SetChannelName(4, "Left");
    Header().SetChannelName(5, "Mid");
    Header().SetChannelName(6, "Right");
    // No Show needed: the label comes from the header alone. Mask 0x05 holds channels 4 and 6, so
    // channel 6's label lists Left then Right.
    Header().linkMasks[4 + 0] = 0x05;
    Header().linkMasks[4 + 2] = 0x05;
    EXPECT_EQ(Get(Address(-1, 6, 30)).GetText(), "Left \\ Right");
    EXPECT_EQ(Get(Address(-1, 5, 30)).GetText(), "Mid") << "an unlinked channel is linked with itself";
}

TEST_F(R7APanelCommandsTest, ShowGlobalEQTogglesTheOtherChannelsCurvesOnEveryEQGraph)
{
    Show(1000, 760);
    Click(1);
    // Drops the messages of Click(1) so the one refresh counted is the toggle's.
    window.Take();
    Click(33);
    EXPECT_TRUE(Lit(33));
    for (int c = 0; c < 12; ++c)
        EXPECT_TRUE(Panel().GetChannel(c).peq->showOverlays) << c;
    EXPECT_EQ(PanelRefreshes(), 1);
    Set(CParamValue(Address(-1, 0, 33), 0, PVT_BOOL)); // a lit button sends "off"
    EXPECT_FALSE(Lit(33));
    EXPECT_FALSE(Panel().GetChannel(11).peq->showOverlays);
}

TEST_F(R7APanelCommandsTest, TheModuleLibraryButtonOpensAndClosesTheLibraryOnTheMainPage)
{
    Show(1000, 760);
    Click(4);
    // The second identical Click(39) hides the library, so the command toggles rather than
    // following the value sent.
    Click(39);
    EXPECT_EQ(Panel().GetCurrentPage(), 0);
    EXPECT_TRUE(Panel().IsModuleLibraryShown());
    EXPECT_TRUE(Visible(Panel().GetLibraryView()));
    Click(39);
    EXPECT_FALSE(Panel().IsModuleLibraryShown());
    EXPECT_FALSE(Visible(Panel().GetLibraryView()));
}

TEST_F(R7APanelCommandsTest, RenameOpensTheListEditorOnlyOnThePresetsPageForAStoredSlot)
{
    Show(1000, 760);
    PresetStored(3) = 1;
    PresetHeader(3).SetName("Show");
    Set(CParamValue(Address(-1, 0, 18, 100), 3, PVT_INDEX));
    CR7APresetControl& list = *Panel().GetPresetList();

    Click(16); // page 0
    EXPECT_FALSE(list.GetNameEditor().IsOpen());
    // On page 4 the editor opens only for a stored slot: row 4 is refused, row 3 opens the editor
    // on row 3.
    Click(4);
    Set(CParamValue(Address(-1, 0, 18, 100), 4, PVT_INDEX)); // an empty slot
    Click(16);
    EXPECT_FALSE(list.GetNameEditor().IsOpen());
    Set(CParamValue(Address(-1, 0, 18, 100), 3, PVT_INDEX));
    Click(16);
    ASSERT_TRUE(list.GetNameEditor().IsOpen());
    EXPECT_EQ(list.GetNameEditor().GetRow(), 3);
    // Closes the editor without renaming.
    list.GetNameEditor().Abandon();
}

TEST_F(R7APanelCommandsTest, TheRoutingWizardRunsTheSheetWithTheRoutingEditFlagSetAndChangesNothingOnCancel)
{
    const CR7APresetHeader before = Header();
    TakeQueue();
    ScopedModalScript modals;
    // The script answers the one dialog with IDCANCEL; afterwards the flag is down, nothing is
    // queued and the link masks match the copy.
    modals->ExpectDialog({}, IDCANCEL);
    Click(22);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].kind, ModalKind::Dialog);
    EXPECT_FALSE(device->m_routingEdit);
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(Header().linkMasks, before.linkMasks);
}

} // namespace
