// The R7C sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the R7C as its plug-in
// plays it, given the held settings (distinct current settings, presets 1 and 3 used).

#include "devices/r7c/CR7CDevice.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace R7CSequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    auto r7c = std::make_shared<CEmuR7CDevice>(info);
    SequenceEmulation emulation{r7c, r7c->Handler(), info, {}};
    // Its device keeps no links: its channels are linked in the system, as the linking panel links them.
    emulation.linkInProgram = RelinkThroughSystemLinks;
    return emulation;
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CR7CDevice, "R7C", Emulate)

} // namespace R7CSequenceFuzz
