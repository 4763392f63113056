#pragma once
// Offline ZKN52 devices in a system model with their real control panels shown in a host window, for the tests of
// the panel's construction, pages, layout and painting.

#include "tests/devices/shared/FamilyPanel.h"
#include "tests/devices/shared/SwitchableDevice.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"

#include "core/CFamilyViews.h"
#include "devices/zkn52/panel/CZKN52ControlPanel.h"
#include "devices/zkn52/panel/ZKN52Views.h"

#include "tests/support/CScratchFolder.h"

#include <cstring>
#include <fstream>
#include <vector>

// A ZKN52 device whose online flag a test sets, with no connection.
using CSwitchableZKN52 = SwitchableDevice<CZKN52Device>;

class ZKN52PanelTest : public ZKN52Test {
public:
    ZKN52PanelTest() { RegisterZKN52Views(CFamilyViewRegistry::Instance()); }
    ~ZKN52PanelTest() override
    {
        for (CSwitchableZKN52* d : m_devices)
            if (d->GetPanel() != nullptr)
                FamilyPanelHost::Detach(d->GetPanel()->GetControlPanel());
    }

    // A device of the model with its panel; its MAC address ends in `macLast`, else in its number.
    CSwitchableZKN52* Make(std::int32_t model, int macLast = -1)
    {
        const auto last = std::uint8_t(macLast >= 0 ? macLast : int(m_devices.size()) + 1);
        auto made = std::make_unique<CSwitchableZKN52>(m_core.get(), model, 11 + m_made++, "Hall", Mac(last));
        CSwitchableZKN52* d = CCoreTestAccess::AddDevice(*m_core, std::move(made));
        m_devices.push_back(d);
        d->GetControlPanel();
        return d;
    }
    // The device's panel, made now when nothing asked for it before.
    static CZKN52ControlPanel& Panel(CZKN52Device* d)
    {
        d->GetControlPanel();
        return *dynamic_cast<CZKN52ControlPanel*>(d->GetPanel());
    }
    // Gives the panel the host and the size, which lays it out and paints it whole.
    void Show(CZKN52Device* d, int width, int height) { panels.Show(Panel(d), width, height); }
    static void ShowPage(CZKN52Device* d, int page) { FamilyPanelHost::ShowPage(Panel(d), page); }
    static bool Visible(const CBaseControl* control) { return FamilyPanelHost::Visible(control); }
    // Locked with a PIN and restricted panel access, with the permission bits given.
    static void Restrict(CZKN52Device* d, std::uint32_t permissions)
    {
        d->GetInfo().lockWord = 0x20000 | 1234;
        d->GetInfo().permissions = std::int32_t(permissions);
    }

    // The system knows a ZKN52 firmware file of the version: the shared header (magic, then the version with each
    // byte's bits reversed at 20) in a scratch folder the system scans.
    void KnowFirmware(std::uint32_t version)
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
        std::ofstream(firmware / "ZKN52_new.bin", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        m_core->ScanFirmwareFolder(firmware.Path());
    }

    CScratchFolder firmware;
    FamilyPanelHost panels{"ZKN52 panel"};
    std::vector<CSwitchableZKN52*> m_devices;
};
