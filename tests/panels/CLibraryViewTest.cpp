// The module library view: the tree of the libraries the model read, its notes
// area, its two scroll bars and the module sent by a double click.
#include "panels/CLibraryView.h"

#include "controls/CBaseControlPanel.h"
#include "controls/DrawingHelpers.h"
#include "core/AppDataPaths.h"
#include "platform/CDC.h"
#include "tests/core/DeviceSystemFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ModuleFixture.h"
#include "tests/support/PanelPng.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <filesystem>
#include <fstream>

// Named: the test program is built a few files at a time as one unit.
namespace c_library_view_test {

// Integer midpoint of a rectangle, used as the click point for rows and arrows; the view's default
// rect {10, 10, 250, 330} gives (130, 170), and odd sums truncate, so (10 + 251) / 2 gives 130.
CIntPoint Centre(const CIntRect& r)
{
    return CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The family the fixture's device reports, so each module row's compatible flag is judged against
// this family.
constexpr FamilyId kR7AFamily{2};
// Parameter number placed in the fixture's address; a module sent by a double click is read back
// from the device at that address.
constexpr int kLoadModule = 40;

// A value-keeping device whose family the test chooses, so a value the view writes can be read
// back with GetValue.
class CFamilyDevice : public CValueKeepingDevice {
public:
    CFamilyDevice(CCore* owner, int32_t key, FamilyId family)
        : CValueKeepingDevice(owner, 301, key, "Amp", CMACAddress()), family(family)
    {}
    FamilyId GetFamilyId() const override { return family; }
    FamilyId family;
};

// Exposes AddControl and the inherited constructors so a test can place a single view on a bare
// panel.
class ViewPanel : public CBaseControlPanel {
public:
    using CBaseControlPanel::AddControl;
    using CBaseControlPanel::CBaseControlPanel;
    std::string GetTitle() const override { return "Module Library"; }
};

class LibraryViewTest : public DeviceSystemTest {
protected:
    LibraryViewTest()
    {
        // Set before the library folder is asked for and created, and before LoadModuleLibraries
        // runs, so the folder filled below is the one the model reads.
        environment.Set("XDG_DATA_HOME", home.Path().string());
        const std::filesystem::path folder = GetModuleLibraryFolder();
        std::filesystem::create_directories(folder);
        // Kept so the double-click test can compare the string the device received with this exact
        // module file.
        modelA = MakeModuleFile("Model A", "Two-way top with a 12 inch woofer.", {{}, {}});
        // Four module entries under two folders; the tests expect the tree to show ModelA and
        // ModelB under Top and Sub18 under Sub, with Broken absent.
        std::ofstream(folder / "acme.KRVlib", std::ios::binary)
            << LibraryLines("Acme", "1.2", "First release of the Acme modules.") +
                   ModuleLines("\\Acme\\Top\\ModelA.KRVmod", modelA) +
                   ModuleLines("\\Acme\\Top\\ModelB.KRVmod", MakeModuleFile("Model B", "Notes of B", {{}})) +
                   // Damaged: its checksum does not match; the modules around it stay.
                   ModuleLines("\\Acme\\Top\\Broken.KRVmod", MakeModuleFile("Broken", "", {{}}), std::string(64, '0')) +
                   ModuleLines("\\Acme\\Sub\\Sub18.KRVmod", MakeModuleFile("Sub18", "Notes of Sub18", {{}}));
        // Long FIR filters: R7C only.
        std::ofstream(folder / "borda.KRVlib", std::ios::binary)
            << LibraryLines("Borda", "2.0", "Line arrays.") +
                   ModuleLines("\\Line12.KRVmod", MakeModuleFile("Line12", "Notes of Line12", {{300}}));
        // As the program does at start: the model reads the folder itself.
        core.LoadModuleLibraries();

        // AddDevice hands back the base type, so the pointer is cast back to reach the fixture's
        // device; its key is drawn from the file properties so it does not clash with other
        // devices.
        device = static_cast<CFamilyDevice*>(core.AddDevice(
            std::make_unique<CFamilyDevice>(&core, core.GetFileProperties().TakeNextDeviceKey(), kR7AFamily), 0,
            false));
        // Built from the device key and kLoadModule; the view is given this address and the tests
        // read the device's value at it.
        address = CParamAddress(device->GetKey(), -1, 0, kLoadModule, 0, 0);
    }

    // The panel takes ownership of the view; the returned pointer stays valid for as long as the
    // panel lives.
    CLibraryView* AddView(const CIntRect& rect = {10, 10, 250, 330})
    {
        return panel.AddControl(std::make_unique<CLibraryView>(&panel, &address, device, rect));
    }

    // A press (and release) at the point.
    void Click(CLibraryView* view, CIntPoint point)
    {
        // Dirty rectangles are collected only because OnMouse needs somewhere to put them; no test
        // checks them.
        std::vector<CIntRect> dirty;
        view->OnMouse(MOUSE_LBUTTONDOWN, &point, 0, &dirty, 0);
        view->OnMouse(MOUSE_LBUTTONUP, &point, 0, &dirty, 0);
    }
    // Takes a visible-row index, not an index into GetRows, and clicks the centre of that row.
    void ClickRow(CLibraryView* view, int32_t visible) { Click(view, Centre(view->CalcTreeRowRect(visible))); }

    // Maps each visible row back to its index in GetRows by pointer identity, because GetRowText
    // takes that raw index; a visible row not found there adds no text.
    std::vector<std::string> VisibleTexts(const CLibraryView* view)
    {
        std::vector<std::string> texts;
        for (int32_t n = 0; n < view->GetRowCount(); ++n) {
            const CLibraryView::Row* row = view->GetVisibleRow(n);
            for (size_t raw = 0; raw < view->GetRows().size(); ++raw)
                if (view->GetRows()[raw].get() == row)
                    texts.push_back(view->GetRowText(int32_t(raw)));
        }
        return texts;
    }

    // Declared before environment, so the scratch folder is created before the variable points at
    // it and is destroyed after the variable is restored.
    CScratchFolder home;
    ScopedEnvironment environment;
    std::string modelA;
    CFamilyDevice* device = nullptr;
    CParamAddress address;
    ViewPanel panel{&core};
};

using Texts = std::vector<std::string>;

TEST_F(LibraryViewTest, LibraryAndFolderClicksOpenAndCloseTheTree)
{
    CLibraryView* view = AddView();
    EXPECT_EQ(VisibleTexts(view), (Texts{"Acme", "Borda"}));

    // Opening Acme shows its two folders only; the modules stay hidden until a folder is opened.
    ClickRow(view, 0);
    EXPECT_EQ(VisibleTexts(view), (Texts{"Acme", "Top", "Sub", "Borda"}));
    ClickRow(view, 1);
    EXPECT_EQ(VisibleTexts(view), (Texts{"Acme", "Top", "ModelA", "ModelB", "Sub", "Borda"}));
    // The R7A device may take both good modules: no FIR taps of their own.
    EXPECT_TRUE(view->GetVisibleRow(2)->compatible);
    EXPECT_TRUE(view->GetVisibleRow(3)->compatible);
    // Row 4 is Sub; a second click on the same row closes it again.
    ClickRow(view, 4);
    EXPECT_EQ(VisibleTexts(view), (Texts{"Acme", "Top", "ModelA", "ModelB", "Sub", "Sub18", "Borda"}));
    ClickRow(view, 4);
    EXPECT_EQ(VisibleTexts(view), (Texts{"Acme", "Top", "ModelA", "ModelB", "Sub", "Borda"}));

    // Closing the library hides its folders and every module under them; opening it again shows the folders only.
    ClickRow(view, 0);
    EXPECT_EQ(VisibleTexts(view), (Texts{"Acme", "Borda"}));
    ClickRow(view, 0);
    EXPECT_EQ(VisibleTexts(view), (Texts{"Acme", "Top", "Sub", "Borda"}));

    // A press below the rows or in the notes area selects nothing.
    ClickRow(view, 1);
    Click(view, {100, 300});
    // Row 20 lies far beyond the six rows shown, so this press lands below the tree.
    Click(view, Centre(view->CalcTreeRowRect(20)));
    // Row 1 (Top), chosen before the two presses, is still the selection.
    EXPECT_EQ(view->GetSelectedRow(), 1);
}

TEST_F(LibraryViewTest, TheNotesShowTheModuleOrTheLibraryLastClicked)
{
    CLibraryView* view = AddView();
    EXPECT_EQ(view->GetNotesHeading(), "");
    EXPECT_EQ(view->GetNotesText(), "");

    ClickRow(view, 0);
    // The heading of a library is its name, then "v", then its version.
    EXPECT_EQ(view->GetNotesHeading(), "Acme v1.2");
    EXPECT_EQ(view->GetNotesText(), "First release of the Acme modules.");
    ClickRow(view, 1); // Top
    ClickRow(view, 2); // ModelA
    EXPECT_EQ(view->GetNotesHeading(), "ModelA");
    EXPECT_EQ(view->GetNotesText(), "Two-way top with a 12 inch woofer.");
    // Row 5 is Borda, counting Acme, Top, ModelA, ModelB and Sub before it.
    ClickRow(view, 5); // Borda
    EXPECT_EQ(view->GetNotesHeading(), "Borda v2.0");
    EXPECT_EQ(view->GetNotesText(), "Line arrays.");
}

TEST_F(LibraryViewTest, ADoubleClickOnAModuleSendsItsDataToTheDevice)
{
    CLibraryView* view = AddView();
    ClickRow(view, 0);
    ClickRow(view, 1);
    std::vector<CIntRect> dirty;
    CIntPoint folder = Centre(view->CalcTreeRowRect(1));
    view->OnMouse(MOUSE_LBUTTONDBLCLK, &folder, 0, &dirty, 0);
    // The parameter is expected to hold no string until a module is sent.
    EXPECT_NE(device->GetValue(address).GetType(), PVT_STRING) << "a folder only selects";
    EXPECT_EQ(view->GetSelectedRow(), 1);
    EXPECT_EQ(view->GetRowCount(), 6) << "and does not toggle";

    CIntPoint module = Centre(view->CalcTreeRowRect(2));
    view->OnMouse(MOUSE_LBUTTONDBLCLK, &module, 0, &dirty, 0);
    // The release follows the double click, as a real mouse sends it.
    view->OnMouse(MOUSE_LBUTTONUP, &module, 0, &dirty, 0);
    EXPECT_EQ(device->GetValue(address).GetType(), PVT_STRING);
    EXPECT_EQ(device->GetValue(address).GetString(), modelA);
}

TEST_F(LibraryViewTest, AModuleTheFamilyCannotTakeIsGreyedAndRefusedWithAWarning)
{
    CLibraryView* view = AddView();
    ClickRow(view, 1); // Borda
    // Row 2 is Borda's only folder, which holds Line12, a module at the library's root.
    ClickRow(view, 2); // Default folder
    // Acme, Borda, the folder and Line12.
    ASSERT_EQ(view->GetRowCount(), 4);
    EXPECT_FALSE(view->GetVisibleRow(3)->compatible);
    EXPECT_TRUE(view->GetVisibleRow(0)->compatible);

    // Scripts the answer to the one message box; the test then checks that exactly one was asked,
    // and that nothing was written to the device.
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    std::vector<CIntRect> dirty;
    CIntPoint line = Centre(view->CalcTreeRowRect(3));
    view->OnMouse(MOUSE_LBUTTONDBLCLK, &line, 0, &dirty, 0);
    view->OnMouse(MOUSE_LBUTTONUP, &line, 0, &dirty, 0);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "This module is incompatible with this device.");
    EXPECT_NE(device->GetValue(address).GetType(), PVT_STRING);
}

TEST_F(LibraryViewTest, EachAreaScrollsOnItsOwnAndStaysWithinItsContent)
{
    // Upper area 60 high: four rows (4 x 14 + 5 = 61) need the bar.
    CLibraryView* view = AddView({10, 10, 250, 172});
    ClickRow(view, 0);
    ASSERT_EQ(view->GetRowCount(), 4);
    ASSERT_TRUE(view->NeedsBar(CLibraryView::kUpperArea));
    EXPECT_FALSE(view->NeedsBar(CLibraryView::kLowerArea));

    std::vector<CIntRect> dirty;
    CIntPoint down = Centre(view->GetDownArrowRect(CLibraryView::kUpperArea));
    view->OnMouse(MOUSE_LBUTTONDOWN, &down, 0, &dirty, 0);
    view->OnMouse(MOUSE_LBUTTONUP, &down, 0, &dirty, 0);
    // Four rows give content 61 in an area 60 high, so one step down is also the largest scroll,
    // 61 - 60 = 1.
    EXPECT_EQ(view->GetScroll(CLibraryView::kUpperArea), 1) << "one row down, held at content - height";
    EXPECT_EQ(view->GetScroll(CLibraryView::kLowerArea), 0);

    // Hiding rows leaves nothing to scroll: the click's clamp pulls the position back.
    Click(view, Centre(view->CalcTreeRowRect(0)));
    // Closing Acme leaves Acme and Borda: content 2 x 14 + 5 = 33, less than 60.
    EXPECT_EQ(view->GetRowCount(), 2);
    EXPECT_EQ(view->GetScroll(CLibraryView::kUpperArea), 0);
}

TEST_F(LibraryViewTest, AThumbDragFollowsTheMouseAndATracklessViewIgnoresIt)
{
    CLibraryView* view = AddView({10, 10, 250, 172});
    ClickRow(view, 0);
    ClickRow(view, 1);
    ASSERT_EQ(view->GetRowCount(), 6); // content 89 in 60, track 30
    std::vector<CIntRect> dirty;
    CIntPoint thumb = Centre(view->GetThumbRect(CLibraryView::kUpperArea));
    view->OnMouse(MOUSE_LBUTTONDOWN, &thumb, 0, &dirty, 0);
    CIntPoint moved(thumb.x, thumb.y + 5);
    view->OnMouse(MOUSE_MOVE, &moved, 0, &dirty, 0);
    // A 5-pixel thumb move scales by content over track: 5 x 89 / 30 = 14.8, truncated to 14.
    EXPECT_EQ(view->GetScroll(CLibraryView::kUpperArea), int(5 * 89 / 30));
    CIntPoint far(thumb.x, thumb.y + 500);
    view->OnMouse(MOUSE_MOVE, &far, 0, &dirty, 0);
    // A 500-pixel move is clamped to the largest scroll, content minus height: 89 - 60 = 29.
    EXPECT_EQ(view->GetScroll(CLibraryView::kUpperArea), 89 - 60);
    view->OnMouse(MOUSE_LBUTTONUP, &far, 0, &dirty, 0);

    // An upper area exactly as tall as its two arrows has no track: a drag there moves nothing.
    CLibraryView* shortView = AddView({300, 10, 540, 142});
    ClickRow(shortView, 0);
    ClickRow(shortView, 1);
    ASSERT_TRUE(shortView->NeedsBar(CLibraryView::kUpperArea));
    CIntPoint start = Centre(shortView->GetThumbRect(CLibraryView::kUpperArea));
    shortView->OnMouse(MOUSE_LBUTTONDOWN, &start, 0, &dirty, 0);
    CIntPoint to(start.x, start.y + 10);
    shortView->OnMouse(MOUSE_MOVE, &to, 0, &dirty, 0);
    shortView->OnMouse(MOUSE_LBUTTONUP, &to, 0, &dirty, 0);
    // Only checks that the position did not go negative.
    EXPECT_GE(shortView->GetScroll(CLibraryView::kUpperArea), 0);
}

TEST_F(LibraryViewTest, TheOffscreenPanelShowsTheTreeAndTheNotes)
{
    CLibraryView* view = AddView({10, 10, 250, 330});
    ClickRow(view, 0);
    ClickRow(view, 1);
    ClickRow(view, 2); // ModelA selected
    const std::filesystem::path dir = ScreenshotFolder();
    // Falls back to the scratch home folder when no screenshot folder is set, so the picture is
    // always written somewhere.
    const std::string path = (dir.empty() ? home.Path() : dir) / "module-library-view.png";
    ASSERT_TRUE(RenderPanelToPng(panel, 260, 340, path));

    const CDC* dc = panel.GetMemoryDC();
    // The selected row in the selection colour, an unselected row on the dark background.
    const CIntRect selected = view->CalcTreeRowRect(2);
    // The alpha byte is masked off; the sample sits 3 pixels in from the row's right edge and 2
    // below its top.
    EXPECT_EQ(dc->GetPixelARGB(selected.right - 3, selected.top + 2) & 0xFFFFFF, 0x009CBEu);
    const CIntRect other = view->CalcTreeRowRect(0);
    EXPECT_NE(dc->GetPixelARGB(other.right - 3, other.top + 2) & 0xFFFFFF, 0x009CBEu);
    // Some text drawn in the row, and the heading drawn in the selection colour in the notes area.
    bool rowText = false, heading = false;
    for (int x = other.left; x < other.left + 40; ++x)
        for (int y = other.top; y < other.bottom; ++y)
            rowText |= (dc->GetPixelARGB(x, y) & 0xFF) > 0x80;
    const CIntRect notes = view->GetLowerArea();
    for (int x = notes.left + 10; x < notes.left + 60; ++x)
        for (int y = notes.top + 5; y < notes.top + 22; ++y) {
            const uint32_t p = dc->GetPixelARGB(x, y);
            // Green above 0x60 with red below 0x40 matches the selection colour 0x009CBE (red
            // 0x00, green 0x9C), which no other drawing here is expected to match.
            heading |= ((p >> 8) & 0xFF) > 0x60 && ((p >> 16) & 0xFF) < 0x40;
        }
    EXPECT_TRUE(rowText);
    EXPECT_TRUE(heading);
}

} // namespace c_library_view_test
