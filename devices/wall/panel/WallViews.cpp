#include "devices/wall/panel/WallViews.h"

#include "devices/wall/WallFamilies.h"
#include "core/CFamilyViews.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/panel/CH8QTile.h"
#include "devices/wall/panel/CW3LTile.h"

#include <memory>

void RegisterWallViews(CFamilyViewRegistry& views)
{
    views.Register(CW3LDevice::FAMILY_ID, CFamilyViews::WithTile(std::make_shared<CW3LTile>()));
    views.Register(CH8QDevice::FAMILY_ID, CFamilyViews::WithTile(std::make_shared<CH8QTile>()));
}

void RegisterWall(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterWallFamilies(families);
    RegisterWallViews(views);
}
