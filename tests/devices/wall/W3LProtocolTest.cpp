// What the program sends a W3L, byte for byte as the layouts give it: the name, a page of each kind, picture
// chunks, the session starts, the page budget and the queue rule.

#include "devices/wall/W3LPageRecord.h"
#include "tests/devices/wall/W3LFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace w3l_test;

namespace {

std::vector<std::uint8_t> Name60(const std::string& text)
{
    return Bytes().Field(text, 60).data;
}

// The field holds at most 49 bytes of text: a 50-byte name loses its last byte, and a name that
// would end on byte 50 with half a character is cut back before that character.
TEST_F(W3LTest, TheNameGoesOutInAFiftyByteFieldCutAtACharacterBoundary)
{
    const struct {
        std::string name;
        std::string sent;
    } cases[] = {
        {"Lobby East", "Lobby East"},
        {std::string(50, 'N'), std::string(49, 'N')},
        // A two-byte character straddling byte 49 is dropped whole.
        {std::string(48, 'a') + "\xC3\xA9" + "z", std::string(48, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetName(c.name);
        device->SendName();
        const auto frames = TakeQueue();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].command, 113);
        EXPECT_EQ(frames[0].index, -1);
        // The payload is the field width as an int, then the 50-byte field; the name frame carries
        // index -1, unlike page frames.
        EXPECT_EQ(frames[0].payload, Bytes().Int(50).Field(c.sent, 50).data);
    }
}

TEST_F(W3LTest, APageOfEachKindGoesOutAsItsRecordAndFourSpareBytes)
{
    // A 60-byte name is written as 59, the most a 60-byte field takes, as with the 49 of the
    // 50-byte name field.
    auto preset = std::make_unique<CW3LPresetRecallItemData>(std::string(60, 'P'));
    preset->presets = {{Mac(1), 5, 77}};
    Bytes presetBytes;
    // Header is length, slot, kind, then the 60-byte name (72 bytes); each preset entry is a MAC
    // and one int (10 bytes), so the length is 72 + 4 + 10 = 86. The third preset value, 77, is
    // not written, and the trailing int is the spare, left out of the length.
    presetBytes.Int(72 + 4 + 10).Int(0).Int(1).Raw(Name60(std::string(59, 'P'))).Int(1).Mac(TestMac(1)).Int(5).Int(0);

    auto gain = std::make_unique<CW3LGainChangeItemData>("Gain");
    gain->minGain = -3000;
    gain->maxGain = 500;
    gain->step = 100;
    gain->displayOffset = 25;
    gain->flags = 1;
    gain->gains = {Target(1, 301, 0, 2, 0, 0, 9), Target(2, 302, 1, 3, 4, 1, 9)};
    Bytes gainBytes;
    // 148 = 72 header + min, max, step and count (16) + two 26-byte entries (MAC and five ints) +
    // offset and flags (8). The seventh Target value is not written.
    gainBytes.Int(148).Int(1).Int(2).Raw(Name60("Gain")).Int(-3000).Int(500).Int(100).Int(2);
    gainBytes.Mac(TestMac(1)).Int(301).Int(0).Int(2).Int(0).Int(0);
    gainBytes.Mac(TestMac(2)).Int(302).Int(1).Int(3).Int(4).Int(1);
    gainBytes.Int(25).Int(1).Int(0);

    auto routing = std::make_unique<CW3LRoutingChangeItemData>("Route");
    routing->mutes = {Target(3, 303, 12, 1, 2, 1)};
    Bytes routingBytes;
    // 102 = 72 + entry count + one 26-byte entry; all six Target values are written.
    routingBytes.Int(72 + 4 + 26).Int(2).Int(3).Raw(Name60("Route")).Int(1);
    routingBytes.Mac(TestMac(3)).Int(303).Int(12).Int(1).Int(2).Int(1).Int(0);

    auto source = std::make_unique<CW3LSourceSelectItemData>("Source");
    source->outputs = {Target(4, 304, 0, 8, 0, 1)};
    source->states = {{"One", {Target(4, 304, 0, 0, 0, 1), Target(4, 304, 0, 1, 0, 0), Target(5, 305, 1, 2, 3, 0)}},
                      {"Two", {}}};
    Bytes sourceBytes;
    // Source outputs and state entries are 22 bytes (MAC and four ints), so the sixth Target value
    // is dropped. 296 = 72 + 4 + 22 + 4 + ("One" 60 + 4 + 3 × 22) + ("Two" 60 + 4).
    sourceBytes.Int(296)
        .Int(3)
        .Int(4)
        .Raw(Name60("Source"))
        .Int(1)
        .Mac(TestMac(4))
        .Int(304)
        .Int(0)
        .Int(8)
        .Int(0)
        .Int(2);
    sourceBytes.Raw(Name60("One")).Int(3);
    sourceBytes.Mac(TestMac(4)).Int(304).Int(0).Int(0).Int(0);
    sourceBytes.Mac(TestMac(4)).Int(304).Int(0).Int(1).Int(0);
    sourceBytes.Mac(TestMac(5)).Int(305).Int(1).Int(2).Int(3);
    sourceBytes.Raw(Name60("Two")).Int(0).Int(0);

    device->SetPage(0, std::move(preset));
    device->SetPage(1, std::move(gain));
    device->SetPage(2, std::move(routing));
    device->SetPage(3, std::move(source));
    // Slot n holds kind n + 1, the third int of each header: preset 1, gain 2, routing 3, source
    // 4.
    const std::vector<std::uint8_t>* expected[] = {&presetBytes.data, &gainBytes.data, &routingBytes.data,
                                                   &sourceBytes.data};
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        device->SendPage(slot);
        const auto frames = TakeQueue();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].command, 114);
        // Page frames are marked to stay unmerged, so repeated writes of a page all go out.
        EXPECT_TRUE(frames[0].keepUnmerged);
        EXPECT_EQ(frames[0].payload, *expected[slot]);
    }
    // Each payload is its record length plus the 4 spare bytes: 148 + 4 and 296 + 4.
    EXPECT_EQ(gainBytes.data.size(), 152u);
    EXPECT_EQ(sourceBytes.data.size(), 300u);
    device->SendPage(4); // an empty slot sends nothing
    EXPECT_TRUE(TakeQueue().empty());
}

// Chunk n holds 64 pixels: row 127 - n / 2, left half for even n and right half for odd n, after
// the chunk index. So chunk 0 is row 127, columns 0 to 63, and chunk 255 is row 0, columns 64 to
// 127.
TEST(W3LPageRecord, ThePictureRunsFromTheBottomRowUpTwoChunksPerRow)
{
    std::vector<std::uint32_t> picture(128 * 128);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | std::uint32_t(i); // row-major from the top: row r, column c -> 128r + c
    Bytes first;
    first.Int(0);
    for (int k = 0; k < 64; ++k)
        first.Int(std::int32_t(0xFF000000u | std::uint32_t(127 * 128 + k))); // left half of the bottom row
    Bytes last;
    last.Int(255);
    for (int k = 0; k < 64; ++k)
        last.Int(std::int32_t(0xFF000000u | std::uint32_t(64 + k))); // right half of the top row
    EXPECT_EQ(w3l::EncodePictureChunk(picture, 0), first.data);
    EXPECT_EQ(w3l::EncodePictureChunk(picture, 255), last.data);
    // Without a picture every pixel is 0.
    EXPECT_EQ(w3l::EncodePictureChunk({}, 3), Bytes().Int(3).Field("", 256).data);
}

TEST(W3LPageRecord, AnEntryIsRefusedOnlyOnceThePageIsAboveTheBudget)
{
    CW3LPresetRecallItemData presets("P");
    presets.presets.resize(132);
    // 72 + 4 + 132 × 10 + 4 = 1400 bytes is still accepted. At 133 presets it is 1410, which is
    // refused.
    EXPECT_TRUE(w3l::AcceptsEntry(presets)); // 1400 bytes
    presets.presets.resize(133);
    EXPECT_FALSE(w3l::AcceptsEntry(presets));
    CW3LGainChangeItemData gains("G");
    // 50 gains: 72 + 16 + 50 × 26 + 8 + 4 = 1400, accepted. 51 gains make 1426, refused.
    gains.gains.resize(50);
    EXPECT_TRUE(w3l::AcceptsEntry(gains));
    gains.gains.resize(51);
    EXPECT_FALSE(w3l::AcceptsEntry(gains));
    CW3LSourceSelectItemData source("S");
    source.outputs.resize(1);
    source.states = {CSourceSelectState{"a", std::vector<CItemTarget>(3)}, CSourceSelectState{}};
    // Traced as in the page test: 72 + 4 + 22 + 4 + (64 + 3 × 22) + 64 (the unnamed state still
    // takes its 60-byte name field) + 4 spare = 300. No page gives 0.
    EXPECT_EQ(w3l::PagePayloadSize(&source), 300);
    EXPECT_EQ(w3l::PagePayloadSize(nullptr), 0);
}

TEST_F(W3LTest, APageTooLargeForTheMessageBufferIsKeptButNotSent)
{
    auto big = std::make_unique<CW3LRoutingChangeItemData>("Big");
    // 1640 is over the 1400 bytes the budget test accepts, so SendPage queues nothing, yet the
    // page stays in its slot with all 60 entries.
    big->mutes.resize(60); // 60 * 26 + 80 = 1640 bytes
    device->SetPage(0, std::move(big));
    device->SendPage(0);
    EXPECT_TRUE(TakeQueue().empty());
    ASSERT_NE(device->GetPage(0), nullptr);
    EXPECT_EQ(static_cast<const CW3LRoutingChangeItemData*>(device->GetPage(0))->mutes.size(), 60u);
}

TEST_F(W3LTest, ANewerNameReplacesAWaitingOneButPageWritesAllGoOut)
{
    device->SetName("First");
    device->SendName();
    device->SetName("Second");
    device->SendName();
    device->SetPage(0, std::make_unique<CW3LGainChangeItemData>("G"));
    device->SendPage(0);
    device->SendPage(0);
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].command, 113);
    // The second SendName replaces the waiting name frame, which keeps first place in the queue.
    // The two page frames are not merged.
    EXPECT_EQ(frames[0].payload, Bytes().Int(50).Field("Second", 50).data);
    EXPECT_EQ(frames[1].command, 114);
    EXPECT_EQ(frames[2].command, 114);
}

TEST_F(W3LTest, TheSessionStartReadsOrWritesByTheMode)
{
    device->SetPage(0, std::make_unique<CW3LGainChangeItemData>("A"));
    device->SetPage(1, std::make_unique<CW3LPresetRecallItemData>("B"));
    device->OnSessionStart(0);
    // Mode 0 only asks: 104 (information) and then 118 (directory).
    EXPECT_EQ(Commands(), (std::vector<std::int32_t>{104, 118}));
    device->GetSettings().SetScreensaverTimeout(30);
    device->GetSettings().SetDisplayOffTimeout(60);
    device->OnSessionStart(1);
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].command, 138);
    // Mode 1 writes: the two timeouts, the name, then one 114 per page in slot order (the int at
    // offset 4 is the record's slot), and last the directory request.
    EXPECT_EQ(frames[0].payload, Bytes().Int(30).Int(60).data);
    EXPECT_EQ(frames[1].command, 113);
    EXPECT_EQ(frames[2].command, 114);
    EXPECT_EQ(IntAt(frames[2].payload, 4), 0);
    EXPECT_EQ(frames[3].command, 114);
    EXPECT_EQ(IntAt(frames[3].payload, 4), 1);
    EXPECT_EQ(frames[4].command, 118);
}

} // namespace

namespace {

TEST(W3LPageRecord, PageAndStateNamesAreCutAtACharacterBoundary)
{
    const std::string straddling = std::string(58, 'x') + "\xE2\x82\xAC"; // a euro sign over bytes 58 to 60
    CW3LSourceSelectItemData page(straddling);
    page.states = {{straddling, {}}};
    const auto payload = *w3l::EncodePage(page, 0);
    const std::vector<std::uint8_t> cut = Bytes().Field(std::string(58, 'x'), 60).data;
    // The header is length, slot and kind (12 bytes), then the 60-byte page name. With no outputs,
    // the output and state counts bring the first state's name to offset 80. The 3-byte euro sign
    // would end past the 59 usable bytes, so both names keep only the 58 x's.
    EXPECT_EQ(std::vector<std::uint8_t>(payload.begin() + 12, payload.begin() + 72), cut);
    EXPECT_EQ(std::vector<std::uint8_t>(payload.begin() + 80, payload.begin() + 140), cut);
}

} // namespace
