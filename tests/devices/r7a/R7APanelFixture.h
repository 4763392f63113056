#pragma once
// An offline R7A device in a system model with its control panel shown in a host window, for the tests of the
// panel's construction, pages, layout and painting.

#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/devices/shared/FamilyPanel.h"

#include "devices/r7a/panel/CR7AControlPanel.h"

class R7APanelTest : public R7ADeviceTest {
public:
    R7APanelTest() { CCoreTestAccess::SetOnline(core, false); }
    ~R7APanelTest() override
    {
        for (CR7ADevice* d : {device, other})
            if (d != nullptr)
                FamilyPanelHost::Detach(d->FindControlPanel());
    }

    CR7AControlPanel& Panel(CR7ADevice* d = nullptr)
    {
        return *dynamic_cast<CR7AControlPanel*>((d ? d : device)->GetControlPanel());
    }
    // A second R7A device of the model, with its own panel.
    CR7ADevice* AddModel(std::int32_t model)
    {
        const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x41, 0x00, std::uint8_t(model & 0xFF)};
        other = CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7ADevice>(&core, model, kKey + 1, "Other", CMACAddress(mac), nullptr));
        return other;
    }
    // Gives the panel the host and the size, which lays it out and paints it whole.
    void Show(int width, int height, CR7ADevice* d = nullptr) { panels.Show(Panel(d), width, height); }
    // Shows the page as the page buttons' commands do: the page, then a repaint of everything.
    void ShowPage(int page, CR7ADevice* d = nullptr) { FamilyPanelHost::ShowPage(Panel(d), page); }
    static bool Visible(const CBaseControl* control) { return FamilyPanelHost::Visible(control); }

    FamilyPanelHost panels{"R7A panel"};
    CR7ADevice* other = nullptr;
};
