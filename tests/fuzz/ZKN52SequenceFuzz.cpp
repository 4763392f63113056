// The ZKN52 sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the ZKN52 as its plug-in
// plays it: with presets in slots 0, 3 and 40.

#include "devices/shared/CZKN52PresetHeader.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZKN52SequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    const EmulatedIdentity identity = IdentityOf(info);
    auto zkn52 = std::make_shared<CEmuZKN52>(identity.model, identity.mac, identity.name, std::vector<int>{0, 3, 40});
    SequenceEmulation emulation{zkn52, zkn52->Handler(), info, {}};
    // Its links are of its outputs alone, made in the program's linking dialog.
    emulation.linkInProgram = [](CDevice& device, bool, int first, int second, bool link) {
        auto& zkn52 = dynamic_cast<CZKN52Device&>(device);
        std::array<std::int32_t, CZKN52Device::kOutputs> masks = zkn52.GetCurrentHeader().linkMasks;
        first %= CZKN52Device::kOutputs;
        second %= CZKN52Device::kOutputs;
        Relink(masks.data(), CZKN52Device::kOutputs, first, second, link);
        zkn52.ApplyLinks(masks);
        return std::string(link ? "link output " : "unlink output ") + std::to_string(first) +
               (link ? " with " + std::to_string(second) : std::string());
    };
    // Sixteen int32 link masks at 276 of the header.
    emulation.linksInModel = [](CDevice& device) {
        std::vector<std::uint8_t> bytes;
        for (const std::int32_t mask : dynamic_cast<CZKN52Device&>(device).GetCurrentHeader().linkMasks)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(std::uint8_t(std::uint32_t(mask) >> (8 * i)));
        return bytes;
    };
    emulation.linksInDevice = [zkn52] {
        const std::array<std::uint8_t, 512> header = zkn52->Preset(0).header;
        return std::vector<std::uint8_t>(header.begin() + 276, header.begin() + 276 + 4 * CZKN52Device::kOutputs);
    };
    // A link made at its panel it tells as any change of its settings.
    emulation.deviceLinks = {.outputs = CZKN52Device::kOutputs, .maskBytes = 4};
    // Its program reads the crosspoints, offset gains and input gains neither from a report nor when it reads the
    // device again.
    emulation.unlearnedPanelKinds = {12, 13, 14};
    emulation.deviceNameId = 8;
    return emulation;
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CZKN52Device, "ZKN52", Emulate)

} // namespace ZKN52SequenceFuzz
