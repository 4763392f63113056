#pragma once
// Messages in which the DSP families send their settings. A parameter block (set block) and the preset header
// (set header) name the preset by number (0 the current settings, n slot n - 1), await their reply and are never
// merged with a waiting message, so that a run of blocks reaches the device whole.

#include "comm/CDeviceMessage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// {preset, block id, byte count, the block's bytes}.
std::unique_ptr<CDeviceMessage> NewParameterBlockMessage(std::int32_t preset, std::int32_t block,
                                                         std::span<const std::uint8_t> blockBytes);
// {preset, header size, the header's bytes}.
std::unique_ptr<CDeviceMessage> NewPresetHeaderMessage(std::int32_t preset, std::span<const std::uint8_t> header);
// Store (DEVCMD_STORE_PRESET) of the payload the family builds, the slot first, reply awaited after `timeout`. Two
// stores of different slots share their header and length, so a store is never merged with a waiting one: merged,
// the first slot would be stored in the program only.
std::unique_ptr<CDeviceMessage> NewStorePresetMessage(std::span<const std::uint8_t> payload, std::int32_t timeout);
// The devices' name field, in bytes, its terminator included.
constexpr std::size_t kDeviceNameField = 50;
// The name a device keeps of a name the user gave it, in every family: whole up to the field's 50 bytes, a longer
// one cut to 49 bytes at a UTF-8 character boundary. Only what is sent (NewDeviceNameMessage) is cut further.
std::string KeptDeviceName(const std::string& text);
// The device name (set name): int32 50, then the name cut to 49 bytes at a character boundary in a zero-padded
// 50-byte field. Awaits its reply.
std::unique_ptr<CDeviceMessage> NewDeviceNameMessage(const std::string& name);
// Identify (flash ID): the device shows itself. An int32 0 payload, reply awaited.
std::unique_ptr<CDeviceMessage> NewFlashIdMessage();
