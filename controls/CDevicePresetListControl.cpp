/*
 * Holds the preset rows a panel fills through GetItems, and renders each row as its 1-based number
 * followed by the device's preset label from GetDevicePresetName.
 */
#include "controls/CDevicePresetListControl.h"

#include "controls/CBaseControlPanel.h"
#include "core/RemoteTargetNames.h"

CDevicePresetListControl::CDevicePresetListControl(CBaseControlPanel* parent, const CParamAddress* address,
                                                   int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CTargetListControl(parent, address, 0, left, top, right, bottom)
{}

bool CDevicePresetListControl::ContainsDevice(const CMACAddress& mac, int32_t deviceKey) const
{
    // A linear scan over all rows. A zero MAC means the rows are matched by device key instead, so
    // rows with a known MAC can still match that key.
    for (const CPresetTarget& row : m_items)
        if (mac.IsZero() ? row.deviceKey == deviceKey : row.mac == mac)
            return true;
    return false;
}

CPresetTarget CDevicePresetListControl::GetSelectedItem() const
{
    // A selection of -1 or past the last row, for example after the panel shrank the rows, yields
    // a default CPresetTarget.
    return m_selectedRow >= 0 && m_selectedRow < GetRowCount() ? m_items[size_t(m_selectedRow)] : CPresetTarget();
}

std::string CDevicePresetListControl::GetRowText(int32_t row) const
{
    const CCore* core = m_parent ? m_parent->GetOwner() : nullptr;
    if (row < 0 || row >= GetRowCount() || core == nullptr)
        return std::string();
    const CPresetTarget& item = m_items[size_t(row)];
    // Numbering starts at 1, so row 0 reads "1. " followed by the name.
    return std::to_string(row + 1) + ". " + GetDevicePresetName(*core, item.mac, item.preset, item.deviceKey);
}
