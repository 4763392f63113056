#include "devices/wall/panel/CW3LTile.h"

#include "devices/wall/CW3LDevice.h"

void CW3LTile::Register()
{
    CDeviceTile::Register(CW3LDevice::FAMILY_ID, std::make_unique<CW3LTile>());
}
