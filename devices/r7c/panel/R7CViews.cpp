#include "devices/r7c/panel/R7CViews.h"

#include "devices/r7c/R7CFamily.h"
#include "core/CFamilyViews.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/CR7CTile.h"

#include <memory>

void RegisterR7CViews(CFamilyViewRegistry& views)
{
    views.Register(CR7CDevice::FAMILY_ID, CFamilyViews::WithTile(std::make_shared<CR7CTile>()));
}

void RegisterR7C(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterR7CFamily(families);
    RegisterR7CViews(views);
}
