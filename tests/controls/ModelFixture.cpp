/*
 * Fakes a one-device model and a recording main window for control tests. MapDevice keeps values
 * in a map, logs every set before storing it, and reports one editable flag for all addresses.
 * RecordingMainWindow logs each message id and, for invalidations, the panel and rectangle. The
 * fixture wires both into a real CCore and drains posted messages before detaching the window.
 */
#include "tests/controls/ModelFixture.h"

#include "foundation/Messages.h"

#include <memory>

void CCoreTestAccess::AddDevice(CCore& core, std::unique_ptr<CDevice> device)
{
    core.m_devices.Append(std::move(device));
}

namespace {

// All six address fields form the key, so addresses that differ only in sub-index or extra are
// separate entries.
MapDevice::Key ModelKeyOf(const CParamAddress& a)
{
    return {a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), a.GetParamId(), a.GetSubIndex(), a.GetExtra()};
}

} // namespace

MapDevice::MapDevice(CCore* owner, int32_t key) : CDevice(owner, 219, key, "Test", CMACAddress()) {}

void MapDevice::Store(const CParamValue& value)
{
    values[ModelKeyOf(value.GetAddress())] = value;
}

SetResult MapDevice::SetValue(const CParamValue& value, bool, bool)
{
    setCalls.push_back(value);
    Store(value);
    return SetResult::Taken;
}

CParamValue MapDevice::GetValue(const CParamAddress& address)
{
    const auto it = values.find(ModelKeyOf(address));
    // An address never stored reads as integer 0 rather than failing.
    return it == values.end() ? CParamValue(address, 0, PVT_INTEGER) : it->second;
}

bool MapDevice::IsParamEditable(const CParamAddress&)
{
    return editable;
}

LRESULT RecordingMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    ids.push_back(message);
    if (message == WM_INVALIDATE_PANEL_RECT) {
        const CIntRect* rect = GetPayload<CIntRect>();
        // The rectangle is copied into a RECT at once, and a message without a payload records an
        // empty RECT.
        const RECT copy = rect ? RECT{rect->left, rect->top, rect->right, rect->bottom} : RECT{};
        auto* panel = reinterpret_cast<CBaseControlPanel*>(wParam);
        invalidated.push_back({panel, copy});
        if (onInvalidate)
            onInvalidate(panel, copy);
    }
    return 0;
}

ModelFixture::ModelFixture()
{
    core.SetMainWindow(&window);
    auto owned = std::make_unique<MapDevice>(&core, kDeviceKey);
    device = owned.get();
    CCoreTestAccess::AddDevice(core, std::move(owned));
}

ModelFixture::~ModelFixture()
{
    // Messages posted during the test are delivered to this window and recorded before the core
    // loses its pointer to it.
    window.Drain();
    core.SetMainWindow(nullptr);
}
