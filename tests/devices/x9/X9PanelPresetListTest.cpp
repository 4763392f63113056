// The X9 panel's preset list: numbered rows of 14 pixels (21 at 144 dpi) with four recall-option boxes, a click that
// toggles a stored slot's option, and the in-place rename: Enter or a click elsewhere sends the slot's new name to
// the device, Escape sends nothing. The floating window shows the editor over its row; its picture is written for a
// person to see.
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/CControlDialog.h"
#include "controls/CListNameEdit.h"
#include "platform/Bitmap.h"
#include "platform/CPlatformApp.h"
#include "platform/WindowImage.h"
#include "platform/testing/CInputSimulator.h"
#include "tests/support/CScratchFolder.h"
#include "platform/CDC.h"
#include "panels/CR7APresetControl.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <cstdlib>
#include <filesystem>

using namespace x9_test;

namespace {

using P = CX9ControlPanel;

CIntPoint Middle(const CIntRect& r)
{
    return CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class X9PresetListTest : public X9PanelTest {
protected:
    CSwitchableX9* MakeWithPresets()
    {
        CSwitchableX9* d = Make(223);
        for (const auto& [slot, name] : {std::pair{0, "Matinee"}, std::pair{3, "Evening Show"}}) {
            d->SetPresetValid(slot, true);
            d->GetPresetHeader(slot)->SetName(name);
        }
        Show(d, 1000, 760);
        Panel(d).GetPresetList()->Refresh();
        ClearQueue(*d);
        return d;
    }
    static void Mouse(P& panel, int32_t type, const CIntPoint& p)
    {
        std::vector<CIntRect> dirty;
        panel.OnMouse(type, &p, 0, &dirty, 0);
    }
    static void Click(P& panel, const CIntPoint& p)
    {
        Mouse(panel, MOUSE_LBUTTONDOWN, p);
        Mouse(panel, MOUSE_LBUTTONUP, p);
        panel.GetPresetList()->Refresh();
    }
    static void DoubleClick(P& panel, const CIntPoint& p)
    {
        Click(panel, p);
        Mouse(panel, MOUSE_LBUTTONDBLCLK, p);
    }
    // The slots of the rename messages waiting for the device.
    static std::vector<std::int32_t> Renamed(const CX9Device& d)
    {
        std::vector<std::int32_t> slots;
        for (const Sent& sent : Queue(d))
            if (sent.command == 117)
                slots.push_back(sent.Word(0));
        return slots;
    }
};

TEST_F(X9PresetListTest, RowsAndBoxesGrowWithTheScreen)
{
    for (const auto& [dpi, row] : {std::pair{96, 14}, std::pair{144, 21}}) {
        ScopedScreenDpi screen(dpi);
        CSwitchableX9* d = Make(223);
        Show(d, 1000 * dpi / 96, 760 * dpi / 96);
        const CR7APresetControl* list = Panel(d).GetPresetList();
        EXPECT_EQ(list->CalcRowRect(3).Height(), row) << dpi;
        EXPECT_EQ(list->GetFlagBoxRect(3, 2).Width(), row) << dpi;
        EXPECT_EQ(list->GetRowRect(3).right, list->CalcRowRect(3).right - 4 * row) << dpi;
    }
}

TEST_F(X9PresetListTest, RowsAreNumberedAndABoxTogglesItsSlotsRecallOption)
{
    CSwitchableX9* d = MakeWithPresets();
    CR7APresetControl* list = Panel(d).GetPresetList();
    EXPECT_EQ(list->GetDrawnRowText(0), "1. Matinee");
    EXPECT_EQ(list->GetDrawnRowText(1), "2. --");

    const std::int32_t before = d->GetPresetHeader(3)->recallFlags;
    Click(Panel(d), Middle(list->GetFlagBoxRect(3, 0)));
    EXPECT_EQ(d->GetSelectedPreset(), 3) << "a box selects its row";
    EXPECT_NE(d->GetPresetHeader(3)->recallFlags, before) << "and toggles the slot's mute on recall";
    EXPECT_TRUE(list->IsFlagSet(3, 0));
    Click(Panel(d), Middle(list->GetFlagBoxRect(3, 0)));
    EXPECT_EQ(d->GetPresetHeader(3)->recallFlags, before) << "a second click toggles it back";
}

TEST_F(X9PresetListTest, ADoubleClickRenamesTheSlotOnEnterOrAClickElsewhereButNotOnEscape)
{
    CSwitchableX9* d = MakeWithPresets();
    P& panel = Panel(d);
    CR7APresetControl* list = panel.GetPresetList();
    CListNameEdit& editor = list->GetNameEditor();

    DoubleClick(panel, Middle(list->GetRowRect(1)));
    EXPECT_FALSE(editor.IsOpen()) << "an empty slot keeps its name";

    DoubleClick(panel, Middle(list->GetRowRect(3)));
    ASSERT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.GetWindowText(), "Evening Show");
    editor.SetWindowText("Keep");
    editor.OnKeyDown(VK_ESCAPE, 0);
    EXPECT_TRUE(Renamed(*d).empty()) << "Escape sends nothing";
    EXPECT_EQ(d->GetPresetHeader(3)->GetName(), "Evening Show");

    DoubleClick(panel, Middle(list->GetRowRect(3)));
    ASSERT_TRUE(editor.IsOpen());
    editor.SetWindowText("Speech");
    editor.OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(Renamed(*d), std::vector<std::int32_t>{3});
    EXPECT_EQ(d->GetPresetHeader(3)->GetName(), "Speech");
    ClearQueue(*d);

    DoubleClick(panel, Middle(list->GetRowRect(0)));
    ASSERT_TRUE(editor.IsOpen());
    editor.SetWindowText("Lecture");
    editor.OnKillFocus();
    EXPECT_EQ(Renamed(*d), std::vector<std::int32_t>{0}) << "a click elsewhere commits too";
    EXPECT_EQ(d->GetPresetHeader(0)->GetName(), "Lecture");
}

// What the user sees while renaming: the floating window grabbed with its children after the user's double click
// reached it as any click does (so the window repainted what the click changed), the editor over the slot's name
// holding it, the slot's row selected and its option boxes in view. The panel's back buffer alone has no editor in
// it.
TEST_F(X9PresetListTest, TheFloatingWindowShowsTheRenameEditorOverItsSelectedRow)
{
    CSwitchableX9* d = MakeWithPresets();
    P& panel = Panel(d);
    CR7APresetControl* list = panel.GetPresetList();
    CListNameEdit& editor = list->GetNameEditor();
    // Opened as the main window opens a floating panel: among the model's open panels, so that a change the
    // panel makes comes back to it as a repaint posted to the main window.
    CControlDialog window(nullptr);
    window.SetPanel(&panel);
    ASSERT_TRUE(window.Create());
    window.SetClientSize(1000, 760);
    window.ShowWindow(SW_SHOW);
    m_core->AddOpenPanel(&panel);
    CInputSimulator::Activate(&window);
    CPlatformApp::ProcessEvents();
    m_window.Take();
    ASSERT_EQ(list->GetSelectedRow(), 0);

    const CIntPoint at = Middle(list->GetRowRect(3));
    const POINT inWindow{at.x - panel.GetScrollX(), at.y - panel.GetScrollY()};
    CInputSimulator::MouseButton(&window, WM_LBUTTONDOWN, inWindow);
    CInputSimulator::MouseButton(&window, WM_LBUTTONUP, inWindow);
    CInputSimulator::MouseButton(&window, WM_LBUTTONDBLCLK, inWindow);
    CInputSimulator::MouseButton(&window, WM_LBUTTONUP, inWindow);
    // The main window hands the repaints posted to it to the panel's window, as it does once per turn.
    std::vector<CIntRect> posted;
    for (const RecordingWindow::Posted& p : m_window.Take())
        if (p.id == WM_INVALIDATE_PANEL_RECT && p.wParam == reinterpret_cast<WPARAM>(&panel))
            posted.push_back(p.rect);
    EXPECT_FALSE(posted.empty()) << "the selection's change is repainted";
    window.InvalidateRects(&posted);
    CPlatformApp::ProcessEvents();
    ASSERT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.GetWindowText(), "Evening Show");
    EXPECT_EQ(list->GetSelectedRow(), 3);

    CScratchFolder scratch;
    const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR");
    const std::filesystem::path folder = dir != nullptr && *dir != 0 ? std::filesystem::path(dir) : scratch.Path();
    std::filesystem::create_directories(folder);
    const std::filesystem::path picture = folder / "x9-preset-rename.png";
    ASSERT_TRUE(SaveWindowImage(window, picture));
    Gdiplus::Bitmap shown(picture.string());
    auto shownAt = [&](int32_t x, int32_t y) {
        Gdiplus::Color c;
        shown.GetPixel(x - panel.GetScrollX(), y - panel.GetScrollY(), &c);
        return c.GetValue() & 0xFFFFFF;
    };

    // The editor's field is light where the list's row is drawn dark: most of the name's place is light in the
    // picture, little of it in the back buffer.
    const CIntRect name = list->GetRowRect(3);
    auto light = [](uint32_t rgb) {
        return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) > 200;
    };
    int inPicture = 0, inBuffer = 0, all = 0;
    for (int32_t y = name.top + 3; y < name.bottom - 3; ++y)
        for (int32_t x = name.left + 3; x < name.right - 3; ++x) {
            inPicture += light(shownAt(x, y));
            const COLORREF b = panel.GetMemoryDC()->GetPixel(x, y);
            inBuffer += light((uint32_t(GetRValue(b)) << 16) | (uint32_t(GetGValue(b)) << 8) | GetBValue(b));
            ++all;
        }
    EXPECT_GT(inPicture, all / 2);
    EXPECT_LT(inBuffer, all / 4);

    // The row shows selected where the editor leaves it: inside its empty option boxes, whose middles lie in the
    // selection colour; the row selected before is back on the list's black.
    const uint32_t accent = panel.GetAccentColour() & 0xFFFFFF;
    int empty = 0;
    for (int box = 0; box < CR7APresetControl::kBoxes; ++box) {
        if (list->IsFlagSet(3, box) || list->IsFlagSet(0, box))
            continue;
        ++empty;
        const CIntPoint middle = Middle(list->GetFlagBoxRect(3, box));
        EXPECT_EQ(shownAt(middle.x, middle.y), accent) << "box " << box << " of the renamed row";
        const CIntPoint before = Middle(list->GetFlagBoxRect(0, box));
        EXPECT_EQ(shownAt(before.x, before.y), 0u) << "box " << box << " of the first row";
    }
    EXPECT_GT(empty, 0);

    editor.OnKeyDown(VK_ESCAPE, 0);
    m_core->RemoveOpenPanel(&panel);
}

} // namespace
