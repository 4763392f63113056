/*
 * Registers the two wall-controller families and how they are shown. Each family gets one shared
 * tile object and a panel factory that builds its panel only for a device of that family's own
 * class.
 */
#include "devices/wall/panel/WallViews.h"

#include "devices/wall/WallFamilies.h"
#include "core/CFamilyViews.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/panel/CH8QControlPanel.h"
#include "devices/wall/panel/CH8QTile.h"
#include "devices/wall/panel/CW3LControlPanel.h"
#include "devices/wall/panel/CW3LTile.h"

#include <memory>

void RegisterWallViews(CFamilyViewRegistry& views)
{
    CFamilyViews w3l = CFamilyViews::WithTile(std::make_shared<CW3LTile>());
    w3l.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        // A device of another class fails the cast, and the factory then returns null instead of a
        // panel.
        auto* own = dynamic_cast<CW3LDevice*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<CW3LControlPanel>(host, own);
    };
    // The views are registered under the family's id, the same key the device class declares.
    views.Register(CW3LDevice::FAMILY_ID, std::move(w3l));
    CFamilyViews h8q = CFamilyViews::WithTile(std::make_shared<CH8QTile>());
    h8q.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        auto* own = dynamic_cast<CH8QDevice*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<CH8QControlPanel>(host, own);
    };
    views.Register(CH8QDevice::FAMILY_ID, std::move(h8q));
}

void RegisterWall(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    // The families are registered first, then their views.
    RegisterWallFamilies(families);
    RegisterWallViews(views);
}
