#include "devices/q5m/panel/CQ5MTile.h"

#include "devices/q5m/CQ5MDevice.h"

void CQ5MTile::Register()
{
    CDeviceTile::Register(CQ5MDevice::FAMILY_ID, std::make_unique<CQ5MTile>());
}
