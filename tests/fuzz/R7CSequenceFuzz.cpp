// The R7C sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the R7C as its plug-in
// plays it, given the held settings (distinct current settings, presets 1 and 3 used), each used preset with recall
// options of its own.

#include "devices/r7c/CR7CDevice.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace R7CSequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    auto r7c = std::make_shared<CEmuR7CDevice>(info);
    SequenceEmulation emulation{r7c, r7c->Handler(), info, {}};
    // Its device keeps no links: its channels are linked in the system, as the linking panel links them.
    emulation.linkInProgram = RelinkThroughSystemLinks;
    // Preset 1 keeps its outputs playing through a recall; preset 3 leaves the inputs as they are and holds the
    // option that has no box in the preset list: recalls reach what the options keep apart.
    emulation.held = [r7c] {
        for (const auto& [preset, flags] : {std::pair{1, 0x1}, std::pair{3, 0x12}}) {
            std::vector<std::uint8_t> header = r7c->Header(preset);
            EmuPutInt32At(header, CEmuR7CDevice::kRecallFlagsAt, flags);
            r7c->SetHeader(preset, header);
        }
    };
    emulation.deviceNameId = 11;
    emulation.channelNameEvent = 22;
    return emulation;
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CR7CDevice, "R7C", Emulate)

} // namespace R7CSequenceFuzz
