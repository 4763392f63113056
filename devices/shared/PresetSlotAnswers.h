#pragma once
// What the families whose devices keep numbered preset slots read alike from the device's answers about them: a
// store or rename confirmation with its name, and the directory of stored flags, each checked against the frame
// and the slots before anything is read; and the header requests the directory starts. The caller has checked the
// frame's head (kStoredHead, kRenamedHead, 4 bytes) and logs what is refused, with the reason given.

#include <cstdint>
#include <optional>
#include <string>

class CDevice;

namespace preset_answers {

// The bytes before the name: {slot, recall flags, name length} of a store, {slot, name length} of a rename.
constexpr std::int32_t kStoredHead = 12;
constexpr std::int32_t kRenamedHead = 8;

// What a family does with a name length or a count beyond its field or the frame: refuses the frame, or takes
// what fits of both.
enum class Overlong { Refuse, Clip };

// A confirmed slot and the name bytes the frame holds for it (no terminator).
struct NamedSlot {
    std::int32_t slot = 0;
    std::int32_t recallFlags = 0; // a store's; 0 for a rename
    const std::uint8_t* name = nullptr;
    std::int32_t nameLength = 0;
};

// The confirmation of a frame at least kStoredHead (kRenamedHead) long; none, with `why`, for a slot outside
// 0 to slots - 1, and for a name length below 0 or beyond `nameSize` or the frame unless `overlong` clips it to
// what both hold.
std::optional<NamedSlot> ReadStored(std::int32_t length, const std::uint8_t* payload, std::int32_t slots,
                                    std::int32_t nameSize, std::string& why, Overlong overlong = Overlong::Refuse);
std::optional<NamedSlot> ReadRenamed(std::int32_t length, const std::uint8_t* payload, std::int32_t slots,
                                     std::int32_t nameSize, std::string& why, Overlong overlong = Overlong::Refuse);
// How many stored flags (one byte a slot, from slot 0) a directory of a frame at least 4 long lists; none, with
// `why`, for a count below 0 or beyond the slots or the frame unless `overlong` clips it to what both hold.
std::optional<std::int32_t> ReadDirectoryCount(std::int32_t length, const std::uint8_t* payload, std::int32_t slots,
                                               std::string& why, Overlong overlong = Overlong::Refuse);

// Asks for the header of every slot whose flag is 1, each a reply awaited and kept apart from the others, and
// counts a bulk read of `repliesPerPreset` replies for each preset asked. Takes the device mutex; UI thread.
void RequestStoredHeaders(CDevice& device, const std::uint8_t* storedFlags, std::int32_t slots,
                          std::int32_t repliesPerPreset);

} // namespace preset_answers
