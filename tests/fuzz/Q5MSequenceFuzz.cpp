// The Q5M sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the Q5M as its plug-in
// plays it: with its three stored presets.

#include "core/IRoutingWizardTarget.h"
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
    SequenceEmulation emulation{q5m, q5m->Handler(), info, {}};
    emulation.linkInProgram = RelinkThroughWizard;
    // Twelve link masks at 228 of the header, one a channel.
    emulation.linksInModel = [](CDevice& device) {
        const RoutingLinkMasks masks = dynamic_cast<CQ5MDevice&>(device).GetLinkMasks();
        return std::vector<std::uint8_t>(masks.begin(), masks.end());
    };
    emulation.linksInDevice = [q5m] {
        const CEmuQ5MSettings settings = q5m->Settings(0);
        return std::vector<std::uint8_t>(settings.header.begin() + 228, settings.header.begin() + 240);
    };
    // A link made at its panel it tells as any change of its settings.
    emulation.deviceLinks = {.inputsAt = 0, .inputs = 4, .outputsAt = 4, .outputs = 8, .maskBytes = 1};
    emulation.deviceNameId = 7;
    return emulation;
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CQ5MDevice, "Q5M", Emulate)

} // namespace Q5MSequenceFuzz
