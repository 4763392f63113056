#pragma once
// Offline R7C devices in a system model with their real control panels shown in a host window, for the tests of
// the panel's construction, pages, binding, layout and painting.

#include "tests/devices/shared/FamilyPanel.h"
#include "tests/devices/shared/FamilyModelTest.h"
#include "tests/devices/shared/SwitchableDevice.h"

#include "core/CFamilyViews.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/CR7CControlPanel.h"
#include "devices/r7c/panel/R7CViews.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// An R7C device whose online flag a test sets, with no connection.
using CSwitchableR7C = SwitchableDevice<CR7CDevice>;

class R7CPanelTest : public FamilyModelTest<CSwitchableR7C> {
public:
    R7CPanelTest() : FamilyModelTest("Stage", {0x02, 0x52, 0x43}, 21)
    {
        RegisterR7CViews(CFamilyViewRegistry::Instance());
    }
    ~R7CPanelTest() override
    {
        for (CSwitchableR7C* d : m_shown)
            FamilyPanelHost::Detach(d->GetPanel()->GetControlPanel());
    }

    // A device with its panel, shown at the size given (the panel is made at the screen's resolution then).
    // Its MAC address ends in `macLast`, else in its number.
    CSwitchableR7C* MakeShown(int width = 840, int height = 700, int macLast = -1)
    {
        CSwitchableR7C* d = Add(CR7CDevice::kModel, std::uint8_t(macLast >= 0 ? macLast : int(m_shown.size()) + 1));
        m_shown.push_back(d);
        panels.Show(Panel(d), width, height);
        return d;
    }
    // The device's panel, made now when it has none yet.
    static CR7CControlPanel& Panel(CR7CDevice* d)
    {
        d->GetControlPanel();
        return *dynamic_cast<CR7CControlPanel*>(d->GetPanel());
    }
    static bool Visible(const CBaseControl* control) { return FamilyPanelHost::Visible(control); }
    // How many pixels of the rectangle are drawn brighter than the panel's grey: the pages' text is white.
    static int BrightPixels(CR7CControlPanel& panel, const CIntRect& r)
    {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const std::uint32_t argb = panel.GetMemoryDC()->GetPixelARGB(x, y);
                if (((argb >> 16) & 0xFF) > 0xC0 && ((argb >> 8) & 0xFF) > 0xC0 && (argb & 0xFF) > 0xC0)
                    ++count;
            }
        return count;
    }
    // Locked with a PIN and restricted panel access, with the permission bits given.
    static void Restrict(CR7CDevice* d, std::uint32_t permissions)
    {
        d->m_info.lockWord = 0x20000 | 1234;
        d->m_info.permissionWord = permissions;
    }
    // Sends a device-level event as a control of the panel would.
    void Event(CR7CDevice* d, std::int32_t id, std::int32_t value = 1, std::int32_t word2 = 0, std::int32_t sub = 0)
    {
        std::vector<CIntRect> dirty;
        m_core->SetParamValue(CParamValue(CParamAddress(d->GetKey(), -1, word2, id, sub, 0), value, PVT_INDEX),
                              CParamChange{.dirtyRects = &dirty});
    }
    // Writes the view as a PNG when SONDERA_SCREENSHOT_DIR names a folder.
    static void SavePicture(CR7CControlPanel& panel, const std::string& name)
    {
        if (const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(panel.GetMemoryDC()->SaveAsPng((std::filesystem::path(dir) / (name + ".png")).string()));
        }
    }

    FamilyPanelHost panels{"R7C panel"};
    std::vector<CSwitchableR7C*> m_shown;
};
