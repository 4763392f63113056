#pragma once

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// The 168-byte header of an X9 preset, in its byte layout, which is also its form on the wire (little-endian):
// 0 name (44), 44 eight channel names of 12 bytes (slots 0-3 inputs, 4-7 outputs), 140 sample rate, 144 carried
// word, 148 eight link masks (inputs 0-3, then outputs 0-3), 156 recall flags, 160 carried word, 164 four carried
// bytes. Texts are zero-padded, kept terminated and cut at a UTF-8 character boundary when set here. A plain value.
//
// Recall flags: bit 0 set mutes the outputs on a recall (unlike the four-input families, where it keeps them
// playing); bits 1-3 set leave the inputs, the matrix or the outputs as they are.
class CX9PresetHeader {
public:
    static constexpr int kSize = 168;
    static constexpr int kNameSize = 44;
    static constexpr int kNameSlots = 8;
    static constexpr int kChannelNameSize = 12;
    static constexpr std::int32_t kVersion = 2;
    static constexpr std::int32_t kMuteOnRecall = 0x1;
    static constexpr std::int32_t kKeepInputs = 0x2;
    static constexpr std::int32_t kKeepMatrix = 0x4;
    static constexpr std::int32_t kKeepOutputs = 0x8;

    std::array<std::uint8_t, kNameSize> name{};
    std::array<std::array<std::uint8_t, kChannelNameSize>, kNameSlots> channelNames{};
    std::int32_t sampleRate = 96000;
    std::int32_t carried144 = 0;
    std::array<std::uint8_t, 8> linkMasks{1, 2, 4, 8, 1, 2, 4, 8};
    std::int32_t recallFlags = 0;
    std::int32_t carried160 = 0;
    std::array<std::uint8_t, 4> carried164{};

    bool operator==(const CX9PresetHeader&) const = default;

    // The wire image: exactly kSize bytes each way.
    void ReadFrom(const std::uint8_t* data);
    void WriteTo(std::uint8_t* data) const;

    // Version 2 is written. Version 1 (no link masks) loads with every channel unlinked; another version changes
    // nothing. An archive failure ends the record, keeping what was read.
    void Serialize(CXPArchive& archive);

    std::string GetName() const;
    // Cut to 43 bytes.
    void SetName(const std::string& text);
    // Empty for a slot outside 0-7.
    std::string GetChannelName(int slot) const;
    // Cut to 11 bytes; nothing for a slot outside 0-7.
    void SetChannelName(int slot, const std::string& text);

    // Takes what a pasted device brings: the name, channel names, link masks, recall flags and the carried fields
    // but the byte at 165; the sample rate stays.
    void TakeForPaste(const CX9PresetHeader& source);

    // Every channel linked with itself only.
    void SetDefaultLinkMasks() { linkMasks = {1, 2, 4, 8, 1, 2, 4, 8}; }

    bool MutesOnRecall() const { return (recallFlags & kMuteOnRecall) != 0; }
    bool RecallsInputs() const { return (recallFlags & kKeepInputs) == 0; }
    bool RecallsMatrix() const { return (recallFlags & kKeepMatrix) == 0; }
    bool RecallsOutputs() const { return (recallFlags & kKeepOutputs) == 0; }
};
