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

// Into slot `into`: the header and stored flag slot `from` of the first `slots` holds now, and `settings` (the
// slot's settings as they stand now, null to leave the settings alone) through `put(into, settings)`. Nothing for a
// slot outside them. The step shows nothing.
template <class Header, class Settings, class Put>
CDevice::PendingAction SlotImageStep(Header* headers, std::span<std::uint8_t> stored, int slots, int from, int into,
                                     std::shared_ptr<const Settings> settings, Put put)
{
    if (from < 0 || from >= slots || into < 0 || into >= slots)
        return {};
    return [headers, stored, into = std::size_t(into), header = headers[from], flag = stored[std::size_t(from)],
            settings = std::move(settings), put = std::move(put)] {
        headers[into] = header;
        stored[into] = flag;
        if (settings)
            put(into, *settings);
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

// The same over the records a family hands its preset files, whose slots' settings are a CPresetSlots.
template <class Header, class Settings>
CDevice::PendingAction SlotImageStep(FamilyRecords<Header, Settings> records, int slots, int from, int into,
                                     bool withSettings)
{
    CPresetSlots<Settings>* const slotSettings = &records.slotSettings;
    std::shared_ptr<const Settings> settings;
    if (withSettings && from >= 0 && from < slots)
        settings = std::make_shared<const Settings>((*slotSettings)[std::size_t(from)]);
    return SlotImageStep(records.slotHeaders, records.stored, slots, from, into, std::move(settings),
                         [slotSettings](std::size_t slot, const Settings& taken) { slotSettings->Edit(slot) = taken; });
}

} // namespace preset_files
