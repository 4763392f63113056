/*
 * Wires a core, a rectangle-recording main window and one write-recording H8Q (model 405, key 40)
 * together, and hosts a list panel in a shown 400 by 300 top-level window so lists can draw and
 * open editors. Tests place a partner-amplifier pane in slot 0 and select that page, add lists
 * bound to parameter addresses on the panel, and drive them with mouse events that hand back dirty
 * rectangles. The device keeps every value it is given, in order, so a test can take the writes
 * that follow one action. Teardown runs in reverse: the panel is unhooked and posted rectangles
 * are drained before the main window is cleared.
 */
#pragma once
// An H8Q whose selected page shows a partner-amplifier pane, and one of the H8Q's amplifier lists on a small panel
// of its own in a host window, so that its editor has a window to open in. The main window keeps the rectangles
// posted to it for repainting.

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"
#include "foundation/Messages.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"
#include "platform/CWindow.h"
#include "tests/core/CoreTestAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace h8q_amp {

// Keeps the rectangles posted for repainting.
class RectWindow : public CWindow {
public:
    // Draining first dispatches rectangles that were posted but not yet handled, so they are
    // included. The swap leaves the member empty, so each call returns only what arrived since the
    // previous call.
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
        // Other messages, and invalidate messages without a CIntRect payload, are ignored and
        // still answered with 0.
        if (message == WM_INVALIDATE_PANEL_RECT)
            if (const CIntRect* rect = GetPayload<CIntRect>())
                m_rects.push_back(*rect);
        return 0;
    }

private:
    std::vector<CIntRect> m_rects;
};

// A panel holding one list.
class ListPanel : public CBaseControlPanel {
public:
    explicit ListPanel(CCore* owner) : CBaseControlPanel(owner) {}
    template <class T>
    T* Add(std::unique_ptr<T> control)
    {
        // The unique_ptr is moved into the panel through AddControl, and the T* is returned for
        // the test to keep using.
        return AddControl(std::move(control), CControlGroup::kPlain);
    }
    std::string GetTitle() const override { return "Amplifier list"; }
};

// Every amplifier MAC shares the same first five bytes, so ByMac and GainByMac pick an amplifier
// by its last byte alone.
inline CMACAddress AmpMac(std::uint8_t last)
{
    return CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, last);
}

// Only the IP is set, and the MAC keeps its default; ByMac below is the mirror case.
inline COVKTarget ByIP(std::array<std::uint8_t, 4> ip, std::int32_t channel, std::int32_t source)
{
    COVKTarget t;
    t.ipAddress = ip;
    t.channel = channel;
    t.source = source;
    return t;
}

inline COVKTarget ByMac(std::uint8_t last, std::int32_t channel, std::int32_t source)
{
    COVKTarget t;
    t.mac = AmpMac(last);
    t.channel = channel;
    t.source = source;
    return t;
}

inline COVKGainTarget GainByIP(std::array<std::uint8_t, 4> ip, std::uint32_t mask)
{
    COVKGainTarget t;
    t.ipAddress = ip;
    t.channelMask = mask;
    return t;
}

inline COVKGainTarget GainByMac(std::uint8_t last, std::uint32_t mask)
{
    COVKGainTarget t;
    t.mac = AmpMac(last);
    t.channelMask = mask;
    return t;
}

// An H8Q that keeps every value written to it, in order, before taking it as the real one does.
class WriteRecordingH8Q : public CH8QDevice {
public:
    using CH8QDevice::CH8QDevice;
    // The value is recorded before the base class sees it, so writes the base rejects are kept
    // too, in call order.
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        writes.push_back(value);
        return CH8QDevice::SetValue(value, sendToDevice, keepUnmerged);
    }
    std::vector<CParamValue> TakeWrites()
    {
        std::vector<CParamValue> taken;
        taken.swap(writes);
        return taken;
    }
    // Public, so a test can read the writes without clearing them; TakeWrites empties it.
    std::vector<CParamValue> writes;
};

} // namespace h8q_amp

class H8QAmpListsTest : public ::testing::Test {
protected:
    // The same key goes to the device and into every Address, so the addresses built here reach
    // this device.
    static constexpr std::int32_t kKey = 40;

    H8QAmpListsTest()
    {
        // A fixed DPI keeps the pixel positions the tests check stable; the destructor sets it
        // back.
        SetScreenDpi(96);
        core.SetMainWindow(&window);
        device =
            CCoreTestAccess::AddDevice(core, std::make_unique<h8q_amp::WriteRecordingH8Q>(
                                                 &core, 405, kKey, "Lobby", CMACAddress(0x02, 0x48, 0x38, 0x51, 0, 1)));
        host.CreateTopLevel(nullptr, "Amplifier list", 400, 300);
        host.ShowWindow(SW_SHOW);
        panel.SetHost(&host);
        panel.SetShownInWindow(true);
    }
    // Undoes the constructor in reverse: the panel leaves the host first, and pending rectangles
    // are drained while the main window is still set.
    ~H8QAmpListsTest() override
    {
        panel.SetHost(nullptr);
        window.TakeRects();
        core.SetMainWindow(nullptr);
        SetScreenDpi(96);
    }

    static CParamAddress Address(std::int32_t id, std::int32_t sub = 0, std::int32_t extra = 0)
    {
        return CParamAddress(kKey, -1, 0, id, sub, extra);
    }
    // Page 0 shows the pane (kept in slot 0) and is the selected page.
    template <class Pane>
    Pane& ShowPane(std::unique_ptr<Pane> pane)
    {
        // The reference is taken before the move, because `pane` is null afterwards. The pane's
        // kind is stored as the slot word.
        Pane& kept = *pane;
        device->SetItemSlot(0, std::uint32_t(kept.GetKind()), std::move(pane));
        device->SetSelectedPage(0);
        return kept;
    }
    CH8QOVKSourceSelectItemData& ShowStates(std::vector<COVKSourceSelectState> states)
    {
        auto pane = std::make_unique<CH8QOVKSourceSelectItemData>();
        pane->states = std::move(states);
        return ShowPane(std::move(pane));
    }
    CH8QOVKGainChangeItemData& ShowGainTargets(std::vector<COVKGainTarget> targets)
    {
        auto pane = std::make_unique<CH8QOVKGainChangeItemData>();
        pane->targets = std::move(targets);
        return ShowPane(std::move(pane));
    }
    template <class List>
    List* AddList(std::int32_t id, const CIntRect& r)
    {
        const CParamAddress address = Address(id);
        // The rectangle's edges are passed in left, top, right, bottom order.
        return panel.Add(std::make_unique<List>(&panel, &address, r.left, r.top, r.right, r.bottom));
    }
    std::vector<CIntRect> Mouse(CBaseControl* control, std::int32_t type, CIntPoint p)
    {
        std::vector<CIntRect> dirty;
        // The point is passed by address and the trailing arguments are 0; every rectangle the
        // control reports is collected and returned.
        control->OnMouse(type, &p, 0, &dirty, 0);
        return dirty;
    }
    CParamValue Value(const CParamAddress& address) { return core.GetParamValue(address); }

    // Declaration order is construction order: core comes before the panel that is built with
    // &core, and the panel is destroyed first.
    CCore core;
    h8q_amp::RectWindow window;
    h8q_amp::WriteRecordingH8Q* device = nullptr;
    CHostWnd host;
    h8q_amp::ListPanel panel{&core};
};
