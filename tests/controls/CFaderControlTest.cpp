#include "controls/CFaderControl.h"

#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/GainDrawing.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "tests/controls/GainControlFixture.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace gainfixture;

// A fader 20 pixels wide and 200 high: its drawn knob is 40 high, so its centre travels 160 pixels, from y 40
// (+15 dB) down to y 200 (-30 dB).
class FaderTest : public GainControlTest {
protected:
    CFaderControl* AddFader(int32_t gain, int32_t style = 0, bool tab = false)
    {
        Report(CParamValue(GainAddress(), gain));
        const CParamAddress address = GainAddress();
        return panel.Add(
            std::make_unique<CFaderControl>(&panel, nullptr, &address, style, 1500, -3000, 20, 20, 40, 220), tab);
    }
};

TEST_F(FaderTest, KnobSitsOnTheTravelByTheValuesShareOfTheRange)
{
    CFaderControl* fader = AddFader(0);
    const struct {
        CParamValue value;
        CIntRect knob;
    } cases[] = {
        {CParamValue(GainAddress(), 1500), {20, 20, 40, 60}},    // the top of the travel
        {CParamValue(GainAddress(), -3000), {20, 180, 40, 220}}, // the bottom
        {CParamValue(GainAddress(), -6000), {20, 180, 40, 220}}, // below the range: at the minimum
        {CParamValue(GainAddress(), 0), {20, 74, 40, 114}},      // 2/3 of 160 is 106.67: 106 up
        // Other types are read as unsigned integers, and the knob is centred on the travel.
        {CParamValue(GainAddress(), 0, PVT_INTEGER), {20, 94, 40, 134}},
        {CParamValue(GainAddress(), 1500, PVT_INTEGER), {20, 40, 40, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.value.GetType() << ", " << c.value.GetHundredths() << " / "
                                        << c.value.GetInt());
        EXPECT_EQ(fader->KnobRectFor(c.value), c.knob);
    }
    EXPECT_EQ(fader->GetKnobRect(), CIntRect(20, 74, 40, 114));
}

TEST_F(FaderTest, DragMapsTheKnobCentreOntoTheRangeAndIsOneUndoStep)
{
    AddFader(0);
    const size_t undoBefore = core.GetUndoCount();

    // Pressed 16 pixels below the knob's top: the knob's centre is 4 pixels below the pointer.
    Mouse(MOUSE_LBUTTONDOWN, 30, 90);
    EXPECT_EQ(panel.GetCapturedControl(), panel.GetMainList()[0]);
    Mouse(MOUSE_MOVE, 30, 90);
    EXPECT_EQ(core.GetUndoCount(), undoBefore) << "a movement that has not left the press point changes nothing";

    const struct {
        int y;
        int32_t gain;
    } moves[] = {
        {76, 375},    // centre 80: three quarters of the travel
        {36, 1500},   // centre 40: the top
        {-300, 1500}, // beyond the top: exactly the maximum
        {196, -3000}, // centre 200: the bottom
        {900, -3000}, // beyond the bottom: exactly the minimum
        {156, -1875}, // centre 160: a quarter
    };
    for (const auto& m : moves) {
        Mouse(MOUSE_MOVE, 300, m.y); // the capture keeps the events coming wherever the pointer goes
        EXPECT_EQ(Gain(), m.gain) << "pointer at y " << m.y;
    }
    Mouse(MOUSE_LBUTTONUP, 300, 156);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(core.GetUndoCount(), undoBefore + 1);

    // The whole drag went to the device as one stream of mergeable frames, one per change: one waits, with the
    // last value.
    EXPECT_EQ(device->sets, 4);
    ASSERT_EQ(device->QueueLength(), 1u);
    const std::unique_ptr<CDeviceMessage> frame = device->Waiting(kGainObject);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->IsKeepUnmerged());
    EXPECT_EQ(frame->GetPayloadInt(), -1875);

    core.Undo();
    EXPECT_EQ(Gain(), 0);
}

TEST_F(FaderTest, PressAndReleaseOnTheKnobChangesNothing)
{
    AddFader(0);
    const size_t undoBefore = core.GetUndoCount();
    Mouse(MOUSE_LBUTTONDOWN, 30, 100);
    Mouse(MOUSE_LBUTTONUP, 30, 100);
    EXPECT_EQ(Gain(), 0);
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
    EXPECT_EQ(device->sets, 0);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
}

TEST_F(FaderTest, ClicksBesideTheKnobStepWithinTheRange)
{
    struct Case {
        const char* name;
        int32_t gain;
        int y;
        UINT flags;
        int32_t expected;
    };
    const Case cases[] = {
        {"below the knob: one dB down", 0, 180, 0, -100},
        {"above the knob: one dB up", 0, 30, 0, 100},
        {"with Shift: a tenth", 0, 180, MK_SHIFT, -10},
        {"with Shift above", 0, 30, MK_SHIFT, 10},
        {"below, near the minimum: stops there", -2960, 220, 0, -3000},
        {"above, near the maximum: stops there", 1450, 20, 0, 1500},
        {"above from below the range: the minimum", -5000, 30, 0, -3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddFader(c.gain);
        const size_t undoBefore = core.GetUndoCount();
        Mouse(MOUSE_LBUTTONDOWN, 30, c.y, c.flags);
        Mouse(MOUSE_LBUTTONUP, 30, c.y, c.flags);
        EXPECT_EQ(Gain(), c.expected);
        EXPECT_EQ(core.GetUndoCount(), undoBefore);
        EXPECT_EQ(panel.GetCapturedControl(), nullptr);
        panel.Delete(panel.GetMainList()[0]);
    }
}

TEST_F(FaderTest, WheelAndArrowKeysStepAndShiftStepsFine)
{
    // Outside a floating window the wheel comes as the raw delta, 120 a notch.
    AddFader(0, 0, true);
    Mouse(MOUSE_WHEEL, 30, 150, 0, 120);
    EXPECT_EQ(Gain(), 100);
    Mouse(MOUSE_WHEEL, 30, 150, MK_SHIFT, -120);
    EXPECT_EQ(Gain(), 90);
    Mouse(MOUSE_WHEEL, 30, 150, 0, 60);
    EXPECT_EQ(Gain(), 90) << "half a notch steps nothing";
    Mouse(MOUSE_WHEEL, 30, 150, 0, -240);
    EXPECT_EQ(Gain(), -110) << "two notches, two steps";

    // A floating window passes whole notches.
    ShowInWindow();
    Mouse(MOUSE_WHEEL, 30, 150, 0, 1);
    EXPECT_EQ(Gain(), -10);
    Mouse(MOUSE_LBUTTONDOWN, 30, 200); // the click that gives it the focus also steps it
    Mouse(MOUSE_LBUTTONUP, 30, 200);
    ASSERT_EQ(panel.GetFocusedControl(), panel.GetMainList()[0]);
    EXPECT_EQ(Gain(), -110);
    const struct {
        UINT key;
        bool shift;
        int32_t gain;
    } keys[] = {{VK_UP, false, -10}, {VK_RIGHT, true, 0}, {VK_DOWN, true, -10}, {VK_LEFT, false, -110}};
    for (const auto& k : keys) {
        Key(k.key, k.shift);
        EXPECT_EQ(Gain(), k.gain) << "key " << k.key << (k.shift ? " with Shift" : "");
    }
}

TEST_F(FaderTest, AnUnavailableFaderRefusesInputAndGivesTheCaptureBack)
{
    AddFader(0);
    Mouse(MOUSE_LBUTTONDOWN, 30, 90);
    Mouse(MOUSE_MOVE, 30, 76);
    EXPECT_EQ(Gain(), 375);
    // The device locks in the middle of the drag: movements change nothing, the capture goes back.
    SetEditable(false);
    Mouse(MOUSE_MOVE, 30, 36);
    EXPECT_EQ(Gain(), 375);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);

    const int setsBefore = device->sets;
    Mouse(MOUSE_LBUTTONDOWN, 30, 60); // on the knob
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    Mouse(MOUSE_LBUTTONDOWN, 30, 200); // beside it
    Mouse(MOUSE_WHEEL, 30, 150, 0, 120);
    EXPECT_EQ(device->sets, setsBefore);
    EXPECT_EQ(Gain(), 375);
}

TEST_F(FaderTest, ReleaseAfterTheFaderBecameUnavailableGivesTheCaptureBack)
{
    AddFader(0);
    Mouse(MOUSE_LBUTTONDOWN, 30, 90);
    ASSERT_NE(panel.GetCapturedControl(), nullptr);
    SetEditable(false);
    Mouse(MOUSE_LBUTTONUP, 30, 90);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
}

TEST_F(FaderTest, ScaleNumbersRunFromTheMaximumDown)
{
    EXPECT_EQ(FaderScaleLabels(1500, -3000, 10),
              (std::vector<std::string>{"15", "10", "5", "0", "-5", "-10", "-15", "-20", "-25", "-30"}));
    EXPECT_EQ(FaderScaleLabels(1200, -1200, 9),
              (std::vector<std::string>{"12", "9", "6", "3", "0", "-3", "-6", "-9", "-12"}));
}

// Draws the scale alone on black and counts the rows that carry a tick where only minor and major ticks reach.
TEST(FaderScaleTest, EachIntervalHasOneMinorTickFewerThanItsDivisions)
{
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 100, 300);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 100, 300, 0);
    {
        CGraphics graphics(&dc);
        CFaderScale scale;
        scale.maximum = 1200;
        scale.minimum = -1200;
        scale.majorTicks = 9;
        scale.minorDivisions = 4;
        scale.numbers = false;
        scale.colour = CColour(255, 255, 255, 255);
        DrawFaderScale(&graphics, CIntRect(20, 10, 60, 290), CIntRect(20, 30, 60, 270), scale);
        EXPECT_EQ(graphics.GetStatus(), Gdiplus::Ok);
    }
    int rows = 0;
    for (int y = 0; y < 300; ++y)
        rows += (dc.GetPixelARGB(40, y) & 0x00FFFFFF) > 0x404040 ? 1 : 0;
    EXPECT_EQ(rows, 9 + 8 * 3);
    dc.SelectObject(nullptr);
}

TEST_F(FaderTest, AMovedValueRepaintsTheKnobsTwoPlacesIntoThePictureDrawnAfresh)
{
    CFaderControl* fader = AddFader(0);
    panel.Resize(320, 260, CDC::GetScreenDC());
    const CIntRect all(0, 0, 320, 260);
    // Resize paints with the default smoothing, every later repaint with high quality.
    panel.Redraw(&all, false, true);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool knobOnly; // the rectangle reported spares most of the numbers
    };
    const std::vector<Case> cases = {
        {"up by 10 dB", [&] { device->gain.SetValue(CParamValue(GainAddress(), 1000), false, nullptr); }, true},
        {"down to the minimum", [&] { device->gain.SetValue(CParamValue(GainAddress(), -3000), false, nullptr); },
         true},
        {"by a hundredth", [&] { device->gain.SetValue(CParamValue(GainAddress(), -2999), false, nullptr); }, true},
        {"no longer available", [&] { device->editable = false; }, false},
        {"moved while unavailable", [&] { device->gain.SetValue(CParamValue(GainAddress(), 0), false, nullptr); },
         true},
    };
    for (const Case& c : cases) {
        const CIntRect knobBefore = fader->GetKnobRect();
        c.change();
        std::vector<CIntRect> dirty;
        const CParamAddress address = GainAddress();
        panel.OnParameterChanged(&address, &dirty);
        ASSERT_EQ(dirty.size(), 1u) << c.what;
        const CIntRect reported = dirty[0];
        CIntRect both;
        both.UnionRect(knobBefore, fader->GetKnobRect());
        CIntRect inside;
        EXPECT_TRUE(inside.IntersectRect(reported, both) && inside == both) << c.what << ": both places repainted";
        EXPECT_EQ(reported.right < fader->GetRedrawRect().right, c.knobOnly) << c.what;

        panel.Redraw(&reported, false, true);
        const std::vector<uint32_t> repainted = panel.GetMemoryDC()->GetPixelsARGB(320, 260);
        panel.Redraw(&all, false, true);
        EXPECT_TRUE(repainted == panel.GetMemoryDC()->GetPixelsARGB(320, 260)) << c.what;
    }
}

TEST_F(FaderTest, DisabledLockedAndHiddenFadersDrawTheirState)
{
    CFaderControl* fader = AddFader(0);
    panel.Resize(320, 260, CDC::GetScreenDC());
    const CIntRect k = fader->GetKnobRect();
    const CDC* dc = panel.GetMemoryDC();
    auto redraw = [&] {
        const CIntRect all(0, 0, 320, 260);
        panel.RefreshFromModel();
        panel.Redraw(&all, false, true);
    };
    auto knobPixels = [&] {
        std::vector<uint32_t> pixels;
        for (int y = k.top; y < k.bottom; ++y)
            for (int x = k.left; x < k.right; ++x)
                pixels.push_back(dc->GetPixelARGB(x, y));
        return pixels;
    };
    auto red = [&] { return (dc->GetPixelARGB(k.left + 3, k.top + k.Height() / 2) >> 16) & 0xFF; };
    const std::vector<uint32_t> normal = knobPixels();
    const uint32_t normalRed = red();
    EXPECT_GT(normalRed, 100u) << "the knob's red";
    DumpPanelPng(panel, "fader-state-normal");

    SetEditable(false);
    redraw();
    EXPECT_LT(red(), normalRed * 2 / 3) << "a disabled knob is dimmed";
    DumpPanelPng(panel, "fader-state-disabled");

    // A lock record's lock bit: the padlock covers the middle of the knob, which stays where it was.
    SetEditable(true);
    CGainObjLock record{-3000, 1500, 0x2};
    device->gain.lock = &record;
    core.NotifyParamChanged(CParamValue(GainAddress(), 0), nullptr, nullptr);
    redraw();
    EXPECT_TRUE(fader->GetShown().locked);
    EXPECT_FALSE(fader->GetShown().available);
    const std::vector<uint32_t> locked = knobPixels();
    int changed = 0;
    for (std::size_t i = 0; i < normal.size(); ++i)
        changed += locked[i] != normal[i] ? 1 : 0;
    EXPECT_GT(changed, 50);
    DumpPanelPng(panel, "fader-state-locked");

    // Its hide bit: nothing of the fader is drawn, the panel's background shows where the knob was.
    record.flags = 0x10;
    core.NotifyParamChanged(CParamValue(GainAddress(), 0), nullptr, nullptr);
    redraw();
    EXPECT_TRUE(fader->GetShown().hidden);
    EXPECT_EQ(dc->GetPixelARGB(k.left + 3, k.top + k.Height() / 2) & 0xFFFFFF, 0x141464u);
    device->gain.lock = nullptr;
}

} // namespace
