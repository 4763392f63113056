#pragma once
// What the frame that sets one parameter of a DSP block carries besides that parameter. A gain's and a delay's
// frame carry the whole block as the program holds it, so that the device takes every field of it, also one the
// device changed meanwhile on its own panel; the program sets them again over such a report, until the device
// has taken the frame. UI thread, like the blocks.

#include "foundation/CParamValue.h"

#include <vector>

class CProcObj;

namespace sent_block {

// The values of `block` other than `value` that the block's frame for `value` carries, addressed like `value` and as
// the block holds them now. Empty for no block (null) or a block of another kind: its other fields are not set again.
std::vector<CParamValue> CarriedWith(const CProcObj* block, const CParamValue& value);

} // namespace sent_block
