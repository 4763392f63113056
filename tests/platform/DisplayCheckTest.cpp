// Whether the program can find a display before it builds the application: without one it says so and ends,
// instead of letting the toolkit abort and leave a crash report.
#include "platform/CPlatformApp.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DisplayCheck, ADisplayIsFoundOnlyWhereTheChosenPlatformHasOne)
{
    const struct {
        const char* platform; // QT_QPA_PLATFORM; null: unset
        const char* display;
        const char* wayland;
        std::vector<std::string> arguments;
        bool found;
    } cases[] = {
        {nullptr, nullptr, nullptr, {}, false}, // `make run` over ssh or from a console
        {nullptr, "", "", {}, false},
        {nullptr, ":0", nullptr, {}, true},
        {nullptr, nullptr, "wayland-0", {}, true},
        {"offscreen", nullptr, nullptr, {}, true},
        {"xcb", nullptr, "wayland-0", {}, false},
        {"xcb", ":1", nullptr, {}, true},
        {"wayland", ":0", nullptr, {}, false},
        {"wayland-egl", nullptr, "wayland-0", {}, true},
        {"", nullptr, nullptr, {"-platform", "offscreen:fontengine=freetype"}, true},
        {"offscreen", ":0", nullptr, {"-platform", "xcb"}, true},
        {"offscreen", nullptr, nullptr, {"-platform", "xcb"}, false},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        auto put = [&](const char* name, const char* value) {
            if (value)
                environment.Set(name, value);
            else
                environment.Unset(name);
        };
        put("QT_QPA_PLATFORM", c.platform);
        put("DISPLAY", c.display);
        put("WAYLAND_DISPLAY", c.wayland);
        std::vector<std::string> words{"sondera"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        EXPECT_EQ(CPlatformApp::HasDisplay(int(words.size()), argv.data()), c.found)
            << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-") << " "
            << (c.wayland ? c.wayland : "-") << " " << c.arguments.size();
    }
}

} // namespace
