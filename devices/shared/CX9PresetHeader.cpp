/*
 * Moves the X9 preset header between its fixed 168-byte wire image and its fields, archives it,
 * reads and sets its texts, and merges a pasted header. ReadFrom and WriteTo use the same offsets,
 * passing four-byte words through block_bytes and copying byte fields raw. Serialize keeps the
 * same field order but goes through the archive's int and byte calls, so the archive stream and
 * the wire image are separate formats. Texts are read and written only through ReadFixedText and
 * WriteFixedUtf8, with the field's full size.
 */
#include "devices/shared/CX9PresetHeader.h"

#include "comm/dsp/BlockBytes.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <cstring>

void CX9PresetHeader::ReadFrom(const std::uint8_t* data)
{
    std::memcpy(name.data(), data, name.size());
    // Slot s starts at 44 + 12*s: slot 3 at 80, slot 7 at 128, whose 12 bytes end at 140, where
    // the sample rate begins.
    for (int slot = 0; slot < kNameSlots; ++slot)
        std::memcpy(channelNames[std::size_t(slot)].data(), data + 44 + kChannelNameSize * slot, kChannelNameSize);
    sampleRate = block_bytes::GetInt(data + 140);
    carried144 = block_bytes::GetInt(data + 144);
    std::memcpy(linkMasks.data(), data + 148, linkMasks.size());
    recallFlags = block_bytes::GetInt(data + 156);
    carried160 = block_bytes::GetInt(data + 160);
    std::memcpy(carried164.data(), data + 164, carried164.size());
}

void CX9PresetHeader::WriteTo(std::uint8_t* data) const
{
    std::memcpy(data, name.data(), name.size());
    for (int slot = 0; slot < kNameSlots; ++slot)
        std::memcpy(data + 44 + kChannelNameSize * slot, channelNames[std::size_t(slot)].data(), kChannelNameSize);
    block_bytes::SetInt(data + 140, sampleRate);
    block_bytes::SetInt(data + 144, carried144);
    std::memcpy(data + 148, linkMasks.data(), linkMasks.size());
    block_bytes::SetInt(data + 156, recallFlags);
    block_bytes::SetInt(data + 160, carried160);
    std::memcpy(data + 164, carried164.data(), carried164.size());
}

void CX9PresetHeader::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kVersion);
            archive.WriteBytes(name.data(), name.size());
            for (const auto& slot : channelNames)
                archive.WriteBytes(slot.data(), slot.size());
            archive.WriteInt(sampleRate);
            archive.WriteInt(carried144);
            archive.WriteBytes(linkMasks.data(), linkMasks.size());
            archive.WriteInt(recallFlags);
            archive.WriteInt(carried160);
            archive.WriteBytes(carried164.data(), carried164.size());
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // Only versions 1 and 2 load; for any other version the version word is consumed and the
        // header is left untouched.
        if (version != 1 && version != 2)
            return;
        archive.ReadBytes(name.data(), name.size());
        for (auto& slot : channelNames)
            archive.ReadBytes(slot.data(), slot.size());
        archive.ReadInt(&sampleRate);
        archive.ReadInt(&carried144);
        // Version 1 streams carry no masks, so the defaults are set and the next word read is
        // already the recall flags.
        if (version == 1)
            SetDefaultLinkMasks();
        else
            archive.ReadBytes(linkMasks.data(), linkMasks.size());
        archive.ReadInt(&recallFlags);
        archive.ReadInt(&carried160);
        archive.ReadBytes(carried164.data(), carried164.size());
    } catch (...) {
        archive.LogFailedRecord("X9 preset header");
    }
}

std::string CX9PresetHeader::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CX9PresetHeader::SetName(const std::string& text)
{
    WriteFixedUtf8(name.data(), name.size(), text);
}

std::string CX9PresetHeader::GetChannelName(int slot) const
{
    if (slot < 0 || slot >= kNameSlots)
        return {};
    const auto& field = channelNames[std::size_t(slot)];
    return ReadFixedText(field.data(), field.size());
}

void CX9PresetHeader::SetChannelName(int slot, const std::string& text)
{
    if (slot < 0 || slot >= kNameSlots)
        return;
    auto& field = channelNames[std::size_t(slot)];
    WriteFixedUtf8(field.data(), field.size(), text);
}

void CX9PresetHeader::TakeForPaste(const CX9PresetHeader& source)
{
    // Byte 165 of the wire image and the sample rate are saved before the whole-object copy and
    // put back after it; `source` may be this header, in which case the copy changes nothing.
    const std::uint8_t kept165 = carried164[1];
    const std::int32_t keptRate = sampleRate;
    *this = source;
    sampleRate = keptRate;
    carried164[1] = kept165;
}
