#pragma once
// Arrays of records and of raw values through the archive, in one call for both directions: a record's
// Serialize reads the same loop it writes, so its store and load cannot drift apart. Each element is written
// or read in index order; nothing is written between them. Like every archive read, a short stream leaves the
// elements not reached as they were.

#include "foundation/archive/CXPArchive.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace archive_arrays {

// Each element's own Serialize, in index order.
template <class Record, std::size_t Extent>
void SerializeEach(CXPArchive& archive, std::span<Record, Extent> records)
{
    for (Record& record : records)
        record.Serialize(archive);
}

// Every element of a fixed-size container (std::array of records).
template <class Records>
void SerializeAll(CXPArchive& archive, Records& records)
{
    SerializeEach(archive, std::span(records));
}

// `count` elements from `first` of a container: one record's run of bands inside a longer array.
template <class Records>
void SerializeRange(CXPArchive& archive, Records& records, std::size_t first, std::size_t count)
{
    SerializeEach(archive, std::span(records).subspan(first, count));
}

// Little-endian int32 words, four bytes each.
void SerializeInts(CXPArchive& archive, std::span<std::int32_t> words);
// Bytes as they are, in one block.
void SerializeBytes(CXPArchive& archive, std::span<std::uint8_t> bytes);

} // namespace archive_arrays
