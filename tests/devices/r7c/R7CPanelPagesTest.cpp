// The R7C panel's construction and pages: it opens on Input Proc with input 0, each page shows only controls of
// its own list, the sub-pages split the EQ and dynamic-EQ editors, and a locked device's permissions hide tabs,
// sections and buttons and move the selection off a withheld side.
#include "tests/devices/r7c/R7CPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "panels/FourInputPanelImages.h"
#include "devices/r7c/panel/R7CPanelImages.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/support/CScratchFolder.h"

#include <algorithm>
#include <functional>

namespace {

using Page = CR7CPanelState;

// Linear search by pointer identity rather than by equal contents. It returns true only when this
// exact control object is in the list. An empty list gives false.
bool InList(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

} // namespace

TEST_F(R7CPanelTest, OpensOnInputProcWithTheFirstInputsEditorsOnly)
{
    // Sets the screen to 96 dpi for this test's scope, so the panel lays out at its unscaled
    // opening size and any pixel values stay unscaled.
    ScopedScreenDpi dpi(96);
    CR7CControlPanel& panel = Panel(MakeShown());
    // A freshly shown panel starts on Input Proc. Its active control list is the Input Proc page
    // list itself: the addresses are compared, so GetControls must hand back the stored list, not
    // an equal copy.
    EXPECT_EQ(panel.GetCurrentPage(), Page::kInputProc);
    EXPECT_EQ(panel.GetControls(), &panel.GetPageList(CR7CControlPanel::ListIndex(Page::kInputProc)));
    EXPECT_TRUE(Visible(panel.GetChannel(0).peq));
    EXPECT_TRUE(Visible(panel.GetChannel(0).fader));
    EXPECT_TRUE(Visible(panel.GetChannel(0).compGraph));
    // The fourth source row's level belongs to the same input editor, so it is shown along with
    // input 0's EQ, fader and compressor graph.
    EXPECT_TRUE(Visible(panel.GetR7CChannel(0).sources[3].level));
    EXPECT_TRUE(Visible(panel.GetChannelNameText(0)));
    // Channels 1 to 15 keep their editors hidden. Streaming the channel number names the one that
    // fails.
    for (int ch = 1; ch < 16; ++ch) {
        EXPECT_FALSE(Visible(panel.GetChannel(ch).peq)) << ch;
        EXPECT_FALSE(Visible(panel.GetChannel(ch).fader)) << ch;
        EXPECT_FALSE(Visible(panel.GetChannelNameText(ch))) << ch;
    }
    // The dynamic-EQ graph and band editor belong to the DEQ sub-page, so they stay hidden on the
    // opening EQ sub-page.
    EXPECT_FALSE(Visible(panel.GetDEQGraph()));
    EXPECT_FALSE(Visible(panel.GetDeqBand().threshold));
    EXPECT_TRUE(Visible(panel.GetInputSelector()));
    EXPECT_TRUE(Visible(panel.GetEQButton()));
    // The module selector belongs to the Output Proc page, so Input Proc hides it while its own
    // selector and EQ button show.
    EXPECT_FALSE(Visible(panel.GetModuleSelector()));
    // Every tab except Export Module shows on the opening page. The list below deliberately leaves
    // Export Module out.
    for (int page : {Page::kOutputRouting, Page::kInputProc, Page::kOutputProc, Page::kPresets, Page::kSystem,
                     Page::kModules, Page::kFailover})
        EXPECT_TRUE(Visible(panel.GetPageButton(page))) << page;
}

TEST_F(R7CPanelTest, EachPageShowsOnlyControlsOfItsOwnList)
{
    ScopedScreenDpi dpi(96);
    CR7CControlPanel& panel = Panel(MakeShown());
    // For each page, every visible control of the main list must also be in that page's own list.
    // A stray control is reported by its class name.
    for (int page : {Page::kOutputRouting, Page::kInputProc, Page::kOutputProc, Page::kPresets, Page::kSystem,
                     Page::kModules, Page::kExportModule, Page::kFailover}) {
        panel.ShowPage(page);
        const std::vector<CBaseControl*>& own = panel.PageControls(page);
        // Hidden controls are skipped. This proves that no control from another page shows, but
        // not that every control of a page's list is shown.
        for (const CBaseControl* control : panel.GetMainList()) {
            if (control->IsVisible()) {
                EXPECT_TRUE(InList(own, control)) << "page " << page << ": " << control->GetClassName();
            }
        }
    }
    // The other pages are the next stage's: their tabs and the header stand there, the tabs not on Export Module.
    panel.ShowPage(Page::kExportModule);
    // On Export Module the Id button is hidden while the device name header stays.
    EXPECT_FALSE(Visible(panel.GetIdButton()));
    EXPECT_TRUE(Visible(panel.GetDeviceNameText()));
}

TEST_F(R7CPanelTest, TheOutputProcPageShowsTheSelectedOutputsStripLimiterAndCrossovers)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    CR7CControlPanel& panel = Panel(d);
    // The selection is written into the device's panel state before ShowPage, because ShowPage
    // reads it to choose whose strip to show.
    d->GetPanelState().selectedChannel = 10;
    panel.ShowPage(Page::kOutputProc);
    const CDSPControlPanel::ChannelControls& c = panel.GetChannel(10);
    for (const CBaseControl* control : std::initializer_list<const CBaseControl*>{
             c.peq, c.fader, c.grMeter, c.hpType, c.lpType, c.lpBypass, c.limiterAuto,
             panel.GetR7CChannel(10).limiterMode, panel.GetR7CChannel(10).limiter[10], panel.GetModuleNameText(),
             panel.GetModuleSelector(), panel.GetOutputSelector(), panel.GetChannelNameText(10)})
        EXPECT_TRUE(Visible(control)) << control->GetClassName();
    // Channel 8, another output, stays hidden: only the selected channel's strip and limiter are
    // laid out.
    EXPECT_FALSE(Visible(panel.GetChannel(8).peq));
    EXPECT_FALSE(Visible(panel.GetChannel(0).fader));
    // The input-side selector and EQ button are hidden here, because Output Proc shows the output
    // selector instead.
    EXPECT_FALSE(Visible(panel.GetInputSelector()));
    EXPECT_FALSE(Visible(panel.GetEQButton()));
    // The module of slot 0 is unlocked at the factory, so its export is offered.
    EXPECT_TRUE(Visible(panel.GetExportModuleButton()));
    // Clearing slot 0's unlock flag hides the export button only after the page is shown again, so
    // ShowPage recomputes the button's visibility each time it runs.
    d->m_moduleUnlocked[0] = 0;
    panel.ShowPage(Page::kOutputProc);
    EXPECT_FALSE(Visible(panel.GetExportModuleButton()));
}

TEST_F(R7CPanelTest, TheDEQSubPageSwapsTheBandEditorForTheDynamicEQEditor)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    CR7CControlPanel& panel = Panel(d);
    // Sends the sub-page event to the device. The panel's recorded input sub-page and which
    // editors are visible must both follow it.
    Event(d, Page::kDEQSubPage);
    EXPECT_EQ(panel.GetInputSubPage(), Page::kDEQSubPage);
    EXPECT_TRUE(Visible(panel.GetDEQGraph()));
    EXPECT_TRUE(Visible(panel.GetDeqBand().mode));
    EXPECT_FALSE(Visible(panel.GetChannel(0).peq));
    EXPECT_FALSE(Visible(panel.GetChannel(0).bandFreq[0]));
    // The strip stays.
    EXPECT_TRUE(Visible(panel.GetChannel(0).fader));
    // Switching back to the EQ sub-page hides the DEQ graph again and restores the band editor.
    Event(d, Page::kEQSubPage);
    EXPECT_FALSE(Visible(panel.GetDEQGraph()));
    EXPECT_TRUE(Visible(panel.GetChannel(0).peq));
}

TEST_F(R7CPanelTest, RestrictedPermissionsHideTheirControlsAndMoveTheSelection)
{
    ScopedScreenDpi dpi(96);
    // Each row holds a permission mask to restrict, the page to show, the selection before the
    // page is shown and where ShowPage must leave it, and two pickers that list the controls
    // expected hidden and shown.
    struct Row {
        const char* what;
        std::uint32_t permissions;
        int page;
        int selectedBefore;
        int selectedAfter;
        // A std::function lets each row pick its controls from the panel that the loop builds for
        // that row.
        std::function<std::vector<const CBaseControl*>(const CR7CControlPanel&)> hidden;
        std::function<std::vector<const CBaseControl*>(const CR7CControlPanel&)> shown;
    };
    const std::vector<Row> rows = {
        {"input processing withheld", 0x8, Page::kInputProc, 0, 8,
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> {
             // With input processing withheld, the Input Proc tab, the EQ button and input 0's
             // editors vanish, and selection 0 moves to channel 8.
             return {p.GetPageButton(Page::kInputProc), p.GetEQButton(), p.GetChannelNameText(0), p.GetChannel(0).peq,
                     p.GetChannel(0).fader};
         },
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> {
             return {p.GetPageButton(Page::kOutputProc), p.GetDEQButton()};
         }},
        {"output processing withheld", 0x8000, Page::kOutputProc, 9, 0,
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> {
             // With output processing withheld, the Output Proc tab and output 9's strip vanish,
             // and selection 9 moves to channel 0 on the input side.
             return {p.GetPageButton(Page::kOutputProc), p.GetChannelNameText(9), p.GetChannel(9).fader};
         },
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> {
             return {p.GetPageButton(Page::kInputProc), p.GetModuleSelector()};
         }},
        {"compressor withheld", 0x200, Page::kInputProc, 2, 2,
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> {
             // Withholding the compressor hides only input 2's compressor graph and controls. The
             // fader, the EQ and the selection stay.
             return {p.GetChannel(2).compGraph, p.GetChannel(2).comp[0], p.GetChannel(2).comp[4]};
         },
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> {
             return {p.GetChannel(2).fader, p.GetChannel(2).peq, p.GetDEQButton()};
         }},
        {"dynamic EQ withheld", 0x20, Page::kInputProc, 0, 0,
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> { return {p.GetDEQButton()}; },
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> {
             // Withholding the dynamic EQ removes only the DEQ button, so the EQ button and the
             // compressor graph still show.
             return {p.GetEQButton(), p.GetChannel(0).compGraph};
         }},
        {"routing wizard withheld", 0x10000000, Page::kOutputRouting, 0, 0,
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> { return {p.GetRoutingWizardButton()}; },
         [](const CR7CControlPanel& p) -> std::vector<const CBaseControl*> {
             return {p.GetPageButton(Page::kInputProc)};
         }},
    };
    // Each row makes a new device, so one row's restriction and selection never carry into the
    // next row.
    for (const Row& row : rows) {
        CSwitchableR7C* d = MakeShown();
        CR7CControlPanel& panel = Panel(d);
        // The restriction goes in before the selection is set and the page is shown, so ShowPage
        // sees the restriction when it decides whether to move the selection.
        Restrict(d, row.permissions);
        d->GetPanelState().selectedChannel = row.selectedBefore;
        panel.ShowPage(row.page);
        // Both the device's stored state and the panel must report the moved channel, so ShowPage
        // writes the new selection back into the state.
        EXPECT_EQ(d->GetPanelState().selectedChannel, row.selectedAfter) << row.what;
        EXPECT_EQ(panel.GetSelectedChannel(), row.selectedAfter) << row.what;
        for (const CBaseControl* control : row.hidden(panel))
            EXPECT_FALSE(Visible(control)) << row.what << ": " << control->GetClassName();
        for (const CBaseControl* control : row.shown(panel))
            EXPECT_TRUE(Visible(control)) << row.what << ": " << control->GetClassName();
    }
}

TEST_F(R7CPanelTest, TitleColoursAndSharedPicturesFollowTheDevice)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* first = MakeShown();
    CR7CControlPanel& panel = Panel(first);
    // The title is the model caption followed by " - Stage". An unknown model number such as 320
    // gives an empty caption.
    EXPECT_EQ(panel.GetTitle(), CR7CControlPanel::ModelCaption(CR7CDevice::kModel) + " - Stage");
    EXPECT_FALSE(CR7CControlPanel::ModelCaption(CR7CDevice::kModel).empty());
    EXPECT_EQ(CR7CControlPanel::ModelCaption(320), "");
    // The colours are compared as packed ARGB words.
    EXPECT_EQ(panel.GetBackgroundColour(), 0xFF606060u);
    EXPECT_EQ(panel.GetAccentColour(), 0xFF009CBEu);
    EXPECT_EQ(panel.GetHighlightColour(), 0xFF009CBEu);
    // Two panels draw their pictures once; the set lives while either does.
    const int before = R7CPanelImages().GetHolderCount();
    CSwitchableR7C* second = MakeShown();
    EXPECT_EQ(R7CPanelImages().GetHolderCount(), before + 1);
    EXPECT_NE(R7CPanelImages().Get(4104), nullptr);
    // Order of teardown: detach the second panel from its host, drop it from the fixture's list of
    // shown devices, then remove the device. Only then is the holder count back to where it
    // started.
    FamilyPanelHost::Detach(second->GetPanel()->GetControlPanel());
    m_shown.pop_back();
    m_core->RemoveDevice(second->GetKey(), false);
    EXPECT_EQ(R7CPanelImages().GetHolderCount(), before);
    // Picture 4104 is still there after the second panel is gone, because the first panel still
    // holds the set.
    EXPECT_NE(R7CPanelImages().Get(4104), nullptr);
}

TEST_F(R7CPanelTest, TheLockButtonsCaptionFollowsTheLockOnEveryPage)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    CR7CControlPanel& panel = Panel(d);
    struct Row {
        std::uint32_t lockWord;
        int page;
        const char* caption;
    };
    // Any nonzero lock word reads as locked: both 0x20000 | 4321 and 77 give "Unlock Device",
    // while 0 gives "Lock Device". The caption updates on every page, but the button shows only on
    // System.
    for (const Row& row : {Row{0x20000 | 4321, Page::kInputProc, "Unlock Device"}, Row{0, Page::kSystem, "Lock Device"},
                           Row{77, Page::kOutputProc, "Unlock Device"}, Row{0, Page::kModules, "Lock Device"}}) {
        d->m_info.lockWord = row.lockWord;
        panel.ShowPage(row.page);
        EXPECT_EQ(panel.GetLockButton()->GetCaption(), row.caption) << row.lockWord;
        EXPECT_EQ(Visible(panel.GetLockButton()), row.page == Page::kSystem);
    }
    // Offline, or without newer firmware, there is nothing to upgrade to.
    panel.ShowPage(Page::kSystem);
    EXPECT_FALSE(Visible(panel.GetUpgradeFirmwareButton()));
}

TEST_F(R7CPanelTest, ARightClickOpensTheMenuOfTheChannelUnderIt)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    CR7CControlPanel& panel = Panel(d);
    std::vector<int> opened;
    // The handler records only the channel it is given. The two trailing ints are ignored.
    panel.SetChannelMenuHandler([&](int channel, int, int) { opened.push_back(channel); });
    struct Row {
        const char* where;
        int page;
        int selected;
        CIntPoint point;
        int channel;
    };
    // Output Routing: columns of (840 - 20) / 16 = 51, the outputs 8 further right.
    const std::vector<Row> rows = {
        {"EQ page, in the graph", Page::kInputProc, 3, CIntPoint(300, 300), 3},
        {"EQ page, above the graph", Page::kInputProc, 3, CIntPoint(300, 100), -1},
        {"Output Proc, by the limiter", Page::kOutputProc, 12, CIntPoint(400, 600), 12},
        {"routing, input 2's column", Page::kOutputRouting, 0, CIntPoint(2 * 51 + 30, 300), 2},
        {"routing, output 1's column", Page::kOutputRouting, 0, CIntPoint(8 * 51 + 8 + 30, 300), 8},
        {"routing, between columns", Page::kOutputRouting, 0, CIntPoint(51 + 7, 300), -1},
        {"presets page", Page::kPresets, 0, CIntPoint(300, 300), -1},
    };
    // The Output Routing rows work out as follows: x = 2 * 51 + 30 = 132 falls in input 2's
    // column; 8 * 51 + 8 + 30 = 446 falls in output 1's column, which is channel 8; 51 + 7 = 58
    // falls in the gap between columns and opens nothing.
    for (const Row& row : rows) {
        d->GetPanelState().selectedChannel = row.selected;
        panel.ShowPage(row.page);
        // The record is cleared after ShowPage, so only a menu opened by the click itself is
        // counted.
        opened.clear();
        std::vector<CIntRect> dirty;
        panel.OnMouse(MOUSE_RBUTTONDOWN, &row.point, 0, &dirty, 0);
        // A hit opens exactly one menu, for one channel. A miss, marked by -1, must open none.
        EXPECT_EQ(opened, row.channel < 0 ? std::vector<int>{} : std::vector<int>{row.channel}) << row.where;
    }
}

TEST_F(R7CPanelTest, ADeviceOpenedFromAFileMakesItsPanelOnlyWhenShownAndThenShowsItsValues)
{
    ScopedScreenDpi dpi(96);
    // Add creates the device without showing it, so no panel exists yet.
    CSwitchableR7C* d = Add(CR7CDevice::kModel);
    const std::int32_t key = d->GetKey();
    d->GetCurrentHeader().SetChannelName(9, "Sub L");
    // A stored delay of 4321 is shown later as "4.321ms".
    d->GetCurrentSettings().inputs[2].delay.delay = 4321;
    d->GetPanelState().selectedChannel = 9;
    EXPECT_EQ(d->FindControlPanel(), nullptr) << "a device never shown has no panel";

    CScratchFolder folder;
    // Saving and reopening replaces the system, so the device is looked up again by its key.
    ASSERT_TRUE(m_core->SaveSystemFile(folder / "show.vma"));
    ASSERT_TRUE(m_core->OpenSystemFile(folder / "show.vma"));
    // dynamic_cast yields null if the key now names some other kind of device, and the ASSERT
    // stops the test there.
    auto* opened = dynamic_cast<CR7CDevice*>(m_core->FindDevice(key));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->FindControlPanel(), nullptr) << "opening a system makes no panel";
    EXPECT_EQ(opened->GetPanel(), nullptr);

    // The panel exists only once it is asked for and shown at 840 x 700. At that point the
    // device's FindControlPanel reports it.
    CR7CControlPanel& panel = Panel(opened);
    panels.Show(panel, 840, 700);
    EXPECT_EQ(opened->FindControlPanel(), panel.GetControlPanel());
    EXPECT_EQ(panel.GetCurrentPage(), Page::kInputProc) << "an opened device's panel starts on Input Proc";
    // The values edited before saving come back through the file and appear in the new panel's
    // texts.
    EXPECT_EQ(panel.GetChannelNameText(9)->GetShownText(), "Sub L");
    EXPECT_EQ(panel.GetChannel(2).delay->GetShownText(), "4.321ms");
    FamilyPanelHost::Detach(panel.GetControlPanel());
}
