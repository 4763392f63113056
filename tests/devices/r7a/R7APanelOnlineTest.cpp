// The R7A panel online against an emulated R7A on loopback: once the device is read the panel shows its values,
// a drag on a fader reaches the device as the gain it sets, and the device's level report moves the meters of a
// shown panel.

#include "controls/CFaderControl.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "core/CCore.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/panel/CR7AControlPanel.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/FloatingPanel.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"

#include <gtest/gtest.h>

// Named: the test program is built a few files at a time as one unit.
namespace r7a_panel_online_test {

constexpr int32_t kKey = 21;
constexpr int32_t kModel = 301;
const std::array<uint8_t, 6> kPanelOnlineMac = {0x02, 0x52, 0x37, 0x41, 0x00, 0x2B};
constexpr int kChannel = 6; // output 3

class R7APanelOnlineTest : public ::testing::Test {
protected:
    R7APanelOnlineTest() : r7a(kModel, kPanelOnlineMac, "Stage Left")
    {
        CEmuR7ASettings settings;
        settings.gains[kChannel].gain = -650;
        r7a.SetSettings(0, settings);
        emulated = &online.Emulate(EmuInfoRecord(kModel, kPanelOnlineMac, "Stage Left"));
        r7a.Attach(*emulated);
        core.SetMainWindow(&window);
        device = CCoreTestAccess::AddDevice(core,
                                            std::make_unique<CR7ADevice>(&core, kModel, kKey, "Stage Left",
                                                                         CMACAddress(kPanelOnlineMac.data()), nullptr));
        online.Use(*device, *emulated);
        panel = dynamic_cast<CR7AControlPanel*>(device->GetControlPanel());
        host.CreateTopLevel(nullptr, "R7A", 1000, 760);
    }
    ~R7APanelOnlineTest() override
    {
        CCoreTestAccess::SetOnline(core, false);
        CloseFloating(core, *panel);
        online.Release();
        window.Take();
        core.SetMainWindow(nullptr);
    }

    static bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done); }
    // Reads the device and opens its panel on the routing page, as its floating window does.
    void ConnectAndOpen()
    {
        // Online, the model hands the user's changes to the device.
        CCoreTestAccess::SetOnline(core, true);
        device->Connect(core.GetIoService(), 0);
        ASSERT_TRUE(RunUntil([&] { return device->m_settings.gains[kChannel].gain == -650; }))
            << "the device was never read";
        OpenFloating(core, *panel, host, 1000, 760);
        panel->ShowPage(0);
        panel->RedrawVisible();
    }
    // What the main window does with reported values: the model takes them and the panels repaint.
    void ApplyReportedValues()
    {
        for (const auto& posted : window.Take())
            if (posted.id == WM_DEVICE_REPORT)
                for (const CParamValue& value : posted.values)
                    core.ApplyParamToDevice(value, nullptr);
    }

    FamilyOnline online;
    CEmuR7ADevice r7a;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
    CHostWnd host;
    CR7ADevice* device = nullptr;
    CR7AControlPanel* panel = nullptr;
};

TEST_F(R7APanelOnlineTest, TheOpenedPanelShowsTheDevicesValuesAndADragReachesTheDevice)
{
    ConnectAndOpen();
    CFaderControl* fader = panel->GetChannel(kChannel).fader;
    EXPECT_EQ(fader->GetShown().value.GetHundredths(), -650);
    EXPECT_EQ(panel->GetChannel(kChannel).gainText->GetShownText(), "-6.5 dB");

    const CIntRect knob = fader->GetKnobRect();
    const CIntPoint press((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    const CIntPoint up(press.x, press.y - 40);
    std::vector<CIntRect> dirty;
    panel->OnMouse(MOUSE_LBUTTONDOWN, &press, MK_LBUTTON, &dirty, 0);
    panel->OnMouse(MOUSE_MOVE, &up, MK_LBUTTON, &dirty, 0);
    panel->OnMouse(MOUSE_LBUTTONUP, &up, 0, &dirty, 0);
    const int32_t dragged = device->m_settings.gains[kChannel].gain;
    ASSERT_GT(dragged, -650) << "the drag moved the gain up";
    ASSERT_TRUE(RunUntil([&] { return r7a.Settings(0).gains[kChannel].gain == dragged; }))
        << "the device never took the gain the drag set";
    // The gain went as one frame for the channel's gain block, not as a whole parameter block.
    bool blockSent = false;
    for (const auto& received : emulated->Received())
        blockSent |= received.frame.command == DEVCMD_SET_BLOCK;
    EXPECT_FALSE(blockSent);
}

TEST_F(R7APanelOnlineTest, TheDevicesLevelReportMovesTheMetersOfTheShownPanel)
{
    ConnectAndOpen();
    CMeterControl* meter = panel->GetChannel(0).meter;
    const float silent = meter->GetLevel();

    std::vector<int32_t> words(CEmuR7ADevice::kLevelWords, 0);
    words[0] = 1 << 22; // input A at half scale
    r7a.SetLevelWords(words);
    window.Take();
    r7a.SendLevelReport();
    ASSERT_TRUE(RunUntil([&] {
        ApplyReportedValues();
        return meter->GetLevel() != silent;
    })) << "the meter never moved";
    EXPECT_EQ(meter->GetShown().value.GetHundredths(), 76 - 602);
}

// The user's way online: the device is found by discovery into an empty system, its panel opened from there.
class R7APanelRoundTripTest : public ::testing::Test {
protected:
    R7APanelRoundTripTest() : r7a(kModel, kPanelOnlineMac, "Stage Left")
    {
        CEmuR7ASettings settings;
        settings.gains[kChannel].gain = -650;
        r7a.SetSettings(0, settings);
        // Slot 0 holds the same settings; its recall flags mute the outputs on a recall.
        r7a.SetSettings(1, settings);
        r7a.SetStored(0, true);
        emulated = &online.Emulate(EmuInfoRecord(kModel, kPanelOnlineMac, "Stage Left"));
        r7a.Attach(*emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
        host.CreateTopLevel(nullptr, "R7A", 1000, 760);
    }
    ~R7APanelRoundTripTest() override
    {
        Close();
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    // Goes online and opens the found device's panel on the routing page, as its floating window does.
    CR7ADevice* GoOnlineAndOpen()
    {
        device = dynamic_cast<CR7ADevice*>(online.GoOnline(core, CMACAddress(kPanelOnlineMac.data())));
        if (device == nullptr)
            return nullptr;
        panel = dynamic_cast<CR7AControlPanel*>(device->GetControlPanel());
        OpenFloating(core, *panel, host, 1000, 760);
        panel->ShowPage(0);
        panel->RedrawVisible();
        return device;
    }
    // The panel goes before its device does.
    void Close()
    {
        if (panel == nullptr)
            return;
        CloseFloating(core, *panel);
        panel = nullptr;
        device = nullptr;
    }

    FamilyOnline online;
    CEmuR7ADevice r7a;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
    CHostWnd host;
    CR7ADevice* device = nullptr;
    CR7AControlPanel* panel = nullptr;
};

TEST_F(R7APanelRoundTripTest, AnEditOnThePanelSurvivesGoingOfflineANewSystemAndGoingOnlineAgain)
{
    ASSERT_NE(GoOnlineAndOpen(), nullptr) << "the device was never found and read";
    // The preset list's row 1 and "Recall": the outputs come back muted, on the device as in the program.
    std::vector<CIntRect> dirty;
    const std::int32_t key = device->GetKey();
    core.SetParamValue(CParamValue(CParamAddress(key, -1, 0, 18, 100, 0), 0, PVT_INDEX),
                       CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    core.SetParamValue(CParamValue(CParamAddress(key, -1, 0, 14, 0, 0), 1, PVT_BOOL),
                       CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    ASSERT_EQ(device->m_settings.gains[4].flags & 1, 1);
    ASSERT_TRUE(online.Settle());

    CFaderControl* fader = panel->GetChannel(kChannel).fader;
    ASSERT_EQ(fader->GetShown().value.GetHundredths(), -650);
    const CIntRect knob = fader->GetKnobRect();
    const CIntPoint press((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    const CIntPoint up(press.x, press.y - 40);
    panel->OnMouse(MOUSE_LBUTTONDOWN, &press, MK_LBUTTON, &dirty, 0);
    panel->OnMouse(MOUSE_MOVE, &up, MK_LBUTTON, &dirty, 0);
    panel->OnMouse(MOUSE_LBUTTONUP, &up, 0, &dirty, 0);
    const int32_t dragged = device->m_settings.gains[kChannel].gain;
    ASSERT_GT(dragged, -650) << "the drag moved the gain up";
    ASSERT_TRUE(online.Settle());

    Close();
    online.GoOffline(core);
    core.NewSystem(false);
    ASSERT_TRUE(core.GetDevices().empty());

    ASSERT_NE(GoOnlineAndOpen(), nullptr) << "the device was never found and read again";
    EXPECT_EQ(device->m_settings.gains[kChannel].gain, dragged);
    EXPECT_EQ(panel->GetChannel(kChannel).fader->GetShown().value.GetHundredths(), dragged);
    for (int output = 4; output < 12; ++output)
        EXPECT_EQ(device->m_settings.gains[std::size_t(output)].flags & 1, 1) << "muted by the recall: " << output;
}

} // namespace r7a_panel_online_test
