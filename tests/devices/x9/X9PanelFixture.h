#pragma once
// Offline X9 devices in a system model with their real control panels shown in a host window, for the tests of the
// panel's construction, pages, layout and painting.

#include "tests/devices/shared/SwitchableDevice.h"
#include "tests/devices/x9/X9Fixture.h"
#include "tests/devices/shared/FamilyPanel.h"

#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "devices/x9/panel/CX9ControlPanel.h"
#include "devices/x9/panel/X9Views.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

// A firmware file of the shared header: magic, then the version with each byte's bits reversed at 20.
inline void WriteX9Firmware(const std::filesystem::path& path, std::uint32_t version)
{
    auto reversed = [](std::uint8_t b) {
        std::uint8_t r = 0;
        for (int i = 0; i < 8; ++i)
            r = std::uint8_t(r | (((b >> i) & 1) << (7 - i)));
        return r;
    };
    std::vector<char> bytes(64, 0);
    const unsigned char magic[4] = {0x7B, 0x8A, 0xFF, 0x00};
    std::memcpy(bytes.data(), magic, 4);
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(20 + i)] = char(reversed(std::uint8_t(version >> (8 * i))));
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// An X9 device whose online flag a test sets, with no connection.
using CSwitchableX9 = SwitchableDevice<CX9Device>;

class X9PanelTest : public X9Test {
public:
    X9PanelTest() { RegisterX9Views(CFamilyViewRegistry::Instance()); }
    ~X9PanelTest() override
    {
        for (CSwitchableX9* d : m_devices)
            if (d->GetPanel() != nullptr)
                FamilyPanelHost::Detach(d->GetPanel()->GetControlPanel());
    }

    // A device of the model with its panel; the sample rate is the device's default (96 kHz) unless given.
    CSwitchableX9* Make(std::int32_t model, std::int32_t rate = 96000)
    {
        auto made = std::make_unique<CSwitchableX9>(m_core.get(), model, 7 + m_made++, "X9",
                                                    Mac(std::uint8_t(m_devices.size() + 1)));
        CSwitchableX9* d = CCoreTestAccess::AddDevice(*m_core, std::move(made));
        m_devices.push_back(d);
        // A device makes its panel when first asked for; these are asked at once, as if shown.
        d->GetControlPanel();
        if (rate != d->GetSampleRate()) {
            d->GetInfo().sampleRate = rate;
            Panel(d).ApplySampleRate(rate);
        }
        return d;
    }
    // The device's panel, made now when it has none yet.
    static CX9ControlPanel& Panel(CX9Device* d)
    {
        d->GetControlPanel();
        return *dynamic_cast<CX9ControlPanel*>(d->GetPanel());
    }
    // Gives the panel the host and the size, which lays it out and paints it whole.
    void Show(CX9Device* d, int width, int height) { panels.Show(Panel(d), width, height); }
    static void ShowPage(CX9Device* d, int page) { FamilyPanelHost::ShowPage(Panel(d), page); }
    static bool Visible(const CBaseControl* control) { return FamilyPanelHost::Visible(control); }

    FamilyPanelHost panels{"X9 panel"};
    std::vector<CSwitchableX9*> m_devices;
};
