#include "devices/wall/panel/CH8QTile.h"

#include "devices/wall/CH8QDevice.h"

void CH8QTile::Register()
{
    CDeviceTile::Register(CH8QDevice::FAMILY_ID, std::make_unique<CH8QTile>());
}
