/*
 * Moves the ZKN52 preset header between its 512-byte wire image and its fields, archives it,
 * handles its texts and link masks, and merges another header on a recall or a paste. The wire
 * image uses Boost.Endian little-endian loads and stores at fixed offsets and keeps the three mask
 * sets as three consecutive blocks. The archive instead interleaves the three masks per output, so
 * the two formats differ. When loading, byte reads are length-checked and a short one throws; the
 * catch logs the failure and keeps the fields read so far.
 */
#include "devices/shared/CZKN52PresetHeader.h"

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <boost/endian/conversion.hpp>

#include <cstring>

namespace {

// Offsets in the wire image: names follow the 64-byte name, and the words start after 16 names of
// 12 bytes (64 + 192 = 256). Each mask set is 16 int32 (64 bytes), and the reserved block at 276 +
// 3*64 = 468 runs its 44 bytes to 512.
constexpr int kNamesAt = 64;
constexpr int kWordsAt = 256;
constexpr int kMasksAt = 276;
constexpr int kMaskSetSize = 64;
constexpr int kReservedAt = 468;

} // namespace

std::string CZKN52PresetHeader::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CZKN52PresetHeader::SetName(const std::string& text)
{
    WriteFixedUtf8(name.data(), name.size(), text);
}

std::string CZKN52PresetHeader::GetChannelName(int output) const
{
    if (output < 0 || output >= kOutputs)
        return {};
    const auto& field = channelNames[std::size_t(output)];
    return ReadFixedText(field.data(), field.size());
}

void CZKN52PresetHeader::SetChannelName(int output, const std::string& text)
{
    if (output < 0 || output >= kOutputs)
        return;
    auto& field = channelNames[std::size_t(output)];
    WriteFixedUtf8(field.data(), field.size(), text);
}

void CZKN52PresetHeader::SetDefaultLinkMasks()
{
    // Each output gets its own bit alone: output 0 gets 1, output 5 gets 32, output 15 gets 32768.
    // The shift is done unsigned and then stored as int32.
    for (int o = 0; o < kOutputs; ++o)
        linkMasks[std::size_t(o)] = linkMasksB[std::size_t(o)] = linkMasksC[std::size_t(o)] = std::int32_t(1u << o);
}

bool CZKN52PresetHeader::IsLinked(int a, int b) const
{
    if (a < 0 || a >= kOutputs || b < 0 || b >= kOutputs)
        return false;
    // The mask is made unsigned before the shift; with mask 0x21, output a is linked with outputs
    // 0 and 5.
    return (std::uint32_t(linkMasks[std::size_t(a)]) >> b & 1u) != 0;
}

void CZKN52PresetHeader::ReadFrom(const std::uint8_t* data)
{
    using boost::endian::load_little_s32;
    std::memcpy(name.data(), data, name.size());
    for (int o = 0; o < kOutputs; ++o)
        std::memcpy(channelNames[std::size_t(o)].data(), data + kNamesAt + kChannelNameSize * o, kChannelNameSize);
    sampleRate = load_little_s32(data + kWordsAt);
    carried260 = load_little_s32(data + kWordsAt + 4);
    recallFlags = load_little_s32(data + kWordsAt + 8);
    carried268 = load_little_s32(data + kWordsAt + 12);
    // The four values at 272-275 are single bytes and need no byte order.
    carried272 = data[272];
    channelNamesFlag = data[273];
    carried274 = {data[274], data[275]};
    for (int o = 0; o < kOutputs; ++o) {
        // Set A starts at 276, set B at 340 and set C at 404; output 2's set C mask is at 404 + 8
        // = 412.
        linkMasks[std::size_t(o)] = load_little_s32(data + kMasksAt + 4 * o);
        linkMasksB[std::size_t(o)] = load_little_s32(data + kMasksAt + kMaskSetSize + 4 * o);
        linkMasksC[std::size_t(o)] = load_little_s32(data + kMasksAt + 2 * kMaskSetSize + 4 * o);
    }
    std::memcpy(reserved.data(), data + kReservedAt, reserved.size());
}

void CZKN52PresetHeader::WriteTo(std::uint8_t* data) const
{
    using boost::endian::store_little_s32;
    std::memcpy(data, name.data(), name.size());
    for (int o = 0; o < kOutputs; ++o)
        std::memcpy(data + kNamesAt + kChannelNameSize * o, channelNames[std::size_t(o)].data(), kChannelNameSize);
    store_little_s32(data + kWordsAt, sampleRate);
    store_little_s32(data + kWordsAt + 4, carried260);
    store_little_s32(data + kWordsAt + 8, recallFlags);
    store_little_s32(data + kWordsAt + 12, carried268);
    data[272] = carried272;
    data[273] = channelNamesFlag;
    data[274] = carried274[0];
    data[275] = carried274[1];
    for (int o = 0; o < kOutputs; ++o) {
        store_little_s32(data + kMasksAt + 4 * o, linkMasks[std::size_t(o)]);
        store_little_s32(data + kMasksAt + kMaskSetSize + 4 * o, linkMasksB[std::size_t(o)]);
        store_little_s32(data + kMasksAt + 2 * kMaskSetSize + 4 * o, linkMasksC[std::size_t(o)]);
    }
    std::memcpy(data + kReservedAt, reserved.data(), reserved.size());
}

void CZKN52PresetHeader::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kVersion);
            archive.WriteBytes(name.data(), name.size());
            for (const auto& field : channelNames)
                archive.WriteBytes(field.data(), field.size());
            archive.WriteInt(sampleRate);
            archive.WriteInt(carried260);
            archive.WriteInt(recallFlags);
            archive.WriteInt(carried268);
            // The four single bytes go out as one 4-byte block in their wire order, 272-275.
            const std::uint8_t bytes[4] = {carried272, channelNamesFlag, carried274[0], carried274[1]};
            archive.WriteBytes(bytes, sizeof bytes);
            for (int o = 0; o < kOutputs; ++o) {
                archive.WriteInt(linkMasks[std::size_t(o)]);
                archive.WriteInt(linkMasksB[std::size_t(o)]);
                archive.WriteInt(linkMasksC[std::size_t(o)]);
            }
            archive.WriteBytes(reserved.data(), reserved.size());
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // Any other version returns after consuming only its version word, leaving every field as
        // it was.
        if (version != kVersion)
            return;
        // ReadBytes must return the full size; a shorter count throws CArchiveError, which the
        // catch below logs.
        auto readBytes = [&archive](void* target, std::size_t size) {
            if (archive.ReadBytes(target, size) != size)
                throw CArchiveError("short header");
        };
        readBytes(name.data(), name.size());
        for (auto& field : channelNames)
            readBytes(field.data(), field.size());
        archive.ReadInt(&sampleRate);
        archive.ReadInt(&carried260);
        archive.ReadInt(&recallFlags);
        archive.ReadInt(&carried268);
        std::uint8_t bytes[4];
        readBytes(bytes, sizeof bytes);
        carried272 = bytes[0];
        channelNamesFlag = bytes[1];
        carried274 = {bytes[2], bytes[3]};
        // Interleaved per output (A, B, C), unlike the wire image's three separate blocks.
        for (int o = 0; o < kOutputs; ++o) {
            archive.ReadInt(&linkMasks[std::size_t(o)]);
            archive.ReadInt(&linkMasksB[std::size_t(o)]);
            archive.ReadInt(&linkMasksC[std::size_t(o)]);
        }
        readBytes(reserved.data(), reserved.size());
    } catch (...) {
        archive.LogFailedRecord("ZKN52 preset header");
    }
}

void CZKN52PresetHeader::CopyForRecall(const CZKN52PresetHeader& source, std::int32_t flags)
{
    // Copying from itself would change nothing, so it returns at once.
    if (&source == this)
        return;
    name = source.name;
    // Only kKeepOutputs of `flags` is tested. With it set, the output names and all three mask
    // sets stay, and every other field still comes from `source`.
    if ((flags & kKeepOutputs) == 0) {
        channelNames = source.channelNames;
        linkMasks = source.linkMasks;
        linkMasksB = source.linkMasksB;
        linkMasksC = source.linkMasksC;
    }
    sampleRate = source.sampleRate;
    carried260 = source.carried260;
    recallFlags = source.recallFlags;
    carried268 = source.carried268;
    carried272 = source.carried272;
    channelNamesFlag = source.channelNamesFlag;
    carried274 = source.carried274;
    reserved = source.reserved;
}

void CZKN52PresetHeader::TakeForPaste(const CZKN52PresetHeader& source)
{
    name = source.name;
    channelNames = source.channelNames;
    carried260 = source.carried260;
    recallFlags = source.recallFlags;
    carried268 = source.carried268;
    carried272 = source.carried272;
    carried274 = source.carried274;
    linkMasks = source.linkMasks;
    linkMasksB = source.linkMasksB;
    linkMasksC = source.linkMasksC;
}
