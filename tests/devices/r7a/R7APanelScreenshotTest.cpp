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
    static const char* const kNames[7] = {"routing", "eq", "deq", "geq", "presets", "system", "monitor"};
    Show(1000, 760);
    for (int page = 0; page < 7; ++page) {
        ShowPage(page);
        EXPECT_EQ(Panel().GetGraphics()->GetStatus(), Gdiplus::Ok) << kNames[page];
        if (const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
            std::filesystem::create_directories(dir);
            const std::string path =
                (std::filesystem::path(dir) / ("r7a-panel-" + std::string(kNames[page]) + ".png")).string();
            EXPECT_TRUE(Panel().GetMemoryDC()->SaveAsPng(path));
        }
    }
}

} // namespace
