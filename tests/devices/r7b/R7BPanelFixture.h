#pragma once
// An offline R7B device (model 501 unless a test adds another) in a system model with its control panel, for the
// tests of the panel's construction, pages, layout and painting.

#include "tests/devices/r7b/R7BDeviceFixture.h"
#include "tests/devices/shared/FamilyPanel.h"

#include "devices/r7b/panel/CR7BControlPanel.h"

#include <map>
#include <vector>

class R7BPanelTest : public R7BDeviceTest {
public:
    R7BPanelTest() { CCoreTestAccess::SetOnline(core, false); }
    ~R7BPanelTest() override
    {
        FamilyPanelHost::Detach(device->FindControlPanel());
        for (CR7BDevice* d : others)
            FamilyPanelHost::Detach(d->FindControlPanel());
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
    // The device of the model with its panel, made the first time a test asks (the fixture's own for its model):
    // cases that only look at a model's panel share one, since building a panel costs more than what they check.
    CR7BDevice* OfModel(std::int32_t model)
    {
        if (model == kModel)
            return device;
        CR7BDevice*& d = byModel[model];
        if (d == nullptr)
            d = AddModel(model);
        return d;
    }
    // Gives the panel the host and the size, which lays it out and paints it whole.
    void Show(int width, int height, CR7BDevice* d = nullptr) { panels.Show(Panel(d), width, height); }
    // Shows the page as the page buttons do: the page, then a repaint of everything.
    void ShowPage(int page, CR7BDevice* d = nullptr) { FamilyPanelHost::ShowPage(Panel(d), page); }
    static bool Visible(const CBaseControl* control) { return FamilyPanelHost::Visible(control); }

    FamilyPanelHost panels{"R7B panel"};
    std::vector<CR7BDevice*> others;
    std::map<std::int32_t, CR7BDevice*> byModel;
};
