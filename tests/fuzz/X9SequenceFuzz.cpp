// The X9 sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the X9 as its plug-in plays
// it: with presets in slots 0 and 1.

#include "devices/x9/CX9Device.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace X9SequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    const EmulatedIdentity identity = IdentityOf(info);
    auto x9 = std::make_shared<CEmuX9>(identity.model, identity.mac, identity.name, std::vector<int>{0, 1});
    // The X9 has no message that its settings changed: it tells of a change made by itself with the channels; and
    // it tells of no recall made at it.
    return SequenceEmulation{x9, x9->Handler(), info,
                             [x9](const std::vector<CEmuFrame>& sets) { return x9->ChangeReport(sets); }, false};
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CX9Device, "X9", Emulate)

} // namespace X9SequenceFuzz
