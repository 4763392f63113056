// The ZKN52 sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the ZKN52 as its plug-in
// plays it: with presets in slots 0, 3 and 40.

#include "devices/zkn52/CZKN52Device.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZKN52SequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    const EmulatedIdentity identity = IdentityOf(info);
    auto zkn52 = std::make_shared<CEmuZKN52>(identity.model, identity.mac, identity.name, std::vector<int>{0, 3, 40});
    return SequenceEmulation{zkn52, zkn52->Handler(), info, {}};
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CZKN52Device, "ZKN52", Emulate)

} // namespace ZKN52SequenceFuzz
