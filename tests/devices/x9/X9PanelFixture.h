#pragma once
// Offline X9 devices in a system model with their real control panels shown in a host window, for the tests of the
// panel's construction, pages, layout and painting.

#include "tests/devices/x9/X9Fixture.h"
#include "tests/devices/shared/FamilyPanel.h"

#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "devices/x9/panel/CX9ControlPanel.h"
#include "devices/x9/panel/X9Views.h"

#include <vector>

class X9PanelTest : public X9Test {
public:
    X9PanelTest() { RegisterX9Views(CFamilyViewRegistry::Instance()); }
    ~X9PanelTest() override
    {
        for (CX9Device* d : m_devices)
            if (d->GetPanel() != nullptr)
                FamilyPanelHost::Detach(d->GetPanel()->GetControlPanel());
    }

    // A device of the model with its panel; the sample rate is the device's default (96 kHz) unless given.
    CX9Device* Make(std::int32_t model, std::int32_t rate = 96000)
    {
        CX9Device* d = Add(model, std::uint8_t(m_devices.size() + 1));
        m_devices.push_back(d);
        if (rate != d->GetSampleRate()) {
            d->GetInfo().sampleRate = rate;
            Panel(d).ApplySampleRate(rate);
        }
        return d;
    }
    static CX9ControlPanel& Panel(CX9Device* d) { return *dynamic_cast<CX9ControlPanel*>(d->GetPanel()); }
    // Gives the panel the host and the size, which lays it out and paints it whole.
    void Show(CX9Device* d, int width, int height) { panels.Show(Panel(d), width, height); }
    static void ShowPage(CX9Device* d, int page) { FamilyPanelHost::ShowPage(Panel(d), page); }
    static bool Visible(const CBaseControl* control) { return FamilyPanelHost::Visible(control); }

    FamilyPanelHost panels{"X9 panel"};
    std::vector<CX9Device*> m_devices;
};
