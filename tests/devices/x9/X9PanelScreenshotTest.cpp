// Pictures of every page of two 2-output X9 panels (one whose accent is its background) and a 4-output one at 96
// and 144 dpi, for a person to look at: written to SONDERA_SCREENSHOT_DIR when it names a folder. Each page must
// also paint without a failing drawing call.
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/CGraphics.h"
#include "platform/CDC.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST_F(X9PanelTest, EveryPageOfEachModelPaintsWithoutAFailingDrawingCall)
{
    const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR");
    const bool write = dir != nullptr && *dir != 0;
    static const char* const kPages[] = {"mixer", "eq", "deq"};
    for (const int dpi : {96, 144}) {
        ScopedScreenDpi screen(dpi);
        for (const std::int32_t model : {203, 219, 226}) {
            // 48 kHz, so that the DEQ page is offered; two stored presets, the second current and changed since.
            CX9Device* d = Make(model, 48000);
            for (const auto& [slot, name] : {std::pair{0, "Matinee"}, std::pair{1, "Evening Show"}}) {
                d->SetPresetValid(slot, true);
                d->GetPresetHeader(slot)->SetName(name);
            }
            d->SetCurrentPresetByte(1 | CX9Device::kPresetChanged);
            d->GetInfo().firmwareVersion = 10 * 10000000 + 20 * 100000 + 3 * 1000 + 45;
            Show(d, 1000 * dpi / 96, 760 * dpi / 96);
            for (int page = 0; page < 3; ++page) {
                if (page > 0)
                    Panel(d).SelectChannel(page == 1 ? 0 : d->GetInputCount());
                ShowPage(d, page);
                EXPECT_EQ(Panel(d).GetGraphics()->GetStatus(), Gdiplus::Ok) << model << " " << kPages[page];
                if (!write)
                    continue;
                std::filesystem::create_directories(dir);
                const std::string name =
                    "x9-" + std::to_string(model) + "-" + kPages[page] + "-" + std::to_string(dpi) + "dpi.png";
                EXPECT_TRUE(Panel(d).GetMemoryDC()->SaveAsPng((std::filesystem::path(dir) / name).string()));
            }
        }
    }
}

} // namespace
