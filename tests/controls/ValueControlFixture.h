#pragma once
// A model with one device that keeps the values routed to it, a panel in a host window to put value fields,
// buttons and check boxes on, and a main window that records the repaint requests posted to it.

#include "comm/CDevice.h"
#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "core/CCore.h"
#include "foundation/Messages.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"
#include "platform/CWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace valuefixture {

using AddressKey = std::tuple<int, int, int, int, int, int>;

inline AddressKey KeyOf(const CParamAddress& a)
{
    return {a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), a.GetParamId(), a.GetSubIndex(), a.GetExtra()};
}

// Keeps every value set on it; parameters can be made unavailable, hidden or locked one by one.
class KeepingDevice : public CDevice {
public:
    KeepingDevice(CCore* owner, int32_t key) : CDevice(owner, 219, key, "Test", CMACAddress()) {}

    std::map<AddressKey, CParamValue> values;
    std::set<AddressKey> unavailable;
    std::set<AddressKey> hidden;
    std::set<AddressKey> locked;
    int sets = 0;
    int queries = 0; // reads of a value or of its state

    SetResult SetValue(const CParamValue& value, bool, bool) override
    {
        values[KeyOf(value.GetAddress())] = value;
        ++sets;
        return SetResult::Taken;
    }
    CParamValue GetValue(const CParamAddress& address) override
    {
        ++queries;
        auto it = values.find(KeyOf(address));
        return it == values.end() ? CParamValue() : it->second;
    }
    bool IsParamEditable(const CParamAddress& address) override
    {
        ++queries;
        return !unavailable.count(KeyOf(address));
    }
    bool IsParamHidden(const CParamAddress& address) override
    {
        ++queries;
        return hidden.count(KeyOf(address)) != 0;
    }
    bool IsParamLocked(const CParamAddress& address) override
    {
        ++queries;
        return locked.count(KeyOf(address)) != 0;
    }
};

// Records the rectangles posted for repainting.
class RepaintRecorder : public CWindow {
public:
    std::vector<CIntRect> TakeRects()
    {
        DrainPostedMessages();
        std::vector<CIntRect> taken;
        taken.swap(m_rects);
        return taken;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_INVALIDATE_PANEL_RECT) {
            if (const CIntRect* rect = GetPayload<CIntRect>())
                m_rects.push_back(*rect);
        }
        return 0;
    }

private:
    std::vector<CIntRect> m_rects;
};

// A panel that takes any control, optionally into its tab order.
class ValuePanel : public CBaseControlPanel {
public:
    explicit ValuePanel(CCore* owner) : CBaseControlPanel(owner) {}
    template <class T>
    T* Add(std::unique_ptr<T> control, bool tab = false)
    {
        return AddControl(std::move(control), tab ? CControlGroup::kTabStop : CControlGroup::kPlain);
    }
    // A control whose values the device reports by itself: repainted by RedrawOverlay.
    template <class T>
    T* AddOverlay(std::unique_ptr<T> control)
    {
        return AddControl(std::move(control), CControlGroup::kOverlay);
    }
    void DrawBackground(const CIntRect* rect) override
    {
        ++backgrounds;
        CBaseControlPanel::DrawBackground(rect);
    }
    int backgrounds = 0;
    // Drops a control the way a panel that rebuilds itself does.
    void Delete(CBaseControl* control) { DeleteControl(control); }

    std::string GetTitle() const override { return "Values"; }
};

class ValueControlTest : public ::testing::Test {
protected:
    static constexpr int32_t kDevice = 7;

    ValueControlTest()
    {
        core.SetMainWindow(&mainWindow);
        device = static_cast<KeepingDevice*>(core.AddDevice(std::make_unique<KeepingDevice>(&core, kDevice), 0, false));
        host.CreateTopLevel(nullptr, "Values", 400, 200);
        host.ShowWindow(SW_SHOW);
        panel.SetHost(&host);
        panel.SetShownInWindow(true);
        core.AddOpenPanel(&panel);
    }
    ~ValueControlTest() override
    {
        core.RemoveOpenPanel(&panel);
        mainWindow.TakeRects(); // delivers what is still posted to the window
        core.SetMainWindow(nullptr);
    }

    static CParamAddress Address(int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex = 0)
    {
        return CParamAddress(kDevice, channel, objectType, paramId, subIndex, 0);
    }
    // The device changes a parameter by itself and tells the model, as a device's receive handler does.
    void Preset(const CParamValue& value)
    {
        device->values[KeyOf(value.GetAddress())] = value;
        Told(value.GetAddress());
    }
    CParamValue Value(const CParamAddress& address) { return core.GetParamValue(address); }
    void MakeUnavailable(const CParamAddress& address) { Mark(device->unavailable, address); }
    void MakeHidden(const CParamAddress& address) { Mark(device->hidden, address); }
    void MakeLocked(const CParamAddress& address) { Mark(device->locked, address); }
    void Mark(std::set<AddressKey>& set, const CParamAddress& address)
    {
        set.insert(KeyOf(address));
        Told(address);
    }
    void Told(const CParamAddress& address)
    {
        core.NotifyParamChanged(CParamValue(address, 0, PVT_NONE), nullptr, nullptr);
    }

    std::vector<CIntRect> Mouse(CBaseControl* control, int32_t type, int x, int y, int32_t wheel = 0)
    {
        std::vector<CIntRect> dirty;
        const CIntPoint p(x, y);
        control->OnMouse(type, &p, 0, &dirty, wheel);
        return dirty;
    }
    // Through the panel, as a host hands events on (capture, focus and hover included).
    std::vector<CIntRect> PanelMouse(int32_t type, int x, int y, int32_t wheel = 0)
    {
        std::vector<CIntRect> dirty;
        const CIntPoint p(x, y);
        panel.OnMouse(type, &p, 0, &dirty, wheel);
        return dirty;
    }

    CCore core;
    RepaintRecorder mainWindow;
    KeepingDevice* device = nullptr;
    CHostWnd host;
    ValuePanel panel{&core};
};

} // namespace valuefixture
