#pragma once
// What the wall controllers' panel fixtures share: the family's device with its real control panel shown
// offscreen, in a system that also holds R7A processors whose presets, gains and mutes the editors offer: one with
// a MAC (key 20) and one not yet matched to a real device (key 21, all-zero MAC). Clicks go through the panel as
// the host window passes them. `Base` is the family's model fixture, with its `core` and its `device`.

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "controls/DrawingHelpers.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/wall/panel/WallPaintPlan.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyPanel.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <class Base, class PanelType>
class WallPanelTest : public Base {
public:
    static constexpr std::int32_t kMatched = 20;
    static constexpr std::int32_t kUnmatched = 21;

    explicit WallPanelTest(const std::string& title) : host(title)
    {
        SetScreenDpi(96);
        matched = AddR7A(kMatched, CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, 0x20));
        unmatched = AddR7A(kUnmatched, CMACAddress());
    }
    ~WallPanelTest() override
    {
        for (CDevice* d : this->core.GetDevices())
            FamilyPanelHost::Detach(d->FindControlPanel());
        SetScreenDpi(96);
    }

    CR7ADevice* AddR7A(std::int32_t key, const CMACAddress& mac)
    {
        return CCoreTestAccess::AddDevice(
            this->core, std::make_unique<CR7ADevice>(&this->core, 301, key, "Amp" + std::to_string(key), mac, nullptr));
    }
    template <class Device>
    static PanelType& PanelOf(Device& d)
    {
        return *dynamic_cast<PanelType*>(d.GetControlPanel());
    }
    PanelType& Panel() { return PanelOf(*this->device); }
    void Show(int width = 840, int height = 700) { host.Show(Panel(), width, height); }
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
    // What a page may name, and whether the page list then shows it in yellow: page 1 + i of the list names the
    // MAC of case i.
    struct MissingDeviceCase {
        const char* name;
        CMACAddress mac;
        bool yellow;
    };
    std::vector<MissingDeviceCase> MissingDeviceCases() const
    {
        return {{"a device of the system", matched->GetMACAddress(), false},
                {"a device the system lacks", CMACAddress(0x02, 0x99, 0, 0, 0, 1), true},
                {"a device named by its key only", CMACAddress(), false}};
    }
    // Draws the panel and checks each case's row against it.
    template <class List>
    void ExpectMissingDevicesInYellow(const List* list)
    {
        Panel().RedrawVisible();
        const auto cases = MissingDeviceCases();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            const std::int32_t row = std::int32_t(i) + 1;
            EXPECT_EQ(list->GetRowColour(row).GetARGB(), cases[i].yellow ? 0xFFFFFF00u : 0xFFFFFFFFu);
            EXPECT_EQ(RowInYellow(list, row), cases[i].yellow);
        }
    }
    // Whether the panel's last drawing shows yellow text in the row's name area (the name of a page that names a
    // device the system lacks); the selection behind a row is purple, so ask of rows not selected.
    template <class List>
    bool RowInYellow(const List* list, std::int32_t row)
    {
        const CIntRect r = list->GetRowRect(row);
        CDC* dc = Panel().GetMemoryDC();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = dc->GetPixel(x, y);
                if (GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 80)
                    return true;
            }
        return false;
    }
    // A right click at p offers "Copy Device" alone; once it is chosen, a second one offers "Paste Device" too.
    void ExpectPasteOnlyAfterACopy(CIntPoint p)
    {
        std::vector<CIntRect> dirty;
        {
            ScopedModalScript modals;
            modals->ExpectPopupMenu(35001);
            Panel().OnMouse(MOUSE_RBUTTONDOWN, &p, 0, &dirty, 0);
            ASSERT_EQ(modals->Asked().size(), 1u);
            EXPECT_EQ(modals->Asked()[0].menuItems, (std::vector<std::string>{"Copy Device"}));
        }
        {
            ScopedModalScript modals;
            modals->ExpectPopupMenu(0);
            Panel().OnMouse(MOUSE_RBUTTONDOWN, &p, 0, &dirty, 0);
            ASSERT_EQ(modals->Asked().size(), 1u);
            EXPECT_EQ(modals->Asked()[0].menuItems, (std::vector<std::string>{"Copy Device", "Paste Device"}));
        }
    }

    // Draws the panel and checks its status line: the warning sign of the panel's paint plan meets no control the
    // panel shows (which would paint over it), some of the header (the view above y = `below`) is painted in the
    // notice's yellow, and no yellow pixel stands on a control the panel shows, the name field among them.
    static void ExpectStatusLineClearOfControls(CBaseControlPanel& panel, const std::vector<WallPaintItem>& plan,
                                                int below)
    {
        std::vector<const CBaseControl*> shown;
        for (const CBaseControl* control : *panel.GetControls())
            if (control->IsVisible())
                shown.push_back(control);
        for (const WallPaintItem& item : plan)
            if (item.kind == WallPaintItem::Picture)
                for (const CBaseControl* control : shown) {
                    CIntRect common;
                    EXPECT_FALSE(common.IntersectRect(item.rect, control->GetControlRect()))
                        << "the warning sign is under a " << control->GetClassName();
                }
        panel.RedrawVisible();
        CDC* dc = panel.GetMemoryDC();
        int yellow = 0;
        for (int y = 0; y < below; ++y)
            for (int x = 0; x < panel.GetViewSize().cx; ++x) {
                const COLORREF c = dc->GetPixel(x, y);
                if (GetRValue(c) < 200 || GetGValue(c) < 200 || GetBValue(c) > 80)
                    continue;
                ++yellow;
                for (const CBaseControl* control : shown) {
                    const CIntRect r = control->GetControlRect();
                    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                        ADD_FAILURE() << "the notice at " << x << ", " << y << " covers a " << control->GetClassName()
                                      << " at " << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
                        return;
                    }
                }
            }
        EXPECT_GT(yellow, 50) << "no notice";
    }

    CR7ADevice* matched = nullptr;
    CR7ADevice* unmatched = nullptr;
    FamilyPanelHost host;
};

// The panel fixture with the device at an emulated controller on loopback that keeps what it is sent (`Emu`,
// attached to the emulated device), made by `make` from the device's MAC address. Not yet connected.
template <class PanelFixture, class Emu>
class WallPanelOnlineTest : public PanelFixture {
protected:
    template <class Make>
    explicit WallPanelOnlineTest(Make&& make)
    {
        m_emu = make(this->device->GetMACAddress().Bytes());
        m_emulated = &m_online.Emulate(m_emu->Config(CEmulator::DeviceAddress(0)));
        m_emu->Attach(*m_emulated);
        m_online.Use(*this->device, *m_emulated);
    }
    ~WallPanelOnlineTest() override { m_online.Release(); }

    // Made before the emulator and gone after it, since the emulated device answers through it.
    std::unique_ptr<Emu> m_emu;
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
};
