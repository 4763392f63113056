#include "devices/r7b/panel/CR7BTile.h"

#include "devices/r7b/CR7BDevice.h"

void CR7BTile::Register()
{
    CDeviceTile::Register(CR7BDevice::FAMILY_ID, std::make_unique<CR7BTile>());
}
