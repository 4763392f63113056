// Plays whole sequences against an emulated Q5M device through the device's own connection code (see
// FamilySequenceFuzz.h): the user's edits, recalls, stores, deletes and renames, the connection's writes, writes
// again and give-ups, the device's answers, lost frames and its own recalls and changes, and drops. The emulated
// device is the Q5M as its plug-in plays it: with its three stored presets.

#include "devices/q5m/CQ5MDevice.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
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
    auto q5m = std::make_shared<CEmuQ5M>(identity.model, identity.mac, identity.name);
    return SequenceEmulation{q5m, q5m->Handler(), info, {}};
}

} // namespace

std::vector<FuzzInput> FuzzSeeds()
{
    return SequenceSeeds();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_fuzz = &StartSequenceFuzz<CQ5MDevice>(argc, argv, "Q5M", Emulate);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_fuzz->Run(data, size);
    return 0;
}
