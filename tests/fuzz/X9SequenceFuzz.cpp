// The X9 sequence target (FamilySequenceFuzz.h plays the sequences): the emulated device is the X9 as its plug-in plays
// it: with presets in slots 0 and 1.

#include "devices/shared/CX9PresetHeader.h"
#include "comm/CDeviceMessage.h"
#include "devices/x9/CX9Device.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/fuzz/FamilySequenceFuzz.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace X9SequenceFuzz {

namespace {

SequenceEmulation Emulate(const std::vector<std::uint8_t>& info)
{
    const EmulatedIdentity identity = IdentityOf(info);
    auto x9 = std::make_shared<CEmuX9>(identity.model, identity.mac, identity.name, std::vector<int>{0, 1});
    // The X9 has no message that its settings changed: it tells of a change made by itself with the channels; and
    // it tells of no recall made at it.
    SequenceEmulation emulation{x9, x9->Handler(), info,
                                [x9](const std::vector<CEmuFrame>& sets) { return x9->ChangeReport(sets); }, false};
    // The X9's program leaves the current preset unmarked for a change the device tells of; the device, making it
    // by itself, leaves it so too.
    emulation.ownChange = [x9](const CEmuFrame& set) -> std::optional<std::vector<CEmuFrame>> {
        x9->ApplySet(set);
        return std::nullopt;
    };
    // Its link masks: four of the inputs, then four of the outputs.
    emulation.linkInProgram = [](CDevice& device, bool inputs, int first, int second, bool link) {
        auto& x9 = dynamic_cast<CX9Device&>(device);
        std::array<std::uint8_t, 8> masks = x9.GetCurrentHeader().linkMasks;
        const int count = inputs ? x9.GetInputCount() : x9.GetOutputCount();
        if (count < 2)
            return std::string("too few channels to link");
        first %= count;
        second %= count;
        Relink(masks.data() + (inputs ? 0 : 4), count, first, second, link);
        x9.SetLinkMasks(masks);
        return std::string(link ? "link " : "unlink ") + (inputs ? "input " : "output ") + std::to_string(first) +
               (link ? " with " + std::to_string(second) : std::string());
    };
    // Eight link masks at 148 of the header.
    emulation.linksInModel = [](CDevice& device) {
        const std::array<std::uint8_t, 8> masks = dynamic_cast<CX9Device&>(device).GetCurrentHeader().linkMasks;
        return std::vector<std::uint8_t>(masks.begin(), masks.end());
    };
    emulation.linksInDevice = [x9] {
        const CEmuX9Settings settings = x9->Settings(0);
        return std::vector<std::uint8_t>(settings.header.begin() + 148, settings.header.begin() + 156);
    };
    // A link made at its panel it tells with the current settings' header, which holds the masks, as it answers
    // the program's request for it.
    emulation.deviceLinks = {.inputsAt = 0, .inputs = 4, .outputsAt = 4, .outputs = 4, .maskBytes = 1};
    emulation.linkReport = [answer = emulation.answer] {
        return answer(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, 0))
            .value_or(std::vector<CEmuFrame>{});
    };
    emulation.deviceNameId = 4;
    return emulation;
}

} // namespace

SONDERA_SEQUENCE_FUZZ_TARGET(CX9Device, "X9", Emulate)

} // namespace X9SequenceFuzz
