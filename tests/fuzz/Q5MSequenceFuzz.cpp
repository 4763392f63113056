// The Q5M sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the Q5M as its plug-in
// plays it: with its three stored presets.

#include "devices/q5m/CQ5MDevice.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Q5MSequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    const EmulatedIdentity identity = IdentityOf(info);
    auto q5m = std::make_shared<CEmuQ5M>(identity.model, identity.mac, identity.name);
    return SequenceEmulation{q5m, q5m->Handler(), info, {}};
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CQ5MDevice, "Q5M", Emulate)

} // namespace Q5MSequenceFuzz
