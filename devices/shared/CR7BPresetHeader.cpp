/*
 * Converts an R7B preset header between its 512-byte image, archives, text accessors and masked
 * recalls. ReadFrom and WriteTo copy the fields at fixed offsets, with the four words as
 * little-endian int32. Serialize streams the same fields but interleaves the three 16-byte arrays
 * byte by byte. CopyMasked copies everything except the channel parts that the recall flags keep.
 */
#include "devices/shared/CR7BPresetHeader.h"

#include "comm/dsp/BlockArchive.h"
#include "foundation/archive/ArchiveArrays.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <cstring>

std::string CR7BPresetHeader::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CR7BPresetHeader::SetName(const std::string& text)
{
    WriteFixedText(name.data(), name.size(), text);
}

std::string CR7BPresetHeader::GetChannelName(int channel) const
{
    // An out-of-range channel reads as empty, and SetChannelName ignores one, so neither call
    // indexes past the sixteen fields.
    if (channel < 0 || channel >= kChannels)
        return {};
    const auto& field = channelNames[std::size_t(channel)];
    return ReadFixedText(field.data(), field.size());
}

void CR7BPresetHeader::SetChannelName(int channel, const std::string& text)
{
    if (channel < 0 || channel >= kChannels)
        return;
    auto& field = channelNames[std::size_t(channel)];
    WriteFixedText(field.data(), field.size(), text);
}

void CR7BPresetHeader::ReadFrom(const std::uint8_t* data)
{
    std::memcpy(name.data(), data, name.size());
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(channelNames[std::size_t(c)].data(), data + 64 + c * kChannelNameSize, kChannelNameSize);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint8_t* p = data + 256 + 4 * i;
        // The words are little-endian: bytes 00 77 01 00 give 0x017700, which is 96000.
        words[i] = std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                std::uint32_t(p[3]) << 24);
    }
    std::memcpy(bytes.data(), data + 272, bytes.size());
    for (std::size_t a = 0; a < arrays.size(); ++a)
        std::memcpy(arrays[a].data(), data + 276 + 16 * a, 16);
    std::memcpy(rest.data(), data + 324, rest.size());
}

void CR7BPresetHeader::WriteTo(std::uint8_t* data) const
{
    std::memcpy(data, name.data(), name.size());
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(data + 64 + c * kChannelNameSize, channelNames[std::size_t(c)].data(), kChannelNameSize);
    for (std::size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            data[256 + 4 * i + std::size_t(b)] = std::uint8_t(std::uint32_t(words[i]) >> (8 * b));
    std::memcpy(data + 272, bytes.data(), bytes.size());
    for (std::size_t a = 0; a < arrays.size(); ++a)
        std::memcpy(data + 276 + 16 * a, arrays[a].data(), 16);
    std::memcpy(data + 324, rest.data(), rest.size());
}

void CR7BPresetHeader::Serialize(CXPArchive& archive)
{
    using block_bytes::ReadByteField;
    using block_bytes::WriteByteField;
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kVersion);
            archive.WriteBytes(name.data(), name.size());
            for (const auto& field : channelNames)
                archive.WriteBytes(field.data(), field.size());
            archive_arrays::SerializeInts(archive, words);
            archive.WriteBytes(bytes.data(), bytes.size());
            // The archive order is by byte position, not by array: byte 0 of arrays 0, 1 and 2,
            // then byte 1 of each. This differs from the memory layout, so loading must use the
            // same nesting.
            for (std::size_t k = 0; k < 16; ++k)
                for (const auto& array : arrays)
                    WriteByteField(archive, array[k]);
            archive.WriteBytes(rest.data(), rest.size());
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // Only version 1 is read; any other value returns with the header unchanged.
        if (version != kVersion)
            return;
        archive.ReadBytes(name.data(), name.size());
        for (auto& field : channelNames)
            archive.ReadBytes(field.data(), field.size());
        archive_arrays::SerializeInts(archive, words);
        archive.ReadBytes(bytes.data(), bytes.size());
        for (std::size_t k = 0; k < 16; ++k)
            for (auto& array : arrays)
                ReadByteField(archive, array[k]);
        archive.ReadBytes(rest.data(), rest.size());
    } catch (...) {
        archive.LogFailedRecord("R7B preset header");
    }
}

void CR7BPresetHeader::CopyMasked(const CR7BPresetHeader& source, std::int32_t recallFlags)
{
    // Taken before any field changes, so a source that is this header still supplies its original
    // values.
    const CR7BPresetHeader copy = source; // the source may be this header
    name = copy.name;
    for (std::size_t c = 0; c < kChannels; ++c) {
        // Channels 0-7 count as inputs and 8-15 as outputs. With recallFlags 0x2, channels 0-7
        // keep their names and their three array bytes, while channels 8-15 take the source's.
        const bool input = c < kChannels / 2;
        if ((input && (recallFlags & kKeepInputs) != 0) || (!input && (recallFlags & kKeepOutputs) != 0))
            continue;
        channelNames[c] = copy.channelNames[c];
        for (std::size_t a = 0; a < arrays.size(); ++a)
            arrays[a][c] = copy.arrays[a][c];
    }
    // The words are copied whole, so the recall flags themselves always come from the source.
    words = copy.words;
    bytes = copy.bytes;
    rest = copy.rest;
}
