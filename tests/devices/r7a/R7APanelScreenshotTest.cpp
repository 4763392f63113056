// Pictures of every page of the R7A panel, for a person to look at: written to SONDERA_SCREENSHOT_DIR when it
// names a folder. Each page must also paint without a failing drawing call.
#include "tests/devices/r7a/R7APanelFixture.h"

#include "controls/CGraphics.h"
#include "platform/CDC.h"

#include <cstdlib>
#include <filesystem>

namespace {

TEST_F(R7APanelTest, EveryPagePaintsWithoutAFailingDrawingCall)
{
    // The main page twice: its routing view, then its limiters view.
    struct Picture {
        const char* name;
        int page;
        int view;
    };
    const Picture pictures[] = {
        {"routing", 0, CR7AControlPanel::kViewRouting}, {"limiters", 0, CR7AControlPanel::kViewLimiters},
        {"eq", 1, CR7AControlPanel::kViewRouting},      {"deq", 2, CR7AControlPanel::kViewRouting},
        {"geq", 3, CR7AControlPanel::kViewRouting},     {"presets", 4, CR7AControlPanel::kViewRouting},
        {"system", 5, CR7AControlPanel::kViewRouting},  {"monitor", 6, CR7AControlPanel::kViewRouting}};
    // Stored presets, one of them current and changed since.
    for (const auto& [slot, name] : {std::pair{0, "Matinee"}, std::pair{4, "Evening Show"}}) {
        PresetStored(slot) = 1;
        PresetHeader(slot).SetName(name);
    }
    Info().currentPreset = 5 | CDeviceInfoRecord::kPresetChanged;
    Show(1000, 760);
    for (const Picture& picture : pictures) {
        Panel().SetMainView(picture.view);
        ShowPage(picture.page);
        EXPECT_EQ(Panel().GetGraphics()->GetStatus(), Gdiplus::Ok) << picture.name;
        if (const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
            std::filesystem::create_directories(dir);
            const std::string path =
                (std::filesystem::path(dir) / ("r7a-panel-" + std::string(picture.name) + ".png")).string();
            EXPECT_TRUE(Panel().GetMemoryDC()->SaveAsPng(path));
        }
    }
}

} // namespace
