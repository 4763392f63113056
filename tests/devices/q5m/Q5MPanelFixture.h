#pragma once
// Offline Q5M devices in a system model with their control panels, shown in a host window, for the tests of the
// panel's construction, pages, layout and painting.

#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/devices/shared/FamilyPanel.h"

#include "devices/q5m/panel/CQ5MControlPanel.h"
#include "devices/q5m/panel/Q5MViews.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"

#include <vector>

class Q5MPanelTest : public Q5MTest {
public:
    Q5MPanelTest() { RegisterQ5MViews(CFamilyViewRegistry::Instance()); }
    ~Q5MPanelTest() override
    {
        for (CQ5MDevice* d : made)
            FamilyPanelHost::Detach(d->FindControlPanel());
    }

    // An offline device of the model with its panel.
    CQ5MDevice* Make(std::int32_t model)
    {
        CQ5MDevice* d = Add(model, std::uint8_t(made.size() + 1));
        made.push_back(d);
        return d;
    }
    static CQ5MControlPanel& Panel(CQ5MDevice* d) { return *dynamic_cast<CQ5MControlPanel*>(d->GetControlPanel()); }
    // Gives the panel the host and the size, which lays it out and paints it whole.
    void Show(CQ5MDevice* d, int width, int height) { panels.Show(Panel(d), width, height); }
    // Shows the page as the page buttons' commands do: the page, then a repaint of everything.
    static void ShowPage(CQ5MDevice* d, int page) { FamilyPanelHost::ShowPage(Panel(d), page); }
    // Locks the device with restricted panel access and the permission bits set.
    static void Restrict(CQ5MDevice* d, std::uint32_t permissions)
    {
        d->GetInfo().lockWord = 0x1234 | CDSPDevice::kRestrictedAccess;
        d->GetInfo().permissionWord = permissions;
    }
    static bool Visible(const CBaseControl* control) { return FamilyPanelHost::Visible(control); }

    FamilyPanelHost panels{"Q5M panel"};
    std::vector<CQ5MDevice*> made;
};
