/*
 * Reads and writes the Q5M preset header as the shared 240-byte head followed by its own tail
 * bytes, both in the device's wire image and in versioned archive records. It also takes a
 * recalled header while keeping channels as the recall flags ask.
 */
#include "devices/shared/CQ5MPresetHeader.h"

#include "foundation/archive/CXPArchive.h"

#include <cstring>

void CQ5MPresetHeader::ReadFrom(const std::uint8_t* data)
{
    ReadHead(data);
    // The tail starts right at byte kHeadSize.
    std::memcpy(tail.data(), data + kHeadSize, tail.size());
}

void CQ5MPresetHeader::WriteTo(std::uint8_t* data) const
{
    WriteHead(data);
    std::memcpy(data + kHeadSize, tail.data(), tail.size());
}

void CQ5MPresetHeader::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kVersion);
            StoreTexts(archive);
            StoreWords(archive);
            StoreLinkMasks(archive);
            archive.WriteBytes(tail.data(), tail.size());
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // A version outside 1 to kVersion leaves the header as it was and reads nothing further. A
        // version 1 record ends after the words, so the link masks get their defaults and the tail
        // keeps its bytes.
        if (version < 1 || version > kVersion)
            return;
        LoadTexts(archive);
        LoadWords(archive);
        if (version == 1) {
            SetDefaultLinkMasks();
            return;
        }
        LoadLinkMasks(archive);
        archive.ReadBytes(tail.data(), tail.size());
    } catch (...) {
        // An archive failure is caught and logged under this record's name. Fields read before the
        // failure keep their new values.
        archive.LogFailedRecord("Q5M preset header");
    }
}

void CQ5MPresetHeader::AssignForRecall(const CQ5MPresetHeader& source, std::int32_t recallFlags)
{
    const CQ5MPresetHeader copy = source; // the source may be this header
    // `kept` is taken before the assignment, so KeepChannelsOf restores the channels as they were
    // before the recall.
    const CQ5MPresetHeader kept = *this;
    *this = copy;
    KeepChannelsOf(kept, recallFlags);
}
