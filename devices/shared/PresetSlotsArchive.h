#pragma once
// The stored preset slots of a DSP family's device in its system-file record: the number of stored slots, then
// for each in ascending order its slot number, header and settings. Loading marks each slot it names stored; a
// slot number outside the device's slots has its records read past into scratch and dropped, so the entries after
// it are still read from their own place. Slots not named keep what they had. Archive errors propagate to the
// caller's record.

#include "devices/shared/InformationRecordArchive.h"
#include "devices/shared/PresetSlots.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// For the families whose stored slot entries are read in place: a slot their tables do not hold ends the record,
// and as an entry carries no length nothing after it can be found, so the archive fails (CXPArchive::FailRecord).
[[noreturn]] inline void FailStoredSlot(CXPArchive& archive, const CDevice& device, std::int32_t slot)
{
    archive.FailRecord("stored preset slot " + std::to_string(slot) + " of \"" + device.GetName() +
                       "\" is outside the table");
}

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

// A DSP device's own system-file record after its identity: version 1, the information record (with the MAC of
// `device`, see SerializeInformationRecord), the current settings and header, then the stored slots. Loading a
// record of another version reads only its version word. An archive error ends the record and is logged as
// `logName`'s; false then, true otherwise.
template <class Info, class Header, class Settings, std::size_t Slots, class Presets>
bool SerializeDeviceRecord(CXPArchive& archive, const char* logName, CDevice& device, Info& info, Settings& settings,
                           Header& header, std::array<std::uint8_t, Slots>& stored, std::array<Header, Slots>& headers,
                           Presets& presets)
{
    constexpr std::int32_t kRecordVersion = 1;
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kRecordVersion);
            SerializeInformationRecord(archive, device, info);
            settings.Serialize(archive);
            header.Serialize(archive);
            SerializePresetSlots(archive, stored, headers, presets);
            return true;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (version != kRecordVersion)
            return true;
        SerializeInformationRecord(archive, device, info);
        settings.Serialize(archive);
        header.Serialize(archive);
        SerializePresetSlots(archive, stored, headers, presets);
    } catch (...) {
        archive.LogFailedRecord(logName);
        return false;
    }
    return true;
}
