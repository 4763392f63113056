#pragma once

#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "foundation/ObjectType.h"

#include <cstdint>
#include <string>
#include <vector>

class CMACAddress;
class ISystemPanels;

// The module objects of one device: a module loaded into some of its output channels, with a name, a slot count
// and a switched-on flag. A device that has module objects keeps one list, answers their object-level
// properties from it and hands it their new values; switching an object on or off adds or removes its box on
// the system view. The list neither sends anything to the device nor reads it. UI thread only.
class CModuleObjectList {
public:
    // {device key, kObjectChannel, kObjectType, property, object index, 0}
    static constexpr int32_t kObjectChannel = -2;
    static constexpr int32_t kObjectType = ObjectType::kModuleObject;
    static constexpr int32_t kPropName = 102;
    static constexpr int32_t kPropSwitchedOn = 107;
    static constexpr int32_t kPropSlotCount = 111;

    struct Object {
        std::string name;
        int32_t slotCount = 0;
        bool switchedOn = false;
    };

    explicit CModuleObjectList(int32_t count = 0);

    static CParamAddress Address(int32_t deviceKey, int32_t property, int32_t objectIndex);
    // Whether the address names one of the properties above of an object this list holds.
    bool Holds(const CParamAddress& address) const;
    // The property's value; the empty value when the list does not hold it.
    CParamValue GetValue(const CParamAddress& address) const;
    // Takes the value when the list holds its address and returns whether it did. A switched-on flag that
    // changes adds (1) or removes (0) the object's box through the panels, which may be null (no interface).
    bool SetValue(const CParamValue& value, ISystemPanels* panels, const CMACAddress& mac);

    int32_t GetCount() const { return int32_t(m_objects.size()); }
    const Object& At(int32_t index) const { return m_objects.at(size_t(index)); }
    void Resize(int32_t count);

private:
    std::vector<Object> m_objects;
};
