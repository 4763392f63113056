// The pictures a panel keeps of its EQ graphs (parametric, dynamic and graphic), EQ curve, EQ type and crossover
// type buttons, check box, combo box and picture follow every input they are drawn from: after each change the whole view repainted from the kept pictures is the view drawn afresh, and differs from the view
// before the change (so a key that left the input out would have copied the stale picture).

#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDEQControl.h"
#include "controls/CDrawKey.h"
#include "controls/CEQButtonControl.h"
#include "controls/CGEQControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CImageControl.h"
#include "controls/CPEQControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "core/CImageHolder.h"
#include "platform/Bitmap.h"
#include "platform/Graphics.h"
#include "platform/SolidBrush.h"
#include "core/ParamRouting.h"
#include "platform/CDC.h"
#include "tests/controls/EQFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one panel with several kept-picture controls and fills their blocks with bands that
// produce visible curves; the test then checks each control's kept picture against a fresh
// drawing.
class KeptPicturesTest : public EQFixture {
protected:
    KeptPicturesTest()
    {
        const CParamAddress address(kKey, 0, 3, 0, 0, 0);
        // The main parametric graph reads channel 0 of object 3. It is the graph that most of the
        // rows change.
        graph = panel.AddControl(std::make_unique<CPEQControl>(&panel, &address, CIntRect(0, 0, 600, 200)));
        // Another channel's graph on the same spot, hidden, as the panels keep them; its curve shows faintly in
        // this one while the overlays are on.
        const CParamAddress otherAddress(kKey, 1, 3, 0, 0, 0);
        // Its curve is drawn only through the overlay link added next. It stays hidden itself, so
        // it adds nothing to the view until overlays are switched on.
        other = panel.AddControl(std::make_unique<CPEQControl>(&panel, &otherAddress, CIntRect(0, 0, 600, 200)));
        other->SetVisible(false);
        graph->AddOverlayGraph(other);
        auto& f = device->filters;
        // Bands 0 and 1 boost and cut at different frequencies, so their sum gives a curve with a
        // visible shape. Band 4 belongs only to the hidden graph.
        f[0].type = 0, f[0].frequency = 100000, f[0].q = 300, f[0].gain = 600;
        f[1].type = 0, f[1].frequency = 10000, f[1].q = 200, f[1].gain = -600;
        f[4].type = 0, f[4].frequency = 300000, f[4].q = 100, f[4].gain = -900;
        graph->AddBand(&f[0]);
        graph->AddBand(&f[1]);
        other->AddBand(&f[4]);
        // The type button reads band 0's type parameter. Because of this, the row that changes
        // that type must repaint both the graph and the button.
        const CParamAddress type = Band(0, 4);
        button =
            panel.AddControl(std::make_unique<CEQTypeButtonControl>(&panel, 300, 220, 340, 250, &type, 0xFF30A0D0u, 0));
        check = panel.AddControl(std::make_unique<CCheckBoxControl>(&panel, "Bypass", &kCheck, 0, 20, 262, 160, 282));
        combo =
            panel.AddControl(std::make_unique<CComboBoxControl>(&panel, 400, 262, 520, 282, &kCombo, 0xFF3060C0u, 2));
        // Three items with values 0 to 2. The combo starts on index 2, and the combo's value row
        // later sets 2.
        for (int32_t i = 0; i < 3; ++i)
            combo->AddItem("Item " + std::to_string(i), i);
        const CParamAddress xover = Band(6, 4);
        xoverButton = panel.AddControl(
            std::make_unique<CXoverTypeButtonControl>(&panel, 200, 215, 240, 255, &xover, nullptr, nullptr,
                                                      CColour(0xFF30A0D0u), CXoverTypeButtonControl::kStyleHighPass));
        // Starts with no picture. The last rows give it one.
        picture = panel.AddControl(std::make_unique<CImageControl>(&panel, 560, 215, 600, 255, nullptr, nullptr));
        // Below: a dynamic EQ graph, a graphic EQ graph and the channel's EQ curve button.
        const CParamAddress dynamicAddress(kKey, 0, 6, 5, 0, 0);
        dynamic = panel.AddControl(std::make_unique<CDEQControl>(&panel, 0, 300, 300, 440, &dynamicAddress));
        auto& d = device->dynamicBands;
        // The two dynamic bands use different modes and positive gains. Row "a dynamic band made
        // to boost" later changes band 1's mode directly.
        d[0].type = 0, d[0].frequency = 100000, d[0].q = 200, d[0].gain = 1200, d[0].mode = 1, d[0].bypass = 0;
        d[1].type = 0, d[1].frequency = 20000, d[1].q = 100, d[1].gain = 600, d[1].mode = 2, d[1].bypass = 0;
        dynamic->AddBand(&d[0]);
        dynamic->AddBand(&d[1]);
        const CParamAddress graphicAddress(kKey, 0, 11, 5, 0, 0);
        graphic = panel.AddControl(std::make_unique<CGEQControl>(&panel, 320, 300, 620, 440, &graphicAddress));
        // The graph's default bands are dropped and kBands fresh ones are added, so the band count
        // matches the device's graphic block.
        graphic->RemoveAllBands();
        for (int32_t i = 0; i < CGEQControl::kBands; ++i)
            graphic->AddBand();
        // A 6 dB boost on one band gives the graphic curve a visible shape before the first
        // drawing.
        device->graphic.band[5] = 600;
        graphic->SetGEQBlock(&device->graphic);
        const CParamAddress curveAddress(kKey, -1, 0, 1, 1, 0); // channel 0 in its extra word
        curveButton = panel.AddControl(std::make_unique<CEQButtonControl>(&panel, 20, 460, 140, 500, &curveAddress));
        // The curve button shares filters 0 and 1 with the main graph. That is why a Q change must
        // show on both.
        for (int32_t i = 0; i < 2; ++i)
            curveButton->AddBand(&device->filters[std::size_t(i)]);
        // Static layer caching is turned on before the panel is shown, so the first drawings
        // already go through the kept-picture path.
        panel.SetStaticLayerCaching(true);
        Show(kWidth, kHeight);
    }

    // A picture of one colour.
    static std::unique_ptr<CImageHolder> Plain(uint32_t argb)
    {
        // The bitmap's ownership moves into the holder. The holder is then the only owner of it.
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(8, 8);
        Gdiplus::Graphics g(bitmap.get());
        const Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
        g.FillRectangle(&brush, 0.0f, 0.0f, 8.0f, 8.0f);
        return std::make_unique<CImageHolder>(std::move(bitmap));
    }

    // Reads the whole view, not one control, so a stale picture anywhere on the panel makes the
    // comparison fail.
    std::vector<uint32_t> Pixels() { return panel.GetMemoryDC()->GetPixelsARGB(kWidth, kHeight); }

    // A live gain as the device reports it, passed on to the panel.
    void SetLiveGain(int32_t band, int32_t hundredths)
    {
        const CParamAddress address(kKey, 0, 9, 0, band, 0);
        // Only the device's store is written. The model is never told, so the panel sees the new
        // live gain only through the OnParameterChanged call that follows.
        device->others[{kKey, 0, 9, 0, band, 0}] = CParamValue(address, hundredths);
        std::vector<CIntRect> dirty;
        panel.OnParameterChanged(&address, &dirty);
        RepaintDirty(dirty);
    }

    void Set(const CParamAddress& address, int32_t value, int32_t type)
    {
        std::vector<CIntRect> dirty;
        // The model's change reaches the panel as the main window passes it on.
        const CParamValue v = type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, type);
        // The model collects the rectangles its own listeners dirty. Then the panel adds its own,
        // and one repaint covers both.
        core.SetParamValue(v, {.dirtyRects = &dirty});
        panel.OnParameterChanged(&address, &dirty);
        RepaintDirty(dirty);
    }

    CPEQControl* graph = nullptr;
    CPEQControl* other = nullptr;
    CEQTypeButtonControl* button = nullptr;
    CCheckBoxControl* check = nullptr;
    CXoverTypeButtonControl* xoverButton = nullptr;
    CImageControl* picture = nullptr;
    CComboBoxControl* combo = nullptr;
    CDEQControl* dynamic = nullptr;
    CGEQControl* graphic = nullptr;
    CEQButtonControl* curveButton = nullptr;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 520;
    const CParamAddress kCheck{kKey, 0, 40, 1, 0, 0};
    const CParamAddress kCombo{kKey, 0, 41, 1, 0, 0};
};

TEST_F(KeptPicturesTest, EveryInputOfAKeyedControlRepaintsItsNewPicture)
{
    auto& f = device->filters;
    // The image control is given raw pointers to these holders. The holders are created before the
    // rows so they stay alive while the rows that show them run.
    const std::unique_ptr<CImageHolder> red = Plain(0xFFE02020u), blue = Plain(0xFF2020E0u);
    struct Row {
        const char* what;
        std::function<void()> change;
    };
    // The rows run in order and each starts from the state the previous ones left. For example,
    // overlays are turned on before the other channel's band changes, and each palette or list is
    // opened before the "and closed again" row. Reordering them can make a change invisible.
    const std::vector<Row> rows = {
        {"a band's gain", [&] { Set(Band(0, 1), 900, PVT_HUNDREDTHS); }},
        {"a band's frequency", [&] { Set(Band(1, 2), 40000, PVT_FREQUENCY); }},
        {"a band's Q, on the graph and the curve button", [&] { Set(Band(1, 3), 500, PVT_Q); }},
        {"a band selected", [&] { graph->SelectCurve(0); }},
        {"the selected band's fill", [&] { graph->SetSelectedFillColour(CColour(0xC0FF4040u)); }},
        {"a band's type, on the graph and the button", [&] { Set(Band(0, 4), 1, PVT_INDEX); }},
        {"a band bypassed", [&] { Set(Band(1, 5), 1, PVT_BOOL); }},
        // A lock leaves the band out of the sum and takes its handle away without recomputing its curve.
        {"a band locked", [&] { f[0].lockBits = 1; }},
        {"the response colour", [&] { graph->SetResponseColour(CColour(0xFF40FF40u)); }},
        {"the phase shown", [&] { RepaintDirty(Mouse(MOUSE_LBUTTONDBLCLK, 500, 40)); }},
        {"the phase colour", [&] { graph->SetPhaseColour(CColour(0xFFFF8000u)); }},
        {"the other channels' curves shown", [&] { graph->showOverlays = true; }},
        {"another channel's band",
         [&] {
             // The band is written directly, so its cached curve has to be marked for
             // recomputation. The change shows only because the row before turned the overlays on.
             f[4].gain = 1200;
             other->InvalidateBandCurves();
         }},
        {"the other channels' colour", [&] { other->SetOverlayColour(CColour(0xFFFFFF00u)); }},
        {"the mouse over the type button", [&] { RepaintDirty(Mouse(MOUSE_MOVE, 320, 235)); }},
        {"the type button pressed", [&] { RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, 320, 235)); }},
        {"the type button's palette open", [&] { RepaintDirty(Mouse(MOUSE_LBUTTONUP, 320, 235)); }},
        {"and closed again", [&] { RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, 620, 290)); }},
        {"the type button's colour", [&] { button->SetColour(0xFFD03030u); }},
        {"the check box ticked", [&] { Set(kCheck, 1, PVT_BOOL); }},
        {"the check box's font", [&] { check->SetFontSize(12.0f); }},
        {"the combo box's value", [&] { Set(kCombo, 2, PVT_INDEX); }},
        {"the combo box's items",
         [&] {
             // The labels change but the item values stay 0 to 2, so the selected value is
             // unaffected.
             combo->ClearItems();
             for (int32_t i = 0; i < 3; ++i)
                 combo->AddItem("Choice " + std::to_string(i), i);
         }},
        {"the combo box open", [&] { RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, 440, 272)); }},
        {"and closed again", [&] { RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, 620, 290)); }},
        {"the crossover type", [&] { Set(Band(6, 4), 102, PVT_INDEX); }},
        {"the mouse over the crossover button", [&] { RepaintDirty(Mouse(MOUSE_MOVE, 220, 235)); }},
        {"the crossover button's list open",
         [&] {
             RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, 220, 235));
             RepaintDirty(Mouse(MOUSE_LBUTTONUP, 220, 235));
         }},
        {"and closed again", [&] { RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, 620, 290)); }},
        {"a dynamic band's gain", [&] { Set(CParamAddress(kKey, 0, 6, 1, 0, 0), 900, PVT_HUNDREDTHS); }},
        {"a dynamic band's frequency", [&] { Set(CParamAddress(kKey, 0, 6, 2, 1, 0), 40000, PVT_FREQUENCY); }},
        {"a dynamic band's live gain", [&] { SetLiveGain(0, 600); }},
        {"a dynamic band's handle pressed",
         [&] {
             // The handle of band 0 lies at 1 kHz (2 of the axis' 3.3 decades across the plot's 245 pixels) on
             // its gain; found by pressing down that column.
             const int x = 40 + 245 * 2000 / 3301;
             // The handle's x is 40 + 245 * 2000 / 3301, which is 188 in integer arithmetic. The
             // loop presses every second pixel down that column, starting at 305, and stops at the
             // first press that selects a band or when y reaches 420.
             for (int y = 305; y < 420 && dynamic->GetSelectedBand() < 0; y += 2)
                 RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, x, y));
             // Releases the press so that later rows do not run with the mouse still captured.
             RepaintDirty(Mouse(MOUSE_LBUTTONUP, x, 305));
         }},
        {"a dynamic band made to boost",
         [&] {
             // A direct field write notifies nothing, so the band curves are marked for
             // recomputation by hand.
             device->dynamicBands[1].mode = 1;
             dynamic->InvalidateBandCurves();
         }},
        {"the dynamic graph's response colour", [&] { dynamic->SetColour2(CColour(0xFFFF4080u)); }},
        {"a graphic band's gain", [&] { Set(CParamAddress(kKey, 0, 11, 0, 20, 0), -900, PVT_HUNDREDTHS); }},
        {"the graphic EQ bypassed", [&] { Set(CParamAddress(kKey, 0, 11, 1, 0, 0), 1, PVT_BOOL); }},
        {"and on again", [&] { Set(CParamAddress(kKey, 0, 11, 1, 0, 0), 0, PVT_BOOL); }},
        {"the graphic graph's response colour", [&] { graphic->SetColour2(CColour(0xFF40FFFFu)); }},
        {"the curve button's colour", [&] { curveButton->SetCurveColour(CColour(0xFFFF2020u)); }},
        {"the mouse over the curve button", [&] { RepaintDirty(Mouse(MOUSE_MOVE, 80, 480)); }},
        {"a picture shown", [&] { picture->SetImage(red.get()); }},
        {"another picture", [&] { picture->SetImage(blue.get()); }},
        {"nothing may be changed",
         [&] {
             // The device refuses edits from now on. Only the listed controls are refreshed, so
             // only they can redraw in their disabled look.
             device->editable = false;
             for (CBaseControl* control : {static_cast<CBaseControl*>(graph), static_cast<CBaseControl*>(button),
                                           static_cast<CBaseControl*>(check), static_cast<CBaseControl*>(combo),
                                           static_cast<CBaseControl*>(xoverButton), static_cast<CBaseControl*>(dynamic),
                                           static_cast<CBaseControl*>(curveButton)})
                 control->Refresh();
         }},
    };
    // Two whole repaints before the first row, as at the end of each row, so every row starts from
    // a view repainted from the kept pictures.
    panel.RedrawVisible();
    panel.RedrawVisible();
    for (const Row& row : rows) {
        const std::vector<uint32_t> before = Pixels();
        row.change();
        // This repaint is the one under test. It may copy any control whose key still matches.
        panel.RedrawVisible();
        const std::vector<uint32_t> kept = Pixels();
        // With control caching off, every control is drawn from scratch. That gives the reference
        // view.
        panel.SetControlCaching(false);
        panel.RedrawVisible();
        const std::vector<uint32_t> fresh = Pixels();
        panel.SetControlCaching(true);
        // Guards against a row whose change is not visible at all. Such a row could never catch a
        // stale picture.
        EXPECT_TRUE(fresh != before) << row.what << ": the change shows nothing";
        // Any input missing from a control's key would leave its old picture in the kept view, and
        // this comparison would fail.
        EXPECT_TRUE(kept == fresh) << row.what;
        // Kept again once repainted whole.
        panel.RedrawVisible();
        panel.RedrawVisible();
        EXPECT_TRUE(Pixels() == fresh) << row.what << ", from the kept pictures";
    }
}

// Once drawn, the graphs and the curve button answer a key, so a repaint that changed nothing copies them.
TEST_F(KeptPicturesTest, TheEQGraphsAndTheCurveButtonAreKeptOnceDrawn)
{
    // A single whole repaint is enough for each of these controls to produce a non-empty key.
    panel.RedrawVisible();
    for (const CBaseControl* control :
         {static_cast<const CBaseControl*>(graph), static_cast<const CBaseControl*>(dynamic),
          static_cast<const CBaseControl*>(graphic), static_cast<const CBaseControl*>(curveButton)}) {
        CDrawKey key;
        EXPECT_TRUE(control->AddDrawKey(&key)) << control->GetClassName();
        EXPECT_FALSE(key.IsEmpty()) << control->GetClassName();
    }
    // A band marked to be computed again answers none until drawn.
    graphic->InvalidateBandCurves();
    // After the curves are marked for recomputation, AddDrawKey returns false until the next
    // drawing. This forces a real redraw instead of a copy.
    CDrawKey key;
    EXPECT_FALSE(graphic->AddDrawKey(&key));
}

} // namespace
