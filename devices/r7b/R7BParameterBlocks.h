#pragma once
// Where an R7B parameter lives in a settings record, and the seven parameter blocks in which settings travel
// between the program and the device. Both directions of a block walk the same list of objects, so the two
// can never disagree about the layout.

#include "devices/shared/PeqChannelLayout.h"

#include <cstdint>

class CMendTally;
class CParamAddress;
class CProcObj;
class CFilterObj;
class CR7BSettings;

namespace r7b {

constexpr int kInputs = 8;
constexpr int kOutputs = 8;
constexpr int kChannels = kInputs + kOutputs;
constexpr int kDeqBands = 2;
constexpr int kParameterBlocks = 7;
// The filter numbering and block head of the PEQ families.
using namespace peq_layout;

// Object types of a channel address.
enum ObjectType : int {
    kGain = 0,
    kMatrixGain = 1,
    kDelay = 2,
    kFilter = 3,
    kLimiter = 4,
    kCompressor = 5,
    kDynamicEQ = 6,
    kLevelMeter = 7,
    kLimiterMeter = 8,
    kDynamicEQMeter = 9,
    kCompressorMeter = 10,
    kNetworkMatrixGain = 12,
    kOffsetGain = 13,
    kChannelCommand = -1,
};

inline bool IsInput(int channel)
{
    return channel >= 0 && channel < kInputs;
}
inline bool IsOutput(int channel)
{
    return channel >= kInputs && channel < kChannels;
}
inline bool IsMeter(int objectType)
{
    return objectType >= kLevelMeter && objectType <= kCompressorMeter;
}

// The block of `settings` the address's channel, object type, sub-index and extra word name, on a model with
// `inputCount` inputs; null when they name nothing (a channel, band, matrix source or dynamic-EQ band out of
// range, an unknown object type). Every index is checked before it is used; the parameter id is not looked at.
CProcObj* FindBlock(CR7BSettings& settings, const CParamAddress& address, int inputCount);

// The input (0-7 PEQ, 8 high-pass) or output (0-15 PEQ, 16 high-pass, 17 low-pass) filter of a channel; null
// for anything else.
CFilterObj* FindFilter(CR7BSettings& settings, int channel, int index);

// Packs parameter block `block` (0-6) of the settings into `out`, which holds kBlockPayloadCapacity bytes;
// returns the bytes written, 0 for an unknown block.
int WriteParameterBlock(const CR7BSettings& settings, int block, std::uint8_t* out);
// The size of parameter block `block` in bytes; 0 for an unknown block.
int ParameterBlockSize(int block);
// Unpacks parameter block `block` from `length` bytes. False, with the settings untouched, when the block is
// unknown or the bytes are fewer than the block needs. What was mended is noted in `mended`.
bool ReadParameterBlock(CR7BSettings& settings, int block, const std::uint8_t* data, int length, CMendTally& mended);

} // namespace r7b
