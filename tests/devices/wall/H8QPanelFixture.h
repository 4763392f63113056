#pragma once
// An online H8Q with its real control panel shown offscreen, in a system that also holds R7A processors whose
// presets, gains and mutes the pane editors offer: one with a MAC (key 20) and one not yet matched to a real device
// (key 21, all-zero MAC). Clicks go through the panel as the host window passes them.

#include "controls/CBaseControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/panel/CH8QControlPanel.h"
#include "tests/devices/shared/FamilyPanel.h"
#include "tests/devices/wall/H8QCommandFixture.h"

#include <memory>
#include <string>

class H8QPanelTest : public H8QCommandTest {
public:
    static constexpr std::int32_t kMatched = 20;
    static constexpr std::int32_t kUnmatched = 21;

    H8QPanelTest()
    {
        SetScreenDpi(96);
        matched = AddR7A(kMatched, CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, 0x20));
        unmatched = AddR7A(kUnmatched, CMACAddress());
    }
    ~H8QPanelTest() override
    {
        for (CDevice* d : core.GetDevices())
            FamilyPanelHost::Detach(d->FindControlPanel());
        SetScreenDpi(96);
    }

    CR7ADevice* AddR7A(std::int32_t key, const CMACAddress& mac)
    {
        return CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7ADevice>(&core, 301, key, "Amp" + std::to_string(key), mac, nullptr));
    }
    static CH8QControlPanel& PanelOf(CH8QDevice& d) { return *dynamic_cast<CH8QControlPanel*>(d.GetControlPanel()); }
    CH8QControlPanel& Panel() { return PanelOf(*device); }
    void Show(int width = 840, int height = 700) { host.Show(Panel(), width, height); }
    // Pages of the pane kinds, as the pane menu adds them, the first one selected.
    void MakePanes(const std::vector<std::int32_t>& commands)
    {
        AddPanes(int(commands.size()), commands);
        Select(0);
    }
    void Select(std::int32_t page) { Command(WALL_PARAM_SELECTED_PAGE, page); }
    template <class Pane>
    Pane& PaneAt(std::int32_t page)
    {
        return *dynamic_cast<Pane*>(device->GetPane(device->GetItemSlotWord(page) >> 24));
    }
    // A press and a release at a point of the panel, as the host passes them.
    void ClickAt(CIntPoint p)
    {
        std::vector<CIntRect> dirty;
        Panel().OnMouse(MOUSE_LBUTTONDOWN, &p, 0, &dirty, 0);
        Panel().OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
    }
    void Click(const CBaseControl* control)
    {
        const CIntRect r = control->GetControlRect();
        ClickAt(CIntPoint(r.left + r.Width() / 2, r.top + r.Height() / 2));
    }
    template <class List>
    void ClickRow(const List* list, std::int32_t row)
    {
        const CIntRect r = list->GetRowRect(row);
        ClickAt(CIntPoint(r.left + 4, r.top + r.Height() / 2));
    }

    CR7ADevice* matched = nullptr;
    CR7ADevice* unmatched = nullptr;
    FamilyPanelHost host{"H8Q panel"};
};
