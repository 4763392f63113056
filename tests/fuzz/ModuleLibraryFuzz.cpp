// Reads arbitrary bytes as loudspeaker-module libraries: the library text as a whole, one module file as the
// library hands it to the decoder, and a module file inside a library whose checksum line matches it, so that
// damaged module data gets past the checksum to the decoder. A refused library adds nothing; a module kept
// without its decoding (a wrong marker) is offered to no family; nothing crashes or reads past the bytes.

#include "app/ProgramComponents.h"
#include "core/CModuleLibrary.h"
#include "foundation/types/ErrorLog.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/support/ModuleFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace ModuleLibraryFuzz {

namespace {

enum Reader : std::uint8_t { LibraryText, ModuleFile, ModuleInLibrary, ReaderCount };

void CheckStore(const CModuleLibraryStore& store, bool taken)
{
    if (!taken && !store.GetLibraries().empty())
        std::abort(); // a refused library left some of itself behind
    for (const auto& library : store.GetLibraries())
        for (const auto& folder : library->folders)
            for (const auto& item : folder->items)
                if (!item->module && item->familyMask != 0)
                    std::abort(); // a module that could not be decoded is offered to a family
}

} // namespace

int Initialize(int*, char***)
{
    // The families' admission rules and the reader of the modules' channel records come with the registration.
    RegisterDeviceFamilies();
    SetErrorLogWriter([](const std::string&) {});
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % ReaderCount) {
    case LibraryText: {
        CModuleLibraryStore store;
        CheckStore(store, store.LoadText(bytes, "fuzz.KRVlib"));
        break;
    }
    case ModuleFile: {
        std::string why;
        bool wrongMarker = false;
        const auto module = DecodeModuleFile(bytes, &why, &wrongMarker);
        if (module && (wrongMarker || !module->channelsKnown ||
                       module->channels.size() != std::size_t(module->record.channelCount)))
            std::abort(); // a decoded module that does not hold what its record says
        break;
    }
    default: {
        CModuleLibraryStore store;
        CheckStore(store, store.LoadText(LibraryLines("Fuzz", "1", "") + ModuleLines("\\Fuzz\\M.KRVmod", bytes),
                                         "fuzz.KRVlib"));
        break;
    }
    }
    return 0;
}

std::vector<FuzzInput> Seeds()
{
    const std::string small = MakeModuleFile("Top", "Notes", {{}});
    const std::string withFir = MakeModuleFile("Sub", "", {{200, 10, "Low"}, {300, 0, "High"}});
    const std::string wrongMarker = MakeModuleFile("Old", "", {{}}, 2);
    const std::string library = LibraryLines("Acme", "1.2", "First") + ModuleLines("\\Speakers\\Top.KRVmod", small) +
                                ModuleLines("\\Speakers\\Sub.KRVmod", withFir) +
                                ModuleLines("\\Old\\Old.KRVmod", wrongMarker) + LibraryLines("Borda", "2", "") +
                                ModuleLines("\\Sub.KRVmod", withFir);
    std::vector<FuzzInput> seeds;
    seeds.push_back(FuzzInputOf(char(LibraryText) + library));
    for (const std::string& module : {small, withFir}) {
        seeds.push_back(FuzzInputOf(char(ModuleFile) + module));
        seeds.push_back(FuzzInputOf(char(ModuleInLibrary) + module));
    }
    return seeds;
}

} // namespace ModuleLibraryFuzz
