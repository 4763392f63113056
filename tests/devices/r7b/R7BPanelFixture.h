#pragma once
// An offline R7B device (model 501 unless a test adds another) in a system model with its control panel, for the
// tests of the panel's construction, pages, layout and painting.

#include "tests/devices/r7b/R7BDeviceFixture.h"
#include "tests/devices/shared/FamilyPanel.h"

#include "devices/r7b/panel/CR7BControlPanel.h"

#include <vector>

class R7BPanelTest : public R7BDeviceTest {
public:
    R7BPanelTest() { CCoreTestAccess::SetOnline(core, false); }
    ~R7BPanelTest() override
    {
        FamilyPanelHost::Detach(device->GetControlPanel());
        for (CR7BDevice* d : others)
            FamilyPanelHost::Detach(d->GetControlPanel());
    }

    CR7BControlPanel& Panel(CR7BDevice* d = nullptr)
    {
        return *dynamic_cast<CR7BControlPanel*>((d ? d : device)->GetControlPanel());
    }
    // Another R7B device of the model, with its own panel.
    CR7BDevice* AddModel(std::int32_t model)
    {
        others.push_back(AddDevice(model, kKey + 1 + std::int32_t(others.size())));
        return others.back();
    }
    // Gives the panel the host and the size, which lays it out and paints it whole.
    void Show(int width, int height, CR7BDevice* d = nullptr) { panels.Show(Panel(d), width, height); }
    // Shows the page as the page buttons do: the page, then a repaint of everything.
    void ShowPage(int page, CR7BDevice* d = nullptr) { FamilyPanelHost::ShowPage(Panel(d), page); }
    static bool Visible(const CBaseControl* control) { return FamilyPanelHost::Visible(control); }

    FamilyPanelHost panels{"R7B panel"};
    std::vector<CR7BDevice*> others;
};
