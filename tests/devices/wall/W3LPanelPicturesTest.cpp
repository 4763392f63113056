// Pictures of the W3L panel, one per editor group with the network settings open and a page naming a device
// missing from the system, at 96 and 144 dpi, for a person to look at: written to SONDERA_SCREENSHOT_DIR when it names a folder. Each also paints without a failing
// drawing call.

#include "controls/CGraphics.h"
#include "devices/wall/W3LParams.h"
#include "platform/CDC.h"
#include "tests/devices/wall/W3LPanelFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace w3l_test;

TEST_F(W3LPanelTest, EveryEditorGroupPaintsWithoutAFailingDrawingCall)
{
    matched->SetPresetStored(1, true);
    matched->SetPresetStored(4, true);
    unmatched->SetPresetStored(2, true);
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        SetScreenDpi(dpi);
        CW3LDevice* w = AddDevice(401, 30 + dpi);
        w->SetName("Foyer wall");
        auto preset = std::make_unique<CW3LPresetRecallItemData>("Scenes");
        preset->presets = {{Mac(0x20), 4, kMatched}};
        w->SetPage(0, std::move(preset));
        auto gain = std::make_unique<CW3LGainChangeItemData>("Levels");
        gain->gains = {Target(0x20, 301, 0, 4, 0, 0, kMatched), Target(0x20, 301, 1, 5, 2, 0, kMatched)};
        gain->minGain = -2000;
        gain->maxGain = 0;
        w->SetPage(1, std::move(gain));
        auto routing = std::make_unique<CW3LRoutingChangeItemData>("Mutes");
        routing->mutes = {Target(0x20, 301, 0, 1, 0, 1, kMatched), Target(0, 301, 0, 6, 0, 0, kUnmatched)};
        w->SetPage(2, std::move(routing));
        auto source = std::make_unique<CW3LSourceSelectItemData>("Inputs");
        source->outputs = {Target(0x20, 301, 0, 4, 0, 0, kMatched)};
        source->states = {{"Microphones", {Target(0x20, 301, 1, 4, 0, 0, kMatched)}}, {"Playback", {}}};
        w->SetPage(3, std::move(source));
        // A page naming a device that is no longer in the system: listed in yellow.
        auto gone = std::make_unique<CW3LPresetRecallItemData>("Removed amp");
        gone->presets = {{CMACAddress(0x02, 0x99, 0x00, 0x00, 0x00, 0x01), 2, 0}};
        w->SetPage(4, std::move(gone));
        Set(CParamValue(CParamAddress(w->GetKey(), -1, 0, W3L_PARAM_IP_ADVANCED, 0, 0), 1, PVT_BOOL));

        CW3LControlPanel& panel = PanelOf(*w);
        host.Show(panel, ScaleDpi(840), ScaleDpi(700));
        for (const char* name : {"preset", "gain", "routing", "source"}) {
            const int page = name[0] == 'p' ? 0 : name[0] == 'g' ? 1 : name[0] == 'r' ? 2 : 3;
            w->SetSelectedPage(page);
            panel.RefreshFromModel();
            panel.RedrawVisible();
            EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok) << name;
            if (const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
                std::filesystem::create_directories(dir);
                const std::string file = "w3l-panel-" + std::string(name) + "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(panel.GetMemoryDC()->SaveAsPng((std::filesystem::path(dir) / file).string()));
            }
        }
        FamilyPanelHost::Detach(&panel);
    }
}
