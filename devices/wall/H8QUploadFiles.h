#pragma once
// The files an H8Q takes block by block: its screensaver and logo pictures (PNG) and its display controller's
// flash data. The tests each file must pass before its first block goes out, and the block message's layout.

#include <array>
#include <cstdint>
#include <istream>
#include <span>
#include <vector>

namespace h8q {

constexpr std::int32_t kUploadBlockSize = 1024;
constexpr std::size_t kPictureHeadSize = 30;
constexpr std::size_t kPictureTailSize = 12;
constexpr std::size_t kEveHeadSize = 80;

// File size divided by the block size, a remainder counting as one more block.
std::int32_t UploadBlockCount(std::uint64_t fileSize);

// The picture tests on the file's first 30 and last 12 bytes and its decoded size: it ends with the PNG end chunk,
// fits the limits, has a bit depth of 8, is not greyscale with alpha and is not interlaced. The signature and the
// first chunk's name are not looked at. False for a head or tail shorter than the tests read.
bool IsAcceptedPicture(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail, std::uint32_t width,
                       std::uint32_t height, std::uint32_t maxWidth, std::uint32_t maxHeight);

enum class EveFileCheck { Valid, HeaderInvalid, ChecksumMismatch };

// The flash data file's header (big-endian words: 7 at offset 2, 5 or more at 4, the checksum at 12), its 64-byte
// layout block at 16 and the checksum: the little-endian 32-bit words from offset 16 to the end added modulo 2^32,
// a short last word filled with zero bytes above. A header fault wins over a wrong checksum; a file shorter than the
// header and layout block is a header fault. The stream is at its start again afterwards.
EveFileCheck CheckEveFlashData(std::istream& file);

// Block n of the file (seeking to n x 1024): {n, count, bytes in this block, 1024 file bytes (zero past the
// count)}, little-endian, 1036 bytes. Empty when the block lies past the file's end or cannot be read.
std::vector<std::uint8_t> EncodeUploadBlock(std::istream& file, std::int32_t n, std::int32_t count);

} // namespace h8q
