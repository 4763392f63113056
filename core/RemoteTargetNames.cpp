/*
 * Finds the device a remote target points at, preferring its MAC address and otherwise using its
 * system key. It then asks that device for the label of a gain point, mute point or preset. A
 * target whose device cannot be found is named kDeviceUnavailable instead.
 */
#include "core/RemoteTargetNames.h"

#include "comm/CDevice.h"
#include "core/CCore.h"

CDevice* FindTargetDevice(const CCore& core, const CMACAddress& mac, int32_t deviceKey, bool fallBackToKey)
{
    // FindDeviceByMAC with an all-zero MAC would answer some device without one: a target without a MAC is
    // only ever found by its key.
    if (!mac.IsZero()) {
        if (CDevice* device = core.FindDeviceByMAC(mac))
            return device;
        // With a nonzero MAC and no fallback, a MAC that matches no device yields null even when
        // the key would find one.
        if (!fallBackToKey)
            return nullptr;
    }
    return core.FindDevice(deviceKey);
}

void GetDeviceGainItemName(const CCore& core, std::string& out, const CMACAddress& mac, int32_t kindWord,
                           int32_t channel, int32_t secondIndex, int32_t deviceKey)
{
    CDevice* device = FindTargetDevice(core, mac, deviceKey);
    out = device != nullptr ? device->GetGainLabel(channel, secondIndex, kindWord) : kDeviceUnavailable;
}

void GetDeviceMuteItemName(const CCore& core, std::string& out, const CMACAddress& mac, int32_t kindWord,
                           int32_t channel, int32_t secondIndex, int32_t deviceKey)
{
    CDevice* device = FindTargetDevice(core, mac, deviceKey);
    out = device != nullptr ? device->GetMuteLabel(channel, secondIndex, kindWord) : kDeviceUnavailable;
}

std::string GetDevicePresetName(const CCore& core, const CMACAddress& mac, int32_t preset, int32_t deviceKey)
{
    CDevice* device = FindTargetDevice(core, mac, deviceKey);
    return device != nullptr ? device->GetPresetLabel(preset) : kDeviceUnavailable;
}
