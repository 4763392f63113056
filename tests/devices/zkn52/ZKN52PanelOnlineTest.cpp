// The ZKN52 panel online against an emulated ZKN52 on loopback: it shows the device's values, a fader drag reaches
// the device's settings, a level report moves only meters, a right click on a strip asks for that output's menu,
// an edit survives going offline and online again, and the lock button's caption follows the device's PIN lock.

#include "comm/CDeviceMessage.h"
#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "devices/shared/ChannelMenu.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/zkn52/ZKN52ParameterBlocks.h"
#include "panels/CR7APresetControl.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/devices/zkn52/ZKN52PanelFixture.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using C = CZKN52ControlPanel;

// The emulated device's MAC address. Emulate gives it to both halves of the emulation, and
// ConnectAndShow passes its last byte to Make, so the model's device and the emulated one share
// it.
constexpr std::array<std::uint8_t, 6> kPanelEmuMac{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x61};

// Allocates the largest block size, lets WriteBlock fill it, then shrinks the vector to the byte
// count WriteBlock returns. Two blocks therefore compare equal only on the bytes actually written.
std::vector<std::uint8_t> ZKN52PanelBlock(const CZKN52Settings& settings, int block)
{
    std::vector<std::uint8_t> bytes(zkn52::kBlockCapacity);
    bytes.resize(std::size_t(zkn52::WriteBlock(settings, block, bytes.data())));
    return bytes;
}

class ZKN52PanelOnlineTest : public ZKN52PanelTest {
protected:
    // Clears the shown-in-window mark on every made device that has a panel, then releases the
    // online session.
    ~ZKN52PanelOnlineTest() override
    {
        for (CSwitchableZKN52* d : m_devices)
            if (d->GetPanel() != nullptr)
                d->GetPanel()->GetControlPanel()->SetShownInWindow(false);
        m_online.Release();
    }

    // The emulated 502 runs the family's defaults with output 3 at -6 dB.
    void Emulate()
    {
        // The emulation has two halves. m_emu holds the ZKN52's presets and info record, and
        // m_emulated is the endpoint the session talks to. Attach joins them, so both are built
        // with the same model, MAC and name.
        m_emu = std::make_unique<CEmuZKN52>(502, kPanelEmuMac, "Hall");
        m_emulated = &m_online.Emulate(EmuInfoRecord(502, kPanelEmuMac, "Hall"));
        m_emu->Attach(*m_emulated);
        CZKN52Settings settings;
        CZKN52PresetHeader header;
        // A throwaway offline device, used only to fill the settings and header with the family
        // defaults for the name "Hall".
        CZKN52Device defaults(m_core.get(), 502, 99, "Hall", CMACAddress(kPanelEmuMac.data()));
        defaults.SetDefaultSettings(settings, header, "Hall");
        // Index 2 is output 3. The tests read -600 back as "-6.0 dB", so gains are held in
        // hundredths of a dB.
        settings.outputGains[2].gain = -600;
        // Each block of preset 0 gets the bytes the model itself would write, so a session that
        // reads the emulator ends with exactly these settings.
        for (int block = 0; block < CEmuZKN52::kBlocks; ++block)
            m_emu->SetBlock(0, block, ZKN52PanelBlock(settings, block));
    }
    // Reads the device and shows its panel on Outputs 1-8, as its floating window does.
    C& ConnectAndShow()
    {
        Emulate();
        // Use pairs the made device with the emulated endpoint; this must happen before Connect
        // starts the session.
        m_device = Make(502, kPanelEmuMac[5]);
        m_online.Use(*m_device, *m_emulated);
        m_online.Connect(*m_core, 0);
        // Read to the end: the device's report of its outputs is the last answer of the session's start.
        EXPECT_TRUE(
            FamilyOnline::RunUntil([&] { return m_emulated->CountCommand(118) == 1 && m_online.Settle(); }, 15000));
        // Lays the panel out at 840 by 700 pixels before a page is chosen.
        Show(m_device, 840, 700);
        C& panel = Panel(m_device);
        // Marks the panel shown, as the floating window does; the destructor clears this mark
        // again.
        panel.SetShownInWindow(true);
        ShowPage(m_device, C::kPageOutputs1);
        return panel;
    }
    // Drags the output's fader knob 40 pixels up.
    static void DragFaderUp(C& panel, int output)
    {
        // The press lands at the knob's centre. For a knob of (100,300)-(120,320), the press is at
        // (110,310) and the move goes to (110,270). Since y grows downward, the knob travels up.
        const CIntRect knob = panel.GetChannel(output).fader->GetKnobRect();
        const CIntPoint press((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
        const CIntPoint up(press.x, press.y - 40);
        std::vector<CIntRect> dirty;
        // Button down, a move with MK_LBUTTON held, then button up, in that order, make a drag.
        // The dirty list collects repaint rectangles and is then dropped.
        panel.OnMouse(MOUSE_LBUTTONDOWN, &press, MK_LBUTTON, &dirty, 0);
        panel.OnMouse(MOUSE_MOVE, &up, MK_LBUTTON, &dirty, 0);
        panel.OnMouse(MOUSE_LBUTTONUP, &up, 0, &dirty, 0);
    }

    // Shows the panel of a device the model found, on the page, as its floating window does.
    C& ShowFound(CDevice* found, int page)
    {
        // The model hands back a plain CDevice, but Show, ShowPage and Panel need the ZKN52 type.
        auto* device = dynamic_cast<CZKN52Device*>(found);
        EXPECT_NE(device, nullptr);
        Show(device, 840, 700);
        ShowPage(device, page);
        return Panel(device);
    }

    // Holds the emulated ZKN52's state; the tests read its presets, info record and contact bytes
    // through it.
    std::unique_ptr<CEmuZKN52> m_emu;
    FamilyOnline m_online;
    // Set from the reference m_online.Emulate returns; it stays null until Emulate runs.
    CEmulatedDevice* m_emulated = nullptr;
    // Set only by ConnectAndShow. The offline-and-online tests work on the device the model finds
    // instead.
    CSwitchableZKN52* m_device = nullptr;
};

} // namespace

TEST_F(ZKN52PanelOnlineTest, ThePanelShowsTheDevicesValuesAndAFaderDragReachesTheDevice)
{
    C& panel = ConnectAndShow();
    // Both texts come from the emulator's blocks: output 3 shows the -600 set in Emulate, and
    // output 4 keeps its default.
    EXPECT_EQ(panel.GetChannel(2).gainText->GetShownText(), "-6.0 dB");
    EXPECT_EQ(panel.GetChannel(3).gainText->GetShownText(), "0.0 dB");

    const std::int32_t before = m_device->GetCurrentSettings().outputGains[3].gain;
    DragFaderUp(panel, 3);
    const std::int32_t dragged = m_device->GetCurrentSettings().outputGains[3].gain;
    // The model's gain changes as soon as the drag ends, before anything has been sent to the
    // device.
    ASSERT_GT(dragged, before) << "the drag moved the gain up";
    // Waits until Settle reports the session quiet, then compares every block of the emulator's
    // preset 0 with the block the model's current settings serialise to. A mismatch in any block
    // means the drag did not arrive, or something else changed.
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return m_online.Settle(); }, 15000));
    const CEmuZKN52Preset held = m_emu->Preset(0);
    for (int block = 0; block < CEmuZKN52::kBlocks; ++block)
        EXPECT_EQ(held.blocks[std::size_t(block)], ZKN52PanelBlock(m_device->GetCurrentSettings(), block)) << block;
}

TEST_F(ZKN52PanelOnlineTest, ALevelReportMovesOnlyMeters)
{
    C& panel = ConnectAndShow();
    const float silent = panel.GetChannel(0).meter->GetLevel();
    // Empties what the window has posted so far, so the loop below applies only what the level
    // report posts.
    m_window.Take();
    // Four groups of eight words (four reductions, then four levels), the error count and the fire-alarm word.
    CEmuFrame frame;
    // 34 words, all zero except word 4, which is 1 << 22 = 4194304. The loop below waits for
    // output 1's meter to leave its silent level.
    frame.command = DEVCMD_POLL;
    for (int w = 0; w < 34; ++w)
        EmuPutInt32(frame.payload, w == 4 ? 1 << 22 : 0);
    // Sent as if the device had spoken unasked.
    m_emulated->SendFrame(frame);

    std::vector<CIntRect> dirty;
    // Each posted value is applied to the model and then passed to the panel as an overlay change,
    // as the window would do. The dirty list gathers every rectangle the panel asks to repaint.
    ASSERT_TRUE(FamilyOnline::RunUntil([&] {
        for (const auto& posted : m_window.Take())
            for (const CParamValue& value : posted.values) {
                m_core->ApplyParamToDevice(value, nullptr);
                panel.OnOverlayParameterChanged(&value.GetAddress(), &dirty);
            }
        return panel.GetChannel(0).meter->GetLevel() != silent;
    })) << "the meter of output 1 never moved";
    // A meter repaints the part of its rectangle its level moved over; nothing else asks for a repaint.
    auto inside = [](const CIntRect& part, const CBaseControl* c) {
        // True when the part lies wholly inside the control's redraw rectangle, edges included.
        const CIntRect r = c->GetRedrawRect();
        return part.left >= r.left && part.right <= r.right && part.top >= r.top && part.bottom <= r.bottom;
    };
    int parts = 0;
    for (const CIntRect& r : dirty) {
        // A rectangle of zero width or height repaints nothing, so it is neither counted nor
        // checked.
        if (r.Width() == 0 || r.Height() == 0)
            continue;
        ++parts;
        bool meter = false;
        // A part passes if any output's level or reduction meter contains it. A part inside output
        // 5's meter passes even though only output 1 moved.
        for (int o = 0; o < C::kOutputs; ++o)
            meter = meter || inside(r, panel.GetChannel(o).meter) || inside(r, panel.GetChannel(o).grMeter);
        EXPECT_TRUE(meter) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }
    // At least one real repaint is required, so a report that repaints nothing also fails.
    EXPECT_GT(parts, 0);
}

TEST_F(ZKN52PanelOnlineTest, ARightClickOnAStripOpensTheDevicesMenuForThatOutput)
{
    C& panel = ConnectAndShow();
    // The script answers the popup as if the copy-output entry were chosen; its id is the command
    // offset by ChannelMenu::kIdBase.
    ScopedModalScript script;
    script->ExpectPopupMenu(ChannelMenu::kIdBase + CZKN52Device::kCopyOutputCommand);
    const CIntRect r = panel.GetChannel(5).mute->GetControlRect();
    const CIntPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::vector<CIntRect> dirty;
    // Only the button-down is sent; the scripted popup answers within this call.
    panel.OnMouse(MOUSE_RBUTTONDOWN, &p, 0, &dirty, 0);
    // The chosen command leaves an output-channel copy in the family clipboard, with secondChannel
    // naming the strip that was clicked (index 5).
    const CFamilyClipboard& clipboard = m_core->GetClipboard(CZKN52ClipboardContent::kFamilyId);
    EXPECT_EQ(clipboard.kind, CFamilyClipboard::kOutputChannel);
    EXPECT_EQ(clipboard.secondChannel, 5);
}

TEST_F(ZKN52PanelOnlineTest, ARightClickOnAStripAsksForThatOutputsMenu)
{
    C& panel = ConnectAndShow();
    std::vector<int> asked;
    // The handler is called instead of a popup and records the output each right click asks for.
    panel.SetChannelMenuHandler([&](int output, int, int) { asked.push_back(output); });
    auto rightClick = [&](const CBaseControl* c) {
        const CIntRect r = c->GetControlRect();
        const CIntPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        std::vector<CIntRect> dirty;
        panel.OnMouse(MOUSE_RBUTTONDOWN, &p, 0, &dirty, 0);
        panel.OnMouse(MOUSE_RBUTTONUP, &p, 0, &dirty, 0);
    };
    rightClick(panel.GetChannel(5).mute);
    // Output index 13 is reachable only on the second outputs page, and the PEQ only on the EQ
    // page.
    panel.ShowPage(C::kPageOutputs2);
    rightClick(panel.GetChannel(13).fader);
    panel.ShowPage(C::kPageEQ);
    rightClick(panel.GetChannel(0).peq);
    panel.ShowPage(C::kPagePresets);
    // The preset list belongs to no strip, so it adds nothing. Only 5, 13 and 0 are expected.
    rightClick(panel.GetPresetList());
    EXPECT_EQ(asked, (std::vector<int>{5, 13, 0}));
    // Between two strips and above the strips no menu opens.
    EXPECT_EQ(panel.ChannelMenuChannelAt(CIntPoint(6 + 103, 300)), -1);
    panel.ShowPage(C::kPageOutputs1);
    // The same point also hits no strip on Outputs 1.
    EXPECT_EQ(panel.ChannelMenuChannelAt(CIntPoint(6 + 103, 300)), -1);
    EXPECT_EQ(panel.ChannelMenuChannelAt(CIntPoint(57, 69)), -1);
    // At x 57, y 69 is just above output 1's strip and y 70 is its first row.
    EXPECT_EQ(panel.ChannelMenuChannelAt(CIntPoint(57, 70)), 0);
}

TEST_F(ZKN52PanelOnlineTest, AnEditOnThePanelSurvivesGoingOfflineAndOnlineAgain)
{
    Emulate();
    const CMACAddress mac(kPanelEmuMac.data());
    // Discovery finds the emulated device. NewSystem(false) then starts from a system with no
    // devices, as the later emptiness check shows.
    m_online.FindThroughDiscovery();
    m_core->NewSystem(false);
    // Detaches the shown panel when the test ends, even after a failed ASSERT returns early.
    struct Shown {
        CBaseControlPanel* panel = nullptr;
        ~Shown() { Hide(); }
        void Hide()
        {
            FamilyPanelHost::Detach(panel);
            panel = nullptr;
        }
    } shown;
    // Shows the found device's panel on Outputs 1 and records it in shown so it can be detached
    // later.
    auto showPanelOf = [&](CDevice* found) -> C& {
        auto* device = dynamic_cast<CZKN52Device*>(found);
        EXPECT_NE(device, nullptr);
        Show(device, 840, 700);
        ShowPage(device, C::kPageOutputs1);
        shown.panel = &Panel(device);
        return Panel(device);
    };

    CDevice* found = m_online.GoOnline(*m_core, mac);
    ASSERT_NE(found, nullptr) << "the device was never found and read";
    DragFaderUp(showPanelOf(found), 3);
    ASSERT_TRUE(m_online.Settle());
    const std::int32_t dragged = dynamic_cast<CZKN52Device*>(found)->GetCurrentSettings().outputGains[3].gain;
    // Output 4's gain starts at 0 ("0.0 dB" in the first test), so a positive value proves the
    // drag moved it.
    ASSERT_GT(dragged, 0) << "the drag moved the gain up";

    // The panel is detached before going offline and before NewSystem drops the device it belongs
    // to.
    shown.Hide();
    m_online.GoOffline(*m_core);
    m_core->NewSystem(false);
    ASSERT_TRUE(m_core->GetDevices().empty());

    // The second session reads everything from the emulator again, so the gain can only match if
    // the drag was written to the device.
    found = m_online.GoOnline(*m_core, mac);
    ASSERT_NE(found, nullptr) << "the device was never found and read again";
    EXPECT_EQ(dynamic_cast<CZKN52Device*>(found)->GetCurrentSettings().outputGains[3].gain, dragged);
    C& panel = showPanelOf(found);
    EXPECT_NE(panel.GetChannel(3).gainText->GetShownText(), "0.0 dB");
    EXPECT_EQ(panel.GetChannel(2).gainText->GetShownText(), "-6.0 dB") << "the device's other values";
    shown.Hide();
    m_online.GoOffline(*m_core);
}

namespace {

// The program's PIN dialogs answer the lock command; made before the model, which reads the wrong-PIN list's path.
class ZKN52PanelLockOnlineTest : private ProgramUiHome, public ZKN52PanelOnlineTest {
protected:
    void ClickLockButton(C& panel)
    {
        // Left button down and up at the lock button's centre make one click.
        const CIntRect r = panel.GetLockButton()->GetControlRect();
        const CIntPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        std::vector<CIntRect> dirty;
        panel.OnMouse(MOUSE_LBUTTONDOWN, &p, MK_LBUTTON, &dirty, 0);
        panel.OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
    }
    // Reads the 32-bit word at byte 76 of the emulated info record. The test expects 4321 there
    // after locking with PIN 4321, and a zero low half after unlocking.
    std::uint32_t EmulatedLockWord() const { return std::uint32_t(EmuGetInt32(m_emu->InfoRecord().data() + 76)); }
};

} // namespace

TEST_F(ZKN52PanelLockOnlineTest, TheLockButtonReadsUnlockDeviceWhileTheDeviceIsLockedAlsoInTheNextSession)
{
    Emulate();
    const CMACAddress mac(kPanelEmuMac.data());
    m_online.FindThroughDiscovery();
    m_core->NewSystem(false);
    CDevice* found = m_online.GoOnline(*m_core, mac);
    ASSERT_NE(found, nullptr) << "the device was never found and read";
    C* panel = &ShowFound(found, C::kPageSystem);
    // An unlocked device offers to lock.
    ASSERT_EQ(panel->GetLockButton()->GetCaption(), "Lock Device");
    {
        ScopedModalScript modals;
        // Two scripted answers, in the order they are asked: the PIN to lock with, then the same
        // PIN as confirmation.
        AnswerPinToLock(modals, "4321", false);
        AnswerPin(modals, "4321");
        ClickLockButton(*panel);
        ASSERT_EQ(modals->Asked().size(), 2u) << "the PIN, then its confirmation";
    }
    ASSERT_TRUE(m_online.Settle());
    EXPECT_TRUE(found->IsLocked());
    // The PIN itself reached the device's info record.
    EXPECT_EQ(EmulatedLockWord(), 4321u);
    EXPECT_EQ(panel->GetLockButton()->GetCaption(), "Unlock Device");

    // Detached before the session ends and the system is replaced.
    FamilyPanelHost::Detach(panel);
    m_online.GoOffline(*m_core);
    m_core->NewSystem(false);
    found = m_online.GoOnline(*m_core, mac);
    ASSERT_NE(found, nullptr) << "the device was never found and read again";
    EXPECT_TRUE(found->IsLocked()) << "the device reports its lock in the next session";
    {
        // A locked device's panel opens only with its PIN.
        ScopedModalScript modals;
        AnswerPin(modals, "4321");
        // CheckPanelAccess asks for the PIN and succeeds with the scripted answer.
        ASSERT_TRUE(dynamic_cast<CZKN52Device*>(found)->CheckPanelAccess());
    }
    panel = &ShowFound(found, C::kPageSystem);
    EXPECT_EQ(panel->GetLockButton()->GetCaption(), "Unlock Device");

    {
        ScopedModalScript modals;
        AnswerPin(modals, "4321");
        ClickLockButton(*panel);
        // Unlocking asks for the PIN once, with no confirmation.
        ASSERT_EQ(modals->Asked().size(), 1u);
    }
    ASSERT_TRUE(m_online.Settle());
    EXPECT_FALSE(found->IsLocked());
    // Only the low 16 bits of the word are checked after unlocking.
    EXPECT_EQ(EmulatedLockWord() & 0xFFFFu, 0u);
    EXPECT_EQ(panel->GetLockButton()->GetCaption(), "Lock Device");
    FamilyPanelHost::Detach(panel);
    m_online.GoOffline(*m_core);
}

// The device's contacts as it reports them: every contact's function list names the function set on the device.
TEST_F(ZKN52PanelOnlineTest, TheSystemPageNamesTheFunctionOfEveryContactTheDeviceReports)
{
    ConnectAndShow();
    // The contact configuration the model read must equal the emulator's bytes before the list
    // texts are checked.
    ASSERT_EQ(m_device->GetInfo().gpioConfig, m_emu->Gpio());
    ShowPage(m_device, C::kPageSystem);
    C& panel = Panel(m_device);
    for (int contact = 0; contact < C::kContacts; ++contact) {
        SCOPED_TRACE(contact);
        const CComboBoxControl* function = panel.GetContactFunction(contact);
        ASSERT_TRUE(Visible(function));
        // The failure message prints the function (bits 0-2 of the contact's byte). A current item
        // of -1 would mean the reported function has no entry in the list.
        EXPECT_GE(function->GetCurrentItem(), 0) << "function " << (m_emu->Gpio()[std::size_t(contact)] & 7);
        EXPECT_FALSE(function->GetBoxText().empty());
    }
}
