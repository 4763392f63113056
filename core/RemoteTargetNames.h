#pragma once
// How the remote-file editors and the wall-controller panels name the device points and presets their items
// target: the device is looked up by MAC address while one is known, else by its system key.

#include "foundation/types/CMACAddress.h"

#include <cstdint>
#include <string>

class CCore;
class CDevice;

// What a target whose device is not in the system is called.
inline constexpr const char* kDeviceUnavailable = "Device Unavailable";

// The device by MAC when the MAC is not all zero; by key when it is, or when fallBackToKey and no device has that
// MAC. Null when neither finds one. UI thread only.
CDevice* FindTargetDevice(const CCore& core, const CMACAddress& mac, int32_t deviceKey, bool fallBackToKey = true);

// The device's label of a gain (mute) point, or kDeviceUnavailable when the device is not found; the arguments
// are a target's MAC, its words 2, 3 and 4 and its device key. UI thread only.
void GetDeviceGainItemName(const CCore& core, std::string& out, const CMACAddress& mac, int32_t kindWord,
                           int32_t channel, int32_t secondIndex, int32_t deviceKey);
void GetDeviceMuteItemName(const CCore& core, std::string& out, const CMACAddress& mac, int32_t kindWord,
                           int32_t channel, int32_t secondIndex, int32_t deviceKey);
// The device's label of the preset, or kDeviceUnavailable. UI thread only.
std::string GetDevicePresetName(const CCore& core, const CMACAddress& mac, int32_t preset, int32_t deviceKey);
