#include "devices/x9/panel/CX9Tile.h"

#include "devices/x9/CX9Device.h"

void CX9Tile::Register()
{
    CDeviceTile::Register(CX9Device::FAMILY_ID, std::make_unique<CX9Tile>());
}
