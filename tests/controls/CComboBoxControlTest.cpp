/*
 * Tests for the combo box, whose drop-down list is drawn inside the panel. A press opens the list
 * and holds the panel's capture, and moves set the hover row. A press on a row applies that item's
 * value without an undo step, while a press elsewhere or a loss of focus closes the list
 * unchanged. The fixture fixes the screen DPI at 96 so that rows and rectangles have fixed pixel
 * sizes. Further cases cover upward opening by room or style, unavailable parameters, box text for
 * matching and unmatched values, text-valued combos, and pixel checks of the drawn box and open
 * list.
 */
#include "controls/CComboBoxControl.h"

#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ScreenshotDir.h"
#include "tests/controls/ValueControlFixture.h"
#include "tests/support/PanelPng.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

using valuefixture::ValueControlTest;

class ComboTest : public ValueControlTest {
protected:
    // The pixel rectangles expected below (rows of 20) hold for this DPI.
    ComboTest() : dpi(96) {}

    // Presets the value before the control exists, then adds the items. Refresh runs last, so the
    // current item and box text can be looked up among the items.
    CComboBoxControl* AddCombo(const CParamValue& value, std::vector<std::pair<std::string, int32_t>> items,
                               const CIntRect& r = {10, 10, 130, 30})
    {
        Preset(value);
        const CParamAddress address = value.GetAddress();
        auto* combo = panel.Add(
            std::make_unique<CComboBoxControl>(&panel, r.left, r.top, r.right, r.bottom, &address, 0xFF3060A0, 0));
        for (const auto& [text, itemValue] : items)
            combo->AddItem(text, itemValue);
        combo->Refresh();
        return combo;
    }
    // Presses (and releases) at the panel point, as the host hands them on.
    std::vector<CIntRect> Press(int x, int y)
    {
        std::vector<CIntRect> dirty = PanelMouse(MOUSE_LBUTTONDOWN, x, y);
        PanelMouse(MOUSE_LBUTTONUP, x, y);
        return dirty;
    }
    static bool Has(const std::vector<CIntRect>& dirty, const CIntRect& r)
    {
        return std::find(dirty.begin(), dirty.end(), r) != dirty.end();
    }

    ScopedScreenDpi dpi;
};

// Three items, so an open list spans four rows of 20 (the box row plus three), 80 pixels in all.
const std::vector<std::pair<std::string, int32_t>> kSlopes = {{"6 dB", 6}, {"12 dB", 12}, {"24 dB", 24}};

// The list is drawn in the panel, not a menu of the window system: no modal is asked for (one would fail
// the test), and the combo box holds the panel's capture while the list is open.
TEST_F(ComboTest, APressOpensTheListBelowAndAPressOnARowAppliesItsValueWithoutAnUndoStep)
{
    panel.Resize(300, 200, CDC::GetScreenDC());
    const CParamAddress slope = Address(0, 4, 2);
    CComboBoxControl* combo = AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    const size_t undoBefore = core.GetUndoCount();
    // Records any modal the code asks for; Asked() must stay empty because the list never uses
    // one.
    ScopedModalScript script;

    std::vector<CIntRect> dirty = Press(40, 20);
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_FALSE(combo->OpensUpward());
    EXPECT_EQ(panel.GetCapturedControl(), combo);
    // The list is 100 wide, from x 10 to 110. Its rows lie at y 30 to 50, 50 to 70 and 70 to 90
    // below the box row at y 10 to 30.
    EXPECT_EQ(combo->GetListRect(), CIntRect(10, 10, 110, 90)) << "the box row and three rows of 20 below";
    EXPECT_EQ(combo->GetItemRect(2), CIntRect(10, 70, 110, 90));
    // The covered area is the box (x 10 to 130) joined with the list (down to y 90), grown by one
    // pixel on each side.
    EXPECT_TRUE(Has(dirty, CIntRect(9, 9, 131, 91))) << "what the open list covers is repainted";
    // No row is under the mouse yet, which is shown as -1.
    EXPECT_EQ(combo->GetHoverRow(), -1);

    // y 80 falls in row 2 (70 to 90); the later move to y 55 falls in row 1 (50 to 70).
    dirty = PanelMouse(MOUSE_MOVE, 50, 80);
    EXPECT_EQ(combo->GetHoverRow(), 2);
    EXPECT_TRUE(Has(dirty, combo->GetRedrawRect()));
    PanelMouse(MOUSE_MOVE, 50, 55);
    EXPECT_EQ(combo->GetHoverRow(), 1);
    PanelMouse(MOUSE_MOVE, 50, 80);

    // The press on row 2 applies its value 24 and closes the list. It releases the capture and
    // repaints the whole area the list covered.
    dirty = Press(50, 80);
    EXPECT_EQ(Value(slope), CParamValue(slope, 24, PVT_INDEX));
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
    EXPECT_EQ(combo->GetBoxText(), "24 dB");
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_TRUE(Has(dirty, CIntRect(9, 9, 131, 91))) << "the controls the list covered show again";
    // Once closed, the redraw area shrinks back to the box grown by one pixel.
    EXPECT_EQ(combo->GetRedrawRect(), CIntRect(9, 9, 131, 31)) << "closed: one pixel round the box";
    EXPECT_TRUE(script->Asked().empty());
}

TEST_F(ComboTest, APressOutsideTheListOrOnItsBoxRowChangesNothing)
{
    panel.Resize(300, 200, CDC::GetScreenDC());
    const CParamAddress slope = Address(0, 4, 2);
    CComboBoxControl* combo = AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    Press(40, 20);
    // The box row of an open list has no item, so a press there is neither a choice nor a
    // dismissal.
    PanelMouse(MOUSE_MOVE, 50, 20); // the box row: no item under the mouse
    Press(50, 20);
    EXPECT_TRUE(combo->IsOpen()) << "a press on the box row of an open list keeps it open";
    PanelMouse(MOUSE_MOVE, 50, 60);
    // Row 1 is highlighted, but a press outside the list closes it without applying that row, and
    // nothing is sent to the device.
    Press(250, 150); // outside: the highlighted row is not taken
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(Value(slope).GetInt(), 12);
    EXPECT_EQ(device->sets, 0);

    Press(40, 20);
    PanelMouse(MOUSE_MOVE, 50, 60);
    // Losing the focus returns the covered area to repaint and drops the highlighted row.
    EXPECT_EQ(combo->OnKillFocus(), CIntRect(9, 9, 131, 91)) << "losing the focus closes the list unchanged";
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(Value(slope).GetInt(), 12);
}

TEST_F(ComboTest, TheListOpensUpwardWhereThePanelHasNoRoomBelowOrTheStyleSaysSo)
{
    // Boxes 120 x 20 in two columns of a panel 200 high; three items make a list of four rows (80).
    const struct {
        int32_t left;
        int32_t top;
        int32_t style;
        bool upward;
    } cases[] = {
        {10, 10, 0, false}, {160, 120, 0, false}, // 120 + 80 = 200: just fits
        {10, 121, 0, true}, {160, 150, 0, true},
        {10, 60, 2, true},  {160, 170, 1, false}, // no room below, but the style says down
    };
    panel.Resize(300, 200, CDC::GetScreenDC());
    for (const auto& c : cases) {
        // Channel left + top is different for each case, so every combo gets its own parameter.
        const CParamAddress slope = Address(c.left + c.top, 4, 2);
        Preset(CParamValue(slope, 12, PVT_INDEX));
        auto* combo = panel.Add(std::make_unique<CComboBoxControl>(&panel, c.left, c.top, c.left + 120, c.top + 20,
                                                                   &slope, 0xFF3060A0, c.style));
        for (const auto& [text, itemValue] : kSlopes)
            combo->AddItem(text, itemValue);
        combo->Refresh();
        Press(c.left + 40, c.top + 10);
        ASSERT_TRUE(combo->IsOpen()) << c.top;
        EXPECT_EQ(combo->OpensUpward(), c.upward) << c.top << " style " << c.style;
        if (c.upward) {
            // Opening upward, item 0 sits directly above the box and item 2 is highest. So y = top
            // - 50 lies in item 2's row, from top - 60 to top - 40.
            EXPECT_EQ(combo->GetItemRect(0), CIntRect(c.left, c.top - 20, c.left + 100, c.top));
            EXPECT_EQ(combo->GetListRect(), CIntRect(c.left, c.top - 60, c.left + 100, c.top + 20));
            PanelMouse(MOUSE_MOVE, c.left + 40, c.top - 50);
            EXPECT_EQ(combo->GetHoverRow(), 2) << "the last item is the highest row";
        }
        // x 5 is left of every box and list, so this press closes the list before the next case
        // adds another combo.
        Press(5, 195);
        EXPECT_FALSE(combo->IsOpen());
    }
}

TEST_F(ComboTest, AnUnavailableComboOpensNothing)
{
    panel.Resize(300, 200, CDC::GetScreenDC());
    const CParamAddress slope = Address(0, 4, 2);
    CComboBoxControl* combo = AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    MakeUnavailable(slope);
    Press(40, 20);
    // An unavailable combo neither opens nor takes the capture.
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
}

TEST_F(ComboTest, TheBoxShowsTheItemOfTheValue)
{
    struct {
        CParamValue value;
        const char* shown;
    } cases[] = {
        {CParamValue(Address(0, 4, 2), 24, PVT_INDEX), "24 dB"},
        {CParamValue(Address(1, 4, 2), 18, PVT_INDEX), ""}, // no item has it
        {CParamValue(Address(2, 4, 2), -1, PVT_INDEX), ""},
        {CParamValue(Address(3, 4, 2), "12 dB"), "12 dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddCombo(c.value, kSlopes)->GetBoxText(), c.shown) << c.shown;
}

TEST_F(ComboTest, ATextComboShowsAndAppliesEveryRowsOwnTextTheFirstIncluded)
{
    panel.Resize(300, 200, CDC::GetScreenDC());
    const CParamAddress source = Address(0, 6, 1);
    // A text value selects its item by text, so "Aux" gives item 1.
    CComboBoxControl* combo = AddCombo(CParamValue(source, "Aux"), {{"Main", 0}, {"Aux", 1}, {"Backup", 2}});
    EXPECT_EQ(combo->GetCurrentItem(), 1);
    EXPECT_EQ(combo->GetBoxText(), "Aux");

    Press(40, 20);
    PanelMouse(MOUSE_MOVE, 40, 40);
    // y 40 lies in row 0 (30 to 50). Its text "Main" must be written even though the row's index
    // and item value are 0.
    Press(40, 40);
    EXPECT_EQ(Value(source), CParamValue(source, "Main")) << "row 0 applies its own text, not an empty one";
    EXPECT_EQ(combo->GetBoxText(), "Main");
}

TEST_F(ComboTest, DrawsTheBoxTheArrowAndTheChoice)
{
    const CParamAddress slope = Address(0, 4, 2);
    AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    // The panel is sized after the combo is added; the checks below read the panel's memory DC.
    panel.Resize(140, 40, CDC::GetScreenDC());
    const auto pixel = [&](int x, int y) { return panel.GetMemoryDC()->GetPixelARGB(x, y); };
    const uint32_t background = 0xFF141464;
    // x 120 lies in the square at the right end of the 120-wide box, where the arrow is drawn
    // white.
    EXPECT_EQ(pixel(120, 18), 0xFFFFFFFFu) << "the arrow in the square at the right";
    EXPECT_NE(pixel(10, 20), background) << "the frame";
    // Counts pixels differing from the background inside the box's text area; more than 20 shows a
    // label was drawn.
    int text = 0;
    for (int y = 12; y < 28; ++y)
        for (int x = 12; x < 100; ++x)
            text += pixel(x, y) != background;
    EXPECT_GT(text, 20);
    DumpPanelPng(panel, "combo-box");
}

// The open list is drawn over the controls below it, with the row under the mouse highlighted and every item's
// text in its row.
TEST_F(ComboTest, TheOpenListCoversTheControlsBelowAndHighlightsTheRowUnderTheMouse)
{
    panel.Resize(220, 140, CDC::GetScreenDC());
    const CParamAddress slope = Address(0, 4, 2);
    CComboBoxControl* combo = AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    // A control under the list, added after the combo box: drawn after it, unless the list is on top.
    const CParamAddress below = Address(1, 4, 2);
    Preset(CParamValue(below, 24, PVT_INDEX));
    // This second combo at y 50 to 70 lies under the first one's open list (y 30 to 90) and is
    // drawn later in the panel's order.
    AddCombo(CParamValue(below, 24, PVT_INDEX), kSlopes, {10, 50, 130, 70});
    Press(40, 20);
    PanelMouse(MOUSE_MOVE, 50, 60); // row 1
    ASSERT_EQ(combo->GetHoverRow(), 1);
    // Repaints the whole visible panel, so the draw order decides what ends up on top.
    panel.RedrawVisible();
    // Alpha is masked off so that only the RGB colour is compared.
    const auto pixel = [&](int x, int y) { return panel.GetMemoryDC()->GetPixelARGB(x, y) & 0xFFFFFFu; };
    // x 105 is right of the row text but still inside the list, which is 100 wide from x 10.
    EXPECT_EQ(pixel(105, 32), 0x202020u) << "the list's fill, under row 0's text";
    // y 60 is in row 1, the hover row, which is filled with the combo's colour over the control
    // below.
    EXPECT_EQ(pixel(105, 60), 0x3060A0u) << "the highlighted row over the control below";
    EXPECT_EQ(pixel(105, 85), 0x202020u);
    for (int row = 0; row < 3; ++row) {
        const CIntRect r = combo->GetItemRect(row);
        int text = 0;
        // Counts pixels whose red and blue are both above 0xC0 in each row's left part, inset by 3
        // and 2 pixels; these are light text over the dark fill.
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 3; x < r.left + 40; ++x)
                text += (pixel(x, y) & 0xFF) > 0xC0 && ((pixel(x, y) >> 16) & 0xFF) > 0xC0;
        EXPECT_GT(text, 10) << "the text of row " << row;
    }
    SaveScreenshot(panel, "combo-box-open");
    DumpPanelPng(panel, "combo-box-open");
}

} // namespace
