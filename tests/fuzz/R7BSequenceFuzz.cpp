// The R7B sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the R7B as its plug-in
// plays it, given the held settings (distinct current settings, presets 1 and 3 stored).

#include "devices/r7b/CR7BDevice.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace R7BSequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    auto r7b = std::make_shared<CEmuR7BDevice>(info);
    return SequenceEmulation{r7b, r7b->Handler(), info, {}};
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CR7BDevice, "R7B", Emulate)

} // namespace R7BSequenceFuzz
