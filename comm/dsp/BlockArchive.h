#pragma once
// Byte fields of the blocks' file records: read into a uint8_t member, which keeps its value when the archive
// runs short, as every other field does.

#include "comm/dsp/CProcObj.h"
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

// The last step of every block record's load: a block a file holds out of range is mended as a device's is
// (CProcObj::MendRead) and the archive notes it, so that one bad block costs only itself and the loader says so
// in one line.
inline void MendLoaded(CXPArchive& archive, CProcObj& block)
{
    if (const char* done = block.MendRead())
        archive.NoteMended(done);
}

} // namespace block_bytes
