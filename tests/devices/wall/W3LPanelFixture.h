#pragma once
// A W3L with its real control panel shown offscreen, in a system that also holds R7A processors whose presets,
// gains and mutes the page editors offer: one with a MAC (key 20) and one not yet matched to a real device (key
// 21, all-zero MAC). Clicks go through the panel as the host window passes them.

#include "controls/CBaseControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/wall/panel/CW3LControlPanel.h"
#include "tests/devices/shared/FamilyPanel.h"
#include "tests/devices/wall/W3LFixture.h"

#include <string>

class W3LPanelTest : public W3LTest {
public:
    static constexpr std::int32_t kMatched = 20;
    static constexpr std::int32_t kUnmatched = 21;

    W3LPanelTest()
    {
        SetScreenDpi(96);
        matched = AddR7A(kMatched, w3l_test::Mac(0x20));
        unmatched = AddR7A(kUnmatched, CMACAddress());
    }
    ~W3LPanelTest() override
    {
        FamilyPanelHost::Detach(device->FindControlPanel());
        SetScreenDpi(96);
    }

    CR7ADevice* AddR7A(std::int32_t key, const CMACAddress& mac)
    {
        return CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7ADevice>(&core, 301, key, "Amp" + std::to_string(key), mac, nullptr));
    }
    static CW3LControlPanel& PanelOf(CW3LDevice& d) { return *dynamic_cast<CW3LControlPanel*>(d.GetControlPanel()); }
    CW3LControlPanel& Panel() { return PanelOf(*device); }
    void Show(int width = 840, int height = 700) { host.Show(Panel(), width, height); }
    // Pages of the kinds, packed from slot 0, named "P0", "P1"...
    void MakePages(const std::vector<std::int32_t>& kinds)
    {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            device->SetPage(int(i), CW3LItemData::Create(kinds[i], "P" + std::to_string(i)));
    }
    void Select(std::int32_t page)
    {
        device->SetSelectedPage(page);
        Panel().UpdateFromDevice();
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
    FamilyPanelHost host{"W3L panel"};
};
