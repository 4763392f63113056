#include "devices/wall/panel/CH8QUserListControl.h"

#include "devices/wall/CH8QDevice.h"
#include "devices/wall/H8QParams.h"

CH8QUserListControl::CH8QUserListControl(CBaseControlPanel* parent, const CParamAddress* address,
                                         const CH8QDevice* device, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom)
    : CUserListControl(parent, address, H8Q_PARAM_USER_NAME, H8Q_PARAM_USER_PIN, left, top, right, bottom),
      m_device(device)
{}

CH8QUserListControl::~CH8QUserListControl() = default;

int32_t CH8QUserListControl::GetRowCount() const
{
    return m_device != nullptr ? m_device->GetUserCount() : 0;
}

const CUserInfo* CH8QUserListControl::GetUser(int32_t row) const
{
    return m_device != nullptr && row >= 0 && row < GetRowCount() ? m_device->GetUser(row) : nullptr;
}
