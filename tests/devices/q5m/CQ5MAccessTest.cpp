/*
 * Drives a Q5M device through the core and directly, checking the model, the frames it queues and
 * what it reads back. Covered are every DSP parameter kind, addresses the model lacks, the lock on
 * user edits, linked channels, bypass-all, meters, preset headers and labels, panel page commands,
 * routing-mode changes, reports to wall controllers and filter lookup. Set goes through the core
 * the way a panel does. device->SetValue is called directly where a test must tell a user's change
 * from the device's own. The fixture marks the core online for the whole of each test.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/FilterType.h"
#include "core/ParamRouting.h"
#include "devices/shared/CQ5MSettings.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/LinkedBandTypeCases.h"
#include "tests/devices/q5m/Q5MFixture.h"

#include <gtest/gtest.h>

namespace {

class Q5MAccessTest : public Q5MTest {
protected:
    // The core is marked online for the whole test and set back offline in the destructor, which
    // runs before the base fixture's.
    Q5MAccessTest() { CCoreTestAccess::SetOnline(*m_core, true); }
    ~Q5MAccessTest() override { CCoreTestAccess::SetOnline(*m_core, false); }

    // Routes through the core with a default change record, the same path a panel's edit takes.
    void Set(const CParamValue& value) { m_core->SetParamValue(value, CParamChange{}); }
};

// Every kind of DSP parameter of the family, set the way a panel sets it: the model holds the value and one frame
// for that block and channel is queued.
TEST_F(Q5MAccessTest, EachParameterKindChangesTheModelAndQueuesItsFrame)
{
    CQ5MDevice* device = Add(201);
    const std::int32_t k = device->GetKey();
    struct Case {
        const char* what;
        CParamValue value;
        // An output's high-pass filter also moves its limiter, which starts in automatic mode.
        std::size_t frames = 1;
    };
    const Case cases[] = {
        {"input gain", CParamValue(CParamAddress(k, 1, 0, 0, 0, 0), -1200)},
        {"output polarity", CParamValue(CParamAddress(k, 6, 0, 2, 0, 0), 1, PVT_BOOL)},
        {"matrix gain", CParamValue(CParamAddress(k, 5, 1, 0, k, 2), -600)},
        {"matrix mute", CParamValue(CParamAddress(k, 11, 1, 1, k, 3), 1, PVT_BOOL)},
        {"input delay", CParamValue(CParamAddress(k, 2, 2, 0, 0, 0), 1500, PVT_DELAY)},
        {"output delay", CParamValue(CParamAddress(k, 9, 2, 0, 0, 0), 2500, PVT_DELAY)},
        {"input band", CParamValue(CParamAddress(k, 0, 3, 2, 3, 0), 123400, PVT_FREQUENCY)},
        {"input high-pass", CParamValue(CParamAddress(k, 3, 3, 2, 6, 0), 4000, PVT_FREQUENCY)},
        {"output band", CParamValue(CParamAddress(k, 8, 3, 1, 7, 0), -450)},
        {"output high-pass", CParamValue(CParamAddress(k, 4, 3, 2, 8, 0), 9000, PVT_FREQUENCY), 2},
        {"output low-pass", CParamValue(CParamAddress(k, 11, 3, 2, 9, 0), 1200000, PVT_FREQUENCY)},
        {"limiter", CParamValue(CParamAddress(k, 7, 4, 1, 0, 0), 3000, PVT_TIME)},
        {"compressor", CParamValue(CParamAddress(k, 3, 5, 4, 0, 0), 300)},
        {"input dynamic band", CParamValue(CParamAddress(k, 2, 6, 2, 1, 0), 80000, PVT_FREQUENCY)},
        {"output dynamic band", CParamValue(CParamAddress(k, 10, 6, 6, 0, 0), 5, PVT_INTEGER)},
    };
    for (const Case& c : cases) {
        // The queue is emptied and the preset reset to 2 on each pass, so each case's frame count
        // and modified mark belong to that case alone.
        device->ClearQueue();
        device->GetInfo().currentPreset = 2;
        Set(c.value);
        EXPECT_EQ(device->GetValue(c.value.GetAddress()), c.value) << c.what;
        ASSERT_EQ(device->GetQueue().size(), c.frames) << c.what;
        // back() picks the last frame, so in the two-frame high-pass case the filter's own frame
        // is the one checked. Its index is the address's channel and its sub-index the object
        // type, for example 4 and 3 for the output high-pass.
        const CDeviceMessage& frame = *device->GetQueue().back();
        EXPECT_EQ(frame.GetIndex(), c.value.GetAddress().GetChannel()) << c.what;
        EXPECT_EQ(frame.GetSubIndex(), c.value.GetAddress().GetObjectType()) << c.what;
        EXPECT_EQ(device->GetInfo().currentPreset, 2 | 0x80) << c.what << ": marks the preset modified";
    }
    // The last change was not an output high-pass; set it again to see the limiter follow.
    device->ClearQueue();
    // A different frequency from the earlier 9000 makes the limiter's attack move again, to
    // AttackFromFrequency(12000).
    Set(CParamValue(CParamAddress(k, 4, 3, 2, 8, 0), 12000, PVT_FREQUENCY));
    EXPECT_EQ(device->GetCurrentSettings().limiters[0].attack, AttackFromFrequency(12000));
    ASSERT_EQ(device->GetQueue().size(), 2u);
    // The limiter's frame goes first: the filter's own is queued once the change is complete.
    EXPECT_EQ(device->GetQueue()[0]->GetSubIndex(), 4);
    // A mute does not mark the preset modified.
    device->GetInfo().currentPreset = 2;
    Set(CParamValue(CParamAddress(k, 1, 0, 1, 0, 0), 1, PVT_BOOL));
    EXPECT_EQ(device->GetInfo().currentPreset, 2);
}

TEST_F(Q5MAccessTest, AddressesTheModelDoesNotHaveChangeNothing)
{
    // Model 206 has fewer outputs, so the cases mix channels past its outputs, band numbers past
    // each side's filters, and blocks on the wrong side.
    CQ5MDevice* device = Add(206); // six outputs: channels 10 and 11 do not exist
    const std::int32_t k = device->GetKey();
    const CParamValue cases[] = {
        CParamValue(CParamAddress(k, 1, 6, 2, 2, 0), 80000, PVT_FREQUENCY),  // dynamic band 2
        CParamValue(CParamAddress(k, 2, 3, 2, 7, 0), 80000, PVT_FREQUENCY),  // input filter 7
        CParamValue(CParamAddress(k, 5, 3, 2, 10, 0), 80000, PVT_FREQUENCY), // output filter 10
        CParamValue(CParamAddress(k, 10, 0, 0, 0, 0), -100),                 // output 7 of a six-output model
        CParamValue(CParamAddress(k, 1, 4, 1, 0, 0), 3000, PVT_TIME),        // a limiter on an input
        CParamValue(CParamAddress(k, 6, 5, 4, 0, 0), 300),                   // a compressor on an output
        CParamValue(CParamAddress(k, 5, 1, 0, k, 4), -600),                  // matrix from input 4
        CParamValue(CParamAddress(k, 12, 0, 0, 0, 0), -100),
    };
    // A snapshot of the stored settings bytes; comparing it after all the sets shows that no
    // refused change touched any byte.
    const auto before = StoredBytes(device->GetCurrentSettings());
    for (const CParamValue& value : cases) {
        device->SetValue(value, true, false);
        // An address the model lacks reads as PVT_NONE and is not editable, so a panel cannot
        // offer it.
        EXPECT_EQ(device->GetValue(value.GetAddress()).GetType(), PVT_NONE);
        EXPECT_FALSE(device->IsParamEditable(value.GetAddress()));
    }
    EXPECT_EQ(StoredBytes(device->GetCurrentSettings()), before);
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST_F(Q5MAccessTest, RestrictedAccessRefusesTheUsersChangeButNotTheDevices)
{
    // The lock and permission words are written straight into the info. A user change, with the
    // second argument true, is refused with nothing queued. The same value with false, a change
    // from the device, is stored, still without a frame.
    CQ5MDevice* device = Add(201);
    device->GetInfo().lockWord = 0x20001;
    device->GetInfo().permissionWord = 0x10000; // Disable Edit of the output dynamic EQ
    const CParamAddress band(device->GetKey(), 10, 6, 2, 1, 0);
    const CParamValue value(band, 90000, PVT_FREQUENCY);
    EXPECT_FALSE(device->IsParamEditable(band));
    device->SetValue(value, true, false);
    EXPECT_NE(device->GetValue(band), value);
    EXPECT_TRUE(device->GetQueue().empty());
    device->SetValue(value, false, false);
    EXPECT_EQ(device->GetValue(band), value);
    EXPECT_TRUE(device->GetQueue().empty());
    // The input side is not guarded by that bit.
    EXPECT_TRUE(device->IsParamEditable(CParamAddress(device->GetKey(), 1, 6, 2, 1, 0)));
}

TEST_F(Q5MAccessTest, LinkedChannelsFollowWithoutFramesOfTheirOwn)
{
    CQ5MDevice* device = Add(201);
    const std::int32_t k = device->GetKey();
    // Channels 1 and 2 get the same mask. A gain set on channel 1 reaches gains[2], yet only
    // channel 1's frame is queued.
    device->GetCurrentHeader().linkMasks[1] = 0x6;
    device->GetCurrentHeader().linkMasks[2] = 0x6;
    Set(CParamValue(CParamAddress(k, 1, 0, 0, 0, 0), -800));
    EXPECT_EQ(device->GetCurrentSettings().gains[2].gain, -800);
    ASSERT_EQ(device->GetQueue().size(), 1u);
    EXPECT_EQ(device->GetQueue()[0]->GetIndex(), 1);
    Set(CParamValue(CParamAddress(k, 1, 0, 1, 0, 0), 1, PVT_BOOL));
    EXPECT_EQ(device->GetCurrentSettings().gains[2].flags & 1, 0) << "mutes are not linked";
}

// The linked band takes the type through its own rule, as the device's link gives it.
TEST_F(Q5MAccessTest, ABandTypeReachesTheLinkedBandThroughItsOwnRule)
{
    // The first callback creates the device and links the channels before the second runs, so the
    // second callback's captured device is already set.
    CQ5MDevice* device = nullptr;
    linked_band_type::ExpectTheLinkedBandTakesTheTypeThroughItsOwnRule(
        [&] {
            device = Add(201);
            device->GetCurrentHeader().linkMasks[1] = 0x6;
            device->GetCurrentHeader().linkMasks[2] = 0x6;
            return linked_band_type::Bands{device->GetCurrentSettings().InputBand(1, 0),
                                           device->GetCurrentSettings().InputBand(2, 0)};
        },
        [&](std::int32_t type) { Set(CParamValue(CParamAddress(device->GetKey(), 1, 3, 4, 0, 0), type, PVT_INDEX)); });
}

// Channel 2 is an input with 6 bands and channel 7 an output (output index 3) with 8. Band 1 is
// bypassed first. Bypass-all then sets every band but sends only the bands it changed: 5 and 7
// frames. Clearing it clears all but band 1.
TEST_F(Q5MAccessTest, BypassAllEqVisitsTheChannelsBandsAndRestoresOnlyThoseItBypassed)
{
    CQ5MDevice* device = Add(201);
    const std::int32_t k = device->GetKey();
    struct Case {
        int channel;
        int bands;
    };
    for (const Case c : {Case{2, 6}, Case{7, 8}}) {
        device->ClearQueue();
        auto band = [&](int b) -> CFilterObj& {
            return c.channel < 4 ? device->GetCurrentSettings().InputBand(c.channel, b)
                                 : device->GetCurrentSettings().OutputBand(c.channel - 4, b);
        };
        band(1).flags = 1; // already bypassed by the user
        // A channel-level command with no object type, the same address for setting and reading.
        const CParamAddress bypassAll(k, c.channel, -1, CQ5MDevice::kBypassAllEq, 0, 0);
        Set(CParamValue(bypassAll, 1, PVT_BOOL));
        EXPECT_EQ(device->GetValue(bypassAll).GetInt(), 1);
        for (int b = 0; b < c.bands; ++b)
            EXPECT_EQ(band(b).flags, 1) << c.channel << " band " << b;
        EXPECT_EQ(device->GetQueue().size(), std::size_t(c.bands - 1));
        Set(CParamValue(bypassAll, 0, PVT_BOOL));
        for (int b = 0; b < c.bands; ++b)
            EXPECT_EQ(band(b).flags, b == 1 ? 1 : 0) << c.channel << " band " << b;
    }
}

TEST_F(Q5MAccessTest, MetersAndTheLimiterMarkReadAsTheFamilyGivesThem)
{
    CQ5MDevice* device = Add(206);
    const std::int32_t k = device->GetKey();
    device->GetCurrentSettings().limiters[0].threshold = 1000;
    // The output limiter mark reads threshold minus 1400: 1000 - 1400 = -400. Input channel 2 has
    // no limiter and reads 0.
    EXPECT_EQ(device->GetValue(CParamAddress(k, 4, 7, 1, 0, 0)).GetInt(), 1000 - 1400);
    EXPECT_EQ(device->GetValue(CParamAddress(k, 2, 7, 1, 0, 0)).GetInt(), 0);
    EXPECT_EQ(device->GetValue(CParamAddress(k, 2, 7, 0, 0, 0)).GetInt(), -20000);
    EXPECT_EQ(device->GetValue(CParamAddress(k, 5, 8, 0, 0, 0)).GetInt(), 0);
    EXPECT_EQ(device->GetValue(CParamAddress(-1, -1, -1, 10, 0, 0)).GetInt(), 0);
}

TEST_F(Q5MAccessTest, PresetListAndLabelsReadAsThePanelShowsThem)
{
    // Slot 2 is stored with a name and slot 3 is not, so sub 2 and sub 3 show the filled and empty
    // readings side by side.
    CQ5MDevice* device = Add(201);
    const std::int32_t k = device->GetKey();
    device->SetPresetValid(2, true);
    device->GetPresetHeader(2)->SetName("Hall");
    device->GetPresetHeader(2)->recallFlags = 0x2 | 0x10;
    device->GetCurrentHeader().routingMode = 3;
    device->GetCurrentHeader().linkMasks[5] = 0x7;
    device->GetInfo().currentPreset = 3 | 0x80;
    auto get = [&](std::int32_t id, std::int32_t sub, std::int32_t extra = 0, std::int32_t type = -1) {
        return device->GetValue(CParamAddress(k, -1, type, id, sub, extra));
    };
    EXPECT_EQ(get(17, 2).GetText(), "Hall");
    EXPECT_EQ(get(17, 3).GetText(), "--");
    EXPECT_EQ(get(17, 2, 1).GetInt(), 1);
    EXPECT_EQ(get(17, 3, 1).GetInt(), 0);
    // Sub 31 is past the preset slots and reads as PVT_NONE, while sub 30 holds the selected slot.
    EXPECT_EQ(get(17, 31).GetType(), PVT_NONE);
    Set(CParamValue(CParamAddress(k, -1, -1, 17, 30, 0), 2, PVT_INDEX));
    EXPECT_EQ(get(17, 30).GetInt(), 2);
    // Recall options: "Mute On Recall" (bit 0 clear), inputs (bit 1 clear: no), matrix, outputs, the fifth.
    const int expected[] = {1, 0, 1, 1, 1};
    for (int option = 0; option < 5; ++option)
        EXPECT_EQ(get(18, 2, option).GetInt(), expected[option]) << option;
    EXPECT_EQ(get(18, 3, 0).GetInt(), 0) << "an empty slot reads false";
    // Routing mode 3 reads as this label.
    EXPECT_EQ(get(22, 0).GetText(), "Routing Mode : 2x4 Crossover");
    // Channel 5 is output 2, and its mask names outputs 1 to 3. Outputs start at channel 4, so
    // output 6 in the label below is channel 9.
    EXPECT_EQ(get(29, 0, 0, 5).GetText(), "Output 1 \\ Output 2 \\ Output 3");
    // The current preset carries the modified bit from the first test, which adds the asterisk
    // after the name.
    EXPECT_EQ(get(30, 0).GetText(), "Hall *");
    EXPECT_EQ(get(20, 0, 0, 9).GetText(), "Output 6");
}

TEST_F(Q5MAccessTest, PresetCommandsChangeTheHeadersAndQueueTheirMessages)
{
    // The 70-character name is cut to 63. The rename frame is 72 bytes: a 4-byte slot, the 4-byte
    // field length 64, then 64 name bytes, the last of them the terminating 0 at 8 + 63.
    CQ5MDevice* device = Add(201);
    const std::int32_t k = device->GetKey();
    device->SetPresetValid(4, true);
    Set(CParamValue(CParamAddress(k, -1, -1, 17, 30, 0), 4, PVT_INDEX));
    Set(CParamValue(CParamAddress(k, -1, -1, 16, 4, 0), std::string(70, 'x')));
    EXPECT_EQ(device->GetPresetHeader(4)->GetName(), std::string(63, 'x'));
    ASSERT_EQ(device->GetQueue().size(), 1u);
    const CDeviceMessage& rename = *device->GetQueue()[0];
    EXPECT_EQ(rename.GetCommand(), DEVCMD_RENAME_PRESET);
    ASSERT_EQ(rename.GetLength(), 72);
    EXPECT_EQ(rename.GetPayloadInt(), 4);
    EXPECT_EQ(rename.GetPayload()[4], 64);
    EXPECT_EQ(rename.GetPayload()[8], 'x');
    EXPECT_EQ(rename.GetPayload()[8 + 63], 0);
    device->ClearQueue();

    // Unticking "Recall Outputs" sets bit 3; the flags go out whether or not anything changed.
    Set(CParamValue(CParamAddress(k, -1, -1, 18, 4, 3), 0, PVT_BOOL));
    EXPECT_EQ(device->GetPresetHeader(4)->recallFlags, 0x8);
    Set(CParamValue(CParamAddress(k, -1, -1, 18, 5, 3), 1, PVT_BOOL));
    EXPECT_EQ(device->GetPresetHeader(5)->recallFlags, 0);
    ASSERT_EQ(device->GetQueue().size(), 2u);
    EXPECT_EQ(device->GetQueue()[0]->GetCommand(), 134);
    EXPECT_EQ(device->GetQueue()[0]->GetPayload()[4], 0x8);
    EXPECT_EQ(device->GetQueue()[1]->GetPayloadInt(), 5);
    device->ClearQueue();

    // The AES switch of input pair 1 and the channel name of output 2.
    Set(CParamValue(CParamAddress(k, -1, -1, 26, 1, 0), 1, PVT_INDEX));
    EXPECT_EQ(device->GetInfo().inputMode, 0x2);
    ASSERT_EQ(device->GetQueue().size(), 1u);
    EXPECT_EQ(device->GetQueue()[0]->GetCommand(), 130);
    EXPECT_EQ(device->GetQueue()[0]->GetPayloadInt(), 0x2);
    device->ClearQueue();
    // The 13-character name is cut to 11. The routing frame's 145-byte block holds names 12 bytes
    // apart, so channel 5's starts at 4 + 5·12 = 64. The link frame follows it.
    Set(CParamValue(CParamAddress(k, -1, 5, 20, 0, 0), std::string("Left Top Long")));
    EXPECT_EQ(device->GetChannelName(5), "Left Top Lo");
    // The names and the routing mode, then the link masks.
    ASSERT_EQ(device->GetQueue().size(), 2u);
    const CDeviceMessage& routing = *device->GetQueue()[0];
    EXPECT_EQ(routing.GetCommand(), DEVCMD_SET_ROUTING);
    ASSERT_EQ(routing.GetLength(), 149);
    EXPECT_EQ(routing.GetPayloadInt(), 145);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(routing.GetPayload() + 4 + 5 * 12)), "Left Top Lo");
    EXPECT_EQ(device->GetQueue()[1]->GetCommand(), DEVCMD_SET_LINKS);
    EXPECT_EQ(device->GetQueue()[1]->GetLength(), 12);
    EXPECT_EQ(device->GetQueue()[1]->GetPayload()[5], 0x2);
    // A 60-character device name is stored as its first 49 characters, and the name frame is
    // queued last.
    Set(CParamValue(CParamAddress(k, -1, -1, 7, 0, 0), std::string(60, 'n')));
    EXPECT_EQ(device->GetName(), std::string(49, 'n'));
    EXPECT_EQ(device->GetQueue().back()->GetCommand(), DEVCMD_SET_NAME);
}

TEST_F(Q5MAccessTest, PageAndViewButtonsDriveThePanel)
{
    // The panel's page, selected channel and view are plain fields, so each command's effect is
    // read straight off them.
    WithPanel();
    CQ5MDevice* device = Add(201);
    CQ5MStandInPanel& panel = *LastPanel();
    const std::int32_t k = device->GetKey();
    auto command = [&](std::int32_t id, std::int32_t type = -1, std::int32_t sub = 0, std::int32_t extra = 0) {
        return CParamAddress(k, -1, type, id, sub, extra);
    };
    device->GetCurrentHeader().linkMasks[6] = 0x7;
    device->GetCurrentHeader().linkMasks[5] = 0x7;
    struct Case {
        CParamAddress address;
        int page;
        int selected;
        int view;
    };
    // Trace: page 4, then EQ on channel 3. Page 2 keeps channel 3, and channel 6's button keeps
    // page 2. Command 9 goes to page 0 with view 9, command 29 sets view 29, and page 5 keeps both
    // the channel and that view.
    const Case cases[] = {
        {command(4), 4, 0, 8},   {command(1, -1, 1, 3), 1, 3, 8}, // "EQ" of a given channel
        {command(2), 2, 3, 8},   {command(6, 6), 2, 6, 8},        // a channel button keeps the page
        {command(9), 0, 6, 9},                                    // the Limiters view of page 0
        {command(29), 0, 6, 29}, {command(5), 5, 6, 29},
    };
    for (const Case& c : cases) {
        device->SetValue(CParamValue(c.address, 1, PVT_BOOL), true, false);
        EXPECT_EQ(panel.page, c.page) << c.address.GetParamId();
        EXPECT_EQ(panel.selected, c.selected) << c.address.GetParamId();
        EXPECT_EQ(panel.view, c.view) << c.address.GetParamId();
        // After every command, only the current page's button reads 1.
        for (int page = 0; page < 6; ++page)
            EXPECT_EQ(device->GetValue(command(page)).GetInt(), page == c.page ? 1 : 0) << page;
    }
    // Channel buttons read whether their channel is linked with the selected one (output 3, channel 6).
    EXPECT_EQ(device->GetValue(command(6, 5)).GetInt(), 1);
    EXPECT_EQ(device->GetValue(command(6, 8)).GetInt(), 0);
    panel.page = 0;
    panel.view = 8;
    EXPECT_EQ(device->GetValue(command(8)).GetInt(), 1);
    EXPECT_EQ(device->GetValue(command(9)).GetInt(), 0);
    device->SetValue(CParamValue(command(32), 1, PVT_BOOL), true, false);
    EXPECT_TRUE(panel.globalEq);
    EXPECT_EQ(device->GetValue(command(32)).GetInt(), 1);
    // No panel command sends anything to the device.
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST_F(Q5MAccessTest, RenameOpensTheNameEditorOfAStoredSelectedPresetOnThePresetsPageOnly)
{
    WithPanel();
    CQ5MDevice* device = Add(201);
    CQ5MStandInPanel& panel = *LastPanel();
    const std::int32_t k = device->GetKey();
    struct Case {
        int page;
        bool stored;
        bool opens;
    } const cases[] = {{3, true, true}, {3, false, false}, {0, true, false}, {4, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " stored " << c.stored);
        panel.renamedRows.clear();
        panel.page = c.page;
        device->SetPresetValid(6, c.stored);
        device->SetValue(CParamValue(CParamAddress(k, -1, 0, 17, 30, 0), 6, PVT_INDEX), true, false);
        device->SetValue(CParamValue(CParamAddress(k, -1, 0, 15, 0, 0), 1, PVT_BOOL), true, false);
        EXPECT_EQ(panel.renamedRows, c.opens ? std::vector<int>{6} : std::vector<int>{});
    }
    EXPECT_TRUE(device->GetQueue().empty()) << "the name goes out once typed";
}

// While a routing edit is open, a matrix gain keeps crossover mode 3 and queues only its own
// frame. Once it has ended, the same kind of edit switches the mode to 1 and queues routing,
// links, then the gain frame, whose command is 0.
TEST_F(Q5MAccessTest, AMatrixEditLeavesACrossoverModeForFreeRoutingUnlessTheWizardRuns)
{
    CQ5MDevice* device = Add(201);
    const std::int32_t k = device->GetKey();
    const CParamValue gain(CParamAddress(k, 6, 1, 0, k, 1), -700);
    device->GetCurrentHeader().routingMode = 3;
    device->BeginRoutingEdit();
    Set(gain);
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 3);
    ASSERT_EQ(device->GetQueue().size(), 1u);
    device->EndRoutingEdit();
    device->ClearQueue();
    Set(CParamValue(CParamAddress(k, 6, 1, 0, k, 1), -800));
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 1);
    std::vector<std::int32_t> commands;
    for (const auto& m : device->GetQueue())
        commands.push_back(m->GetCommand());
    EXPECT_EQ(commands, (std::vector<std::int32_t>{DEVCMD_SET_ROUTING, DEVCMD_SET_LINKS, 0}));
    // The 145-byte routing block runs from payload[4] to payload[148]. Its last byte carries the
    // new mode, 1.
    EXPECT_EQ(device->GetQueue()[0]->GetPayload()[4 + 144], 1);
}

} // namespace

namespace {

TEST_F(Q5MAccessTest, AUsersGainChangeIsReportedToTheWallControllers)
{
    // The second argument of Add reappears at payload[9] of the report, and the wall controller,
    // model 401, is added without an undo record.
    CQ5MDevice* device = Add(201, 0x45);
    CDevice* wall = m_core->AddDevice(m_core->CreateDevice(401, 0, "", ""), 0, false);
    ASSERT_NE(wall, nullptr);
    const std::int32_t k = device->GetKey();
    Set(CParamValue(CParamAddress(k, 9, 0, 0, 0, 0), -250));
    Set(CParamValue(CParamAddress(k, 6, 1, 0, k, 3), -125));
    // Values from the device itself are not reported back.
    m_core->SetParamValue(CParamValue(CParamAddress(k, 2, 0, 0, 0, 0), -50), CParamChange::NotSent(nullptr));
    std::vector<const CDeviceMessage*> reports;
    for (const auto& message : wall->GetQueue())
        if (message->GetCommand() == DEVCMD_REMOTE_STATE)
            reports.push_back(message.get());
    // A newer report replaces the one still waiting in the controller's queue.
    ASSERT_EQ(reports.size(), 1u);
    const CDeviceMessage& last = *reports[0];
    ASSERT_EQ(last.GetLength(), 192);
    // Builds a little-endian 32-bit word. The top byte is widened to unsigned before the shift by
    // 24, so a high bit does not overflow an int.
    auto word = [&last](int at) {
        const std::uint8_t* p = last.GetPayload() + at;
        return std::int32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24);
    };
    EXPECT_EQ(word(0), 201);
    EXPECT_EQ(last.GetPayload()[4 + 5], 0x45);
    // Gains are 4 bytes per channel from offset 16, so channel 9 sits at 16 + 36 = 52.
    EXPECT_EQ(word(16 + 4 * 9), -250);
    // Matrix gains output by output: output 2 (channel 6) from input 3.
    EXPECT_EQ(word(16 + 48 + 4 * (2 * 4 + 3)), -125);
    EXPECT_EQ(word(16 + 4 * 2), 0) << "the device's own change was not reported";
}

} // namespace

namespace {

// Inputs 0 to 3 have bands 0 to 5 plus a high-pass at 6. Outputs, channel minus 4, have bands 0 to
// 7, a high-pass at 8 and a low-pass at 9. Anything else, including channel 12 and -1, gives null.
TEST_F(Q5MAccessTest, FilterLookupKnowsTheBandsOfEachSide)
{
    CQ5MDevice* device = Add(201);
    CQ5MSettings& s = device->GetCurrentSettings();
    EXPECT_EQ(device->GetFilterObject(2, 5), &s.InputBand(2, 5));
    EXPECT_EQ(device->GetFilterObject(2, 6), &s.inputHighPass[2]);
    EXPECT_EQ(device->GetFilterObject(2, 7), nullptr);
    EXPECT_EQ(device->GetFilterObject(11, 7), &s.OutputBand(7, 7));
    EXPECT_EQ(device->GetFilterObject(11, 8), &s.outputHighPass[7]);
    EXPECT_EQ(device->GetFilterObject(11, 9), &s.outputLowPass[7]);
    EXPECT_EQ(device->GetFilterObject(11, 10), nullptr);
    EXPECT_EQ(device->GetFilterObject(12, 0), nullptr);
    EXPECT_EQ(device->GetFilterObject(-1, 0), nullptr);
}

} // namespace
