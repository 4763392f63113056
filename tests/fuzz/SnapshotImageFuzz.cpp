// Hands arbitrary settings images to every family's device: a device takes an image only when it is whole and its
// settings are valid, and then queues it; a refused image changes nothing and queues nothing. Either way the
// device's values are then read back and drawn through its panel. Byte 0 picks the family; the rest is the image.
// The seeds are the images each family's device makes of itself, so that a run starts inside the reader.

#include "app/ProgramComponents.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/CR7CPanelState.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/fuzz/FamilyReadBack.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

namespace SnapshotImageFuzz {

namespace {

// One family's device in the model and what the check needs of it.
struct ImageTarget {
    CDevice* device = nullptr;
    std::function<bool()> valid;    // the current settings pass the family's validity test
    std::function<void()> readBack; // ReadBackAndPaint with the family's pages
};

std::vector<ImageTarget> g_targets;

template <class Device, class SettingsOf>
ImageTarget Target(CCore& core, std::int32_t model, SettingsOf settingsOf, std::initializer_list<int> pages)
{
    Device& device = AddFuzzDevice<Device>(core, model);
    const std::vector<int> pageList(pages);
    return {&device, [&device, settingsOf] { return settingsOf(device).IsValid(); },
            [&device, pageList] { ReadBackAndPaint(device, pageList); }};
}

void Check(const ImageTarget& target, const uint8_t* image, size_t size)
{
    CDevice& device = *target.device;
    const std::vector<std::uint8_t> good = device.CreateSettingsImage()->GetImage();
    {
        std::lock_guard lock(device.GetMutex());
        device.ClearQueue();
    }
    const bool taken =
        device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, std::vector<std::uint8_t>(image, image + size)));
    if (taken && !target.valid())
        std::abort(); // an image was taken with settings the family refuses
    {
        std::lock_guard lock(device.GetMutex());
        if (!taken && (!device.GetQueue().empty() || device.CreateSettingsImage()->GetImage() != good))
            std::abort(); // a refused image changed the device or was sent
        device.ClearQueue();
    }
    target.readBack();
    if (taken && !device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, good)))
        std::abort(); // the device's own image is refused
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
}

} // namespace

// Each family's own image, behind the byte that picks the family.
std::vector<FuzzInput> Seeds()
{
    std::vector<FuzzInput> seeds;
    for (std::size_t family = 0; family < g_targets.size(); ++family) {
        FuzzInput seed{std::uint8_t(family)};
        const std::vector<std::uint8_t> image = g_targets[family].device->CreateSettingsImage()->GetImage();
        seed.insert(seed.end(), image.begin(), image.end());
        seeds.push_back(std::move(seed));
    }
    return seeds;
}

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    g_targets = {
        Target<CR7ADevice>(core, 301, [](CR7ADevice& d) -> CR7ASettings& { return d.m_settings; }, {0, 1, 2, 3, 4, 5}),
        Target<CQ5MDevice>(core, 201, [](CQ5MDevice& d) -> CQ5MSettings& { return d.GetCurrentSettings(); },
                           {0, 1, 2, 3, 4}),
        Target<CR7BDevice>(core, 501, [](CR7BDevice& d) -> CR7BSettings& { return d.m_settings; },
                           {0, 1, 2, 3, 4, 5, 6, 7}),
        Target<CR7CDevice>(core, CR7CDevice::kModel,
                           [](CR7CDevice& d) -> CR7CSettings& { return d.GetCurrentSettings(); },
                           {CR7CPanelState::kOutputRouting, CR7CPanelState::kInputProc, CR7CPanelState::kOutputProc,
                            CR7CPanelState::kPresets, CR7CPanelState::kSystem}),
        Target<CZKN52Device>(core, 502, [](CZKN52Device& d) -> CZKN52Settings& { return d.GetCurrentSettings(); },
                             {0, 1, 2, 3, 4, 5}),
    };
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    Check(g_targets[std::size_t(data[0]) % g_targets.size()], data + 1, size - 1);
    return 0;
}

} // namespace SnapshotImageFuzz
