/*
 * Turns the recall-flag word of a 256-byte preset header into the sections a recall restores, and
 * rebuilds the current header from a stored one. EmuRecallHeader first copies the whole stored
 * header and then writes back the names and link bytes of each channel whose section stays as it
 * is. The two current-preset helpers keep the device's current-preset byte in step with sets and
 * deletes. They compare the byte with `none` first, so with no preset current they never touch it.
 */
#include "tests/emulator/EmuPresetRecall.h"

#include "tests/emulator/CEmuFrame.h"

#include <algorithm>

namespace {

constexpr int kRecallFlags = 216;
constexpr int kChannelNames = 64; // twelve names of 12 bytes, inputs first
constexpr int kNameSize = 12;
constexpr int kLinks = 228; // twelve bytes, inputs first
constexpr int kInputs = 4;
constexpr int kChannels = 12;
constexpr int kHeaderSize = 256;
constexpr uint8_t kPresetChanged = 0x80;
constexpr int32_t kGainObject = 0;
constexpr int32_t kMuteParam = 1;

} // namespace

EmuRecallFlags EmuRecallFlags::Of(const uint8_t* header)
{
    const int32_t flags = EmuGetInt32(header + kRecallFlags);
    EmuRecallFlags f;
    // A clear bit means the recall does that part. For example, flags 0x5 give muteOutputs false,
    // inputs true, matrix false and outputs true.
    f.muteOutputs = (flags & 0x1) == 0;
    f.inputs = (flags & 0x2) == 0;
    f.matrix = (flags & 0x4) == 0;
    f.outputs = (flags & 0x8) == 0;
    return f;
}

void EmuRecallHeader(uint8_t* current, const uint8_t* stored)
{
    const EmuRecallFlags flags = EmuRecallFlags::Of(stored);
    // The saved copy is needed because the next copy overwrites `current` before the left-alone
    // channels are restored from it.
    uint8_t kept[kHeaderSize];
    std::copy_n(current, kHeaderSize, kept);
    std::copy_n(stored, kHeaderSize, current);
    for (int c = 0; c < kChannels; ++c) {
        // Channels 0-3 follow the inputs flag and 4-11 the outputs flag. With bit 0x2 set, input 2
        // keeps its 12-byte name at 88 and its link byte at 230.
        const bool leftAlone = c < kInputs ? !flags.inputs : !flags.outputs;
        if (!leftAlone)
            continue;
        std::copy_n(kept + kChannelNames + kNameSize * c, kNameSize, current + kChannelNames + kNameSize * c);
        current[kLinks + c] = kept[kLinks + c];
    }
}

void EmuMarkPresetChanged(uint8_t& current, const CEmuFrame& set, uint8_t none)
{
    // A mute set (sub-index 0, command 1) leaves the byte unmarked. So do the other gain
    // parameters only because they fail this exact pair test.
    if (current != none && !(set.subIndex == kGainObject && set.command == kMuteParam))
        current |= kPresetChanged;
}

void EmuForgetDeletedPreset(uint8_t& current, uint8_t number, uint8_t none)
{
    // Bit 7 is masked off before comparing, so a preset that has since changed is still found. For
    // example, byte 0x83 with number 3 becomes `none`.
    if (current != none && (current & uint8_t(~kPresetChanged)) == number)
        current = none;
}
