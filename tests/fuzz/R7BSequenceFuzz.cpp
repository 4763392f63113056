// The R7B sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the R7B as its plug-in
// plays it, given the held settings (distinct current settings, presets 1 and 3 stored).

#include "core/IRoutingWizardTarget.h"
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
    SequenceEmulation emulation{r7b, r7b->Handler(), info, {}};
    emulation.linkInProgram = RelinkThroughWizard;
    // Its program reads no compressor or dynamic-EQ report the device sends unasked.
    emulation.unreadPanelKinds = {5, 6};
    // The first of the header's three 16-byte link arrays, at 276.
    emulation.linksInModel = [](CDevice& device) {
        const RoutingLinkBytes links = dynamic_cast<CR7BDevice&>(device).GetWizardLinks();
        return std::vector<std::uint8_t>(links.begin(), links.end());
    };
    emulation.linksInDevice = [r7b] {
        const std::vector<std::uint8_t> header = r7b->Header(0);
        return std::vector<std::uint8_t>(header.begin() + 276, header.begin() + 292);
    };
    return emulation;
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CR7BDevice, "R7B", Emulate)

} // namespace R7BSequenceFuzz
