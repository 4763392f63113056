// The H8Q's panel commands driven through the system's parameter access: what each write does to the model, the
// frames it queues byte for byte (built here from the documented layouts), and the page, pane and user edits that
// must keep the page table packed and every access bit with its user.

#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/CH8QPanes.h"
#include "tests/devices/wall/H8QCommandFixture.h"
#include "tests/devices/wall/H8QFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace h8q_test;

namespace {

// The display fields of the 20-byte display message, in its order.
struct H8QDisplayFields {
    std::int32_t screensaver = 10;
    std::int32_t displayOff = 10;
    std::int32_t orientation = 0;
    // 0xFFFFFFFF is sent as the word -1. A new device reports its bezel colour as -1 too.
    std::uint32_t bezel = 0xFFFFFFFF;
    std::uint8_t follows = 0;
    std::uint8_t dst = 0;
    std::uint8_t zone = 1;
    std::uint8_t bezelOff = 10;
};

// Four 4-byte words and then four single bytes make the 20 bytes that the device test expects of
// every display message.
std::vector<std::uint8_t> H8QDisplayPayload(const H8QDisplayFields& f)
{
    return Bytes()
        .Int(f.screensaver)
        .Int(f.displayOff)
        .Int(f.orientation)
        .Int(std::int32_t(f.bezel))
        .Byte(f.follows)
        .Byte(f.dst)
        .Byte(f.zone)
        .Byte(f.bezelOff)
        .data;
}

// A leading 400 and then one word for each of the 100 pages, in page order. Pages past the end of
// used are zero, so for any input of up to 100 words the payload has the same length.
std::vector<std::uint8_t> H8QPageTablePayload(const std::vector<std::uint32_t>& used)
{
    Bytes b;
    b.Int(400);
    for (int page = 0; page < 100; ++page)
        b.Int(page < int(used.size()) ? std::int32_t(used[std::size_t(page)]) : 0);
    return b.data;
}

// The fixed word 364 and the count are followed by ten entries. Each entry is a 32-byte name field
// and a PIN word. Entries past the count are an empty field and zero, and users past the tenth are
// not written.
std::vector<std::uint8_t> H8QUsersPayload(const std::vector<std::pair<std::string, std::int32_t>>& users)
{
    Bytes b;
    b.Int(364).Int(std::int32_t(users.size()));
    for (std::size_t i = 0; i < 10; ++i) {
        b.Field(i < users.size() ? users[i].first : "", 32);
        b.Int(i < users.size() ? users[i].second : 0);
    }
    return b.data;
}

// Each row is one parameter write. Rows with text go through Text, the others go through Command
// with value. field reads the model back after the write.
struct H8QSettingCase {
    const char* name;
    std::int32_t id;
    std::int32_t value;
    const char* text;
    // Widened to 64 bits, so that signed and unsigned settings can be compared against one
    // expected type.
    std::function<std::int64_t(const CH8QDevice&)> field;
    std::int64_t expected;
    std::int32_t command;              // the one frame expected, 0 for none
    std::vector<std::uint8_t> payload; // its bytes
};

const std::string kH8QName50(50, 'N');
const std::string kH8QName51(51, 'M');
// 48 one-byte characters and one two-byte character: 50 bytes, but the character straddles the
// 49-byte limit that the name frame keeps.
const std::string kH8QName50Accent = std::string(48, 'E') + "\xC3\xA9";

// Counts bytes, not characters, so the accented name measures 50.
std::int64_t H8QNameLength(const CH8QDevice& d)
{
    return std::int64_t(d.GetName().size());
}

// The name frame 113 carries the word 50 and a 50-byte field holding at most 49 bytes of the name.
// The model keeps up to 50, so a 51-character name is cut to 49. A character that would be split
// is dropped from the frame only. Time-outs are clamped to 1..120. -1 read unsigned is huge, so it
// clamps high. The time zone keeps 0x104's low byte, 4. RTC frequency writes clamp to
// 3275889..3277696 and send nothing; only the send parameter queues 174 with the current value.
const H8QSettingCase kH8QSettingCases[] = {
    {"a name of 50 characters stays whole", WALL_PARAM_NAME, 0, kH8QName50.c_str(), H8QNameLength, 50, 113,
     Bytes().Int(50).Field(std::string(49, 'N'), 50).data},
    {"a name of 51 characters is cut to 49", WALL_PARAM_NAME, 0, kH8QName51.c_str(), H8QNameLength, 49, 113,
     Bytes().Int(50).Field(std::string(49, 'M'), 50).data},
    {"a name of 50 bytes ending in a two-byte character is kept whole and sent without it", WALL_PARAM_NAME, 0,
     kH8QName50Accent.c_str(), H8QNameLength, 50, 113, Bytes().Int(50).Field(std::string(48, 'E'), 50).data},
    {"screensaver time-out 200 becomes 120", WALL_PARAM_SCREENSAVER_TIMEOUT, 200, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().screensaverTimeout; }, 120, 138,
     H8QDisplayPayload({.screensaver = 120})},
    {"a negative screensaver time-out, taken unsigned, becomes 120", WALL_PARAM_SCREENSAVER_TIMEOUT, -1, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().screensaverTimeout; }, 120, 138,
     H8QDisplayPayload({.screensaver = 120})},
    {"display-off time-out 0 becomes 1", WALL_PARAM_DISPLAY_OFF_TIMEOUT, 0, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().displayOffTimeout; }, 1, 138,
     H8QDisplayPayload({.displayOff = 1})},
    {"display-off time-out 121 becomes 120", WALL_PARAM_DISPLAY_OFF_TIMEOUT, 121, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().displayOffTimeout; }, 120, 138,
     H8QDisplayPayload({.displayOff = 120})},
    {"bezel-off time-out 200 becomes 120", H8Q_PARAM_BEZEL_OFF_TIMEOUT, 200, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().bezelOffTimeout; }, 120, 138,
     H8QDisplayPayload({.bezelOff = 120})},
    {"the time zone takes the low byte", H8Q_PARAM_TIME_ZONE, 0x104, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().timeZone; }, 4, 138, H8QDisplayPayload({.zone = 4})},
    {"orientation 2", H8Q_PARAM_ORIENTATION_2, 1, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().screenOrientation; }, 2, 138,
     H8QDisplayPayload({.orientation = 2})},
    {"daylight saving on", H8Q_PARAM_DAYLIGHT_SAVING, 1, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().dstEnabled; }, 1, 138, H8QDisplayPayload({.dst = 1})},
    {"the bezel toggle", H8Q_PARAM_BEZEL_FOLLOWS_PANE, 1, nullptr,
     [](const CH8QDevice& d) { return d.GetSettings().bezelFollowsPane; }, 1, 138, H8QDisplayPayload({.follows = 1})},
    {"RTC frequency -1 becomes the top of the range, nothing sent",
     H8Q_PARAM_RTC_FREQUENCY,
     -1,
     nullptr,
     [](const CH8QDevice& d) { return d.GetRtcFrequency(); },
     3277696,
     0,
     {}},
    {"RTC frequency 100 becomes the bottom of the range",
     H8Q_PARAM_RTC_FREQUENCY,
     100,
     nullptr,
     [](const CH8QDevice& d) { return d.GetRtcFrequency(); },
     3275889,
     0,
     {}},
    {"the RTC frequency is sent", H8Q_PARAM_SEND_RTC_FREQUENCY, 1, nullptr,
     [](const CH8QDevice& d) { return d.GetRtcFrequency(); }, 3276800, 174, Bytes().Int(3276800).data},
    {"flash the display's id", WALL_PARAM_FLASH_ID, 1, nullptr, [](const CH8QDevice&) { return 0; }, 0, 112,
     Bytes().Int(0).data},
};

// The command fixture, run once for each row of kH8QSettingCases.
class H8QSettingCommandTest : public H8QCommandTest, public testing::WithParamInterface<H8QSettingCase> {};

TEST_P(H8QSettingCommandTest, ChangesTheModelAndQueuesItsFrame)
{
    const H8QSettingCase& c = GetParam();
    if (c.text)
        Text(c.id, c.text);
    else
        Command(c.id, c.value);
    // The model is checked first. A write that is clamped or refused still has to leave the
    // expected value behind.
    EXPECT_EQ(c.field(*device), c.expected);
    // Takes every frame queued by the write. Each row starts from the fixture, so any frame here
    // came from that one write.
    const std::vector<QueuedDeviceFrame> frames = TakeQueue();
    // A command of 0 marks a write that must queue nothing at all.
    if (c.command == 0) {
        EXPECT_TRUE(frames.empty());
        return;
    }
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, c.command);
    // These are device-wide frames, so none of them carries a page or slot index.
    EXPECT_EQ(frames[0].index, -1);
    EXPECT_EQ(frames[0].payload, c.payload);
}

// Test names may hold only letters, digits and underscores. The name generator keeps only the
// alphanumeric characters of the description, so "orientation 2" becomes "orientation2".
INSTANTIATE_TEST_SUITE_P(Writes, H8QSettingCommandTest, testing::ValuesIn(kH8QSettingCases),
                         [](const testing::TestParamInfo<H8QSettingCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST_F(H8QCommandTest, DeletingPagesKeepsTheTablePackedAndTheSelectionInside)
{
    AddPanes(1);
    // Deleting the only page leaves no selection to move, so the selection stays at 0. The whole
    // table is sent as zeros.
    Command(WALL_PARAM_DELETE_PAGE);
    EXPECT_EQ(device->GetSelectedPage(), 0);
    EXPECT_EQ(device->GetItemCount(), 0);
    EXPECT_EQ(device->GetItem(0), nullptr) << "the deleted pane is gone";
    EXPECT_EQ(OnlyPayload(163), H8QPageTablePayload({}));

    // Five panes alternate kinds 1 and 2, with each pane in the slot of its own page. In PageWord,
    // the first argument is the kind and the second is the slot.
    AddPanes(5);
    const std::vector<std::uint32_t> before = {PageWord(1, 0), PageWord(2, 1), PageWord(1, 2), PageWord(2, 3),
                                               PageWord(1, 4)};
    for (int page = 0; page < 5; ++page)
        ASSERT_EQ(device->GetItemSlotWord(page), before[std::size_t(page)]);
    // With the last page selected, deleting it pulls the selection back to the new last page, 3.
    // The other four words are sent unchanged.
    Command(WALL_PARAM_SELECTED_PAGE, 4);
    Command(WALL_PARAM_DELETE_PAGE);
    EXPECT_EQ(device->GetSelectedPage(), 3);
    EXPECT_EQ(OnlyPayload(163), H8QPageTablePayload({before[0], before[1], before[2], before[3]}));

    // A middle page: the later pages move up, their panes stay in their slots.
    Command(WALL_PARAM_SELECTED_PAGE, 1);
    Command(WALL_PARAM_DELETE_PAGE);
    // The selection stays at 1, which now shows the page that was at 2. Slot 1 is freed, while
    // slot 3 keeps its pane even though its page moved up.
    EXPECT_EQ(device->GetSelectedPage(), 1);
    EXPECT_EQ(OnlyPayload(163), H8QPageTablePayload({before[0], before[2], before[3]}));
    EXPECT_EQ(device->GetItem(1), nullptr);
    EXPECT_NE(device->GetItem(3), nullptr);
}

TEST_F(H8QCommandTest, MovingAPageSwapsItWithAUsedOneOnly)
{
    AddPanes(3);
    // Selecting queues its own frames; they are discarded so that OnlyPayload sees only the move.
    Command(WALL_PARAM_SELECTED_PAGE, 0);
    TakeQueue();
    // Moving page 0 to page 2 swaps their two words, and the selection follows the moved page. For
    // example, {PW(1,0), PW(2,1), PW(1,2)} becomes {PW(1,2), PW(2,1), PW(1,0)}.
    Command(WALL_PARAM_MOVE_PAGE, 2);
    EXPECT_EQ(device->GetSelectedPage(), 2);
    EXPECT_EQ(OnlyPayload(163), H8QPageTablePayload({PageWord(1, 2), PageWord(2, 1), PageWord(1, 0)}));
    // An unused page, or none at all, is no place to move to.
    for (std::int32_t to : {3, 99, 100, -1}) {
        device->SetValue(CParamValue(Param(WALL_PARAM_MOVE_PAGE), to, PVT_INTEGER), true, false);
        EXPECT_EQ(device->GetSelectedPage(), 2);
        EXPECT_EQ(device->GetItemCount(), 3);
    }
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(H8QCommandTest, DeletingAUserTakesItsAccessBitAndMovesTheLaterOnesDown)
{
    for (const char* name : {"Anna", "Ben", "Cleo"})
        device->AddUser(CUserInfo{name, 1000, 0});
    // Access bits sit at bit 8 plus the user index. 0b101 opens the pane to Anna and Cleo, not to
    // Ben.
    device->SetItemSlot(0, PageWord(1, 0, 0b101), h8q::MakePane(1));
    // Selecting 2 first makes the write of 0 a change, so the delete acts on user 0 whatever the
    // fixture had selected.
    Command(H8Q_PARAM_SELECTED_USER, 2);
    Command(H8Q_PARAM_SELECTED_USER, 0);
    Command(H8Q_PARAM_DELETE_USER);
    EXPECT_EQ(device->GetUserName(0), "Ben");
    EXPECT_EQ(device->GetUserName(1), "Cleo");
    EXPECT_EQ(device->GetUser(2), nullptr);
    // Anna's bit goes with her. Cleo's bit moves down from user 2 to user 1, which turns 0b101
    // into 0b10 in the page word.
    EXPECT_EQ(Read(H8Q_PARAM_PAGE_USER_ACCESS, 0, 0), 0);
    EXPECT_EQ(Read(H8Q_PARAM_PAGE_USER_ACCESS, 0, 1), 1);
    EXPECT_EQ(device->GetItemSlotWord(0), PageWord(1, 0, 0b10));
    const auto frames = TakeQueue();
    // Exactly two frames: the users message first, then the page table with the shifted bits.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].payload, H8QUsersPayload({{"Ben", 1000}, {"Cleo", 1000}}));
    EXPECT_EQ(frames[1].payload, H8QPageTablePayload({PageWord(1, 0, 0b10)}));
    EXPECT_EQ(device->GetSelectedUser(), 0);
}

TEST_F(H8QCommandTest, UserNameAndPinEditTheSelectedUser)
{
    Command(H8Q_PARAM_ADD_USER);
    Text(H8Q_PARAM_USER_NAME, "Dora");
    // Leading spaces, the sign and leading zeros are passed over, and reading stops at the first
    // non-digit. So "  +0042x7" gives 42, not 427.
    Text(H8Q_PARAM_USER_PIN, "  +0042x7");
    EXPECT_EQ(*device->GetUser(0), (CUserInfo{"Dora", 42, 0}));
    TakeQueue();
    // A text with no digit leaves the PIN as it was and queues nothing.
    Text(H8Q_PARAM_USER_PIN, "- x");
    EXPECT_EQ(device->GetUser(0)->pin, 42) << "no digit, no change";
    EXPECT_TRUE(TakeQueue().empty());
    // A selected user that does not exist is not edited.
    Command(H8Q_PARAM_SELECTED_USER, 5);
    Text(H8Q_PARAM_USER_NAME, "Ghost");
    Command(H8Q_PARAM_DELETE_USER);
    EXPECT_EQ(device->GetUserCount(), 1);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(H8QCommandTest, AHundredthPageIsRefusedWithTheMaximum)
{
    AddPanes(100);
    EXPECT_EQ(device->GetItemCount(), 100);
    // With all 100 slots taken, the free-slot search returns 100, one past the last slot.
    EXPECT_EQ(device->FindFreeItemSlot(), 100);
    // The script answers the one expected message box with IDOK and records what was asked, so the
    // test can check the text.
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    device->AddPage(H8Q_ADD_IP_COMMAND);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "Maximum number of H8Q pages is 100");
    EXPECT_EQ(device->GetItemCount(), 100);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(H8QCommandTest, ThePaneMenuOffersTheModelsPanesAndAddsTheChosenOne)
{
    struct Case {
        std::int32_t model;
        UINT chosen;
        std::vector<std::string> items;
        std::int32_t kind;
        const char* paneName;
    };
    // The five-item menu offered by models 405 and 407. Model 406 offers only its two OVK items.
    const std::vector<std::string> dsp = {"Add Preset Recall Pane", "Add Gain Change Pane", "Add Routing Change Pane",
                                          "Add Source Select Pane", "Add IP Command Pane"};
    const Case cases[] = {
        {406, 35103, {"Add OVK Gain Change Pane", "Add OVK Source Select Pane"}, 6, "Gain Change"},
        {406, 35104, {"Add OVK Gain Change Pane", "Add OVK Source Select Pane"}, 7, "Source Select"},
        {405, 35063, dsp, 5, "IP Command"},
        {407, 35005, dsp, 3, "Routing Change"},
    };
    // Each case adds its own device under a fresh key, from 20 upward. The parameter address then
    // reaches that device and no earlier one.
    std::int32_t key = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paneName);
        TestH8Q* d = AddDevice(c.model, key);
        // Two users and one pane on page 0 in slot 0. The new pane must therefore land in slot 1
        // on page 1, with bits for both users.
        d->AddUser(CUserInfo{});
        d->AddUser(CUserInfo{});
        d->SetItemSlot(0, PageWord(1, 0), h8q::MakePane(1));
        ScopedModalScript modals;
        // The menu id chosen in each row picks the pane kind and default name in that row.
        modals->ExpectPopupMenu(c.chosen);
        Set(CParamValue(CParamAddress(key++, -1, 0, H8Q_PARAM_ADD_PAGE, 0, 0), 1, PVT_INTEGER));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].menuItems, c.items);
        // The new pane goes to the lowest free slot, on the page after the last, open to both users.
        ASSERT_EQ(d->GetItemCount(), 2);
        EXPECT_EQ(d->GetItemSlotWord(1), PageWord(c.kind, 1, 0b11));
        EXPECT_EQ(d->GetSelectedPage(), 1);
        const CRemoteControlItemData* pane = d->GetItem(1);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetKind(), c.kind);
        EXPECT_EQ(pane->GetName(), c.paneName);
        // All four kinds get the same colour, so the colour of a new pane does not depend on its
        // kind.
        EXPECT_EQ(pane->GetColour().GetARGB(), 0xFF009CBEu);
        std::vector<std::int32_t> commands;
        for (const QueuedDeviceFrame& f : TakeQueue(*d))
            commands.push_back(f.command);
        // The pane's frame goes before the page table that names its slot.
        EXPECT_EQ(commands, (std::vector<std::int32_t>{114, 163}));
    }
}

TEST_F(H8QCommandTest, AStaticAddressMustBeFreeUnlessItIsTheDevicesOwn)
{
    struct Case {
        const char* name;
        std::uint32_t address;
        bool dhcp;
        bool refused;
        std::vector<std::uint8_t> payload;
    };
    const Case cases[] = {
        {"the device's own address", 0xC0A8004D, false, false, {1, 192, 168, 0, 77, 24}},
        {"another device's address", 0xC0A8004E, false, true, {}},
        {"a free address", 0x0A000005, false, false, {1, 10, 0, 0, 5, 24}},
        {"DHCP sends no address or prefix", 0x0A000005, true, false, {0, 0, 0, 0, 0, 0}},
    };
    // A second device holds .78, so that address counts as taken by a connected device.
    AddDevice(405, 9)->SetIPAddress("192.168.0.78");
    device->SetIPAddress("192.168.0.77");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from the same stored address, mode and prefix. A refused apply can
        // then be seen leaving them exactly as they were.
        device->GetSettings().ipMode = 1;
        device->GetSettings().ipAddress = {172, 16, 0, 1};
        device->GetSettings().prefixLength = 12;
        device->SetValue(CParamValue(Param(H8Q_PARAM_IP_ADVANCED), 1, PVT_BOOL), true, false);
        device->SetValue(CParamValue(Param(H8Q_PARAM_DHCP), c.dhcp ? 1 : 0, PVT_BOOL), true, false);
        device->SetValue(CParamValue(Param(H8Q_PARAM_IP_ADDRESS), std::int32_t(c.address), PVT_IPV4), true, false);
        device->SetValue(CParamValue(Param(H8Q_PARAM_SUBNET_PREFIX), 24, PVT_INTEGER), true, false);
        ScopedModalScript modals;
        if (c.refused)
            modals->ExpectMessageBox(IDOK);
        // Only the apply checks the address and queues frame 188. The writes above it only stage
        // the values.
        Command(H8Q_PARAM_APPLY_IP);
        if (c.refused) {
            ASSERT_EQ(modals->Asked().size(), 1u);
            EXPECT_EQ(modals->Asked()[0].text,
                      "This IP is already taken by a connected device. \nPlease Enter a Unique IP");
            EXPECT_EQ(device->GetSettings().ipAddress, (std::array<std::uint8_t, 4>{172, 16, 0, 1}));
            EXPECT_TRUE(TakeQueue().empty());
            continue;
        }
        EXPECT_EQ(OnlyPayload(188), c.payload);
        // After an accepted apply, the stored settings equal what was sent. With DHCP this means
        // mode 0 with a zero address and prefix.
        EXPECT_EQ(device->GetSettings().ipMode, c.payload[0]);
        EXPECT_EQ(device->GetSettings().ipAddress,
                  (std::array<std::uint8_t, 4>{c.payload[1], c.payload[2], c.payload[3], c.payload[4]}));
        EXPECT_EQ(device->GetSettings().prefixLength, c.payload[5]);
    }
}

// A sequence of pane and user additions and deletions, checked after each step against a reference of which
// user may use which pane: the used page words stay packed, each pane is named by exactly one of them, and every
// access bit stays with its user.
TEST_F(H8QCommandTest, EditSequencesKeepTheTablePackedAndTheAccessWithItsUsers)
{
    std::vector<std::string> pages;                     // pane names in page order
    std::vector<std::string> users;                     // user names in slot order
    std::map<std::string, std::set<std::string>> allow; // pane name -> users allowed
    // One counter serves pages and users, so every name is unique across both, for example P0, U1,
    // U2, P3.
    int made = 0;
    // A new pane starts open to every user who exists now, so the reference set copies the current
    // users.
    auto addPage = [&](std::int32_t command) {
        device->AddPage(command);
        const std::string name = "P" + std::to_string(made++);
        Text(WALL_PARAM_PAGE_NAME, name);
        pages.push_back(name);
        allow[name] = std::set<std::string>(users.begin(), users.end());
    };
    // A new user is given access to every existing pane, so the name is added to each reference
    // set.
    auto addUser = [&] {
        Command(H8Q_PARAM_ADD_USER);
        const std::string name = "U" + std::to_string(made++);
        Text(H8Q_PARAM_USER_NAME, name);
        users.push_back(name);
        for (auto& [page, set] : allow)
            set.insert(name);
    };
    auto deleteUser = [&](int u) {
        Command(H8Q_PARAM_SELECTED_USER, u + 100); // a change, whatever was selected
        Command(H8Q_PARAM_SELECTED_USER, u);
        Command(H8Q_PARAM_DELETE_USER);
        for (auto& [page, set] : allow)
            set.erase(users[std::size_t(u)]);
        users.erase(users.begin() + u);
    };
    // The same detour through page plus 100 makes the final select a change before the delete.
    auto deletePage = [&](int page) {
        Command(WALL_PARAM_SELECTED_PAGE, page + 100);
        Command(WALL_PARAM_SELECTED_PAGE, page);
        Command(WALL_PARAM_DELETE_PAGE);
        allow.erase(pages[std::size_t(page)]);
        pages.erase(pages.begin() + page);
    };
    // Flips one bit. If the user is not yet in the page's set, the write sends 1 and the user is
    // added; otherwise it sends 0 and the user is removed.
    auto toggle = [&](int page, int u) {
        const std::string& user = users[std::size_t(u)];
        const bool allowed = allow[pages[std::size_t(page)]].count(user) == 0;
        Command(H8Q_PARAM_PAGE_USER_ACCESS, allowed ? 1 : 0, page, u);
        if (allowed)
            allow[pages[std::size_t(page)]].insert(user);
        else
            allow[pages[std::size_t(page)]].erase(user);
    };
    // Used words must fill pages 0 to count-1, and the rest must be zero. Each used word names a
    // distinct slot whose pane has the word's kind and the page's name. Each set bit must belong
    // to an existing user, and the bits must match the reference.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(device->GetItemCount(), std::int32_t(pages.size()));
        ASSERT_EQ(device->GetUserCount(), std::int32_t(users.size()));
        std::set<std::uint32_t> slots;
        for (int page = 0; page < CH8QDevice::kItemSlots; ++page) {
            const std::uint32_t word = device->GetItemSlotWord(page);
            if (page >= int(pages.size())) {
                EXPECT_EQ(word, 0u) << "page " << page;
                continue;
            }
            EXPECT_TRUE(slots.insert(word >> 24).second) << "a pane named twice";
            const CRemoteControlItemData* pane = device->GetItem(int(word >> 24));
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(pane->GetKind(), std::int32_t(word & 0xFF));
            EXPECT_EQ(pane->GetName(), pages[std::size_t(page)]);
            std::set<std::string> allowed;
            for (int u = 0; u < CH8QDevice::kUsers; ++u)
                if (word >> (8 + u) & 1) {
                    ASSERT_LT(u, int(users.size())) << "an access bit without a user";
                    allowed.insert(users[std::size_t(u)]);
                }
            EXPECT_EQ(allowed, allow[pages[std::size_t(page)]]) << pages[std::size_t(page)];
        }
        // A slot holds a pane exactly when a used word names it, so a deletion can leave no pane
        // behind without a page.
        for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot)
            EXPECT_EQ(device->GetItem(slot) != nullptr, slots.count(std::uint32_t(slot)) == 1) << "slot " << slot;
    };
    // P0 is made before any user exists, so its set starts empty and gains U1 and U2 as they are
    // added.
    addPage(H8Q_ADD_PRESET_RECALL);
    addUser();
    addUser();
    addPage(H8Q_ADD_GAIN_CHANGE);
    check("two pages, two users");
    addUser();
    // Closes P0 to U2. Then P3 is closed to U4, who was opened to it on being added.
    toggle(0, 1);
    toggle(1, 2);
    addPage(H8Q_ADD_IP_COMMAND);
    addPage(H8Q_ADD_SOURCE_SELECT);
    check("four pages, three users, two toggled");
    // Deleting U2 must move U4's bit from user 2 down to user 1 on every page.
    deleteUser(1);
    check("the middle user deleted");
    // The routing pane may reuse the slot freed by P3, but its page goes last, after P6.
    deletePage(1);
    addPage(H8Q_ADD_ROUTING_CHANGE);
    check("a page deleted, its slot taken again");
    addUser();
    addUser();
    // Pages are now P0, P5, P6 and P7, and users are U1, U4, U8 and U9. This closes P7 to U9
    // before the first user and page go.
    toggle(3, 3);
    deleteUser(0);
    deletePage(0);
    check("the first user and page deleted");
    deleteUser(int(users.size()) - 1);
    deletePage(int(pages.size()) - 1);
    check("the last user and page deleted");
}

TEST_F(H8QCommandTest, TheBezelColourComesFromTheColourDialog)
{
    {
        ScopedModalScript modals;
        modals->ExpectColour(0x00CC8844);
        // The dialog value 0x00CC8844 is stored with its three low bytes reversed and the top byte
        // set, as 0xFF4488CC. The display message carries the stored value.
        Command(H8Q_PARAM_BEZEL_COLOUR, 0);
    }
    EXPECT_EQ(device->GetSettings().bezelColour, 0xFF4488CCu);
    EXPECT_EQ(OnlyPayload(138), H8QDisplayPayload({.bezel = 0xFF4488CC}));
    {
        ScopedModalScript modals;
        // A cancelled dialog leaves the colour unchanged and queues nothing.
        modals->ExpectColour(std::nullopt);
        Command(H8Q_PARAM_BEZEL_COLOUR, 0);
    }
    EXPECT_EQ(device->GetSettings().bezelColour, 0xFF4488CCu);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(H8QCommandTest, APaneDrivesOnlyDevicesOfTheSystem)
{
    // The sample puts kind page+1 on each of pages 0 to 6.
    FillSample(*device);
    // The sample panes name kMacA and kMacB; only kMacA is in the system. Unbound targets (all-zero MAC) pass.
    CCoreTestAccess::AddDevice(core, std::make_unique<TestH8Q>(&core, 405, 40, "A", Mac(kMacA)));
    // With only kMacA present, the panes on pages 0, 1 and 3 still lack the device with kMacB.
    // Once it is added, every page passes.
    const bool expected[] = {false, false, true, false, true, true, true};
    for (int page = 0; page < 7; ++page)
        EXPECT_EQ(device->AreItemDevicesPresent(page), expected[page]) << "kind " << page + 1;
    CCoreTestAccess::AddDevice(core, std::make_unique<TestH8Q>(&core, 405, 41, "B", Mac(kMacB)));
    for (int page = 0; page < 7; ++page)
        EXPECT_TRUE(device->AreItemDevicesPresent(page)) << "kind " << page + 1;
}

TEST_F(H8QCommandTest, PasteTakesWhatItSendsAndKeepsTheControllersOwnFields)
{
    // Without a copy nothing happens.
    device->OnContextCommand(2, 0);
    // With no copy taken, the paste queues nothing.
    EXPECT_TRUE(TakeQueue().empty());

    TestH8Q* source = AddDevice(405, 9);
    FillSample(*source);
    // A non-zero lock word on the source. The pasted device must not be locked by it.
    source->GetSettings().lockWord = 1234;
    source->OnContextCommand(1, 0);
    // The copy is of the moment: later edits of the source do not reach the paste.
    source->GetSettings().screensaverTimeout = 99;

    // The target's own fields are given values unlike the source's, so that the paste visibly
    // keeps each one.
    CH8QSettings& own = device->GetSettings();
    own.SetName("Target");
    own.mac = {0x02, 0, 0, 0, 0, 0x42};
    own.macPadding = {7, 8};
    own.firmwareVersion = 0x0203;
    own.lockWord = 0;
    own.permissionWord = 0x11;
    own.ipMode = 0;
    own.keptWords = {1, 2, 3};
    const CH8QSettings before = own;
    // Old content that the paste must replace: a user and panes in slots 0 and 50, with page 0
    // naming slot 50.
    device->AddUser(CUserInfo{"Old", 1, 0});
    device->SetItemSlot(0, PageWord(5, 50), h8q::MakePane(5));
    device->SetItemSlot(50, 0, h8q::MakePane(5));
    device->OnContextCommand(2, 0);

    CH8QSettings expected = before;
    const CH8QSettings& from = source->GetSettings();
    // 30 is the sample's value at the moment of the copy, not the 99 written afterwards. The other
    // display fields come from the source.
    expected.screensaverTimeout = 30;
    expected.displayOffTimeout = from.displayOffTimeout;
    expected.screenOrientation = from.screenOrientation;
    expected.bezelColour = from.bezelColour;
    expected.bezelFollowsPane = from.bezelFollowsPane;
    expected.dstEnabled = from.dstEnabled;
    expected.timeZone = from.timeZone;
    expected.bezelOffTimeout = from.bezelOffTimeout;
    EXPECT_EQ(device->GetSettings(), expected);
    // The lock word stays the target's own, 0, so the paste leaves the device unlocked.
    EXPECT_FALSE(device->IsLocked());
    for (int page = 0; page < CH8QDevice::kItemSlots; ++page)
        EXPECT_EQ(device->GetItemSlotWord(page), source->GetItemSlotWord(page));
    // Each pane must encode the same as the source's pane, yet be a separate object held by the
    // target.
    for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot) {
        const CRemoteControlItemData* pasted = device->GetItem(slot);
        const CRemoteControlItemData* copied = source->GetItem(slot);
        ASSERT_EQ(pasted != nullptr, copied != nullptr) << slot;
        if (pasted) {
            EXPECT_EQ(h8q::EncodePane(slot, *pasted), h8q::EncodePane(slot, *copied)) << slot;
        }
        EXPECT_NE(pasted != nullptr && pasted == copied, true) << "a pane of its own";
    }
    // The users are replaced, not appended: "Old" is gone and exactly the source's two remain.
    ASSERT_EQ(device->GetUserCount(), 2);
    EXPECT_EQ(*device->GetUser(1), *source->GetUser(1));
    EXPECT_EQ(device->GetTimedPreset(0).presets, source->GetTimedPreset(0).presets);
    EXPECT_EQ(device->GetSelectedPage(), 0);
    // The display message, the seven panes, the page table, the users, ten timed presets and then
    // the schedules. No name frame is sent, because the target keeps its name.
    std::vector<std::int32_t> expectedCommands = {138, 114, 114, 114, 114, 114, 114, 114, 163, 165};
    expectedCommands.insert(expectedCommands.end(), 10, 173);
    expectedCommands.push_back(171);
    EXPECT_EQ(Commands(), expectedCommands);
}

} // namespace
