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
// resets others (a filter's or dynamic-EQ band's type, a limiter's automatic mode) first. Every field is `linked`:
// the device writes the whole block the frame carries, and its own link gives the linked channels each field the
// frame alters on the addressed channel, through each channel's own block, whatever field the frame names (a gain's
// or delay's frame names one; a mute's frame carries the gain too, which a recall taken meanwhile may have moved);
// but a filter band's type, where the frame alters it, it gives alone (`governs`), the linked band's own rule moving
// its other fields. The linked channels a field reaches are the device's to say (CDevice::LinkedChannelsOf: never
// mute or polarity, which belong to each channel).
// For no block (null) or a block of another kind, `value` alone, linked.
std::vector<SentField> FrameBlock(const CProcObj* block, const CParamValue& value);

// Whether the block's frame carries a whole block, which the device's link carries as it carries a change made at
// its panel, every field the frame altered: so it does with the frame of every block FrameBlock knows. False for no
// block, or one whose frame carries the value alone.
bool LinkCarriesWholeFrame(const CProcObj* block);

} // namespace sent_block
