/*
 * Binds the W3L page list to its device. The row count is the device's page count. A row whose
 * page names an absent device gets the missing-device colour; other rows keep the base list's
 * colour. The page-name, rename and move parameters are fixed at construction.
 */
#include "devices/wall/panel/CW3LPageListControl.h"

#include "devices/wall/CW3LDevice.h"
#include "devices/wall/W3LParams.h"
#include "devices/wall/panel/WallDrawing.h"

CW3LPageListControl::CW3LPageListControl(CBaseControlPanel* parent, const CParamAddress* address,
                                         const CW3LDevice* device, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom)
    : CRemoteNameListControl(parent, address, WALL_PARAM_PAGE_NAME_AT, WALL_PARAM_PAGE_NAME, WALL_PARAM_MOVE_PAGE, left,
                             top, right, bottom),
      m_device(device)
{}

CW3LPageListControl::~CW3LPageListControl() = default;

int32_t CW3LPageListControl::GetRowCount() const
{
    // Without a device the list reports zero rows, so the base list draws nothing.
    return m_device != nullptr ? m_device->GetItemCount() : 0;
}

CColour CW3LPageListControl::GetRowColour(int32_t row) const
{
    if (m_device != nullptr && !m_device->ArePageDevicesPresent(row))
        return CColour(kMissingDeviceColour);
    return CRemoteNameListControl::GetRowColour(row);
}
