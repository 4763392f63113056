/*
 * Builds the device-object messages the DSP families send their settings in. Block and header
 * messages share one layout: little-endian int32 words, then raw bytes. Store, name and identify
 * messages are built separately, and every payload goes into its message through the message
 * constructor.
 */
#include "devices/shared/DeviceSettingsMessages.h"

#include "foundation/types/FixedText.h"

#include <boost/endian/conversion.hpp>

#include <vector>

namespace {

// Payload is four bytes per head word, then the bytes; a 10-byte block with head {preset, block,
// 10} makes 12 + 10 = 22 bytes, with the block starting at offset 12.
std::unique_ptr<CDeviceMessage> NewHeadedMessage(std::int32_t command, std::initializer_list<std::int32_t> head,
                                                 std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> payload(4 * head.size() + bytes.size());
    std::size_t at = 0;
    for (std::int32_t word : head) {
        boost::endian::store_little_s32(payload.data() + at, word);
        at += 4;
    }
    std::copy(bytes.begin(), bytes.end(), payload.begin() + std::ptrdiff_t(at));
    auto message =
        std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(payload.size()), payload.data());
    // Kept unmerged, so a run of blocks or headers is never folded into a waiting message.
    message->SetKeepUnmerged(true);
    return message;
}

} // namespace

std::unique_ptr<CDeviceMessage> NewParameterBlockMessage(std::int32_t preset, std::int32_t block,
                                                         std::span<const std::uint8_t> blockBytes)
{
    return NewHeadedMessage(DEVCMD_SET_BLOCK, {preset, block, std::int32_t(blockBytes.size())}, blockBytes);
}

std::unique_ptr<CDeviceMessage> NewPresetHeaderMessage(std::int32_t preset, std::span<const std::uint8_t> header)
{
    return NewHeadedMessage(DEVCMD_SET_PRESET_HEADER, {preset, std::int32_t(header.size())}, header);
}

std::unique_ptr<CDeviceMessage> NewStorePresetMessage(std::span<const std::uint8_t> payload, std::int32_t timeout)
{
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_STORE_PRESET,
                                                    std::int32_t(payload.size()), payload.data());
    // The caller's timeout sets how long the store's reply is awaited.
    message->SetTimeout(timeout);
    message->SetKeepUnmerged(true);
    return message;
}

std::string KeptDeviceName(const std::string& text)
{
    // A name of exactly 50 bytes is kept whole; a longer one is cut to 49 bytes at a character
    // boundary, leaving room for the terminator.
    return text.size() > kDeviceNameField ? CutUtf8(text, kDeviceNameField - 1) : text;
}

std::unique_ptr<CDeviceMessage> NewDeviceNameMessage(const std::string& name)
{
    // Payload is 54 bytes: the field size word, then the 50-byte name field.
    std::vector<std::uint8_t> payload(4 + kDeviceNameField);
    boost::endian::store_little_s32(payload.data(), std::int32_t(kDeviceNameField));
    WriteFixedUtf8(payload.data() + 4, kDeviceNameField, name);
    return std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_NAME, std::int32_t(payload.size()),
                                            payload.data());
}

std::unique_ptr<CDeviceMessage> NewFlashIdMessage()
{
    return std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_FLASH_ID, 0, true);
}
