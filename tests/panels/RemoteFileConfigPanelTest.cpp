// The remote-file configuration panel as a whole: what it offers as storage devices, which editor it shows for
// the selected item, how far it scrolls, where the wheel goes, and a picture of it.
#include "tests/panels/RemoteFilePanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "platform/CBitmap.h"
#include "panels/CRemoteDeviceComboBoxControl.h"
#include "tests/controls/ScreenshotDir.h"
#include "platform/CDC.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/PanelPng.h"

#include <fstream>

#include <gmock/gmock.h>

namespace remotepanel {
namespace {

using ::testing::ElementsAre;

class RemoteFileConfigPanelTest : public RemoteFilePanelTest {
protected:
    // Every control of the kind's editor is shown, and none of the other editors'.
    void ExpectEditorShown(int32_t kind)
    {
        // Editors 1, 2, 4 and 6 are the ones checked; a kind of 0 expects every one of them
        // hidden.
        for (int32_t editor : {1, 2, 4, 6})
            for (CBaseControl* control : panel.GetEditorControls(editor))
                EXPECT_EQ(control->IsVisible(), editor == kind)
                    << "editor " << editor << " control " << control->GetAddress().GetParamId();
    }
    CDevice* AddFromRegistry(int32_t model, const std::string& name, const CMACAddress& mac)
    {
        // Creates a device of the model through the core, then names it and gives it the MAC, all
        // before the panel is shown.
        CDevice* device = core.AddDevice(core.CreateDevice(model, 0, "", ""), 0, false);
        device->SetName(name);
        device->SetMACAddress(mac);
        return device;
    }
};

TEST_F(RemoteFileConfigPanelTest, AFileWithoutPagesShowsNeitherTheControlsListNorAnEditor)
{
    ShowPanel();
    EXPECT_EQ(panel.GetTitle(), "Remote File Config Panel");
    // With no pages, the controls list and the add and delete item buttons are all hidden.
    for (CBaseControl* control : {static_cast<CBaseControl*>(panel.GetControlList()), Bound(SYSPROP_ADD_REMOTE_ITEM),
                                  Bound(SYSPROP_DELETE_REMOTE_ITEM)})
        EXPECT_FALSE(control->IsVisible());
    ExpectEditorShown(0);
    // Without a controls list the content ends 30 scaled pixels below the page list; once a page
    // exists it ends the same distance below the controls list.
    EXPECT_EQ(panel.GetContentHeightValue(), panel.GetPageList()->GetControlRect().bottom + ScaleDpi(30));

    AddPage();
    EXPECT_TRUE(panel.GetControlList()->IsVisible());
    EXPECT_EQ(panel.GetContentHeightValue(), panel.GetControlList()->GetControlRect().bottom + ScaleDpi(30));
    ExpectEditorShown(0);
}

TEST_F(RemoteFileConfigPanelTest, TheSelectedItemsKindChoosesTheEditorAndItsColourButton)
{
    ShowPanel();
    AddPage();
    struct Case {
        int32_t menuCode;
        int32_t kind;
        int colourButton; // the editor's "Control Colour" button, the n-th of them; -1 for none
    };
    // Each menu code adds an item of one kind. The colour button index counts Control Colour
    // buttons across editors, and the meters editor has none.
    const Case cases[] = {{kPresetRecall, 1, 0}, {kGainChange, 2, 1}, {kSourceSelect, 4, 2}, {kMeters, 6, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        AddItem(c.menuCode);
        const int32_t last = Page(0)->GetItemCount() - 1;
        // A distinct colour per item, 0xFF102030 plus its index, so the button must show the
        // selected item's colour and not another's.
        Page(0)->GetItem(uint32_t(last))->SetColour(CColour(0xFF102030 + uint32_t(last)));
        ClickRow(panel.GetControlList(), last);
        EXPECT_EQ(core.GetSelectedItem(), last);
        ExpectEditorShown(c.kind);
        if (c.colourButton >= 0) {
            EXPECT_EQ(Bound<CButtonControl>(SYSPROP_REMOTE_ITEM_COLOUR, c.colourButton)->GetColour().GetARGB(),
                      0xFF102030 + uint32_t(last));
        }
    }
    // An item of a kind without an editor (only ever read from a file) shows none.
    Page(0)->AddItem(std::make_unique<CRemoteRoutingChangeItemData>());
    // The four items above take rows 0 to 3, so the routing item is row 4.
    ClickRow(panel.GetControlList(), 4);
    EXPECT_EQ(core.GetSelectedItem(), 4);
    ExpectEditorShown(0);
}

TEST_F(RemoteFileConfigPanelTest, DeletingTheSelectedLastItemSelectsTheNewLastAndTheOnlyOneLeavesNoEditor)
{
    ShowPanel();
    AddPage();
    AddItem(kMeters);
    AddItem(kPresetRecall);
    // Row 1 is the preset recall item. Deleting it leaves the meters item as the new last,
    // selected at 0 and showing editor 6.
    ClickRow(panel.GetControlList(), 1);
    Click(Bound(SYSPROP_DELETE_REMOTE_ITEM));
    EXPECT_EQ(core.GetSelectedItem(), 0);
    ExpectEditorShown(6);
    // Deleting the only item keeps the selection at 0, with no item and no editor.
    Click(Bound(SYSPROP_DELETE_REMOTE_ITEM));
    EXPECT_EQ(core.GetSelectedItem(), 0);
    EXPECT_EQ(Page(0)->GetItemCount(), 0);
    ExpectEditorShown(0);
}

TEST_F(RemoteFileConfigPanelTest, ThePickerOffersStorageDevicesWithAMacAndMarksTheFilesTheyHold)
{
    // Three devices are added besides the fixture's storage device: one of model 506 with a MAC,
    // one without a MAC, and one of model 508 with a MAC. Only the storage device and the last
    // appear.
    AddFromRegistry(506, "Other model", CMACAddress(0x00, 0x1B, 0x44, 0x11, 0x3A, 0x01));
    AddFromRegistry(501, "Not found yet", CMACAddress());
    CDevice* second = AddFromRegistry(508, "Second store", CMACAddress(0x00, 0x1B, 0x44, 0x11, 0x3A, 0x02));
    ShowPanel();
    CRemoteDeviceComboBoxControl* picker = panel.GetDevicePicker();
    ASSERT_EQ(picker->GetItemCount(), 2);
    EXPECT_EQ(picker->GetItemText(0), "Store");
    EXPECT_EQ(picker->GetItemValue(0), storage->GetKey());
    EXPECT_EQ(picker->GetItemText(1), "Second store");
    EXPECT_EQ(picker->GetItemValue(1), second->GetKey());

    // Nothing held: no marks. A stored file: the dot; with a lock code also the padlock.
    EXPECT_FALSE(picker->HoldsFile(0));
    // One page in the stored file is enough to count as holding a file; a non-zero lock code adds
    // the locked mark.
    storage->stored.AddPage(std::make_unique<CRemoteFileBasicPage>());
    EXPECT_TRUE(picker->HoldsFile(0));
    EXPECT_FALSE(picker->HoldsLockedFile(0));
    storage->stored.GetInfo().lockCode = 1234;
    EXPECT_TRUE(picker->HoldsLockedFile(0));
    EXPECT_FALSE(picker->HoldsFile(1));

    // Chosen, the closed box draws the marks of the chosen device in its text colour.
    Set(SYSPROP_REMOTE_FILE_DEVICE, storage->GetKey());
    const CIntRect r = picker->GetControlRect();
    // The text area of the closed box: 3 scaled pixels in from the left, with a square of the
    // box's height cut off the right.
    const CIntRect box(r.left + ScaleDpi(3), r.top, r.right - r.Height(), r.bottom);
    const CIntPoint dot = Centre(CRemoteDeviceComboBoxControl::DotRect(box));
    const CIntRect lock = CRemoteDeviceComboBoxControl::LockRect(box);
    // A point centred across the lock rect and three quarters of the way down it.
    const CIntPoint lockBody((lock.left + lock.right) / 2, lock.top + lock.Height() * 3 / 4);
    panel.RedrawVisible();
    // Only the low 24 bits are compared, so alpha does not matter.
    EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(dot.x, dot.y) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(lockBody.x, lockBody.y) & 0xFFFFFF, 0xFFFFFFu);
    storage->stored.GetInfo().lockCode = 0;
    panel.RedrawVisible();
    // With the lock code cleared, the padlock point is no longer white while the file still holds
    // its page.
    EXPECT_NE(panel.GetMemoryDC()->GetPixelARGB(lockBody.x, lockBody.y) & 0xFFFFFF, 0xFFFFFFu);

    // Open, the list shows the marks of every device while the user chooses: the first holds a locked file,
    // the second nothing.
    storage->stored.GetInfo().lockCode = 1234;
    // A press and release on the box opens its list.
    Mouse(MOUSE_LBUTTONDOWN, Centre(r));
    Mouse(MOUSE_LBUTTONUP, Centre(r));
    ASSERT_TRUE(picker->IsOpen());
    panel.RedrawVisible();
    for (int item = 0; item < 2; ++item) {
        const CIntRect row = picker->GetItemRect(item);
        // Row text areas use the same 3 scaled pixel inset as the closed box, so the same mark
        // rectangles apply.
        const CIntRect text(row.left + ScaleDpi(3), row.top, row.right, row.bottom);
        const CIntPoint rowDot = Centre(CRemoteDeviceComboBoxControl::DotRect(text));
        const CIntRect rowLock = CRemoteDeviceComboBoxControl::LockRect(text);
        const CIntPoint rowLockBody((rowLock.left + rowLock.right) / 2, rowLock.top + rowLock.Height() * 3 / 4);
        const bool marked = item == 0;
        EXPECT_EQ((panel.GetMemoryDC()->GetPixelARGB(rowDot.x, rowDot.y) & 0xFFFFFF) == 0xFFFFFFu, marked) << item;
        EXPECT_EQ((panel.GetMemoryDC()->GetPixelARGB(rowLockBody.x, rowLockBody.y) & 0xFFFFFF) == 0xFFFFFFu, marked)
            << item;
    }
    SaveScreenshot(panel, "remote-device-picker-open");
    // The pointer moves onto row 1 before the press; the press alone closes the list and stores
    // the second device's key.
    Mouse(MOUSE_MOVE, Centre(picker->GetItemRect(1)));
    Mouse(MOUSE_LBUTTONDOWN, Centre(picker->GetItemRect(1)));
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_EQ(core.GetParamValue(RemoteAddress(SYSPROP_REMOTE_FILE_DEVICE, 0, 0)).GetInt(), second->GetKey());
}

// The choice comes back from the model with no announcement to the panel; what the click repaints must still show
// it: the device in the box, as a full refresh draws it.
TEST_F(RemoteFileConfigPanelTest, ARowChosenInThePickerShowsInTheBoxAtOnce)
{
    storage->stored.AddPage(std::make_unique<CRemoteFileBasicPage>());
    ShowPanel();
    CRemoteDeviceComboBoxControl* picker = panel.GetDevicePicker();
    const auto pixels = [&](const CIntRect& r) {
        // The rectangle is in view coordinates; subtracting the buffer origin turns it into memory
        // DC coordinates.
        const CIntPoint origin = panel.GetBufferOrigin();
        std::vector<uint32_t> all;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                all.push_back(panel.GetMemoryDC()->GetPixelARGB(x - origin.x, y - origin.y));
        return all;
    };
    const CIntRect box = picker->GetControlRect();
    const CIntRect store = Bound(SYSPROP_STORE_REMOTE_FILE)->GetControlRect();
    // The box as drawn before any device is chosen, as a baseline.
    const std::vector<uint32_t> blank = pixels(box);

    // Move, press and release, first on the box to open it and then on row 0 to choose the storage
    // device.
    UserEvent(MOUSE_MOVE, Centre(box));
    UserEvent(MOUSE_LBUTTONDOWN, Centre(box));
    UserEvent(MOUSE_LBUTTONUP, Centre(box));
    ASSERT_TRUE(picker->IsOpen());
    const CIntPoint row = Centre(picker->GetItemRect(0));
    UserEvent(MOUSE_MOVE, row);
    UserEvent(MOUSE_LBUTTONDOWN, row);
    UserEvent(MOUSE_LBUTTONUP, row);
    ASSERT_FALSE(picker->IsOpen());
    ASSERT_EQ(core.GetParamValue(RemoteAddress(SYSPROP_REMOTE_FILE_DEVICE)).GetInt(), storage->GetKey());
    const std::vector<uint32_t> chosen = pixels(box);
    // Kept so the Store button's pixels can be compared with a full refresh as well.
    const std::vector<uint32_t> storeAfterClick = pixels(store);
    EXPECT_TRUE(chosen != blank) << "the box shows no device";

    // A full model refresh and repaint is the reference that both pictures must match.
    panel.RefreshFromModel();
    panel.RedrawVisible();
    EXPECT_TRUE(chosen == pixels(box)) << "the box differs from a full refresh";
    EXPECT_TRUE(storeAfterClick == pixels(store)) << "the Store button differs from a full refresh";
}

// Esc closes the open picker unchanged, and the rectangles it reports repaint what the list covered: after each
// open, hover and Esc the whole view is what a full repaint of the panel draws, also after going offline and online.
TEST_F(RemoteFileConfigPanelTest, EscClosesThePickersListAndNothingOfItStaysDrawn)
{
    storage->stored.AddPage(std::make_unique<CRemoteFileBasicPage>());
    ShowPanel();
    AddPage();
    Set(SYSPROP_REMOTE_FILE_DEVICE, storage->GetKey());
    CRemoteDeviceComboBoxControl* picker = panel.GetDevicePicker();
    const auto view = [&] {
        // Copies the whole view, row by row, in view coordinates.
        const SIZE size = panel.GetViewSize();
        const CIntPoint origin = panel.GetBufferOrigin();
        std::vector<uint32_t> all;
        for (int32_t y = 0; y < size.cy; ++y)
            for (int32_t x = 0; x < size.cx; ++x)
                all.push_back(panel.GetMemoryDC()->GetPixelARGB(x - origin.x, y - origin.y));
        return all;
    };
    const auto escape = [&] {
        std::vector<CIntRect> dirty;
        panel.OnKeyDown(VK_ESCAPE, 0, &dirty);
        // Only rectangles of positive size are redrawn; empty ones are skipped.
        for (const CIntRect& r : dirty)
            if (r.Width() > 0 && r.Height() > 0)
                panel.Redraw(&r, true, true);
    };
    // Refreshes from the model and repaints everything, then returns the view as the reference.
    const auto fresh = [&] {
        panel.RefreshFromModel();
        panel.RedrawVisible();
        return view();
    };
    const std::vector<uint32_t> closed = view();
    const CIntPoint box = Centre(picker->GetControlRect());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        UserEvent(MOUSE_MOVE, box);
        UserEvent(MOUSE_LBUTTONDOWN, box);
        UserEvent(MOUSE_LBUTTONUP, box);
        ASSERT_TRUE(picker->IsOpen());
        ASSERT_TRUE(view() != closed) << "the open list is drawn";
        // In the second round the pointer moves over row 0 first, so Esc is also tested after a
        // hover.
        if (round == 1)
            UserEvent(MOUSE_MOVE, Centre(picker->GetItemRect(0)));
        escape();
        EXPECT_FALSE(picker->IsOpen());
        // Closing also leaves no control captured.
        EXPECT_EQ(panel.GetCapturedControl(), nullptr);
        // Esc leaves the chosen device as it was.
        EXPECT_EQ(core.GetParamValue(RemoteAddress(SYSPROP_REMOTE_FILE_DEVICE)).GetInt(), storage->GetKey());
        const std::vector<uint32_t> afterEscape = view();
        EXPECT_TRUE(afterEscape == fresh()) << "the list stays drawn after Esc";
    }
    // Going offline and back online, followed by a fresh paint, must return exactly the picture
    // from before the picker was opened.
    CCoreTestAccess::SetOnline(core, false);
    panel.RedrawVisible();
    CCoreTestAccess::SetOnline(core, true);
    const std::vector<uint32_t> online = fresh();
    EXPECT_TRUE(online == closed);
}

// The logo note's first line ends as wide as the same text drawn with no bound: nothing of it is cut off.
TEST_F(RemoteFileConfigPanelTest, TheLogoNoteShowsItsWholeText)
{
    ShowPanel(1000, 800);
    const std::string text = "Image shown on User/Page Selection Screen";
    const auto bright = [](uint32_t argb) {
        // A pixel counts as ink when its red, green and blue sum to more than 300.
        return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF) > 300;
    };
    // The ink's right end of rows [top, bottom) from x on, ending at the first gap of 12 columns without ink.
    const auto inkEnd = [&](CDC* dc, int32_t x, int32_t top, int32_t bottom, int32_t limit) {
        // end is one past the last column with ink. gap counts consecutive empty columns, and the
        // scan stops at 12, so ink beyond such a gap is not counted.
        int32_t end = x, gap = 0;
        for (int32_t c = x; c < limit && gap < 12; ++c) {
            bool ink = false;
            for (int32_t y = top; y < bottom && !ink; ++y)
                ink = bright(dc->GetPixelARGB(c, y));
            gap = ink ? 0 : gap + 1;
            if (ink)
                end = c + 1;
        }
        return end;
    };
    CDC scratch;
    scratch.CreateCompatibleDC(panel.GetMemoryDC());
    CBitmap bitmap;
    // A 900 by 40 black scratch bitmap, wide enough that the text is drawn without a bound.
    bitmap.CreateCompatibleBitmap(panel.GetMemoryDC(), 900, 40);
    scratch.SelectObject(&bitmap);
    scratch.FillSolidRect(0, 0, 900, 40, RGB(0, 0, 0));
    {
        CGraphics graphics(&scratch);
        const CIntRect unbounded(0, 0, 900, 40);
        const CColour white(0xFFFFFFFF);
        DrawTextInRect(&graphics, &unbounded, "Oxygen", 8, text, TEXT_LEFT | TEXT_TOP, &white);
    }
    // The reference width is measured over the first 10 scaled rows, which hold the first line.
    const int32_t width = inkEnd(&scratch, 0, 0, ScaleDpi(10), 900);

    const CIntRect d = Bound(SYSPROP_DELETE_REMOTE_IMAGE)->GetControlRect();
    // The note starts 10 scaled pixels right of the delete-image button and 3 above its top; y is
    // shifted into buffer coordinates.
    const int32_t left = d.right + ScaleDpi(10), top = d.top - ScaleDpi(3) - panel.GetBufferOrigin().y;
    const int32_t drawn = inkEnd(panel.GetMemoryDC(), left, top, top + ScaleDpi(10), panel.GetViewSize().cx) - left;
    // The drawn line may end one pixel short of the reference and still pass.
    EXPECT_GE(drawn, width - 1) << "drawn " << drawn << " of " << width << " pixels";
}

TEST_F(RemoteFileConfigPanelTest, TheWheelScrollsAListWithRowsOutOfSightAndOtherwiseThePanel)
{
    ShowPanel(900, 400);
    AddPage();
    // Nine items make the controls list taller than its rectangle, while the 400-high view needs
    // the panel's scroll bar.
    for (int i = 0; i < 9; ++i)
        AddItem(kMeters);
    ASSERT_TRUE(panel.IsVScrollBarShown()) << "the left column reaches below a low view";
    CRemoteBasicPageListControl* controls = panel.GetControlList();
    ASSERT_GT(controls->GetContentHeight(), controls->GetControlRect().Height());

    // Over the users list, whose rows all fit, the panel scrolls.
    const auto wheelAt = [&](CIntPoint contentPoint) {
        std::vector<CIntRect> dirty;
        // The content point minus the panel's scroll gives the window point the panel's OnMouse
        // takes.
        CIntPoint window(contentPoint.x - panel.GetScrollX(), contentPoint.y - panel.GetScrollY());
        // -120 is one notch; the checks below expect it to scroll down.
        panel.OnMouse(MOUSE_WHEEL, &window, 0, &dirty, -120);
    };
    wheelAt(Centre(panel.GetUserList()->GetControlRect()));
    const int32_t scrolled = panel.GetScrollY();
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(controls->GetScrollPos(), 0);
    // Over the controls list, whose rows do not fit, the list scrolls and the panel stays.
    wheelAt(Centre(controls->GetControlRect()));
    EXPECT_GT(controls->GetScrollPos(), 0);
    EXPECT_EQ(panel.GetScrollY(), scrolled);
}

TEST_F(RemoteFileConfigPanelTest, TheRightColumnsListsFillTheViewAfterAResize)
{
    ShowPanel();
    AddPage();
    AddItem(kPresetRecall);
    const CIntRect before = panel.GetPresetsAvailable()->GetControlRect();
    panel.Resize(1000, 820, CDC::GetScreenDC());
    const CIntRect after = panel.GetPresetsAvailable()->GetControlRect();
    // The list ends 5 plus 25 scaled pixels short of the new right and bottom edges; its top does
    // not move.
    EXPECT_EQ(after.right, 1000 - ScaleDpi(5) - ScaleDpi(25));
    EXPECT_EQ(after.bottom, 820 - ScaleDpi(5) - ScaleDpi(25));
    EXPECT_EQ(after.top, before.top);
}

TEST_F(RemoteFileConfigPanelTest, TheLogoIsTakenOnlyFromAPictureOfAtMostFiftyKilobytes)
{
    ShowPanel();
    // A picture of one pixel.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89"
                          "\0\0\0\x0AIDATx\x9C\x63\0\x01\0\0\x05\0\x01\x0D\x0A\x2D\xB4\0\0\0\0IEND\xAE\x42\x60\x82",
                          67);
    struct Case {
        const char* file;
        std::string bytes;
        const char* refusal; // null when the logo is taken
    };
    const Case cases[] = {
        {"dot.png", png, nullptr},
        {"mark.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>", nullptr},
        {"notes.png", "these are words, not a picture", "Logo file is not a PNG, JPG or SVG image"},
        {"huge.png", png + std::string(51200, '\0'), "Logo file cannot exceed 50kB"},
    };
    CScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The logo is cleared each case, so a refusal shows as a length of 0 and not as the
        // previous case's logo.
        core.GetRemoteFile().GetLogo().Clear();
        std::ofstream(folder / c.file, std::ios::binary) << c.bytes;
        // The mocked open dialog returns the written file's path. A message box, answered OK, is
        // expected only for a refusal.
        modal->ExpectOpenFile((folder / c.file).string());
        if (c.refusal != nullptr)
            modal->ExpectMessageBox(IDOK);
        Click(Bound(SYSPROP_SET_REMOTE_IMAGE));
        if (c.refusal != nullptr) {
            EXPECT_EQ(modal->Asked().back().text, c.refusal);
            EXPECT_EQ(core.GetRemoteFile().GetLogo().GetLength(), 0u);
        } else {
            // An accepted logo keeps the file's name and every byte.
            EXPECT_EQ(core.GetRemoteFile().GetLogo().name.GetStdString(), c.file);
            EXPECT_EQ(core.GetRemoteFile().GetLogo().GetLength(), c.bytes.size());
        }
    }
}

TEST_F(RemoteFileConfigPanelTest, NothingDoneInThePanelIsAnUndoStep)
{
    // Undoing a command button would run its command again (another user, another page, a colour dialog).
    ShowPanel();
    const size_t before = core.GetUndoCount();
    // One user added through the button.
    Click(Bound(SYSPROP_ADD_REMOTE_USER));
    AddPage();
    AddItem(kGainChange);
    ClickRow(panel.GetControlList(), 0);
    // The mocked colour dialog answers RGB(1, 2, 3), which the item stores as the opaque ARGB
    // 0xFF010203.
    modal->ExpectColour(RGB(1, 2, 3));
    Click(Bound(SYSPROP_REMOTE_ITEM_COLOUR, 1));
    // The percent box sets bit 0 of the gain item's flags.
    ClickBox(Bound<CCheckBoxControl>(SYSPROP_GAIN_ITEM_PERCENT));
    auto* item = ItemAt<CRemoteGainChangeItemData>(0, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetColour().GetARGB(), 0xFF010203u);
    EXPECT_EQ(item->flags & 1, 1);
    EXPECT_EQ(File().GetUserCount(), 1);
    // None of the actions above adds an undo step.
    EXPECT_EQ(core.GetUndoCount(), before);
}

TEST_F(RemoteFileConfigPanelTest, APictureOfTwoPagesWithTheirControls)
{
    ShowPanel(1000, 800);
    // Three users, a file name, two pages, four items of different kinds on page 1 and one on page
    // 2.
    Click(Bound(SYSPROP_ADD_REMOTE_USER));
    Click(Bound(SYSPROP_ADD_REMOTE_USER));
    Click(Bound(SYSPROP_ADD_REMOTE_USER));
    core.SetParamValue(CParamValue(RemoteAddress(SYSPROP_REMOTE_FILE_NAME), std::string("Foyer")), CParamChange{});
    AddPage();
    AddPage();
    AddItem(kPresetRecall);
    AddItem(kGainChange);
    AddItem(kSourceSelect);
    AddItem(kMeters);
    ClickRow(panel.GetPageList(), 1);
    AddItem(kGainChange);
    ClickRow(panel.GetPageList(), 0);
    ClickRow(panel.GetControlList(), 1);
    // Rows 0 to 2 of the gains tree are clicked before Add Changed Gain and row 6 after; the check
    // below expects one target on page 1's gain item.
    ClickRow(panel.GetGainsTree(), 0);
    ClickRow(panel.GetGainsTree(), 1);
    ClickRow(panel.GetGainsTree(), 2);
    Click(Bound(SYSPROP_ADD_CHANGED_GAIN));
    ClickRow(panel.GetGainsTree(), 6);
    // The storage device holds a locked file: the picker shows the dot and the padlock.
    storage->stored.AddPage(std::make_unique<CRemoteFileBasicPage>());
    storage->stored.GetInfo().lockCode = 1357;
    // Choosing the storage device makes the closed picker draw its marks in the picture.
    Set(SYSPROP_REMOTE_FILE_DEVICE, storage->GetKey());
    EXPECT_EQ(ItemAt<CRemoteGainChangeItemData>(0, 1)->targets.size(), 1u);
    EXPECT_THAT(Rows(panel.GetPageList()), ElementsAre("1. Page 1", "2. Page 2"));
    EXPECT_THAT(Rows(panel.GetControlList()),
                ElementsAre("1. Preset Recall", "2. Gain Change", "3. Source Select", "4. Meters"));
    DumpPanelPng(panel, "remote-file-panel");
}

} // namespace
} // namespace remotepanel
