// The R7C panel's one-per-channel editors follow the device's selections: the band fields and the crossover
// controls bind to the band count the device has, the dynamic-EQ editor to the selected input's bands, the
// module fields to the module slot; the EQ graphs' curve lists keep the crossovers behind the bands, and the
// source channel lists hold as many channels as the source kind has.
#include "tests/devices/r7c/R7CPanelFixture.h"

#include "comm/dsp/CFilterObj.h"
#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "tests/controls/ScopedScreenDpi.h"

namespace {

using C = CR7CControlPanel;
using Page = CR7CPanelState;
// Event id the fixture sends to add an EQ band to a channel; the first test expects each add to
// leave the newly added band selected.
constexpr std::int32_t kBindingAddBand = 38;

// The sub-index a control is bound to, and its parameter.
std::pair<int, int> BindingOf(const CBaseControl* c)
{
    // The pair reads (parameter id, sub-index), which is parameter first even though the comment
    // above names the sub-index first; the expectations below are written in this order.
    return {c->GetAddress().GetParamId(), c->GetAddress().GetSubIndex()};
}

} // namespace

TEST_F(R7CPanelTest, BandFieldsAndCrossoversBindToTheSelectedBandAndTheBandCount)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    struct Row {
        const char* what;
        int channel;
        int bandsAdded;
        int selected; // the band selected last; -1 none
        int highPass;
        int lowPass; // -1: an input has none
    };
    // Channels below 8 are inputs. The crossover records follow the bands, so for the output row
    // its five bands take sub-indices 0–4, the high-pass 5 and the low-pass 6. An input has only
    // the high-pass, which here sits at sub-index bandsAdded.
    const std::vector<Row> rows = {
        {"input without bands, none selected", 1, 0, -1, 0, -1},
        {"input with three bands, the last added selected", 2, 3, 2, 3, -1},
        {"output with five bands", 9, 5, 4, 5, 6},
        {"output without bands", 14, 0, -1, 0, 1},
    };
    for (const Row& row : rows) {
        d->GetPanelState().selectedChannel = row.channel;
        // Clears the selection left by the previous row, so a row that adds no band expects -1 and
        // a row that adds bands expects the last one added.
        d->GetPanelState().selectedEQBand = -1;
        // Inputs are shown on the input processing page, outputs on the output page; showing the
        // page is what binds the channel's controls.
        panel.ShowPage(row.channel < 8 ? Page::kInputProc : Page::kOutputProc);
        for (int b = 0; b < row.bandsAdded; ++b)
            Event(d, kBindingAddBand, 0, row.channel);
        const CDSPControlPanel::ChannelControls& c = panel.GetChannel(row.channel);
        EXPECT_EQ(c.bandGain[0]->GetAddress().GetChannel(), row.channel) << row.what;
        EXPECT_EQ(BindingOf(c.bandGain[0]), std::make_pair(1, row.selected)) << row.what;
        EXPECT_EQ(BindingOf(c.bandFreq[0]), std::make_pair(2, row.selected)) << row.what;
        EXPECT_EQ(BindingOf(c.bandQ[0]), std::make_pair(3, row.selected)) << row.what;
        EXPECT_EQ(BindingOf(c.bandBypass[0]), std::make_pair(5, row.selected)) << row.what;
        // The crossover fields reuse the band parameter ids 2 (frequency) and 5 (bypass) and add 4
        // for the type. Only the sub-index tells them apart from the band fields.
        EXPECT_EQ(BindingOf(c.hpType), std::make_pair(4, row.highPass)) << row.what;
        EXPECT_EQ(BindingOf(c.hpFreq), std::make_pair(2, row.highPass)) << row.what;
        if (row.lowPass >= 0) {
            EXPECT_EQ(BindingOf(c.lpType), std::make_pair(4, row.lowPass)) << row.what;
            EXPECT_EQ(BindingOf(c.lpFreq), std::make_pair(2, row.lowPass)) << row.what;
            EXPECT_EQ(BindingOf(c.lpBypass), std::make_pair(5, row.lowPass)) << row.what;
        } else {
            // With no low-pass, an input's bypass control is the one bound to the high-pass
            // record.
            EXPECT_EQ(BindingOf(c.hpBypass), std::make_pair(5, row.highPass)) << row.what;
        }
        // The graph draws the bands, then the crossovers, each the device's own filter block.
        const int records = row.bandsAdded + (row.lowPass >= 0 ? 2 : 1);
        // Example: three bands on input 2 give 3 + 1 = 4 curves, and five bands on output 9 give 5
        // + 2 = 7.
        ASSERT_EQ(c.peq->GetBandCount(), records) << row.what;
        // Each curve must be the very filter object the device holds at the same index, compared
        // by pointer, so the graph's order matches the device's list entry for entry.
        for (int b = 0; b < records; ++b)
            EXPECT_EQ(c.peq->GetBandBlock(b), d->GetEQBandFilter(row.channel, b)) << row.what << " curve " << b;
        EXPECT_EQ(c.peq->GetSelectedBand(), row.selected) << row.what;
    }
}

TEST_F(R7CPanelTest, CurveListsInsertBandsBeforeTheCrossoversAndClearingKeepsThem)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    // Three bands each on input 3 and on output 10, so both graphs hold three band curves ahead of
    // their one or two crossovers.
    for (int b = 0; b < 3; ++b)
        Event(d, kBindingAddBand, 0, 3);
    for (int b = 0; b < 3; ++b)
        Event(d, kBindingAddBand, 0, 10);
    struct Row {
        int channel;
        int crossovers;
    };
    for (const Row& row : {Row{3, 1}, Row{10, 2}}) {
        CPEQControl* graph = panel.GetChannel(row.channel).peq;
        // Clearing empties the whole list, crossovers included; FillChannelGraph rebuilds it from
        // the device's filters.
        panel.ClearChannelGraph(row.channel);
        EXPECT_EQ(graph->GetBandCount(), 0);
        panel.FillChannelGraph(row.channel);
        ASSERT_EQ(graph->GetBandCount(), 3 + row.crossovers) << row.channel;
        // Band 2 again, as a newly added band is: in front of the crossovers.
        panel.RemoveChannelGraphBand(row.channel, 2);
        // Re-adding band 2 must place it back at index 2, not after the crossovers; the pointer
        // comparison below then passes for every index.
        panel.UpdateChannelGraphBand(row.channel, 2);
        ASSERT_EQ(graph->GetBandCount(), 3 + row.crossovers);
        for (int b = 0; b < 3 + row.crossovers; ++b)
            EXPECT_EQ(graph->GetBandBlock(b), d->GetEQBandFilter(row.channel, b)) << row.channel << " curve " << b;
        // A band past the count goes to the end.
        panel.UpdateChannelGraphBand(row.channel, 3);
        EXPECT_EQ(graph->GetBandBlock(graph->GetBandCount() - 1), d->GetEQBandFilter(row.channel, 3));
        // Rebuilt from the device so the selection check starts from the plain
        // bands-then-crossovers list again.
        panel.ClearChannelGraph(row.channel);
        panel.FillChannelGraph(row.channel);
        panel.SetChannelGraphSelection(row.channel, 1);
        // Clearing only the bands keeps the crossover curves, which the check below tells apart by
        // a block type of at least 100. It also drops the band 1 selection back to -1.
        panel.ClearChannelGraphBands(row.channel);
        ASSERT_EQ(graph->GetBandCount(), row.crossovers);
        for (int k = 0; k < row.crossovers; ++k)
            EXPECT_GE(graph->GetBandBlock(k)->type, 100) << row.channel;
        EXPECT_EQ(graph->GetSelectedBand(), -1);
    }
}

TEST_F(R7CPanelTest, TheDynamicEQEditorFollowsTheSelectedInput)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    // The device's band selection binds the editor; the graph keeps sub-index 0.
    d->GetPanelState().selectedChannel = 2;
    d->GetPanelState().selectedDEQBand = 1;
    panel.ShowPage(Page::kInputProc);
    // Addresses read (device key, channel, 6, parameter, sub-index, 0). The graph holds sub-index
    // 0, while the threshold uses the same parameter 5 with sub-index 1 taken from
    // selectedDEQBand.
    EXPECT_EQ(panel.GetDEQGraph()->GetAddress(), CParamAddress(d->GetKey(), 2, 6, 5, 0, 0));
    EXPECT_EQ(panel.GetDEQGraph()->GetBandCount(), 3);
    EXPECT_EQ(panel.GetDeqBand().threshold->GetAddress(), CParamAddress(d->GetKey(), 2, 6, 5, 1, 0));
    EXPECT_EQ(panel.GetDeqBand().mode->GetAddress(), CParamAddress(d->GetKey(), 2, 6, 10, 1, 0));
    EXPECT_EQ(panel.GetDeqBand().graph->GetAddress(), CParamAddress(d->GetKey(), 2, 6, 0, 1, 0));
    // An output empties the graph.
    d->GetPanelState().selectedChannel = 12;
    // The reset reads the newly selected channel. Being an output, it leaves the graph with no
    // bands, the selection at -1 and the band fields unbound at sub-index -1.
    panel.ResetDEQBandSelection();
    EXPECT_EQ(panel.GetDEQGraph()->GetBandCount(), 0);
    EXPECT_EQ(d->GetPanelState().selectedDEQBand, -1);
    EXPECT_EQ(panel.GetDeqBand().type->GetAddress().GetSubIndex(), -1);
}

TEST_F(R7CPanelTest, SelectingAnOutputOnTheDEQSubPageHidesEveryInputName)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    Event(d, Page::kDEQSubPage);
    // Input name 0 is visible beforehand, so the hiding checked below comes from selecting output
    // 9.
    EXPECT_TRUE(Visible(panel.GetChannelNameText(0)));
    panel.SelectChannel(9);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(Visible(panel.GetChannelNameText(i))) << i;
}

TEST_F(R7CPanelTest, ModuleFieldsBindToTheSelectedSlot)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    d->GetPanelState().selectedModuleSlot = 3;
    panel.ShowPage(Page::kOutputProc);
    // Module fields use channel -2 and take the slot, 3 here, as their sub-index.
    EXPECT_EQ(panel.GetModuleNameText()->GetAddress(), CParamAddress(d->GetKey(), -2, 100, 101, 3, 0));
}

TEST_F(R7CPanelTest, SourceChannelListsHoldTheChannelsOfTheSourceKind)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    struct Row {
        int kind;
        int entries;
    };
    CComboBoxControl* combo = panel.GetR7CChannel(4).sources[2].channel;
    // Kind 3 gives 16 entries, and kinds 1 and 0 give 8. Kinds 9 and -1 leave the list as it was,
    // so kind 9 yields 16 after a 16-entry fill and 8 after an 8-entry fill.
    for (const Row& row : {Row{3, 16}, Row{1, 8}, Row{3, 16}, Row{9, 16}, Row{-1, 16}, Row{0, 8}, Row{9, 8}}) {
        panel.FillSourceChannels(4, 2, row.kind);
        ASSERT_EQ(combo->GetItemCount(), row.entries) << "kind " << row.kind;
        // Texts are 1-based and values 0-based: a 16-entry list ends in "Channel 16" with value
        // 15.
        EXPECT_EQ(combo->GetItemText(row.entries - 1), "Channel " + std::to_string(row.entries));
        EXPECT_EQ(combo->GetItemValue(row.entries - 1), row.entries - 1);
    }
    // A Dante row chosen on the device is refilled when the page shows it.
    d->GetPanelState().selectedChannel = 11;
    std::vector<CIntRect> dirty;
    // Sets channel 11's parameter 17, sub-index 0, to the kind that gave 16 entries above.
    // Afterwards only source row 0 grows to 16, and row 1 keeps 8.
    m_core->SetParamValue(CParamValue(CParamAddress(d->GetKey(), 11, 17, 1, 0, 0), 3, PVT_INDEX),
                          CParamChange{.dirtyRects = &dirty});
    panel.ShowPage(Page::kOutputProc);
    EXPECT_EQ(panel.GetR7CChannel(11).sources[0].channel->GetItemCount(), 16);
    EXPECT_EQ(panel.GetR7CChannel(11).sources[1].channel->GetItemCount(), 8);
}

TEST_F(R7CPanelTest, NameListsKeepTheirPositionsAsValues)
{
    ScopedScreenDpi dpi(96);
    C& panel = Panel(MakeShown());
    CComboBoxControl* combo = panel.GetOutputSelector();
    // Empty names are skipped, and each kept name's value is its position in the input list: Low
    // 0, Mid 2, High 5.
    C::FillNameItems(combo, {"Low", "", "Mid", "", "", "High"});
    ASSERT_EQ(combo->GetItemCount(), 3);
    EXPECT_EQ(combo->GetItemValue(0), 0);
    EXPECT_EQ(combo->GetItemValue(1), 2);
    EXPECT_EQ(combo->GetItemValue(2), 5);
    EXPECT_EQ(combo->GetItemText(2), "High");
}
