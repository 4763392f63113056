#pragma once
// A model with one device for the controls' tests: a real CCore whose device keeps its values in a map, can be
// made read-only, and records what reaches it; a main window that records what the model posts to it.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "foundation/CParamValue.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

// Puts a device straight into the model, so the controls are tested without the registry.
class CCoreTestAccess {
public:
    static void AddDevice(CCore& core, std::unique_ptr<CDevice> device);
};

class MapDevice : public CDevice {
public:
    MapDevice(CCore* owner, int32_t key);

    using Key = std::tuple<int, int, int, int, int, int>;
    std::map<Key, CParamValue> values;
    std::vector<CParamValue> setCalls;
    // While false every parameter of the device is unavailable (as when it is locked).
    bool editable = true;

    void Store(const CParamValue& value);

    // CDevice
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
};

// The main window as the model sees it: keeps the messages and the rectangles posted for floating panels.
class RecordingMainWindow : public CWindow {
public:
    struct Invalidate {
        CBaseControlPanel* panel;
        RECT rect;
    };
    std::vector<UINT> ids;
    std::vector<Invalidate> invalidated;
    // Called for every WM_INVALIDATE_PANEL_RECT, as the main window hands it to the floating window.
    std::function<void(CBaseControlPanel*, const RECT&)> onInvalidate;

    // Delivers what was posted so far.
    void Drain() { DrainPostedMessages(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class ModelFixture : public ::testing::Test {
protected:
    static constexpr int32_t kDeviceKey = 7;

    ModelFixture();
    ~ModelFixture() override;

    static CParamAddress Address(int32_t paramId) { return CParamAddress(kDeviceKey, 0, 3, paramId, 0, 0); }

    RecordingMainWindow window;
    CCore core;
    MapDevice* device = nullptr;
};
