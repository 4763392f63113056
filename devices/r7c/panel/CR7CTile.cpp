#include "devices/r7c/panel/CR7CTile.h"

#include "devices/r7c/CR7CDevice.h"

void CR7CTile::Register()
{
    CDeviceTile::Register(CR7CDevice::FAMILY_ID, std::make_unique<CR7CTile>());
}
