// Where the H8Q panel places every control: the header, the tabs' columns, the Settings and Timed Presets pages
// and the seven pane editors, at 96 and 144 dpi, with the firmware button, the network editor, each model's logo
// and odd client sizes moving what they move.

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "controls/CImageControl.h"
#include "controls/CTextControl.h"
#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "devices/wall/panel/CH8QTimedPresetListControl.h"
#include "devices/wall/panel/CH8QUserListControl.h"
#include "panels/CSourceSelectListControl.h"
#include "tests/devices/wall/H8QPanelFixture.h"

#include <gtest/gtest.h>

using Group = CH8QControlPanel::Group;

namespace {

// One control's expected rectangle at 96 and at 144 dpi, with a short name that failure messages
// carry. Both rectangles are listed because the 144 dpi one is not the 96 dpi one times 1.5:
// "tabT" starts at 96 but at 143, not 144, since the layout scales each offset and size on its own
// and rounds each.
struct H8QPlaced {
    const char* name;
    const CBaseControl* control;
    CIntRect at96;
    CIntRect at144;
};

// Model 405 (logo 100 x 56) in a client of 840 x 700 (1260 x 1050 at 144 dpi), firmware button hidden, network
// editor closed.
std::vector<H8QPlaced> H8QGoldenRects(const CH8QControlPanel& p)
{
    // Controls on different tabs or panes share rectangles: "users" and "pages" both start at (11,
    // 180), and "SDT" takes "FW"'s slot while the firmware button is hidden. Worked numbers: the
    // logo spans 6 to 106, and the name starts 5 further at 111. The name ends at 779, which is
    // 840 - 61, leaving room for "ID" from 784 to 834. The right column ends at 829, which is 840
    // - 11, and the lower lists end at 689, which is 700 - 11.
    return {
        {"logo", p.Logo(), {6, 6, 106, 62}, {9, 9, 159, 93}},
        {"name", p.NameField(), {111, 6, 779, 31}, {166, 9, 1169, 46}},
        {"ID", p.IdButton(), {784, 6, 834, 26}, {1176, 9, 1251, 39}},
        {"FW", p.UpgradeButton(), {659, 36, 779, 56}, {989, 53, 1169, 83}},
        {"SDT", p.SetTimeButton(), {659, 36, 779, 56}, {989, 53, 1169, 83}},
        {"EVE", p.EveButton(), {529, 36, 649, 56}, {794, 53, 974, 83}},
        {"RTC", p.RtcButton(), {399, 36, 519, 56}, {599, 53, 779, 83}},
        {"RTCfield", p.RtcField(), {399, 61, 519, 76}, {599, 90, 779, 112}},
        {"tabP", p.TabButton(0), {11, 80, 91, 100}, {16, 120, 136, 150}},
        {"tabT", p.TabButton(1), {96, 80, 176, 100}, {143, 120, 263, 150}},
        {"tabS", p.TabButton(2), {181, 80, 261, 100}, {270, 120, 390, 150}},
        {"users", p.UserList(), {11, 180, 311, 250}, {16, 270, 466, 375}},
        {"adduser", p.AddUserButton(), {81, 145, 101, 165}, {121, 218, 151, 248}},
        {"deluser", p.DeleteUserButton(), {106, 145, 126, 165}, {158, 218, 188, 248}},
        {"pages", p.PageList(), {11, 180, 311, 460}, {16, 270, 466, 690}},
        {"addpane", p.AddPageButton(), {81, 155, 101, 175}, {121, 233, 151, 263}},
        {"delpane", p.DeletePageButton(), {106, 155, 126, 175}, {158, 233, 188, 263}},
        {"timed", p.TimedPresetList(), {11, 180, 311, 380}, {16, 270, 466, 570}},
        {"or0", p.OrientationButton(0), {131, 270, 161, 300}, {196, 405, 241, 450}},
        {"or1", p.OrientationButton(1), {166, 270, 196, 300}, {248, 405, 293, 450}},
        {"or2", p.OrientationButton(2), {201, 270, 231, 300}, {300, 405, 345, 450}},
        {"saver", p.ScreensaverField(), {191, 310, 241, 325}, {286, 464, 361, 486}},
        {"dispoff", p.DisplayOffField(), {191, 330, 241, 345}, {286, 493, 361, 515}},
        {"bezeloff", p.BezelOffField(), {191, 350, 241, 365}, {286, 522, 361, 544}},
        {"follows", p.BezelFollowsBox(), {11, 370, 206, 385}, {16, 551, 308, 573}},
        {"bezelcol", p.BezelColourButton(), {191, 390, 221, 410}, {286, 580, 331, 610}},
        {"EDS", p.DaylightBox(), {11, 415, 206, 430}, {16, 617, 308, 639}},
        {"region", p.RegionBox(), {226, 415, 376, 430}, {338, 617, 563, 639}},
        {"setsaver", p.ScreensaverButton(), {11, 530, 131, 550}, {16, 789, 196, 819}},
        {"setlogo", p.LogoButton(), {11, 560, 131, 580}, {16, 834, 196, 864}},
        {"lock", p.LockButton(), {11, 590, 131, 610}, {16, 879, 196, 909}},
        {"IP", p.IpField(), {31, 480, 131, 495}, {46, 714, 196, 736}},
        {"adv", p.AdvancedButton(), {181, 480, 231, 495}, {271, 714, 346, 736}},
        {"dhcp", p.DhcpBox(), {56, 498, 66, 508}, {83, 740, 98, 755}},
        {"subnet", p.SubnetField(), {86, 511, 131, 526}, {128, 759, 196, 781}},
        {"apply", p.ApplyButton(), {181, 500, 231, 515}, {271, 743, 346, 765}},
        {"colour", p.PaneColourButton(Group::Preset), {411, 120, 441, 140}, {616, 180, 661, 210}},
        {"recalled", p.PresetsRecalled(), {331, 160, 829, 310}, {496, 240, 1244, 465}},
        {"addp", p.AddPresetButton(), {515, 315, 575, 339}, {773, 472, 863, 508}},
        {"remp", p.RemovePresetButton(), {585, 315, 645, 339}, {877, 472, 967, 508}},
        {"available", p.PresetsAvailable(), {331, 344, 829, 689}, {496, 515, 1244, 1034}},
        {"min", p.MinGainField(), {391, 150, 441, 165}, {586, 225, 661, 247}},
        {"max", p.MaxGainField(), {506, 150, 556, 165}, {758, 225, 833, 247}},
        {"inc", p.StepBox(), {621, 150, 671, 165}, {930, 225, 1005, 247}},
        {"offset", p.OffsetField(), {761, 150, 811, 165}, {1140, 225, 1215, 247}},
        {"pct", p.PercentBox(), {336, 175, 536, 190}, {503, 262, 803, 284}},
        {"minmutes", p.MinMutesBox(), {336, 200, 536, 215}, {503, 299, 803, 321}},
        {"gains", p.GainsChanged(), {331, 255, 829, 355}, {496, 381, 1244, 531}},
        {"addg", p.AddGainButton(), {515, 360, 575, 384}, {773, 538, 863, 574}},
        {"remg", p.RemoveGainButton(), {585, 360, 645, 384}, {877, 538, 967, 574}},
        {"gaintree", p.GainsTree(), {331, 389, 829, 689}, {496, 581, 1244, 1034}},
        {"ovkinc", p.OVKStepBox(), {336, 150, 386, 165}, {503, 225, 578, 247}},
        {"ovkoff", p.OVKOffsetField(), {476, 150, 526, 165}, {713, 225, 788, 247}},
        {"ovkpct", p.OVKPercentBox(), {336, 175, 536, 190}, {503, 262, 803, 284}},
        {"subzone", p.OVKSubzoneBox(), {336, 200, 536, 215}, {503, 299, 803, 321}},
        {"ovkgaintargets", p.OVKGainTargets(), {331, 285, 829, 689}, {496, 426, 1244, 1034}},
        {"ovkstates", p.OVKStates(), {331, 170, 481, 245}, {496, 255, 721, 367}},
        {"ovkstatetargets", p.OVKStateTargets(), {331, 285, 829, 689}, {496, 426, 1244, 1034}},
        {"ovkplus", p.AddOVKGainTargetButton(), {331, 240, 351, 260}, {496, 359, 526, 389}},
        {"ovkminus", p.RemoveOVKGainTargetButton(), {356, 240, 376, 260}, {533, 359, 563, 389}},
        {"mutes", p.MutesChanged(), {331, 165, 829, 265}, {496, 247, 1244, 397}},
        {"addm", p.AddMuteButton(), {515, 270, 575, 294}, {773, 404, 863, 440}},
        {"remm", p.RemoveMuteButton(), {585, 270, 645, 294}, {877, 404, 967, 440}},
        {"mutetree", p.MutesTree(), {331, 299, 829, 689}, {496, 447, 1244, 1034}},
        {"outputs", p.Outputs(), {331, 165, 555, 265}, {496, 247, 833, 397}},
        {"outavail", p.OutputsAvailable(), {605, 165, 829, 265}, {907, 247, 1244, 397}},
        {"<<", p.AddOutputButton(), {560, 190, 600, 210}, {840, 285, 900, 315}},
        {">>", p.RemoveOutputButton(), {560, 220, 600, 240}, {840, 329, 900, 359}},
        {"states", p.States(), {331, 295, 481, 395}, {496, 442, 721, 592}},
        {"addstate", p.AddStateButton(), {486, 320, 526, 340}, {728, 480, 788, 510}},
        {"delstate", p.RemoveStateButton(), {486, 350, 526, 370}, {728, 524, 788, 554}},
        {"enabled", p.SourcesEnabled(), {331, 415, 829, 495}, {496, 622, 1244, 742}},
        {"adds", p.AddSourceButton(), {515, 500, 575, 524}, {773, 749, 863, 785}},
        {"rems", p.RemoveSourceButton(), {585, 500, 645, 524}, {877, 749, 967, 785}},
        {"srcavail", p.SourcesAvailable(), {331, 529, 829, 689}, {496, 792, 1244, 1034}},
        {"ovkaddstate", p.AddOVKStateButton(), {486, 182, 526, 202}, {728, 274, 788, 304}},
        {"ovkdelstate", p.RemoveOVKStateButton(), {486, 212, 526, 232}, {728, 318, 788, 348}},
        {"ovktplus", p.AddOVKStateTargetButton(), {784, 260, 804, 280}, {1177, 389, 1207, 419}},
        {"ovktminus", p.RemoveOVKStateTargetButton(), {809, 260, 829, 280}, {1214, 389, 1244, 419}},
        {"name0", p.ButtonNameField(0), {331, 170, 381, 185}, {496, 255, 571, 277}},
        {"enable0", p.EnableBox(0), {401, 170, 551, 185}, {601, 255, 826, 277}},
        {"format0", p.FormatBox(0), {376, 205, 426, 220}, {563, 307, 638, 329}},
        {"proto0", p.ProtocolBox(0), {486, 205, 536, 220}, {728, 307, 803, 329}},
        {"addr0", p.AddressField(0), {616, 205, 696, 220}, {923, 307, 1043, 329}},
        {"port0", p.PortField(0), {741, 205, 791, 220}, {1110, 307, 1185, 329}},
        {"cmd0", p.CommandField(0), {331, 250, 829, 265}, {496, 374, 1244, 396}},
        {"name1", p.ButtonNameField(1), {331, 305, 381, 320}, {496, 457, 571, 479}},
        {"enable1", p.EnableBox(1), {401, 305, 551, 320}, {601, 457, 826, 479}},
        {"format1", p.FormatBox(1), {376, 340, 426, 355}, {563, 509, 638, 531}},
        {"proto1", p.ProtocolBox(1), {486, 340, 536, 355}, {728, 509, 803, 531}},
        {"addr1", p.AddressField(1), {616, 340, 696, 355}, {923, 509, 1043, 531}},
        {"port1", p.PortField(1), {741, 340, 791, 355}, {1110, 509, 1185, 531}},
        {"cmd1", p.CommandField(1), {331, 385, 829, 400}, {496, 576, 1244, 598}},
        {"name2", p.ButtonNameField(2), {331, 440, 381, 455}, {496, 659, 571, 681}},
        {"enable2", p.EnableBox(2), {401, 440, 551, 455}, {601, 659, 826, 681}},
        {"format2", p.FormatBox(2), {376, 475, 426, 490}, {563, 711, 638, 733}},
        {"proto2", p.ProtocolBox(2), {486, 475, 536, 490}, {728, 711, 803, 733}},
        {"addr2", p.AddressField(2), {616, 475, 696, 490}, {923, 711, 1043, 733}},
        {"port2", p.PortField(2), {741, 475, 791, 490}, {1110, 711, 1185, 733}},
        {"cmd2", p.CommandField(2), {331, 520, 829, 535}, {496, 778, 1244, 800}},
        {"hour", p.HourField(), {401, 90, 426, 105}, {601, 135, 638, 157}},
        {"minute", p.MinuteField(), {431, 90, 456, 105}, {645, 135, 682, 157}},
        {"day0", p.DayBox(0), {481, 90, 496, 105}, {721, 135, 743, 157}},
        {"day1", p.DayBox(1), {511, 90, 526, 105}, {766, 135, 788, 157}},
        {"day2", p.DayBox(2), {541, 90, 556, 105}, {811, 135, 833, 157}},
        {"day3", p.DayBox(3), {571, 90, 586, 105}, {856, 135, 878, 157}},
        {"day4", p.DayBox(4), {601, 90, 616, 105}, {901, 135, 923, 157}},
        {"day5", p.DayBox(5), {631, 90, 646, 105}, {946, 135, 968, 157}},
        {"day6", p.DayBox(6), {661, 90, 676, 105}, {991, 135, 1013, 157}},
        {"trecalled", p.TimedRecalled(), {331, 130, 829, 280}, {496, 195, 1244, 420}},
        {"addt", p.AddTimedButton(), {515, 285, 575, 309}, {773, 427, 863, 463}},
        {"remt", p.RemoveTimedButton(), {585, 285, 645, 309}, {877, 427, 967, 463}},
        {"tavail", p.TimedAvailable(), {331, 314, 829, 689}, {496, 470, 1244, 1034}},
    };
}

// Shorthand for a control's laid-out rectangle, as the layout last set it.
CIntRect H8QRectOf(const CBaseControl* c)
{
    return c->GetControlRect();
}

} // namespace

// Checks every golden rectangle three times: after the first layout, after a second layout at 96
// dpi, and on a panel of its own at 144 dpi.
TEST_F(H8QPanelTest, EveryControlIsPlacedByTheLayoutsFormulasAt96And144Dpi)
{
    Show();
    for (const H8QPlaced& g : H8QGoldenRects(Panel()))
        ExpectPlaced(g.control, GoldenRect{g.name, g.at96, g.at144}, false);
    // A second layout reads the rectangles the first one set and places everything alike.
    Command(H8Q_PARAM_TAB_SETTINGS);
    // Going to Settings and back to Panes makes the panel lay itself out again from the rectangles
    // it already holds.
    Command(H8Q_PARAM_TAB_PANES);
    for (const H8QPlaced& g : H8QGoldenRects(Panel()))
        ExpectPlaced(g.control, GoldenRect{g.name, g.at96, g.at144}, false);

    // The 144 dpi check needs a new device (model 405, key 9) and its own panel. Its client of
    // 1260 x 1050 is 840 x 700 scaled by 1.5, so the golden 144 dpi rectangles apply.
    SetScreenDpi(144);
    CH8QDevice* sharp = AddDevice(405, 9);
    host.Show(PanelOf(*sharp), 1260, 1050);
    for (const H8QPlaced& g : H8QGoldenRects(PanelOf(*sharp)))
        ExpectPlaced(g.control, GoldenRect{g.name, g.at96, g.at144}, true);
}

// The firmware button and the network editor are set three ways. The Settings tab is then shown,
// and the header buttons and the lower Settings buttons are read back.
TEST_F(H8QPanelTest, TheFirmwareButtonAndTheNetworkEditorMoveWhatDependsOnThem)
{
    Show();
    CH8QControlPanel& p = Panel();
    struct Case {
        bool firmware;
        bool network;
        CIntRect setTime, eve, rtc, rtcField, screensaver, logo, lock;
    };
    // With the firmware button shown, Set Device Time, EVE and RTC each move 130 left (659 to 529,
    // 529 to 399, 399 to 269). With the network editor open, the screensaver, logo and lock
    // buttons each move 40 down (530 to 570). Neither switch moves what the other one moves.
    const Case cases[] = {
        {false,
         false,
         {659, 36, 779, 56},
         {529, 36, 649, 56},
         {399, 36, 519, 56},
         {399, 61, 519, 76},
         {11, 530, 131, 550},
         {11, 560, 131, 580},
         {11, 590, 131, 610}},
        {true,
         false,
         {529, 36, 649, 56},
         {399, 36, 519, 56},
         {269, 36, 389, 56},
         {269, 61, 389, 76},
         {11, 530, 131, 550},
         {11, 560, 131, 580},
         {11, 590, 131, 610}},
        {false,
         true,
         {659, 36, 779, 56},
         {529, 36, 649, 56},
         {399, 36, 519, 56},
         {399, 61, 519, 76},
         {11, 570, 131, 590},
         {11, 600, 131, 620},
         {11, 630, 131, 650}},
    };
    for (const Case& c : cases) {
        // Both flags are traced, so a failure names its case.
        SCOPED_TRACE(c.firmware);
        SCOPED_TRACE(c.network);
        // The network editor is opened or closed through the panel's command path before the tab
        // is laid out.
        Command(H8Q_PARAM_IP_ADVANCED, c.network ? 1 : 0);
        // The layout reads the firmware button as it is shown now.
        p.UpgradeButton()->SetVisible(c.firmware);
        // Showing the tab lays it out, reading the visibility just set; setting visibility after
        // this line would leave the old positions.
        p.ShowTab(H8Q_PARAM_TAB_SETTINGS);
        // The firmware button keeps its own rectangle whether shown or not; only the buttons after
        // it give way to it.
        EXPECT_EQ(H8QRectOf(p.UpgradeButton()), CIntRect(659, 36, 779, 56));
        EXPECT_EQ(H8QRectOf(p.SetTimeButton()), c.setTime);
        EXPECT_EQ(H8QRectOf(p.EveButton()), c.eve);
        EXPECT_EQ(H8QRectOf(p.RtcButton()), c.rtc);
        EXPECT_EQ(H8QRectOf(p.RtcField()), c.rtcField);
        EXPECT_EQ(H8QRectOf(p.ScreensaverButton()), c.screensaver);
        EXPECT_EQ(H8QRectOf(p.LogoButton()), c.logo);
        EXPECT_EQ(H8QRectOf(p.LockButton()), c.lock);
        // The network rows lie above the moved buttons either way.
        EXPECT_EQ(H8QRectOf(p.SubnetField()), CIntRect(86, 511, 131, 526));
        EXPECT_EQ(H8QRectOf(p.ApplyButton()), CIntRect(181, 500, 231, 515));
    }
}

// Covers the logo sizing in isolation (height from a picture's pixel size, width from model and
// dpi) and then in a shown panel.
TEST_F(H8QPanelTest, EachModelsLogoKeepsItsPicturesProportions)
{
    // The height from the picture's pixel size, in single precision: 4483 x 1914 at 100 wide is 42 high.
    EXPECT_EQ(CH8QControlPanel::LogoHeight(100, 100, 56), 56);
    // The height is the width times the picture's height over its width, cut down rather than
    // rounded. For example, 100 * 1914 / 4483 = 42.69 gives 42, and 150 * 1914 / 4483 = 64.03
    // gives 64.
    EXPECT_EQ(CH8QControlPanel::LogoHeight(70, 108, 108), 70);
    EXPECT_EQ(CH8QControlPanel::LogoHeight(100, 4483, 1914), 42);
    EXPECT_EQ(CH8QControlPanel::LogoHeight(150, 4483, 1914), 64);
    // A picture without pixels: no height.
    EXPECT_EQ(CH8QControlPanel::LogoHeight(100, 0, 0), 0);
    // Model 406's logo is 70 wide at 96 dpi and 105 at 144 (70 x 1.5). Model 407's is 150 at 144
    // dpi.
    EXPECT_EQ(CH8QControlPanel::LogoWidth(406, 96), 70);
    EXPECT_EQ(CH8QControlPanel::LogoWidth(406, 144), 105);
    EXPECT_EQ(CH8QControlPanel::LogoWidth(407, 144), 150);

    struct Case {
        std::int32_t model;
        CIntRect logo;
        std::int32_t nameLeft;
    };
    // The name field starts 5 right of the logo's right edge: 76 + 5 = 81 for model 406's 70 x 70
    // logo, and 106 + 5 = 111 for model 407's 100 x 42 one.
    const Case cases[] = {{406, {6, 6, 76, 76}, 81}, {407, {6, 6, 106, 48}, 111}};
    // Each case gets a device key of its own.
    std::int32_t key = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CH8QControlPanel& p = PanelOf(*AddDevice(c.model, key++));
        host.Show(p, 840, 700);
        EXPECT_EQ(H8QRectOf(p.Logo()), c.logo);
        EXPECT_EQ(H8QRectOf(p.NameField()).left, c.nameLeft);
        // The panel leaves the host before the next case shows another.
        FamilyPanelHost::Detach(&p);
    }
}

// Grows and shrinks the client and checks that only the controls tied to its edges follow.
TEST_F(H8QPanelTest, TheClientsSizeStretchesWhatFollowsItAndNothingElse)
{
    // 800 high: the page list grows, the user and timed-preset lists keep their heights.
    Show(840, 800);
    // The page list keeps its 240 gap to the client's bottom: 460 at 700 high becomes 560 at 800.
    // The user and timed-preset lists end where they did.
    EXPECT_EQ(H8QRectOf(Panel().PageList()), CIntRect(11, 180, 311, 560));
    EXPECT_EQ(H8QRectOf(Panel().UserList()), CIntRect(11, 180, 311, 250));
    EXPECT_EQ(H8QRectOf(Panel().TimedPresetList()), CIntRect(11, 180, 311, 380));
    // 841 wide: the odd pixel of the source-select columns goes to "Outputs Available".
    Show(841, 700);
    // At 840 wide the source-select columns share 829 - 331 - 50 = 448, which is 224 each. At 841
    // they share 449, which splits as 224 for the left column and 225 for the right, so only
    // "Outputs Available" widens by one.
    EXPECT_EQ(H8QRectOf(Panel().Outputs()), CIntRect(331, 165, 555, 265));
    EXPECT_EQ(H8QRectOf(Panel().OutputsAvailable()), CIntRect(605, 165, 830, 265));
    // Narrower than the fixed parts: edges swapped rather than refused, and no negative column.
    Show(150, 700);
    // At 150 wide the name field's right edge, 150 - 61 = 89, falls left of its fixed left edge of
    // 111. The two are swapped into (89, 111), and the source-select columns shrink to width 0
    // rather than going negative.
    EXPECT_EQ(H8QRectOf(Panel().NameField()), CIntRect(89, 6, 111, 31));
    EXPECT_EQ(H8QRectOf(Panel().Outputs()).Width(), 0);
}

// At 120 dpi the scale is 1.25. The client of 1050 x 875 is 840 x 700 scaled.
TEST_F(H8QPanelTest, EachIPCommandBlockStepsByTheScaledStepAt120Dpi)
{
    SetScreenDpi(120);
    CH8QControlPanel& p = PanelOf(*AddDevice(405, 9));
    host.Show(p, 1050, 875);
    // k times s(135) = 168, not s(135 k).
    EXPECT_EQ(H8QRectOf(p.EnableBox(1)).top - H8QRectOf(p.EnableBox(0)).top, 168);
    EXPECT_EQ(H8QRectOf(p.EnableBox(2)).top - H8QRectOf(p.EnableBox(0)).top, 336);
    // The check box stands s(20) right of its name field from the first layout on.
    EXPECT_EQ(H8QRectOf(p.EnableBox(0)).left, H8QRectOf(p.ButtonNameField(0)).right + 25);
    FamilyPanelHost::Detach(&p);
}
