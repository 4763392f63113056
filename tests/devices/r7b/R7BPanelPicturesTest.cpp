// Pictures of every page of the R7B panel of each model, online against an emulated device that runs the factory
// settings and reports its status, and again under a lock that withholds some views: for a person to look at,
// written to SONDERA_SCREENSHOT_DIR when it names a folder. Every picture must paint without a failing call.
#include "tests/devices/r7b/R7BOnlineFixture.h"
#include "tests/devices/r7b/R7BPanelPicture.h"

#include "controls/CButtonControl.h"
#include "devices/r7b/panel/CR7BControlPanel.h"
#include "platform/CHostWnd.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/devices/shared/FloatingPanel.h"

#include <string>
#include <vector>

namespace {

using C = CR7BControlPanel;

// The view the panel opens with.
constexpr int kWidth = 840;
constexpr int kHeight = 700;
// Withheld under the lock: the input compressors, the input EQ and the output delays.
constexpr std::uint32_t kWithheld = 0x200 | 0x8 | 0x80000;

class R7BPanelPicturesTest : public R7BOnlineFixture, public ::testing::WithParamInterface<std::int32_t> {
protected:
    R7BPanelPicturesTest() : R7BOnlineFixture(GetParam()) {}

    struct Page {
        int id;
        int channel;
        const char* name;
    };

    // Every page the model's header offers, with both sides of the EQ page.
    std::vector<Page> Pages(const C& panel) const
    {
        const std::vector<Page> all = {
            {C::kPageMixer, 0, "mixer"},
            {C::kPageInputs, 0, "inputs"},
            {C::kPageOutputs, 0, "outputs"},
            {C::kPageEQ, 0, "eq-input"},
            {C::kPageEQ, 9, "eq-output"},
            {C::kPageDEQ, 1, "deq"},
            {C::kPageMatrix, 0, "matrix"},
            {C::kPageNetworkIn, 0, "network-in"},
            {C::kPageNetworkOut, 0, "network-out"},
            {C::kPagePresets, 0, "presets"},
            {C::kPageSystem, 0, "system"},
            {C::kPageMonitor, 0, "monitor"},
        };
        std::vector<Page> shown;
        for (const Page& page : all)
            if (const CButtonControl* button = panel.GetPageButton(page.id); button != nullptr && button->IsVisible())
                shown.push_back(page);
        return shown;
    }

    void Render(C& panel, const std::string& suffix)
    {
        const std::vector<Page> pages = Pages(panel);
        ASSERT_GE(pages.size(), 8u) << "the header offers the model's pages";
        for (const Page& page : pages) {
            panel.ShowPage(page.id);
            panel.SelectChannel(page.channel);
            panel.ShowPage(page.id);
            panel.RedrawVisible();
            SaveR7BPanelPicture(panel, "r7b-panel-" + std::to_string(GetParam()) + "-" + page.name + suffix + "-96");
        }
    }
};

} // namespace

TEST_P(R7BPanelPicturesTest, EveryPageOfTheModelPaintsOnlineAndUnderARestrictedLock)
{
    ScopedScreenDpi dpi(96);
    HoldFactorySettings();
    r7b.SetNetworkName(true, 0, "Lectern");
    r7b.SetNetworkName(false, 2, "Stream");
    // Known from an earlier session, the firmware lets the session ask for the network channels' names.
    device->m_info.firmwareVersion = kFirmware;
    GoOnline();
    EXPECT_EQ(device->m_networkNames.inputs[0], "Lectern");
    EXPECT_EQ(device->m_networkNames.outputs[2], "Stream");
    std::vector<std::int32_t> status(CEmuR7BDevice::kStatusWords, 0);
    status.back() = 40712;
    r7b.SendStatusReport(status);
    ASSERT_TRUE(
        FamilyOnline::RunUntil([&] { return device->GetInformationText().find("40712") != std::string::npos; }));

    CHostWnd host;
    host.CreateTopLevel(nullptr, "R7B", kWidth, kHeight);
    C& panel = *dynamic_cast<C*>(device->GetControlPanel());
    OpenFloating(*core, panel, host, kWidth, kHeight);
    Render(panel, "");

    device->m_info.lockWord = 0x20000 | 4321;
    device->m_info.permissionMask = std::int32_t(kWithheld);
    const CIntRect client(0, 0, kWidth, kHeight);
    panel.Layout(&client);
    Render(panel, "-locked");
    CloseFloating(*core, panel);
}

INSTANTIATE_TEST_SUITE_P(Models, R7BPanelPicturesTest, ::testing::Values(506, 508, 521, 525),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return "Model" + std::to_string(info.param);
                         });
