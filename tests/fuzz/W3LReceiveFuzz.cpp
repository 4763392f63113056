// Hands arbitrary bytes to a W3L device as the frames its controller sends, and to the page decoder alone.
// Whatever the bytes, the handlers must stay inside the payload they are given and inside the 40 page slots, and
// a page that decodes must encode again. After each frame the device is read back and drawn through its panel,
// its pages selected in turn, so that a page the device took but its editor cannot show is found too. The first
// byte chooses the command and the reading mode; the rest is the payload, copied to a buffer of exactly its size.

#include "app/ProgramComponents.h"
#include "core/CCore.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/W3LPageRecord.h"
#include "devices/wall/WallParams.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

namespace W3LReceiveFuzz {

namespace {

class FuzzedW3L : public CW3LDevice {
public:
    using CW3LDevice::CW3LDevice;
    void SetMode(int mode) { m_connectMode = mode; }
};

FuzzedW3L* g_device = nullptr;

// The codes a W3L handles, plus one it ignores.
constexpr std::int32_t kCommands[] = {100, 101, 102, 104, 118, 120, 128, 129, 135, 137, 136};

} // namespace

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    g_device = CCoreTestAccess::AddDevice(core, std::make_unique<FuzzedW3L>(&core, 401, 1, "W3L", CMACAddress()));
    ReadBackAfterEachFrame<CW3LDevice>({0}, {{WALL_PARAM_SELECTED_PAGE, WALL_PARAM_PAGE_COUNT}});
    return 0;
}

// A directory listing slots 0, 2 and 3, then a page answer of each kind as the program writes it (command byte 5
// picks the page answer), for slots 2, 3, 0 and 1 in that order: until the answer for slot 0 comes, the pages
// read so far stand with a gap before them, as while a reading of the controller is under way.
std::vector<FuzzInput> Seeds()
{
    CW3LPresetRecallItemData preset("Scenes");
    preset.presets.resize(3);
    CW3LGainChangeItemData gain("Levels");
    gain.gains.resize(2);
    CW3LRoutingChangeItemData routing("Mutes");
    routing.mutes.resize(2);
    CW3LSourceSelectItemData source("Sources");
    source.outputs.resize(1);
    source.states = {CSourceSelectState{"a", std::vector<CItemTarget>(2)}, CSourceSelectState{"b", {}}};
    std::vector<FuzzInput> seeds = {{4, 5, 0, 0, 0, 1, 0, 1, 1, 0}};
    const std::pair<const CW3LItemData*, std::uint8_t> pages[] = {
        {&preset, 2}, {&gain, 3}, {&routing, 0}, {&source, 1}};
    for (const auto& [page, slot] : pages) {
        FuzzInput seed = {5, slot, 0, 0, 0};
        const auto record = w3l::EncodePage(*page, slot);
        seed.insert(seed.end(), record->begin(), record->end() - 4);
        seeds.push_back(seed);
    }
    return seeds;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096 + 1)
        return 0;
    const std::int32_t command = kCommands[(data[0] & 0x7F) % std::size(kCommands)];
    g_device->SetMode(data[0] >> 7);
    FeedDeviceFrame(*g_device, command, data + 1, size - 1);

    const std::unique_ptr<std::uint8_t[]> payload(new std::uint8_t[size - 1]);
    std::copy(data + 1, data + size, payload.get());
    if (auto decoded = w3l::DecodePageAnswer(payload.get(), std::int32_t(size - 1)); decoded && decoded->page)
        (void)w3l::EncodePage(*decoded->page, decoded->slot);
    if (g_device->GetItemCount() > CW3LDevice::kPageSlots)
        __builtin_trap();
    return 0;
}

} // namespace W3LReceiveFuzz
