// The X9 panel online against an emulated X9 on loopback: once the device is read the panel shows its values, a
// drag on a fader reaches the device as one gain frame, edits made on the panel are kept by the device and read
// back after going offline and online, a meter report repaints the meters and nothing else, and a right click on a
// strip asks for that channel's menu.
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/CCompGraphControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "platform/CDC.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "devices/shared/ChannelMenu.h"
#include "tests/support/ScopedModalScript.h"

#include <algorithm>
#include <array>

namespace {

using P = CX9ControlPanel;
constexpr int kChannel = 3; // output 2
constexpr std::int32_t kModel = 223;

class X9PanelOnlineTest : public X9PanelTest {
protected:
    X9PanelOnlineTest()
    {
        m_emu =
            std::make_unique<CEmuX9>(kModel, std::array<std::uint8_t, 6>{0x02, 0x58, 0x39, 0x00, 0x00, 0x01}, "Stage");
        CEmuX9Settings settings = m_emu->Settings(0);
        settings.outputs[kChannel - 2].gain.gain = -650;
        m_emu->SetSettings(0, settings);
        m_emulated = &m_online.Emulate(m_emu->Config(CEmulator::DeviceAddress(0)));
        m_emu->Attach(*m_emulated);
        m_device = Make(kModel); // the first device made: its address ends in 01, as the emulated one does
        m_online.Use(*m_device, *m_emulated);
    }
    ~X9PanelOnlineTest() override
    {
        CCoreTestAccess::SetOnline(*m_core, false);
        m_core->RemoveOpenPanel(&Panel(m_device));
        Panel(m_device).SetShownInWindow(false);
        FamilyPanelHost::Detach(&Panel(m_device));
        m_online.Release();
        m_window.Take();
    }

    static bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done, 10000); }
    // Reads the device and opens its panel on the Mixer page, as its floating window does.
    void ConnectAndOpen()
    {
        m_online.Connect(*m_core, 0);
        ASSERT_TRUE(RunUntil([&] {
            return m_device->GetCurrentSettings().gains[kChannel].gain == -650 && m_online.Settle();
        })) << "the device was never read";
        Panel(m_device).SetShownInWindow(true);
        m_core->AddOpenPanel(&Panel(m_device));
        Show(m_device, 1000, 760);
        ShowPage(m_device, P::kPageMixer);
    }

    std::unique_ptr<CEmuX9> m_emu;
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CSwitchableX9* m_device = nullptr;
};

TEST_F(X9PanelOnlineTest, TheOpenedPanelShowsTheDevicesValuesAndADragReachesTheDevice)
{
    ConnectAndOpen();
    P& panel = Panel(m_device);
    CFaderControl* fader = panel.GetChannel(kChannel).fader;
    EXPECT_EQ(fader->GetShown().value.GetHundredths(), -650);
    EXPECT_EQ(panel.GetChannel(kChannel).gainText->GetShownText(), "-6.5 dB");

    const std::size_t before = m_emulated->Received().size();
    const CIntRect knob = fader->GetKnobRect();
    const CIntPoint press((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    const CIntPoint up(press.x, press.y - 40);
    std::vector<CIntRect> dirty;
    panel.OnMouse(MOUSE_LBUTTONDOWN, &press, MK_LBUTTON, &dirty, 0);
    panel.OnMouse(MOUSE_MOVE, &up, MK_LBUTTON, &dirty, 0);
    panel.OnMouse(MOUSE_LBUTTONUP, &up, 0, &dirty, 0);
    const std::int32_t dragged = m_device->GetCurrentSettings().gains[kChannel].gain;
    ASSERT_GT(dragged, -650) << "the drag moved the gain up";
    // The gain goes as the output's gain-block frame, its payload led by the new gain; no parameter block goes.
    auto lastGainFrame = [&]() -> std::int32_t {
        std::int32_t last = 0;
        const auto received = m_emulated->Received();
        for (std::size_t i = before; i < received.size(); ++i) {
            const CEmuFrame& f = received[i].frame;
            if (f.index == kChannel && f.command == 0 && f.payload.size() >= 4)
                last = f.ValueAt(0);
        }
        return last;
    };
    ASSERT_TRUE(RunUntil([&] { return lastGainFrame() == dragged; })) << "the device never got the gain the drag set";
    const auto received = m_emulated->Received();
    for (std::size_t i = before; i < received.size(); ++i)
        EXPECT_NE(received[i].frame.command, 126) << "a whole parameter block";
}

TEST_F(X9PanelOnlineTest, PanelEditsAreKeptByTheDeviceAndShownAgainAfterGoingOfflineAndOnline)
{
    ConnectAndOpen();
    P& panel = Panel(m_device);
    const CIntRect knob = panel.GetChannel(kChannel).fader->GetKnobRect();
    const CIntPoint press((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    const CIntPoint down(press.x, press.y + 30);
    std::vector<CIntRect> dirty;
    panel.OnMouse(MOUSE_LBUTTONDOWN, &press, MK_LBUTTON, &dirty, 0);
    panel.OnMouse(MOUSE_MOVE, &down, MK_LBUTTON, &dirty, 0);
    panel.OnMouse(MOUSE_LBUTTONUP, &down, 0, &dirty, 0);
    const std::int32_t dragged = m_device->GetCurrentSettings().gains[kChannel].gain;
    ASSERT_LT(dragged, -650) << "the drag moved the gain down";
    // Typed into the EQ page, one field after the other as the user does: a peak band's gain and frequency, the
    // low-pass frequency. (Filter frames of one channel share their header, so a newer one waiting in the queue
    // replaces an older one; typing leaves the program time to send each.)
    panel.SelectChannel(kChannel);
    ShowPage(m_device, P::kPageEQ);
    const std::pair<CTextControl*, const char*> typed[] = {
        {panel.GetChannel(kChannel).bandGain[2], "4.5"},
        {panel.GetChannel(kChannel).bandFreq[2], "2500"},
        {panel.GetChannel(kChannel).lpFreq, "12000"},
    };
    for (const auto& [field, text] : typed) {
        field->ParseValueText(text);
        ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); })) << text;
    }
    // The device holds what the panel set, and only that changed on the output.
    CEmuX9Output expected = CEmuX9(kModel, {}, "Stage").Settings(0).outputs[kChannel - 2];
    expected.gain.gain = dragged;
    expected.bands[2].gain = 450;
    expected.bands[2].frequency = 250000;
    expected.lowPass.frequency = 1200000;
    const CEmuX9Output held = m_emu->Settings(0).outputs[kChannel - 2];
    EXPECT_EQ(held.gain, expected.gain);
    EXPECT_EQ(held.bands, expected.bands);
    EXPECT_EQ(held.lowPass, expected.lowPass);
    EXPECT_EQ(held.highPass, expected.highPass);

    // Offline, the program's copy is spoilt; reading the device again brings every edit back to the panel.
    m_online.Release();
    CX9Settings& program = m_device->GetCurrentSettings();
    program.gains[kChannel].gain = 0;
    program.OutputBand(kChannel - 2, 2).gain = 0;
    program.OutputBand(kChannel - 2, 2).frequency = 100000;
    program.outputLowPass[kChannel - 2].frequency = 2000000;
    m_online.Use(*m_device, *m_emulated);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] {
        return m_device->GetCurrentSettings().gains[kChannel].gain == dragged && m_online.Settle();
    })) << "the device was never read again";
    ShowPage(m_device, P::kPageMixer);
    EXPECT_EQ(panel.GetChannel(kChannel).fader->GetShown().value.GetHundredths(), dragged);
    ShowPage(m_device, P::kPageEQ);
    EXPECT_EQ(panel.GetChannel(kChannel).bandGain[2]->GetShownText(), "4.5 dB");
    EXPECT_EQ(panel.GetChannel(kChannel).bandFreq[2]->GetShownText(), "2.50kHz");
    EXPECT_EQ(panel.GetChannel(kChannel).lpFreq->GetShownText(), "12.0kHz");
}

TEST_F(X9PanelOnlineTest, AMeterReportRepaintsOnlyTheMeters)
{
    ConnectAndOpen();
    P& panel = Panel(m_device);
    // The device's own level report: 28 words, input A's level first.
    CEmuFrame report{-1, 0, 111, {}};
    for (std::size_t w = 0; w < CEmuX9::kMeterWords; ++w)
        EmuPutInt32(report.payload, w == 0 ? 1 << 22 : 0);
    m_window.Take();
    m_emulated->SendFrame(report);
    CMeterControl* meter = panel.GetChannel(0).meter;
    const float silent = meter->GetLevel();
    std::vector<CIntRect> dirty;
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& posted : m_window.Take())
            if (posted.id == WM_DEVICE_REPORT)
                for (const CParamValue& value : posted.values) {
                    m_core->ApplyParamToDevice(value, nullptr);
                    panel.OnParameterChanged(&value.GetAddress(), &dirty);
                    panel.OnOverlayParameterChanged(&value.GetAddress(), &dirty);
                }
        return meter->GetLevel() != silent;
    })) << "the meter never moved";
    // Every repainted rectangle lies in a level meter, a limiter meter or a compressor graph (which shows its
    // compressor's level); the moved meter's strip is among them.
    std::vector<CIntRect> meters;
    for (int ch = 0; ch < panel.ChannelCount(); ++ch) {
        const auto& c = panel.GetChannel(ch);
        for (const CBaseControl* control : std::initializer_list<const CBaseControl*>{c.meter, c.grMeter, c.compGraph})
            if (control != nullptr)
                meters.push_back(control->GetControlRect());
    }
    bool levelMeter = false;
    for (const CIntRect& r : dirty) {
        if (r.IsEmpty())
            continue;
        const bool inside = std::any_of(meters.begin(), meters.end(), [&](const CIntRect& m) {
            return r.left >= m.left && r.right <= m.right && r.top >= m.top && r.bottom <= m.bottom;
        });
        EXPECT_TRUE(inside) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
        const CIntRect a = meter->GetControlRect();
        levelMeter |= r.left >= a.left && r.right <= a.right && r.top >= a.top && r.bottom <= a.bottom;
    }
    EXPECT_TRUE(levelMeter);
}

TEST_F(X9PanelOnlineTest, ARightClickOnAStripOpensThatChannelsMenu)
{
    ConnectAndOpen();
    P& panel = Panel(m_device);
    const CFamilyClipboard& clipboard = m_core->GetClipboard(CX9Device::FAMILY_ID);
    ScopedModalScript script;
    script->ExpectPopupMenu(ChannelMenu::kIdBase + ChannelMenu::kCopyOutput);
    const CIntRect fader = panel.GetChannel(kChannel).fader->GetControlRect();
    const CIntPoint point(fader.left - 2, fader.top);
    std::vector<CIntRect> dirty;
    panel.OnMouse(MOUSE_RBUTTONDOWN, &point, 0, &dirty, 0);
    EXPECT_EQ(clipboard.kind, CFamilyClipboard::kOutputChannel);
    EXPECT_EQ(clipboard.secondChannel, kChannel);
}

} // namespace
