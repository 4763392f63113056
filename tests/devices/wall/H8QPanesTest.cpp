// The H8Q's panes: their archive records and their wire form, against the layouts written out from the tables.

#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/CH8QPanes.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/devices/wall/H8QPaneBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace h8q_test {
namespace {

// Returns only the pane's record as Serialize writes it. The archive's bytes start with a
// four-byte header word, which is dropped here so the result compares directly with SampleArchive
// and can be handed back to Load.
std::vector<std::uint8_t> ArchiveBody(CRemoteControlItemData& pane)
{
    CXPArchive ar;
    pane.Serialize(ar);
    const std::vector<char> all = ar.ReadAll();
    return std::vector<std::uint8_t>(all.begin() + 4, all.end()); // without the stream's header word
}

// Rebuilds the stream that ArchiveBody cut up: the header word, then the record. It then reads the
// stream into a new pane of the given kind. The pane is returned even when the reading failed, so
// a test can look at what was read before the stop; good, when given, receives the archive's
// IsGood.
std::unique_ptr<CRemoteControlItemData> Load(std::int32_t kind, const std::vector<std::uint8_t>& record,
                                             bool* good = nullptr)
{
    Bytes stream;
    // The header word goes ahead of the record so that the record sits where the pane's Serialize
    // expects it, mirroring the four bytes ArchiveBody drops.
    stream.Int(1).Raw(record);
    CXPArchive ar(reinterpret_cast<const char*>(stream.data.data()), std::int32_t(stream.data.size()));
    // Callers give only kinds 1 to 7. MakePane gives nullptr for 0 and 8, as the last defaults
    // test shows.
    auto pane = h8q::MakePane(kind);
    // Serialize both writes and reads. An archive built over a buffer makes it read, while the
    // default-built one in ArchiveBody makes it write.
    pane->Serialize(ar);
    if (good)
        *good = ar.IsGood();
    return pane;
}

// The seven pane kinds MakePane builds. The kinds on either side, 0 and 8, give no pane.
constexpr std::int32_t kAllKinds[] = {1, 2, 3, 4, 5, 6, 7};

TEST(H8QPanes, EachKindStoresItsRecordInTheDocumentedLayoutAndReadsItBackWhole)
{
    // Each kind is checked both ways: writing the sample gives the documented bytes, and reading
    // those bytes back gives a good stream and the same name and colour.
    for (std::int32_t kind : kAllKinds) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto pane = SamplePane(kind);
        const std::vector<std::uint8_t> expected = SampleArchive(kind);
        EXPECT_EQ(ArchiveBody(*pane), expected);
        bool good = false;
        auto loaded = Load(kind, expected, &good);
        EXPECT_TRUE(good);
        EXPECT_EQ(loaded->GetName(), pane->GetName());
        EXPECT_EQ(loaded->GetColour(), pane->GetColour());
        // Writing the loaded pane again catches any field the read skipped or misplaced, which the
        // name and colour checks alone would miss.
        EXPECT_EQ(ArchiveBody(*loaded), expected);
    }
}

TEST(H8QPanes, EachKindTravelsInItsDocumentedWireLayout)
{
    for (std::int32_t kind : kAllKinds) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto pane = SamplePane(kind);
        // The slot 42 goes both into the expected layout and into EncodePane, so the two byte
        // strings agree on the slot they carry.
        const std::vector<std::uint8_t> expected = SampleWire(kind, 42);
        EXPECT_EQ(h8q::EncodePane(42, *pane), expected);
        std::string why;
        // On failure DecodePane gives nullptr and leaves its reason in why, which the assertion
        // prints.
        auto back = h8q::DecodePane(expected.data(), expected.size(), why);
        ASSERT_NE(back, nullptr) << why;
        EXPECT_EQ(back->GetKind(), kind);
        // Encoding the decoded pane must give the same bytes, so decoding loses nothing the wire
        // form carries.
        EXPECT_EQ(h8q::EncodePane(42, *back), expected);
    }
    // The sizes the layout gives.
    EXPECT_EQ(SampleWire(2, 0).size(), 152u);
    EXPECT_EQ(SampleWire(5, 0).size(), 1087u);
    EXPECT_EQ(SampleWire(4, 0).size(), 258u);
    auto select = SamplePane(4);
    // The size helper agrees with the encoded length of the sample source-select pane, 258, and
    // gives 0 for a null pane.
    EXPECT_EQ(CH8QDevice::GetSourceSelectPaneSize(static_cast<CH8QSourceSelectItemData*>(select.get())), 258);
    EXPECT_EQ(CH8QDevice::GetSourceSelectPaneSize(nullptr), 0);
}

TEST(H8QPanes, AWireRecordLosesTheDeviceKeysAndTakesAnyButtonByteAsEnabled)
{
    std::vector<std::uint8_t> wire = SampleWire(5, 1);
    // With a 76-byte lead and 337 bytes per button, 76 + 2 * 337 = 750 falls in the third button.
    // Writing 7 there checks that a byte other than 1 still decodes as enabled 1.
    wire[76 + 337 * 2] = 7; // the third button's enabled byte
    std::string why;
    auto buttons = h8q::DecodePane(wire.data(), wire.size(), why);
    ASSERT_NE(buttons, nullptr) << why;
    // Every button decodes as 1, including the one whose byte was 7.
    for (const CIPCommandButton& b : static_cast<CH8QIPCommandItemData&>(*buttons).buttons)
        EXPECT_EQ(b.enabled, 1);

    // The wire form carries no device keys, so every decoded gain target has key 0 even though the
    // sample pane had keys.
    const std::vector<std::uint8_t> gain = SampleWire(2, 1);
    auto decoded = h8q::DecodePane(gain.data(), gain.size(), why);
    ASSERT_NE(decoded, nullptr);
    for (const CItemTarget& t : static_cast<CH8QGainChangeItemData&>(*decoded).targets)
        EXPECT_EQ(t.deviceKey, 0);
}

TEST(H8QPanes, AGainRecordEndingAfterItsTargetsHasNoOffsetAndNoFlags)
{
    std::vector<std::uint8_t> wire = SampleWire(2, 1);
    // Dropping the last 8 bytes removes the two trailing four-byte words, offset and flags, so the
    // record ends right after its targets.
    wire.resize(wire.size() - 8);
    // The first byte holds the record's length (152 - 8 = 144 here). It is rewritten to match,
    // because a length word that runs past the data makes the record be refused.
    wire[0] = std::uint8_t(wire.size());
    std::string why;
    auto pane = h8q::DecodePane(wire.data(), wire.size(), why);
    ASSERT_NE(pane, nullptr) << why;
    const auto& gain = static_cast<CH8QGainChangeItemData&>(*pane);
    EXPECT_EQ(gain.targets.size(), 2u);
    EXPECT_EQ(gain.offset, 0);
    EXPECT_EQ(gain.flags, 0);
    EXPECT_EQ(gain.minimum, -4000);
    EXPECT_EQ(gain.maximum, 600);
}

TEST(H8QPanes, NamesAreCutToFiftyNineBytesAtACharacterBoundary)
{
    // Each case gives a name and the bytes expected on the wire. A name of 60 bytes loses one, a
    // name of 59 is kept whole, and a two-byte character straddling byte 59 is dropped entirely,
    // leaving 58.
    const struct {
        std::string name;
        std::string sent;
    } cases[] = {
        {std::string(60, 'n'), std::string(59, 'n')},
        {std::string(59, 'n'), std::string(59, 'n')},
        // A two-byte character across the cut is left out whole.
        {std::string(58, 'n') + "\xC3\xA9", std::string(58, 'n')},
    };
    for (const auto& c : cases) {
        CH8QRoutingChangeItemData pane;
        pane.SetName(c.name);
        const std::vector<std::uint8_t> wire = h8q::EncodePane(0, pane);
        // A routing pane with no targets encodes to its 80-byte head alone. Each target would add
        // 26 bytes, as the overrun test shows.
        ASSERT_EQ(wire.size(), 80u);
        // The name sits at offset 16 and is read up to its NUL.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(wire.data() + 16)), c.sent);
        // Byte 75 (16 + 59) is always zero, so a name cut to 59 bytes still ends in a NUL inside
        // its field.
        EXPECT_EQ(wire[16 + 59], 0);
    }
}

TEST(H8QPanes, APaneThatWouldOverrunTheMessageBufferIsNotEncoded)
{
    CH8QRoutingChangeItemData pane;
    // Integer division gives the largest target count n with 80 + 26n within kPaneBufferSize.
    // Since 26(n + 1) is then greater than kPaneBufferSize - 80, one more target must overrun.
    pane.targets.resize((h8q::kPaneBufferSize - 80) / 26); // just fits
    EXPECT_EQ(h8q::EncodePane(0, pane).size(), 80 + 26 * pane.targets.size());
    pane.targets.push_back(CItemTarget());
    // A pane that would overrun encodes to an empty vector, not to a truncated record.
    EXPECT_TRUE(h8q::EncodePane(0, pane).empty());
    // An item of the remote file's own kinds has no H8Q wire form.
    CRemoteMetersItemData meters;
    // An item kind outside the H8Q's panes also encodes to an empty vector.
    EXPECT_TRUE(h8q::EncodePane(0, meters).empty());
}

TEST(H8QPanes, NewPanesStartWithTheirDocumentedValues)
{
    auto gain = h8q::MakePane(2);
    const auto& g = static_cast<CH8QGainChangeItemData&>(*gain);
    EXPECT_EQ(g.GetName(), "");
    // A new pane's colour is opaque black: the alpha byte is FF and the colour bytes are zero.
    EXPECT_EQ(g.GetColour().GetARGB(), 0xFF000000u);
    EXPECT_EQ(std::vector<std::int32_t>({g.maximum, g.minimum, g.step, g.offset, g.flags}),
              std::vector<std::int32_t>({1000, -1000, 50, 0, 0}));
    CH8QOVKGainChangeItemData ovk;
    EXPECT_EQ(std::vector<std::int32_t>({ovk.step, ovk.displayOffset, ovk.flags}),
              std::vector<std::int32_t>({50, 0, 0}));
    CH8QIPCommandItemData ip;
    for (int i = 0; i < 3; ++i) {
        const CIPCommandButton& b = ip.buttons[std::size_t(i)];
        // Button names count from 1 while the index counts from 0, so index 0 is "Button 1".
        EXPECT_EQ(std::string(b.name.data()), "Button " + std::to_string(i + 1));
        EXPECT_EQ(b.port, 1);
        EXPECT_EQ(b.commandLength, 0);
        EXPECT_EQ(b.address, 3232235620u);
        EXPECT_EQ(b.format, CIPCommandButton::FormatHex);
        EXPECT_EQ(b.protocol, CIPCommandButton::ProtocolUdp);
        EXPECT_EQ(b.enabled, 0);
    }
    // Kinds outside 1 to 7 build no pane.
    EXPECT_EQ(h8q::MakePane(0), nullptr);
    EXPECT_EQ(h8q::MakePane(8), nullptr);
}

TEST(H8QPanes, OlderRecordsLoadAsTheyWereWritten)
{
    // Version 1 of the preset recall stores no device keys.
    Bytes presets;
    // The record is written by hand in the version-1 layout: version, name, colour, then a
    // one-entry preset list of MAC A and preset 9 with no key field. The loaded entry must
    // therefore show key 0.
    presets.Int(1).Str("Old").Versioned({0xFF, 0, 0, 0}).Int(1).Int(1).Versioned(kMacA).Int(9);
    auto recall = Load(1, presets.data);
    const auto& p = static_cast<CH8QPresetRecallItemData&>(*recall);
    ASSERT_EQ(p.presets.size(), 1u);
    EXPECT_EQ(p.presets[0].mac, Mac(kMacA));
    EXPECT_EQ(p.presets[0].preset, 9);
    EXPECT_EQ(p.presets[0].deviceKey, 0);

    // Version 1 of the source select stores kind, channel, input, model code, state, key: the same targets.
    auto older = [](Bytes& b, const std::vector<std::uint8_t>& mac, std::int32_t base, std::int32_t key) {
        // Writes one target in the older layout. The kind alternates with base, 1 for even and 12
        // for odd, followed by channel base + 1, input base + 2, model code 300 + base, state 0
        // and the key. For example, base 5 gives kind 12, channel 6, input 7 and model code 305.
        b.Versioned(mac).Int(base % 2 == 0 ? 1 : 12).Int(base + 1).Int(base + 2).Int(300 + base).Int(0).Int(key);
    };
    Bytes select;
    // The record holds two output targets, then one state named "Stage" with three points. MAC A
    // targets always carry key 7 and MAC B targets key 8.
    select.Int(1).Str("Pane 4").Versioned({0xFF, 0x10, 0x20, 0x34}).Int(1).Int(2);
    older(select, kMacA, 5, 7);
    older(select, kMacB, 6, 8);
    select.Int(1).Str("Stage").Int(3);
    older(select, kMacA, 7, 7);
    older(select, kMacB, 8, 8);
    older(select, kMacA, 9, 7);
    auto loaded = Load(4, select.data);
    // The old record must load to the same pane as the current sample, so writing it out gives
    // exactly SampleArchive(4).
    EXPECT_EQ(ArchiveBody(*loaded), SampleArchive(4));
}

TEST(H8QPanes, ARecordCutShortOrOfAnUnknownVersionEndsTheReadingWithWhatWasRead)
{
    // Cut inside the second preset.
    std::vector<std::uint8_t> cut = SampleArchive(1);
    // Removing 6 bytes cuts into the second preset. The name and the first preset, already read,
    // are kept and the partial preset is not added.
    cut.resize(cut.size() - 6);
    bool good = true;
    auto recall = Load(1, cut, &good);
    EXPECT_EQ(recall->GetName(), "Pane 1");
    EXPECT_EQ(static_cast<CH8QPresetRecallItemData&>(*recall).presets.size(), 1u);

    // A gain-target record of version 2 inside an amplifier gain pane: nothing after it is read.
    std::vector<std::uint8_t> unknown = SampleArchive(6);
    // The second target's version word sits 26 bytes (4 + 10 + 8 + 4) from the end of the
    // amplifier gain record. Making it 2 stops the reading there, with the first target kept.
    const std::size_t secondTarget = unknown.size() - (4 + 10 + 8 + 4);
    unknown[secondTarget] = 2;
    auto ovk = Load(6, unknown, &good);
    EXPECT_FALSE(good);
    EXPECT_EQ(static_cast<CH8QOVKGainChangeItemData&>(*ovk).targets.size(), 1u);

    // A kind record of an unknown version.
    std::vector<std::uint8_t> kindVersion = SampleArchive(3);
    // Byte 22 (4 + 4 + 6 + 8) of the routing record is the kind record's version. An unknown 9
    // there fails the reading before any target is taken.
    kindVersion[4 + 4 + 6 + 8] = 9;
    auto routing = Load(3, kindVersion, &good);
    EXPECT_FALSE(good);
    EXPECT_TRUE(static_cast<CH8QRoutingChangeItemData&>(*routing).targets.empty());
}

TEST(H8QPanes, OnlyPanesOfDeviceTargetsNeedMACsAndTakeThemByKey)
{
    auto select = SamplePane(4);
    auto& s = static_cast<CH8QSourceSelectItemData&>(*select);
    // Clearing these three MACs makes the pane invalid; point 1 is also given key 7 so that
    // AssignTargetMAC reaches it.
    s.outputs[0].mac = CMACAddress();
    s.states[0].points[0].mac = CMACAddress();
    s.states[0].points[1].mac = CMACAddress();
    s.states[0].points[1].deviceKey = 7;
    EXPECT_FALSE(s.AreTargetsValid());
    // Key 7 gets MAC B. Point 2 also has key 7 in the sample but keeps MAC A, so only the cleared
    // MACs are filled.
    s.AssignTargetMAC(7, Mac(kMacB));
    EXPECT_TRUE(s.AreTargetsValid());
    EXPECT_EQ(s.outputs[0].mac, Mac(kMacB));
    EXPECT_EQ(s.states[0].points[0].mac, Mac(kMacB));
    EXPECT_EQ(s.states[0].points[1].mac, Mac(kMacB));
    EXPECT_EQ(s.outputs[1].mac, Mac(kMacB)); // had it already
    EXPECT_EQ(s.states[0].points[2].mac, Mac(kMacA));

    auto recall = h8q::MakePane(1);
    // One preset entry, default-built and so without a MAC, is enough to make a preset recall pane
    // invalid.
    static_cast<CH8QPresetRecallItemData&>(*recall).presets.resize(1);
    EXPECT_FALSE(recall->AreTargetsValid());
    // New panes of kinds 2, 5, 6 and 7 count as valid as they are.
    for (std::int32_t kind : {5, 6, 7})
        EXPECT_TRUE(h8q::MakePane(kind)->AreTargetsValid());
    EXPECT_TRUE(h8q::MakePane(2)->AreTargetsValid());
}

} // namespace
} // namespace h8q_test
