// A fresh device of each family, played by the emulator as its --device option plays it, holds the settings the
// program gives a new device of the same model: read online, its current settings equal a fresh program device's,
// compared in the program's own block images (what it would send the device); a wall controller's whole settings
// record is compared. The name, MAC and network settings differ by rule and are not compared.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/devices/shared/DiscoveredFamilyTest.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuDeviceChoice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace every_family_factory_online {

using Images = std::vector<std::vector<std::uint8_t>>;

// The payloads of the messages a device would send its current settings in, message n from make(n).
Images PayloadsOf(int count, const std::function<std::unique_ptr<CDeviceMessage>(int)>& make)
{
    Images images;
    for (int n = 0; n < count; ++n) {
        const std::unique_ptr<CDeviceMessage> message = make(n);
        images.push_back(
            message ? std::vector<std::uint8_t>(message->GetPayload(), message->GetPayload() + message->GetLength())
                    : std::vector<std::uint8_t>{});
    }
    return images;
}

template <class Device>
Device& As(CDevice& device)
{
    return dynamic_cast<Device&>(device);
}

struct FamilyFactory {
    const char* device; // as the emulator is asked for it
    std::unique_ptr<CDevice> (*make)(CCore& core, std::int32_t model);
    // Compares the settings read online with a fresh device's; checks them with the family's IsValid where it
    // has one.
    void (*expectFactory)(CDevice& online, CDevice& fresh);
};

template <class Device>
std::unique_ptr<CDevice> Make(CCore& core, std::int32_t model)
{
    return MakeFamilyDevice<Device>(core, model, 900, "Fresh", CMACAddress());
}

template <class Device>
void ExpectSameImages(CDevice& online, CDevice& fresh, int count, Images (*images)(Device&, int count))
{
    const Images read = images(As<Device>(online), count);
    const Images factory = images(As<Device>(fresh), count);
    for (int n = 0; n < count; ++n)
        EXPECT_EQ(read[size_t(n)], factory[size_t(n)]) << "block " << n;
}

// What the device reports of itself and a fresh program device cannot know is taken from the record read online:
// its name and MAC (given by the emulator per device), its firmware version and its network settings. Everything
// else is the factory's.
CW3LSettings FactoryPartOf(const CW3LSettings& fresh, const CW3LSettings& online)
{
    CW3LSettings expected = fresh;
    expected.SetName(online.GetName());
    expected.SetMAC(online.GetMAC());
    expected.SetFirmwareVersion(online.GetFirmwareVersion());
    expected.SetIpMode(online.GetIpMode());
    expected.SetIpAddress(online.GetIpAddress());
    expected.SetPrefixLength(online.GetPrefixLength());
    return expected;
}

CH8QSettings FactoryPartOf(const CH8QSettings& fresh, const CH8QSettings& online)
{
    CH8QSettings expected = fresh;
    expected.name = online.name;
    expected.mac = online.mac;
    expected.firmwareVersion = online.firmwareVersion;
    expected.ipMode = online.ipMode;
    expected.ipAddress = online.ipAddress;
    expected.prefixLength = online.prefixLength;
    return expected;
}

// The records in their byte forms, so that a failure names the bytes that differ.
void RecordBytes(const CW3LSettings& settings, std::array<std::uint8_t, CW3LSettings::kSize>& out)
{
    out = settings.Bytes();
}

void RecordBytes(const CH8QSettings& settings, std::array<std::uint8_t, CH8QSettings::kSize>& out)
{
    settings.WriteTo(out.data());
}

template <class Device, class Settings>
void ExpectSameRecord(CDevice& online, CDevice& fresh)
{
    const Settings& read = As<Device>(online).GetSettings();
    // A device always reports its firmware version; a record still at zero was never read from the device.
    std::int32_t firmware = 0;
    if constexpr (requires { read.firmwareVersion; })
        firmware = read.firmwareVersion;
    else
        firmware = read.GetFirmwareVersion();
    ASSERT_NE(firmware, 0) << "the settings were never read from the device";
    std::array<std::uint8_t, Settings::kSize> got{};
    std::array<std::uint8_t, Settings::kSize> factory{};
    RecordBytes(read, got);
    RecordBytes(FactoryPartOf(As<Device>(fresh).GetSettings(), read), factory);
    EXPECT_EQ(got, factory);
}

const FamilyFactory kFamilies[] = {
    {"R7A", Make<CR7ADevice>,
     [](CDevice& online, CDevice& fresh) {
         EXPECT_TRUE(As<CR7ADevice>(online).m_settings.IsValid());
         ExpectSameImages<CR7ADevice>(online, fresh, 5, [](CR7ADevice& d, int count) {
             return PayloadsOf(count, [&](int block) { return d.NewPresetBlockMessage(0, block); });
         });
     }},
    {"Q5M", Make<CQ5MDevice>,
     [](CDevice& online, CDevice& fresh) {
         EXPECT_TRUE(As<CQ5MDevice>(online).GetCurrentSettings().IsValid());
         ExpectSameImages<CQ5MDevice>(online, fresh, 4, [](CQ5MDevice& d, int count) {
             return PayloadsOf(count, [&](int block) { return d.NewPresetMessage(0, block); });
         });
     }},
    {"X9", Make<CX9Device>,
     [](CDevice& online, CDevice& fresh) {
         EXPECT_TRUE(As<CX9Device>(online).GetCurrentSettings().IsValid());
         ExpectSameImages<CX9Device>(online, fresh, 2, [](CX9Device& d, int count) {
             return PayloadsOf(count, [&](int block) { return d.BuildPresetMessage(0, block); });
         });
     }},
    {"R7B", Make<CR7BDevice>,
     [](CDevice& online, CDevice& fresh) {
         EXPECT_TRUE(As<CR7BDevice>(online).m_settings.IsValid());
         ExpectSameImages<CR7BDevice>(online, fresh, 7, [](CR7BDevice& d, int count) {
             return PayloadsOf(count, [&](int block) { return d.MakeBlockMessage(0, block); });
         });
     }},
    {"R7C", Make<CR7CDevice>,
     [](CDevice& online, CDevice& fresh) {
         EXPECT_TRUE(As<CR7CDevice>(online).GetCurrentSettings().IsValid());
         ExpectSameImages<CR7CDevice>(online, fresh, CR7CDevice::kChannels, [](CR7CDevice& d, int count) {
             return PayloadsOf(count, [&](int channel) { return d.NewChannelBlockMessage(channel, 0); });
         });
     }},
    {"ZKN52", Make<CZKN52Device>,
     [](CDevice& online, CDevice& fresh) {
         EXPECT_TRUE(As<CZKN52Device>(online).GetCurrentSettings().IsValid());
         ExpectSameImages<CZKN52Device>(online, fresh, CZKN52Device::kBlocks, [](CZKN52Device& d, int count) {
             return PayloadsOf(count, [&](int block) { return d.BuildBlockMessage(0, block); });
         });
     }},
    {"W3L", Make<CW3LDevice>, ExpectSameRecord<CW3LDevice, CW3LSettings>},
    {"H8Q", Make<CH8QDevice>, ExpectSameRecord<CH8QDevice, CH8QSettings>},
};

using EveryFamilyFactoryOnlineTest = DiscoveredFamilyTest<FamilyFactory>;

TEST_P(EveryFamilyFactoryOnlineTest, AFreshDeviceHoldsTheFactorySettingsOfItsModel)
{
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    const std::unique_ptr<CDevice> fresh = GetParam().make(core, device->GetType());
    GetParam().expectFactory(*device, *fresh);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyFactoryOnlineTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyFactory>& info) { return info.param.device; });

} // namespace every_family_factory_online
