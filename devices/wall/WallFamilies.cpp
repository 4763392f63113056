#include "devices/wall/WallFamilies.h"

#include "core/CFamilyRegistry.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"

void RegisterWallFamilies(CFamilyRegistry& registry)
{
    CFamilyTraits w3l;
    w3l.familyId = CW3LDevice::FAMILY_ID;
    w3l.name = "W3L";
    w3l.modelCodes = {401};
    w3l.create = [](CCore* owner, std::int32_t code, std::int32_t key, const std::string& name,
                    const CMACAddress& mac, CP213xOpenDevice*) -> std::unique_ptr<CDevice> {
        return std::make_unique<CW3LDevice>(owner, code, key, name, mac);
    };
    w3l.wallController = true;
    registry.Register(std::move(w3l));

    CFamilyTraits h8q;
    h8q.familyId = CH8QDevice::FAMILY_ID;
    h8q.name = "H8Q";
    h8q.modelCodes = {405, 406, 407};
    h8q.create = [](CCore* owner, std::int32_t code, std::int32_t key, const std::string& name,
                    const CMACAddress& mac, CP213xOpenDevice*) -> std::unique_ptr<CDevice> {
        return std::make_unique<CH8QDevice>(owner, code, key, name, mac);
    };
    h8q.wallController = true;
    registry.Register(std::move(h8q));
}
