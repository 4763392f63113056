#pragma once

#include "controls/CBaseControlPanel.h"

#include <optional>

class CDevice;

// The system monitor: one tile per device, flowing across the racks in rack
// order and within a rack in device order; each row is 160 pixels high and
// its tiles 140. CCore creates it with itself as owner and deletes it. UI
// thread only.
class CSysMonPanel : public CBaseControlPanel
{
public:
    static constexpr int32_t kTileHeight = 140;
    static constexpr int32_t kRowHeight = 160;

    explicit CSysMonPanel(CCore* owner);
    ~CSysMonPanel() override;

    // Where the device's tile lies, walking the flow (every tile, also one
    // of width 0, closes a row it does not fit in); nothing when the device
    // is in no rack.
    std::optional<CIntRect> FindDeviceTile(const CDevice* device) const;
    // Redraws one tile into the back buffer and invalidates it in the host
    // window: the whole tile with full, else only the part the device paints
    // for its meters. A device in no rack changes nothing.
    void RedrawDeviceTile(CDevice* device, bool full);

    // CBaseControlPanel
    std::string GetTitle() const override;
};
