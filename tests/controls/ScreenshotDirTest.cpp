// The pictures the tests write for a person to look at go into the folder SONDERA_SCREENSHOT_DIR names, made when it
// does not exist yet, so that what a picture test writes never depends on which test ran before it.
#include "tests/controls/ScreenshotDir.h"

#include "tests/controls/ValueControlFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using valuefixture::ValueControlTest;

TEST_F(ValueControlTest, APictureGoesIntoTheNamedFolderMadeWhenMissingAndNowhereWhenNoneIsNamed)
{
    CScratchFolder scratch;
    const std::filesystem::path missing = scratch / "pictures" / "new";
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        bool folderThere;
        bool written;
    };
    const Case cases[] = {
        {"a folder not made yet", missing.string(), false, true},
        {"a folder there already", missing.string(), true, true},
        {"an empty name", std::string(), false, false},
        {"no variable", std::nullopt, false, false},
    };
    panel.Resize(120, 80, CDC::GetScreenDC());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        if (c.variable)
            environment.Set("SONDERA_SCREENSHOT_DIR", *c.variable);
        else
            environment.Unset("SONDERA_SCREENSHOT_DIR");
        std::filesystem::remove_all(scratch.Path() / "pictures");
        if (c.folderThere)
            std::filesystem::create_directories(missing);
        SaveScreenshot(panel, "blank");
        EXPECT_EQ(std::filesystem::is_regular_file(missing / "blank.png"), c.written);
        EXPECT_EQ(ScreenshotFolder().empty(), !c.written);
    }
}

} // namespace
