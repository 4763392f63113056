// The W3L's device-level parameters driven through the system's parameter access: what each command changes in
// the model, the frames it queues byte for byte, and what reads back.

#include "devices/wall/W3LPageRecord.h"
#include "devices/wall/W3LParams.h"
#include "tests/devices/wall/W3LFixture.h"
#include "tests/devices/wall/WallProgressRecorder.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace w3l_test;

namespace {

// A queued frame told by its command and the first word of its payload (the page slot of 114 is its second word).
struct Frame {
    std::int32_t command;
    std::int32_t word;
    // The defaulted equality compares both fields, which lets EXPECT_EQ compare whole vectors of
    // Frame.
    bool operator==(const Frame&) const = default;
};

// Lets gtest print a failing Frame vector as readable {command, word} pairs rather than as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Frame& f)
{
    return out << "{" << f.command << ", " << f.word << "}";
}

// dynamic_cast gives null when the slot holds a page of another kind or no page. The callers here
// dereference the result unchecked, so each one sets up a gain page at that slot first.
CW3LGainChangeItemData* GainPage(CW3LDevice& d, int slot)
{
    return dynamic_cast<CW3LGainChangeItemData*>(d.GetPage(slot));
}

// Adds helpers to the shared W3L fixture. They build pages, address the device's parameters, send
// integer commands and turn the drained queue into Frames or page names.
class W3LCommandsTest : public W3LTest {
public:
    // Pages named "P0", "P1"... of the kinds, packed from slot 0.
    void MakePages(const std::vector<std::int32_t>& kinds)
    {
        // Slot i gets kinds[i] and the name "P"+i, so {kGain, kRouting} puts a gain page "P0" at
        // slot 0 and a routing page "P1" at slot 1. Slots past the vector keep whatever they held,
        // which is why PageListCommands empties every slot before calling this.
        for (std::size_t i = 0; i < kinds.size(); ++i)
            device->SetPage(int(i), CW3LItemData::Create(kinds[i], "P" + std::to_string(i)));
    }
    // sub carries the row or index for list parameters, and extra carries a further word, such as
    // the new state of a mute row.
    CParamAddress Param(std::int32_t id, std::int32_t sub = 0, std::int32_t extra = 0) const
    {
        return CParamAddress(kKey, -1, 0, id, sub, extra);
    }
    // Sends the value typed as PVT_INTEGER. Text and gain values go through Set directly with
    // their own CParamValue instead.
    void Command(std::int32_t id, std::int32_t value, std::int32_t sub = 0, std::int32_t extra = 0)
    {
        Set(CParamValue(Param(id, sub, extra), value, PVT_INTEGER));
    }
    // TakeQueue empties the queue, so each call sees only the frames queued since the previous
    // call or drain.
    std::vector<Frame> Frames()
    {
        std::vector<Frame> out;
        // A store frame whose payload holds slot 2 in bytes 4..7 becomes {DEVCMD_STORE_PRESET, 2}.
        // A delete whose first word is 2 becomes {DEVCMD_DELETE_PRESET, 2}. A payload shorter than
        // 4 bytes gives a word of -1.
        for (const QueuedDeviceFrame& f : TakeQueue())
            out.push_back({f.command, f.payload.size() >= 8 && f.command == DEVCMD_STORE_PRESET ? IntAt(f.payload, 4)
                                      : f.payload.size() >= 4                                   ? IntAt(f.payload, 0)
                                                                                                : -1});
        return out;
    }
    // Reads slots 0..GetItemCount()-1 and dereferences each one, so it relies on the pages being
    // packed from slot 0 with no empty slot among them.
    std::vector<std::string> PageNames()
    {
        std::vector<std::string> names;
        for (int slot = 0; slot < device->GetItemCount(); ++slot)
            names.push_back(device->GetPage(slot)->GetName());
        return names;
    }
};

// Short names for the four page kinds that CW3LItemData::Create builds.
constexpr std::int32_t kGain = CW3LItemData::KindGainChange;
constexpr std::int32_t kRouting = CW3LItemData::KindRoutingChange;
constexpr std::int32_t kPreset = CW3LItemData::KindPresetRecall;
constexpr std::int32_t kSource = CW3LItemData::KindSourceSelect;

// Each case starts from a fresh gain page and sets one limit. It then checks both stored limits,
// both read-backs and whether the page was resent.
TEST_F(W3LCommandsTest, GainLimitsKeepTheMinimumBelowTheMaximum)
{
    struct Case {
        const char* name;
        // The target kind decides the cap: 0 gives 1500, while 1 and 12 give 0, both in
        // hundredths.
        std::int32_t pointKind; // of the page's one gain target; -1 for none
        std::int32_t minGain;
        std::int32_t maxGain;
        std::int32_t id;
        std::int32_t value;
        std::int32_t expectedMin;
        std::int32_t expectedMax;
        bool sent;
    };
    // Worked case: with a channel target, a maximum of 2000 is cut to 1500 and the page is sent.
    // Another case: with a crosspoint, a minimum of 0 and a maximum of -500, the cap of 0 would
    // not be above the minimum, so both limits stay and no frame is queued.
    const Case cases[] = {
        {"channel gains cap the maximum at 15 dB", 0, -1000, 1000, WALL_PARAM_GAIN_MAX, 2000, -1000, 1500, true},
        {"a crosspoint caps the maximum at 0 dB", 1, -1000, -500, WALL_PARAM_GAIN_MAX, 2000, -1000, 0, true},
        {"a network crosspoint caps it too", 12, -1000, -500, WALL_PARAM_GAIN_MAX, 2000, -1000, 0, true},
        {"a cap at or below the minimum is refused", 1, 0, -500, WALL_PARAM_GAIN_MAX, 2000, 0, -500, false},
        {"a maximum not above the minimum is refused", -1, -1000, 1000, WALL_PARAM_GAIN_MAX, -1000, -1000, 1000, false},
        {"the minimum stops at -30 dB", -1, -1000, 1000, WALL_PARAM_GAIN_MIN, -5000, -3000, 1000, true},
        {"a minimum at the maximum is refused", -1, -1000, 1000, WALL_PARAM_GAIN_MIN, 1000, -1000, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MakePages replaces slot 0 each time, so no target or limit carries over from the
        // previous case. The Frames call at the end of each case drains its queue.
        MakePages({kGain});
        auto* page = GainPage(*device, 0);
        if (c.pointKind >= 0)
            page->gains.push_back(Target(9, 201, c.pointKind, 0, 0, 0));
        page->minGain = c.minGain;
        page->maxGain = c.maxGain;
        // The value is read back through GetHundredths, so 2000 here is 20 dB, as the case names
        // count in dB.
        Set(CParamValue(Param(c.id), c.value));
        EXPECT_EQ(page->minGain, c.expectedMin);
        EXPECT_EQ(page->maxGain, c.expectedMax);
        EXPECT_EQ(Get(Param(WALL_PARAM_GAIN_MAX)).GetHundredths(), c.expectedMax);
        EXPECT_EQ(Get(Param(WALL_PARAM_GAIN_MIN)).GetHundredths(), c.expectedMin);
        // An accepted limit queues exactly one store of slot 0; a refused one queues nothing.
        EXPECT_EQ(Frames(), (c.sent ? std::vector<Frame>{{DEVCMD_STORE_PRESET, 0}} : std::vector<Frame>{}));
    }
}

TEST_F(W3LCommandsTest, GainPageSettingsAndTheirFlags)
{
    MakePages({kGain});
    auto* page = GainPage(*device, 0);
    // A step of 0 is the unset state, which the parameter reports as 10.
    page->step = 0;
    EXPECT_EQ(Get(Param(WALL_PARAM_GAIN_STEP)).GetInt(), 10) << "an unset step reads as 10";
    Command(WALL_PARAM_GAIN_STEP, 25);
    Set(CParamValue(Param(WALL_PARAM_GAIN_DISPLAY_OFFSET), -250));
    // Percent is turned on and then off around setting min-mutes. A further clear through SetValue
    // with a bool value must also leave the percent bit off.
    Command(WALL_PARAM_GAIN_AS_PERCENT, 1);
    Command(WALL_PARAM_GAIN_MIN_MUTES, 1);
    Command(WALL_PARAM_GAIN_AS_PERCENT, 0);
    device->SetValue(CParamValue(Param(WALL_PARAM_GAIN_AS_PERCENT), 0, PVT_BOOL), true, false);
    EXPECT_EQ(page->step, 25);
    EXPECT_EQ(page->displayOffset, -250);
    // The flags must equal kMinimumMutes exactly, so setting and clearing percent must leave no
    // stray bit behind.
    EXPECT_EQ(page->flags, CW3LGainChangeItemData::kMinimumMutes);
    EXPECT_EQ(Get(Param(WALL_PARAM_GAIN_AS_PERCENT)).GetInt(), 0);
    EXPECT_EQ(Get(Param(WALL_PARAM_GAIN_MIN_MUTES)).GetInt(), 1);
    // Each change resends the page; the last one sent carries what the commands set.
    const auto frames = TakeQueue();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().command, DEVCMD_STORE_PRESET);
    // EncodePage returns a value that is dereferenced here, so it must hold an encoding for this
    // page at slot 0.
    EXPECT_EQ(frames.back().payload, *w3l::EncodePage(*page, 0));

    // On a page of another kind the gain parameters read empty and change nothing.
    device->SetSelectedPage(1);
    MakePages({kGain, kRouting});
    Set(CParamValue(Param(WALL_PARAM_GAIN_MAX), 500));
    EXPECT_EQ(Get(Param(WALL_PARAM_GAIN_MAX)).GetType(), PVT_NONE);
    // The queue was drained above, and MakePages queues nothing, so any frame here would come from
    // the refused gain command.
    EXPECT_TRUE(Frames().empty());
}

TEST_F(W3LCommandsTest, PageListCommands)
{
    // run performs the command on the prepared device. frames lists the expected frames in order,
    // names the page names afterwards, and selectedAfter the selected slot afterwards.
    struct Case {
        const char* name;
        std::size_t pages;
        std::int32_t selected;
        std::function<void(W3LCommandsTest&)> run;
        std::vector<Frame> frames;
        std::vector<std::string> names;
        std::int32_t selectedAfter;
    };
    // Delete and rename act on the selected page and move takes the target slot as its value.
    // Worked delete: with P0,P1,P2 and slot 1 selected, slot 2 is deleted on the controller and
    // slot 1 is resent, because P2 moved into it. A move from slot 0 to slot 2 swaps P0 and P2,
    // and the selection follows to slot 2. Slots 3 and -1 lie outside the three pages and change
    // nothing.
    const Case cases[] = {
        {"deleting page 1 of 3 resends the page that moved into it",
         3,
         1,
         [](W3LCommandsTest& t) { t.Command(WALL_PARAM_DELETE_PAGE, 1); },
         {{DEVCMD_DELETE_PRESET, 2}, {DEVCMD_STORE_PRESET, 1}},
         {"P0", "P2"},
         1},
        {"deleting the last of 3 selects the one before and resends it",
         3,
         2,
         [](W3LCommandsTest& t) { t.Command(WALL_PARAM_DELETE_PAGE, 1); },
         {{DEVCMD_DELETE_PRESET, 2}, {DEVCMD_STORE_PRESET, 1}},
         {"P0", "P1"},
         1},
        {"deleting the only page leaves none",
         1,
         0,
         [](W3LCommandsTest& t) { t.Command(WALL_PARAM_DELETE_PAGE, 1); },
         {{DEVCMD_DELETE_PRESET, 0}},
         {},
         0},
        {"moving swaps and sends both slots",
         3,
         0,
         [](W3LCommandsTest& t) { t.Command(WALL_PARAM_MOVE_PAGE, 2); },
         {{DEVCMD_STORE_PRESET, 0}, {DEVCMD_STORE_PRESET, 2}},
         {"P2", "P1", "P0"},
         2},
        {"a move past the pages does nothing",
         3,
         0,
         [](W3LCommandsTest& t) { t.Command(WALL_PARAM_MOVE_PAGE, 3); },
         {},
         {"P0", "P1", "P2"},
         0},
        {"a move to a negative slot does nothing",
         3,
         1,
         [](W3LCommandsTest& t) { t.Command(WALL_PARAM_MOVE_PAGE, -1); },
         {},
         {"P0", "P1", "P2"},
         1},
        {"renaming the selected page resends it",
         2,
         1,
         [](W3LCommandsTest& t) { t.Set(CParamValue(t.Param(WALL_PARAM_PAGE_NAME), std::string("Foyer"))); },
         {{DEVCMD_STORE_PRESET, 1}},
         {"P0", "Foyer"},
         1},
        {"adding a gain page puts it last and selects it",
         2,
         0,
         [](W3LCommandsTest& t) { t.device->AddPage(4); },
         {{DEVCMD_STORE_PRESET, 2}},
         {"P0", "P1", "Gain Change"},
         2},
        {"the page menu's unknown command adds nothing",
         2,
         0,
         [](W3LCommandsTest& t) { t.device->AddPage(6); },
         {},
         {"P0", "P1"},
         0},
        {"selecting a page resets the selected state",
         2,
         0,
         [](W3LCommandsTest& t) { t.Command(WALL_PARAM_SELECTED_PAGE, 1); },
         {},
         {"P0", "P1"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MakePages writes only the first few slots, so every slot is emptied to keep pages from
        // an earlier case out of this one.
        for (int slot = 0; slot < CW3LDevice::kPageSlots; ++slot)
            device->SetPage(slot, nullptr);
        MakePages(std::vector<std::int32_t>(c.pages, kGain));
        device->SetSelectedPage(c.selected);
        // Drops anything the setup queued, so Frames() sees only what run caused.
        TakeQueue();
        c.run(*this);
        EXPECT_EQ(Frames(), c.frames);
        EXPECT_EQ(PageNames(), c.names);
        EXPECT_EQ(Get(Param(WALL_PARAM_SELECTED_PAGE)).GetInt(), c.selectedAfter);
        EXPECT_EQ(Get(Param(WALL_PARAM_PAGE_COUNT)).GetInt(), std::int32_t(c.names.size()));
        // Every command in the list, selection included, leaves the selected state at 0.
        EXPECT_EQ(Get(Param(WALL_PARAM_SELECTED_STATE)).GetInt(), 0);
    }
}

TEST_F(W3LCommandsTest, ThePageMenuAddsTheChosenKind)
{
    // The scripted popup answers 35035, and that choice must add a source select page named
    // "Source Select" at slot 0 and store it.
    ScopedModalScript modals;
    modals->ExpectPopupMenu(35035);
    // The value 1 only triggers the command; the kind comes from the menu's answer.
    Command(W3L_PARAM_ADD_PAGE, 1);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].menuItems,
              (std::vector<std::string>{"Add Preset Recall Page", "Add Gain Change Page", "Add Routing Change Page",
                                        "Add Source Select Page"}));
    ASSERT_EQ(device->GetItemCount(), 1);
    EXPECT_EQ(device->GetPage(0)->GetKind(), CW3LItemData::KindSourceSelect);
    EXPECT_EQ(device->GetPage(0)->GetName(), "Source Select");
    EXPECT_EQ(Frames(), (std::vector<Frame>{{DEVCMD_STORE_PRESET, 0}}));
}

TEST_F(W3LCommandsTest, TheFortyFirstPageIsRefused)
{
    // Forty pages fill the list before AddPage is tried.
    MakePages(std::vector<std::int32_t>(40, kPreset));
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    // The refusal comes as a message box; the count stays at 40 and nothing is queued.
    device->AddPage(3);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "Maximum number of H8P pages is 40");
    EXPECT_EQ(device->GetItemCount(), 40);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(W3LCommandsTest, RowsOutsideTheirListReadEmptyAndChangeNothing)
{
    MakePages({kRouting, kGain});
    auto* routing = dynamic_cast<CW3LRoutingChangeItemData*>(device->GetPage(0));
    // Two mute rows on the routing page at slot 0; the second row's last target argument is 1.
    routing->mutes = {Target(9, 201, 0, 0, 0, 0), Target(9, 201, 0, 1, 0, 1)};
    // The mute list sends the new state in the extra word.
    Command(WALL_PARAM_MUTE_STATE, 1, 0, 1);
    EXPECT_EQ(routing->mutes[0].state, 1);
    EXPECT_EQ(Get(Param(WALL_PARAM_MUTE_STATE, 0)).GetInt(), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{DEVCMD_STORE_PRESET, 0}}));
    // Rows -1 and 2 both lie outside the two mute rows, and also outside the two pages for the
    // page-name read.
    for (std::int32_t row : {-1, 2}) {
        SCOPED_TRACE(row);
        Command(WALL_PARAM_MUTE_STATE, 0, row, 0);
        EXPECT_EQ(Get(Param(WALL_PARAM_MUTE_STATE, row)).GetType(), PVT_NONE);
        EXPECT_EQ(Get(Param(WALL_PARAM_PAGE_NAME_AT, row)).GetType(), PVT_NONE);
        EXPECT_TRUE(Frames().empty());
    }
    // Row 1 is inside the page list, so the page-name read gives its name.
    EXPECT_EQ(Get(Param(WALL_PARAM_PAGE_NAME_AT, 1)).GetText(), "P1");

    // Gain rows move only on a drag from the gain list, and only to a row of it.
    device->SetSelectedPage(1);
    auto* gain = GainPage(*device, 1);
    // Three gain rows with channels 0, 1 and 2. The editor's gain row 0 is the row to be moved.
    gain->gains = {Target(9, 201, 0, 0, 0, 0), Target(9, 201, 0, 1, 0, 0), Target(9, 201, 0, 2, 0, 0)};
    device->GetEditorRows().gains = 0;
    // With sub 36 the move is ignored even though it targets row 2. With sub 16 the target row 3
    // lies past the three rows. Both leave the rows as they were and queue nothing.
    Command(WALL_PARAM_MOVE_GAIN, 2, 36);
    Command(WALL_PARAM_MOVE_GAIN, 3, 16);
    EXPECT_EQ(gain->gains[0].channel, 0);
    EXPECT_TRUE(Frames().empty());
    // Row 0 moves to row 2 and the rows between shift up, so the channels 0,1,2 become 1,2,0. Page
    // 1 is then resent.
    Command(WALL_PARAM_MOVE_GAIN, 2, 16);
    EXPECT_EQ((std::vector<std::int32_t>{gain->gains[0].channel, gain->gains[1].channel, gain->gains[2].channel}),
              (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(Frames(), (std::vector<Frame>{{DEVCMD_STORE_PRESET, 1}}));
}

TEST_F(W3LCommandsTest, NamesAndTimeouts)
{
    // A name of 50 bytes is kept whole and a longer one cut to 49; the controller's field holds 49 either way.
    const std::string fifty(50, 'n');
    for (const std::string& name : {fifty, fifty + "x"}) {
        // 50 bytes are kept whole and 51 bytes are cut to 49.
        const std::string kept = name.size() == 50 ? fifty : std::string(49, 'n');
        Set(CParamValue(Param(WALL_PARAM_NAME), name));
        EXPECT_EQ(device->GetName(), kept);
        EXPECT_EQ(Get(Param(WALL_PARAM_NAME)).GetText(), kept);
        const auto frames = TakeQueue();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].command, DEVCMD_SET_NAME);
        Bytes expected;
        // Either way the payload is the int 50 followed by 49 'n's in a 50-byte field.
        expected.Int(50).Field(std::string(49, 'n'), 50);
        EXPECT_EQ(frames[0].payload, expected.data);
    }
    struct Case {
        std::int32_t value;
        std::int32_t screensaver;
        std::int32_t displayOff;
    };
    // Both timeouts get the same value. 0 reads back as 0 and 1, 500 and -1 both read back as 120
    // for each, and 30 stays 30.
    for (const Case& c : {Case{0, 0, 1}, Case{500, 120, 120}, Case{-1, 120, 120}, Case{30, 30, 30}}) {
        SCOPED_TRACE(c.value);
        Command(WALL_PARAM_SCREENSAVER_TIMEOUT, c.value);
        Command(WALL_PARAM_DISPLAY_OFF_TIMEOUT, c.value);
        EXPECT_EQ(Get(Param(WALL_PARAM_SCREENSAVER_TIMEOUT)).GetInt(), c.screensaver);
        EXPECT_EQ(Get(Param(WALL_PARAM_DISPLAY_OFF_TIMEOUT)).GetInt(), c.displayOff);
        const auto frames = TakeQueue();
        ASSERT_FALSE(frames.empty());
        Bytes expected;
        // The last frame carries both timeouts as two ints, screensaver first.
        expected.Int(c.screensaver).Int(c.displayOff);
        EXPECT_EQ(frames.back().command, DEVCMD_SET_DISPLAY);
        EXPECT_EQ(frames.back().payload, expected.data);
    }
}

TEST_F(W3LCommandsTest, NetworkSettings)
{
    device->SetIPAddress("127.0.0.41");
    device->SetConnected(true);
    EXPECT_EQ(Get(Param(W3L_PARAM_IP_ADDRESS)).GetText(), "127.0.0.41");
    // Before advanced mode is turned on, the DHCP setting cannot be edited.
    EXPECT_FALSE(device->IsParamEditable(Param(W3L_PARAM_DHCP)));
    Command(W3L_PARAM_IP_ADVANCED, 1);
    // An unset address starts from the one the controller answers on.
    EXPECT_EQ(Get(Param(W3L_PARAM_IP_ADDRESS)).GetInt(), 0x7F000029);
    EXPECT_EQ(Get(Param(W3L_PARAM_SUBNET_PREFIX)).GetInt(), 16);
    EXPECT_TRUE(device->IsParamEditable(Param(W3L_PARAM_DHCP)));
    // The address is not editable straight after advanced mode, so DHCP starts on there.
    EXPECT_FALSE(device->IsParamEditable(Param(W3L_PARAM_IP_ADDRESS))) << "DHCP: no address to type";

    // Its own address is no clash, though a device of the system (the controller) uses it.
    Command(W3L_PARAM_DHCP, 0);
    EXPECT_TRUE(device->IsParamEditable(Param(W3L_PARAM_IP_ADDRESS)));
    Command(W3L_PARAM_SUBNET_PREFIX, 24);
    // The payload is the mode (1 for static), the four address bytes, then the prefix: {1, 127, 0,
    // 0, 41, 24}.
    Command(W3L_PARAM_APPLY_IP, 1);
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, DEVCMD_SET_IP_CONFIG);
    EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{1, 127, 0, 0, 41, 24}));

    // Another device's address is refused.
    auto* other = AddDevice(401, 8);
    static_cast<TestW3L*>(other)->SetIPAddress("127.0.0.42");
    Command(W3L_PARAM_IP_ADDRESS, 0x7F00002A);
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        Command(W3L_PARAM_APPLY_IP, 1);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text,
                  "This IP is already taken by a connected device. \nPlease Enter a Unique IP");
    }
    EXPECT_TRUE(TakeQueue().empty());
    // The typed address stays out of the settings when the apply is refused.
    EXPECT_EQ(device->GetSettings().GetIpAddress(), (std::array<std::uint8_t, 4>{127, 0, 0, 41}));

    // DHCP sends mode 0 with no address and no prefix.
    Command(W3L_PARAM_DHCP, 1);
    Command(W3L_PARAM_APPLY_IP, 1);
    frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    // With DHCP the mode byte is 0 and the four address bytes and the prefix byte are all zero,
    // and the stored prefix becomes 0.
    EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(device->GetSettings().GetPrefixLength(), 0);
}

TEST_F(W3LCommandsTest, PastingTwoPagesOntoFourDeletesTheRestOnTheController)
{
    auto* source = static_cast<TestW3L*>(AddDevice(401, 8));
    source->SetPage(0, CW3LItemData::Create(kPreset, "A"));
    source->SetPage(1, CW3LItemData::Create(kSource, "B"));
    // Context command 1 on the source device is the copy and context command 2 on the tested
    // device is the paste; the test relies on that order.
    source->OnContextCommand(1, 0);
    MakePages({kGain, kGain, kGain, kGain});
    TakeQueue();
    device->OnContextCommand(2, 0);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"A", "B"}));
    // Slots 0 and 1 are stored, the two slots left over from the four are deleted, and the
    // selected slot 1 is then stored once more.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{DEVCMD_STORE_PRESET, 0},
                                            {DEVCMD_STORE_PRESET, 1},
                                            {DEVCMD_DELETE_PRESET, 2},
                                            {DEVCMD_DELETE_PRESET, 3},
                                            {DEVCMD_STORE_PRESET, 1}}))
        << "the selected page is sent again after the loop";
    EXPECT_EQ(device->GetSelectedPage(), 1);
    // The copy is the device's own: editing the pasted page leaves the clipboard's.
    device->GetPage(0)->SetName("changed");
    // A second paste brings back "A", which shows the clipboard kept its own page and not the
    // device's edited one.
    device->OnContextCommand(2, 0);
    EXPECT_EQ(device->GetPage(0)->GetName(), "A");
}

// A 24-bit bitmap file, bottom row first, rows padded to 4 bytes.
void WriteBmp(const std::filesystem::path& path, int width, int height, std::uint32_t (*pixel)(int x, int y))
{
    // Each row takes 3 bytes per pixel rounded up to a multiple of 4. 128 pixels give 384 bytes,
    // with no padding; 3 pixels would give 9, padded to 12.
    const int row = (width * 3 + 3) / 4 * 4;
    Bytes file;
    // The file header holds "BM", the total size of 54 header bytes plus the pixels, a reserved 0,
    // and the pixel data offset 54.
    file.Raw({'B', 'M'}).Int(54 + row * height).Int(0).Int(54);
    // The 40-byte info header holds width and a positive height (rows stored bottom-up), 1 plane
    // and 24 bits per pixel, no compression, the pixel byte count, both resolution fields and zero
    // palette counts.
    file.Int(40).Int(width).Int(height).Raw({1, 0, 24, 0}).Int(0).Int(row * height).Int(2835).Int(2835).Int(0).Int(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixel(x, y);
            // The low byte of p is written first, so blue, green and red follow in file order and
            // the top byte is dropped.
            file.Raw({std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16)});
        }
        // No padding is written when width*3 is already a multiple of 4.
        file.Zeros(std::size_t(row - width * 3));
    }
    // The temporary stream writes the bytes and closes at the end of the statement, before the
    // file is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data.data()), std::streamsize(file.data.size()));
}

std::uint32_t Pattern(int x, int y)
{
    // Red is x*2, green y*2 and blue x^y, with full alpha. Pixel (3,5) gives 0xFF060A06. The
    // values differ across the image, so a flipped row order or a swapped channel would fail the
    // comparison.
    return 0xFF000000u | std::uint32_t(x * 2) << 16 | std::uint32_t(y * 2) << 8 | std::uint32_t((x ^ y) & 0xFF);
}

TEST_F(W3LCommandsTest, OnlyAWholeSquarePictureIsSentAndOnlyOnline)
{
    CScratchFolder folder;
    WriteBmp(folder / "short.bmp", 128, 127, Pattern);
    WriteBmp(folder / "logo.bmp", 128, 128, Pattern);
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        // Offline the command stops at the warning, before any file dialog, so only one modal is
        // asked.
        Command(W3L_PARAM_SET_BITMAP, 1);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, "Warning - Cannot edit H8P bitmap offline");
    }
    device->SetConnected(true);
    {
        ScopedModalScript modals;
        modals->ExpectOpenFile((folder / "short.bmp").string());
        modals->ExpectMessageBox(IDOK);
        // The 128x127 file is chosen and refused with a size message; nothing is queued and no
        // picture is kept.
        Command(W3L_PARAM_SET_BITMAP, 2);
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[0].file.title, "Open Bitmap File");
        EXPECT_EQ(modals->Asked()[1].text, "Bitmap file must be a 128x128px BMP file");
    }
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_TRUE(device->GetPicture().empty());
    {
        // The shared progress dialog runs while the chunks go; here it is closed at once.
        ScopedModalScript modals;
        modals->ExpectOpenFile((folder / "logo.bmp").string());
        // The progress dialog, template 332, is answered IDOK as soon as it opens.
        modals->ExpectDialog({}, IDOK);
        Command(W3L_PARAM_SET_BITMAP, 3);
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[1].dialogTemplate, 332u);
        EXPECT_EQ(device->GetProgressWindow(), nullptr) << "the dialog is the device's only while it is open";
    }
    // Rows top first: the loader has to undo the file's bottom-up order to match.
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            expected.push_back(Pattern(x, y));
    EXPECT_EQ(device->GetPicture(), expected);
    const auto frames = TakeQueue();
    // Only chunk 0 goes out at first; later chunks wait for the controller's answers, which the
    // next test gives.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, DEVCMD_BITMAP_CHUNK);
    EXPECT_EQ(frames[0].payload, w3l::EncodePictureChunk(expected, 0));
    EXPECT_EQ(device->GetPictureChunk(), 0);
}

TEST_F(W3LCommandsTest, APictureUploadShowsItsProgressDialogToTheEnd)
{
    CScratchFolder folder;
    WriteBmp(folder / "logo.bmp", 128, 128, Pattern);
    device->SetConnected(true);
    // The test reads the upload's caption and percents back from the ui recorder.
    WallProgressUi ui;
    {
        ScopedModalScript modals;
        modals->ExpectOpenFile((folder / "logo.bmp").string());
        Command(W3L_PARAM_SET_BITMAP, 1);
    }
    EXPECT_EQ(ui.captions, std::vector<std::string>{"Set Bitmap File"});
    // Each answer sends the next chunk and moves the dialog on; the last one brings it to 100, where it closes.
    std::vector<int> percents;
    int chunks = 0;
    // Each round counts the queued chunks, answers with four zero bytes and collects the percents
    // reported. The limit of 300 ends the loop if answers kept producing frames.
    for (auto frames = TakeQueue(); !frames.empty() && chunks < 300; frames = TakeQueue()) {
        chunks += int(frames.size());
        const std::vector<std::uint8_t> answer(4, 0);
        device->OnDeviceMessage(DEVCMD_BITMAP_CHUNK, 4, answer.data());
        for (int p : ui.window.Take())
            percents.push_back(p);
    }
    // 256 chunks carry the 16384 pixels of a 128x128 picture, with one percent reported per
    // answer.
    EXPECT_EQ(chunks, 256);
    ASSERT_EQ(percents.size(), 256u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(std::count(percents.begin(), percents.end(), 100), 1) << "the end is told once";
    // Detaches the recorder's window from the device before ui is destroyed at the end of the
    // test.
    device->SetProgressWindow(nullptr);
}

TEST_F(W3LCommandsTest, SourceSelectStatesAndOutputs)
{
    MakePages({kSource});
    auto* page = dynamic_cast<CW3LSourceSelectItemData*>(device->GetPage(0));
    // Five adds with values 1..5 leave four states, named "State 1" to "State 4"; no message box
    // is scripted for the fifth.
    for (int added = 0; added < 5; ++added)
        Command(WALL_PARAM_ADD_STATE, added + 1);
    ASSERT_EQ(page->states.size(), 4u) << "a fifth state is left out silently";
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(page->states[n].name, "State " + std::to_string(n + 1));
    TakeQueue();

    // Two devices not yet online both have the all-zero MAC: their key tells them apart.
    const CItemTarget byKey3 = Target(0, 201, 0, 0, 0, 0, 3);
    const CItemTarget byKey4 = Target(0, 201, 0, 0, 0, 0, 4);
    const CItemTarget byMac = Target(9, 201, 0, 0, 0, 0, 3);
    const CItemTarget otherChannel = Target(0, 201, 0, 1, 0, 0, 3);
    struct Case {
        const char* name;
        std::int32_t row;
        std::vector<CItemTarget> outputsLeft;
        std::vector<CItemTarget> pointsLeft;
    };
    // The removed row is the editor's output row; the command value, row+10, differs from it. Row
    // 0 (byKey3) removes only byKey3, while row 2 (byMac) removes only byMac, though both carry
    // key 3. otherChannel survives both. The same removals apply to every state's points.
    const Case cases[] = {
        {"an offline device's output takes only its own sources",
         0,
         {byKey4, byMac, otherChannel},
         {byKey4, byMac, otherChannel}},
        {"an online device's output takes the sources of its MAC",
         2,
         {byKey3, byKey4, otherChannel},
         {byKey3, byKey4, otherChannel}},
        {"a row past the outputs removes nothing",
         4,
         {byKey3, byKey4, byMac, otherChannel},
         {byKey3, byKey4, byMac, otherChannel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->outputs = {byKey3, byKey4, byMac, otherChannel};
        for (CSourceSelectState& state : page->states)
            state.points = {byKey3, byKey4, byMac, otherChannel};
        device->GetEditorRows().outputs = c.row;
        Command(WALL_PARAM_REMOVE_OUTPUT, c.row + 10);
        EXPECT_EQ(page->outputs, c.outputsLeft);
        for (const CSourceSelectState& state : page->states)
            EXPECT_EQ(state.points, c.pointsLeft);
        // The page is resent even when the row is past the outputs and nothing is removed.
        EXPECT_EQ(Frames(), (std::vector<Frame>{{DEVCMD_STORE_PRESET, 0}}));
    }
}

TEST_F(W3LCommandsTest, GainAndMuteEntriesStopWhereThePageFillsItsMessage)
{
    MakePages({kGain, kRouting});
    struct Case {
        std::int32_t page;
        const char* refusal;
    };
    const Case cases[] = {{0, "Page contains too many gains, cannot add gain"},
                          {1, "Page contains too many routing points, cannot add mute"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        device->SetSelectedPage(c.page);
        // Page 0 is the gain page and page 1 the routing page, so the case picks the matching add.
        auto add = [&](const CItemTarget& t) {
            return c.page == 0 ? device->AddGainTarget(t) : device->AddMuteTarget(t);
        };
        // Channels repeat every 8 adds, so repeated targets are accepted up to 51 entries.
        for (int n = 0; n < 51; ++n)
            ASSERT_TRUE(add(Target(9, 201, 0, n % 8, 0, 0))) << n;
        TakeQueue();
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(add(Target(9, 201, 0, 0, 0, 0)));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, c.refusal);
        EXPECT_TRUE(TakeQueue().empty());
        // The full page must still encode, so 51 entries fit in its message.
        EXPECT_TRUE(w3l::EncodePage(*device->GetPage(c.page), c.page).has_value());
    }
}

// "Add gain" and "Add mute" send the selected page whatever they added: an entry, nothing (nothing offered), or
// nothing (the page refused it as full). On a page of another kind they do nothing.
TEST_F(W3LCommandsTest, AddGainAndAddMuteSendTheSelectedPageInEveryCase)
{
    // entriesBefore is the number of entries placed before the command runs; 51 is the full case.
    struct Case {
        const char* what;
        std::int32_t command;
        std::int32_t kind; // of the selected page, slot 1
        bool offered;
        int entriesBefore; // 51 fills the page
        std::size_t entriesAfter;
        bool sent;
    };
    const Case cases[] = {
        {"gain offered", WALL_PARAM_ADD_GAIN, kGain, true, 3, 4, true},
        {"gain, nothing offered", WALL_PARAM_ADD_GAIN, kGain, false, 3, 3, true},
        {"gain, page full", WALL_PARAM_ADD_GAIN, kGain, true, 51, 51, true},
        {"mute offered", WALL_PARAM_ADD_MUTE, kRouting, true, 2, 3, true},
        {"mute, nothing offered", WALL_PARAM_ADD_MUTE, kRouting, false, 2, 2, true},
        {"mute, page full", WALL_PARAM_ADD_MUTE, kRouting, true, 51, 51, true},
        {"gain on a routing page", WALL_PARAM_ADD_GAIN, kRouting, true, 2, 2, false},
        {"mute on a gain page", WALL_PARAM_ADD_MUTE, kGain, true, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePages({kPreset, c.kind, kSource});
        device->SetSelectedPage(1);
        CW3LItemData* page = device->GetPage(1);
        auto* gains = dynamic_cast<CW3LGainChangeItemData*>(page);
        auto* routing = dynamic_cast<CW3LRoutingChangeItemData*>(page);
        // The kind is always gain or routing here, so one of the two casts is non-null.
        std::vector<CItemTarget>& entries = gains ? gains->gains : routing->mutes;
        for (int n = 0; n < c.entriesBefore; ++n)
            entries.push_back(Target(9, 201, 0, n % 8, 0, 0));
        auto& rows = device->GetEditorRows();
        rows.offeredGain.reset();
        rows.offeredMute.reset();
        if (c.offered)
            (c.command == WALL_PARAM_ADD_GAIN ? rows.offeredGain : rows.offeredMute) = Target(7, 301, 0, 5, 0, 0);
        TakeQueue();
        ScopedModalScript modals;
        // A refusal message is scripted only when the page is full and the command applies to it.
        if (c.entriesBefore == 51 && c.sent)
            modals->ExpectMessageBox(IDOK);
        Command(c.command, 1);
        EXPECT_EQ(entries.size(), c.entriesAfter);
        const std::vector<Frame> sentPage = {{DEVCMD_STORE_PRESET, 1}};
        EXPECT_EQ(Frames(), c.sent ? sentPage : std::vector<Frame>());
    }
}

TEST_F(W3LCommandsTest, ACrosspointLowersTheMaximumAndKeepsTheMinimumBelowIt)
{
    struct Case {
        std::int32_t min, max;
        std::int32_t pointKind;
        std::int32_t expectedMin, expectedMax;
    };
    // From these cases: with a crosspoint, -1000..1000 becomes -1000..0. With kind 12, 200..1200
    // becomes -1000..0, and with a crosspoint, 0..1500 becomes -1500..0. -4000..500 keeps its
    // minimum and gets a maximum of 0. A channel target (kind 0) leaves 500..1500 unchanged.
    for (const Case& c : {Case{-1000, 1000, 1, -1000, 0}, Case{200, 1200, 12, -1000, 0}, Case{500, 1500, 0, 500, 1500},
                          Case{-4000, 500, 1, -4000, 0}, Case{0, 1500, 1, -1500, 0}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " kind " << c.pointKind);
        MakePages({kGain});
        device->SetSelectedPage(0);
        auto* page = GainPage(*device, 0);
        page->minGain = c.min;
        page->maxGain = c.max;
        ASSERT_TRUE(device->AddGainTarget(Target(9, 201, c.pointKind, 0, 0, 0)));
        EXPECT_EQ(page->minGain, c.expectedMin);
        EXPECT_EQ(page->maxGain, c.expectedMax);
        EXPECT_LT(page->minGain, page->maxGain);
    }
}

} // namespace
