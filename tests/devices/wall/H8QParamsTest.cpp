// The H8Q's device-level parameters read and written through the system's parameter access: every write reads
// back as written, so the model drops a write that changes nothing; the reads that name nothing are empty; the
// text forms and the editability rules.

#include "tests/devices/wall/H8QCommandFixture.h"
#include "tests/devices/wall/H8QFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace h8q_test;

namespace {

// The sample device is filled and its send queue drained in the constructor, so each test starts
// with nothing pending and sees only what it causes itself.
class H8QParamsTest : public H8QCommandTest {
public:
    H8QParamsTest()
    {
        FillSample(*device);
        TakeQueue();
    }
    // Selects the page and returns its pane as the given type. The caller must name the type the
    // sample actually puts on that page.
    template <class Pane>
    Pane& PaneOfPage(int page)
    {
        device->SetSelectedPage(page);
        return *dynamic_cast<Pane*>(device->GetSelectedPane());
    }
};

TEST_F(H8QParamsTest, EachWriteReadsBackAndAnEqualWriteIsDropped)
{
    struct Case {
        const char* name;
        std::int32_t id;
        std::int32_t sub;
        std::int32_t extra;
        std::int32_t value;
        const char* text; // a text write when set
    };
    // Each value differs from the sample's current one. Bezel-follows is written as 0, so the test
    // also shows that writing it is not a blind flip.
    const Case cases[] = {
        {"device name", WALL_PARAM_NAME, 0, 0, 0, "Foyer"},
        {"selected page", WALL_PARAM_SELECTED_PAGE, 0, 0, 4, nullptr},
        {"screensaver time-out", WALL_PARAM_SCREENSAVER_TIMEOUT, 0, 0, 45, nullptr},
        {"display-off time-out", WALL_PARAM_DISPLAY_OFF_TIMEOUT, 0, 0, 60, nullptr},
        {"selected user", H8Q_PARAM_SELECTED_USER, 0, 0, 1, nullptr},
        {"orientation 1", H8Q_PARAM_ORIENTATION_1, 0, 0, 1, nullptr},
        {"orientation 0", H8Q_PARAM_ORIENTATION_0, 0, 0, 1, nullptr},
        {"page access of user 0 on page 1", H8Q_PARAM_PAGE_USER_ACCESS, 1, 0, 1, nullptr},
        {"page access taken away", H8Q_PARAM_PAGE_USER_ACCESS, 0, 0, 0, nullptr},
        {"bezel follows the pane (a toggle)", H8Q_PARAM_BEZEL_FOLLOWS_PANE, 0, 0, 0, nullptr},
        {"RTC frequency", H8Q_PARAM_RTC_FREQUENCY, 0, 0, 3276000, nullptr},
        {"daylight saving", H8Q_PARAM_DAYLIGHT_SAVING, 0, 0, 0, nullptr},
        {"time zone", H8Q_PARAM_TIME_ZONE, 0, 0, 5, nullptr},
        {"bezel-off time-out", H8Q_PARAM_BEZEL_OFF_TIMEOUT, 0, 0, 30, nullptr},
        {"network editor", H8Q_PARAM_IP_ADVANCED, 0, 0, 1, nullptr},
        {"DHCP", H8Q_PARAM_DHCP, 0, 0, 1, nullptr},
        {"subnet prefix", H8Q_PARAM_SUBNET_PREFIX, 0, 0, 16, nullptr},
        {"address in the editor", H8Q_PARAM_IP_ADDRESS, 0, 0, std::int32_t(0xC0A80105), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address and prefix are written only while the network editor is open, so it is
        // opened before those cases.
        if (c.id == H8Q_PARAM_IP_ADDRESS || c.id == H8Q_PARAM_SUBNET_PREFIX)
            Command(H8Q_PARAM_IP_ADVANCED, 1);
        const CParamAddress address = Param(c.id, c.sub, c.extra);
        const CParamValue value = c.text ? CParamValue(address, c.text) : CParamValue(address, c.value, PVT_INTEGER);
        // The first write must change the value, otherwise the dropped second write below would
        // prove nothing.
        ASSERT_NE(Get(address).GetInt() == c.value && Get(address).GetText() == (c.text ? c.text : ""), true)
            << "the write must change something";
        Set(value);
        EXPECT_EQ(Get(address).GetInt(), c.value);
        if (c.text) {
            EXPECT_EQ(Get(address).GetText(), c.text);
        }
        // Both the device queue and the window's record are drained, so anything found next comes
        // only from the repeated write.
        TakeQueue();
        window.Take();
        Set(value);
        // A write equal to the current value sends nothing to the device and raises nothing in the
        // window.
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_TRUE(window.Take().empty());
        EXPECT_EQ(Get(address).GetInt(), c.value) << "the toggle must not toggle back";
    }
}

TEST_F(H8QParamsTest, ReadsThatNameNothingAreEmpty)
{
    struct Case {
        const char* name;
        std::function<void(CH8QDevice&)> arrange;
        CParamAddress address;
    };
    // A shorthand for Param, so that the case table can name addresses with sub and extra
    // defaulting to 0.
    const auto param = [this](std::int32_t id, std::int32_t sub = 0, std::int32_t extra = 0) {
        return Param(id, sub, extra);
    };
    const Case cases[] = {
        {"a gain read on a preset pane", [](CH8QDevice& d) { d.SetSelectedPage(0); }, param(WALL_PARAM_GAIN_MAX)},
        {"an IP command read on a gain pane", [](CH8QDevice& d) { d.SetSelectedPage(1); }, param(H8Q_PARAM_IPCMD_PORT)},
        {"a gain read with the selected page past the used ones", [](CH8QDevice& d) { d.SetSelectedPage(7); },
         param(WALL_PARAM_GAIN_STEP)},
        {"a mute row past its list", [](CH8QDevice& d) { d.SetSelectedPage(2); }, param(WALL_PARAM_MUTE_STATE, 99)},
        {"an IP command button past the three", [](CH8QDevice& d) { d.SetSelectedPage(4); },
         param(H8Q_PARAM_IPCMD_NAME, 3)},
        {"an OVK gain row past its list", [](CH8QDevice& d) { d.SetSelectedPage(5); },
         param(H8Q_PARAM_OVK_GAIN_TARGETS, 99)},
        {"an OVK gain text of extra 2", [](CH8QDevice& d) { d.SetSelectedPage(5); },
         param(H8Q_PARAM_OVK_GAIN_TARGETS, 0, 2)},
        {"a page name past the used pages", [](CH8QDevice&) {}, param(WALL_PARAM_PAGE_NAME_AT, 7)},
        {"the access of user 10", [](CH8QDevice&) {}, param(H8Q_PARAM_PAGE_USER_ACCESS, 0, 10)},
        {"the access of user 17, a bit of the pane slot", [](CH8QDevice&) {}, param(H8Q_PARAM_PAGE_USER_ACCESS, 0, 17)},
        {"a timed preset row past the ten", [](CH8QDevice&) {}, param(H8Q_PARAM_TIMED_PRESET_NAME_AT, 10)},
        {"an id with no read", [](CH8QDevice&) {}, param(WALL_PARAM_DELETE_PAGE)},
        {"an id past the H8Q's", [](CH8QDevice&) {}, param(128)},
        {"word 1 not -1", [](CH8QDevice&) {}, CParamAddress(kKey, 0, 0, WALL_PARAM_NAME, 0, 0)},
        {"a gain read with no pages",
         [](CH8QDevice& d) {
             // Writing a zero word and no pane into every slot leaves the device with no pages at
             // all.
             for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot)
                 d.SetItemSlot(slot, 0, nullptr);
             d.SetSelectedPage(0);
         },
         param(WALL_PARAM_GAIN_MIN)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*device);
        // An empty read has type PVT_NONE, integer 0, empty text and an address whose parameter id
        // is 0, whatever the reason it named nothing.
        const CParamValue read = device->GetValue(c.address);
        EXPECT_EQ(read.GetType(), PVT_NONE);
        EXPECT_EQ(read.GetInt(), 0);
        EXPECT_EQ(read.GetText(), "");
        EXPECT_EQ(read.GetAddress().GetParamId(), 0);
    }
    // The same malformed address, word 1 of 0 rather than -1, is also not editable.
    EXPECT_FALSE(device->IsParamEditable(CParamAddress(kKey, 0, 0, WALL_PARAM_NAME, 0, 0)));
}

TEST_F(H8QParamsTest, PaneValuesReadInTheirTextForms)
{
    auto& ip = PaneOfPage<CH8QIPCommandItemData>(4);
    CIPCommandButton& button = ip.buttons[1];
    button.format = CIPCommandButton::FormatHex;
    button.command[0] = 1;
    button.command[1] = 171;
    button.command[2] = 32;
    button.commandLength = 3;
    // In hex form each byte reads as two upper-case digits followed by a space, the last one
    // included: 1, 171, 32 gives "01 AB 20 ".
    EXPECT_EQ(Get(Param(H8Q_PARAM_IPCMD_COMMAND, 1)).GetText(), "01 AB 20 ");
    button.commandLength = 0;
    // A command of no bytes still reads as a string, whose text is empty.
    EXPECT_EQ(Get(Param(H8Q_PARAM_IPCMD_COMMAND, 1)).GetType(), PVT_STRING) << "no bytes read as the empty text";
    button.format = CIPCommandButton::FormatAscii;
    const std::string ascii = "ab\r\n";
    std::copy(ascii.begin(), ascii.end(), button.command.begin());
    button.commandLength = 4;
    // In ASCII form carriage return and line feed read as the escapes \r and \n, so the 4 bytes
    // "ab\r\n" read as 8 characters.
    EXPECT_EQ(Get(Param(H8Q_PARAM_IPCMD_COMMAND, 1)).GetText(), "ab\\r\\n");
    button.format = 2;
    // A format of 2 is neither hex nor ASCII, and the read names nothing.
    EXPECT_EQ(Get(Param(H8Q_PARAM_IPCMD_COMMAND, 1)).GetType(), PVT_NONE);

    auto& source = PaneOfPage<CH8QOVKSourceSelectItemData>(6);
    ASSERT_FALSE(source.states.empty());
    // Each target is a MAC, four address bytes and two numbers. Extra 0 reads the address, extra 1
    // the MAC, extra 2 the first number and extra 3 a channel text taken from the second number.
    source.states[0].targets = {{Mac(kMacA), {10, 0, 0, 7}, 3, 9}, {Mac(kMacB), {}, 4, 23}, {Mac(kMacB), {}, 4, 24}};
    EXPECT_EQ(Get(Param(H8Q_PARAM_OVK_STATE_TARGETS, 0, 0)).GetText(), "10:0:0:7");
    EXPECT_EQ(Get(Param(H8Q_PARAM_OVK_STATE_TARGETS, 0, 1)).GetText(), "02:11:22:33:44:55");
    EXPECT_EQ(Get(Param(H8Q_PARAM_OVK_STATE_TARGETS, 0, 2)).GetText(), "3");
    EXPECT_EQ(Get(Param(H8Q_PARAM_OVK_STATE_TARGETS, 0, 3)).GetText(), "Analog 3 + 4");
    EXPECT_EQ(Get(Param(H8Q_PARAM_OVK_STATE_TARGETS, 1, 3)).GetText(), "Dante 7 + 8");
    // A second number of 24 reads as empty text, while 9 and 23 give the names above.
    EXPECT_EQ(Get(Param(H8Q_PARAM_OVK_STATE_TARGETS, 2, 3)).GetText(), "");
    // The data read packs the address with its first byte highest: 10, 0, 0, 7 gives 0x0A000007.
    EXPECT_EQ(Get(Param(H8Q_PARAM_OVK_STATE_TARGET_DATA, 0, 0)).GetInt(), 0x0A000007);

    auto& gain = PaneOfPage<CH8QGainChangeItemData>(1);
    gain.step = 0;
    // A stored step of 0 reads as 10, while any other step reads as stored.
    EXPECT_EQ(Read(WALL_PARAM_GAIN_STEP), 10);
    gain.step = 50;
    EXPECT_EQ(Read(WALL_PARAM_GAIN_STEP), 50);
    // The timed-preset count reads 10 here, matching the ten rows the empty-read cases stop at.
    EXPECT_EQ(Read(H8Q_PARAM_TIMED_PRESET_COUNT), 10);
}

TEST_F(H8QParamsTest, TheNetworkAddressReadsTheDevicesTextUntilTheEditorOpens)
{
    EXPECT_EQ(Get(Param(H8Q_PARAM_IP_ADDRESS)).GetType(), PVT_IPV4);
    // Before the editor opens, the address is typed IPv4 and reads 0 until the device has an
    // address text.
    EXPECT_EQ(Read(H8Q_PARAM_IP_ADDRESS), 0);
    device->SetIPAddress("10.1.2.3");
    EXPECT_EQ(Get(Param(H8Q_PARAM_IP_ADDRESS)).GetText(), "10.1.2.3");
    // The editor starts from the settings; an address of 0.0.0.0 there takes the device's with a 16-bit prefix.
    device->GetSettings().ipAddress = {};
    Command(H8Q_PARAM_IP_ADVANCED, 1);
    EXPECT_EQ(Get(Param(H8Q_PARAM_IP_ADDRESS)).GetType(), PVT_IPV4);
    EXPECT_EQ(std::uint32_t(Read(H8Q_PARAM_IP_ADDRESS)), 0x0A010203u);
    EXPECT_EQ(Read(H8Q_PARAM_SUBNET_PREFIX), 16);
}

TEST_F(H8QParamsTest, EditabilityFollowsTheButtonTheDaylightSavingAndTheNetworkEditor)
{
    auto& ip = PaneOfPage<CH8QIPCommandItemData>(4);
    ip.buttons[0].enabled = 0;
    ip.buttons[1].enabled = 1;
    // These ids are the IP command button's fields. Each follows its button's enabled byte: button
    // 0, disabled, is locked and button 1 is editable.
    for (std::int32_t id : {65, 66, 67, 68, 69, 73}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(device->IsParamEditable(Param(id, 0)));
        EXPECT_TRUE(device->IsParamEditable(Param(id, 1)));
    }
    // The enable switch itself stays editable, so a disabled button can be turned back on.
    EXPECT_TRUE(device->IsParamEditable(Param(H8Q_PARAM_IPCMD_ENABLE, 0)));
    device->SetSelectedPage(1);
    // When the selected pane is not an IP command pane the button rule does not apply, and the
    // field is editable.
    EXPECT_TRUE(device->IsParamEditable(Param(H8Q_PARAM_IPCMD_NAME, 0))) << "no IP command pane selected";

    device->GetSettings().dstEnabled = 0;
    // The time zone is editable only while daylight saving is on.
    EXPECT_FALSE(device->IsParamEditable(Param(H8Q_PARAM_TIME_ZONE)));
    device->GetSettings().dstEnabled = 1;
    EXPECT_TRUE(device->IsParamEditable(Param(H8Q_PARAM_TIME_ZONE)));

    struct Case {
        bool advanced;
        bool online;
        bool fixed;
        bool dhcpAndApply;
        bool addressAndPrefix;
    };
    // Each row gives editor open, online and fixed address, then the expected editability. DHCP
    // and apply need the editor open and the device online; address and prefix also need a fixed
    // address.
    const Case cases[] = {
        {false, true, true, false, false},
        {true, false, true, false, false},
        {true, true, false, true, false},
        {true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.advanced << c.online << c.fixed);
        // Both writes are made while connected, and the case's online state is set only after
        // them.
        device->SetConnected(true);
        device->SetValue(CParamValue(Param(H8Q_PARAM_IP_ADVANCED), c.advanced ? 1 : 0, PVT_BOOL), true, false);
        // A fixed address is written as DHCP 0.
        device->SetValue(CParamValue(Param(H8Q_PARAM_DHCP), c.fixed ? 0 : 1, PVT_BOOL), true, false);
        device->SetConnected(c.online);
        EXPECT_EQ(device->IsParamEditable(Param(H8Q_PARAM_DHCP)), c.dhcpAndApply);
        EXPECT_EQ(device->IsParamEditable(Param(H8Q_PARAM_APPLY_IP)), c.dhcpAndApply);
        EXPECT_EQ(device->IsParamEditable(Param(H8Q_PARAM_IP_ADDRESS)), c.addressAndPrefix);
        EXPECT_EQ(device->IsParamEditable(Param(H8Q_PARAM_SUBNET_PREFIX)), c.addressAndPrefix);
    }
}

} // namespace
