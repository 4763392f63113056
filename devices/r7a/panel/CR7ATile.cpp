#include "devices/r7a/panel/CR7ATile.h"

#include "devices/r7a/CR7ADevice.h"

void CR7ATile::Register()
{
    CDeviceTile::Register(CR7ADevice::FAMILY_ID, std::make_unique<CR7ATile>());
}
