#include "devices/zkn52/panel/CZKN52Tile.h"

#include "devices/zkn52/CZKN52Device.h"

void CZKN52Tile::Register()
{
    CDeviceTile::Register(CZKN52Device::FAMILY_ID, std::make_unique<CZKN52Tile>());
}
