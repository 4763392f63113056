// What the R7B panel builds for each model: the parameter each control is bound to, the pages it is filed in, the
// model's colours, title and first page, and the pictures all R7B panels share.
#include "tests/devices/r7b/R7BPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "devices/r7b/panel/R7BPanelImages.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

using C = CR7BControlPanel;
using Getter = std::function<const CBaseControl*(const C&)>;

// The page ids whose lists hold the control.
std::set<int> PagesOf(const C& panel, const CBaseControl* control)
{
    // Collects, for each page id that PageIds lists, whether that page's control list holds this
    // exact pointer. The result is a set, so a control listed twice on one page still counts once.
    // A control filed on no page gives an empty set.
    std::set<int> pages;
    for (int page : C::PageIds()) {
        const auto& list = panel.PageControls(page);
        // std::find compares pointers, so only the very same control object matches, not an equal
        // one.
        if (std::find(list.begin(), list.end(), control) != list.end())
            pages.insert(page);
    }
    return pages;
}

} // namespace

TEST_F(R7BPanelTest, EachModelOpensOnItsFirstPageWithItsLooksAndTitle)
{
    struct Row {
        std::int32_t model;
        int firstPage;
        uint32_t accent;
        uint32_t background;
        uint32_t highlight;
        bool titled;
    };
    // 501 and 508 expect identical looks and both open on the Inputs page; 511, 521 and 525 open
    // on the Mixer page. 511 and 521 also expect the same value for accent and background.
    const Row rows[] = {
        {501, C::kPageInputs, 0xFF009CBE, 0xFF202020, 0xFF009CBE, true},
        {506, C::kPageInputs, 0xFF6B816B, 0xFF202020, 0xFF8BA18B, false},
        {508, C::kPageInputs, 0xFF009CBE, 0xFF202020, 0xFF009CBE, true},
        {511, C::kPageMixer, 0xFF811B50, 0xFF811B50, 0xFFC12978, false},
        {521, C::kPageMixer, 0xFF811B50, 0xFF811B50, 0xFFC12978, false},
        {525, C::kPageMixer, 0xFF6B816B, 0xFF202020, 0xFF8BA18B, false},
    };
    for (const Row& row : rows) {
        // AddModel gives each row a fresh device, keyed kKey + 1 + the number added so far, so
        // every model's panel here is built new rather than shared through OfModel.
        CR7BDevice* d = AddModel(row.model);
        C& panel = Panel(d);
        EXPECT_EQ(panel.GetCurrentPage(), row.firstPage) << row.model;
        // A freshly built panel has channel 0 selected, whatever page it opens on.
        EXPECT_EQ(panel.GetSelectedChannel(), 0) << row.model;
        EXPECT_EQ(panel.GetAccentColour(), row.accent) << row.model;
        EXPECT_EQ(panel.GetBackgroundColour(), row.background) << row.model;
        EXPECT_EQ(panel.GetHighlightColour(), row.highlight) << row.model;
        const std::string title = panel.GetTitle();
        EXPECT_EQ(title.size() > d->GetName().size(), row.titled) << row.model << ": " << title;
        EXPECT_TRUE(title.ends_with(d->GetName())) << title;
    }
}

TEST_F(R7BPanelTest, ASampleOfControlsIsBoundToTheirParameters)
{
    // Every expected address starts with the fixture device's key. The matrix and network
    // crosspoints carry it again in the fifth field.
    const int32_t k = kKey;
    struct Row {
        const char* what;
        Getter control;
        CParamAddress address;
    };
    // Outputs occupy channel slots 8-15, so output n is GetChannel(8 + n): output 3 is slot 11,
    // and its channel button has 11 in the third field. GetOffsetGain takes the output number and
    // binds to the slot, so GetOffsetGain(2) gives 10. In a crosspoint the output slot comes
    // second and the input last: matrix input 2 to output 5 gives {k, 13, 1, 0, k, 2}. The index
    // into kind is not the value in the address: kind[2] carries 4.
    const Row rows[] = {
        {"ID", [](const C& p) { return p.GetPageButton(12); }, {k, -1, 0, 12, 0, 0}},
        {"Network Out page", [](const C& p) { return p.GetPageButton(39); }, {k, -1, 0, 39, 0, 0}},
        {"Mixer page", [](const C& p) { return p.GetPageButton(37); }, {k, -1, 0, 37, 0, 0}},
        {"header text", [](const C& p) { return p.GetHeaderText(); }, {k, -1, 0, 23, 0, 0}},
        {"device name", [](const C& p) { return p.GetDeviceNameText(); }, {k, -1, 0, 10, 0, 0}},
        {"channel button of output 3", [](const C& p) { return p.GetChannel(11).select; }, {k, -1, 11, 9, 0, 0}},
        {"channel title of input 2", [](const C& p) { return p.GetChannel(2).heading; }, {k, -1, 2, 30, 0, 0}},
        {"name of output 1", [](const C& p) { return p.GetChannel(9).name; }, {k, -1, 9, 21, 0, 0}},
        {"fader of input 5", [](const C& p) { return p.GetChannel(5).fader; }, {k, 5, 0, 0, 0, 0}},
        {"polarity of output 6", [](const C& p) { return p.GetChannel(14).polarity; }, {k, 14, 0, 2, 0, 0}},
        {"monitor meter of input 3", [](const C& p) { return p.GetChannel(3).monitorMeter; }, {k, 3, 7, 0, 0, 0}},
        {"reduction meter of output 2", [](const C& p) { return p.GetChannel(10).grMeter; }, {k, 10, 8, 0, 0, 0}},
        {"EQ thumbnail of output 0", [](const C& p) { return p.GetChannel(8).eqSummary; }, {k, -1, 0, 2, 1, 8}},
        {"compressor knee of input 7", [](const C& p) { return p.GetChannel(7).comp[4]; }, {k, 7, 5, 4, 0, 0}},
        {"limiter clip release of output 4",
         [](const C& p) { return p.GetChannel(12).limiter[4]; },
         {k, 12, 4, 4, 0, 0}},
        {"limiter button of output 0", [](const C& p) { return p.GetChannel(8).limiterAuto; }, {k, 8, 4, 5, 0, 0}},
        {"Bypass All EQ of input 1", [](const C& p) { return p.GetChannel(1).bypassAll; }, {k, 1, -1, 34, 0, 0}},
        {"Force Flat of output 5", [](const C& p) { return p.GetChannel(13).forceFlat; }, {k, -1, 0, 35, 13, 0}},
        {"offset gain of output 2", [](const C& p) { return p.GetOffsetGain(2); }, {k, 10, 13, 0, 0, 0}},
        {"Q of band 15 of output 7", [](const C& p) { return p.GetChannel(15).bandQ[15]; }, {k, 15, 3, 3, 15, 0}},
        {"high-pass of input 4", [](const C& p) { return p.GetChannel(4).hpFreq; }, {k, 4, 3, 2, 8, 0}},
        {"low-pass bypass of output 1", [](const C& p) { return p.GetChannel(9).lpBypass; }, {k, 9, 3, 5, 17, 0}},
        {"DEQ graph", [](const C& p) { return p.GetDEQGraph(); }, {k, 0, 6, 5, 0, 0}},
        {"DEQ mode of band 1", [](const C& p) { return p.GetDeqBand(1).mode; }, {k, 0, 6, 10, 1, 0}},
        {"matrix input 2 to output 5", [](const C& p) { return p.GetMatrixKnob(2, 5); }, {k, 13, 1, 0, k, 2}},
        {"network input 6 to output 1", [](const C& p) { return p.GetNetworkInText(6, 1); }, {k, 9, 12, 0, k, 6}},
        {"network output 3 kind 4", [](const C& p) { return p.GetNetworkOutput(3).kind[2]; }, {k, -1, 0, 41, 4, 3}},
        {"network output 6 channel", [](const C& p) { return p.GetNetworkOutput(6).channel; }, {k, -1, 0, 40, 6, 0}},
        {"contact 2 preset", [](const C& p) { return p.GetContactPreset(2); }, {k, -1, 0, 42, 2, 0}},
        {"prefix length", [](const C& p) { return p.GetPrefixLengthText(); }, {k, -1, 0, 48, 0, 0}},
        {"library save", [](const C& p) { return p.GetPresetsButton(28); }, {k, -1, 0, 28, 0, 0}},
        {"preset list", [](const C& p) { return p.GetPresetList(); }, {k, -1, 0, 18, 0, 0}},
        {"module library list", [](const C& p) { return p.GetLibraryView(); }, {k, -1, 0, 44, 0, 0}},
    };
    // The fixture's own device, the 501 model unless the fixture is told otherwise.
    const C& panel = Panel();
    for (const Row& row : rows) {
        const CBaseControl* control = row.control(panel);
        // ASSERT ends the test on a null getter result, so the next line never dereferences null.
        ASSERT_NE(control, nullptr) << row.what;
        EXPECT_EQ(control->GetAddress(), row.address) << row.what;
    }
}

TEST_F(R7BPanelTest, EachControlIsFiledInThePagesItShowsOn)
{
    using P = C::Page;
    struct Row {
        std::int32_t model;
        const char* what;
        Getter control;
        std::set<int> pages;
    };
    // Built from the panel's own page id list, so the brand logo row below expects every page the
    // panel has, however many that is.
    const std::set<int> everyPage(C::PageIds().begin(), C::PageIds().end());
    std::set<int> allButOutputs = everyPage;
    allButOutputs.erase(P::kPageOutputs);
    // Rows mix models, and the 511 rows describe its input slots 4-7, which exist as controls even
    // on a four-input model. An expected {} means the control is on no page's list.
    const Row rows[] = {
        {501,
         "gain of input 7",
         [](const C& p) { return p.GetChannel(7).gainText; },
         {P::kPageInputs, P::kPageMixer, P::kPageMonitor}},
        // On a four-input model the input slots 4-7 are only on the page that shows every channel's values.
        {511, "gain of input slot 5", [](const C& p) { return p.GetChannel(5).gainText; }, {P::kPageMonitor}},
        {511, "level meter of input slot 6", [](const C& p) { return p.GetChannel(6).meter; }, {}},
        {511,
         "compressor ratio of input slot 6",
         [](const C& p) { return p.GetChannel(6).comp[3]; },
         {P::kPageInputs, P::kPageMixer}},
        {501,
         "fader of output 0",
         [](const C& p) { return p.GetChannel(8).fader; },
         {P::kPageOutputs, P::kPageMixer, P::kPageMonitor}},
        {501,
         "level meter of output 0",
         [](const C& p) { return p.GetChannel(8).meter; },
         {P::kPageOutputs, P::kPageMixer}},
        {501,
         "limiter threshold of output 3",
         [](const C& p) { return p.GetChannel(11).limiter[0]; },
         {P::kPageOutputs, P::kPageMixer, P::kPageMonitor}},
        {501, "offset gain of output 3", [](const C& p) { return p.GetOffsetGain(3); }, {P::kPageOutputs, P::kPageEQ}},
        {501,
         "channel button of input 0",
         [](const C& p) { return p.GetChannel(0).select; },
         {P::kPageEQ, P::kPageDEQ}},
        {501,
         "routing wizard",
         [](const C& p) { return p.GetRoutingWizardButton(); },
         {P::kPageMixer, P::kPageInputs, P::kPageOutputs}},
        {501, "current preset name", [](const C& p) { return p.GetCurrentPresetText(); }, allButOutputs},
        {501, "brand logo", [](const C& p) { return p.GetBrandLogo(); }, everyPage},
        {508, "network input crosspoint", [](const C& p) { return p.GetNetworkInKnob(7, 7); }, {P::kPageNetworkIn}},
        {501, "failover", [](const C& p) { return p.GetFailoverBox(); }, {P::kPageSystem}},
    };
    for (const Row& row : rows) {
        // OfModel builds a panel once per model and reuses it for later rows of that model. 501
        // resolves to the fixture's own device.
        const C& panel = Panel(OfModel(row.model));
        // Set equality requires exactly these pages: an extra page fails just as a missing one
        // does.
        EXPECT_EQ(PagesOf(panel, row.control(panel)), row.pages) << row.model << " " << row.what;
    }
}

TEST_F(R7BPanelTest, ListsKeepTheOrderThatDecidesWhatDrawsOnTop)
{
    const C& panel = Panel();
    // The last entry of a page list is drawn last, so the library view must end the Outputs list
    // to cover the strips.
    EXPECT_EQ(panel.PageControls(C::kPageOutputs).back(), panel.GetLibraryView())
        << "the open module list draws over the output strips";
    const auto& network = panel.PageControls(C::kPageNetworkOut);
    // Comparing iterators from one list compares positions. Output 7's channel must come before
    // output 0's first kind button.
    EXPECT_LT(std::find(network.begin(), network.end(), panel.GetNetworkOutput(7).channel),
              std::find(network.begin(), network.end(), panel.GetNetworkOutput(0).kind[0]))
        << "the network outputs are built from the last one down";
    const auto& system = panel.PageControls(C::kPageSystem);
    const auto contact3 = std::find(system.begin(), system.end(), panel.GetContactFunction(3));
    const auto contact0 = std::find(system.begin(), system.end(), panel.GetContactFunction(0));
    // The contact selectors are listed last-first too: contact 3 precedes contact 0.
    EXPECT_LT(contact3, contact0);
}

TEST_F(R7BPanelTest, ChannelCountsDecideTheGridsAndTheCompanionGraphs)
{
    // Added before Panel() is called, but the fixture device stays the one Panel() returns, so big
    // is the 501 panel.
    CR7BDevice* amplifier = AddModel(511);
    const C& big = Panel();
    const C& small = Panel(amplifier);
    EXPECT_NE(big.GetMatrixKnob(7, 7), nullptr);
    EXPECT_NE(small.GetMatrixKnob(3, 7), nullptr);
    // The matrix has one row per real input, so row 4 does not exist on the amplifier, while
    // column 7 does.
    EXPECT_EQ(small.GetMatrixKnob(4, 0), nullptr) << "a four-input model has four matrix rows";
    EXPECT_NE(small.GetNetworkInKnob(7, 7), nullptr) << "the network grid is always eight by eight";
    // Input slots 4-7 keep their EQ controls, built for every slot.
    EXPECT_NE(small.GetChannel(6).bandGain[7], nullptr);
    // The hidden input slot 6 is bound like any input: its own slot and the amplifier's key, not
    // the fixture's.
    EXPECT_EQ(small.GetChannel(6).hpFreq->GetAddress(), CParamAddress(amplifier->GetKey(), 6, 3, 2, 8, 0));
    // Every EQ graph and thumbnail draws its channel's bands and crossover filters.
    EXPECT_EQ(big.GetChannel(3).eqSummary->GetBandCount(), 9);
    // Input slot 3 reports 9 bands and output slot 12 reports 18, so an output's graph draws twice
    // the count of an input's.
    EXPECT_EQ(big.GetChannel(12).eqSummary->GetBandCount(), 18);
}

TEST_F(R7BPanelTest, EveryOutputsCrossoverOffersTheSteepAlignments)
{
    // The routing wizard can give an output a 48 dB crossover; its selector must list it to show its name.
    auto offers = [](const CXoverTypeButtonControl* selector, int32_t code) {
        const auto& choices = selector->GetChoices();
        return std::any_of(choices.begin(), choices.end(),
                           [&](const CPopupChoice& c) { return c.code == code && !c.label.empty(); });
    };
    // Runs on one model of each colour group checked in the first test.
    for (const std::int32_t model : {501, 521, 525}) {
        const C& panel = Panel(OfModel(model));
        // Starts at kInputSlots, so only the output slots are checked.
        for (int ch = C::kInputSlots; ch < C::kChannelSlots; ++ch)
            for (int k = 9; k <= 11; ++k) {
                EXPECT_TRUE(offers(panel.GetChannel(ch).hpType, 100 + k)) << model << " channel " << ch << " " << k;
                EXPECT_TRUE(offers(panel.GetChannel(ch).lpType, 200 + k)) << model << " channel " << ch << " " << k;
            }
    }
}

TEST_F(R7BPanelTest, ContactSelectorsOfferFireAlarmMutesOnTheFirstContactOnly)
{
    const C& panel = Panel();
    // The first contact offers 4 functions; the loop checks that every later contact offers 2.
    EXPECT_EQ(panel.GetContactFunction(0)->GetItemCount(), 4);
    for (int g = 1; g < C::kContacts; ++g)
        EXPECT_EQ(panel.GetContactFunction(g)->GetItemCount(), 2) << g;
    // Each contact's preset selector is expected to hold 10 items; contact 3 stands for all of
    // them.
    EXPECT_EQ(panel.GetContactPreset(3)->GetItemCount(), 10);
    EXPECT_EQ(panel.GetDeqBand(0).mode->GetItemCount(), 4);
}

TEST(R7BPanelImagesTest, TwoPanelsShareOneSetOfPicturesThatTheLastOneFrees)
{
    // The devices below are scoped, so each one's destructor runs before the next count is read.
    CCore core;
    {
        CR7BDevice unseen(&core, 501, 40, "Unseen", CMACAddress());
        // FindControlPanel only looks and builds nothing; GetControlPanel, used below, builds the
        // panel on first call.
        EXPECT_EQ(unseen.FindControlPanel(), nullptr) << "a device never shown keeps no panel";
    }
    // The count is read after the unseen device is gone, and panels elsewhere in the process may
    // already hold the pictures, so every check is relative to it.
    const int before = R7BPanelImages().GetHolderCount();
    {
        CR7BDevice first(&core, 501, 41, "First", CMACAddress());
        ASSERT_NE(first.GetControlPanel(), nullptr) << "a panel is made when first asked for";
        // The pointer is kept to show that a second panel and a closed panel leave the same holder
        // in place.
        CImageHolder* knob = R7BPanelImages().Get(4022);
        ASSERT_NE(knob, nullptr);
        {
            CR7BDevice second(&core, 525, 42, "Second", CMACAddress());
            ASSERT_NE(second.GetControlPanel(), nullptr);
            // Each live panel adds one holder: two panels give before + 2.
            EXPECT_EQ(R7BPanelImages().GetHolderCount(), before + 2);
            EXPECT_EQ(R7BPanelImages().Get(4022), knob) << "one set for both";
        }
        // The second device left its scope, so its panel released its hold.
        EXPECT_EQ(R7BPanelImages().GetHolderCount(), before + 1);
        EXPECT_EQ(R7BPanelImages().Get(4022), knob) << "closing one of two panels keeps the pictures";
    }
    EXPECT_EQ(R7BPanelImages().GetHolderCount(), before);
    // Only when no panel held the pictures beforehand can the last release here be expected to
    // free them.
    if (before == 0) {
        EXPECT_EQ(R7BPanelImages().Get(4022), nullptr) << "the last panel frees the pictures";
    }
}
