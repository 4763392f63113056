#pragma once
// One frame as an emulated device sees it on the wire: four little-endian int32 header words (object index,
// sub-index, command, payload length) and the payload. The emulator keeps its own codec, written from the byte
// layout, so that tests check the program's frames against an independent reading of it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct CEmuFrame {
    static constexpr int32_t kHeaderSize = 16;
    static constexpr int32_t kMaxPayload = 4096;

    int32_t index = -1;
    int32_t subIndex = 0;
    int32_t command = 0;
    std::vector<uint8_t> payload;

    // A frame whose payload is one little-endian int32.
    static CEmuFrame WithValue(int32_t index, int32_t subIndex, int32_t command, int32_t value);
    // The header plus payload exactly as it goes on the wire; the length word is the payload's size.
    std::vector<uint8_t> Encode() const;
    // The int32 at `offset` in the payload, 0 when the payload is too short.
    int32_t ValueAt(size_t offset = 0) const;

    friend bool operator==(const CEmuFrame&, const CEmuFrame&) = default;
};

// Little-endian helpers shared by the emulator's records.
void EmuPutInt32(std::vector<uint8_t>& out, int32_t value);
int32_t EmuGetInt32(const uint8_t* p);
// Overwrites the four bytes at `at`, which must lie inside `bytes`.
void EmuPutInt32At(std::vector<uint8_t>& bytes, size_t at, int32_t value);
// The words one after another.
std::vector<uint8_t> EmuWords(std::initializer_list<int32_t> words);
