// The R7A sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the R7A as its plug-in
// plays it: in its factory state, given the held settings (distinct current settings, presets 1 and 3 stored).

#include "core/IRoutingWizardTarget.h"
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
    SequenceEmulation emulation{r7a, r7a->Handler(), info, {}};
    emulation.linkInProgram = RelinkThroughWizard;
    // Its program reads no matrix, compressor, dynamic-EQ or graphic-EQ report the device sends unasked, but reads the
    // device again when it tells that its settings changed.
    emulation.unreadPanelKinds = {1, 5, 6, 11};
    emulation.unreadToldAsSettingsChanged = true;
    emulation.linksInModel = [](CDevice& device) {
        const RoutingLinkMasks masks = dynamic_cast<CR7ADevice&>(device).GetLinkMasks();
        return std::vector<std::uint8_t>(masks.begin(), masks.end());
    };
    emulation.linksInDevice = [r7a] {
        const std::vector<std::uint8_t> header = r7a->Header(0);
        const auto at = header.begin() + CEmuR7ADevice::kHeaderLinks;
        return std::vector<std::uint8_t>(at, at + 12);
    };
    // A link made at its panel it tells as any change of its settings.
    emulation.deviceLinks = {.inputsAt = 0, .inputs = 4, .outputsAt = 4, .outputs = 8, .maskBytes = 1};
    emulation.deviceNameId = 8;
    return emulation;
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CR7ADevice, "R7A", Emulate)

} // namespace R7ASequenceFuzz
