#pragma once
// A preset slot's records as they stand now, kept in a step that puts them into a slot later
// (CDSPDevice::SlotImage): what the program's own store or delete leaves in its slot and what stood there before,
// applied again while the device has not answered, and the slot a recall still waiting recalls; and the name a rename
// writes (CDSPDevice::SlotNameImage).

#include "comm/CDevice.h"
#include "devices/shared/CFamilyPresetFiles.h"
#include "devices/shared/PresetSlots.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace preset_files {

// Into slot `into`: the header and stored flag slot `from` of the first `slots` holds now and, `withSettings`, its
// settings as they stand now, shared with the slot (CPresetSlots::ImageOf) rather than copied, since a store waits
// with two such steps. Nothing for a slot outside them. The step shows nothing.
template <class Header, class Settings>
CDevice::PendingAction SlotImageStep(Header* headers, std::span<std::uint8_t> stored, CPresetSlots<Settings>& settings,
                                     int slots, int from, int into, bool withSettings)
{
    if (from < 0 || from >= slots || into < 0 || into >= slots)
        return {};
    typename CPresetSlots<Settings>::Image image;
    if (withSettings)
        image = settings.ImageOf(std::size_t(from));
    return [headers, stored, settings = &settings, into = std::size_t(into), header = headers[from],
            flag = stored[std::size_t(from)], image = std::move(image)] {
        headers[into] = header;
        stored[into] = flag;
        if (image)
            settings->Put(into, image);
    };
}

// Into slot `slot`: the name it holds now, the rest of its header left as it stands when the step runs. What a rename
// writes, applied again over any header of the slot the device sends before it takes the rename (a read of the slot
// back). Nothing for a slot outside the first `slots`. The step shows nothing.
template <class Header>
CDevice::PendingAction SlotNameStep(Header* headers, int slots, int slot)
{
    if (slot < 0 || slot >= slots)
        return {};
    return [headers, slot = std::size_t(slot), name = headers[slot].name] { headers[slot].name = name; };
}

// SlotImageStep over the records a family hands its preset files.
template <class Header, class Settings>
CDevice::PendingAction SlotImageStep(FamilyRecords<Header, Settings> records, int slots, int from, int into,
                                     bool withSettings)
{
    return SlotImageStep(records.slotHeaders, records.stored, records.slotSettings, slots, from, into, withSettings);
}

} // namespace preset_files
