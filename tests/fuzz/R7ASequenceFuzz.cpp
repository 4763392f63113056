// The R7A sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the R7A as its plug-in
// plays it: in its factory state, given the held settings (distinct current settings, presets 1 and 3 stored).

#include "devices/r7a/CR7ADevice.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace R7ASequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    auto r7a = std::make_shared<CEmuR7ADevice>(info);
    return SequenceEmulation{r7a, r7a->Handler(), info, {}};
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CR7ADevice, "R7A", Emulate)

} // namespace R7ASequenceFuzz
