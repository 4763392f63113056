#pragma once

#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CGainObj.h"
#include "foundation/types/CUUID.h"

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// The record at the head of a module's data: names, the channel count and
// the module's own gain and delay. Versions 1 and 2 are read, 2 is written.
class CLibraryModule {
public:
    static constexpr int kMaxChannels = 6;

    // Empty texts, zero numbers and a new random identifier.
    CLibraryModule();

    // Stores version 2; loads versions 1 and 2. Unlike the program's other
    // records this one throws CArchiveError on anything it cannot read
    // whole (an unknown version, a short stream, a channel count outside 0
    // to 6): a module is either read entirely or refused.
    void Serialize(CXPArchive& ar);

    std::string firstText;
    std::string displayName;  // the dialog shows it + " channel routing"
    std::string thirdText;    // the notes the library view shows
    int32_t channelCount = 0; // 0 to kMaxChannels
    int32_t valueD = 0;
    std::string password; // plain UTF-8; stored as base64; empty = none
    std::array<uint8_t, kMaxChannels> channelBytes{};
    std::array<std::string, kMaxChannels> channelNames;
    std::array<int32_t, 4> valuesEToH{};
    uint8_t flag = 0;
    int32_t valueI = 0;
    CGainObj gain;
    CDelayObj delay;
    CUUID identifier;
};
