/*
 * Checks that RenderPanelToPng writes a PNG of the requested size holding the panel's pixels. It
 * also checks that DumpPanelPng writes only when SONDERA_PANEL_PNG_DIR names a folder, and that an
 * unshown panel renders at its preferred size.
 */
#include "tests/support/PanelPng.h"

#include "platform/Bitmap.h"
#include "tests/controls/TestPanel.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Loads the whole file on each call and returns one pixel as a packed ARGB value.
uint32_t PngPixel(const std::string& path, int x, int y)
{
    Gdiplus::Bitmap image(path);
    Gdiplus::Color colour;
    image.GetPixel(x, y, &colour);
    return colour.GetValue();
}

TEST(PanelPng, RendersWhatThePanelShowsIntoAFile)
{
    CScratchFolder folder;
    TestPanel panel;
    panel.Add({10, 10, 40, 30}, CParamAddress(), {.argb = 0xFFFF0000});
    const std::string path = (folder / "panel.png").string();
    ASSERT_TRUE(RenderPanelToPng(panel, 120, 80, path));

    Gdiplus::Bitmap image(path);
    EXPECT_EQ(image.GetWidth(), 120u);
    EXPECT_EQ(image.GetHeight(), 80u);
    EXPECT_EQ(PngPixel(path, 20, 20), 0xFFFF0000u);
    // A point outside the red control must show the panel's background colour.
    EXPECT_EQ(PngPixel(path, 100, 70), 0xFF141464u);
}

TEST(PanelPng, DumpWritesOnlyWhenAFolderIsNamed)
{
    CScratchFolder folder;
    TestPanel panel;
    panel.SetPreferredSize(64, 48);
    panel.Add({0, 0, 10, 10});
    ScopedEnvironment env;
    env.Unset("SONDERA_PANEL_PNG_DIR");
    // With the variable unset, an empty path comes back and the scratch folder stays empty.
    EXPECT_EQ(DumpPanelPng(panel, "quiet"), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    env.Set("SONDERA_PANEL_PNG_DIR", (folder / "shots").string());
    const std::string path = DumpPanelPng(panel, "small");
    EXPECT_EQ(path, (folder / "shots" / "small.png").string());
    EXPECT_EQ(Gdiplus::Bitmap(path).GetWidth(), 64u) << "a panel never shown renders at its preferred size";
}

} // namespace
