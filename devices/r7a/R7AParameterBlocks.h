#pragma once
// Where an R7A parameter lives in a settings record, and the five parameter blocks in which presets travel
// between the program and the device. Both directions of a block (building the set message, reading a preset's
// data) walk the same list of objects, so the two can never disagree about the layout.

#include "devices/shared/PeqChannelLayout.h"

#include <cstdint>

class CMendTally;
class CParamAddress;
class CProcObj;
class CR7ASettings;

namespace r7a {

// The filter numbering and block head of the PEQ families.
using namespace peq_layout;
constexpr int kInputs = 4;
constexpr int kOutputs = 8;
constexpr int kChannels = kInputs + kOutputs;
constexpr int kDeqBands = 3;
constexpr int kParameterBlocks = 5;

inline bool IsInput(int channel)
{
    return channel >= 0 && channel < kInputs;
}
inline bool IsOutput(int channel)
{
    return channel >= kInputs && channel < kChannels;
}

// The block of `settings` that the address's channel, object type, sub-index and extra word name; null when they
// name nothing (a channel, band or input out of range, an unknown object type). The parameter id is not looked at.
CProcObj* FindBlock(CR7ASettings& settings, const CParamAddress& address);

// The input or output filter `index` of a channel as the panel's graphs number them (input: 0-7 PEQ, 8 high-pass;
// output: 0-15 PEQ, 16 high-pass, 17 low-pass); null for anything else.
CProcObj* FindFilter(CR7ASettings& settings, int channel, int index);

// Packs parameter block `block` (0-4) of the settings into `out`, which holds kBlockPayloadCapacity bytes;
// returns the bytes written, 0 for an unknown block.
int WriteParameterBlock(const CR7ASettings& settings, int block, std::uint8_t* out);
// The size of parameter block `block` in bytes; 0 for an unknown block.
int ParameterBlockSize(int block);
// Unpacks parameter block `block` from `length` bytes. False, with the settings untouched, when the block is
// unknown or the bytes are fewer than the block needs. What was mended is noted in `mended`.
bool ReadParameterBlock(CR7ASettings& settings, int block, const std::uint8_t* data, int length, CMendTally& mended);

} // namespace r7a
