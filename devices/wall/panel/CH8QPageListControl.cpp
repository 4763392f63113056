#include "devices/wall/panel/CH8QPageListControl.h"

#include "devices/wall/CH8QDevice.h"
#include "devices/wall/H8QParams.h"

CH8QPageListControl::CH8QPageListControl(CBaseControlPanel* parent, const CParamAddress* address,
                                         const CH8QDevice* device, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom)
    : CRemotePageListControl(parent, address, WALL_PARAM_PAGE_NAME_AT, WALL_PARAM_PAGE_NAME, WALL_PARAM_MOVE_PAGE, left,
                             top, right, bottom),
      m_device(device)
{}

CH8QPageListControl::~CH8QPageListControl() = default;

int32_t CH8QPageListControl::GetUserCount() const
{
    return m_device != nullptr ? m_device->GetUserCount() : 0;
}

int32_t CH8QPageListControl::GetRowCount() const
{
    return m_device != nullptr ? m_device->GetItemCount() : 0;
}

CParamAddress CH8QPageListControl::GetAccessAddress(int32_t row, int32_t user) const
{
    return CParamAddress(m_address.GetDeviceKey(), -1, 0, H8Q_PARAM_PAGE_USER_ACCESS, row, user);
}
