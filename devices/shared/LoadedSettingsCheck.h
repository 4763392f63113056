#pragma once
// After a DSP device's system-file record was read. Each block of the record was checked as it was read and a
// block out of range mended alone (CProcObj::MendRead), so one bad block costs only itself: the mends make one line
// naming the device, held until the archive ends (CXPArchive::HoldMended), so that a file refused after this record
// tells nothing of it as taken. Then the family's own check of its settings (the settings record's IsValid) runs on
// the current settings and on every slot that holds a stored preset; the first that still fails is told to the
// model (IFamilyHost::RejectLoadedRecord), which then gives the device its defaults. A file is checked as a preset
// file is: a value the device could never hold never reaches it or a panel. UI thread only.

#include "comm/CDevice.h"
#include "core/IFamilyHost.h"
#include "foundation/archive/CXPArchive.h"

#include <cstddef>
#include <string>

// `slotSettings(slot)` gives the settings a stored slot holds; `stored[slot]` is non-zero for a stored slot.
template <class Settings, class Stored, class SlotSettings>
void CheckLoadedSettings(IFamilyHost* host, CXPArchive& archive, const CDevice& device, const char* family,
                         const Settings& current, const Stored& stored, SlotSettings&& slotSettings)
{
    archive.HoldMended(std::string(family) + " device \"" + device.GetName() + "\"");
    if (host == nullptr)
        return;
    std::string failed;
    if (!current.IsValid()) {
        failed = "the current settings";
    } else {
        for (std::size_t slot = 0; slot < std::size(stored); ++slot) {
            if (stored[slot] != 0 && !slotSettings(slot).IsValid()) {
                failed = "stored preset " + std::to_string(slot + 1);
                break;
            }
        }
    }
    if (!failed.empty())
        host->RejectLoadedRecord(device, std::string("the ") + family + " settings check of " + failed);
}
