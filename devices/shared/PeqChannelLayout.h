#pragma once
// The filter numbering of the families whose inputs have eight PEQ bands and a high-pass and whose outputs have
// sixteen PEQ bands, a high-pass and a low-pass: the sub-index an address and the panel's graphs give each
// filter. And the parameter-block payloads those families exchange with their devices, which open with the same
// head. A family takes these into its own namespace and adds its channel counts and blocks.

namespace peq_layout {

constexpr int kInputBands = 8;
constexpr int kOutputBands = 16;
constexpr int kInputHighPass = 8;   // filter sub-index of an input's high-pass filter
constexpr int kOutputHighPass = 16; // and of an output's high- and low-pass filters
constexpr int kOutputLowPass = 17;
// The largest block image of these families (1328 bytes) fits; a set message's payload is allocated at this size.
constexpr int kBlockPayloadCapacity = 1500;
// The head of a block payload: preset number, block id, byte count.
constexpr int kBlockHeadSize = 12;

} // namespace peq_layout
