#pragma once
// What a recall the program sent does to the model while the device has not answered it: the device's recall of
// the slot as the slot stood when the recall was sent. A store or delete queued behind the recall changes the slot's
// record at once, but the device recalls the slot before it takes them.

#include "comm/CDevice.h"
#include "devices/shared/CFamilyPresetFiles.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace preset_files {

// The slot's header, settings and stored flag as they are now, and a step that puts them in place for `apply` (the
// family's recall of the slot) and back afterwards; `apply` alone for a slot outside the first `slots`. UI thread,
// like the records.
template <class Header, class Settings>
CDevice::PendingAction SlotAsSentRecall(FamilyRecords<Header, Settings> records, int slot, int slots,
                                        CDevice::PendingAction apply)
{
    if (slot < 0 || slot >= slots)
        return apply;
    return [records, slot = std::size_t(slot), apply = std::move(apply), header = records.slotHeaders[slot],
            settings = Settings(records.slotSettings[slot]), stored = records.stored[slot]]() mutable {
        std::swap(records.slotHeaders[slot], header);
        std::swap(EditSlot(records.slotSettings, slot), settings);
        std::swap(records.stored[slot], stored);
        apply();
        std::swap(records.slotHeaders[slot], header);
        std::swap(EditSlot(records.slotSettings, slot), settings);
        std::swap(records.stored[slot], stored);
    };
}

} // namespace preset_files
