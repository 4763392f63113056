/*
 * Fills in the H8Q specifics of the remote page list. The device supplies the row and user counts,
 * each page-and-user pair gets its own access parameter address, and a page that names a missing
 * device gets a warning colour. The draw key covers everything the list paints.
 */
#include "devices/wall/panel/CH8QPageListControl.h"

#include "devices/wall/CH8QDevice.h"
#include "devices/wall/H8QParams.h"
#include "devices/wall/panel/WallDrawing.h"
#include "controls/CDrawKey.h"

#include <typeinfo>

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
    // A null device gives no users and no rows.
    return m_device != nullptr ? m_device->GetUserCount() : 0;
}

int32_t CH8QPageListControl::GetRowCount() const
{
    return m_device != nullptr ? m_device->GetItemCount() : 0;
}

bool CH8QPageListControl::AddDrawKey(CDrawKey* key) const
{
    // A list derived from this one may draw more than the key knows of; it answers for itself.
    if (typeid(*this) != typeid(CH8QPageListControl))
        return false;
    int32_t first = 0, last = -1;
    AddListDrawKey(key, &first, &last);
    const int32_t users = GetUserCount();
    // The user count goes in first, since it decides how many access flags each row adds.
    key->AddInt(users);
    for (int32_t row = first; row <= last; ++row) {
        key->AddText(GetRowText(row));
        key->AddInt(int32_t(GetRowColour(row).GetARGB()));
        for (int32_t user = 0; user < users; ++user)
            key->AddBool(HasAccess(row, user));
    }
    return true;
}

CParamAddress CH8QPageListControl::GetAccessAddress(int32_t row, int32_t user) const
{
    // The address takes its device from the list's own address; the row and the user fill its last
    // two fields.
    return CParamAddress(m_address.GetDeviceKey(), -1, 0, H8Q_PARAM_PAGE_USER_ACCESS, row, user);
}

CColour CH8QPageListControl::GetRowColour(int32_t row) const
{
    // The missing-device colour wins over the base colour. With a null device, the base colour is
    // always used.
    if (m_device != nullptr && !m_device->AreItemDevicesPresent(row))
        return CColour(kMissingDeviceColour);
    return CRemotePageListControl::GetRowColour(row);
}
