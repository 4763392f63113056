// The R7C panel online against an emulated R7C on loopback: a fader drag reaches the device as the gain block's
// frame and the panel shows the value, the edit survives going offline and online again, level values repaint
// only meters, and dragging a module tile queues one preset information frame per swap.

#include "comm/CDeviceMessage.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/devices/r7c/R7CPanelOnlineFixture.h"

#include <gtest/gtest.h>

namespace {

using C = CR7CControlPanel;
using Page = CR7CPanelState;

constexpr std::int32_t kPresetInfoCommand = 125;

struct PanelWireFrame {
    std::int32_t index;
    std::int32_t subIndex;
    std::int32_t command;
    std::vector<std::uint8_t> payload;
    bool operator==(const PanelWireFrame&) const = default;
};

class R7CPanelOnlineTest : public R7CPanelOnlineFixture {
protected:
    // Shown and online, with what the session start sent already taken.
    C& ConnectAndShow(bool keepsWhatIsSent = true)
    {
        C& panel = Start(keepsWhatIsSent);
        TakeFrames();
        return panel;
    }
    // Every frame the emulated device read since the last call, keep-alives and polls left out.
    std::vector<PanelWireFrame> TakeReceived()
    {
        std::vector<PanelWireFrame> frames;
        for (const CEmuFrame& f : TakeFrames())
            frames.push_back({f.index, f.subIndex, f.command, f.payload});
        return frames;
    }
    static void Mouse(C& panel, int32_t type, CIntPoint point, UINT flags)
    {
        std::vector<CIntRect> dirty;
        panel.OnMouse(type, &point, flags, &dirty, 0);
    }
};

} // namespace

TEST_F(R7CPanelOnlineTest, AFaderDragReachesTheDeviceAndSurvivesGoingOfflineAndOnline)
{
    ScopedScreenDpi dpi(96);
    C& panel = ConnectAndShow();
    const CDSPControlPanel::ChannelControls& c = panel.GetChannel(0);
    const std::string before = c.gainText->GetShownText();
    CGainObj copy = m_device->GetCurrentSettings().inputs[0].gain;

    const CIntRect knob = c.fader->GetKnobRect();
    const CIntPoint press((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    Mouse(panel, MOUSE_LBUTTONDOWN, press, MK_LBUTTON);
    Mouse(panel, MOUSE_MOVE, CIntPoint(press.x, press.y - 40), MK_LBUTTON);
    Mouse(panel, MOUSE_LBUTTONUP, CIntPoint(press.x, press.y - 40), 0);
    const std::int32_t dragged = m_device->GetCurrentSettings().inputs[0].gain.gain;
    ASSERT_GT(dragged, copy.gain) << "the drag moved the gain up";

    const std::unique_ptr<CDeviceMessage> frame =
        copy.SetValue(CParamValue(CParamAddress(m_device->GetKey(), 0, 0, 0, 0, 0), dragged), true, nullptr);
    ASSERT_NE(frame, nullptr);
    const PanelWireFrame expected{
        frame->GetIndex(), frame->GetSubIndex(), frame->GetCommand(),
        std::vector<std::uint8_t>(frame->GetPayload(), frame->GetPayload() + frame->GetLength())};
    const std::vector<PanelWireFrame> received = TakeReceived();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), expected);
    panel.RefreshPage();
    EXPECT_NE(c.gainText->GetShownText(), before);
    const std::string shown = c.gainText->GetShownText();

    m_online.Release();
    EXPECT_FALSE(m_device->IsOnline());
    Connect();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_device->GetCurrentSettings().inputs[0].gain.gain, dragged);
    panel.RefreshPage();
    EXPECT_EQ(c.gainText->GetShownText(), shown);
}

TEST_F(R7CPanelOnlineTest, LevelValuesRepaintOnlyMeters)
{
    ScopedScreenDpi dpi(96);
    C& panel = ConnectAndShow();
    m_device->GetPanelState().selectedChannel = 9;
    panel.ShowPage(Page::kOutputProc);
    std::vector<CIntRect> dirty;
    for (int ch : {1, 9}) {
        const CParamValue level(CParamAddress(m_device->GetKey(), ch, 7, 0, 0, 0), -1200);
        m_core->ApplyParamToDevice(level, nullptr);
        panel.OnOverlayParameterChanged(&level.GetAddress(), &dirty);
        const CParamValue reduction(CParamAddress(m_device->GetKey(), ch, 8, 0, 0, 0), 600);
        m_core->ApplyParamToDevice(reduction, nullptr);
        panel.OnOverlayParameterChanged(&reduction.GetAddress(), &dirty);
    }
    ASSERT_FALSE(dirty.empty()) << "the shown output's meters moved";
    const CDSPControlPanel::ChannelControls& c = panel.GetChannel(9);
    for (const CIntRect& r : dirty) {
        if (r.Width() == 0 || r.Height() == 0)
            continue;
        auto inside = [&](const CBaseControl* meter) {
            const CIntRect m = meter->GetRedrawRect();
            return r.left >= m.left && r.right <= m.right && r.top >= m.top && r.bottom <= m.bottom;
        };
        EXPECT_TRUE(inside(c.meter) || inside(c.grMeter))
            << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }
}

TEST_F(R7CPanelOnlineTest, DraggingAModuleTileQueuesOnePresetInformationPerSwap)
{
    ScopedScreenDpi dpi(96);
    C& panel = ConnectAndShow(false);
    ASSERT_GE(m_device->GetLoadedModuleCount(), 3);
    panel.ShowPage(Page::kModules);
    auto& map = m_device->GetCurrentHeader().routingMap;
    const auto original = map;
    // Tiles are (840 - 54) / 8 = 98 wide, 6 apart, from x 6 and y 70; the press lands beside the tile's controls.
    auto tile = [](int i) { return CIntPoint(6 + i * 104 + 10, 300); };

    Mouse(panel, MOUSE_LBUTTONDOWN, tile(0), MK_LBUTTON);
    Mouse(panel, MOUSE_MOVE, tile(0), MK_LBUTTON); // onto its own place: nothing
    Mouse(panel, MOUSE_MOVE, tile(1), MK_LBUTTON);
    Mouse(panel, MOUSE_MOVE, tile(2), MK_LBUTTON);
    Mouse(panel, MOUSE_LBUTTONUP, tile(2), 0);
    Mouse(panel, MOUSE_MOVE, tile(3), 0); // released: nothing
    EXPECT_EQ(map[2], original[0]);
    EXPECT_EQ(map[0], original[1]);
    EXPECT_EQ(map[1], original[2]);
    std::vector<std::int32_t> commands;
    for (const PanelWireFrame& f : TakeReceived())
        commands.push_back(f.command);
    EXPECT_EQ(commands, std::vector<std::int32_t>({kPresetInfoCommand, kPresetInfoCommand}));

    // A slot the map no longer lists has no place to swap from: the drag changes nothing.
    const auto kept = map;
    Mouse(panel, MOUSE_LBUTTONDOWN, tile(0), MK_LBUTTON);
    const std::uint8_t dragged = map[0];
    map[0] = 255;
    const auto withoutIt = map;
    Mouse(panel, MOUSE_MOVE, tile(4), MK_LBUTTON);
    Mouse(panel, MOUSE_LBUTTONUP, tile(4), 0);
    EXPECT_EQ(map, withoutIt);
    EXPECT_TRUE(TakeReceived().empty());
    map[0] = dragged;
    EXPECT_EQ(map, kept);
}
