#pragma once
// Byte fields of the blocks' file records: read into a uint8_t member, which keeps its value when the archive
// runs short, as every other field does.

#include "foundation/archive/CXPArchive.h"

#include <cstdint>

namespace block_bytes {

inline void ReadByteField(CXPArchive& archive, std::uint8_t& field)
{
    char byte = char(field);
    archive.ReadByte(&byte);
    field = std::uint8_t(byte);
}

inline void WriteByteField(CXPArchive& archive, std::uint8_t field)
{
    archive.WriteByte(char(field));
}

// Reads the record's version word; true when it is the one version the blocks know.
inline bool ReadVersion1(CXPArchive& archive)
{
    std::int32_t version = 0;
    archive.ReadInt(&version);
    return version == 1;
}

} // namespace block_bytes
