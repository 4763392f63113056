#pragma once
// A picture of the R7B panel's view for a person to look at: checked to have painted without a failing call, and
// written as NAME.png to SONDERA_SCREENSHOT_DIR when it names a folder.

#include "controls/CGraphics.h"
#include "devices/r7b/panel/CR7BControlPanel.h"
#include "platform/CDC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline void SaveR7BPanelPicture(CR7BControlPanel& panel, const std::string& name)
{
    EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok) << name;
    if (const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(panel.GetMemoryDC()->SaveAsPng((std::filesystem::path(dir) / (name + ".png")).string()));
    }
}
