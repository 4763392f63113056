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
    // Its program reads no matrix, compressor or dynamic-EQ report the device sends unasked, but reads them when it
    // reads the device again, as it does when the device tells that its settings changed; a change of the network
    // matrix or an offset gain at its panel the device tells by its report alone, which the program does not read.
    emulation.unreadPanelKinds = {1, 5, 6};
    emulation.unreadToldAsSettingsChanged = true;
    emulation.unlearnedPanelKinds = {12, 13};
    // The first of the header's three 16-byte link arrays, at 276.
    emulation.linksInModel = [](CDevice& device) {
        const RoutingLinkBytes links = dynamic_cast<CR7BDevice&>(device).GetWizardLinks();
        return std::vector<std::uint8_t>(links.begin(), links.end());
    };
    emulation.linksInDevice = [r7b] {
        const std::vector<std::uint8_t> header = r7b->Header(0);
        return std::vector<std::uint8_t>(header.begin() + 276, header.begin() + 292);
    };
    // A link made at its panel it tells as any change of its settings.
    emulation.deviceLinks = {.inputsAt = 0, .inputs = 8, .outputsAt = 8, .outputs = 8, .maskBytes = 1};
    emulation.deviceNameId = 10;
    emulation.channelNameEvent = 21;
    return emulation;
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CR7BDevice, "R7B", Emulate)

} // namespace R7BSequenceFuzz
