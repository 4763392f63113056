// What the X9 panel builds and shows: its controls and bindings by model, its colours and pictures, which controls
// each page shows, the keyboard order of each page, the DEQ page's binding to the selected channel and the channel
// whose menu a right click opens.
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "devices/x9/panel/X9PanelImages.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/support/CScratchFolder.h"

#include <algorithm>

namespace {

using P = CX9ControlPanel;

CParamAddress At(const CX9Device* d, int32_t channel, int32_t type, int32_t id, int32_t sub = 0, int32_t extra = 0)
{
    return CParamAddress(d->GetKey(), channel, type, id, sub, extra);
}

// For each model row, channels below 2 are the inputs and every channel from 2 up is an output
// strip, so the loop checks outputs only and the lines after it check inputs 0 and 1.
TEST_F(X9PanelTest, ModelsWithTwoAndFourOutputsBuildTheirStripsAndMixer)
{
    struct Row {
        std::int32_t model;
        int channels;
    };
    // Model 203 has channels 2 and 3 as outputs, whose names resolve to slots 4 and 5; model 226
    // adds channels 4 and 5, with slots 6 and 7.
    for (const Row& row : {Row{203, 4}, Row{226, 6}}) {
        CX9Device* d = Make(row.model);
        const P& p = Panel(d);
        ASSERT_EQ(p.ChannelCount(), row.channels) << row.model;
        for (int ch = 2; ch < row.channels; ++ch) {
            const auto& c = p.GetChannel(ch);
            // Index 1 of the crossover controls is the mixer; its knob exists while its button is
            // null.
            ASSERT_EQ(c.xpKnob.size(), 2u);
            // The mixer knob carries the device key as its sub-index and the input as its extra word.
            EXPECT_EQ(c.xpKnob[1]->GetAddress(), At(d, ch, 1, 0, d->GetKey(), 1));
            EXPECT_EQ(c.xpButton[1], nullptr) << "the mixer has knobs only";
            // Outputs' names live in name slots 4-7.
            EXPECT_EQ(c.name->GetAddress(), At(d, -1, 4 + ch - 2, 5));
            EXPECT_EQ(c.hpBypass, nullptr) << "one bypass serves both crossover filters";
            // Every output's low-pass bypass sits at type 3, id 5, sub 9, while input 1's
            // high-pass bypass uses sub 6.
            EXPECT_EQ(c.lpBypass->GetAddress(), At(d, ch, 3, 5, 9));
        }
        EXPECT_EQ(p.GetChannel(1).name->GetAddress(), At(d, -1, 1, 5));
        EXPECT_EQ(p.GetChannel(1).hpBypass->GetAddress(), At(d, 1, 3, 5, 6)) << "the input filter has its own";
        EXPECT_EQ(p.GetChannel(0).eqSummary->GetAddress(), At(d, -1, 0, 1, 1, 0));
        EXPECT_EQ(p.GetChannel(1).select->GetAddress(), At(d, -1, 1, 3));
    }
}

// The holder count follows live panels: two made give before + 2, and removing the first gives
// before + 1. Meanwhile picture 4022 keeps the same pointer, because model 226's panel still holds
// it.
TEST_F(X9PanelTest, ThePicturesAreDrawnByTheFirstPanelAndFreedWithTheLast)
{
    FourInputPanelImages& images = X9PanelImages();
    const int before = images.GetHolderCount();
    {
        CX9Device* first = Make(223);
        CImageHolder* fader = images.Get(4022);
        ASSERT_NE(fader, nullptr);
        Make(226);
        EXPECT_EQ(images.Get(4022), fader) << "a second panel draws none again";
        EXPECT_EQ(images.GetHolderCount(), before + 2);
        // The first device leaves the fixture's list and then the core, which ends its panel while
        // the second lives on.
        m_devices.erase(m_devices.begin());
        m_core->RemoveDevice(first->GetKey(), false);
        EXPECT_EQ(images.Get(4022), fader) << "the first panel's end frees none";
    }
    EXPECT_EQ(images.GetHolderCount(), before + 1);
}

// Colours are ARGB with full alpha. Models 205 and 227 share one scheme, and 208 and 223 another.
// The picture numbers are the keys passed to X9PanelImages().Get.
TEST_F(X9PanelTest, ColoursAndPicturesFollowTheModel)
{
    struct Row {
        std::int32_t model;
        uint32_t accent;
        uint32_t background;
        uint32_t highlight;
        uint32_t picture;
    };
    const Row rows[] = {
        {203, 0xFF811B50, 0xFF811B50, 0xFFC12978, 4030}, {205, 0xFF6B006B, 0xFF6B006B, 0xFFFFFFFF, 4072},
        {227, 0xFF6B006B, 0xFF6B006B, 0xFFFFFFFF, 4072}, {208, 0xFF009CBE, 0xFF606060, 0xFF009CBE, 4076},
        {223, 0xFF009CBE, 0xFF606060, 0xFF009CBE, 4076}, {229, 0xFF009CBE, 0xFF202020, 0xFFFFFFFF, 4090},
        {234, 0xFF2B2B2B, 0xFF2B2B2B, 0xFFFFFFFF, 4089}, {238, 0xFF929191, 0xFF202020, 0xFFFFFFFF, 4107},
    };
    for (const Row& row : rows) {
        CX9Device* d = Make(row.model);
        const P& p = Panel(d);
        EXPECT_EQ(p.GetAccentColour(), row.accent) << row.model;
        EXPECT_EQ(p.GetBackgroundColour(), row.background) << row.model;
        EXPECT_EQ(p.GetHighlightColour(), row.highlight) << row.model;
        EXPECT_EQ(p.GetBrandPicture()->GetImage(), X9PanelImages().Get(row.picture)) << row.model;
    }
}

// At 96 kHz the DEQ tab hides. Select buttons show only on EQ and DEQ. Channel 1 (an input) shows
// DEQ set 0, and channel 4 (an output) shows set 1.
TEST_F(X9PanelTest, EachPageShowsItsOwnControls)
{
    // Rate, channel selected, page; then what shows.
    struct Row {
        const char* what;
        std::int32_t rate;
        int channel;
        int page;
        bool deqButton;
        bool presetText;
        bool selectButtons;
        bool inputBands;
        bool outputBands;
    };
    const Row rows[] = {
        {"Mixer at 96 kHz", 96000, 0, P::kPageMixer, false, true, false, false, false},
        {"Mixer at 48 kHz", 48000, 0, P::kPageMixer, true, true, false, false, false},
        {"EQ at 48 kHz", 48000, 3, P::kPageEQ, true, false, true, false, false},
        {"DEQ on an input", 48000, 1, P::kPageDEQ, true, false, true, true, false},
        {"DEQ on an output", 48000, 4, P::kPageDEQ, true, false, true, false, true},
    };
    for (const Row& row : rows) {
        // Model 226 has six channels, which is why the strip loop below runs to 6.
        CX9Device* d = Make(226, row.rate);
        P& p = Panel(d);
        p.SelectChannel(row.channel);
        p.SetPage(row.page);
        EXPECT_EQ(Visible(p.GetPageButton(P::kPageDEQ)), row.deqButton) << row.what;
        EXPECT_EQ(Visible(p.GetCurrentPresetText()), row.presetText) << row.what;
        EXPECT_TRUE(Visible(p.GetPageButton(P::kPageMixer)) && Visible(p.GetDeviceNameText())) << row.what;
        for (int ch = 0; ch < 6; ++ch) {
            EXPECT_EQ(Visible(p.GetChannel(ch).select), row.selectButtons) << row.what << " " << ch;
            // Only the selected channel's PEQ graph shows, and only on the EQ page.
            EXPECT_EQ(Visible(p.GetChannel(ch).peq), row.page == P::kPageEQ && ch == row.channel) << row.what;
            EXPECT_EQ(Visible(p.GetChannel(ch).fader), row.page == P::kPageMixer) << row.what;
        }
        EXPECT_EQ(Visible(p.GetDeqBand(0, 1).threshold), row.inputBands) << row.what;
        EXPECT_EQ(Visible(p.GetDeqBand(1, 1).threshold), row.outputBands) << row.what;
        EXPECT_EQ(Visible(p.GetDEQGraph()), row.page == P::kPageDEQ) << row.what;
        // The preset text stays in each page's list even where it is hidden.
        const std::vector<CBaseControl*>& list = p.GetPageList(row.page);
        EXPECT_NE(std::find(list.begin(), list.end(), p.GetCurrentPresetText()), list.end())
            << "every page lists the preset text";
    }
}

// The scanned file's version 3020000 is above the device's 3010000, so an update is available. The
// button then needs both the online state and the Mixer page.
TEST_F(X9PanelTest, FirmwareUpgradeIsOfferedOnlyOnlineWithANewerFirmwareKnown)
{
    CScratchFolder folder;
    WriteX9Firmware(folder / "Y6N_2.bin", 3020000);
    m_core->ScanFirmwareFolder(folder.Path());
    CSwitchableX9* d = Make(223);
    d->GetInfo().firmwareVersion = 3010000;
    ASSERT_TRUE(d->IsFirmwareUpdateAvailable());
    Panel(d).SetPage(P::kPageMixer);
    EXPECT_FALSE(Visible(Panel(d).GetUpgradeFirmwareButton())) << "offline";
    d->SetOnline(true);
    Panel(d).SetPage(P::kPageMixer);
    EXPECT_TRUE(Visible(Panel(d).GetUpgradeFirmwareButton()));
    Panel(d).SetPage(P::kPageEQ);
    EXPECT_FALSE(Visible(Panel(d).GetUpgradeFirmwareButton())) << "the Mixer page's only";
}

// On model 203's Mixer page the order runs: the inputs' compressors, the outputs' limiters,
// crossover texts by index then channel, and finally delay, gain text and name for all four
// channels, 8 + 12 = 20 fields.
TEST_F(X9PanelTest, EachPageTabsThroughItsOwnValueFields)
{
    CX9Device* d = Make(203);
    P& p = Panel(d);
    p.SetPage(P::kPageMixer);
    std::vector<const CBaseControl*> mixer{
        p.GetChannel(0).comp[0],   p.GetChannel(1).comp[0],   p.GetChannel(2).limiter[0], p.GetChannel(3).limiter[0],
        p.GetChannel(2).xpText[0], p.GetChannel(3).xpText[0], p.GetChannel(2).xpText[1],  p.GetChannel(3).xpText[1]};
    for (auto field : {&CDSPControlPanel::ChannelControls::delay, &CDSPControlPanel::ChannelControls::gainText,
                       &CDSPControlPanel::ChannelControls::name})
        for (int ch = 0; ch < 4; ++ch)
            mixer.push_back(p.GetChannel(ch).*field);
    EXPECT_EQ(std::vector<const CBaseControl*>(p.GetTabList().begin(), p.GetTabList().end()), mixer);

    p.SelectChannel(3);
    p.SetPage(P::kPageEQ);
    const auto& out = p.GetChannel(3);
    // An output's EQ order: high-pass frequency, then gain, Q and frequency for each of 8 bands,
    // then low-pass frequency, 1 + 24 + 1 = 26 fields.
    ASSERT_EQ(p.GetTabList().size(), 1u + 8 * 3 + 1);
    EXPECT_EQ(p.GetTabList().front(), out.hpFreq);
    EXPECT_EQ(p.GetTabList()[1], out.bandGain[0]);
    EXPECT_EQ(p.GetTabList()[2], out.bandQ[0]);
    EXPECT_EQ(p.GetTabList()[3], out.bandFreq[0]);
    EXPECT_EQ(p.GetTabList().back(), out.lpFreq);
    p.SelectChannel(0);
    // An input lists 1 + 18 = 19 fields and has no low-pass frequency.
    EXPECT_EQ(p.GetTabList().size(), 1u + 6 * 3) << "an input's filter and six bands";
    EXPECT_EQ(p.GetTabList().front(), p.GetChannel(0).hpFreq);

    p.SetPage(P::kPageDEQ);
    // The DEQ page has no tab stops at all.
    EXPECT_TRUE(p.GetTabList().empty());
}

TEST_F(X9PanelTest, TheDEQPageShowsTheChannelSelectedOnAnyPage)
{
    CX9Device* d = Make(226, 48000);
    P& p = Panel(d);
    // True only when every control of band 1 in the set is at the channel's type 6 address with
    // its param id and sub 1, and the DEQ graph is at type 6, id 5.
    auto boundTo = [&](int set, int channel) {
        const P::DeqBand& band = p.GetDeqBand(set, 1);
        for (const auto& [control, param] : band.Bindings())
            if (control->GetAddress() != At(d, channel, 6, param, 1))
                return false;
        return p.GetDEQGraph()->GetAddress() == At(d, channel, 6, 5);
    };

    // The EQ summary button of output 3 (channel 4) selects it and the EQ page; "DEQ" then shows output 3.
    Set(CParamValue(At(d, -1, 0, 1, 1, 4), 1, PVT_BOOL));
    ASSERT_EQ(p.GetCurrentPage(), P::kPageEQ);
    ASSERT_EQ(p.GetSelectedChannel(), 4);
    // Panel-wide id 2 with extra 4 presses the DEQ tab; the selected channel stays 4.
    Set(CParamValue(At(d, -1, 0, 2, 0, 4), 1, PVT_BOOL));
    ASSERT_EQ(p.GetCurrentPage(), P::kPageDEQ);
    EXPECT_TRUE(boundTo(1, 4));
    // DEQ set 1 belongs to outputs and set 0 to inputs, so only the set of the selected side shows
    // its Max Effect field.
    EXPECT_TRUE(Visible(p.GetDeqBand(1, 0).maxEffect));
    EXPECT_FALSE(Visible(p.GetDeqBand(0, 0).maxEffect));

    // Its channel button on the DEQ page rebinds at once.
    Set(CParamValue(At(d, -1, 1, 3), 1, PVT_BOOL));
    EXPECT_TRUE(boundTo(0, 1));
    EXPECT_TRUE(Visible(p.GetDeqBand(0, 0).maxEffect));
    EXPECT_FALSE(Visible(p.GetDeqBand(1, 0).maxEffect));
}

TEST_F(X9PanelTest, ARightClickOpensTheMenuOfTheChannelUnderIt)
{
    // At 96 dpi no scaling applies, so the pixel rows below are unscaled coordinates.
    ScopedScreenDpi screen(96);
    CX9Device* d = Make(223);
    Show(d, 1200, 800);
    P& p = Panel(d);
    struct Row {
        int page;
        int x;
        int y;
        int channel;
    };
    // Strips of 130 px from x 6; the outputs 8 px further right.
    const Row rows[] = {
        {P::kPageMixer, 9, 400, 0},   {P::kPageMixer, 133, 400, 0},  {P::kPageMixer, 134, 400, -1},
        {P::kPageMixer, 139, 400, 1}, {P::kPageMixer, 270, 400, -1}, {P::kPageMixer, 277, 400, 2},
        {P::kPageMixer, 700, 79, -1}, {P::kPageMixer, 700, 794, 5},  {P::kPageMixer, 700, 795, -1},
        {P::kPageEQ, 6, 80, 0},       {P::kPageEQ, 1197, 794, 0},    {P::kPageEQ, 600, 79, -1},
        {P::kPageDEQ, 600, 400, -1},
    };
    for (const Row& row : rows) {
        p.SetPage(row.page);
        EXPECT_EQ(p.ChannelMenuChannelAt(CIntPoint(row.x, row.y)), row.channel)
            << "page " << row.page << " at " << row.x << ", " << row.y;
    }
}

} // namespace

TEST_F(X9PanelTest, ADeviceOpenedFromAFileMakesItsPanelOnlyWhenShownAndThenShowsItsValues)
{
    ScopedScreenDpi dpi(96);
    // Add makes the device without a panel, unlike Make.
    CX9Device* d = Add(223);
    const std::int32_t key = d->GetKey();
    // Gains are in hundredths of a dB: -650 is shown later as "-6.5 dB", proving the value
    // survived saving and reopening.
    d->GetCurrentSettings().gains[1].gain = -650;
    EXPECT_EQ(d->FindControlPanel(), nullptr) << "a device never shown has no panel";

    CScratchFolder folder;
    ASSERT_TRUE(m_core->SaveSystemFile(folder / "show.vma"));
    ASSERT_TRUE(m_core->OpenSystemFile(folder / "show.vma"));
    // The reopened device is found again by the key it had before saving.
    auto* opened = dynamic_cast<CX9Device*>(m_core->FindDevice(key));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->FindControlPanel(), nullptr) << "opening a system makes no panel";
    // The page state is a panel-wide parameter at channel -1, type 0, id kPageMixer. It reads as
    // an empty value until a panel exists, and as 1 once the Mixer page is shown.
    EXPECT_EQ(opened->GetValue(CParamAddress(key, -1, 0, P::kPageMixer, 0, 0)), CParamValue())
        << "without a panel no page is shown";

    Show(opened, 1000, 760);
    ShowPage(opened, P::kPageMixer);
    ASSERT_NE(opened->FindControlPanel(), nullptr);
    EXPECT_EQ(opened->GetValue(CParamAddress(key, -1, 0, P::kPageMixer, 0, 0)).GetInt(), 1);
    EXPECT_EQ(Panel(opened).GetChannel(1).gainText->GetShownText(), "-6.5 dB");
    // Detaching the panel from its host here leaves no panel attached after the test.
    FamilyPanelHost::Detach(opened->FindControlPanel());
}
