/*
 * Keeps the module objects of one device in a vector indexed by object index and maps parameter
 * addresses onto their fields. Holds is the gate for both GetValue and SetValue: an address is
 * answered only when its channel and object type are the list's fixed pair, its sub-index falls
 * within the current count and its parameter id is one of the three properties. Changing the
 * switched-on flag is the only write with a side effect, adding or removing the object's box
 * through the panels.
 */
#include "core/CModuleObjectList.h"

#include "core/ISystemPanels.h"
#include "foundation/types/CMACAddress.h"

CModuleObjectList::CModuleObjectList(int32_t count)
{
    Resize(count);
}

void CModuleObjectList::Resize(int32_t count)
{
    // A negative count is clamped to zero, so Resize(-1) empties the list instead of converting -1
    // to a huge size_t.
    m_objects.resize(size_t(count > 0 ? count : 0));
}

CParamAddress CModuleObjectList::Address(int32_t deviceKey, int32_t property, int32_t objectIndex)
{
    return CParamAddress(deviceKey, kObjectChannel, kObjectType, property, objectIndex, 0);
}

bool CModuleObjectList::Holds(const CParamAddress& address) const
{
    if (address.GetChannel() != kObjectChannel || address.GetObjectType() != kObjectType)
        return false;
    // The sub-index carries the object index, so with three objects only 0, 1 and 2 pass; this
    // check is what lets SetValue index the vector directly.
    const int32_t index = address.GetSubIndex();
    if (index < 0 || index >= GetCount())
        return false;
    const int32_t id = address.GetParamId();
    return id == kPropName || id == kPropSwitchedOn || id == kPropSlotCount;
}

CParamValue CModuleObjectList::GetValue(const CParamAddress& address) const
{
    if (!Holds(address))
        return CParamValue();
    const Object& object = At(address.GetSubIndex());
    switch (address.GetParamId()) {
    case kPropName:
        return CParamValue(address, object.name);
    case kPropSwitchedOn:
        return CParamValue(address, object.switchedOn ? 1 : 0, PVT_BOOL);
    // Holds admitted only three ids, so the default branch is the slot count.
    default:
        return CParamValue(address, object.slotCount, PVT_INTEGER);
    }
}

bool CModuleObjectList::SetValue(const CParamValue& value, ISystemPanels* panels, const CMACAddress& mac)
{
    const CParamAddress& address = value.GetAddress();
    if (!Holds(address))
        return false;
    const int32_t index = address.GetSubIndex();
    Object& object = m_objects[size_t(index)];
    switch (address.GetParamId()) {
    case kPropName:
        object.name = value.GetText();
        break;
    case kPropSlotCount:
        object.slotCount = value.GetInt();
        break;
    // Holds has narrowed the id to the switched-on flag here; an unchanged flag still returns true
    // but skips the panels, so a repeated 1 never adds a second box.
    default: {
        const bool on = value.GetInt() != 0;
        if (on == object.switchedOn)
            break;
        object.switchedOn = on;
        // The box reads the name and slot count when it is made, so they are stored before this.
        if (panels) {
            if (on)
                panels->AddModuleObject(address.GetDeviceKey(), mac, index);
            else
                panels->RemoveModuleObject(address.GetDeviceKey(), mac, index);
        }
        break;
    }
    }
    return true;
}
