// Damages the settings images that R7A and Q5M devices make of themselves and hands them back: a device takes an
// image only when it is whole and its settings are valid, and then queues it; a refused image changes nothing and
// queues nothing. The input picks the family, where to flip bytes in a real image and where to cut it, so the
// fixed replay inputs reach the reader past the image's header.

#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7ASettings.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/ErrorLog.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Made once: each device holds a hundred settings records.
CR7ADevice& R7A()
{
    static CR7ADevice device(nullptr, 301, 1, "Fuzz", CMACAddress(), nullptr);
    return device;
}
CQ5MDevice& Q5M()
{
    static CQ5MDevice device(nullptr, 201, 2, "Fuzz", CMACAddress(), nullptr);
    return device;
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

// The record as the archive stores it, to compare two records byte for byte.
template <class Settings>
std::vector<char> Stored(Settings settings)
{
    CXPArchive archive;
    settings.Serialize(archive);
    return archive.ReadAll();
}

template <class Device, class Settings>
void Check(Device& device, Settings& current, const uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> good = device.CreateSettingsImage()->GetImage();
    const std::vector<char> before = Stored(current);
    device.ClearQueue();
    const bool taken = device.ApplySettingsImage(CSnapshotEntry(device.GetKey(), 1, Damaged(good, data, size)));
    if (taken && !current.IsValid())
        std::abort(); // an image was taken with settings the family refuses
    if (!taken && (!device.GetQueue().empty() || Stored(current) != before))
        std::abort(); // a refused image changed the device or was sent
    device.ClearQueue();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetErrorLogWriter([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 16))
        return 0;
    if (data[0] & 0x80)
        Check(Q5M(), Q5M().GetCurrentSettings(), data, size);
    else
        Check(R7A(), R7A().m_settings, data, size);
    return 0;
}
