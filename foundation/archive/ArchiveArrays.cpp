#include "foundation/archive/ArchiveArrays.h"

#include <algorithm>

namespace archive_arrays {

void SerializeInts(CXPArchive& archive, std::span<std::int32_t> words)
{
    // In blocks rather than word by word: a stream call per word made long tables (FIR taps) cost more than the
    // rest of their records. The bytes and the short-read rule are those of WriteInt and ReadInt.
    constexpr std::size_t kBlockWords = 256;
    unsigned char bytes[kBlockWords * 4];
    for (std::size_t first = 0; first < words.size(); first += kBlockWords) {
        const std::size_t count = std::min(kBlockWords, words.size() - first);
        if (archive.IsStoring()) {
            for (std::size_t k = 0; k < count; ++k) {
                const auto word = std::uint32_t(words[first + k]);
                for (std::size_t b = 0; b < 4; ++b)
                    bytes[4 * k + b] = static_cast<unsigned char>(word >> (8 * b));
            }
            archive.WriteBytes(bytes, 4 * count);
            continue;
        }
        const std::size_t got = archive.ReadBytes(bytes, 4 * count);
        // A short read replaces only the bytes that arrived, low-order first, and ends the stream.
        for (std::size_t k = 0; 4 * k < got; ++k) {
            auto word = std::uint32_t(words[first + k]);
            for (std::size_t b = 0; b < 4 && 4 * k + b < got; ++b)
                word = (word & ~(0xFFu << (8 * b))) | (std::uint32_t(bytes[4 * k + b]) << (8 * b));
            words[first + k] = std::int32_t(word);
        }
        if (got < 4 * count)
            return;
    }
}

void SerializeBytes(CXPArchive& archive, std::span<std::uint8_t> bytes)
{
    if (archive.IsStoring())
        archive.WriteBytes(bytes.data(), bytes.size());
    else
        archive.ReadBytes(bytes.data(), bytes.size());
}

} // namespace archive_arrays
