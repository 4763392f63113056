#pragma once
// The stored preset slots of a DSP family's device in its system-file record: the number of stored slots, then
// for each in ascending order its slot number, header and settings. Loading marks each slot it names stored; a
// slot number outside the device's slots has its records read past into scratch and dropped, so the entries after
// it are still read from their own place. Slots not named keep what they had. Archive errors propagate to the
// caller's record.

#include "devices/shared/PresetSlots.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace preset_slots_archive {

// `serializeSlot(slot)` stores or loads the settings of one slot, which is below `held`.
template <class Header, class Settings, std::size_t Slots, class SerializeSlot>
void Serialize(CXPArchive& archive, std::array<std::uint8_t, Slots>& stored, std::array<Header, Slots>& headers,
               std::size_t held, SerializeSlot&& serializeSlot)
{
    constexpr int kSlots = int(Slots);
    if (archive.IsStoring()) {
        archive.WriteInt(
            std::int32_t(std::count_if(stored.begin(), stored.end(), [](std::uint8_t f) { return f != 0; })));
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!stored[std::size_t(slot)])
                continue;
            archive.WriteInt(slot);
            headers[std::size_t(slot)].Serialize(archive);
            serializeSlot(std::size_t(slot));
        }
        return;
    }
    std::int32_t count = 0;
    archive.ReadInt(&count);
    // Each entry holds at least its slot number and the version words of its two records.
    archive.CheckCount(count, 12);
    for (std::int32_t entry = 0; entry < count && archive.GetRemaining() > 0; ++entry) {
        std::int32_t slot = -1;
        archive.ReadInt(&slot);
        if (slot >= 0 && slot < kSlots && std::size_t(slot) < held) {
            stored[std::size_t(slot)] = 1;
            headers[std::size_t(slot)].Serialize(archive);
            serializeSlot(std::size_t(slot));
        } else {
            auto header = std::make_unique<Header>();
            auto scratch = std::make_unique<Settings>();
            header->Serialize(archive);
            scratch->Serialize(archive);
        }
    }
}

} // namespace preset_slots_archive

template <class Header, class Settings, std::size_t Slots>
void SerializePresetSlots(CXPArchive& archive, std::array<std::uint8_t, Slots>& stored,
                          std::array<Header, Slots>& headers, std::vector<Settings>& settings)
{
    preset_slots_archive::Serialize<Header, Settings>(archive, stored, headers, settings.size(),
                                                      [&](std::size_t slot) { settings[slot].Serialize(archive); });
}

// The same for slots that keep a record only once written.
template <class Header, class Settings, std::size_t Slots>
void SerializePresetSlots(CXPArchive& archive, std::array<std::uint8_t, Slots>& stored,
                          std::array<Header, Slots>& headers, CPresetSlots<Settings>& settings)
{
    preset_slots_archive::Serialize<Header, Settings>(archive, stored, headers, settings.size(),
                                                      [&](std::size_t slot) { settings.Serialize(slot, archive); });
}
