/*
 * Moves an R7A preset header between its 256-byte image, archives and recalls. ReadFrom and
 * WriteTo hand the shared head to the base class and handle only the eight FIR values after it.
 * Serialize streams the same parts in order: head texts, words, link masks, FIR values. CopyMasked
 * makes a whole copy, then puts back this header's channel parts through the base class.
 */
#include "devices/shared/CR7APresetHeader.h"

#include "foundation/archive/CXPArchive.h"

void CR7APresetHeader::ReadFrom(const std::uint8_t* data)
{
    ReadHead(data);
    // The values are little-endian pairs: bytes 0x34, 0x12 give 0x1234, and bytes 0xFF, 0xFF give
    // -1 through the uint16 cast.
    for (std::size_t i = 0; i < firValues.size(); ++i)
        firValues[i] = std::int16_t(std::uint16_t(data[kHeadSize + 2 * i] | data[kHeadSize + 2 * i + 1] << 8));
}

void CR7APresetHeader::WriteTo(std::uint8_t* data) const
{
    WriteHead(data);
    for (std::size_t i = 0; i < firValues.size(); ++i) {
        data[kHeadSize + 2 * i] = std::uint8_t(std::uint16_t(firValues[i]));
        data[kHeadSize + 2 * i + 1] = std::uint8_t(std::uint16_t(firValues[i]) >> 8);
    }
}

void CR7APresetHeader::ResetFirFields()
{
    firParameter = 0;
    firMode = 0;
    firChannelMask = 0;
    firValues.fill(0);
}

void CR7APresetHeader::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kVersion);
            StoreTexts(archive);
            StoreWords(archive);
            StoreLinkMasks(archive);
            for (std::int16_t value : firValues) {
                const std::uint8_t bytes[2] = {std::uint8_t(std::uint16_t(value)),
                                               std::uint8_t(std::uint16_t(value) >> 8)};
                archive.WriteBytes(bytes, 2);
            }
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // A version outside 1-4 returns before any field is read, leaving the header as it was.
        if (version < 1 || version > kVersion)
            return;
        LoadTexts(archive);
        LoadWords(archive);
        if (version == 1) {
            // Version 1 ends after the words, so neither link masks nor FIR values are read from
            // it.
            SetDefaultLinkMasks();
            ResetFirFields();
            return;
        }
        LoadLinkMasks(archive);
        for (std::int16_t& value : firValues) {
            std::uint8_t bytes[2] = {std::uint8_t(std::uint16_t(value)), std::uint8_t(std::uint16_t(value) >> 8)};
            archive.ReadBytes(bytes, 2);
            value = std::int16_t(std::uint16_t(bytes[0] | bytes[1] << 8));
        }
        // Versions 2 and 3 are read in full, which keeps the archive aligned, and their FIR fields
        // are then cleared.
        if (version < kVersion)
            ResetFirFields();
    } catch (...) {
        archive.LogFailedRecord("R7A preset header");
    }
}

void CR7APresetHeader::CopyMasked(const CR7APresetHeader& source, std::int32_t flags)
{
    // Both snapshots are taken before the assignment. kept holds this header's own channel names
    // and links, and KeepChannelsOf restores them from it according to flags.
    const CR7APresetHeader copy = source; // the source may be this header
    const CR7APresetHeader kept = *this;
    *this = copy;
    KeepChannelsOf(kept, flags);
}
