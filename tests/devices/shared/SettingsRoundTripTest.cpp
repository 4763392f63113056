// What the program writes, it reads back: for every DSP family, the state read from an emulated device (which
// sends zeroed records, values no real device holds) and randomised states set through the model are saved as a
// preset file, a library, an output-channel file and a snapshot image, and each loads back without a warning and
// saves again byte for byte the same. A load refused as damaged meets the test's modal guard and fails it.

#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/CParamValue.h"
#include "foundation/CSnapshotEntry.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct FileKind {
    const char* name;
    std::function<bool(CDevice&, const std::filesystem::path&)> save;
    std::function<bool(CDevice&, const std::filesystem::path&)> load;
};

struct RoundTripFamily {
    const char* name;
    std::int32_t model;
    std::function<std::unique_ptr<CDevice>(CCore&, std::int32_t key, const CMACAddress&)> make;
    std::vector<FileKind> files;         // the preset file first
    std::function<bool(CDevice&)> valid; // the current settings pass the family's validity test
};

// The preset file and library of the families whose files are CFamilyPresetFiles's, and their output-channel file
// of `output` (-1: the first output) through `saveOutput` and `loadOutput`.
template <class Device>
bool CurrentValid(CDevice& device)
{
    auto& d = static_cast<Device&>(device);
    if constexpr (requires { d.m_settings.IsValid(); })
        return d.m_settings.IsValid();
    else
        return d.GetCurrentSettings().IsValid();
}

template <class Device>
RoundTripFamily PresetFilesFamily(const char* name, std::int32_t model, int output,
                                  bool (Device::*saveOutput)(int, const std::filesystem::path&),
                                  bool (Device::*loadOutput)(int, const std::filesystem::path&))
{
    const auto as = [](CDevice& d) -> Device& { return static_cast<Device&>(d); };
    return {name,
            model,
            [=](CCore& core, std::int32_t key, const CMACAddress& mac) -> std::unique_ptr<CDevice> {
                return MakeFamilyDevice<Device>(core, model, key, name, mac);
            },
            {
                {"preset file", [=](CDevice& d, const auto& path) { return as(d).WritePresetFile(path); },
                 [=](CDevice& d, const auto& path) { return as(d).ReadPresetFile(path); }},
                // A library load answers whether it queued; a refused one warns, which the modal guard catches.
                {"library", [=](CDevice& d, const auto& path) { return as(d).WriteLibraryFile(path); },
                 [=](CDevice& d, const auto& path) { return as(d).ReadLibraryFile(path) || true; }},
                {"output-channel file",
                 [=](CDevice& d, const auto& path) {
                     return (as(d).*saveOutput)(output < 0 ? d.GetInputCount() : output, path);
                 },
                 [=](CDevice& d, const auto& path) {
                     return (as(d).*loadOutput)(output < 0 ? d.GetInputCount() : output, path);
                 }},
            },
            CurrentValid<Device>};
}

RoundTripFamily R7CFamily()
{
    const auto as = [](CDevice& d) -> CR7CDevice& { return static_cast<CR7CDevice&>(d); };
    constexpr int kOutput = 8;
    return {"R7C",
            CR7CDevice::kModel,
            [](CCore& core, std::int32_t key, const CMACAddress& mac) -> std::unique_ptr<CDevice> {
                return std::make_unique<CR7CDevice>(&core, CR7CDevice::kModel, key, "R7C", mac);
            },
            {
                {"preset file", [=](CDevice& d, const auto& path) { return as(d).SavePresetFile(path); },
                 [=](CDevice& d, const auto& path) { return as(d).LoadPresetFile(path); }},
                {"library", [=](CDevice& d, const auto& path) { return as(d).SaveLibraryFile(path); },
                 [=](CDevice& d, const auto& path) { return as(d).LoadLibraryFile(path) || true; }},
                {"output-channel file",
                 [=](CDevice& d, const auto& path) { return as(d).SaveOutputChannelFile(kOutput, path); },
                 [=](CDevice& d, const auto& path) { return as(d).LoadOutputChannelFile(kOutput, path); }},
            },
            CurrentValid<CR7CDevice>};
}

const std::vector<RoundTripFamily>& RoundTripFamilies()
{
    static const std::vector<RoundTripFamily> families = {
        PresetFilesFamily<CR7ADevice>("R7A", 301, 4, &CR7ADevice::WriteOutputChannelFile,
                                      &CR7ADevice::ReadOutputChannelFile),
        PresetFilesFamily<CQ5MDevice>("Q5M", 201, 4, &CQ5MDevice::WriteOutputChannelFile,
                                      &CQ5MDevice::ReadOutputChannelFile),
        PresetFilesFamily<CR7BDevice>("R7B", 501, 8, &CR7BDevice::WriteOutputChannelFile,
                                      &CR7BDevice::LoadOutputChannelFile),
        PresetFilesFamily<CZKN52Device>("ZKN52", 502, 0, &CZKN52Device::WriteOutputChannelFile,
                                        &CZKN52Device::LoadOutputChannelFile),
        PresetFilesFamily<CX9Device>("X9", 203, -1, &CX9Device::WriteOutputChannelFile,
                                     &CX9Device::LoadOutputChannelFile),
        R7CFamily(),
    };
    return families;
}

std::vector<char> Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SettingsRoundTripTest : public ::testing::TestWithParam<RoundTripFamily> {
protected:
    static constexpr std::int32_t kKey = 9;
    static constexpr std::array<std::uint8_t, 6> kMac = {0x02, 0x52, 0x54, 0x52, 0x00, 0x09};

    SettingsRoundTripTest()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("settings-round-trip-" + std::to_string(getpid()) + "-" + GetParam().name))
    {
        std::filesystem::create_directories(m_folder);
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(*core, GetParam().make(*core, kKey, CMACAddress(kMac.data())));
    }
    ~SettingsRoundTripTest() override
    {
        online.Release();
        core.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Every file kind and the snapshot image: saved, loaded back without a word, and saved again the same. The
    // library holds the preset slots, not the current settings, so `withLibrary` false leaves it out.
    void ExpectEveryFormReadBack(const std::string& state, bool withLibrary = true)
    {
        SCOPED_TRACE(state);
        for (const FileKind& kind : GetParam().files) {
            if (!withLibrary && std::string(kind.name) == "library")
                continue;
            SCOPED_TRACE(kind.name);
            const std::filesystem::path first = m_folder / "first";
            const std::filesystem::path second = m_folder / "second";
            ASSERT_TRUE(kind.save(*device, first));
            ASSERT_TRUE(kind.load(*device, first)) << "what the program wrote is refused";
            ASSERT_TRUE(kind.save(*device, second));
            EXPECT_EQ(Bytes(first), Bytes(second));
        }
        const std::unique_ptr<CSnapshotEntry> image = device->CreateSettingsImage();
        if (image) {
            SCOPED_TRACE("snapshot image");
            ASSERT_TRUE(device->ApplySettingsImage(*image)) << "the snapshot stored from the device is refused";
            EXPECT_EQ(device->CreateSettingsImage()->GetImage(), image->GetImage());
        }
    }

    // A valid state made by values set at random addresses through the model, as a user or a linked device does;
    // addresses that name nothing are ignored. When a value the model took leaves the settings invalid, the state
    // goes back to the valid one this round began from (its preset file), so that every state tried is valid.
    void Randomise(std::mt19937& random)
    {
        const std::filesystem::path kept = m_folder / "kept";
        const FileKind& presetFile = GetParam().files.front();
        std::uniform_int_distribution<int> channel(0, 31), type(0, 14), param(0, 12), sub(0, 17), extra(0, 3);
        std::uniform_int_distribution<int> range(0, 2), small(-100, 100), level(-12000, 2500), wide(0, 2100000);
        ASSERT_TRUE(presetFile.save(*device, kept));
        for (int n = 0; n < 40; ++n) {
            const CParamAddress address(kKey, channel(random), type(random), param(random), sub(random), extra(random));
            const int r = range(random);
            const std::int32_t value = r == 0 ? small(random) : r == 1 ? level(random) : wide(random);
            std::vector<CIntRect> dirty;
            core->SetParamValue(CParamValue(address, value, PVT_INTEGER), CParamChange{.dirtyRects = &dirty});
            if (!GetParam().valid(*device)) {
                ASSERT_TRUE(presetFile.load(*device, kept));
            }
        }
        ASSERT_TRUE(GetParam().valid(*device));
        std::lock_guard lock(device->GetMutex());
        device->ClearQueue();
    }

    std::unique_ptr<CCore> core;
    CDevice* device = nullptr;
    FamilyOnline online;

private:
    std::filesystem::path m_folder;
};

std::string RoundTripFamilyName(const ::testing::TestParamInfo<RoundTripFamily>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(SettingsRoundTripTest, TheStateReadFromTheDeviceIsSavedAndLoadedBack)
{
    CEmulatedDevice& emulated = online.EmulateFamily(
        CEmuDeviceConfig{CEmulator::DeviceAddress(0), EmuInfoRecord(GetParam().model, kMac, "Stage"), true});
    online.Use(*device, emulated);
    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());
    online.Release();
    CCoreTestAccess::SetOnline(*core, false);
    ExpectEveryFormReadBack("read from the device");
}

TEST_P(SettingsRoundTripTest, RandomisedStatesAreSavedAndLoadedBack)
{
    CCoreTestAccess::SetOnline(*core, true);
    std::mt19937 random(20240611);
    for (int n = 0; n < 20; ++n) {
        Randomise(random);
        if (HasFatalFailure())
            return;
        // Random values reach only the current settings: the library is read back once.
        ExpectEveryFormReadBack("random state " + std::to_string(n), n == 0);
        if (HasFatalFailure())
            return;
    }
}

// Edits as the panels make them, from the factory settings: random addresses of every channel, block and
// parameter, values in range, just outside it and at the ends of the number line, in the hundredths field and in
// the integer field. Out-of-range values are limited by the blocks, so the family's settings check holds after
// every one, and the state they leave is saved and loaded back.
TEST_P(SettingsRoundTripTest, EveryEditLeavesSettingsTheFamilyAccepts)
{
    CCoreTestAccess::SetOnline(*core, true);
    std::mt19937 random(81);
    std::uniform_int_distribution<int> channel(0, 31), type(0, 14), param(0, 14), sub(0, 17), extra(0, 1);
    constexpr std::array<std::int32_t, 10> kEdges = {0,
                                                     1,
                                                     -1,
                                                     2,
                                                     33,
                                                     1000,
                                                     2000001,
                                                     3000001,
                                                     std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()};
    constexpr std::array<std::int32_t, 6> kTypes = {PVT_INTEGER, PVT_INDEX, PVT_BOOL, PVT_FREQUENCY, PVT_Q, PVT_TIME};
    std::uniform_int_distribution<int> form(0, 3), edge(0, int(kEdges.size()) - 1),
        valueType(0, int(kTypes.size()) - 1), small(-100, 100), level(-12000, 2500), wide(-100000, 3100000);
    for (int n = 0; n < 3000; ++n) {
        const CParamAddress address(kKey, channel(random), type(random), param(random), sub(random), extra(random));
        const int f = form(random);
        const std::int32_t value = f == 0   ? kEdges[std::size_t(edge(random))]
                                   : f == 1 ? small(random)
                                   : f == 2 ? level(random)
                                            : wide(random);
        const bool hundredths = random() % 2 == 0;
        const CParamValue edit = hundredths ? CParamValue(address, value)
                                            : CParamValue(address, value, kTypes[std::size_t(valueType(random))]);
        std::vector<CIntRect> dirty;
        core->SetParamValue(edit, CParamChange{.dirtyRects = &dirty});
        ASSERT_TRUE(GetParam().valid(*device))
            << "edit " << n << ": channel " << address.GetChannel() << ", block " << address.GetObjectType()
            << ", parameter " << address.GetParamId() << ", sub-index " << address.GetSubIndex() << ", "
            << (hundredths ? "hundredths " : "integer ") << value;
        if (n % 100 == 0) {
            std::lock_guard lock(device->GetMutex());
            device->ClearQueue();
        }
    }
    {
        std::lock_guard lock(device->GetMutex());
        device->ClearQueue();
    }
    ExpectEveryFormReadBack("after the edits", false);
}

INSTANTIATE_TEST_SUITE_P(Families, SettingsRoundTripTest, ::testing::ValuesIn(RoundTripFamilies()),
                         RoundTripFamilyName);
