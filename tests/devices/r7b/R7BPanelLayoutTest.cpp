// Where the R7B panel puts its controls: rectangles of a sample of every page's controls for a 1000 x 700 client
// at 96 dpi and a 1500 x 1050 client at 144 dpi, worked out from the layout rules (each 96-dpi length scaled on its
// own) for the matrix processors 501 and 508 and the amplifier 511.
#include "tests/devices/r7b/R7BPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <functional>

namespace {

using C = CR7BControlPanel;

// Pairs a golden rectangle with a getter for the control to measure. The golden holds a name, the
// 96-dpi rect and the 144-dpi rect. The 144-dpi rect is not the 96-dpi one scaled as a whole:
// Knob2_5's top is 252 at 96 dpi but 376, not 378, at 144 dpi.
struct Placed {
    GoldenRect golden;
    std::function<const CBaseControl*(const C&)> control;
};

// A model's panel laid out with a page current.
struct Scene {
    const char* what;
    std::int32_t model;
    int page;
    // A scene may list controls that belong to other pages. The "501 Inputs" scene also checks the
    // DEQ, matrix, network, system and preset controls, so their rects are expected to be set
    // while Inputs is the current page.
    std::vector<Placed> controls;
};

// Each golden rect follows from the layout rules. Page buttons sit 5 px apart: on 501, NetOut ends
// at 504 and Outputs starts at 509. On 511 and 508 the button pitch is 65, a 60 px button plus
// that gap, e.g. Presets at 420 then 485. A channel title ends 20 px before the channel-0 select
// button, at 489 against 509 on 501 and at 609 against 629 on 511.
const std::vector<Scene>& Scenes()
{
    // Built once on first call and shared by both dpi tests. It holds only getters and numbers,
    // not controls, so it does not depend on the dpi in force.
    static const std::vector<Scene> scenes = {
        {"501 Inputs",
         501,
         0,
         {
             {{"ID", {934, 4, 994, 28}, {1401, 6, 1491, 42}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(12); }},
             {{"Logo", {6, 0, 106, 56}, {9, 0, 159, 84}},
              [](const C& p) -> const CBaseControl* { return p.GetBrandLogo(); }},
             {{"Name", {111, 4, 929, 29}, {166, 6, 1394, 43}},
              [](const C& p) -> const CBaseControl* { return p.GetDeviceNameText(); }},
             {{"Inputs", {113, 31, 173, 51}, {169, 46, 259, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(0); }},
             {{"NetOut", {432, 31, 504, 51}, {645, 46, 753, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(39); }},
             {{"Outputs", {509, 31, 569, 51}, {760, 46, 850, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(1); }},
             {{"Monitor", {704, 31, 764, 51}, {1051, 46, 1141, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(8); }},
             {{"Wizard", {892, 31, 992, 46}, {1338, 46, 1488, 68}},
              [](const C& p) -> const CBaseControl* { return p.GetRoutingWizardButton(); }},
             {{"Preset", {704, 46, 992, 61}, {1051, 68, 1488, 90}},
              [](const C& p) -> const CBaseControl* { return p.GetCurrentPresetText(); }},
             {{"HeaderText", {704, 31, 890, 46}, {1051, 46, 1335, 68}},
              [](const C& p) -> const CBaseControl* { return p.GetHeaderText(); }},
             {{"ModLib", {892, 48, 992, 63}, {1338, 71, 1488, 93}},
              [](const C& p) -> const CBaseControl* { return p.GetModuleLibraryButton(); }},
             {{"LibView", {750, 70, 998, 398}, {1125, 103, 1497, 597}},
              [](const C& p) -> const CBaseControl* { return p.GetLibraryView(); }},
             {{"Select0", {509, 71, 534, 91}, {764, 106, 802, 136}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).select; }},
             {{"SelectOut0", {759, 71, 784, 91}, {1139, 106, 1177, 136}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).select; }},
             {{"Title", {16, 68, 489, 94}, {24, 102, 734, 140}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).heading; }},
             {{"InHpType", {30, 574, 90, 634}, {46, 861, 136, 951}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(1).hpType; }},
             {{"InHpFreq", {21, 647, 100, 662}, {31, 971, 151, 993}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(2).hpFreq; }},
             {{"InForceFlat", {12, 498, 62, 518}, {18, 747, 93, 777}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(3).forceFlat; }},
             {{"InBypassAll", {938, 498, 988, 518}, {1407, 747, 1482, 777}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).bypassAll; }},
             {{"InGain0", {130, 591, 209, 606}, {195, 887, 315, 909}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).bandGain[0]; }},
             {{"InType7", {917, 548, 947, 578}, {1381, 822, 1425, 867}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(4).bandType[7]; }},
             {{"InBypass7", {907, 665, 957, 685}, {1366, 998, 1440, 1028}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(5).bandBypass[7]; }},
             {{"Graph", {6, 110, 994, 494}, {9, 165, 1491, 741}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).peq; }},
             {{"OutLpType", {932, 580, 970, 620}, {1416, 870, 1472, 930}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(9).lpType; }},
             {{"OutLpFreq", {929, 647, 973, 662}, {1410, 971, 1478, 993}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(10).lpFreq; }},
             {{"OutLpBypass", {934, 665, 968, 685}, {1419, 998, 1469, 1028}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).lpBypass; }},
             {{"OutFreq15", {875, 647, 919, 662}, {1328, 971, 1396, 993}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(15).bandFreq[15]; }},
             {{"DeqGraph1", {876, 585, 966, 675}, {1314, 878, 1449, 1013}},
              [](const C& p) -> const CBaseControl* { return p.GetDeqBand(1).graph; }},
             {{"DeqMode1", {522, 555, 636, 570}, {783, 833, 954, 855}},
              [](const C& p) -> const CBaseControl* { return p.GetDeqBand(1).mode; }},
             {{"DeqThreshold1", {516, 585, 684, 600}, {774, 878, 1026, 900}},
              [](const C& p) -> const CBaseControl* { return p.GetDeqBand(1).threshold; }},
             {{"DeqQ1", {696, 635, 864, 650}, {1044, 953, 1296, 975}},
              [](const C& p) -> const CBaseControl* { return p.GetDeqBand(1).q; }},
             {{"DeqBypass1", {755, 657, 805, 677}, {1133, 986, 1207, 1016}},
              [](const C& p) -> const CBaseControl* { return p.GetDeqBand(1).bypass; }},
             {{"DeqType1", {936, 545, 966, 575}, {1404, 818, 1449, 863}},
              [](const C& p) -> const CBaseControl* { return p.GetDeqBand(1).type; }},
             {{"Knob2_5", {702, 252, 736, 286}, {1053, 376, 1103, 427}},
              [](const C& p) -> const CBaseControl* { return p.GetMatrixKnob(2, 5); }},
             {{"Text2_5", {693, 296, 745, 311}, {1039, 442, 1117, 464}},
              [](const C& p) -> const CBaseControl* { return p.GetMatrixText(2, 5); }},
             {{"NetKnob7_7", {922, 582, 956, 616}, {1383, 866, 1433, 917}},
              [](const C& p) -> const CBaseControl* { return p.GetNetworkInKnob(7, 7); }},
             {{"NetOutKind2_3", {263, 240, 277, 255}, {394, 360, 416, 382}},
              [](const C& p) -> const CBaseControl* { return p.GetNetworkOutput(3).kind[1]; }},
             {{"NetOutChannel3", {405, 240, 455, 255}, {608, 360, 682, 382}},
              [](const C& p) -> const CBaseControl* { return p.GetNetworkOutput(3).channel; }},
             {{"Failover", {16, 255, 316, 270}, {24, 382, 474, 404}},
              [](const C& p) -> const CBaseControl* { return p.GetFailoverBox(); }},
             {{"Lock", {16, 280, 136, 295}, {24, 420, 204, 442}},
              [](const C& p) -> const CBaseControl* { return p.GetLockButton(); }},
             {{"Upgrade", {16, 305, 136, 320}, {24, 457, 204, 479}},
              [](const C& p) -> const CBaseControl* { return p.GetUpgradeFirmwareButton(); }},
             {{"IP", {31, 182, 131, 197}, {46, 273, 196, 295}},
              [](const C& p) -> const CBaseControl* { return p.GetIpAddressText(); }},
             {{"Advanced", {181, 182, 231, 197}, {271, 273, 346, 295}},
              [](const C& p) -> const CBaseControl* { return p.GetAdvancedButton(); }},
             {{"Dhcp", {56, 200, 66, 210}, {83, 299, 98, 314}},
              [](const C& p) -> const CBaseControl* { return p.GetDhcpBox(); }},
             {{"Prefix", {86, 213, 131, 228}, {128, 318, 196, 340}},
              [](const C& p) -> const CBaseControl* { return p.GetPrefixLengthText(); }},
             {{"Apply", {181, 202, 231, 217}, {271, 302, 346, 324}},
              [](const C& p) -> const CBaseControl* { return p.GetApplyButton(); }},
             {{"Contact2", {31, 450, 221, 465}, {46, 674, 331, 696}},
              [](const C& p) -> const CBaseControl* { return p.GetContactFunction(2); }},
             {{"ContactPreset2", {246, 450, 296, 465}, {368, 674, 443, 696}},
              [](const C& p) -> const CBaseControl* { return p.GetContactPreset(2); }},
             {{"Store", {12, 100, 72, 120}, {18, 150, 108, 180}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(13); }},
             {{"Recall", {92, 100, 152, 120}, {138, 150, 228, 180}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(14); }},
             {{"Rename", {172, 100, 232, 120}, {258, 150, 348, 180}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(16); }},
             {{"Delete", {252, 100, 312, 120}, {378, 150, 468, 180}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(15); }},
             {{"List", {12, 200, 312, 680}, {18, 300, 468, 1020}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetList(); }},
             {{"SavePreset", {418, 100, 448, 130}, {627, 150, 672, 195}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(25); }},
             {{"OpenPreset", {468, 100, 498, 130}, {702, 150, 747, 195}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(24); }},
             {{"Reset", {518, 100, 718, 130}, {777, 150, 1077, 195}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(26); }},
             {{"SaveLibrary", {418, 186, 448, 216}, {627, 279, 672, 324}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(28); }},
             {{"OpenLibrary", {468, 186, 498, 216}, {702, 279, 747, 324}},
              [](const C& p) -> const CBaseControl* { return p.GetPresetsButton(29); }},
             {{"in0 mute", {41, 660, 93, 675}, {62, 990, 140, 1012}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).mute; }},
             {{"in0 name", {10, 679, 125, 694}, {15, 1018, 188, 1040}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).name; }},
             {{"in0 gain", {41, 640, 93, 655}, {62, 961, 140, 983}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).gainText; }},
             {{"in0 comp", {26, 100, 108, 183}, {39, 150, 163, 275}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).compGraph; }},
             {{"in0 c0", {41, 211, 93, 226}, {62, 317, 140, 339}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).comp[0]; }},
             {{"in0 c4", {41, 351, 93, 366}, {62, 525, 140, 547}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).comp[4]; }},
             {{"in0 eq", {42, 393, 92, 423}, {64, 587, 138, 632}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).eqSummary; }},
             {{"in0 pol", {41, 428, 93, 443}, {62, 639, 140, 661}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).polarity; }},
             {{"in0 delay", {37, 458, 97, 473}, {56, 683, 146, 705}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).delay; }},
             {{"in0 fader", {55, 478, 80, 635}, {83, 712, 120, 954}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).fader; }},
             {{"in0 meter", {16, 536, 32, 617}, {24, 807, 48, 927}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).meter; }},
             {{"in5 fader", {670, 478, 695, 635}, {1008, 712, 1045, 954}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(5).fader; }},
         }},
        {"501 Outputs",
         501,
         1,
         {
             {{"out3 mute", {410, 660, 462, 675}, {617, 990, 695, 1012}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).mute; }},
             {{"out3 name", {379, 679, 494, 694}, {570, 1018, 743, 1040}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).name; }},
             {{"out3 gain", {410, 640, 462, 655}, {617, 961, 695, 983}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).gainText; }},
             {{"out3 limb", {411, 95, 461, 115}, {619, 142, 693, 172}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).limiterAuto; }},
             {{"out3 l0", {410, 130, 462, 145}, {617, 194, 695, 216}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).limiter[0]; }},
             {{"out3 l3", {410, 230, 462, 245}, {617, 341, 695, 363}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).limiter[3]; }},
             {{"out3 l4", {410, 270, 462, 285}, {617, 400, 695, 422}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).limiter[4]; }},
             {{"out3 eq", {411, 303, 461, 333}, {619, 449, 693, 494}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).eqSummary; }},
             {{"out3 pol", {410, 338, 462, 353}, {617, 501, 695, 523}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).polarity; }},
             {{"out3 offset", {406, 371, 466, 386}, {611, 550, 701, 572}},
              [](const C& p) -> const CBaseControl* { return p.GetOffsetGain(3); }},
             {{"out3 delay", {406, 404, 466, 419}, {611, 599, 701, 621}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).delay; }},
             {{"out3 fader", {424, 424, 449, 635}, {638, 628, 675, 954}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).fader; }},
             {{"out3 meter", {385, 500, 401, 617}, {579, 751, 603, 927}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).meter; }},
             {{"out3 gr", {385, 442, 401, 480}, {579, 655, 603, 719}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(11).grMeter; }},
         }},
        {"511 Mixer",
         511,
         37,
         {
             {{"Logo", {6, 6, 106, 48}, {9, 9, 159, 73}},
              [](const C& p) -> const CBaseControl* { return p.GetBrandLogo(); }},
             {{"Mixer", {113, 31, 173, 51}, {169, 46, 259, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(37); }},
             {{"Monitor", {485, 31, 545, 51}, {724, 46, 814, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(8); }},
             {{"Presets", {355, 31, 415, 51}, {530, 46, 620, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(6); }},
             {{"Preset", {550, 46, 992, 61}, {821, 68, 1488, 90}},
              [](const C& p) -> const CBaseControl* { return p.GetCurrentPresetText(); }},
             {{"Select0", {629, 71, 654, 91}, {944, 106, 982, 136}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).select; }},
             {{"SelectOut0", {759, 71, 784, 91}, {1139, 106, 1177, 136}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).select; }},
             {{"Title", {16, 68, 609, 94}, {24, 102, 914, 140}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).heading; }},
             {{"in0 name", {10, 680, 83, 695}, {15, 1019, 125, 1041}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).name; }},
             {{"in0 comp", {16, 100, 76, 161}, {24, 150, 116, 242}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).compGraph; }},
             {{"in0 c4", {20, 329, 72, 344}, {31, 492, 109, 514}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).comp[4]; }},
             {{"in0 eq", {21, 371, 71, 401}, {33, 554, 107, 599}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).eqSummary; }},
             {{"in0 delay", {16, 436, 76, 451}, {25, 650, 115, 672}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).delay; }},
             {{"in0 fader", {34, 456, 59, 635}, {52, 679, 88, 954}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).fader; }},
             {{"in0 meter", {9, 521, 25, 617}, {13, 785, 37, 927}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).meter; }},
             {{"out0 mute", {352, 660, 404, 675}, {531, 990, 609, 1012}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).mute; }},
             {{"out0 limb", {353, 110, 403, 130}, {533, 165, 607, 195}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).limiterAuto; }},
             {{"out0 l0", {352, 160, 404, 175}, {531, 240, 609, 262}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).limiter[0]; }},
             {{"out0 l4", {352, 320, 404, 335}, {531, 477, 609, 499}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).limiter[4]; }},
             {{"out0 eq", {353, 362, 403, 392}, {533, 539, 607, 584}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).eqSummary; }},
             {{"out0 fader", {366, 447, 391, 635}, {552, 664, 588, 954}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).fader; }},
             {{"out0 meter", {341, 515, 357, 617}, {513, 775, 537, 927}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).meter; }},
             {{"out0 gr", {341, 465, 357, 498}, {513, 691, 537, 747}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).grMeter; }},
         }},
        {"511 Monitor",
         511,
         8,
         {
             {{"in0 eq", {21, 140, 71, 170}, {33, 210, 107, 255}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).eqSummary; }},
             {{"in0 fader", {34, 284, 59, 635}, {52, 427, 88, 954}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).fader; }},
             {{"in0 meter", {9, 407, 25, 617}, {13, 617, 37, 927}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(0).meter; }},
             {{"out0 l0", {352, 110, 404, 125}, {531, 165, 609, 187}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).limiter[0]; }},
             {{"out0 eq", {353, 140, 403, 170}, {533, 210, 607, 255}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).eqSummary; }},
             {{"out0 fader", {366, 284, 391, 635}, {552, 427, 588, 954}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).fader; }},
             {{"out0 gr", {341, 302, 357, 372}, {513, 454, 537, 563}},
              [](const C& p) -> const CBaseControl* { return p.GetChannel(8).grMeter; }},
         }},
        {"508 Inputs",
         508,
         0,
         {
             {{"Inputs", {113, 31, 173, 51}, {169, 46, 259, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(0); }},
             {{"Outputs", {355, 31, 415, 51}, {530, 46, 620, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(1); }},
             {{"Presets", {420, 31, 480, 51}, {627, 46, 717, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(6); }},
             {{"Monitor", {550, 31, 610, 51}, {821, 46, 911, 76}},
              [](const C& p) -> const CBaseControl* { return p.GetPageButton(8); }},
         }},
    };
    // Returns a reference to the static, so callers never copy the scene table.
    return scenes;
}

// Each scene adds a new device instead of using OfModel. Its panel is then built under the dpi the
// calling test has set, and it is laid out at that test's client size: 1500 x 1050 goes with 144
// dpi, 1000 x 700 with 96.
void ExpectScenes(R7BPanelTest& test, bool at144)
{
    for (const Scene& scene : Scenes()) {
        // Made after the resolution is set: controls take their sizes when they are built.
        CR7BDevice* d = test.AddModel(scene.model);
        if (at144)
            test.Show(1500, 1050, d);
        else
            test.Show(1000, 700, d);
        // The page is switched after Show has given the panel its size, so the rects compared are
        // those in effect with this page current.
        test.Panel(d).ShowPage(scene.page);
        for (const Placed& placed : scene.controls) {
            // Placed in the inner loop so that every failing rect reports its scene as well as the
            // golden's own name.
            SCOPED_TRACE(scene.what);
            // at144 chooses which of the golden's two rects ExpectPlaced compares against.
            ExpectPlaced(placed.control(test.Panel(d)), placed.golden, at144);
        }
    }
}

} // namespace

TEST_F(R7BPanelTest, EveryPagePlacesItsControlsAsTheRulesSayAt96Dpi)
{
    // The dpi is set before ExpectScenes adds any device, since each panel's controls take their
    // sizes when built.
    ScopedScreenDpi dpi(96);
    ExpectScenes(*this, false);
}

TEST_F(R7BPanelTest, EveryPagePlacesItsControlsAsTheRulesSayAt144Dpi)
{
    // Same scenes, with the larger client that keeps the layout at the same proportion of the
    // window.
    ScopedScreenDpi dpi(144);
    ExpectScenes(*this, true);
}

TEST_F(R7BPanelTest, TheOutputOffsetGainMovesBesideForceFlatOnlyWhileTheEQPageIsLaidOut)
{
    ScopedScreenDpi dpi(96);
    // The fixture's 501 panel, laid out at 1000 x 700 once before any page switch.
    Show(1000, 700);
    C& panel = Panel();
    panel.ShowPage(C::kPageOutputs);
    // On the Outputs page, output 4's offset gain sits in its strip. Only its size is reused
    // below.
    const CIntRect strip = panel.GetOffsetGain(4)->GetControlRect();
    panel.ShowPage(C::kPageEQ);
    const CIntRect client(0, 0, 1000, 700);
    // Laid out again explicitly with the EQ page current, so the EQ-page placement is what gets
    // read.
    panel.Layout(&client);
    // Slot 12 is output 4, the output whose offset gain is being moved.
    const CIntRect flat = panel.GetChannel(12).forceFlat->GetControlRect();
    // The expected rect keeps the strip's width and height and the force-flat button's top, and
    // starts 100 px right of the button's right edge.
    EXPECT_EQ(panel.GetOffsetGain(4)->GetControlRect(),
              CIntRect(flat.right + 100, flat.top, flat.right + 100 + strip.Width(), flat.top + strip.Height()));
    panel.ShowPage(C::kPageOutputs);
    // Back on Outputs, the offset gain returns exactly to its strip rect without another explicit
    // Layout call.
    EXPECT_EQ(panel.GetOffsetGain(4)->GetControlRect(), strip);
}

TEST_F(R7BPanelTest, ANarrowViewKeepsTheLayoutOfTheMinimumSize)
{
    ScopedScreenDpi dpi(96);
    for (std::int32_t model : {501, 511}) {
        C& panel = Panel(AddModel(model));
        // Each model is shown on the page it opens on: Inputs for 501, Mixer for 511.
        panel.ShowPage(model == 501 ? C::kPageInputs : C::kPageMixer);
        const CIntRect minimum(0, 0, C::MinimumWidth(), C::MinimumHeight());
        // The rects at the minimum size are the reference: all 16 mute buttons, including 511's
        // hidden input slots.
        panel.Layout(&minimum);
        std::vector<CIntRect> atMinimum;
        for (int ch = 0; ch < C::kChannelSlots; ++ch)
            atMinimum.push_back(panel.GetChannel(ch).mute->GetControlRect());
        // A view narrower than the margins would otherwise divide a negative width among the strips.
        const CIntRect narrow(0, 0, 10, 40);
        // A 10 x 40 view is far below the minimum. Every mute must keep its minimum-size rect, so
        // the layout clamps to the minimum rather than shrinking.
        panel.Layout(&narrow);
        for (int ch = 0; ch < C::kChannelSlots; ++ch)
            EXPECT_EQ(panel.GetChannel(ch).mute->GetControlRect(), atMinimum[std::size_t(ch)]) << model << " " << ch;
        // The right click finds the strips where they were laid out.
        const int shown = model == 501 ? 3 : 8;
        const CIntRect mute = panel.GetChannel(shown).mute->GetControlRect();
        // A point at the horizontal middle of the mute, on its top edge, must map back to the same
        // slot after the narrow layout.
        EXPECT_EQ(panel.ChannelMenuChannelAt(CIntPoint((mute.left + mute.right) / 2, mute.top)), shown) << model;
    }
}

TEST_F(R7BPanelTest, ARightClickFindsTheStripUnderItButNotTheGapBetweenStrips)
{
    ScopedScreenDpi dpi(96);
    struct Row {
        std::int32_t model;
        int page;
        int x;
        int channel;
    };
    // 501 at 1000: input pitch 123, strip i from 6 + 123 i; the mixer of 511: pitch 81, outputs from 14 + 4 x 81.
    const Row rows[] = {
        {501, C::kPageInputs, 6 + 3, 0},
        {501, C::kPageInputs, 6 + 2, -1},
        {501, C::kPageInputs, 6 + 123 - 3, 0},
        {501, C::kPageInputs, 6 + 123 - 2, -1},
        {501, C::kPageInputs, 6 + 7 * 123 + 60, 7},
        {501, C::kPageOutputs, 6 + 2 * 123 + 60, 10},
        {511, C::kPageMixer, 6 + 81 + 40, 1},
        {511, C::kPageMixer, 338 + 40, 8},
        {511, C::kPageMixer, 338 + 2, -1},
        {511, C::kPageMixer, 338 + 7 * 81 + 40, 15},
        {501, C::kPageEQ, 500, 0},
        {501, C::kPagePresets, 500, -1},
    };
    for (const Row& row : rows) {
        // Rows of one model share a panel, so each row calls Show again to lay it out at 1000 x
        // 700 before switching pages.
        CR7BDevice* d = OfModel(row.model);
        Show(1000, 700, d);
        Panel(d).ShowPage(row.page);
        // y 600 crosses the strips: on 501's Inputs page, input 0's fader spans 478 to 635.
        EXPECT_EQ(Panel(d).ChannelMenuChannelAt(CIntPoint(row.x, 600)), row.channel)
            << row.model << " page " << row.page << " at " << row.x;
    }
    // Above the strips, or above the EQ graph, no channel.
    EXPECT_EQ(Panel().ChannelMenuChannelAt(CIntPoint(100, 60)), -1);
}
