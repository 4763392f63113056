// Damages the settings images that every family's device makes of itself and hands them back: a device takes an
// image only when it is whole and its settings are valid, and then queues it; a refused image changes nothing and
// queues nothing. Either way the device's values are then read back and drawn through its panel. The input picks
// the family, where to flip bytes in a real image and where to cut it, so the fixed replay inputs reach the reader
// past the image's header.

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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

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

// The image with the input's changes: pairs of a position (two bytes) and a value to XOR there, after a cut.
std::vector<std::uint8_t> Damaged(std::vector<std::uint8_t> image, const uint8_t* data, size_t size)
{
    if (size >= 2 && data[0] % 4 == 0) // a quarter of the inputs also cut the image short
        image.resize(std::min(image.size(), size_t(data[1]) * image.size() / 256));
    for (size_t i = 2; i + 3 <= size && !image.empty(); i += 3)
        image[(size_t(data[i]) << 8 | data[i + 1]) % image.size()] ^= data[i + 2];
    return image;
}

void Check(const ImageTarget& target, const uint8_t* data, size_t size)
{
    CDevice& device = *target.device;
    const std::vector<std::uint8_t> good = device.CreateSettingsImage()->GetImage();
    {
        std::lock_guard lock(device.GetMutex());
        device.ClearQueue();
    }
    const bool taken = device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, Damaged(good, data, size)));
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

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 16))
        return 0;
    Check(g_targets[std::size_t(data[0] >> 2) % g_targets.size()], data, size);
    return 0;
}
