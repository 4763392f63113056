#pragma once
// The information record a DSP device keeps in its system-file record, which also carries the MAC the device is
// found by on the network.

#include "comm/CDevice.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CMACAddress.h"

// Storing a record that holds no MAC writes it with the MAC the device is known by (CDevice::GetMACAddress): a
// device that got its MAC otherwise than from its own record (the identity an older file kept after the record, a
// device added offline and matched by hand before it reported itself) keeps it through a save, and is found online
// again. A record that holds a MAC is written as it is, and the record in memory is never changed. Loading gives
// the device the MAC its record holds. Archive errors propagate to the caller's record.
template <class Info>
void SerializeInformationRecord(CXPArchive& archive, CDevice& device, Info& info)
{
    const auto macOf = [](const Info& record) -> CMACAddress {
        if constexpr (requires { record.GetMACAddress(); })
            return record.GetMACAddress();
        else
            return record.mac;
    };
    if (archive.IsLoading()) {
        info.Serialize(archive);
        device.SetMACAddress(macOf(info));
        return;
    }
    if (!macOf(info).IsZero() || !device.HasMACAddress()) {
        info.Serialize(archive);
        return;
    }
    Info stored = info;
    if constexpr (requires { stored.SetMACAddress(device.GetMACAddress()); })
        stored.SetMACAddress(device.GetMACAddress());
    else
        stored.mac = device.GetMACAddress();
    stored.Serialize(archive);
}
