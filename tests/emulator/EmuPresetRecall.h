#pragma once
// What a four-input DSP device (R7A, Q5M) does with the header of a preset it recalls, written from the header's
// byte layout: the recall flags (int32 at 216) say which sections the recall leaves as they are and whether the
// outputs come back muted, and the current header takes the stored one but for the channel names and link masks
// of a section left alone. And how any DSP device moves its current-preset byte for a set it takes.

#include <cstdint>

struct CEmuFrame;

struct EmuRecallFlags {
    bool inputs = true;      // flag 0x2 clear
    bool matrix = true;      // flag 0x4 clear
    bool outputs = true;     // flag 0x8 clear
    bool muteOutputs = true; // flag 0x1 clear

    // The flags of a 256-byte preset header.
    static EmuRecallFlags Of(const uint8_t* header);
};

// Copies the stored 256-byte header into the current one as a recall with the stored header's flags does.
void EmuRecallHeader(uint8_t* current, const uint8_t* stored);

// The current-preset byte (the preset current, or `none`; bit 7 set once the settings changed since) as the device
// takes a single-object set: any but a mute (the gain's parameter 1) marks the current preset changed. With no
// preset current there is nothing to mark. Whole blocks written to the current settings mark nothing: the device
// takes them as new settings, not as an edit of its preset.
void EmuMarkPresetChanged(uint8_t& current, const CEmuFrame& set, uint8_t none = 0);
// The same byte as the device deletes slot `slot`: it names no preset once the slot it named is gone. `number` is
// what the byte names the slot by (slot + 1, or the slot itself on a device whose `none` is not 0).
void EmuForgetDeletedPreset(uint8_t& current, uint8_t number, uint8_t none = 0);
