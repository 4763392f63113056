// The R7B panel online against an emulated R7B on loopback: a drag on a fader reaches the device as the channel's
// gain-block frame, and the device's level report moves the meters of the page shown and no others.

#include "controls/CFaderControl.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "core/CCore.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "devices/r7b/panel/CR7BControlPanel.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/FloatingPanel.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kKey = 33;
constexpr std::int32_t kModel = 501;
constexpr std::array<std::uint8_t, 6> kMac = {0x02, 0x52, 0x37, 0x42, 0x00, 0x33};
constexpr int kLevelWords = 48;

class R7BPanelOnlineTest : public ::testing::Test {
protected:
    R7BPanelOnlineTest() : r7b(EmuInfoRecord(kModel, kMac, "Stage")), emulated(online.Emulate(r7b.InfoAnswer()))
    {
        emulated.SetRequestHandler(r7b.Handler());
        // The device runs the factory settings: every channel linked with itself, so an edit reaches it.
        CR7BSettings settings;
        CR7BPresetHeader header;
        r7b::SetDefaultSettings(settings, header, "Stage", false);
        std::vector<std::uint8_t> bytes(CR7BPresetHeader::kSize);
        header.WriteTo(bytes.data());
        r7b.SetHeader(0, bytes);
        for (int block = 0; block < r7b::kParameterBlocks; ++block) {
            std::vector<std::uint8_t> image(r7b::kBlockPayloadCapacity);
            image.resize(std::size_t(r7b::WriteParameterBlock(settings, block, image.data())));
            r7b.SetBlock(0, block, image);
        }
        core.SetMainWindow(&window);
        device = CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7BDevice>(&core, kModel, kKey, "Stage", CMACAddress(kMac.data())));
        online.Use(*device, emulated);
        panel = dynamic_cast<CR7BControlPanel*>(device->GetControlPanel());
        host.CreateTopLevel(nullptr, "R7B", 1000, 760);
    }
    ~R7BPanelOnlineTest() override
    {
        CCoreTestAccess::SetOnline(core, false);
        CloseFloating(core, *panel);
        online.Release();
        window.Take();
        core.SetMainWindow(nullptr);
    }

    // The yellow pixels right in the header, where a status text and its picture go (the device's name is drawn
    // at its left).
    int StatusPixels() const
    {
        const CIntRect header = panel->GetDeviceNameText()->GetControlRect();
        const CIntRect status(header.right - 150, header.top + 3, header.right - 3, header.bottom - 5);
        int count = 0;
        for (int y = status.top; y < status.bottom; ++y)
            for (int x = status.left; x < status.right; ++x) {
                const uint32_t p = panel->GetMemoryDC()->GetPixelARGB(x, y);
                count += ((p >> 16 & 0xFF) > 0xA0 && (p >> 8 & 0xFF) > 0xA0 && (p & 0xFF) < 0x60) ? 1 : 0;
            }
        return count;
    }

    // Reads the device and opens its panel on the page, as its floating window does.
    void ConnectAndOpen(int page)
    {
        online.Connect(core, 0);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
        ASSERT_TRUE(online.Settle());
        OpenFloating(core, *panel, host, 1000, 760);
        panel->ShowPage(page);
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
    // The device's answer to a poll: input 0 and output 0 at half scale, everything else silent; then the count of
    // faulty messages and the warning word.
    void SendLevelReport(std::int32_t warning = 0)
    {
        std::vector<std::int32_t> words(kLevelWords + 2, 0);
        words[kLevelWords + 1] = warning;
        words[0] = 1 << 22;  // input 0
        words[36] = 1 << 22; // output 0
        CEmuFrame frame;
        frame.command = DEVCMD_POLL;
        for (std::int32_t w : words)
            EmuPutInt32(frame.payload, w);
        emulated.SendFrame(frame);
    }

    FamilyOnline online;
    CEmuR7BDevice r7b;
    CEmulatedDevice& emulated;
    CCore core;
    RecordingWindow window;
    CHostWnd host;
    CR7BDevice* device = nullptr;
    CR7BControlPanel* panel = nullptr;
};

} // namespace

TEST_F(R7BPanelOnlineTest, AFaderDragReachesTheDeviceAsTheChannelsGainFrame)
{
    constexpr int kChannel = 10; // output 3
    ConnectAndOpen(CR7BControlPanel::kPageOutputs);
    CFaderControl* fader = panel->GetChannel(kChannel).fader;
    const int32_t before = device->m_settings.gains[kChannel].gain;

    const CIntRect knob = fader->GetKnobRect();
    const CIntPoint press((knob.left + knob.right) / 2 - panel->GetScrollX(),
                          (knob.top + knob.bottom) / 2 - panel->GetScrollY());
    const CIntPoint up(press.x, press.y - 40);
    std::vector<CIntRect> dirty;
    panel->OnMouse(MOUSE_LBUTTONDOWN, &press, MK_LBUTTON, &dirty, 0);
    panel->OnMouse(MOUSE_MOVE, &up, MK_LBUTTON, &dirty, 0);
    panel->OnMouse(MOUSE_LBUTTONUP, &up, 0, &dirty, 0);
    const int32_t dragged = device->m_settings.gains[kChannel].gain;
    ASSERT_GT(dragged, before) << "the drag moved the gain up";

    auto gainFrame = [&](const CEmuFrame& f) {
        return f.index == kChannel && f.subIndex == 0 && f.command == 0 && f.ValueAt(0) == dragged;
    };
    EXPECT_TRUE(FamilyOnline::RunUntil([&] { return emulated.CountReceived(gainFrame) > 0; }))
        << "the device never got the gain block's frame";
}

TEST_F(R7BPanelOnlineTest, ALevelReportMovesOnlyTheMetersOfTheShownPage)
{
    // With the System Monitor shown the report carries every channel; here only the panel asks for levels.
    core.SetRightPanel(nullptr);
    ConnectAndOpen(CR7BControlPanel::kPageInputs);
    CMeterControl* input = panel->GetChannel(0).meter;
    CMeterControl* output = panel->GetChannel(8).meter;
    const float silentInput = input->GetLevel();
    const float silentOutput = output->GetLevel();

    window.Take();
    SendLevelReport();
    ASSERT_TRUE(FamilyOnline::RunUntil([&] {
        ApplyReportedValues();
        return input->GetLevel() != silentInput;
    })) << "the input meter never moved";
    EXPECT_EQ(output->GetLevel(), silentOutput) << "the outputs are not on the page";

    panel->ShowPage(CR7BControlPanel::kPageOutputs);
    SendLevelReport();
    ASSERT_TRUE(FamilyOnline::RunUntil([&] {
        ApplyReportedValues();
        return output->GetLevel() != silentOutput;
    })) << "the output meter never moved once its page showed";
}

TEST_F(R7BPanelOnlineTest, TheHeaderTellsOfTheDevicesWarningWhileItIsOnline)
{
    ConnectAndOpen(CR7BControlPanel::kPageInputs);
    panel->SetStaticLayerCaching(false);
    auto yellow = [&] { return StatusPixels(); };
    panel->RedrawVisible();
    EXPECT_EQ(yellow(), 0);

    SendLevelReport(1);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->m_warningWord == 1; }));
    panel->RedrawVisible();
    EXPECT_GT(yellow(), 20) << "the warning's text and picture";

    online.Release();
    ASSERT_FALSE(device->IsOnline());
    panel->RedrawVisible();
    EXPECT_EQ(yellow(), 0) << "an offline device tells of nothing";
}

TEST_F(R7BPanelOnlineTest, TheHeaderTellsOfNewerFirmwareForTheDevice)
{
    CScratchFolder folder;
    WriteFile(folder.Path() / "ZKM61_newest.bin", FirmwareBytes(2048, 99000000));
    core.ScanFirmwareFolder(folder.Path());
    ConnectAndOpen(CR7BControlPanel::kPageInputs);
    panel->SetStaticLayerCaching(false);
    ASSERT_TRUE(device->IsFirmwareUpdateAvailable());
    panel->RedrawVisible();
    EXPECT_GT(StatusPixels(), 20) << "\"Firmware Update Available\" and its picture";

    online.Release();
    panel->RedrawVisible();
    EXPECT_EQ(StatusPixels(), 0) << "an offline device tells of nothing";
}
