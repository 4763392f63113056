/*
 * Tests the remote-control item kinds: their defaults, binding offline targets to a device MAC,
 * the validity and matrix checks, and their archive records. Stored writes one item to an empty
 * CXPArchive, and LoadFrom reads golden bytes back, so each expected image is built field by field
 * with GoldenBytes. A record starts with a common part (version, name length and text, a colour
 * record), then a class part with its own version word. The loading tests cover a class version
 * other than 1 and element counts larger than the data that remains.
 */
#include "core/CRemoteControlItemData.h"

#include "foundation/archive/CXPArchive.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const CMACAddress kMAC(0x00, 0x1C, 0x44, 0x0A, 0x0B, 0x0C);
const CMACAddress kOtherMAC(0x00, 0x1C, 0x44, 0x0D, 0x0E, 0x0F);

// A target built with the default MAC is offline. Its deviceKey is what AssignTargetMAC matches
// against.
CItemTarget Target(int32_t key, const CMACAddress& mac = CMACAddress(), int32_t kind = 0)
{
    CItemTarget t;
    t.mac = mac;
    t.pointKind = kind;
    t.deviceKey = key;
    return t;
}

// Writes into an empty archive and returns all of it, so the result is exactly one item's record.
std::vector<char> Stored(CRemoteControlItemData& item)
{
    CXPArchive ar;
    item.Serialize(ar);
    return ar.ReadAll();
}

} // namespace

TEST(CRemoteControlItemData, ANewGainChangeItemHasTheEditorDefaults)
{
    CRemoteGainChangeItemData gain;
    EXPECT_EQ(gain.GetName(), "Gain Change");
    EXPECT_EQ(gain.GetColour().GetARGB(), 0xFF009CBEu);
    EXPECT_EQ(gain.maximum, 1000);
    EXPECT_EQ(gain.minimum, -1000);
    EXPECT_EQ(gain.step, 50);
    EXPECT_EQ(gain.offset, 0);
    EXPECT_EQ(gain.flags, 0);
    EXPECT_TRUE(gain.targets.empty());
}

TEST(CRemoteControlItemData, AssignTargetMACBindsOnlyOfflineTargetsOfThatDevice)
{
    // Each kind's lists: offline key 7 (bound), offline key 8 (left), online key 7 (kept).
    CRemoteGainChangeItemData gain;
    gain.targets = {Target(7), Target(8), Target(7, kOtherMAC)};
    CRemoteMetersItemData meters;
    meters.targets = gain.targets;
    CRemoteRoutingChangeItemData routing;
    routing.targets = gain.targets;
    CRemoteSourceSelectItemData source;
    source.outputs = gain.targets;
    source.states = {{"State 1", gain.targets}};
    CRemotePresetRecallItemData recall;
    recall.presets = {{CMACAddress(), 1, 7}, {CMACAddress(), 2, 8}, {kOtherMAC, 3, 7}};

    // Pairs each item with a reader of its three MACs in list order, so one loop checks every list
    // kind. The source select item appears twice, once for its outputs and once for its first
    // state's points.
    const std::vector<std::pair<CRemoteControlItemData*, std::function<std::vector<CMACAddress>()>>> items = {
        {&gain,
         [&] {
             return std::vector{gain.targets[0].mac, gain.targets[1].mac, gain.targets[2].mac};
         }},
        {&meters,
         [&] {
             return std::vector{meters.targets[0].mac, meters.targets[1].mac, meters.targets[2].mac};
         }},
        {&routing,
         [&] {
             return std::vector{routing.targets[0].mac, routing.targets[1].mac, routing.targets[2].mac};
         }},
        {&source,
         [&] {
             return std::vector{source.outputs[0].mac, source.outputs[1].mac, source.outputs[2].mac};
         }},
        {&source,
         [&] {
             const auto& p = source.states[0].points;
             return std::vector{p[0].mac, p[1].mac, p[2].mac};
         }},
        {&recall,
         [&] {
             return std::vector{recall.presets[0].mac, recall.presets[1].mac, recall.presets[2].mac};
         }},
    };
    for (const auto& [item, macs] : items) {
        // Offline targets make the item invalid before any binding. The kind is printed so a
        // failure shows which item it came from.
        EXPECT_FALSE(item->AreTargetsValid()) << item->GetKind();
        // Binding key 7 fills only the first entry. The second has key 8 and stays offline, and
        // the third already has kOtherMAC, which is kept even though its key is 7. On the source
        // item's second pass the outputs are already bound and stay unchanged.
        item->AssignTargetMAC(7, kMAC);
        EXPECT_EQ(macs(), (std::vector{kMAC, CMACAddress(), kOtherMAC})) << item->GetKind();
    }
    EXPECT_FALSE(gain.AreTargetsValid());
    // Once key 8 is bound as well, no gain target is offline and the item becomes valid.
    gain.AssignTargetMAC(8, kMAC);
    EXPECT_TRUE(gain.AreTargetsValid());
}

TEST(CRemoteControlItemData, ValidityLooksOnlyAtTheMainList)
{
    CRemoteSourceSelectItemData source;
    source.outputs = {Target(1, kMAC)};
    source.states = {{"State 1", {Target(1)}}};
    // All outputs are bound, so the item is valid even though its one state point is still
    // offline.
    EXPECT_TRUE(source.AreTargetsValid());

    CRemoteIPCommandItemData ip;
    // An IP command has no targets, and an empty meters list has none offline, so both count as
    // valid.
    EXPECT_TRUE(ip.AreTargetsValid());
    CRemoteMetersItemData empty;
    EXPECT_TRUE(empty.AreTargetsValid());
}

TEST(CRemoteControlItemData, AMatrixOrNetworkMatrixPointMakesAMatrixTarget)
{
    const struct {
        int32_t kind;
        bool matrix;
    } cases[] = {{0, false}, {1, true}, {12, true}, {2, false}};
    for (const auto& c : cases) {
        CRemoteGainChangeItemData gain;
        gain.targets = {Target(1, kMAC, 0), Target(1, kMAC, c.kind)};
        EXPECT_EQ(gain.HasMatrixTarget(), c.matrix) << c.kind;
    }
}

TEST(CRemoteControlItemData, TheIPCommandRecordHasFixedWidthTexts)
{
    CRemoteIPCommandItemData ip;
    EXPECT_EQ(ip.GetName(), "");
    ip.SetName("Door");
    ip.command[0] = 'O';
    ip.command[1] = 'N';
    ip.w1 = 11;
    ip.w3 = 33;
    ip.w4 = 44;
    ip.w5 = 55;

    GoldenBytes golden;
    // Common part: version 1, name length 4 and "Door", then the colour record's version word and
    // its four bytes. The default name is empty, as checked above.
    golden.Header().Int(1).Int(4).Text("Door").Int(1).Raw({0xFF, 0x00, 0x00, 0x00});
    // Class part: version 1, then w4, then the label. The label takes 16 bytes and the command
    // 300, each zero-padded and written without a length.
    golden.Int(1).Int(44).Text("Button");
    // Pads "Button" from 6 bytes to the label's 16.
    for (int i = 6; i < 16; ++i)
        golden.Byte(0);
    golden.Text("ON");
    // Pads "ON" from 2 bytes to the command's 300.
    for (int i = 2; i < 300; ++i)
        golden.Byte(0);
    // The record ends with w1, four bytes the test does not set, w3 and w5.
    golden.Int(11).Raw({0x64, 0x00, 0xA8, 0xC0}).Int(33).Int(55);
    EXPECT_EQ(Stored(ip), golden.Get());

    // Loading and storing again must give the same bytes, so every field, padding included,
    // survives a load.
    auto loaded = CRemoteControlItemData::CreateForLoad(CRemoteControlItemData::KindIPCommand);
    LoadFrom(golden.Get(), *loaded);
    EXPECT_EQ(Stored(*loaded), golden.Get());
}

TEST(CRemoteControlItemData, ASourceSelectRecordKeepsStatesAndTheirPoints)
{
    CRemoteSourceSelectItemData source;
    CItemTarget out = Target(4, kMAC);
    out.modelCode = 301;
    out.channel = 2;
    source.outputs = {out};
    source.states = {{"Mic", {Target(4)}}, {"Line", {}}};

    // Writes one target as the code stores it: the MAC record's version and six bytes, then model
    // code, point kind, channel, second index, state and device key.
    auto target = [](GoldenBytes& g, const CItemTarget& t) {
        g.Int(1);
        for (uint8_t b : t.mac.Bytes())
            g.Byte(b);
        g.Int(t.modelCode).Int(t.pointKind).Int(t.channel).Int(t.secondIndex).Int(t.state).Int(t.deviceKey);
    };
    GoldenBytes golden;
    golden.Header().Int(1).Int(13).Text("Source Select").Int(1).Raw({0xFF, 0x00, 0x9C, 0xBE});
    // Class version 1, then one output.
    golden.Int(1).Int(1);
    target(golden, out);
    // Two states, each a name length and its text, a point count and the points; "Line" has no
    // points.
    golden.Int(2).Int(3).Text("Mic").Int(1);
    target(golden, Target(4));
    golden.Int(4).Text("Line").Int(0);
    EXPECT_EQ(Stored(source), golden.Get());

    CRemoteSourceSelectItemData loaded(CRemoteControlItemData::EmptyForLoad{});
    LoadFrom(golden.Get(), loaded);
    EXPECT_EQ(loaded.outputs, source.outputs);
    EXPECT_EQ(loaded.states, source.states);
    EXPECT_EQ(loaded.GetName(), "Source Select");
}

TEST(CRemoteControlItemData, AnOversizedTargetCountIsRefusedBeforeAllocating)
{
    GoldenBytes golden;
    golden.Header().Int(1).Int(0).Int(1).Raw({0xFF, 0, 0, 0});
    // After the empty name and the colour, the class part is version 1, three words, then a target
    // count of 1000000. That is far more than the bytes left, so the archive goes bad and the list
    // stays empty.
    golden.Int(1).Int(0).Int(-6000).Int(0).Int(1000000);
    CRemoteMetersItemData meters(CRemoteControlItemData::EmptyForLoad{});
    CXPArchive ar(golden.Get().data(), int32_t(golden.Get().size()));
    meters.Serialize(ar);
    EXPECT_FALSE(ar.IsGood());
    EXPECT_TRUE(meters.targets.empty());
}

TEST(CRemoteControlItemData, AClassPartOfAnotherVersionReadsNothingMore)
{
    GoldenBytes golden;
    golden.Header().Int(1).Int(1).Text("X").Int(1).Raw({0xFF, 1, 2, 3});
    golden.Int(2).Int(1);
    CRemotePresetRecallItemData recall(CRemoteControlItemData::EmptyForLoad{});
    CXPArchive ar(golden.Get().data(), int32_t(golden.Get().size()));
    recall.Serialize(ar);
    EXPECT_EQ(recall.GetName(), "X");
    EXPECT_TRUE(recall.presets.empty());
    // The class version is 2, so only that word is read. The name from the common part is kept, no
    // presets are made, and the final word is left as 4 unread bytes.
    EXPECT_EQ(ar.GetRemaining(), 4u);
}

TEST(CH8QTimedPresetRecallItemData, ANewTimedPresetIsOffAtSixInTheEvening)
{
    const CH8QTimedPresetRecallItemData timed;
    EXPECT_EQ(timed.name, "");
    EXPECT_EQ(timed.flags, 0);
    EXPECT_EQ(timed.hour, 18);
    EXPECT_EQ(timed.minute, 0);
    EXPECT_EQ(timed.spare, 0);
    EXPECT_TRUE(timed.presets.empty());
    EXPECT_TRUE(timed.AreTargetsValid());
    EXPECT_EQ(COVKSourceSelectState(), (COVKSourceSelectState{"", {}}));
    EXPECT_EQ(COVKTarget().channel, 0);
    EXPECT_TRUE(COVKTarget().mac.IsZero());
}

// The record keeps the name, the four bytes and each preset's MAC and number; the device keys are not stored.
TEST(CH8QTimedPresetRecallItemData, TheRecordKeepsEverythingButTheDeviceKeys)
{
    CH8QTimedPresetRecallItemData timed;
    timed.name = "Close";
    // The two flags combine into the byte stored as 0x05.
    timed.flags = CH8QTimedPresetRecallItemData::kEnabled | CH8QTimedPresetRecallItemData::DayBit(1);
    timed.hour = 23;
    timed.minute = 45;
    timed.spare = 9;
    timed.presets.push_back({kMAC, 3, 7});
    timed.presets.push_back({CMACAddress(), 12, 8});

    GoldenBytes golden;
    // After version 1 come the name length 5 and its text, the flags, hour, minute and spare
    // bytes, and then the preset count 2.
    golden.Header().Int(1).Int(5).Text("Close").Raw({0x05, 23, 45, 9}).Int(2);
    // Each preset is a MAC record (version and six bytes) and the preset number. The device keys 7
    // and 8 are not written.
    golden.Int(1).Raw({0x00, 0x1C, 0x44, 0x0A, 0x0B, 0x0C}).Int(3);
    golden.Int(1).Raw({0, 0, 0, 0, 0, 0}).Int(12);
    CXPArchive out;
    timed.Serialize(out);
    EXPECT_EQ(out.ReadAll(), golden.Get());

    CXPArchive in(golden.Get().data(), int32_t(golden.Get().size()));
    CH8QTimedPresetRecallItemData loaded;
    loaded.Serialize(in);
    EXPECT_TRUE(in.IsGood());
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(loaded.name, "Close");
    EXPECT_EQ(loaded.flags, 0x05);
    EXPECT_EQ(loaded.hour, 23);
    EXPECT_EQ(loaded.minute, 45);
    EXPECT_EQ(loaded.spare, 9);
    ASSERT_EQ(loaded.presets.size(), 2u);
    // Keys load as 0. The zero MAC of the second preset makes the loaded item invalid.
    EXPECT_EQ(loaded.presets[0], (CPresetTarget{kMAC, 3, 0}));
    EXPECT_EQ(loaded.presets[1], (CPresetTarget{CMACAddress(), 12, 0}));
    EXPECT_FALSE(loaded.AreTargetsValid());

    // Another version reads nothing further; a count beyond the data is refused before anything is made.
    GoldenBytes version2;
    version2.Header().Int(2).Int(5).Text("Close");
    CXPArchive other(version2.Get().data(), int32_t(version2.Get().size()));
    CH8QTimedPresetRecallItemData untouched;
    untouched.Serialize(other);
    EXPECT_EQ(untouched.name, "");
    EXPECT_EQ(untouched.hour, 18);
    GoldenBytes huge;
    // An empty name, the four bytes, then a preset count of 0x7FFFFFFF: the archive fails and the
    // presets stay empty.
    huge.Header().Int(1).Int(0).Raw({1, 2, 3, 4}).Int(0x7FFFFFFF);
    CXPArchive oversized(huge.Get().data(), int32_t(huge.Get().size()));
    CH8QTimedPresetRecallItemData refused;
    refused.Serialize(oversized);
    EXPECT_FALSE(oversized.IsGood());
    EXPECT_TRUE(refused.presets.empty());
}

TEST(CH8QTimedPresetRecallItemData, AssignTargetMACBindsOnlyOfflinePresetsOfThatDevice)
{
    CH8QTimedPresetRecallItemData timed;
    timed.presets = {{CMACAddress(), 1, 7}, {CMACAddress(), 2, 8}, {kOtherMAC, 3, 7}};
    // Only the offline preset with key 7 takes kMAC. Key 8 stays offline, and the preset already
    // bound keeps kOtherMAC.
    timed.AssignTargetMAC(7, kMAC);
    EXPECT_EQ(timed.presets[0].mac, kMAC);
    EXPECT_TRUE(timed.presets[1].mac.IsZero());
    EXPECT_EQ(timed.presets[2].mac, kOtherMAC);
}
