/*
 * Parses the device's preset confirmations (store and rename) and its directory count from
 * little-endian payloads, and queues header requests for the stored slots. Each reader answers
 * nullopt and sets `why` when the slot or a length is out of range. Under Overlong::Clip, a length
 * is first clamped to what fits, so only a bad slot still fails. RequestStoredHeaders queues under
 * the device mutex and then starts one bulk read sized for every expected reply.
 */
#include "devices/shared/PresetSlotAnswers.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

std::int32_t PresetAnswerWord(const std::uint8_t* p)
{
    // Reads a signed 32-bit little-endian word from bytes that may be unaligned.
    return boost::endian::load_little_s32(p);
}

// The slot and name of a confirmation whose name length stands at `lengthAt` and whose name follows it.
std::optional<preset_answers::NamedSlot> PresetAnswerName(std::int32_t length, const std::uint8_t* payload,
                                                          std::int32_t slots, std::int32_t nameSize,
                                                          std::int32_t lengthAt, std::string& why,
                                                          preset_answers::Overlong overlong)
{
    const std::int32_t slot = PresetAnswerWord(payload);
    if (slot < 0 || slot >= slots) {
        why = "no preset slot " + std::to_string(slot);
        return std::nullopt;
    }
    // The name starts right after its 4-byte length word.
    const std::int32_t head = lengthAt + 4;
    std::int32_t n = PresetAnswerWord(payload + lengthAt);
    if (overlong == preset_answers::Overlong::Clip)
        n = std::max(0, std::min({n, nameSize, length - head}));
    if (n < 0 || n > nameSize || n > length - head) {
        why = "name length " + std::to_string(n);
        return std::nullopt;
    }
    // The name points into `payload` and is not copied, so the payload must outlive the result.
    // Recall flags start at 0 here and are filled by ReadStored.
    return preset_answers::NamedSlot{slot, 0, payload + head, n};
}

} // namespace

namespace preset_answers {

std::optional<NamedSlot> ReadStored(std::int32_t length, const std::uint8_t* payload, std::int32_t slots,
                                    std::int32_t nameSize, std::string& why, Overlong overlong)
{
    // Store confirmation layout: slot word, recall-flags word, name length at byte 8, name from
    // byte 12.
    std::optional<NamedSlot> stored = PresetAnswerName(length, payload, slots, nameSize, 8, why, overlong);
    if (stored)
        stored->recallFlags = PresetAnswerWord(payload + 4);
    return stored;
}

std::optional<NamedSlot> ReadRenamed(std::int32_t length, const std::uint8_t* payload, std::int32_t slots,
                                     std::int32_t nameSize, std::string& why, Overlong overlong)
{
    // Rename confirmation layout: slot word, name length at byte 4, name from byte 8.
    return PresetAnswerName(length, payload, slots, nameSize, 4, why, overlong);
}

std::optional<std::int32_t> ReadDirectoryCount(std::int32_t length, const std::uint8_t* payload, std::int32_t slots,
                                               std::string& why, Overlong overlong)
{
    std::int32_t count = PresetAnswerWord(payload);
    if (overlong == Overlong::Clip)
        count = std::max(0, std::min({count, slots, length - 4}));
    // Without Clip, the count must lie within 0 .. slots and within the payload bytes after the
    // count word.
    if (count < 0 || count > slots || count > length - 4) {
        why = "count " + std::to_string(count);
        return std::nullopt;
    }
    return count;
}

void RequestStoredHeaders(CDevice& device, const std::uint8_t* storedFlags, std::int32_t slots,
                          std::int32_t repliesPerPreset)
{
    std::lock_guard lock(device.GetMutex());
    int asked = 0;
    for (std::int32_t slot = 0; slot < slots; ++slot) {
        // Only a flag of exactly 1 counts as stored; any other value is skipped.
        if (storedFlags[slot] != 1)
            continue;
        auto request =
            std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, slot + 1, true);
        request->SetKeepUnmerged(true);
        device.QueueMessage(std::move(request));
        ++asked;
    }
    // For example, 2 replies per preset and 5 stored slots expect 10 replies; when no slot is
    // stored, no bulk read is started.
    if (asked > 0)
        device.BeginBulkRead(repliesPerPreset * asked);
}

} // namespace preset_answers
