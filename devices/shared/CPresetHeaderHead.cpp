/*
 * Converts the head that the four-input families' preset headers share between its fields, the
 * device's wire image and archive records. It also answers link questions from the per-channel
 * masks. Texts live in fixed zero-padded arrays, and the wire image uses fixed byte offsets. The
 * archive form is split into texts, words and link masks, so a derived header can stop after the
 * pieces an older version held.
 */
#include "devices/shared/CPresetHeaderHead.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <cstring>

namespace {

template <std::size_t N>
void LoadBytes(CXPArchive& archive, std::array<std::uint8_t, N>& field)
{
    // Exactly N bytes are read, the field's whole size, so each text's record length is fixed by
    // its array type.
    archive.ReadBytes(field.data(), N);
}

} // namespace

std::string CPresetHeaderHead::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CPresetHeaderHead::SetName(const std::string& text)
{
    WriteFixedText(name.data(), name.size(), text);
}

std::string CPresetHeaderHead::GetChannelName(int channel) const
{
    // A channel outside the range returns empty instead of reading past the array.
    if (channel < 0 || channel >= kChannels)
        return {};
    const auto& field = channelNames[std::size_t(channel)];
    return ReadFixedText(field.data(), field.size());
}

void CPresetHeaderHead::SetChannelName(int channel, const std::string& text)
{
    if (channel < 0 || channel >= kChannels)
        return;
    auto& field = channelNames[std::size_t(channel)];
    WriteFixedText(field.data(), field.size(), text);
}

void CPresetHeaderHead::SetDefaultLinkMasks()
{
    // Inputs 0-3 get 1, 2, 4 and 8. Outputs count from 4, so channel 4 gets 1 and channel 11 gets
    // 1 << 7 = 128, which still fits in a byte.
    for (int c = 0; c < kChannels; ++c)
        linkMasks[std::size_t(c)] = std::uint8_t(1u << (c < kInputs ? c : c - kInputs));
}

bool CPresetHeaderHead::AreChannelsLinked(std::int32_t a, std::int32_t b) const
{
    const auto isInput = [](std::int32_t c) { return c >= 0 && c < kInputs; };
    const auto isOutput = [](std::int32_t c) { return c >= kInputs && c < kChannels; };
    // For an input, b's bit is b itself: a mask of 0b0101 on input 1 links inputs 0 and 2. For an
    // output, the bit is b - 4: a = 5, b = 7 tests bit 3. Checking b's side first keeps these
    // shifts in range.
    if (isInput(a))
        return isInput(b) && (linkMasks[std::size_t(a)] >> b & 1) != 0;
    if (isOutput(a))
        return isOutput(b) && (linkMasks[std::size_t(a)] >> (b - kInputs) & 1) != 0;
    return false;
}

std::vector<int> CPresetHeaderHead::LinkGroup(std::int32_t channel) const
{
    std::vector<int> group;
    // Only `channel`'s own mask is read, so a group need not agree with the other channels' masks.
    // The channel itself is included only if its own bit is set.
    for (int c = 0; c < kChannels; ++c)
        if (AreChannelsLinked(channel, c))
            group.push_back(c);
    return group;
}

void CPresetHeaderHead::TakeForPaste(const CPresetHeaderHead& from)
{
    // These two fields are saved before the copy and put back after it, because the whole-head
    // assignment overwrites them too.
    const std::int32_t rate = sampleRate;
    const std::uint8_t routing = routingMode;
    *this = from;
    sampleRate = rate;
    routingMode = routing;
}

void CPresetHeaderHead::ReadHead(const std::uint8_t* data)
{
    // Names are copied raw and are not terminated here, so the texts stay as the device sent them.
    // Channel c starts at 64 + 12c, so channel 11 sits at 196-207, just before the sample rate at
    // 208.
    std::memcpy(name.data(), data, kNameSize);
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(channelNames[std::size_t(c)].data(), data + kNameSize + c * kChannelNameSize, kChannelNameSize);
    sampleRate = block_bytes::GetInt(data + 208);
    reserved212 = block_bytes::GetInt(data + 212);
    recallFlags = block_bytes::GetInt(data + 216);
    firParameter = block_bytes::GetInt(data + 220);
    reserved224 = data[224];
    routingMode = data[225];
    firMode = data[226];
    firChannelMask = data[227];
    // The twelve masks fill bytes 228-239, which end the head at kHeadSize.
    std::memcpy(linkMasks.data(), data + 228, kChannels);
}

void CPresetHeaderHead::WriteHead(std::uint8_t* data) const
{
    // This must use the same offsets as ReadHead, or a header read and then written back would
    // move its fields.
    std::memcpy(data, name.data(), kNameSize);
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(data + kNameSize + c * kChannelNameSize, channelNames[std::size_t(c)].data(), kChannelNameSize);
    block_bytes::SetInt(data + 208, sampleRate);
    block_bytes::SetInt(data + 212, reserved212);
    block_bytes::SetInt(data + 216, recallFlags);
    block_bytes::SetInt(data + 220, firParameter);
    data[224] = reserved224;
    data[225] = routingMode;
    data[226] = firMode;
    data[227] = firChannelMask;
    std::memcpy(data + 228, linkMasks.data(), kChannels);
}

void CPresetHeaderHead::StoreTexts(CXPArchive& archive) const
{
    // The full field sizes are written, padding included, because LoadTexts reads back fixed
    // sizes.
    archive.WriteBytes(name.data(), name.size());
    for (const auto& field : channelNames)
        archive.WriteBytes(field.data(), field.size());
}

void CPresetHeaderHead::LoadTexts(CXPArchive& archive)
{
    LoadBytes(archive, name);
    for (auto& field : channelNames)
        LoadBytes(archive, field);
}

void CPresetHeaderHead::StoreWords(CXPArchive& archive) const
{
    // This order (four int32, then four bytes through the byte-field helper) must match LoadWords
    // exactly.
    for (std::int32_t word : {sampleRate, reserved212, recallFlags, firParameter})
        archive.WriteInt(word);
    for (std::uint8_t byte : {reserved224, routingMode, firMode, firChannelMask})
        block_bytes::WriteByteField(archive, byte);
}

void CPresetHeaderHead::LoadWords(CXPArchive& archive)
{
    // Pointers let ReadInt fill each field in place, in the order StoreWords wrote them.
    for (std::int32_t* word : {&sampleRate, &reserved212, &recallFlags, &firParameter})
        archive.ReadInt(word);
    for (std::uint8_t* byte : {&reserved224, &routingMode, &firMode, &firChannelMask})
        block_bytes::ReadByteField(archive, *byte);
}

void CPresetHeaderHead::StoreLinkMasks(CXPArchive& archive) const
{
    // All twelve mask bytes are written; LoadLinkMasks reads back the same count.
    archive.WriteBytes(linkMasks.data(), linkMasks.size());
}

void CPresetHeaderHead::LoadLinkMasks(CXPArchive& archive)
{
    LoadBytes(archive, linkMasks);
}

void CPresetHeaderHead::KeepChannelsOf(const CPresetHeaderHead& kept, std::int32_t flags)
{
    // For example, flags = kKeepInputs gives channels 0-3 their names and masks back from `kept`,
    // while 4-11 keep what the copy brought. kKeepMatrix and the head's other fields are not
    // handled here.
    for (int c = 0; c < kChannels; ++c) {
        const bool input = c < kInputs;
        if ((input && (flags & kKeepInputs)) || (!input && (flags & kKeepOutputs))) {
            channelNames[std::size_t(c)] = kept.channelNames[std::size_t(c)];
            linkMasks[std::size_t(c)] = kept.linkMasks[std::size_t(c)];
        }
    }
}
