/*
 * Tests upload files before their first block and cuts them into block messages. Picture tests
 * work only on byte spans and the decoded size that the caller supplies. The flash-data check
 * reads the stream itself: it tests the header, then sums words from offset 16. It rewinds the
 * stream on every path, so the stream is ready for block encoding afterwards. EncodeUploadBlock
 * seeks to each block separately, so blocks can be encoded in any order; count is expected to come
 * from UploadBlockCount.
 */
#include "devices/wall/H8QUploadFiles.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>

namespace {

// Where a display-controller flash image starts: the layout block its flash layout puts first.
constexpr std::array<std::uint8_t, 64> kEveLayoutBlock = {
    0xFE, 0xFE, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0xFF, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0xFD, 0xFD, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0xF4, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

constexpr std::array<std::uint8_t, 12> kPngEndChunk = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
                                                       0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

void RewindUpload(std::istream& file)
{
    // A read to the end sets eof and fail flags, and seekg does nothing while fail is set, so the
    // flags are cleared first.
    file.clear();
    file.seekg(0);
}

} // namespace

std::int32_t h8q::UploadBlockCount(std::uint64_t fileSize)
{
    // Rounds up: 2049 bytes give (2049 + 1023) / 1024 = 3 blocks, and an empty file gives 0.
    return std::int32_t((fileSize + kUploadBlockSize - 1) / kUploadBlockSize);
}

bool h8q::IsAcceptedPicture(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail, std::uint32_t width,
                            std::uint32_t height, std::uint32_t maxWidth, std::uint32_t maxHeight)
{
    if (head.size() < kPictureHeadSize || tail.size() < kPictureTailSize)
        return false;
    // Only the last 12 bytes of the tail are compared, so a longer tail span is accepted.
    const auto end = tail.subspan(tail.size() - kPictureTailSize);
    if (!std::equal(end.begin(), end.end(), kPngEndChunk.begin()))
        return false;
    // Offsets into the PNG file: 8 signature bytes plus the IHDR length and type put its data at
    // 16, so bit depth is at 24, colour type at 25 and interlace method at 28.
    constexpr std::size_t kBitDepth = 24, kColourType = 25, kInterlace = 28;
    constexpr std::uint8_t kGreyWithAlpha = 4;
    // Width and height are the caller's values; the IHDR width and height in head are not read.
    return width <= maxWidth && height <= maxHeight && head[kBitDepth] == 8 && head[kColourType] != kGreyWithAlpha &&
           head[kInterlace] == 0;
}

h8q::EveFileCheck h8q::CheckEveFlashData(std::istream& file)
{
    RewindUpload(file);
    std::array<std::uint8_t, kEveHeadSize> head{};
    file.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    // A file shorter than 80 bytes makes whole false, which fails the header and skips the sum.
    const bool whole = file.gcount() == std::streamsize(head.size());
    bool headerValid = whole && boost::endian::load_big_u16(head.data() + 2) == 7 &&
                       boost::endian::load_big_u32(head.data() + 4) >= 5 &&
                       std::equal(kEveLayoutBlock.begin(), kEveLayoutBlock.end(), head.begin() + 16);
    // When the file is short, head stays zero past the bytes read; the value is read anyway but
    // only compared when the header is valid.
    const std::uint32_t expected = boost::endian::load_big_u32(head.data() + 12);
    // The checksummed area starts with the layout block; read it again from there to the end.
    std::uint32_t sum = 0;
    if (whole) {
        file.clear();
        // The 80-byte read already passed the layout block, so the stream returns to 16 to include
        // that block in the sum.
        file.seekg(16);
        std::array<char, 4096> buffer{};
        std::size_t carried = 0;
        std::array<std::uint8_t, 4> word{};
        // The last, short read sets the stream's flags, but its gcount bytes are still summed
        // before the loop ends.
        while (file) {
            file.read(buffer.data(), std::streamsize(buffer.size()));
            const std::streamsize got = file.gcount();
            for (std::streamsize i = 0; i < got; ++i) {
                // carried persists across reads, but 4096 is a multiple of 4, so only the file's
                // last bytes can leave a partial word.
                word[carried++] = std::uint8_t(buffer[std::size_t(i)]);
                if (carried == 4) {
                    sum += boost::endian::load_little_u32(word.data());
                    carried = 0;
                }
            }
        }
        if (carried != 0) {
            // Three leftover bytes 01 02 03 become the word 0x00030201.
            std::fill(word.begin() + std::ptrdiff_t(carried), word.end(), 0);
            sum += boost::endian::load_little_u32(word.data());
        }
    }
    RewindUpload(file);
    if (!headerValid)
        return EveFileCheck::HeaderInvalid;
    // sum is unsigned, so it wraps modulo 2^32 as the checksum requires.
    return sum == expected ? EveFileCheck::Valid : EveFileCheck::ChecksumMismatch;
}

std::vector<std::uint8_t> h8q::EncodeUploadBlock(std::istream& file, std::int32_t n, std::int32_t count)
{
    if (n < 0 || n >= count)
        return {};
    // The vector is zero-filled, so a short last block leaves zeros after its file bytes.
    std::vector<std::uint8_t> payload(12 + kUploadBlockSize);
    file.clear();
    // Clears the flags from an earlier short read before seeking; block 2 starts at byte 2048.
    file.seekg(std::streamoff(n) * kUploadBlockSize);
    file.read(reinterpret_cast<char*>(payload.data() + 12), kUploadBlockSize);
    const std::streamsize got = file.gcount();
    // A count larger than the file gives a block past the end, where nothing is read.
    if (got <= 0)
        return {};
    boost::endian::store_little_s32(payload.data(), n);
    boost::endian::store_little_s32(payload.data() + 4, count);
    // For a 2049-byte file, block 2 records 1 byte here.
    boost::endian::store_little_s32(payload.data() + 8, std::int32_t(got));
    return payload;
}
