/*
 * Tests a rotary gain knob bound to a gain object that also carries a mute. The fixture places a
 * 60 pixel square knob at (100, 60) for -45 to 0 dB, reports values through the core, and drives
 * it with mouse, wheel and key events. Results are read from the core's parameter values, its undo
 * count, the device's message queue and the panel's memory picture. Mute and editability are
 * reported as parameter changes, and Repaint refreshes from the model before a full redraw, so
 * drawn state follows them.
 */
#include "controls/CKnobControl.h"

#include "controls/GainDrawing.h"
#include "platform/CDC.h"
#include "tests/controls/GainControlFixture.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gainfixture;

// A knob 60 pixels square at (100, 60) for a gain from -45 dB to 0 dB; its arcs circle (130, 90).
class KnobTest : public GainControlTest {
protected:
    // Reports the gain before the knob is built, so the knob starts with that value; the last knob
    // added is kept in the knob field for the tests.
    CKnobControl* AddKnob(int32_t gain, int32_t style = 0, bool tab = false)
    {
        Report(CParamValue(GainAddress(), gain));
        const CParamAddress address = GainAddress();
        knob = panel.Add(std::make_unique<CKnobControl>(&panel, nullptr, &address, style, -4500, 0, 100, 60, 160, 120),
                         tab);
        return knob;
    }
    void SetMuted(bool muted) { Report(CParamValue(MuteAddress(), muted ? 1 : 0, PVT_BOOL)); }
    bool Muted() { return core.GetParamValue(MuteAddress()).GetInt() == 1; }
    // The pixel on the value arc's circle at the angle, degrees clockwise from straight up.
    uint32_t ArcPixel(float degrees)
    {
        // Radius 26 lands on the value arc. Degrees run clockwise from straight up: sine moves
        // right, and minus cosine moves up on screen.
        const double a = double(degrees) * 3.14159265 / 180.0;
        return panel.GetMemoryDC()->GetPixelARGB(int(std::lround(130 + 26 * std::sin(a))),
                                                 int(std::lround(90 - 26 * std::cos(a))));
    }
    void Repaint()
    {
        panel.RefreshFromModel();
        const CIntRect all(0, 0, 320, 260);
        panel.Redraw(&all, false, true);
    }

    CKnobControl* knob = nullptr;
};

// The sweep runs from -150 to +150 degrees. For example -900 is 3600 of the 4500 range, 0.8 of 300
// degrees, and -150 + 240 gives 90. Gains below the range stay at -150.
TEST_F(KnobTest, AngleIsTheValuesShareOfTheSweep)
{
    AddKnob(0);
    const struct {
        int32_t gain;
        float angle;
    } cases[] = {{-2250, 0.0f}, {-4500, -150.0f}, {0, 150.0f}, {-6000, -150.0f}, {-900, 90.0f}};
    for (const auto& c : cases) {
        Report(CParamValue(GainAddress(), c.gain));
        EXPECT_FLOAT_EQ(knob->GetAngle(), c.angle) << c.gain;
    }
    // Muted, it points to the end of the sweep whatever the gain.
    Report(CParamValue(GainAddress(), -4500));
    SetMuted(true);
    EXPECT_TRUE(knob->IsMuted());
    EXPECT_FLOAT_EQ(knob->GetAngle(), 150.0f);
}

TEST_F(KnobTest, ScaleNumbersStandAtBothEndsAndAtZero)
{
    // Ten ticks over 4500 hundredths are 500 apart, so zero (3000 above -30 dB) falls on tick 6.
    // Only the two ends and zero carry numbers, with a plus sign on the non-negative ones.
    const std::vector<CKnobLabel> labels = KnobScaleLabels(-3000, 1500, 10);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].tick, 0);
    EXPECT_EQ(labels[0].text, "-30");
    EXPECT_EQ(labels[1].tick, 6);
    EXPECT_EQ(labels[1].text, "+0");
    EXPECT_EQ(labels[2].tick, 9);
    EXPECT_EQ(labels[2].text, "+15");
}

// From the minimum, the maximum is anchored 100 pixels above the press point, 45 hundredths per
// pixel. For example y 65 is 25 pixels up, giving -4500 + 25 * 45 = -3375. Points past either end
// clamp, and the capture keeps delivering moves at x 400. The whole drag is one undo step, and the
// device queue holds one mergeable frame with the last value.
TEST_F(KnobTest, HundredPixelsUpCoverTheRangeInOneUndoStep)
{
    // Numbers on the scale take style bit 0x2, which is not the framework's no-undo bit here.
    AddKnob(-4500, CKnobControl::STYLE_NUMBERS);
    const size_t undoBefore = core.GetUndoCount();
    Mouse(MOUSE_LBUTTONDOWN, 130, 90);
    EXPECT_EQ(panel.GetCapturedControl(), knob);
    Mouse(MOUSE_MOVE, 130, 90);
    EXPECT_EQ(core.GetUndoCount(), undoBefore);

    const struct {
        int y;
        int32_t gain;
    } moves[] = {{40, -2250}, {-10, 0}, {-200, 0}, {65, -3375}, {300, -4500}, {15, -1125}};
    for (const auto& m : moves) {
        Mouse(MOUSE_MOVE, 400, m.y);
        EXPECT_EQ(Gain(), m.gain) << "pointer at y " << m.y;
    }
    Mouse(MOUSE_LBUTTONUP, 400, 15);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(core.GetUndoCount(), undoBefore + 1);
    ASSERT_EQ(device->QueueLength(), 1u);
    const std::unique_ptr<CDeviceMessage> frame = device->Waiting(kGainObject);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->IsKeepUnmerged());
    EXPECT_EQ(frame->GetPayloadInt(), -1125);

    // A press at three quarters of the range anchors the maximum 25 pixels above the pointer and the minimum 75
    // below it: 25 pixels down is half the range, 25 up the maximum.
    Mouse(MOUSE_LBUTTONDOWN, 130, 90);
    Mouse(MOUSE_MOVE, 130, 115);
    EXPECT_EQ(Gain(), -2250);
    Mouse(MOUSE_MOVE, 130, 65);
    EXPECT_EQ(Gain(), 0);
    Mouse(MOUSE_LBUTTONUP, 130, 65);
    EXPECT_EQ(core.GetUndoCount(), undoBefore + 2);
    core.Undo();
    EXPECT_EQ(Gain(), -1125);

    // A value between two pixels of the drag: a movement still at the press point keeps it as it is.
    Report(CParamValue(GainAddress(), -1001));
    const size_t undoAfter = core.GetUndoCount();
    Mouse(MOUSE_LBUTTONDOWN, 130, 90);
    Mouse(MOUSE_MOVE, 130, 90);
    Mouse(MOUSE_LBUTTONUP, 130, 90);
    EXPECT_EQ(Gain(), -1001);
    EXPECT_EQ(core.GetUndoCount(), undoAfter);
}

// While muted, a press takes no capture, so the later move and wheel change nothing. Double-clicks
// toggle the mute without adding an undo step. With STYLE_IGNORE_MUTE, the mute left on from the
// two toggles neither blocks the drag nor gets toggled. From -2250, a 50 pixel lift reaches 0.
TEST_F(KnobTest, AMutedKnobTakesNoDragAndADoubleClickTogglesTheMute)
{
    AddKnob(-2250);
    SetMuted(true);
    const size_t undoBefore = core.GetUndoCount();
    Mouse(MOUSE_LBUTTONDOWN, 130, 90);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    Mouse(MOUSE_MOVE, 130, 20);
    Mouse(MOUSE_WHEEL, 130, 90, 0, 120);
    EXPECT_EQ(Gain(), -2250);

    Mouse(MOUSE_LBUTTONDBLCLK, 130, 90);
    EXPECT_FALSE(Muted());
    EXPECT_FALSE(knob->IsMuted());
    Mouse(MOUSE_LBUTTONDBLCLK, 130, 90);
    EXPECT_TRUE(Muted());
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
    EXPECT_EQ(Gain(), -2250);

    // Ignoring the mute: no red, no lock, no toggle.
    panel.Delete(knob);
    AddKnob(-2250, CKnobControl::STYLE_IGNORE_MUTE);
    EXPECT_FALSE(knob->IsMuted());
    EXPECT_FLOAT_EQ(knob->GetAngle(), 0.0f);
    Mouse(MOUSE_LBUTTONDBLCLK, 130, 90);
    EXPECT_TRUE(Muted());
    Mouse(MOUSE_LBUTTONDOWN, 130, 90);
    Mouse(MOUSE_MOVE, 130, 40);
    Mouse(MOUSE_LBUTTONUP, 130, 40);
    EXPECT_EQ(Gain(), 0);
}

TEST_F(KnobTest, ReleaseAfterTheKnobWasMutedOrLockedGivesTheCaptureBack)
{
    // Each pass restores editability and the mute and deletes the knob, so the second pass starts
    // clean.
    for (const bool lock : {false, true}) {
        SCOPED_TRACE(lock ? "locked" : "muted");
        AddKnob(-2250);
        Mouse(MOUSE_LBUTTONDOWN, 130, 90);
        ASSERT_EQ(panel.GetCapturedControl(), knob);
        if (lock)
            SetEditable(false);
        else
            SetMuted(true);
        Mouse(MOUSE_MOVE, 130, 40);
        EXPECT_EQ(Gain(), -2250);
        Mouse(MOUSE_LBUTTONUP, 130, 40);
        EXPECT_EQ(panel.GetCapturedControl(), nullptr);
        SetEditable(true);
        SetMuted(false);
        panel.Delete(knob);
    }
}

// A 120 notch steps 100 (1 dB); with Shift, 10 per notch, so -240 gives -20. Steps stop at 0. The
// click that focuses the knob in the floating window leaves the gain alone. Up and Right raise,
// Down and Left lower. None of these steps adds an undo step, and once the knob is not editable,
// keys, wheel and double-click all do nothing.
TEST_F(KnobTest, WheelAndArrowKeysStepAndShiftStepsFine)
{
    AddKnob(-2250, 0, true);
    const size_t undoBefore = core.GetUndoCount();
    Mouse(MOUSE_WHEEL, 130, 90, 0, 120);
    EXPECT_EQ(Gain(), -2150);
    Mouse(MOUSE_WHEEL, 130, 90, MK_SHIFT, -240);
    EXPECT_EQ(Gain(), -2170);
    Report(CParamValue(GainAddress(), -50));
    Mouse(MOUSE_WHEEL, 130, 90, 0, 120);
    EXPECT_EQ(Gain(), 0) << "steps stop at the maximum";

    ShowInWindow();
    Mouse(MOUSE_LBUTTONDOWN, 130, 90);
    Mouse(MOUSE_LBUTTONUP, 130, 90);
    ASSERT_EQ(panel.GetFocusedControl(), knob);
    const struct {
        UINT key;
        bool shift;
        int32_t gain;
    } keys[] = {{VK_DOWN, false, -100}, {VK_LEFT, true, -110}, {VK_UP, true, -100}, {VK_RIGHT, false, 0}};
    for (const auto& k : keys) {
        Key(k.key, k.shift);
        EXPECT_EQ(Gain(), k.gain) << "key " << k.key << (k.shift ? " with Shift" : "");
    }
    EXPECT_EQ(core.GetUndoCount(), undoBefore);

    SetEditable(false);
    Key(VK_DOWN);
    Mouse(MOUSE_WHEEL, 130, 90, 0, -1); // a notch in the floating window
    Mouse(MOUSE_LBUTTONDBLCLK, 130, 90);
    EXPECT_EQ(Gain(), 0);
    EXPECT_FALSE(Muted());
}

// For the gain object, the device, channel, object and extra word are compared, but not the
// parameter id or sub-index, so the mute parameter matches too.
TEST_F(KnobTest, MatchesEveryParameterOfAMuteBearingObject)
{
    AddKnob(0);
    const struct {
        CParamAddress address;
        bool matches;
    } cases[] = {
        {GainAddress(), true},
        {MuteAddress(), true},
        {Address(kGainObject, 5), true},
        {Address(kGainObject, 0, 3), true},                       // the sub-index is not compared
        {CParamAddress(kDevice, 0, kGainObject, 0, 0, 1), false}, // the extra word is
        {CParamAddress(kDevice, 1, kGainObject, 0, 0, 0), false},
        {Address(kCompressorObject, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(knob->Matches(&c.address), c.matches) << c.address.GetParamId() << "/" << c.address.GetSubIndex();

    // Outside the mute-bearing objects all six words count.
    const CParamAddress threshold = Address(kCompressorObject, 0);
    const CKnobControl other(&panel, nullptr, &threshold, 0, -4500, 0, 0, 0, 10, 10);
    const CParamAddress knee = Address(kCompressorObject, 4);
    EXPECT_TRUE(other.Matches(&threshold));
    EXPECT_FALSE(other.Matches(&knee));
}

// At -2250 the value arc runs from -150 to 0 degrees, so -90 and -10 show the arc colour and 60
// only the track. Muted, the whole sweep is red, 120 included. Disabled, the green channel is
// dimmed but not black. The redraw rectangle reaches 35 pixels outside the control to cover the
// numbered scale.
TEST_F(KnobTest, ArcShowsTheValueRedWhileMutedAndDimmedWhileDisabled)
{
    AddKnob(-2250, CKnobControl::STYLE_NUMBERS);
    panel.Resize(320, 260, CDC::GetScreenDC());
    const uint32_t arcColour = 0xFFAACCFF;
    EXPECT_EQ(ArcPixel(-90), arcColour);
    EXPECT_EQ(ArcPixel(-10), arcColour);
    EXPECT_EQ(ArcPixel(60) & 0xFFFFFF, 0u) << "past the value only the black track shows";
    DumpPanelPng(panel, "knob-state-normal");

    SetMuted(true);
    Repaint();
    EXPECT_EQ(ArcPixel(-90), 0xFFFF0000u);
    EXPECT_EQ(ArcPixel(120), 0xFFFF0000u);
    DumpPanelPng(panel, "knob-state-muted");

    SetMuted(false);
    SetEditable(false);
    Repaint();
    const uint32_t dimmed = ArcPixel(-90);
    EXPECT_LT((dimmed >> 8) & 0xFF, 0xCCu * 2 / 3);
    EXPECT_GT((dimmed >> 8) & 0xFF, 0u);
    DumpPanelPng(panel, "knob-state-disabled");

    // The scale with its numbers lies outside the control; its repaint rectangle covers it.
    const CIntRect redraw = knob->GetRedrawRect();
    EXPECT_LE(redraw.left, 100 - 35);
    EXPECT_GE(redraw.bottom, 120 + 35);
}

} // namespace
