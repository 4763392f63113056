// Hands arbitrary bytes to an H8Q device as the frames it receives, and to the pane decoder as a pane record.
// Whatever the bytes, the handlers must stay inside the payload they are given and inside the page, pane, user and
// timed-preset tables. After each frame the device is read back and drawn through its panel, its tabs shown and
// its pages, timed presets and users selected in turn, so that a value the device took but its panel cannot show
// is found too. The first byte chooses the command (or the decoder alone); the rest is the payload, copied to a
// buffer of exactly its size.

#include "app/ProgramComponents.h"
#include "core/CCore.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

namespace H8QReceiveFuzz {

namespace {

CH8QDevice* g_device = nullptr;

// The answers an H8Q handles, one it does not, and 0 for the pane decoder alone.
constexpr std::int32_t kCommands[] = {0,   100, 101, 102, 104, 118, 120, 128, 129, 135,
                                      137, 164, 166, 168, 169, 170, 172, 175, 999};

std::uint8_t Selector(std::int32_t command)
{
    for (std::size_t i = 0; i < std::size(kCommands); ++i)
        if (kCommands[i] == command)
            return std::uint8_t(i);
    return 0;
}

void PutInt(FuzzInput& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
}

// A pane of the kind with one entry in each of its lists, as the program writes it.
std::vector<std::uint8_t> PaneOf(std::int32_t kind, std::int32_t slot)
{
    auto pane = h8q::MakePane(kind);
    pane->SetName("Seed " + std::to_string(kind));
    switch (kind) {
    case h8q::kPresetRecall:
        static_cast<CH8QPresetRecallItemData&>(*pane).presets.resize(2);
        break;
    case h8q::kGainChange:
        static_cast<CH8QGainChangeItemData&>(*pane).targets.resize(2);
        break;
    case h8q::kRoutingChange:
        static_cast<CH8QRoutingChangeItemData&>(*pane).targets.resize(1);
        break;
    case h8q::kSourceSelect: {
        auto& p = static_cast<CH8QSourceSelectItemData&>(*pane);
        p.outputs.resize(2);
        p.states.resize(2);
        p.states[0].points.resize(3);
        break;
    }
    case h8q::kOVKGainChange:
        static_cast<CH8QOVKGainChangeItemData&>(*pane).targets.resize(2);
        break;
    case h8q::kOVKSourceSelect: {
        auto& p = static_cast<CH8QOVKSourceSelectItemData&>(*pane);
        p.states.resize(2);
        p.states[1].targets.resize(2);
        break;
    }
    default:
        break;
    }
    return h8q::EncodePane(slot, *pane);
}

} // namespace

std::vector<FuzzInput> Seeds()
{
    std::vector<FuzzInput> seeds;
    for (std::int32_t kind = 1; kind <= 7; ++kind) {
        const std::vector<std::uint8_t> record = PaneOf(kind, 10 + kind);
        FuzzInput decoder{Selector(0)};
        decoder.insert(decoder.end(), record.begin(), record.end());
        seeds.push_back(decoder);
        FuzzInput answer{Selector(120)};
        PutInt(answer, 10 + kind);
        answer.insert(answer.end(), record.begin(), record.end());
        seeds.push_back(answer);
    }
    // A page table naming the seven panes above (pane slot in bits 24-31, kind in bits 0-7), with an unused word
    // among them, so that every kind of pane reaches its editor when the device is read back.
    const std::int32_t words[] = {0x0B000001, 0,          0x0C000302, 0x0D000003,
                                  0x0E000004, 0x0F000005, 0x10000006, 0x11000007};
    FuzzInput table{Selector(118)};
    PutInt(table, std::int32_t(std::size(words)));
    for (std::int32_t word : words)
        PutInt(table, word);
    seeds.push_back(table);
    FuzzInput users{Selector(164)};
    PutInt(users, 2);
    for (int i = 0; i < 10 * 36; ++i)
        users.push_back(i % 36 < 5 ? std::uint8_t('a' + i % 5) : 0);
    seeds.push_back(users);
    FuzzInput timed{Selector(172)};
    PutInt(timed, 4);
    for (int i = 0; i < 64; ++i)
        timed.push_back(i < 4 ? 1 : i < 10 ? std::uint8_t('t') : 0);
    PutInt(timed, 2);
    timed.resize(timed.size() + 20, 7);
    seeds.push_back(timed);
    FuzzInput clock{Selector(166)};
    PutInt(clock, 2026);
    for (std::uint8_t b : {2, 29, 23, 59, 59})
        clock.push_back(b);
    seeds.push_back(clock);
    return seeds;
}

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    g_device = CCoreTestAccess::AddDevice(
        core, std::make_unique<CH8QDevice>(&core, 405, 1, "H8Q", CMACAddress(0, 0, 0, 0, 0, 0)));
    ReadBackAfterEachFrame<CH8QDevice>({H8Q_PARAM_TAB_PANES, H8Q_PARAM_TAB_TIMED_PRESETS, H8Q_PARAM_TAB_SETTINGS},
                                       {{WALL_PARAM_SELECTED_PAGE, WALL_PARAM_PAGE_COUNT},
                                        {H8Q_PARAM_SELECTED_TIMED_PRESET, H8Q_PARAM_TIMED_PRESET_COUNT},
                                        {H8Q_PARAM_SELECTED_USER, H8Q_PARAM_USER_COUNT}});
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096 + 1)
        return 0;
    const std::int32_t command = kCommands[data[0] % std::size(kCommands)];
    if (command == 0) {
        const std::unique_ptr<std::uint8_t[]> record(new std::uint8_t[size - 1]);
        std::copy(data + 1, data + size, record.get());
        std::string why;
        h8q::DecodePane(size > 1 ? record.get() : nullptr, size - 1, why);
        return 0;
    }
    FeedDeviceFrame(*g_device, command, data + 1, size - 1);
    return 0;
}

} // namespace H8QReceiveFuzz
