// Plays whole sequences against an emulated R7A device through the device's own connection code (see
// FamilySequenceFuzz.h): the user's edits, recalls, stores, deletes and renames, the connection's writes, writes
// again and give-ups, the device's answers, lost frames and its own recalls and changes, and drops. The emulated
// device is the R7A as its plug-in plays it: in its factory state, given the held settings (distinct current settings, presets 1 and 3 stored).

#include "devices/r7a/CR7ADevice.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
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
    auto r7a = std::make_shared<CEmuR7ADevice>(info);
    return SequenceEmulation{r7a, r7a->Handler(), info, {}};
}

} // namespace

std::vector<FuzzInput> FuzzSeeds()
{
    return SequenceSeeds();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_fuzz = &StartSequenceFuzz<CR7ADevice>(argc, argv, "R7A", Emulate);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_fuzz->Run(data, size);
    return 0;
}
