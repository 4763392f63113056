#pragma once

#include "controls/CTargetListControl.h"
#include "foundation/types/CPresetTarget.h"

#include <cstdint>
#include <string>
#include <vector>

// The presets a remote-control item recalls, one row each: "1. " and the device's label of the preset. UI thread
// only.
class CDevicePresetListControl : public CTargetListControl {
public:
    CDevicePresetListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                             int32_t right, int32_t bottom);

    // The rows: the owning panel fills and reads them, then calls ClampScroll.
    std::vector<CPresetTarget>& GetItems() { return m_items; }
    const std::vector<CPresetTarget>& GetItems() const { return m_items; }
    void RemoveAllItems() { m_items.clear(); }
    // Whether some row is of that device: by MAC when it is not all zero, by device key when it is.
    bool ContainsDevice(const CMACAddress& mac, int32_t deviceKey) const;
    // The row at the selection; all zero when there is none.
    CPresetTarget GetSelectedItem() const;

    // CScrollableListControl
    int32_t GetRowCount() const override { return int32_t(m_items.size()); }
    std::string GetRowText(int32_t row) const override;

private:
    std::vector<CPresetTarget> m_items;
};
