#pragma once
// What the frame that sets one parameter of a DSP block carries besides that parameter. The frame of a gain, delay,
// filter, limiter, compressor or dynamic-EQ band carries the whole block as the program holds it, so that the device
// takes every field of it, also one the device changed meanwhile on its own panel; the program takes them again over
// such a report, until the device has taken the frame. UI thread, like the blocks.

#include "comm/CDevice.h"
#include "foundation/CParamValue.h"

#include <vector>

class CProcObj;

namespace sent_block {

// The block `block`'s frame for `value` carries, addressed like `value` and as the block holds it now, what the
// block made of `value` included, in the order that sets the block back to it field by field: a field whose change
// resets others (a filter's or dynamic-EQ band's type, a limiter's automatic mode) first. A field is `linked` where
// the device's own link carries it to the linked channels as it takes the frame: every field of a frame that names
// no parameter (filter, limiter, compressor, dynamic-EQ band: LinkCarriesWholeFrame), and of a gain's or delay's
// frame the parameter it names alone, unless `everyFrameWhole` (a device whose link carries each frame whole). For
// no block (null) or a block of another kind, `value` alone, linked.
std::vector<SentField> FrameBlock(const CProcObj* block, const CParamValue& value, bool everyFrameWhole = false);

// Whether a device that links its channels itself carries what the block's frame set to the linked channels as it
// carries a change made at its panel, every field the frame altered: so it does with the frame of a filter, limiter,
// compressor or dynamic-EQ band, which names no parameter. A gain's or delay's frame names the parameter it sets,
// and such a device's link carries that one alone, as the program copies it when it sends it. False for no block.
bool LinkCarriesWholeFrame(const CProcObj* block);

} // namespace sent_block
