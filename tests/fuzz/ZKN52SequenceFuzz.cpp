// Plays whole sequences against an emulated ZKN52 device through the device's own connection code (see
// FamilySequenceFuzz.h): the user's edits, recalls, stores, deletes and renames, the connection's writes, writes
// again and give-ups, the device's answers, lost frames and its own recalls and changes, and drops. The emulated
// device is the ZKN52 as its plug-in plays it: with presets in slots 0, 3 and 40.

#include "devices/zkn52/CZKN52Device.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"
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
    auto zkn52 = std::make_shared<CEmuZKN52>(identity.model, identity.mac, identity.name, std::vector<int>{0, 3, 40});
    return SequenceEmulation{zkn52, zkn52->Handler(), info, {}};
}

} // namespace

std::vector<FuzzInput> FuzzSeeds()
{
    return SequenceSeeds();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_fuzz = &StartSequenceFuzz<CZKN52Device>(argc, argv, "ZKN52", Emulate);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_fuzz->Run(data, size);
    return 0;
}
