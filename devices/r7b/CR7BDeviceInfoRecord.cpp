#include "devices/r7b/CR7BDeviceInfoRecord.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>

namespace {

constexpr std::size_t kNameField = 50;
constexpr std::size_t kMacAt = 52;
constexpr std::size_t kFirmwareAt = 60;
constexpr std::size_t kRoutingAt = 88;
constexpr std::size_t kGpioAt = 120;
constexpr std::size_t kIpModeAt = 124;

std::int32_t WordAt(const std::uint8_t* bytes, std::size_t offset)
{
    return boost::endian::load_little_s32(bytes + offset);
}

} // namespace

bool CR7BDeviceInfoRecord::Read(const std::uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length < kSize)
        return false;
    const auto* nameEnd = std::find(bytes, bytes + kNameField, std::uint8_t(0));
    name.assign(reinterpret_cast<const char*>(bytes), std::size_t(nameEnd - bytes));
    mac = CMACAddress(bytes + kMacAt);
    firmwareVersion = WordAt(bytes, kFirmwareAt);
    sampleRate = WordAt(bytes, kFirmwareAt + 4);
    secondRate = WordAt(bytes, kFirmwareAt + 8);
    systemFlag = WordAt(bytes, kFirmwareAt + 12);
    lockWord = WordAt(bytes, kFirmwareAt + 16);
    permissionMask = WordAt(bytes, kFirmwareAt + 20);
    networkFailover = bytes[85];
    statusByte = bytes[86];
    currentPreset = bytes[87];
    for (std::size_t i = 0; i < networkRouting.size(); ++i)
        networkRouting[i] = WordAt(bytes, kRoutingAt + 4 * i);
    std::copy_n(bytes + kGpioAt, gpio.size(), gpio.begin());
    ipMode = bytes[kIpModeAt];
    std::copy_n(bytes + kIpModeAt + 1, ipAddress.size(), ipAddress.begin());
    ipPrefix = bytes[kIpModeAt + 5];
    return true;
}
