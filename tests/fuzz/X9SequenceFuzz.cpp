// Plays whole sequences against an emulated X9 device through the device's own connection code (see
// FamilySequenceFuzz.h): the user's edits, recalls, stores, deletes and renames, the connection's writes, writes
// again and give-ups, the device's answers, lost frames and its own recalls and changes, and drops. The emulated
// device is the X9 as its plug-in plays it: with presets in slots 0 and 1.

#include "devices/x9/CX9Device.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/fuzz/FamilySequenceFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

CSequenceFuzz* g_fuzz = nullptr;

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

std::vector<FuzzInput> FuzzSeeds()
{
    return SequenceSeeds();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_fuzz = &StartSequenceFuzz<CX9Device>(argc, argv, "X9", Emulate);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_fuzz->Run(data, size);
    return 0;
}
