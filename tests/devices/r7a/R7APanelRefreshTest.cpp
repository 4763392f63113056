// The R7A panel after its device's settings changed in bulk (recalls, the reset, a snapshot, the routing wizard, a
// preset file, the PEQ reset): its graphs compute their curves again and its window is repainted whole; the
// current-preset label learns of the modified mark at once; going offline repaints the panel.
#include "tests/devices/r7a/R7APanelFixture.h"

#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CGEQControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "core/CRoutingWizardData.h"
#include "foundation/CSnapshotEntry.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRecallSlot = 2;

class R7APanelRefreshTest : public R7APanelTest {
public:
    using C = CR7AControlPanel;

    // The panel is told of every change, as an open panel is.
    R7APanelRefreshTest() { core.AddOpenPanel(&Panel()); }
    ~R7APanelRefreshTest() override { core.RemoveOpenPanel(&Panel()); }

    void Command(int id, int sub = 0, int value = 1)
    {
        Set(CParamValue(Address(-1, 0, id, sub, 0), value, PVT_INTEGER));
    }
    // What the main window does with the panel's refresh messages: the panel reads the model again and is drawn
    // whole. Returns how many there were.
    int DeliverPanelRefreshes()
    {
        int count = 0;
        for (const auto& m : window.Take())
            if ((m.id == WM_REFRESH_PANEL_WINDOW || m.id == WM_REPAINT_PANEL_WINDOW) &&
                m.wParam == WPARAM(Panel().GetControlPanel())) {
                Panel().RefreshFromModel();
                Panel().RedrawVisible();
                ++count;
            }
        return count;
    }
    // Every graph drawn once, so that no curve is left to compute; ends on the EQ page with input 0. The pages are
    // shown by their buttons' commands, which bind the dynamic and graphic EQ graphs to the selected input.
    void DrawEveryGraph()
    {
        for (int page : {C::kPageDEQ, C::kPageGEQ, C::kPageMain, C::kPageEQ}) {
            Command(page);
            Panel().RedrawVisible();
        }
        window.Take();
    }
    template <class Graph>
    static bool AllCurvesMarked(const Graph* graph)
    {
        bool all = graph->GetBandCount() > 0;
        for (int b = 0; b < graph->GetBandCount(); ++b)
            all = all && graph->GetCurve(b).dirty;
        return all;
    }
    template <class Graph>
    static bool NoCurveMarked(const Graph* graph)
    {
        for (int b = 0; b < graph->GetBandCount(); ++b)
            if (graph->GetCurve(b).dirty)
                return false;
        return true;
    }
    void SetBand(int channel, int band, std::int32_t gain, std::int32_t frequency)
    {
        Set(CParamValue(Address(channel, 3, 1, band), gain));
        Set(CParamValue(Address(channel, 3, 2, band), frequency, PVT_FREQUENCY));
    }
    static double Peak(const CPEQControl* graph)
    {
        const std::vector<double>& sum = graph->GetSumMagnitude();
        return sum.empty() ? 0.0 : *std::max_element(sum.begin(), sum.end());
    }

    ProgramUiHome ui; // the confirmations go through the program's own questions
};

// A frame from a wall controller: recall the slot on the device with this MAC.
std::vector<std::uint8_t> WallRecall(const CMACAddress& mac, int slot)
{
    std::vector<std::uint8_t> frame(82, 0);
    frame[4] = 1;  // kind: preset recall
    frame[68] = 1; // one entry
    std::copy(mac.Bytes().begin(), mac.Bytes().end(), frame.begin() + 72);
    frame[78] = std::uint8_t(slot);
    return frame;
}

TEST_F(R7APanelRefreshTest, EveryBulkChangeMarksTheGraphsCurvesAndRepaintsThePanelWhole)
{
    CScratchFolder folder;
    const auto file = folder / "flat.r7apre";
    std::unique_ptr<CSnapshotEntry> image;

    struct Row {
        const char* path;
        std::function<void(R7APanelRefreshTest&)> act;
        bool allGraphs; // the dynamic and graphic EQ graphs and the compressor graphs too, not only the PEQ ones
    };
    const std::vector<Row> rows = {
        {"recall from the panel", [](R7APanelRefreshTest& t) { t.Command(14); }, true},
        {"recall by the device",
         [](R7APanelRefreshTest& t) {
             // Not the answer to the panel's own recall before.
             {
                 std::lock_guard lock(t.device->GetMutex());
                 t.device->ClearQueue();
             }
             const std::uint8_t slot[4] = {kRecallSlot, 0, 0, 0};
             t.device->OnDeviceMessage(DEVCMD_RECALL_PRESET, 4, slot);
         },
         true},
        {"recall by a wall controller",
         [](R7APanelRefreshTest& t) {
             const std::vector<std::uint8_t> frame = WallRecall(t.device->GetMACAddress(), kRecallSlot);
             t.device->OnDeviceMessage(DEVCMD_REMOTE_ACTION, std::int32_t(frame.size()), frame.data());
         },
         true},
        {"reset to the defaults",
         [](R7APanelRefreshTest& t) {
             ScopedModalScript modals;
             modals->ExpectMessageBox(IDOK);
             t.Command(26);
         },
         true},
        {"snapshot recall", [&](R7APanelRefreshTest& t) { EXPECT_TRUE(t.device->ApplySettingsImage(*image)); }, true},
        {"routing wizard with its reset",
         [](R7APanelRefreshTest& t) {
             t.device->ApplyRoutingWizard(0, t.Header().linkMasks, CRoutingWizardData(), false, true);
         },
         true},
        {"preset file", [&](R7APanelRefreshTest& t) { EXPECT_TRUE(t.device->ReadPresetFile(file)); }, true},
        {"reset of an input's PEQ",
         [](R7APanelRefreshTest& t) {
             ScopedModalScript modals;
             modals->ExpectMessageBox(IDOK);
             t.Command(36, 0);
         },
         false},
    };

    Show(1000, 760);
    // In the wings: the factory settings as a stored slot, a snapshot image and a preset file.
    PresetStored(kRecallSlot) = 1;
    Preset(kRecallSlot) = Settings();
    PresetHeader(kRecallSlot) = Header();
    image = device->CreateSettingsImage();
    ASSERT_TRUE(device->WritePresetFile(file));
    Command(18, 100, kRecallSlot); // the preset list selects the slot

    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // The current settings differ from what comes, and the panel shows them.
        SetBand(0, 0, 900, 400000);
        // The compressor compresses (a ratio of 1 draws a straight line whatever its threshold).
        Set(CParamValue(Address(0, 5, 1), 4, PVT_INTEGER));
        for (const CParamAddress& threshold : {Address(0, 5, 0), Address(0, 6, 5, 0)}) // compressor, DEQ band 0
            Set(CParamValue(threshold, Get(threshold).GetHundredths() - 1000));
        DrawEveryGraph();
        const C::ChannelControls& input = Panel().GetChannel(0);
        ASSERT_GT(Peak(input.peq), 8.0);
        ASSERT_TRUE(NoCurveMarked(input.peq));
        ASSERT_TRUE(NoCurveMarked(input.eqSummary));
        ASSERT_TRUE(NoCurveMarked(Panel().GetDEQGraph()));
        ASSERT_TRUE(NoCurveMarked(Panel().GetGEQGraph()));
        const std::int64_t computed = input.peq->GetBandComputeCount();
        const std::vector<Gdiplus::PointF> compressor = input.compGraph->GetPoints();
        const std::vector<Gdiplus::PointF> dynamicBand = Panel().GetDeqBand(0).graph->GetPoints();

        row.act(*this);

        EXPECT_TRUE(AllCurvesMarked(input.peq));
        EXPECT_TRUE(AllCurvesMarked(input.eqSummary));
        EXPECT_TRUE(AllCurvesMarked(Panel().GetChannel(9).peq));
        if (row.allGraphs) {
            EXPECT_TRUE(AllCurvesMarked(Panel().GetDEQGraph()));
            EXPECT_TRUE(AllCurvesMarked(Panel().GetGEQGraph()));
            EXPECT_NE(input.compGraph->GetPoints(), compressor) << "the compressor graph keeps its old curve";
            EXPECT_NE(Panel().GetDeqBand(0).graph->GetPoints(), dynamicBand) << "so does the DEQ band's graph";
        }
        EXPECT_GE(DeliverPanelRefreshes(), 1);
        EXPECT_EQ(input.peq->GetBandComputeCount() - computed, input.peq->GetBandCount())
            << "the shown graph computes every band again, once";
        EXPECT_LT(Peak(input.peq), 1.0) << "the 9 dB band is gone from the curve";
    }
}

TEST_F(R7APanelRefreshTest, ARecalledBandIsDrawnAsItWasStored)
{
    Show(1000, 760);
    ShowPage(C::kPageEQ);
    SetBand(0, 0, 900, 400000);
    Command(18, 100, 0);
    device->StorePreset(0);
    Set(CParamValue(Address(0, 3, 1, 0), 0)); // flattened again
    Panel().RedrawVisible();
    ASSERT_LT(Peak(Panel().GetChannel(0).peq), 1.0);

    Command(14);
    DeliverPanelRefreshes();
    EXPECT_NEAR(Peak(Panel().GetChannel(0).peq), 9.0, 0.5);
    EXPECT_EQ(Panel().GetChannel(0).bandGain[0]->GetShownText(), "9.0 dB");
}

TEST_F(R7APanelRefreshTest, TheModifiedMarkOfTheCurrentPresetReachesItsLabelWhenSetAndWhenCleared)
{
    Show(1000, 760);
    PresetStored(3) = 1;
    PresetHeader(3).SetName("Matinee");
    Command(18, 100, 3);
    Command(14);
    DeliverPanelRefreshes();
    CTextControl* label = Panel().GetCurrentPresetText();
    ASSERT_EQ(label->GetShownText(), "Matinee");

    Set(CParamValue(Address(4, 0, 0), -600)); // an output's gain
    EXPECT_EQ(label->GetShownText(), "Matinee *");
    const auto marked = window.Take();
    EXPECT_TRUE(std::any_of(marked.begin(), marked.end(), [&](const auto& m) {
        return m.id == WM_INVALIDATE_PANEL_RECT && m.wParam == WPARAM(Panel().GetControlPanel());
    })) << "the label's rectangle is repainted";

    device->SetPresetModified(false);
    EXPECT_EQ(label->GetShownText(), "Matinee");
}

TEST_F(R7APanelRefreshTest, GoingOfflineRepaintsAShownPanel)
{
    Show(1000, 760);
    Panel().SetShownInWindow(true);
    window.Take();
    device->Disconnect();
    int repaints = 0;
    for (const auto& m : window.Take())
        repaints += (m.id == WM_REFRESH_PANEL_WINDOW || m.id == WM_REPAINT_PANEL_WINDOW) &&
                    m.wParam == WPARAM(Panel().GetControlPanel());
    EXPECT_EQ(repaints, 1);
    Panel().SetShownInWindow(false);
}

} // namespace
