#pragma once
// The device families the model knows, each registered from its own folder
// (devices/<family>/) by the one registration function of the program, before
// the first CCore is built. The model asks the registry for a model code's
// family and never names a family itself.
//
// Threads: families are registered on the user-interface thread at start-up;
// afterwards the registry is only read.

#include "comm/CFirmwareFile.h"
#include "comm/ModelGroups.h"
#include "foundation/FamilyId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class CDevice;
class CMACAddress;
class CParamAddress;
class IFamilyHost;
struct CP213xOpenDevice;

// A parameter whose every set counts as a change, whatever its value and the value the device holds: a command
// that must reach the device each time it is given. An empty object type or channel matches any.
struct CAlwaysChangedParam {
    std::optional<std::int32_t> objectType;
    std::optional<std::int32_t> channel;
    std::int32_t paramId = 0;

    bool Matches(const CParamAddress& address) const;
};

// What the model knows of one family.
struct CFamilyTraits {
    using Factory = std::function<std::unique_ptr<CDevice>(IFamilyHost* owner, std::int32_t modelCode, std::int32_t key,
                                                           const std::string& name, const CMACAddress& mac,
                                                           CP213xOpenDevice* bridge)>;

    // The value the family's devices answer from CDevice::GetFamilyId; never FamilyId::None.
    FamilyId familyId = FamilyId::None;
    std::string name;
    // The model codes the family's device class is made for; no two families share one.
    std::vector<std::int32_t> modelCodes;
    // Makes an offline device of one of the family's model codes; never null for them.
    Factory create;
    // Wall controllers hold pages of other devices' controls and get the remote-state broadcasts.
    bool wallController = false;
    // The models of the family that can store the system's remote file.
    std::vector<std::int32_t> remoteFileModels;
    // Whether the family's devices may be members of device and channel links.
    bool linkable = true;
    // The class bits a channel link offers, by the side of its first member; 0 offers none.
    std::int32_t linkInputClasses = 0;
    std::int32_t linkOutputClasses = 0;
    // How the family's firmware files are named and read, none when the program upgrades none of its devices.
    std::optional<CFirmwareTag> firmwareTag;
    // Further firmware lines of a family whose models take different files: line n (from 1) is entry n - 1; the
    // newest file of each is looked up as the family tag's is.
    std::vector<CFirmwareTag> firmwareLines;
    // The family's bit in a module-library item's family mask; 0 when the library offers the family nothing.
    std::uint32_t moduleLibraryBit = 0;
    // The module-library rule of the family's devices: no channel with FIR enabled and at most this many FIR
    // coefficient words greater than 0 per channel; none when they take every module.
    std::optional<std::int32_t> moduleMaxPositiveFirWords;

    // The parameters whose sets always reach the device; every family starts from the common ones.
    std::vector<CAlwaysChangedParam> alwaysChanged = CommonAlwaysChanged();
    // The model groups (comm/ModelGroups.h) of the family's models; each listed code is one of modelCodes.
    std::vector<CModelGroupMembers> modelGroups;

    bool HasModel(std::int32_t modelCode) const;
    // True when the address is one of the family's always-changed parameters.
    bool IsAlwaysChanged(const CParamAddress& address) const;
    // The always-changed parameters the families share: the limiter's parameter 6, parameters 13 and 14 of object
    // type 16, and the device-level parameters 1000 and 1001.
    static std::vector<CAlwaysChangedParam> CommonAlwaysChanged();
    bool StoresRemoteFile(std::int32_t modelCode) const;

    // The traits of the family whose device class is TDevice: its FAMILY_ID,
    // the name and codes given, and a factory that hands the bridge on to the
    // classes that take one.
    template <class TDevice>
    static CFamilyTraits Of(std::string name, std::vector<std::int32_t> codes)
    {
        CFamilyTraits traits;
        traits.familyId = TDevice::FAMILY_ID;
        traits.name = std::move(name);
        traits.modelCodes = std::move(codes);
        traits.create = [](IFamilyHost* owner, std::int32_t code, std::int32_t key, const std::string& deviceName,
                           const CMACAddress& mac, CP213xOpenDevice* bridge) -> std::unique_ptr<CDevice> {
            if constexpr (std::is_constructible_v<TDevice, IFamilyHost*, std::int32_t, std::int32_t, const std::string&,
                                                  const CMACAddress&, CP213xOpenDevice*>)
                return std::make_unique<TDevice>(owner, code, key, deviceName, mac, bridge);
            else
                return std::make_unique<TDevice>(owner, code, key, deviceName, mac);
        };
        return traits;
    }
};

class CFamilyRegistry {
public:
    // The program's registry.
    static CFamilyRegistry& Instance();

    // Adds the family, or replaces the one with the same id, so that
    // registering twice changes nothing; puts its models into their model
    // groups. Asserts that no other family already claims one of its model
    // codes and that its model groups list only its own codes.
    void Register(CFamilyTraits traits);
    // Forgets the family and its models' groups; for tests that register one of their own.
    void Unregister(FamilyId familyId);

    // Null when no registered family is made for the model code.
    const CFamilyTraits* FindByModel(std::int32_t modelCode) const;
    // Null for an id no registered family has.
    const CFamilyTraits* FindById(FamilyId familyId) const;
    const std::vector<CFamilyTraits>& GetFamilies() const { return m_families; }

private:
    std::vector<CFamilyTraits> m_families;
};
