// W3L pages in the system file: the bytes of each kind's newest record, every older version the loader reads,
// and what the pages do with their targets.

#include "devices/wall/CW3LItemData.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/devices/wall/W3LFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace w3l_test;

namespace {

std::vector<std::uint8_t> Stored(CW3LItemData& page)
{
    CXPArchive ar;
    page.Serialize(ar);
    const std::vector<char> all = ar.ReadAll();
    return {all.begin() + 4, all.end()}; // without the archive's header word
}

// Reads a page of the kind from record bytes; `whole` tells whether the loader could go on after it.
std::unique_ptr<CW3LItemData> Load(std::int32_t kind, const std::vector<std::uint8_t>& record, bool* whole = nullptr)
{
    Bytes stream;
    stream.Int(1).Raw(record);
    std::vector<char> chars(stream.data.begin(), stream.data.end());
    CXPArchive ar(chars.data(), std::int32_t(chars.size()));
    auto page = CW3LItemData::Create(kind);
    const bool ok = page->Serialize(ar);
    if (whole)
        *whole = ok;
    return page;
}

// One page of each kind with every field set apart from its default.
std::unique_ptr<CW3LPresetRecallItemData> PresetPage()
{
    auto p = std::make_unique<CW3LPresetRecallItemData>("Scenes");
    p->presets.push_back({Mac(1), 4, 11});
    p->presets.push_back({CMACAddress(), 99, 12});
    return p;
}

std::unique_ptr<CW3LGainChangeItemData> GainPage()
{
    auto g = std::make_unique<CW3LGainChangeItemData>("Levels");
    g->maxGain = 600;
    g->minGain = -4000;
    g->step = 20;
    g->displayOffset = 150;
    g->flags = 3;
    g->gains = {Target(1, 301, 0, 2, 0, 0, 11), Target(0, 0, 1, 5, 3, 0, 12)};
    return g;
}

std::unique_ptr<CW3LRoutingChangeItemData> RoutingPage()
{
    auto r = std::make_unique<CW3LRoutingChangeItemData>("Routing");
    r->mutes = {Target(2, 302, 12, 1, 7, 1, 13)};
    return r;
}

std::unique_ptr<CW3LSourceSelectItemData> SourcePage()
{
    auto s = std::make_unique<CW3LSourceSelectItemData>("Inputs");
    s->outputs = {Target(3, 303, 1, 4, 0, 0, 14)};
    s->states = {{"Mic", {Target(3, 303, 1, 4, 1, 0, 14), Target(0, 0, 1, 4, 2, 0, 15)}}, {"Off", {}}};
    return s;
}

TEST(W3LPages, EachKindWritesItsNewestRecordFieldByField)
{
    auto preset = PresetPage();
    Bytes presetBytes;
    presetBytes.Int(1).Str("Scenes").Int(2).Int(2);
    presetBytes.Versioned(TestMac(1)).Int(4).Int(11);
    presetBytes.Int(1).Raw({0, 0, 0, 0, 0, 0}).Int(99).Int(12);

    auto gain = GainPage();
    // Maximum first in the file; the gain and routing words run kind, channel, input, state, model code, key.
    Bytes gainBytes;
    gainBytes.Int(1).Str("Levels").Int(3).Int(600).Int(-4000).Int(20).Int(150).Int(3).Int(2);
    gainBytes.Versioned(TestMac(1)).Int(0).Int(2).Int(0).Int(0).Int(301).Int(11);
    gainBytes.Int(1).Raw({0, 0, 0, 0, 0, 0}).Int(1).Int(5).Int(3).Int(0).Int(0).Int(12);

    auto routing = RoutingPage();
    Bytes routingBytes;
    routingBytes.Int(1).Str("Routing").Int(2).Int(1);
    routingBytes.Versioned(TestMac(2)).Int(12).Int(1).Int(7).Int(1).Int(302).Int(13);

    auto source = SourcePage();
    // Source-select words run kind, channel, input, model code, state, key.
    Bytes sourceBytes;
    sourceBytes.Int(1).Str("Inputs").Int(2).Int(1);
    sourceBytes.Versioned(TestMac(3)).Int(1).Int(4).Int(0).Int(303).Int(0).Int(14);
    sourceBytes.Int(2).Str("Mic").Int(2);
    sourceBytes.Versioned(TestMac(3)).Int(1).Int(4).Int(1).Int(303).Int(0).Int(14);
    sourceBytes.Int(1).Raw({0, 0, 0, 0, 0, 0}).Int(1).Int(4).Int(2).Int(0).Int(0).Int(15);
    sourceBytes.Str("Off").Int(0);

    const struct {
        CW3LItemData* page;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {preset.get(), presetBytes.data},
        {gain.get(), gainBytes.data},
        {routing.get(), routingBytes.data},
        {source.get(), sourceBytes.data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page->GetName());
        EXPECT_EQ(Stored(*c.page), c.expected);
        bool whole = false;
        auto loaded = Load(c.page->GetKind(), c.expected, &whole);
        EXPECT_TRUE(whole);
        ExpectSamePage(*loaded, *c.page);
    }
}

TEST(W3LPages, OlderVersionsLoadWithWhatTheyLackAtZero)
{
    // Gain version 1: no display offset or flags, targets without model code and key.
    Bytes gainV1;
    gainV1.Int(1).Str("Old").Int(1).Int(900).Int(-900).Int(100).Int(1);
    gainV1.Versioned(TestMac(1)).Int(0).Int(3).Int(0).Int(0);
    auto g1 = Load(2, gainV1.data);
    auto& gain1 = static_cast<CW3LGainChangeItemData&>(*g1);
    EXPECT_EQ(gain1.GetName(), "Old");
    EXPECT_EQ(gain1.maxGain, 900);
    EXPECT_EQ(gain1.minGain, -900);
    EXPECT_EQ(gain1.step, 100);
    EXPECT_EQ(gain1.displayOffset, 0);
    EXPECT_EQ(gain1.flags, 0);
    EXPECT_EQ(gain1.gains, std::vector<CItemTarget>{Target(1, 0, 0, 3, 0, 0, 0)});

    // Gain version 2: offset and flags, targets still without model code and key.
    Bytes gainV2;
    gainV2.Int(1).Str("Mid").Int(2).Int(900).Int(-900).Int(100).Int(-50).Int(2).Int(1);
    gainV2.Versioned(TestMac(1)).Int(1).Int(3).Int(4).Int(0);
    auto g2 = Load(2, gainV2.data);
    auto& gain2 = static_cast<CW3LGainChangeItemData&>(*g2);
    EXPECT_EQ(gain2.displayOffset, -50);
    EXPECT_EQ(gain2.flags, 2);
    EXPECT_EQ(gain2.gains, std::vector<CItemTarget>{Target(1, 0, 1, 3, 4, 0, 0)});

    Bytes presetV1;
    presetV1.Int(1).Str("P").Int(1).Int(1).Versioned(TestMac(5)).Int(7);
    auto p1 = Load(1, presetV1.data);
    EXPECT_EQ(static_cast<CW3LPresetRecallItemData&>(*p1).presets, (std::vector<CPresetTarget>{{Mac(5), 7, 0}}));

    Bytes routingV1;
    routingV1.Int(1).Str("R").Int(1).Int(1).Versioned(TestMac(5)).Int(1).Int(2).Int(3).Int(1);
    auto r1 = Load(3, routingV1.data);
    EXPECT_EQ(static_cast<CW3LRoutingChangeItemData&>(*r1).mutes,
              std::vector<CItemTarget>{Target(5, 0, 1, 2, 3, 1, 0)});

    // Source-select version 1 keeps the model code but not the key.
    Bytes sourceV1;
    sourceV1.Int(1).Str("S").Int(1).Int(1).Versioned(TestMac(5)).Int(1).Int(2).Int(0).Int(301).Int(0);
    sourceV1.Int(1).Str("A").Int(1).Versioned(TestMac(5)).Int(1).Int(2).Int(6).Int(301).Int(0);
    auto s1 = Load(4, sourceV1.data);
    const auto& source1 = static_cast<CW3LSourceSelectItemData&>(*s1);
    EXPECT_EQ(source1.outputs, std::vector<CItemTarget>{Target(5, 301, 1, 2, 0, 0, 0)});
    ASSERT_EQ(source1.states.size(), 1u);
    EXPECT_EQ(source1.states[0].name, "A");
    EXPECT_EQ(source1.states[0].points, std::vector<CItemTarget>{Target(5, 301, 1, 2, 6, 0, 0)});
}

TEST(W3LPages, APartOfAnUnknownVersionReadsNothingAndStopsTheLoader)
{
    Bytes gainV4;
    gainV4.Int(1).Str("New").Int(4).Int(600).Int(-600).Int(10).Int(0);
    bool whole = true;
    auto page = Load(2, gainV4.data, &whole);
    EXPECT_FALSE(whole);
    const auto& gain = static_cast<CW3LGainChangeItemData&>(*page);
    EXPECT_EQ(gain.GetName(), "New");
    EXPECT_EQ(gain.maxGain, 1000);
    EXPECT_EQ(gain.minGain, -1000);
    EXPECT_EQ(gain.step, 50);
    EXPECT_TRUE(gain.gains.empty());

    Bytes baseV2;
    baseV2.Int(2).Str("X").Int(2).Int(0);
    EXPECT_FALSE(Load(1, baseV2.data, &whole)->GetName().size());
    EXPECT_FALSE(whole);
}

TEST(W3LPages, ACountPastTheStreamIsRefusedBeforeAnythingIsAllocated)
{
    Bytes huge;
    huge.Int(1).Str("Big").Int(2).Int(0x7FFFFFFF).Versioned(TestMac(1)).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    bool whole = true;
    auto page = Load(3, huge.data, &whole);
    EXPECT_FALSE(whole);
    EXPECT_TRUE(static_cast<CW3LRoutingChangeItemData&>(*page).mutes.empty());
}

TEST(W3LPages, TargetsTakeAMACByKeyAndAModelCodeByMAC)
{
    auto source = SourcePage();
    // The state point without MAC (key 15) takes one; the bound output keeps its own.
    source->AssignTargetMAC(15, Mac(9));
    EXPECT_EQ(source->states[0].points[1].mac, Mac(9));
    source->AssignTargetMAC(14, Mac(8));
    EXPECT_EQ(source->outputs[0].mac, Mac(3));

    // Every target bound to MAC 3 takes the model code, points of states included.
    source->UpdateTargetValue(0, Mac(3), 320);
    EXPECT_EQ(source->outputs[0].modelCode, 320);
    EXPECT_EQ(source->states[0].points[0].modelCode, 320);
    EXPECT_EQ(source->states[0].points[1].modelCode, 0);

    // A target without MAC never takes a model code, even from an all-zero MAC.
    auto gain = GainPage();
    gain->UpdateTargetValue(12, CMACAddress(), 500);
    EXPECT_EQ(gain->gains[1].modelCode, 0);
    gain->UpdateTargetValue(0, Mac(7), 500);
    EXPECT_EQ(gain->gains[0].modelCode, 301);

    const struct {
        const char* name;
        std::function<std::unique_ptr<CW3LItemData>()> make;
        bool valid;
    } validity[] = {
        {"a page without targets", [] { return std::make_unique<CW3LGainChangeItemData>(); }, true},
        {"a preset entry without MAC", [] { return std::unique_ptr<CW3LItemData>(PresetPage()); }, false},
        {"a gain without MAC", [] { return std::unique_ptr<CW3LItemData>(GainPage()); }, false},
        {"all bound", [] { return std::unique_ptr<CW3LItemData>(RoutingPage()); }, true},
        // Only the outputs count: a state point without MAC follows them.
        {"a state point without MAC", [] { return std::unique_ptr<CW3LItemData>(SourcePage()); }, true},
    };
    for (const auto& c : validity) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make()->AreTargetsValid(), c.valid);
    }
}

TEST(W3LPages, ACopyKeepsEveryFieldAndTheDeviceKeys)
{
    const auto pages = {std::unique_ptr<CW3LItemData>(PresetPage()), std::unique_ptr<CW3LItemData>(GainPage()),
                        std::unique_ptr<CW3LItemData>(RoutingPage()), std::unique_ptr<CW3LItemData>(SourcePage())};
    for (const auto& page : pages) {
        SCOPED_TRACE(page->GetName());
        ExpectSamePage(*page->Clone(), *page);
    }
    EXPECT_EQ(static_cast<CW3LPresetRecallItemData&>(*PresetPage()->Clone()).presets[1].deviceKey, 12);
}

} // namespace
