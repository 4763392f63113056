// Every family that keeps settings images takes one back only when it is whole and its settings pass the family's
// validity test; a damaged one changes nothing and queues nothing, and a snapshot recall tells the user once,
// naming every device it left as it was.

#include "core/CCore.h"
#include "core/CSnapshot.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/CSnapshotEntry.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One family's device in a model, with what the test needs of it: whether its current settings pass the family's
// validity test, and a gain block of them to put out of range.
struct ImageFamily {
    const char* name;
    std::function<CDevice*(CCore&, std::int32_t key)> add;
    std::function<bool(CDevice&)> valid;
    std::function<CGainObj&(CDevice&)> gain;
};

template <class Device, class SettingsOf, class GainOf>
ImageFamily Family(const char* name, std::int32_t model, SettingsOf settingsOf, GainOf gainOf)
{
    return {name,
            [=](CCore& core, std::int32_t key) -> CDevice* {
                const std::uint8_t mac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, std::uint8_t(key)};
                return CCoreTestAccess::AddDevice(core,
                                                  MakeFamilyDevice<Device>(core, model, key, name, CMACAddress(mac)));
            },
            [=](CDevice& d) { return settingsOf(static_cast<Device&>(d)).IsValid(); },
            [=](CDevice& d) -> CGainObj& { return gainOf(settingsOf(static_cast<Device&>(d))); }};
}

const std::vector<ImageFamily>& ImageFamilies()
{
    static const std::vector<ImageFamily> families = {
        Family<CR7ADevice>(
            "R7A", 301, [](CR7ADevice& d) -> CR7ASettings& { return d.m_settings; },
            [](CR7ASettings& s) -> CGainObj& { return s.gains[1]; }),
        Family<CQ5MDevice>(
            "Q5M", 201, [](CQ5MDevice& d) -> CQ5MSettings& { return d.GetCurrentSettings(); },
            [](CQ5MSettings& s) -> CGainObj& { return s.gains[1]; }),
        Family<CR7BDevice>(
            "R7B", 501, [](CR7BDevice& d) -> CR7BSettings& { return d.m_settings; },
            [](CR7BSettings& s) -> CGainObj& { return s.gains[1]; }),
        Family<CR7CDevice>(
            "R7C", CR7CDevice::kModel, [](CR7CDevice& d) -> CR7CSettings& { return d.GetCurrentSettings(); },
            [](CR7CSettings& s) -> CGainObj& { return s.outputs[1].gain; }),
        Family<CZKN52Device>(
            "ZKN52", 502, [](CZKN52Device& d) -> CZKN52Settings& { return d.GetCurrentSettings(); },
            [](CZKN52Settings& s) -> CGainObj& { return s.outputGains[1]; }),
    };
    return families;
}

constexpr std::int32_t kBeyondAnyGain = 20000;
constexpr std::int32_t kHighestGain = 1500;

std::vector<std::uint8_t> ImageOf(CDevice& device)
{
    return device.CreateSettingsImage()->GetImage();
}

std::size_t QueuedCount(CDevice& device)
{
    std::lock_guard lock(device.GetMutex());
    return device.GetQueue().size();
}

void EmptyQueue(CDevice& device)
{
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
}

// A well-formed image with one gain beyond any gain block's range.
std::vector<std::uint8_t> OutOfRangeImage(const ImageFamily& family, CDevice& device)
{
    CGainObj& gain = family.gain(device);
    const std::int32_t kept = gain.gain;
    gain.gain = kBeyondAnyGain;
    std::vector<std::uint8_t> image = ImageOf(device);
    gain.gain = kept;
    return image;
}

class SettingsImageTest : public ::testing::TestWithParam<ImageFamily> {
protected:
    CCore core;
};

std::string ImageFamilyName(const ::testing::TestParamInfo<ImageFamily>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(SettingsImageTest, ADamagedImageIsRefusedWholeAndNothingIsQueued)
{
    const ImageFamily& family = GetParam();
    CDevice& device = *family.add(core, 11);
    const std::vector<std::uint8_t> good = ImageOf(device);
    ASSERT_TRUE(device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, good)));
    EXPECT_GT(QueuedCount(device), 0u) << "a taken image is sent";

    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    std::vector<std::uint8_t> otherVersion = good;
    otherVersion[0] ^= 0x02;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"cut by its last byte", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"one byte more", longer},
        {"another version", otherVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyQueue(device);
        EXPECT_FALSE(device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, c.bytes)));
        EXPECT_EQ(ImageOf(device), good);
        EXPECT_EQ(QueuedCount(device), 0u);
    }
}

// An image is part of the system file: one gain out of range in it costs only itself. The image is taken and sent
// with that gain limited and every other value as the image holds it.
TEST_P(SettingsImageTest, AnImageWithOneGainOutOfRangeIsTakenWithThatGainLimited)
{
    const ImageFamily& family = GetParam();
    CDevice& device = *family.add(core, 13);
    CGainObj& gain = family.gain(device);
    gain.gain = -700;
    const std::vector<std::uint8_t> outOfRange = OutOfRangeImage(family, device);
    gain.gain = kHighestGain;
    const std::vector<std::uint8_t> limited = ImageOf(device);
    gain.gain = -700;
    EmptyQueue(device);
    EXPECT_TRUE(device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, outOfRange)));
    EXPECT_EQ(family.gain(device).gain, kHighestGain);
    EXPECT_EQ(ImageOf(device), limited);
    EXPECT_TRUE(family.valid(device));
    EXPECT_GT(QueuedCount(device), 0u) << "a taken image is sent";
}

// Single bit flips spread over the whole image: each is either refused with nothing changed or queued, or taken
// with settings the family's files would take too. Never taken invalid.
TEST_P(SettingsImageTest, NoBitFlipIsTakenWithSettingsTheFamilyRefuses)
{
    const ImageFamily& family = GetParam();
    CDevice& device = *family.add(core, 12);
    const std::vector<std::uint8_t> good = ImageOf(device);
    constexpr std::size_t kFlips = 300;
    int refused = 0;
    for (std::size_t n = 0; n < kFlips; ++n) {
        std::vector<std::uint8_t> flipped = good;
        const std::size_t bit = n * (good.size() * 8 - 1) / (kFlips - 1);
        flipped[bit / 8] ^= std::uint8_t(1u << (bit % 8));
        EmptyQueue(device);
        if (device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, flipped))) {
            ASSERT_TRUE(family.valid(device)) << "taken with invalid settings: bit " << bit;
            ASSERT_TRUE(device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, good)));
        } else {
            ++refused;
            ASSERT_EQ(ImageOf(device), good) << "bit " << bit;
            ASSERT_EQ(QueuedCount(device), 0u) << "bit " << bit;
        }
    }
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, SettingsImageTest, ::testing::ValuesIn(ImageFamilies()), ImageFamilyName);

// One recall in which every family's image is damaged: one message names them all, none of them changes.
TEST(SettingsImageRecall, DamagedImagesOfEveryFamilyAreToldOnceAndLeaveTheDevices)
{
    CCore core;
    std::vector<CDevice*> devices;
    std::vector<std::vector<std::uint8_t>> before;
    auto snapshot = std::make_unique<CSnapshot>("Show");
    std::int32_t key = 20;
    for (const ImageFamily& family : ImageFamilies()) {
        CDevice& device = *family.add(core, key++);
        devices.push_back(&device);
        before.push_back(ImageOf(device));
        const std::vector<std::uint8_t> good = ImageOf(device);
        snapshot->AddEntry(std::make_unique<CSnapshotEntry>(device.GetKey(), 1,
                                                            std::vector<std::uint8_t>(good.begin(), good.end() - 1)));
        EmptyQueue(device);
    }
    core.AddSnapshot(std::move(snapshot));
    core.SetSelectedSnapshot(0);

    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    core.ApplySnapshot();
    ASSERT_EQ(script->Asked().size(), 1u);
    const std::string& text = script->Asked()[0].text;
    EXPECT_NE(text.find("the settings stored for"), std::string::npos) << text;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(ImageFamilies()[i].name);
        EXPECT_NE(text.find(devices[i]->GetName()), std::string::npos) << text;
        EXPECT_EQ(ImageOf(*devices[i]), before[i]);
        EXPECT_EQ(QueuedCount(*devices[i]), 0u);
    }
}
