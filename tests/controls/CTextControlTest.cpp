/*
 * Drives CTextControl through the panel, host window, core and device of ValueControlTest. It
 * covers typing into the in-place editor, Tab order, arrow and wheel steps, fader drags,
 * formatting from the model and matching of changed addresses. Each test adds fields with AddText
 * or AddDelay, which preset the model value first. It then acts through OnEnterKey and editor keys
 * or through panel mouse events, and reads results back from the model and the core's undo count.
 * Tests that need the focused field click it first with a press and release, because Tab and the
 * wheel act only on the focused control.
 */
#include "controls/CTextControl.h"

#include "controls/CWinTextEdit.h"
#include "tests/controls/ValueControlFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using valuefixture::ValueControlTest;

// AddDelay puts delay fields on parameter 2 of this object, preset as PVT_DELAY values in
// microseconds.
constexpr int32_t kDelayObject = 3; // an object without a mute
// Tests preset that parameter as PVT_BOOL, so setting it to 1 is what makes such a field muted.
constexpr int32_t kGainObject = 1;  // an object whose parameter 1 is its mute

// Fixture that adds text fields to the shared panel and types into their editors; the raw pointers
// it returns stay valid only while the panel still holds the control.
class TextControlTest : public ValueControlTest {
protected:
    // Builds the control with the given address, range and style, passes 0 as its fifth argument,
    // and hands ownership to the panel; tab is passed through to panel.Add, and the tests that use
    // Tab, arrows or the wheel pass true.
    CTextControl* AddText(const CParamAddress& address, int32_t minimum, int32_t maximum, int32_t style,
                          const CIntRect& rect = {10, 10, 70, 30}, bool tab = false)
    {
        return panel.Add(std::make_unique<CTextControl>(&panel, &address, minimum, maximum, 0, style, rect.left,
                                                        rect.top, rect.right, rect.bottom),
                         tab);
    }
    // Presets the model with the delay and adds a field ranging 0 to 2000000 microseconds, so the
    // field shows the preset value as soon as it exists.
    CTextControl* AddDelay(int32_t microseconds, int32_t style = 0, const CIntRect& rect = {10, 10, 70, 30},
                           bool tab = false)
    {
        // The channel is the number of controls already on the main list, so successive delay
        // fields get channels 0, 1, ... and their presets never share an address.
        const CParamAddress address = Address(static_cast<int32_t>(panel.GetMainList().size()), kDelayObject, 2);
        Preset(CParamValue(address, microseconds, PVT_DELAY));
        return AddText(address, 0, 2000000, style, rect, tab);
    }
    // Reads the model's value, not the field's text, so it shows what a commit really stored.
    int32_t DelayOf(CTextControl* text) { return Value(text->GetAddress()).GetInt(); }
    // Types into an open editor and ends the edit with the key.
    void TypeAndEnd(CTextControl* text, const std::string& typed, UINT key)
    {
        // An ASSERT in a void helper returns only from the helper, and the calling test goes on
        // running.
        ASSERT_TRUE(text->IsEditing());
        // Replaces the whole editor text, including the value that was selected when the editor
        // opened.
        text->GetEditor().SetWindowText(typed);
        text->GetEditor().OnKeyDown(key, 0);
    }
};

// Opening shows the formatted value and registers the editor as the host's IDC_VALUE_EDIT child;
// Return removes it again, stores 2.5 ms as 2500 microseconds and records a single undo step that
// restores 1000.
TEST_F(TextControlTest, TypedEntryCommitsThroughTheModelWithExactlyOneUndoStep)
{
    CTextControl* text = AddDelay(1000);
    const size_t undoBefore = core.GetUndoCount();

    text->OnEnterKey();
    ASSERT_TRUE(text->IsEditing());
    EXPECT_EQ(text->GetEditor().GetWindowText(), "1.000ms");
    EXPECT_EQ(host.GetDlgItem(CWinTextEdit::IDC_VALUE_EDIT), &text->GetEditor());

    TypeAndEnd(text, "2.5ms", VK_RETURN);
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(host.GetDlgItem(CWinTextEdit::IDC_VALUE_EDIT), nullptr);
    EXPECT_EQ(DelayOf(text), 2500);
    EXPECT_EQ(core.GetUndoCount(), undoBefore + 1);

    core.Undo();
    EXPECT_EQ(DelayOf(text), 1000);
}

// 1200000 microseconds is at least one second, so the editor opens with seconds, and typed seconds
// read back: 1.5 s becomes 1500000.
TEST_F(TextControlTest, SecondsShownForLongDelaysReadBackAsSeconds)
{
    CTextControl* text = AddDelay(1200000);
    text->OnEnterKey();
    EXPECT_EQ(text->GetEditor().GetWindowText(), "1.200s");
    TypeAndEnd(text, "1.500s", VK_RETURN);
    EXPECT_EQ(DelayOf(text), 1500000);
}

// Escape closes the editor without parsing, so the model, the shown text and the undo count all
// stay as they were.
TEST_F(TextControlTest, EscapeKeepsTheShownValueAndRecordsNoUndoStep)
{
    CTextControl* text = AddDelay(1000);
    const size_t undoBefore = core.GetUndoCount();
    text->OnEnterKey();
    TypeAndEnd(text, "9ms", VK_ESCAPE);
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(DelayOf(text), 1000);
    EXPECT_EQ(text->FormatValueText(), "1.000ms");
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
}

// The Escape must not carry over: the next open starts with WillCommit true and WillMoveOn false,
// so losing focus commits 3 ms as 3000 without opening another field.
TEST_F(TextControlTest, AnEditAfterAnEscapeCommitsWhenTheFocusGoes)
{
    CTextControl* text = AddDelay(1000);
    text->OnEnterKey();
    TypeAndEnd(text, "9ms", VK_ESCAPE);

    // The next edit ends by a click elsewhere, not by a key: it must still commit, and not move on.
    text->OnEnterKey();
    ASSERT_TRUE(text->IsEditing());
    EXPECT_TRUE(text->GetEditor().WillCommit());
    EXPECT_FALSE(text->GetEditor().WillMoveOn());
    text->GetEditor().SetWindowText("3ms");
    text->GetEditor().OnKillFocus();
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(DelayOf(text), 3000);
}

// Both fields join the tab order; the click at (20,20) lies inside the first field's rect
// {10,10,70,30} and not the second's {80,10,140,30}, so only the first gets focus.
TEST_F(TextControlTest, TabCommitsAndOpensTheNextFieldOfTheTabOrder)
{
    CTextControl* first = AddDelay(1000, 0, {10, 10, 70, 30}, true);
    CTextControl* second = AddDelay(2000, 0, {80, 10, 140, 30}, true);
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    PanelMouse(MOUSE_LBUTTONUP, 20, 20);
    ASSERT_EQ(panel.GetFocusedControl(), first);

    first->OnEnterKey();
    // Tab commits 4 ms, closes this editor, moves the panel focus and opens the next field with
    // its own value shown.
    TypeAndEnd(first, "4ms", VK_TAB);
    EXPECT_EQ(DelayOf(first), 4000);
    EXPECT_FALSE(first->IsEditing());
    EXPECT_EQ(panel.GetFocusedControl(), second);
    ASSERT_TRUE(second->IsEditing());
    EXPECT_EQ(second->GetEditor().GetWindowText(), "2.000ms");

    // From the last field the order wraps to the first; and the wrapped-to edit starts fresh.
    TypeAndEnd(second, "5ms", VK_TAB);
    EXPECT_EQ(DelayOf(second), 5000);
    EXPECT_EQ(panel.GetFocusedControl(), first);
    ASSERT_TRUE(first->IsEditing());
    EXPECT_FALSE(first->GetEditor().WillMoveOn());
    TypeAndEnd(first, "6ms", VK_RETURN);
    EXPECT_EQ(DelayOf(first), 6000);
    EXPECT_FALSE(second->IsEditing());
}

// Return on unparseable text leaves the value at 1000 but still records one undo step, unlike
// Escape, which records none.
TEST_F(TextControlTest, UnreadableTextChangesNothingButLeavesOneUndoStep)
{
    CTextControl* text = AddDelay(1000);
    const size_t undoBefore = core.GetUndoCount();
    text->OnEnterKey();
    TypeAndEnd(text, "soon", VK_RETURN);
    EXPECT_EQ(DelayOf(text), 1000);
    EXPECT_EQ(core.GetUndoCount(), undoBefore + 1);
}

// The length limit set on the field reaches the editor, and opening selects the whole text: 0 to 7
// covers the seven characters of "1.000ms".
TEST_F(TextControlTest, EditorTakesTheLengthLimitAndTheFieldsAlignment)
{
    CTextControl* text = AddDelay(1000, CTextControl::STYLE_ALIGN_RIGHT);
    text->SetMaxTextLength(10);
    text->OnEnterKey();
    EXPECT_EQ(text->GetEditor().GetLimitText(), 10);
    // Starting both at -1 makes a GetSel that writes nothing fail both checks.
    int start = -1, end = -1;
    text->GetEditor().GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7); // "1.000ms", all selected

    // Each row maps field style bits to the edit window style word; the last row gives the same
    // word as right alone, so right alignment takes precedence when both bits are set.
    struct {
        int32_t style;
        DWORD edit;
    } cases[] = {
        {0, 0x50810081},
        {CTextControl::STYLE_ALIGN_LEFT, 0x50810080},
        {CTextControl::STYLE_ALIGN_RIGHT, 0x50810082},
        {CTextControl::STYLE_ALIGN_LEFT | CTextControl::STYLE_ALIGN_RIGHT, 0x50810082},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWinTextEdit::EditStyleFor(c.style), c.edit) << std::hex << c.style;
}

// The field at (30,40)-(90,60) with the panel scrolled by (20,10) must put the editor at (30-20,
// 40-10) = (10,30) in the host's client area, with the field's width of 60.
TEST_F(TextControlTest, EditorLiesOverTheFieldAsTheHostShowsIt)
{
    CTextControl* text = AddDelay(1000, 0, {30, 40, 90, 60});
    panel.SetScrollX(20);
    panel.SetScrollY(10);
    text->OnEnterKey();
    RECT onScreen{};
    text->GetEditor().GetWindowRect(&onScreen);
    POINT topLeft{onScreen.left, onScreen.top};
    // GetWindowRect gives screen coordinates, so the corner is converted back to the host's client
    // coordinates before comparing.
    host.ScreenToClient(&topLeft);
    EXPECT_EQ(topLeft.x, 10);
    EXPECT_EQ(topLeft.y, 30);
    EXPECT_EQ(onScreen.right - onScreen.left, 60);
}

// Each type accepts every character in its first list and refuses each one in its second; the
// string and IPv4 rows check only acceptance.
TEST_F(TextControlTest, TypedCharactersAreFilteredByTheValueType)
{
    struct {
        int32_t type;
        const char* accepted;
        const char* refused;
    } cases[] = {
        {PVT_FREQUENCY, "0123456789.HKZhkz", "-bmsx "},
        {PVT_HUNDREDTHS, "0123456789-.BDbd", "kmx+ "},
        {PVT_DELAY, "0123456789-.FMSTUfmstu", "c'x "},
        {PVT_Q, "0123456789-.", "kbx "},
        {PVT_INDEX, "0123456789", "-.x"},
        {PVT_STRING, "aZ -.'", ""},
        {PVT_IPV4, "1.x", ""},
    };
    for (const auto& c : cases) {
        for (const char* p = c.accepted; *p; ++p)
            EXPECT_TRUE(CWinTextEdit::AcceptsCharacter(c.type, UINT(*p))) << c.type << " '" << *p << "'";
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(CWinTextEdit::AcceptsCharacter(c.type, UINT(*p))) << c.type << " '" << *p << "'";
        // Backspace, carriage return and escape must pass for every type so that editing and the
        // Return and Escape keys are never filtered out.
        for (UINT control : {8u, 13u, 27u})
            EXPECT_TRUE(CWinTextEdit::AcceptsCharacter(c.type, control));
    }
}

// STYLE_DRAG, the tab order and the click make every input path live, so any refusal here comes
// from MakeUnavailable alone: nothing opens, steps, drags, records undo or reaches the device.
TEST_F(TextControlTest, InputWhileUnavailableChangesNothing)
{
    CTextControl* text = AddDelay(1000, CTextControl::STYLE_DRAG, {10, 10, 70, 30}, true);
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    PanelMouse(MOUSE_LBUTTONUP, 20, 20);
    ASSERT_EQ(panel.GetFocusedControl(), text);
    MakeUnavailable(text->GetAddress());
    const size_t undoBefore = core.GetUndoCount();

    text->OnEnterKey();
    EXPECT_FALSE(text->IsEditing());
    Mouse(text, MOUSE_LBUTTONDBLCLK, 20, 20);
    EXPECT_FALSE(text->IsEditing());
    text->OnKey(VK_UP, 0);
    Mouse(text, MOUSE_WHEEL, 20, 20, 120);
    // An empty result and no captured control mean that the press was refused and no drag began.
    EXPECT_TRUE(Mouse(text, MOUSE_LBUTTONDOWN, 20, 20).empty());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    // Had the press been captured, moving 20 pixels up would have dragged the value.
    Mouse(text, MOUSE_MOVE, 20, 0);
    Mouse(text, MOUSE_LBUTTONUP, 20, 0);

    EXPECT_EQ(DelayOf(text), 1000);
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
    EXPECT_EQ(device->sets, 0);
}

// STYLE_READ_ONLY blocks both ways of opening, Enter and a double click.
TEST_F(TextControlTest, ReadOnlyFieldNeverOpensItsEditor)
{
    CTextControl* text = AddDelay(1000, CTextControl::STYLE_READ_ONLY);
    text->OnEnterKey();
    Mouse(text, MOUSE_LBUTTONDBLCLK, 20, 20);
    EXPECT_FALSE(text->IsEditing());
}

// At 150 microseconds a step is 10 each way; Left is not a step key here; neither keys nor the
// wheel record undo steps.
TEST_F(TextControlTest, ArrowKeysAndWheelStepWithoutUndo)
{
    CTextControl* text = AddDelay(150, 0, {10, 10, 70, 30}, true);
    const size_t undoBefore = core.GetUndoCount();
    EXPECT_TRUE(text->OnKey(VK_UP, 0).IsEmpty());
    EXPECT_EQ(DelayOf(text), 160);
    text->OnKey(VK_DOWN, 0);
    EXPECT_EQ(DelayOf(text), 150);
    text->OnKey(VK_LEFT, 0);
    EXPECT_EQ(DelayOf(text), 150);

    // The wheel steps only the panel's focused field; a wheel amount of 0 (part of a notch) does not step.
    Mouse(text, MOUSE_WHEEL, 20, 20, 120);
    EXPECT_EQ(DelayOf(text), 150);
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    PanelMouse(MOUSE_LBUTTONUP, 20, 20);
    Mouse(text, MOUSE_WHEEL, 20, 20, 120);
    EXPECT_EQ(DelayOf(text), 160);
    Mouse(text, MOUSE_WHEEL, 20, 20, 0);
    EXPECT_EQ(DelayOf(text), 160);
    // Only the sign of the amount sets the direction, so -1 steps down one step.
    Mouse(text, MOUSE_WHEEL, 20, 20, -1);
    EXPECT_EQ(DelayOf(text), 150);
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
}

// Parameter 1 is preset so that the field reads as not muted, and the press, move and release that
// follow cover the drag path.
TEST_F(TextControlTest, ADragIsOneUndoStepAndAPressWithoutMovementNone)
{
    const CParamAddress address = Address(0, kGainObject, 0);
    Preset(CParamValue(address, 0));
    Preset(CParamValue(Address(0, kGainObject, 1), 0, PVT_BOOL));
    CTextControl* text = AddText(address, -1000, 1000, CTextControl::STYLE_DRAG | 0x100);
    const size_t undoBefore = core.GetUndoCount();

    // A press with no movement captures and then releases the mouse, but changes nothing and adds
    // no undo step.
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(panel.GetCapturedControl(), text);
    PanelMouse(MOUSE_MOVE, 20, 20);
    PanelMouse(MOUSE_LBUTTONUP, 20, 20);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(Value(address).GetHundredths(), 0);
    EXPECT_EQ(core.GetUndoCount(), undoBefore);

    // The range spans 100 pixels around the press: 0 dB sits in the middle, 25 pixels up is +5 dB.
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    // The range of 2000 hundredths over 100 pixels is 20 per pixel, so 10 pixels up from the press
    // at y 20 gives 200.
    PanelMouse(MOUSE_MOVE, 20, 10);
    EXPECT_EQ(Value(address).GetHundredths(), 200);
    PanelMouse(MOUSE_MOVE, 300, -5); // outside the field: the capture keeps the events coming
    EXPECT_EQ(Value(address).GetHundredths(), 500);
    // 180 pixels down would give -3600, which clamps to the minimum of -1000; the whole drag then
    // undoes as one step back to 0.
    PanelMouse(MOUSE_MOVE, 20, 200);
    EXPECT_EQ(Value(address).GetHundredths(), -1000);
    PanelMouse(MOUSE_LBUTTONUP, 20, 200);
    EXPECT_EQ(core.GetUndoCount(), undoBefore + 1);
    core.Undo();
    EXPECT_EQ(Value(address).GetHundredths(), 0);
}

// Three passes with the same gesture, 20 pixels up, show that a drag needs both STYLE_DRAG and the
// textBoxesAsFaders preference.
TEST_F(TextControlTest, DraggingNeedsTheStyleBitAndThePreference)
{
    const CParamAddress address = Address(0, kDelayObject, 2);
    Preset(CParamValue(address, 500, PVT_DELAY));
    AddText(address, 0, 1000, 0);
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    PanelMouse(MOUSE_MOVE, 20, 0);
    PanelMouse(MOUSE_LBUTTONUP, 20, 0);
    EXPECT_EQ(Value(address).GetInt(), 500);

    // Removes the field without STYLE_DRAG so that the re-added one is the only control under the
    // click.
    panel.Delete(panel.GetMainList().front());
    AddText(address, 0, 1000, CTextControl::STYLE_DRAG);
    core.GetPreferences().textBoxesAsFaders = false;
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    PanelMouse(MOUSE_MOVE, 20, 0);
    PanelMouse(MOUSE_LBUTTONUP, 20, 0);
    EXPECT_EQ(Value(address).GetInt(), 500);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);

    core.GetPreferences().textBoxesAsFaders = true;
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    PanelMouse(MOUSE_MOVE, 20, 0);
    PanelMouse(MOUSE_LBUTTONUP, 20, 0);
    // 20 pixels of 100 over the range 0 to 1000 adds 200, taking 500 to 700.
    EXPECT_EQ(Value(address).GetInt(), 700);
}

// Every text is read from the model and preferences at format time: changing the mute, the Q
// preference, the band's type or the delay unit after the field was added changes what it shows.
TEST_F(TextControlTest, ShowsTheModelsValueWithMutePhaseAndPreferences)
{
    const CParamAddress gain = Address(0, kGainObject, 0);
    Preset(CParamValue(gain, -350));
    Preset(CParamValue(Address(0, kGainObject, 1), 0, PVT_BOOL));
    CTextControl* gainText = AddText(gain, -8000, 1200, 0x1100);
    EXPECT_EQ(gainText->FormatValueText(), "-3.5 dB");
    EXPECT_FALSE(gainText->IsMuted());
    // Setting parameter 1 to 1 mutes the already-added field, which then shows "Mute" in place of
    // its gain.
    Preset(CParamValue(Address(0, kGainObject, 1), 1, PVT_BOOL));
    EXPECT_TRUE(gainText->IsMuted());
    EXPECT_EQ(gainText->FormatValueText(), "Mute");

    const CParamAddress q = Address(1, 20, 5, 2);
    Preset(CParamValue(q, 90, PVT_Q));
    CTextControl* qText = AddText(q, 25, 12800, 0);
    EXPECT_EQ(qText->FormatValueText(), "0.900");
    core.GetPreferences().qAsBandwidth = true;
    EXPECT_TRUE(IsQShownAsBandwidth());
    EXPECT_EQ(qText->FormatValueText(), "1.53");
    Preset(CParamValue(Address(1, 20, 4, 2), 6, PVT_INDEX)); // the band is a Phase filter
    EXPECT_EQ(qText->FormatValueText(), "90\xC2\xB0");

    const CParamAddress delay = Address(2, kDelayObject, 2);
    Preset(CParamValue(delay, 1000, PVT_DELAY));
    CTextControl* delayText = AddText(delay, 0, 2000000, 0);
    // 1000 microseconds in feet shows as 1.127.
    core.GetPreferences().delayUnit = DELAY_UNIT_FEET;
    EXPECT_EQ(delayText->FormatValueText(), "1.127ft");
}

// The first field, with style bit 0x100, matches any parameter of its own object on its channel.
// The second matches only its own parameter and parameter 1. The delay field matches only its own
// parameter. A change on another channel or object never matches.
TEST_F(TextControlTest, MatchesItsWholeObjectWhenItShowsAGainThatCanBeMuted)
{
    CTextControl* gain = AddText(Address(0, kGainObject, 0), -8000, 1200, 0x100);
    CTextControl* other = AddText(Address(0, kGainObject, 5), 0, 100, 0);
    CTextControl* delay = AddText(Address(0, kDelayObject, 2), 0, 1000, 0);
    struct {
        CTextControl* text;
        CParamAddress changed;
        bool matches;
    } cases[] = {
        {gain, Address(0, kGainObject, 1), true},  // its mute
        {gain, Address(0, kGainObject, 7), true},  // any parameter of the object
        {gain, Address(1, kGainObject, 1), false}, // another channel
        {gain, Address(0, kDelayObject, 0), false},
        {other, Address(0, kGainObject, 5), true}, // its own value still repaints it
        {other, Address(0, kGainObject, 1), true}, // its mute turns it red
        {other, Address(0, kGainObject, 7), false},
        {delay, Address(0, kDelayObject, 2), true},
        {delay, Address(0, kDelayObject, 1), false},
    };
    // The message names the field's parameter and the changed channel, object and parameter, so a
    // failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(c.text->Matches(&c.changed), c.matches)
            << c.text->GetAddress().GetParamId() << " vs " << c.changed.GetChannel() << "/" << c.changed.GetObjectType()
            << "/" << c.changed.GetParamId();
}

TEST_F(TextControlTest, RepaintsWhenItsValueChangesElsewhere)
{
    CTextControl* text = AddDelay(1000);
    // Registering the panel with the core lets a core-side change reach the field.
    core.AddOpenPanel(&panel);
    // This call discards rects left over from setup, so the check sees only those caused by the
    // change.
    mainWindow.TakeRects();
    core.SetParamValue(CParamValue(text->GetAddress(), 2000, PVT_DELAY), {});
    const std::vector<CIntRect> rects = mainWindow.TakeRects();
    EXPECT_NE(std::find(rects.begin(), rects.end(), text->GetControlRect()), rects.end());

    text->SetVisible(false);
    const CParamAddress address = text->GetAddress();
    // Once hidden, the field asks for no repaint when its value changes.
    EXPECT_TRUE(text->OnParameterChanged(&address).IsEmpty());
}

// Deleting a field while its editor is open removes the editor from the host and drops the typed
// text without committing it.
TEST_F(TextControlTest, AFieldDeletedWhileEditingDropsTheEdit)
{
    CTextControl* text = AddDelay(1000);
    const CParamAddress address = text->GetAddress();
    text->OnEnterKey();
    text->GetEditor().SetWindowText("9ms");
    panel.Delete(text);
    EXPECT_EQ(host.GetDlgItem(CWinTextEdit::IDC_VALUE_EDIT), nullptr);
    EXPECT_EQ(Value(address).GetInt(), 1000);
}

} // namespace
