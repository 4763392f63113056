// The preset list of the device panels: rows and flag boxes by family, a click that selects a row and toggles
// the box it lands in, the in-place rename of the selected stored slot and where the new name goes.
#include "panels/CR7APresetControl.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ValueControlFixture.h"

#include <gtest/gtest.h>

namespace {

using valuefixture::KeepingDevice;
using valuefixture::ValueControlTest;

// A device of a chosen family that keeps whatever it is given.
class FamilyDevice : public KeepingDevice {
public:
    // Keeps the family it is constructed with and reports it through GetFamilyId.
    FamilyDevice(CCore* owner, int32_t key, FamilyId family) : KeepingDevice(owner, key), m_family(family) {}
    FamilyId GetFamilyId() const override { return m_family; }

private:
    FamilyId m_family;
};

class PresetListTest : public ValueControlTest {
protected:
    // kKey is the device key in every address the fixture builds, and kRows the number of rows the
    // list is created with.
    static constexpr int32_t kKey = 31;
    static constexpr int kRows = 20;

    // The DPI is fixed at 96 so the pixel sizes checked below, such as the 14-pixel boxes, hold.
    PresetListTest() : dpi(96) {}

    // Adds a device of the given family, fills parameter 18 with names for 20 rows ("Preset 1" to
    // "Preset 3", then "--"), sets the boolean at extra 1 for rows 0 to 2, and binds a new list to
    // parameter 18.
    CR7APresetControl* AddList(FamilyId family)
    {
        presets =
            static_cast<FamilyDevice*>(core.AddDevice(std::make_unique<FamilyDevice>(&core, kKey, family), 0, false));
        for (int row = 0; row < kRows; ++row)
            Put(18, row, 0, CParamValue(CParamAddress(), row < 3 ? "Preset " + std::to_string(row + 1) : "--"));
        for (int row = 0; row < 3; ++row)
            Put(18, row, 1, CParamValue(CParamAddress(), 1, PVT_BOOL));
        const CParamAddress bound(kKey, -1, 0, 18, 0, 0);
        return panel.Add(std::make_unique<CR7APresetControl>(&panel, &bound, kRows, 0, CIntRect(10, 10, 310, 160)));
    }
    void Put(int32_t id, int32_t sub, int32_t extra, const CParamValue& value)
    {
        // Every value is written under kKey at channel -1, with the given id, sub and extra.
        presets->SetValue(value.WithAddress(CParamAddress(kKey, -1, 0, id, sub, extra)), false, false);
    }
    CParamValue Read(int32_t id, int32_t sub, int32_t extra)
    {
        return presets->GetValue(CParamAddress(kKey, -1, 0, id, sub, extra));
    }
    static CIntPoint Centre(const CIntRect& r) { return CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // A plain click sends press and release. Any other message type, such as a double click, is
    // sent alone. Refresh then makes the list read the device's values again.
    void Click(CR7APresetControl* list, CIntPoint p, int32_t type = MOUSE_LBUTTONDOWN)
    {
        std::vector<CIntRect> dirty;
        panel.OnMouse(type, &p, 0, &dirty, 0);
        if (type == MOUSE_LBUTTONDOWN)
            panel.OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
        list->Refresh();
    }

    ScopedScreenDpi dpi;
    FamilyDevice* presets = nullptr;
};

TEST_F(PresetListTest, RowsLeaveRoomForTheFlagBoxesOnlyOnFamiliesThatShowThem)
{
    struct Row {
        FamilyId family;
        bool boxes;
    };
    for (const Row& row : {Row{CR7ADevice::FAMILY_ID, true}, Row{CR7BDevice::FAMILY_ID, true},
                           Row{CZKN52Device::FAMILY_ID, true}, Row{CR7CDevice::FAMILY_ID, true}}) {
        CR7APresetControl* list = AddList(row.family);
        list->Refresh();
        EXPECT_EQ(list->HasFlagBoxes(), row.boxes) << FamilyNumber(row.family);
        const CIntRect full = list->CalcRowRect(4);
        // With boxes, each row's text area loses four 14-pixel boxes, 56 pixels, from the full row
        // rectangle's right end.
        EXPECT_EQ(list->GetRowRect(4).right, row.boxes ? full.right - 4 * 14 : full.right) << FamilyNumber(row.family);
        // The last box ends at the row's right end; each is 14 pixels square.
        EXPECT_EQ(list->GetFlagBoxRect(4, 3).right, full.right);
        EXPECT_EQ(list->GetFlagBoxRect(4, 0).left, full.right - 4 * 14);
        EXPECT_EQ(list->GetFlagBoxRect(4, 1).Width(), 14);
        EXPECT_EQ(list->GetRowText(0), "Preset 1");
        EXPECT_EQ(list->GetRowText(7), "--");
        panel.Delete(list);
        core.RemoveDevice(kKey, false);
    }
}

TEST_F(PresetListTest, AClickSelectsItsRowAndTogglesTheBoxItLandsIn)
{
    struct Row {
        FamilyId family;
        int32_t flagParam;
        int32_t extraOfBox2;
    };
    // R7A flags live in parameter 19 and box 2 maps to extra 2; ZKN52 flags live in parameter 17
    // and box 2 maps to extra 3.
    for (const Row& row : {Row{CR7ADevice::FAMILY_ID, 19, 2}, Row{CZKN52Device::FAMILY_ID, 17, 3}}) {
        CR7APresetControl* list = AddList(row.family);
        Click(list, Centre(list->GetRowRect(5)));
        // The selected row is written to parameter 18 at sub kRows (20), one past the last row.
        EXPECT_EQ(Read(18, kRows, 0).GetInt(), 5) << "the name selects the row";
        EXPECT_EQ(list->GetSelectedRow(), 5);
        EXPECT_EQ(Read(row.flagParam, 5, row.extraOfBox2).GetInt(), 0) << "and toggles nothing";

        Click(list, Centre(list->GetFlagBoxRect(6, 2)));
        EXPECT_EQ(Read(18, kRows, 0).GetInt(), 6) << "a box selects its row too";
        EXPECT_EQ(Read(row.flagParam, 6, row.extraOfBox2).GetInt(), 1);
        EXPECT_TRUE(list->IsFlagSet(6, 2));
        Click(list, Centre(list->GetFlagBoxRect(6, 2)));
        EXPECT_EQ(Read(row.flagParam, 6, row.extraOfBox2).GetInt(), 0) << "a second click clears it";
        EXPECT_FALSE(list->IsPressed()) << "the release ends the press";
        panel.Delete(list);
        core.RemoveDevice(kKey, false);
    }
}

TEST_F(PresetListTest, ADoubleClickRenamesOnlyTheSelectedStoredSlot)
{
    CR7APresetControl* list = AddList(CR7ADevice::FAMILY_ID);
    // Row 7 holds "--", so it counts as an empty slot here.
    Click(list, Centre(list->GetRowRect(7)));
    Click(list, Centre(list->GetRowRect(7)), MOUSE_LBUTTONDBLCLK);
    EXPECT_FALSE(list->GetNameEditor().IsOpen()) << "an empty slot is not renamed";

    // Row 1 is selected, but row 2 is double-clicked.
    Click(list, Centre(list->GetRowRect(1)));
    Click(list, Centre(list->GetRowRect(2)), MOUSE_LBUTTONDBLCLK);
    EXPECT_FALSE(list->GetNameEditor().IsOpen()) << "a row other than the selected one is not renamed";

    Click(list, Centre(list->GetRowRect(1)), MOUSE_LBUTTONDBLCLK);
    CListNameEdit& editor = list->GetNameEditor();
    ASSERT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.GetWindowText(), "Preset 2");
    editor.SetWindowText("Keep");
    editor.OnKeyDown(VK_ESCAPE, 0);
    // Esc writes nothing, so parameter 17 for row 1 keeps no value at all.
    EXPECT_EQ(Read(17, 1, 0).GetType(), PVT_NONE) << "Esc leaves the name alone";

    Click(list, Centre(list->GetRowRect(1)), MOUSE_LBUTTONDBLCLK);
    ASSERT_TRUE(editor.IsOpen());
    editor.SetWindowText("Speech");
    editor.OnKeyDown(VK_RETURN, 0);
    // On Enter, the text goes to parameter 17 with the row as sub, and the list's redraw rectangle
    // is posted to the main window.
    EXPECT_EQ(Read(17, 1, 0).GetText(), "Speech") << "the new name goes to the rename parameter of the row";
    const std::vector<CIntRect> posted = mainWindow.TakeRects();
    EXPECT_NE(std::find(posted.begin(), posted.end(), list->GetRedrawRect()), posted.end());
}

TEST_F(PresetListTest, AZKN52AndAnR7CRenameGoToTheirOwnParameters)
{
    CR7APresetControl* list = AddList(CZKN52Device::FAMILY_ID);
    Click(list, Centre(list->GetRowRect(0)));
    Click(list, Centre(list->GetRowRect(0)), MOUSE_LBUTTONDBLCLK);
    ASSERT_TRUE(list->GetNameEditor().IsOpen());
    list->GetNameEditor().SetWindowText("Band");
    list->GetNameEditor().OnKeyDown(VK_RETURN, 0);
    // A ZKN52 writes the name to parameter 15.
    EXPECT_EQ(Read(15, 0, 0).GetText(), "Band");
    panel.Delete(list);
    core.RemoveDevice(kKey, false);

    // The R7C renames a slot through its rename event, which is also the list's bound parameter here.
    list = AddList(CR7CDevice::FAMILY_ID);
    Click(list, Centre(list->GetRowRect(0)));
    Click(list, Centre(list->GetRowRect(0)), MOUSE_LBUTTONDBLCLK);
    ASSERT_TRUE(list->GetNameEditor().IsOpen());
    list->GetNameEditor().SetWindowText("Stage");
    list->GetNameEditor().OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(Read(18, 0, 0).GetText(), "Stage");
}

} // namespace
