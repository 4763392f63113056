/*
 * Lists an H8Q's users from the device given at construction: the row count and each entry come
 * straight from it, and a null device gives no rows. The base list gets the user-name and PIN
 * parameter ids for its editing, and AddDrawKey records the name and PIN of each row in view.
 */
#include "devices/wall/panel/CH8QUserListControl.h"

#include "devices/wall/CH8QDevice.h"
#include "devices/wall/H8QParams.h"
#include "controls/CDrawKey.h"

#include <typeinfo>

CH8QUserListControl::CH8QUserListControl(CBaseControlPanel* parent, const CParamAddress* address,
                                         const CH8QDevice* device, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom)
    : CUserListControl(parent, address, H8Q_PARAM_USER_NAME, H8Q_PARAM_USER_PIN, left, top, right, bottom),
      m_device(device)
{}

CH8QUserListControl::~CH8QUserListControl() = default;

int32_t CH8QUserListControl::GetRowCount() const
{
    // A null device gives an empty list.
    return m_device != nullptr ? m_device->GetUserCount() : 0;
}

bool CH8QUserListControl::AddDrawKey(CDrawKey* key) const
{
    // A list derived from this one may draw more than the key knows of; it answers for itself.
    if (typeid(*this) != typeid(CH8QUserListControl))
        return false;
    int32_t first = 0, last = -1;
    AddListDrawKey(key, &first, &last);
    for (int32_t row = first; row <= last; ++row)
        key->AddText(GetUserName(row)).AddText(GetUserPinText(row));
    return true;
}

const CUserInfo* CH8QUserListControl::GetUser(int32_t row) const
{
    // Rows that are negative or past the count, and a null device, give nullptr.
    return m_device != nullptr && row >= 0 && row < GetRowCount() ? m_device->GetUser(row) : nullptr;
}
