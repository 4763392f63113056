#include "controls/CComboBoxControl.h"

#include "platform/CMenu.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ValueControlFixture.h"
#include "tests/support/PanelPng.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

using valuefixture::ValueControlTest;

class ComboTest : public ValueControlTest {
protected:
    ComboTest() : dpi(96) {}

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
    // The pop-up's rows as "text" or "text*" for the ticked one.
    static std::vector<std::string> Rows(const CComboBoxControl& combo)
    {
        CMenu menu;
        combo.FillMenu(menu);
        std::vector<std::string> rows;
        for (const CMenu::Item& item : menu.GetItems())
            rows.push_back(item.text + ((item.state & MF_CHECKED) ? "*" : ""));
        return rows;
    }

    ScopedScreenDpi dpi;
};

const std::vector<std::pair<std::string, int32_t>> kSlopes = {{"6 dB", 6}, {"12 dB", 12}, {"24 dB", 24}};

TEST_F(ComboTest, ThePopUpChoiceSetsTheItemsValueWithoutAnUndoStep)
{
    const CParamAddress slope = Address(0, 4, 2);
    CComboBoxControl* combo = AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    EXPECT_EQ(Rows(*combo), (std::vector<std::string>{"6 dB", "12 dB*", "24 dB"}));
    const size_t undoBefore = core.GetUndoCount();

    ScopedModalScript script;
    script->ExpectPopupMenu(3); // the third row
    const std::vector<CIntRect> dirty = PanelMouse(MOUSE_LBUTTONDOWN, 40, 20);
    EXPECT_EQ(Value(slope), CParamValue(slope, 24, PVT_INDEX));
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
    EXPECT_EQ(combo->GetBoxText(), "24 dB");
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), combo->GetRedrawRect()), dirty.end());
    EXPECT_EQ(combo->GetRedrawRect(), CIntRect(9, 9, 131, 31)) << "one pixel round the box";
}

TEST_F(ComboTest, ADismissedPopUpChangesNothing)
{
    const CParamAddress slope = Address(0, 4, 2);
    AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    ScopedModalScript script;
    script->ExpectPopupMenu(0);
    PanelMouse(MOUSE_LBUTTONDOWN, 40, 20);
    EXPECT_EQ(Value(slope).GetInt(), 12);
    EXPECT_EQ(device->sets, 0);
}

TEST_F(ComboTest, AnUnavailableComboOpensNothing)
{
    const CParamAddress slope = Address(0, 4, 2);
    AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    MakeUnavailable(slope);
    ScopedModalScript script; // nothing scripted: a pop-up would fail the test
    PanelMouse(MOUSE_LBUTTONDOWN, 40, 20);
    EXPECT_TRUE(script->Asked().empty());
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
    const CParamAddress source = Address(0, 6, 1);
    CComboBoxControl* combo = AddCombo(CParamValue(source, "Aux"), {{"Main", 0}, {"Aux", 1}, {"Backup", 2}});
    EXPECT_EQ(Rows(*combo), (std::vector<std::string>{"Main", "Aux*", "Backup"}));
    EXPECT_EQ(combo->GetBoxText(), "Aux");

    ScopedModalScript script;
    script->ExpectPopupMenu(1);
    PanelMouse(MOUSE_LBUTTONDOWN, 40, 20);
    EXPECT_EQ(Value(source), CParamValue(source, "Main")) << "row 0 applies its own text, not an empty one";
    EXPECT_EQ(combo->GetBoxText(), "Main");
}

TEST_F(ComboTest, DrawsTheBoxTheArrowAndTheChoice)
{
    const CParamAddress slope = Address(0, 4, 2);
    AddCombo(CParamValue(slope, 12, PVT_INDEX), kSlopes);
    panel.Resize(140, 40, CDC::GetScreenDC());
    const auto pixel = [&](int x, int y) { return panel.GetMemoryDC()->GetPixelARGB(x, y); };
    const uint32_t background = 0xFF141464;
    EXPECT_EQ(pixel(120, 18), 0xFFFFFFFFu) << "the arrow in the square at the right";
    EXPECT_NE(pixel(10, 20), background) << "the frame";
    int text = 0;
    for (int y = 12; y < 28; ++y)
        for (int x = 12; x < 100; ++x)
            text += pixel(x, y) != background;
    EXPECT_GT(text, 20);
    DumpPanelPng(panel, "combo-box");
}

} // namespace
