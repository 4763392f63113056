#pragma once
// The slot a recall the program sent recalls while the device has not answered it: the slot as it stood when the
// recall was sent. A store, rename or delete queued behind the recall changes the slot's records at once, but the
// device recalls the slot before it takes them (CDSPDevice::SlotExchange).

#include "devices/shared/CFamilyPresetFiles.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace preset_files {

// A step that swaps the slot's header, settings and stored flag as they are now with the slot's records: once puts
// the copy in place, twice puts the slot back. Empty for a slot outside the first `slots`. The copy is shared by
// the step's copies, which the pending records make for every frame. UI thread, like the records.
template <class Header, class Settings>
std::function<void()> SlotExchangeOf(FamilyRecords<Header, Settings> records, int slot, int slots)
{
    if (slot < 0 || slot >= slots)
        return {};
    struct Copy {
        Header header;
        Settings settings;
        std::uint8_t stored;
    };
    const auto at = std::size_t(slot);
    auto copy =
        std::make_shared<Copy>(Copy{records.slotHeaders[at], Settings(records.slotSettings[at]), records.stored[at]});
    return [records, at, copy] {
        std::swap(records.slotHeaders[at], copy->header);
        std::swap(EditSlot(records.slotSettings, at), copy->settings);
        std::swap(records.stored[at], copy->stored);
    };
}

} // namespace preset_files
