// The panel of a Q5M device online against an emulated Q5M on loopback: it shows the values read from the device,
// and a click on one of its controls reaches the device.

#include "controls/CButtonControl.h"
#include "controls/CTextControl.h"
#include "platform/CPlatformApp.h"
#include "tests/devices/q5m/Q5MPanelFixture.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/q5m/CEmuQ5M.h"

#include <gtest/gtest.h>

namespace {

// Puts an emulated model 201 on address 0 and attaches the emulator's state to it. The panel's
// device is then bound to it in each test, so reads and edits pass through the emulator.
class Q5MPanelOnlineTest : public Q5MPanelTest {
protected:
    Q5MPanelOnlineTest()
    {
        // m_emu and m_online are declared before the constructor body runs, so both already exist
        // here.
        m_emulated = &m_online.Emulate(m_emu.Config(CEmulator::DeviceAddress(0)));
        m_emu.Attach(*m_emulated);
    }
    // The online link is released in the destructor, before the members are destroyed.
    ~Q5MPanelOnlineTest() override { m_online.Release(); }
    bool Settled() { return m_online.Idle(); }
    // Frames the emulator received, keep-alives and polls left out.
    std::size_t Received() const
    {
        std::size_t count = 0;
        for (const auto& event : m_emulated->Events())
            if (!event.sent && event.frame.command != DEVCMD_KEEPALIVE && event.frame.command != DEVCMD_POLL)
                ++count;
        return count;
    }

    // The MAC bytes and the "Stage" name are the ones the tests later look up and expect to see.
    // The last byte, 0x77, matches the id the device is added with.
    CEmuQ5M m_emu{201, {0x02, 0x51, 0x35, 0x4D, 0x00, 0x77}, "Stage", 3};
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CQ5MDevice* m_device = nullptr;
};

TEST_F(Q5MPanelOnlineTest, ThePanelShowsTheDevicesValuesAndAClickReachesTheDevice)
{
    // The emulator's settings are changed before the device connects, so the panel can only show
    // them by reading them from the device.
    CEmuQ5MSettings settings = m_emu.Settings(0);
    // The text shown for -750 is expected to contain -7.5.
    settings.inputs[1].gain.gain = -750;
    // Outputs start at channel 4, so outputs[2] shows on channel 6.
    settings.outputs[2].gain.flags = 1; // muted
    m_emu.SetSettings(0, settings);

    m_device = Add(201, 0x77);
    // The device is recorded in made, so the fixture's destructor detaches its panel.
    made.push_back(m_device);
    m_online.Use(*m_device, *m_emulated);
    // The panel is hosted before Connect, so the values read from the device land in a panel that
    // is already laid out.
    Show(m_device, 1000, 760);
    m_device->Connect(m_core->GetIoService(), 0);
    // Waits until at least one preset-data request has reached the emulator and the link has gone
    // idle, or gives up after the time limit.
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) > 0 && Settled(); }, 10000));

    CQ5MControlPanel& panel = Panel(m_device);
    // The main page is shown after the read, so its controls take the values that were read.
    ShowPage(m_device, 0);
    EXPECT_EQ(panel.GetDeviceNameText()->GetShownText(), "Stage");
    EXPECT_NE(panel.GetChannel(1).gainText->GetShownText().find("-7.5"), std::string::npos)
        << panel.GetChannel(1).gainText->GetShownText();
    EXPECT_TRUE(panel.GetChannel(6).mute->IsLit());
    EXPECT_FALSE(panel.GetChannel(5).mute->IsLit());

    // A click on output 1's mute button (channel 5) mutes it on the device.
    CCoreTestAccess::SetOnline(*m_core, true);
    // The baseline for the wait below. Any frame counted after it came from the click.
    const std::size_t before = Received();
    const CIntRect mute = panel.GetChannel(5).mute->GetControlRect();
    const CIntPoint centre((mute.left + mute.right) / 2, (mute.top + mute.bottom) / 2);
    std::vector<CIntRect> dirty;
    // A press and a release at the centre of the button make one click. dirty collects the
    // rectangles to repaint.
    panel.OnMouse(MOUSE_LBUTTONDOWN, &centre, 0, &dirty, 0);
    panel.OnMouse(MOUSE_LBUTTONUP, &centre, 0, &dirty, 0);
    EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return Received() > before && Settled(); }, 10000));
    // Bit 0 of a gain's flags is the mute bit, the same bit the emulator's setting above used.
    EXPECT_EQ(m_device->GetCurrentSettings().gains[5].flags & 1, 1);
}

TEST_F(Q5MPanelOnlineTest, AnEditOnThePanelSurvivesGoingOfflineANewSystemAndGoingOnlineAgain)
{
    // The same MAC the emulator was built with.
    const CMACAddress mac(0x02, 0x51, 0x35, 0x4D, 0x00, 0x77);
    m_online.FindThroughDiscovery();
    // Starts from an empty system, so the device can only arrive through GoOnline.
    m_core->NewSystem(false);
    // The panel is shown only while its device is in the system.
    struct ShownPanel {
        CBaseControlPanel* panel = nullptr;
        ~ShownPanel() { Hide(); }
        void Hide()
        {
            FamilyPanelHost::Detach(panel);
            panel = nullptr;
        }
    } shown;
    // Uses EXPECT_NE rather than ASSERT: gtest's ASSERT macros return from the enclosing function,
    // which works only in functions returning void, and this lambda returns a reference.
    auto showPanelOf = [&](CDevice* found) -> CQ5MControlPanel& {
        auto* device = dynamic_cast<CQ5MDevice*>(found);
        EXPECT_NE(device, nullptr);
        Show(device, 1000, 760);
        ShowPage(device, 0);
        shown.panel = &Panel(device);
        return Panel(device);
    };

    // Returns null when the device is not found or not read. The ASSERT below stops the test in
    // that case.
    CDevice* found = m_online.GoOnline(*m_core, mac);
    ASSERT_NE(found, nullptr) << "the device was never found and read";
    CQ5MControlPanel& panel = showPanelOf(found);
    ASSERT_FALSE(panel.GetChannel(5).mute->IsLit());
    // A click on output 1's mute button (channel 5).
    const CIntRect mute = panel.GetChannel(5).mute->GetControlRect();
    const CIntPoint centre((mute.left + mute.right) / 2, (mute.top + mute.bottom) / 2);
    std::vector<CIntRect> dirty;
    panel.OnMouse(MOUSE_LBUTTONDOWN, &centre, 0, &dirty, 0);
    panel.OnMouse(MOUSE_LBUTTONUP, &centre, 0, &dirty, 0);
    // Waits until the click's frames have been exchanged.
    ASSERT_TRUE(m_online.Settle());
    ASSERT_EQ(dynamic_cast<CQ5MDevice*>(found)->GetCurrentSettings().gains[5].flags & 1, 1) << "the click muted";

    // The panel is detached before going offline, because NewSystem removes the device the panel
    // belongs to.
    shown.Hide();
    m_online.GoOffline(*m_core);
    m_core->NewSystem(false);
    // Proves that nothing of the edited device is left in the model, so the mute checked next can
    // only have come from the device.
    ASSERT_TRUE(m_core->GetDevices().empty());

    found = m_online.GoOnline(*m_core, mac);
    ASSERT_NE(found, nullptr) << "the device was never found and read again";
    // The mute set by the click comes back when the device is read again.
    EXPECT_EQ(dynamic_cast<CQ5MDevice*>(found)->GetCurrentSettings().gains[5].flags & 1, 1);
    EXPECT_TRUE(showPanelOf(found).GetChannel(5).mute->IsLit());
    EXPECT_FALSE(Panel(dynamic_cast<CQ5MDevice*>(found)).GetChannel(6).mute->IsLit()) << "only the edited output";
    shown.Hide();
    m_online.GoOffline(*m_core);
}

} // namespace
