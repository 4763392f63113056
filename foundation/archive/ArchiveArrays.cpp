#include "foundation/archive/ArchiveArrays.h"

namespace archive_arrays {

void SerializeInts(CXPArchive& archive, std::span<std::int32_t> words)
{
    if (archive.IsStoring()) {
        for (std::int32_t word : words)
            archive.WriteInt(word);
        return;
    }
    for (std::int32_t& word : words)
        archive.ReadInt(&word);
}

void SerializeBytes(CXPArchive& archive, std::span<std::uint8_t> bytes)
{
    if (archive.IsStoring())
        archive.WriteBytes(bytes.data(), bytes.size());
    else
        archive.ReadBytes(bytes.data(), bytes.size());
}

} // namespace archive_arrays
