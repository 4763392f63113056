#pragma once
// The page record that carries one W3L page to the controller and back: L (the record's length, its own word
// included), the page slot, the kind, a 60-byte name, then the kind's part. Integers are little-endian int32, a
// MAC six raw bytes; device keys and the model code of preset entries never travel.

#include "devices/wall/CW3LItemData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace w3l {

// Largest payload the page message is built in; a larger page is never sent.
constexpr std::int32_t kPageBuffer = 1500;
// A page must fit one message: an entry is refused while the page's payload is above this size.
constexpr std::int32_t kPageBudget = 1400;
constexpr std::int32_t kPageHeader = 72;
constexpr std::int32_t kNameField = 60;

// The payload of the page's write message (the record and 4 bytes that carry nothing); 0 for no page.
std::int32_t PagePayloadSize(const CW3LItemData* page);
// Whether one more entry may be added: the page's payload now, before the entry, is not above the budget.
bool AcceptsEntry(const CW3LItemData& page);

// The write message's payload for the page in the slot; nothing when it would not fit the message buffer.
std::optional<std::vector<std::uint8_t>> EncodePage(const CW3LItemData& page, std::int32_t slot);

struct DecodedPage {
    std::int32_t slot = 0;
    // Null for a well-formed record of a kind outside 1-4.
    std::unique_ptr<CW3LItemData> page;
};
// A page answer: the slot, then the record as written. Nothing for a payload that does not hold what its
// lengths and counts say (every count is checked against L and L against the payload before it is used).
std::optional<DecodedPage> DecodePageAnswer(const std::uint8_t* payload, std::int32_t length);

// Picture chunk c (0-255): the chunk number, then 64 ARGB pixels of the 128 x 128 picture, the stream running
// row by row from the bottom row up, left to right. `pixels` is row-major from the top row; empty gives zeros.
std::vector<std::uint8_t> EncodePictureChunk(const std::vector<std::uint32_t>& pixels, std::int32_t chunk);
constexpr int kPictureSide = 128;
constexpr int kPictureChunks = 256;
constexpr int kChunkPixels = 64;

} // namespace w3l
