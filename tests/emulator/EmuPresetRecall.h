#pragma once
// What a four-input DSP device (R7A, Q5M) does with the header of a preset it recalls, written from the header's
// byte layout: the recall flags (int32 at 216) say which sections the recall leaves as they are and whether the
// outputs come back muted, and the current header takes the stored one but for the channel names and link masks
// of a section left alone.

#include <cstdint>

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
