// Feeds arbitrary bytes to the readers of the R7A settings record, the device information record, the preset
// headers of the four-input families and the R7A device's system-file record: each must end quietly on truncated,
// oversized or unknown input, never crash, index outside its arrays or allocate beyond the data.

#include "comm/CDeviceInfoRecord.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CR7APresetHeader.h"
#include "devices/shared/CR7ASettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/ErrorLog.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace R7ARecordsFuzz {

namespace {

// Made once: a device holds a hundred settings records.
CR7ADevice& Device()
{
    static CR7ADevice device(nullptr, 301, 1, "Fuzz", CMACAddress(), nullptr);
    return device;
}

} // namespace

int Initialize(int*, char***)
{
    SetErrorLogWriter([](const std::string&) {});
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CXPArchive ar(reinterpret_cast<const char*>(data), int32_t(size));
    for (int round = 0; round < 16 && ar.GetRemaining() > 0; ++round) {
        char selector = 0;
        ar.ReadByte(&selector);
        try {
            switch (uint8_t(selector) % 6) {
            case 0: {
                CDeviceInfoRecord r;
                r.Serialize(ar);
                (void)r.GetName();
                break;
            }
            case 1: {
                CR7APresetHeader h;
                h.Serialize(ar);
                (void)h.GetChannelName(11);
                break;
            }
            case 2: {
                CQ5MPresetHeader h;
                h.Serialize(ar);
                (void)h.GetName();
                break;
            }
            case 3: {
                CR7BPresetHeader h;
                h.Serialize(ar);
                (void)h.GetChannelName(15);
                break;
            }
            case 4: {
                auto s = std::make_unique<CR7ASettings>();
                s->Serialize(ar);
                (void)s->IsValid();
                break;
            }
            default:
                Device().Serialize(ar);
                (void)Device().GetInfoText();
                break;
            }
        } catch (const CArchiveError&) {
            // Raw reads report a refused count this way; records absorb it.
        }
    }
    return 0;
}

} // namespace R7ARecordsFuzz
