/*
 * Tests the dialog layer. Dialogs are built from JSON templates whose controls are placed in
 * dialog units. A dialog runs either under a scripted modal service, which applies actions by
 * control id and then ends it with a result, or under the real modal loop. ChannelDialog moves
 * values into its controls in OnInitDialog and back out in OnOK, and it binds handlers by id. The
 * Dialogs fixture installs a CScriptedModalService that collects failures and restores the
 * previous service when it is destroyed. Tests in the QtDialogs suite set the service to nullptr
 * so the real loop runs, and end dialogs with timers or simulated keys. Layout tests check that
 * labels are not cut off, that long labels widen the dialog, and which frame buttons a dialog
 * gets.
 */
#include "platform/CDialog.h"
#include "platform/CAcceleratorTable.h"
#include "platform/CDialogTemplate.h"
#include "platform/CHostWnd.h"
#include "platform/CPlatformApp.h"
#include "platform/CResources.h"
#include "platform/ScreenDpi.h"
#include "platform/testing/CInputSimulator.h"
#include "platform/testing/CScriptedModalService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One control of every kind, laid out as a settings dialog would be.
const char* const kEveryKind = R"({
  "caption": "Channel Settings", "width": 200, "height": 160, "font": "MS Shell Dlg", "pointSize": 8,
  "controls": [
    { "id": -1,   "kind": "static",   "text": "&Name:", "rect": [7, 9, 30, 8] },
    { "id": 1000, "kind": "edit",     "text": "Input 1", "rect": [40, 7, 80, 12], "limit": 10 },
    { "id": 1001, "kind": "edit",     "rect": [40, 22, 80, 12], "style": ["password"] },
    { "id": 1002, "kind": "edit",     "rect": [40, 37, 40, 12], "style": ["number"] },
    { "id": 1003, "kind": "edit",     "text": "fixed", "rect": [90, 37, 40, 12], "style": ["readonly"] },
    { "id": 1004, "kind": "edit",     "rect": [140, 7, 50, 40], "style": ["multiline"] },
    { "id": -1,   "kind": "group",    "text": "Output Channel", "rect": [5, 52, 190, 30] },
    { "id": 1010, "kind": "radio",    "text": "1", "rect": [10, 62, 20, 10], "style": ["group"] },
    { "id": 1011, "kind": "radio",    "text": "2", "rect": [35, 62, 20, 10] },
    { "id": 1012, "kind": "radio",    "text": "3", "rect": [60, 62, 20, 10] },
    { "id": 1013, "kind": "check",    "text": "Lock Limiter", "rect": [90, 62, 60, 10] },
    { "id": 1014, "kind": "check",    "text": "Lock Delay", "rect": [90, 72, 60, 10], "style": ["disabled"] },
    { "id": 1020, "kind": "combo",    "rect": [7, 88, 80, 60], "items": ["48 kHz", "96 kHz"] },
    { "id": 1021, "kind": "list",     "rect": [95, 88, 60, 30] },
    { "id": 1030, "kind": "progress", "rect": [7, 122, 80, 8], "min": 0, "max": 200 },
    { "id": 1031, "kind": "spin",     "rect": [95, 122, 30, 12], "min": 1, "max": 16, "buddy": 1002 },
    { "id": 1032, "kind": "picture",  "rect": [130, 122, 20, 20], "style": ["hidden"] },
    { "id": 1040, "kind": "button",   "text": "Select All", "rect": [7, 140, 50, 14] },
    { "id": 1,    "kind": "button",   "text": "Save", "rect": [90, 140, 50, 14], "style": ["default"] },
    { "id": 2,    "kind": "button",   "text": "Cancel", "rect": [145, 140, 50, 14] }
  ] })";

// A parse failure is reported with its reason, and an empty template is returned so the test can
// go on.
CDialogTemplate EveryKind()
{
    std::string error;
    auto t = CDialogTemplate::Parse(kEveryKind, &error);
    EXPECT_TRUE(t) << error;
    return t ? *t : CDialogTemplate{};
}

// A dialog with an exchange of values in OnInitDialog and OnOK, and handlers bound by id.
class ChannelDialog : public CDialog {
public:
    explicit ChannelDialog(CDialogTemplate t) : CDialog(std::move(t)) {}
    // Inputs and results, read after OK.
    std::string name = "Output 3";
    // Index within the radio group 1010–1012, so 0 to 2.
    int channel = 1;
    bool lockLimiter = true;
    // Combo index, where the default 1 selects "96 kHz".
    int rate = 1;
    std::uintptr_t rateData = 0;
    int selectAllClicks = 0;
    int rateChanges = 0;
    std::vector<std::string> nameEdits;
    bool refuseEmptyName = false;

protected:
    bool OnInitDialog() override
    {
        SetDlgItemText(1000, name);
        // Maps the index to an id: channel 1 checks 1011.
        CheckRadioButton(1010, 1012, 1010 + channel);
        CheckDlgButton(1013, lockLimiter ? BST_CHECKED : BST_UNCHECKED);
        // Item data is attached to the combo items the template lists, 48000 to index 0 and 96000
        // to index 1.
        SetItemData(1020, 0, 48000);
        SetItemData(1020, 1, 96000);
        SetCurSel(1020, rate);
        for (const char* preset : {"Flat", "Vocal", "Speech"}) {
            int index = AddString(1021, preset);
            // Each list item's data is 1001 plus its index, so "Speech" at index 2 carries 1003,
            // as a later test checks.
            SetItemData(1021, index, std::uintptr_t(1001 + index));
        }
        // These handlers fire only for user-style actions, since values set from code send no
        // notifications.
        OnClicked(1040, [this] { ++selectAllClicks; });
        OnSelChange(1020, [this] { ++rateChanges; });
        // Records the text after every change, so the last entry is the final text.
        OnTextChange(1000, [this] { nameEdits.push_back(GetDlgItemText(1000)); });
        return true;
    }
    void OnOK() override
    {
        if (refuseEmptyName && GetDlgItemText(1000).empty())
            return; // stays open, as a validating dialog does
        name = GetDlgItemText(1000);
        // Converts the checked id back to an index: 1012 gives 2.
        channel = GetCheckedRadioButton(1010, 1012) - 1010;
        lockLimiter = IsDlgButtonChecked(1013) == BST_CHECKED;
        rate = GetCurSel(1020);
        rateData = GetItemData(1020, rate);
        // The fields above change only on this path, so Cancel leaves the caller's values as they
        // were.
        CDialog::OnOK();
    }
};

class Dialogs : public testing::Test {
protected:
    // Failures are gathered instead of failing at once, so tests can assert on their count and
    // text.
    Dialogs() : scripted([this](const std::string& failure) { failures.push_back(failure); })
    {
        // Set returns the service it replaces, which the destructor puts back.
        previous = CModalService::Set(&scripted);
    }
    ~Dialogs() override { CModalService::Set(previous); }

    std::vector<std::string> failures;
    CScriptedModalService scripted;
    CModalService* previous = nullptr;
};

TEST_F(Dialogs, ModalDialogIsDrivenByControlIdAndReturnsItsValuesAfterOk)
{
    ChannelDialog dialog(EveryKind());
    // Actions are applied in order. Clicking 1012 selects the third radio, selecting index 0 of
    // 1020 sends one selection change, and 1040 is clicked twice.
    scripted.ExpectDialog({CDialogAction::SetText(1000, "Sub Left"), CDialogAction::Check(1013, BST_UNCHECKED),
                           CDialogAction::Click(1012), CDialogAction::Select(1020, 0), CDialogAction::Click(1040),
                           CDialogAction::Click(1040)},
                          IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(dialog.name, "Sub Left");
    EXPECT_EQ(dialog.channel, 2);
    EXPECT_FALSE(dialog.lockLimiter);
    EXPECT_EQ(dialog.rate, 0);
    EXPECT_EQ(dialog.rateData, 48000u);
    EXPECT_EQ(dialog.selectAllClicks, 2);
    // Only the scripted selection counts, not the SetCurSel made in OnInitDialog.
    EXPECT_EQ(dialog.rateChanges, 1);
    ASSERT_FALSE(dialog.nameEdits.empty());
    EXPECT_EQ(dialog.nameEdits.back(), "Sub Left");
    EXPECT_FALSE(dialog.IsWindow()); // the modal run destroys its window
    ASSERT_EQ(scripted.Asked().size(), 1u);
    EXPECT_EQ(scripted.Asked()[0].caption, "Channel Settings");
}

TEST_F(Dialogs, CancelLeavesTheCallersValuesAlone)
{
    ChannelDialog dialog(EveryKind());
    scripted.ExpectDialog({CDialogAction::SetText(1000, "changed")}, IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.name, "Output 3");
    EXPECT_TRUE(failures.empty());
}

TEST_F(Dialogs, ADialogThatRefusesOkAndAnUnscriptedDialogAreReported)
{
    ChannelDialog refusing(EveryKind());
    refusing.refuseEmptyName = true;
    scripted.ExpectDialog({CDialogAction::SetText(1000, "")}, IDOK);
    // OnOK returns without ending the dialog, so the script cannot finish it; DoModal gives
    // IDCANCEL and a "did not end" failure is recorded.
    EXPECT_EQ(refusing.DoModal(), IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("did not end"), std::string::npos);

    ChannelDialog unscripted(EveryKind());
    // A dialog with no script is cancelled and counts as a failure.
    EXPECT_EQ(unscripted.DoModal(), IDCANCEL);
    EXPECT_EQ(failures.size(), 2u);

    ChannelDialog wrongControl(EveryKind());
    scripted.ExpectDialog({CDialogAction::SetText(4242, "x")}, IDOK);
    // An action on an unknown control id is reported, yet the scripted result still ends the
    // dialog.
    EXPECT_EQ(wrongControl.DoModal(), IDOK);
    EXPECT_EQ(failures.size(), 3u);
}

TEST_F(Dialogs, EveryControlKindKeepsItsValueAndStyle)
{
    ChannelDialog dialog(EveryKind());
    // Creates the dialog modelessly so each control can be exercised directly.
    ASSERT_TRUE(dialog.Create());
    CPlatformApp::ProcessEvents();

    // Edits: limit, password, digits only, read-only, multi-line.
    dialog.SimulateText(1000, "A very long channel name");
    // The limit of 10 keeps only the first ten characters.
    EXPECT_EQ(dialog.GetDlgItemText(1000), "A very lon");
    dialog.SimulateText(1001, "1234");
    EXPECT_EQ(dialog.GetDlgItemText(1001), "1234");
    dialog.SimulateText(1002, "4a2");
    // The number style drops non-digits, so "4a2" reads as 42.
    EXPECT_EQ(dialog.GetDlgItemInt(1002), 42);
    dialog.SimulateText(1003, "typed");
    // Read-only ignores typing and keeps the template's text.
    EXPECT_EQ(dialog.GetDlgItemText(1003), "fixed");
    dialog.SetDlgItemText(1004, "line one\nline two");
    EXPECT_EQ(dialog.GetDlgItemText(1004), "line one\nline two");
    bool ok = true;
    dialog.SetDlgItemText(1002, "");
    dialog.GetDlgItemInt(1002, &ok);
    // An empty number field reports failure through ok.
    EXPECT_FALSE(ok);

    // Radio buttons are exclusive within their group; check boxes independent; disabled ones ignore clicks.
    dialog.SimulateClick(1011);
    EXPECT_EQ(dialog.GetCheckedRadioButton(1010, 1012), 1011);
    dialog.SimulateClick(1012);
    EXPECT_EQ(dialog.GetCheckedRadioButton(1010, 1012), 1012);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1011), BST_UNCHECKED);
    dialog.SimulateClick(1014);
    // A disabled check box ignores the click until it is enabled.
    EXPECT_EQ(dialog.IsDlgButtonChecked(1014), BST_UNCHECKED);
    EXPECT_FALSE(dialog.IsDlgItemEnabled(1014));
    dialog.EnableDlgItem(1014, true);
    dialog.SimulateClick(1014);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1014), BST_CHECKED);

    // Combo and list boxes with item data.
    EXPECT_EQ(dialog.GetCount(1020), 2);
    EXPECT_EQ(dialog.GetItemText(1020, 1), "96 kHz");
    // Lookup ignores case, so "48 khz" finds "48 kHz".
    EXPECT_EQ(dialog.FindStringExact(1020, "48 khz"), 0);
    EXPECT_EQ(dialog.GetCount(1021), 3);
    EXPECT_EQ(dialog.GetItemData(1021, 2), 1003u);
    // A list with no selection reports -1.
    EXPECT_EQ(dialog.GetCurSel(1021), -1);
    dialog.SimulateSelect(1021, 1);
    EXPECT_EQ(dialog.GetCurSel(1021), 1);
    dialog.DeleteString(1021, 0);
    // Deleting index 0 moves "Vocal" up to index 0.
    EXPECT_EQ(dialog.GetItemText(1021, 0), "Vocal");
    dialog.ResetContent(1021);
    EXPECT_EQ(dialog.GetCount(1021), 0);

    // Progress, spin (which writes its buddy edit), picture.
    dialog.SetPos(1030, 150);
    EXPECT_EQ(dialog.GetPos(1030), 150);
    dialog.SetPos(1030, 500);
    // 500 is clamped to the template's maximum of 200.
    EXPECT_EQ(dialog.GetPos(1030), 200);
    // Narrows the spin range from the template's 1–16 before setting a position within it.
    dialog.SetRange(1031, 1, 8);
    dialog.SetPos(1031, 5);
    EXPECT_EQ(dialog.GetPos(1031), 5);
    // The hidden style starts the picture invisible.
    EXPECT_FALSE(dialog.IsDlgItemVisible(1032));
    dialog.ShowDlgItem(1032, true);
    EXPECT_TRUE(dialog.IsDlgItemVisible(1032));

    // Statics show their text without the mnemonic marks.
    EXPECT_EQ(dialog.GetDlgItemText(-1), "Name:");

    // A modeless dialog hides on OK and keeps its window.
    dialog.ShowWindow(SW_SHOW);
    // A modeless dialog hides on OK without being destroyed, and its result stays readable.
    dialog.SimulateClick(IDOK);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.IsWindow());
}

TEST_F(Dialogs, ValuesSetFromCodeSendNoSelectionOrClickNotifications)
{
    ChannelDialog dialog(EveryKind());
    ASSERT_TRUE(dialog.Create());
    // Neither call notifies, so rateChanges stays 0 until the simulated selection.
    dialog.SetCurSel(1020, 0);
    dialog.CheckDlgButton(1013, BST_UNCHECKED);
    EXPECT_EQ(dialog.rateChanges, 0);
    dialog.SimulateSelect(1020, 1);
    EXPECT_EQ(dialog.rateChanges, 1);
}

TEST(DialogTemplates, DialogUnitsFollowTheMetricsOfTheDialogFont)
{
    CDialogTemplate small = EveryKind();
    CDialogTemplate large = EveryKind();
    large.pointSize = 16;
    const CDialogUnits s = small.Units();
    const CDialogUnits l = large.Units();
    // Doubling the point size roughly doubles both base units, within 0.35.
    EXPECT_NEAR(l.baseX / s.baseX, 2.0, 0.35);
    EXPECT_NEAR(l.baseY / s.baseY, 2.0, 0.35);
    // Four units across are one average letter, eight down one line.
    EXPECT_EQ(small.MapX(400), std::lround(100 * s.baseX));
    EXPECT_EQ(small.MapY(80), std::lround(10 * s.baseY));
    // Each coordinate is mapped on its own, so right and bottom are positions, not sizes.
    EXPECT_EQ(small.MapDialogRect(RECT{4, 8, 8, 16}),
              (RECT{small.MapX(4), small.MapY(8), small.MapX(8), small.MapY(16)}));
}

TEST(DialogTemplates, MalformedTemplatesAreRefusedWithAReason)
{
    // In order: not JSON, zero width, a control without id, an unknown kind, a three-number rect,
    // a negative width, an unknown style and a fractional id.
    const char* const bad[] = {
        "not json",
        R"({"width": 0, "height": 10})",
        R"({"width": 10, "height": 10, "controls": [{"kind": "edit", "rect": [0, 0, 1, 1]}]})",
        R"({"width": 10, "height": 10, "controls": [{"id": 5, "kind": "slider", "rect": [0, 0, 1, 1]}]})",
        R"({"width": 10, "height": 10, "controls": [{"id": 5, "kind": "edit", "rect": [0, 0, 1]}]})",
        R"({"width": 10, "height": 10, "controls": [{"id": 5, "kind": "edit", "rect": [0, 0, -4, 1]}]})",
        R"({"width": 10, "height": 10, "controls": [{"id": 5, "kind": "edit", "rect": [0, 0, 1, 1], "style": ["bold"]}]})",
        R"({"width": 10, "height": 10, "controls": [{"id": 5.5, "kind": "edit", "rect": [0, 0, 1, 1]}]})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(CDialogTemplate::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(DialogTemplates, TemplatesLoadFromTheResourcesFolderByNumber)
{
    namespace fs = std::filesystem;
    // The process id keeps parallel test runs from sharing the folder.
    fs::path folder = fs::temp_directory_path() / ("sondera-resources-" + std::to_string(::getpid()));
    fs::create_directories(folder / "dialogs");
    std::ofstream(folder / "dialogs" / "905.json") << kEveryKind;
    ::setenv("SONDERA_RESOURCES", folder.c_str(), 1);
    // Load reads dialogs/<number>.json under the folder named by the environment variable.
    auto loaded = CDialogTemplate::Load(905);
    auto missing = CDialogTemplate::Load(906);
    // Built while the variable still points at the folder, which has no 906.json, so this dialog
    // has no template and DoModal returns -1.
    CDialog withoutTemplate(906u);
    ::unsetenv("SONDERA_RESOURCES");
    fs::remove_all(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->id, 905u);
    // The template lists 20 controls.
    EXPECT_EQ(loaded->controls.size(), 20u);
    EXPECT_EQ(loaded->FindControl(1031)->buddy, 1002);
    EXPECT_FALSE(missing);
    EXPECT_EQ(withoutTemplate.DoModal(), -1);
}

} // namespace

namespace {

// Presses a button from a timer once the real modal loop runs, so the test never waits on a user.
class SelfClosingDialog : public ChannelDialog {
public:
    using ChannelDialog::ChannelDialog;
    // The result the first timer presses.
    int button = IDOK;

protected:
    bool OnInitDialog() override
    {
        // Timer 1 presses the chosen button, and timer 2 presses Cancel only if the dialog is
        // still open.
        SetTimer(1, 20);
        SetTimer(2, 3000); // a safety net should the first press go astray
        return ChannelDialog::OnInitDialog();
    }
    void OnTimer(UINT id) override
    {
        // Each timer is killed first so it presses only once.
        KillTimer(id);
        SimulateClick(id == 1 ? button : IDCANCEL);
    }
};

TEST(QtDialogs, TheRealModalLoopEndsWithTheButtonPressed)
{
    // With no service installed, DoModal runs the real modal loop.
    CModalService* previous = CModalService::Set(nullptr);
    for (int button : {IDOK, IDCANCEL}) {
        SelfClosingDialog dialog(EveryKind());
        dialog.button = button;
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_FALSE(dialog.IsWindow());
    }
    CModalService::Set(previous);
}

// The commands an accelerator table sends.
class CommandRecorder : public CWindow {
public:
    std::vector<WPARAM> commands;

protected:
    // Records WM_COMMAND's wParam, which for an accelerator carries 1 in its high word, hence
    // MAKELONG(57643, 1) below.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(wParam);
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

TEST(QtDialogs, AcceleratorsWaitWhileAModalDialogIsOpen)
{
    CModalService* previous = CModalService::Set(nullptr);
    CommandRecorder recorder;
    CAcceleratorTable accelerators;
    accelerators.Add(FCONTROL, 'Z', 57643);
    accelerators.Install(&recorder);
    CHostWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel(nullptr, "Owner", 200, 100));
    CInputSimulator::Activate(&owner);

    // Ctrl+Z in the dialog's name field is the field's own undo, not a command of the window below.
    ChannelDialog dialog(EveryKind());
    auto forced = CInputSimulator::WhenModalOpens([] {
        CInputSimulator::KeyDownToActiveWindow('Z', false, true);
        CInputSimulator::KeyDownToActiveWindow(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(*forced);
    // The Ctrl+Z went to the dialog's edit, so the owner's table sent nothing.
    EXPECT_TRUE(recorder.commands.empty());

    CInputSimulator::Activate(&owner);
    // With no dialog open, the same keys reach the table installed on the recorder.
    CInputSimulator::KeyDown(&owner, 'Z', false, true);
    EXPECT_EQ(recorder.commands, std::vector<WPARAM>{MAKELONG(57643, 1)}) << "without a dialog the key is a command";
    CModalService::Set(previous);
}

// A template of the resources with a number of its own for every control, the unnamed ones too.
CDialogTemplate ShippedTemplate(std::uint32_t id)
{
    // Controls with id -1 are renumbered 60000, 60001 and so on, so each can be looked up by id on
    // its own.
    auto t = CDialogTemplate::Load(id);
    EXPECT_TRUE(t) << id;
    if (!t)
        return {};
    int unnamed = 60000;
    for (CDialogControlTemplate& c : t->controls)
        if (c.id == -1)
            c.id = unnamed++;
    return *t;
}

// Edges are inclusive, so a rectangle counts as inside itself.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(DialogLayout, EveryLabelOfTheProgramsDialogsShowsWholeInsideTheWindow)
{
    namespace fs = std::filesystem;
    std::vector<std::uint32_t> ids;
    // Each file's stem is its template number: "905.json" gives 905. std::stoul throws on a stem
    // that is not a number.
    for (const auto& entry : fs::directory_iterator(CResources::GetFolder() / "dialogs"))
        ids.push_back(std::uint32_t(std::stoul(entry.path().stem().string())));
    ASSERT_FALSE(ids.empty());
    for (std::uint32_t id : ids) {
        CDialog dialog(ShippedTemplate(id));
        ASSERT_TRUE(dialog.Create()) << id;
        RECT client{};
        dialog.GetClientRect(&client);
        for (const CDialogControlTemplate& c : dialog.GetTemplate().controls) {
            const RECT r = dialog.GetDlgItemRect(c.id);
            // A control narrower than its text's ideal width would cut the text off.
            EXPECT_GE(r.right - r.left, dialog.GetDlgItemIdealWidth(c.id))
                << "dialog " << id << ", " << DialogControlKindName(c.kind) << " \"" << c.text << "\" is cut off";
            EXPECT_TRUE(Inside(r, client)) << "dialog " << id << ", control " << c.id << " lies outside the window";
        }
    }
}

TEST(DialogLayout, ALabelTooLongForItsRoomWidensTheWholeDialogInProportion)
{
    // The 60-unit label cannot hold its text, so the whole dialog widens and the edit moves along.
    // The 20-unit static has two lines' height, so it may wrap instead.
    auto t = CDialogTemplate::Parse(R"({ "caption": "Cut", "width": 120, "height": 30, "controls": [
        { "id": 10, "kind": "static", "text": "A label longer than its room", "rect": [5, 5, 60, 8] },
        { "id": 11, "kind": "edit", "rect": [70, 4, 45, 12] },
        { "id": 12, "kind": "static", "text": "A text that may wrap over the two lines it is given", "rect": [5, 14, 20, 16] } ] })");
    ASSERT_TRUE(t);
    CDialog dialog(*t);
    ASSERT_TRUE(dialog.Create());
    const RECT label = dialog.GetDlgItemRect(10);
    const RECT edit = dialog.GetDlgItemRect(11);
    RECT client{};
    dialog.GetClientRect(&client);
    EXPECT_GE(label.right - label.left, dialog.GetDlgItemIdealWidth(10));
    EXPECT_GT(client.right, t->MapX(120)) << "the window grew";
    EXPECT_GE(edit.left, label.right) << "the edit moved along and still starts after the label";
    EXPECT_TRUE(Inside(edit, client));
    EXPECT_EQ(dialog.GetDlgItemIdealWidth(12), 0) << "a text that wraps asks for no width";
    // Only the width grows, and the height stays at 30 units mapped.
    EXPECT_EQ(client.bottom, t->MapY(30)) << "the height is the template's";
}

TEST(DialogLayout, ACheckBoxWithTextLeftHasItsBoxAtItsRightEndAndTakesAClickAnywhere)
{
    auto t = CDialogTemplate::Parse(R"({ "caption": "Sides", "width": 160, "height": 40, "controls": [
        { "id": 10, "kind": "check", "text": "Text right", "rect": [10, 5, 140, 10] },
        { "id": 11, "kind": "check", "text": "Text left", "rect": [10, 20, 140, 10], "style": ["textleft"] } ] })");
    ASSERT_TRUE(t);
    CDialog dialog(*t);
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(SW_SHOWNORMAL);
    // Showing and pumping events lets the check boxes lay out before their mark rectangles are
    // read.
    CPlatformApp::ProcessEvents(20);
    struct Case {
        int id;
        bool markAtRightEnd;
    } cases[] = {{10, false}, {11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const RECT box = dialog.GetDlgItemRect(c.id);
        const RECT mark = dialog.GetDlgItemMarkRect(c.id);
        ASSERT_GT(mark.right - mark.left, 0);
        EXPECT_TRUE(Inside(mark, box));
        // The text takes the rest of the control, so the box stands at the end away from it.
        EXPECT_EQ(mark.right == box.right, c.markAtRightEnd);
        EXPECT_EQ(mark.left == box.left, !c.markAtRightEnd);
    }
    // The box at the far end and the text both take the click.
    const RECT mark = dialog.GetDlgItemMarkRect(11);
    const RECT box = dialog.GetDlgItemRect(11);
    // The first point is the mark's centre and the second is 3 pixels inside the left edge, on the
    // text. Each click must toggle the box.
    for (const POINT at : {POINT{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2},
                           POINT{box.left + 3, (box.top + box.bottom) / 2}}) {
        const UINT before = dialog.IsDlgButtonChecked(11);
        CInputSimulator::MouseButton(&dialog, WM_LBUTTONDOWN, at);
        CInputSimulator::MouseButton(&dialog, WM_LBUTTONUP, at);
        CPlatformApp::ProcessEvents(10);
        EXPECT_NE(dialog.IsDlgButtonChecked(11), before) << at.x;
    }
}

TEST(DialogLayout, DialogsHaveNoMinimiseOrMaximiseBoxAndKeepTheirSize)
{
    CDialog dialog(EveryKind());
    ASSERT_TRUE(dialog.Create());
    CHostWnd window;
    ASSERT_TRUE(window.CreateTopLevel(nullptr, "Resizable", 200, 100));
    const DWORD frame = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
    // Only caption and system menu remain, with no minimise, maximise or sizing frame.
    EXPECT_EQ(dialog.GetStyle() & frame, WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(window.GetStyle() & frame, frame) << "an ordinary window keeps all of them";
}

TEST(QtDialogs, AModalDialogWithoutAParentOpensOverTheActiveWindow)
{
    CModalService* previous = CModalService::Set(nullptr);
    CHostWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel(nullptr, "Owner", 500, 400));
    // Gives the owner a known place so the centres can be compared.
    owner.MoveWindow(0, 0, 500, 400);
    CInputSimulator::Activate(&owner);
    RECT ownerRect{};
    owner.GetWindowRect(&ownerRect);

    ChannelDialog dialog(EveryKind());
    RECT dialogRect{};
    // The rectangle is read while the modal is open, because DoModal destroys the window before it
    // returns.
    auto forced = CInputSimulator::WhenModalOpens([&] {
        dialog.GetWindowRect(&dialogRect);
        CInputSimulator::KeyDownToActiveWindow(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(*forced);
    const auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    // The centres must lie within 30 pixels of each other on each axis.
    EXPECT_NEAR(centre(dialogRect).x, centre(ownerRect).x, 30);
    EXPECT_NEAR(centre(dialogRect).y, centre(ownerRect).y, 30);
    CModalService::Set(previous);
}

} // namespace
