/*
 * Converts an R7C preset header between its fixed byte layout, its archive record and its fields,
 * and edits its names. ReadFrom and WriteTo map the fields to fixed offsets in a raw buffer.
 * Serialize writes the same fields behind a version word and reads older versions with the FIR
 * fields reset. CopyMasked copies a whole header and can keep this header's input or output
 * channel names.
 */
#include "devices/shared/CR7CPresetHeader.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <cstring>

namespace {

std::int16_t GetShort(const std::uint8_t* p)
{
    // Little-endian: p[0] is the low byte. For bytes 0x18, 0xFC the unsigned value 0xFC18 (64536)
    // becomes -1000 as a 16-bit signed value.
    return std::int16_t(std::uint16_t(p[0] | p[1] << 8));
}

void SetShort(std::uint8_t* p, std::int16_t value)
{
    p[0] = std::uint8_t(std::uint16_t(value));
    p[1] = std::uint8_t(std::uint16_t(value) >> 8);
}

} // namespace

void CR7CPresetHeader::ReadFrom(const std::uint8_t* data)
{
    // The buffer must span at least 292 bytes plus the routing map's size. Names are copied raw
    // with no terminator check, and channel name c starts at kNameSize + c * kChannelNameSize.
    std::memcpy(name.data(), data, kNameSize);
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(channelNames[std::size_t(c)].data(), data + kNameSize + c * kChannelNameSize, kChannelNameSize);
    sampleRate = block_bytes::GetInt(data + 256);
    reserved260 = block_bytes::GetInt(data + 260);
    recallFlags = block_bytes::GetInt(data + 264);
    firConfiguration = block_bytes::GetInt(data + 268);
    reserved272 = data[272];
    routingMode = data[273];
    firMode = data[274];
    firChannelMask = data[275];
    // Each FIR value takes two bytes from offset 276, so value i sits at 276 + 2i.
    for (std::size_t i = 0; i < firValues.size(); ++i)
        firValues[i] = GetShort(data + 276 + 2 * i);
    std::memcpy(routingMap.data(), data + 292, routingMap.size());
}

void CR7CPresetHeader::WriteTo(std::uint8_t* data) const
{
    std::memcpy(data, name.data(), kNameSize);
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(data + kNameSize + c * kChannelNameSize, channelNames[std::size_t(c)].data(), kChannelNameSize);
    block_bytes::SetInt(data + 256, sampleRate);
    block_bytes::SetInt(data + 260, reserved260);
    block_bytes::SetInt(data + 264, recallFlags);
    block_bytes::SetInt(data + 268, firConfiguration);
    data[272] = reserved272;
    data[273] = routingMode;
    data[274] = firMode;
    data[275] = firChannelMask;
    for (std::size_t i = 0; i < firValues.size(); ++i)
        SetShort(data + 276 + 2 * i, firValues[i]);
    std::memcpy(data + 292, routingMap.data(), routingMap.size());
}

void CR7CPresetHeader::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kVersion);
            archive.WriteBytes(name.data(), name.size());
            for (const auto& field : channelNames)
                archive.WriteBytes(field.data(), field.size());
            for (std::int32_t word : {sampleRate, reserved260, recallFlags, firConfiguration})
                archive.WriteInt(word);
            for (std::uint8_t byte : {reserved272, routingMode, firMode, firChannelMask})
                block_bytes::WriteByteField(archive, byte);
            for (std::int16_t value : firValues) {
                std::uint8_t bytes[2];
                SetShort(bytes, value);
                archive.WriteBytes(bytes, 2);
            }
            archive.WriteBytes(routingMap.data(), routingMap.size());
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // A version of zero or below, or one newer than kVersion, leaves every field unchanged.
        if (version < 1 || version > kVersion)
            return;
        archive.ReadBytes(name.data(), name.size());
        for (auto& field : channelNames)
            archive.ReadBytes(field.data(), field.size());
        for (std::int32_t* word : {&sampleRate, &reserved260, &recallFlags, &firConfiguration})
            archive.ReadInt(word);
        for (std::uint8_t* byte : {&reserved272, &routingMode, &firMode, &firChannelMask})
            block_bytes::ReadByteField(archive, *byte);
        // FIR values exist only from version 2 on. An older record keeps the header's current
        // values until ResetFirFields below clears them.
        if (version >= 2) {
            for (std::int16_t& value : firValues) {
                std::uint8_t bytes[2];
                SetShort(bytes, value);
                archive.ReadBytes(bytes, 2);
                value = GetShort(bytes);
            }
        }
        // Any version older than kVersion ends here, so the routing map keeps its current
        // contents.
        if (version < kVersion) {
            // Older FIR fields meant another FIR layout; the routing map was not stored yet.
            ResetFirFields();
            return;
        }
        archive.ReadBytes(routingMap.data(), routingMap.size());
    } catch (...) {
        archive.LogFailedRecord("R7C preset header");
    }
}

void CR7CPresetHeader::CopyMasked(const CR7CPresetHeader& source, std::int32_t flags)
{
    // The old header is saved first because the full copy overwrites the channel names the flags
    // ask to keep. For example, with kKeepInputs set and kKeepOutputs clear, channels 0 to kInputs
    // - 1 keep their old names and the rest take the source's. Every other field comes from the
    // source.
    const CR7CPresetHeader kept = *this;
    if (&source != this)
        *this = source;
    for (int c = 0; c < kChannels; ++c) {
        const bool input = c < kInputs;
        if ((input && (flags & kKeepInputs)) || (!input && (flags & kKeepOutputs)))
            channelNames[std::size_t(c)] = kept.channelNames[std::size_t(c)];
    }
}

void CR7CPresetHeader::ResetFirFields()
{
    // Only the FIR fields are cleared; the routing map, the names and the other words stay.
    firConfiguration = 0;
    firMode = 0;
    firChannelMask = 0;
    firValues.fill(0);
}

std::string CR7CPresetHeader::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CR7CPresetHeader::SetName(const std::string& text)
{
    WriteFixedUtf8(name.data(), name.size(), text);
}

std::string CR7CPresetHeader::GetChannelName(int channel) const
{
    // An out-of-range channel gives an empty string without touching the array.
    if (channel < 0 || channel >= kChannels)
        return {};
    const auto& field = channelNames[std::size_t(channel)];
    return ReadFixedText(field.data(), field.size());
}

void CR7CPresetHeader::SetChannelName(int channel, const std::string& text)
{
    // An out-of-range channel is ignored.
    if (channel < 0 || channel >= kChannels)
        return;
    auto& field = channelNames[std::size_t(channel)];
    WriteFixedUtf8(field.data(), field.size(), text);
}
