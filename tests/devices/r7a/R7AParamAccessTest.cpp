// Changes reach an R7A device through the model's one road (CCore::SetParamValue): which block an address names,
// what the permissions and locks refuse, how a change spreads over the device's channel links, which frames it
// queues, and when the current preset counts as changed.

#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/FilterType.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"

#include <boost/endian/conversion.hpp>

#include <functional>
#include <string>

namespace {

struct FrameHead {
    std::int32_t index;
    std::int32_t subIndex;
    std::int32_t command;
    friend bool operator==(const FrameHead&, const FrameHead&) = default;
};

// Keeps the queue order of the frames, so each expected list in Cases() is order-sensitive: {{4,
// 4, 0}, {4, 3, 0}} fails if the limiter frame is queued after the filter frame rather than before
// it.
std::vector<FrameHead> Heads(const std::vector<QueuedFrame>& frames)
{
    std::vector<FrameHead> heads;
    for (const QueuedFrame& f : frames)
        heads.push_back({f.index, f.subIndex, f.command});
    return heads;
}

// gtest finds this overload by argument-dependent lookup, so a mismatch in a frame list prints
// readable {index, subIndex, command} triples instead of raw bytes.
void PrintTo(const FrameHead& f, std::ostream* os)
{
    *os << "{" << f.index << ", " << f.subIndex << ", " << f.command << "}";
}

// Every CParamAddress built below starts with this key, and MatrixGain also passes it as the
// address's fifth field.
constexpr std::int32_t K = 7; // the fixture's device key

// One row of the parameterized test. arrange and check may be nullptr and are then skipped. frames
// lists the expected frame heads in queue order. presetMarked says whether kPresetChanged ends up
// set in currentPreset.
struct ChangeCase {
    std::string name;
    std::function<void(R7ADeviceTest&)> arrange;
    CParamValue value;
    // Passed as Set's second argument. The false cases show such a value bypasses permissions and
    // locks, does not spread over links and queues nothing, yet still marks the preset.
    bool sendToDevice;
    std::function<void(R7ADeviceTest&)> check;
    std::vector<FrameHead> frames;
    bool presetMarked;
};

// Prints only the case name, so a failing parameter is reported by name rather than by the bytes
// of its std::function members.
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each ChangeCase runs on a fresh R7ADeviceTest fixture, so no case sees links, locks or frames
// left by another.
class R7AChangeTest : public R7ADeviceTest, public ::testing::WithParamInterface<ChangeCase> {};

// Inputs 1 and 2 linked both ways.
void LinkInputs12(R7ADeviceTest& t)
{
    // linkMasks is indexed by channel, and each linked channel carries the same mask. 0b0110 sets
    // bits 1 and 2, so each mask names both partners, itself included.
    t.Header().linkMasks[1] = t.Header().linkMasks[2] = 0b0110;
}
// Outputs 4 and 5 (channels 8 and 9) linked both ways.
void LinkOutputs45(R7ADeviceTest& t)
{
    // The array indices are the channels 8 and 9, but 0x30 sets bits 4 and 5, the output numbers.
    t.Header().linkMasks[8] = t.Header().linkMasks[9] = 0x30;
}

CR7ASettings& S(R7ADeviceTest& t)
{
    return t.Settings();
}
CR7APresetHeader& H(R7ADeviceTest& t)
{
    return t.Header();
}
CDeviceInfoRecord& I(R7ADeviceTest& t)
{
    return t.Info();
}
void Lock(R7ADeviceTest& t, std::uint32_t permissions)
{
    t.LockWithPermissions(permissions);
}

// The fields are key, channel, object type and parameter id, followed by two index fields. A gain
// is object 0, parameter 0, in hundredths: -1250 is a gain of -12.50. Its frame is {channel, 0,
// 0}.
CParamValue Gain(int channel, int hundredths)
{
    return CParamValue(CParamAddress(K, channel, 0, 0, 0, 0), hundredths);
}
// Mute is parameter 1 of the gain object. The cases show its frame head is {channel, 0, 1} and
// that it sets bit 0 of the gain's flags.
CParamValue Mute(int channel, bool on)
{
    return CParamValue(CParamAddress(K, channel, 0, 1, 0, 0), on ? 1 : 0, PVT_BOOL);
}
// Object 3 is the output filter set and the fifth field is the band. In the cases, channel 5
// reaches OutputPeq(1, ...), so outputs are indexed by channel minus 4. Band 16 reaches
// outputHighPass, and band 18 names nothing.
CParamValue OutputBandFrequency(int channel, int band, int frequency)
{
    return CParamValue(CParamAddress(K, channel, 3, 2, band, 0), frequency, PVT_FREQUENCY);
}
CParamValue OutputBandType(int channel, int band, int type)
{
    return CParamValue(CParamAddress(K, channel, 3, 4, band, 0), type, PVT_INDEX);
}
// Only type, frequency and q are set; every other field keeps CFilterObj's default, and one case
// sets gain separately afterwards.
CFilterObj BandOf(std::int32_t type, std::int32_t frequency, std::int32_t q)
{
    CFilterObj band;
    band.type = type;
    band.frequency = frequency;
    band.q = q;
    return band;
}
// Object 1 is the matrix, with the input in the last field. MatrixGain(6, 2, ...) lands in
// Matrix(2, 2): output 6 - 4 = 2, input 2.
CParamValue MatrixGain(int channel, int input, int hundredths)
{
    return CParamValue(CParamAddress(K, channel, 1, 0, K, input), hundredths);
}

// Built once as a static. Each name becomes a gtest test name, so the names must be unique
// identifiers.
const std::vector<ChangeCase>& Cases()
{
    static const std::vector<ChangeCase> cases = {
        {"InputGainSpreadsOverTheLinkWithOneFrame",
         LinkInputs12,
         Gain(1, -1250),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(S(t).gains[1].gain, -1250);
             EXPECT_EQ(S(t).gains[2].gain, -1250);
             // Channels 0 and 3 are not in the mask, so they stay at 0. Only channel 1's frame is
             // queued, because the device applies the link itself.
             EXPECT_EQ(S(t).gains[0].gain, 0);
             EXPECT_EQ(S(t).gains[3].gain, 0);
         },
         {{1, 0, 0}},
         true},
        {"MuteStaysOnItsChannelAndLeavesThePresetUnmarked",
         LinkInputs12,
         Mute(1, true),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(S(t).gains[1].flags & 1, 1);
             EXPECT_EQ(S(t).gains[2].flags & 1, 0);
         },
         {{1, 0, 1}},
         false},
        {"DisabledOutputEQViewRefusesAUserChangeButMarksThePreset",
         [](R7ADeviceTest& t) { Lock(t, 0x8000); },
         OutputBandFrequency(5, 3, 150000),
         true,
         [](R7ADeviceTest& t) { EXPECT_NE(S(t).OutputPeq(1, 3).frequency, 150000); },
         {},
         true},
        {"DisabledOutputEQViewTakesAChangeNotSent",
         [](R7ADeviceTest& t) { Lock(t, 0x8000); },
         OutputBandFrequency(5, 3, 150000),
         false,
         [](R7ADeviceTest& t) { EXPECT_EQ(S(t).OutputPeq(1, 3).frequency, 150000); },
         {},
         true},
        {"PermissionBitsWithoutRestrictedAccessRefuseNothing",
         [](R7ADeviceTest& t) {
             // These words are written directly instead of through Lock, so restricted access is
             // never entered. The 0x8000 bit that refuses the change in the two cases above
             // refuses nothing here, and the frame {5, 3, 0} is still queued.
             I(t).lockWord = 4321;
             I(t).permissionWord = 0x8000;
         },
         OutputBandFrequency(5, 3, 150000),
         true,
         [](R7ADeviceTest& t) { EXPECT_EQ(S(t).OutputPeq(1, 3).frequency, 150000); },
         {{5, 3, 0}},
         true},
        {"DisabledInputGainEditRefusesTheAddressedAndTheLinkedInput",
         [](R7ADeviceTest& t) {
             LinkInputs12(t);
             // Bit 0x1 refuses input gain edits. The refusal covers the addressed channel 2 and
             // its link partner 1; no frame is queued, yet the preset is marked.
             Lock(t, 0x1);
         },
         Gain(2, -600),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(S(t).gains[1].gain, 0);
             EXPECT_EQ(S(t).gains[2].gain, 0);
         },
         {},
         true},
        {"LockedPresetParameterRefusesAUserChange",
         [](R7ADeviceTest& t) { S(t).gains[6].lockBits = 0x01; },
         Gain(6, -600),
         true,
         [](R7ADeviceTest& t) { EXPECT_EQ(S(t).gains[6].gain, 0); },
         {},
         true},
        {"LockedParameterOfALinkedChannelKeepsItsValue",
         [](R7ADeviceTest& t) {
             LinkOutputs45(t);
             // Only the linked channel carries the lock, so channel 8 takes -600 and sends its
             // frame while channel 9 keeps 0.
             S(t).gains[9].lockBits = 0x80;
         },
         Gain(8, -600),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(S(t).gains[8].gain, -600);
             EXPECT_EQ(S(t).gains[9].gain, 0);
         },
         {{8, 0, 0}},
         true},
        {"LockedAddressedChannelLeavesItsLinkedChannelAsItWas",
         [](R7ADeviceTest& t) {
             LinkOutputs45(t);
             // With the addressed channel locked, the change stops before the link spreads it, so
             // channel 9 keeps 0 as well.
             S(t).gains[8].lockBits = 0x01;
         },
         Gain(8, -600),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(S(t).gains[8].gain, 0);
             EXPECT_EQ(S(t).gains[9].gain, 0) << "the linked channel";
         },
         {},
         true},
        {"AValueNotSentSetsTheAddressedChannelAloneThoughItIsLinked",
         LinkInputs12,
         Gain(1, -1250),
         false,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(S(t).gains[1].gain, -1250);
             EXPECT_EQ(S(t).gains[2].gain, 0) << "the device reports the linked channel itself";
         },
         {},
         true},
        {"LockedParameterTakesTheDevicesOwnValue",
         [](R7ADeviceTest& t) { S(t).gains[6].lockBits = 0x01; },
         Gain(6, -600),
         false,
         [](R7ADeviceTest& t) { EXPECT_EQ(S(t).gains[6].gain, -600); },
         {},
         true},
        {"MatrixEditInACrossoverRoutingSwitchesToFreeRoutingFirst",
         [](R7ADeviceTest& t) { H(t).routingMode = 3; },
         MatrixGain(6, 2, -300),
         true,
         [](R7ADeviceTest& t) {
             // Routing mode 3 is switched to 1 before the matrix gain is written. The queue then
             // holds the routing frame, the links frame and the matrix frame, in that order.
             EXPECT_EQ(H(t).routingMode, 1);
             EXPECT_EQ(S(t).Matrix(2, 2).gain, -300);
         },
         {{-1, 0, DEVCMD_SET_ROUTING}, {-1, 0, DEVCMD_SET_LINKS}, {6, 1, 0}},
         true},
        {"MatrixEditWhileTheRoutingWizardRunsKeepsTheRouting",
         [](R7ADeviceTest& t) {
             H(t).routingMode = 3;
             // While the routing edit is on, mode 3 stays and only the matrix frame {6, 1, 0} is
             // queued.
             t.SetRoutingEdit(true);
         },
         MatrixGain(6, 2, -300),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(H(t).routingMode, 3);
             EXPECT_EQ(S(t).Matrix(2, 2).gain, -300);
         },
         {{6, 1, 0}},
         true},
        {"DisabledMatrixEditChangesNeitherGainNorRouting",
         [](R7ADeviceTest& t) {
             H(t).routingMode = 3;
             // Bit 0x400 refuses the matrix edit, and the refusal comes before the routing switch,
             // so mode 3 survives and nothing is queued.
             Lock(t, 0x400);
         },
         MatrixGain(6, 2, -300),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(H(t).routingMode, 3);
             EXPECT_EQ(S(t).Matrix(2, 2).gain, 0);
         },
         {},
         true},
        {"AutomaticLimiterWithBypassedHighPassTakesAttackFromZeroOnEveryLinkedOutput",
         [](R7ADeviceTest& t) {
             LinkOutputs45(t);
             for (int o : {4, 5}) {
                 S(t).limiters[std::size_t(o)].autoMode = 0;
                 S(t).limiters[std::size_t(o)].attack = 12345;
             }
             // flags bit 0 bypasses output 4's high-pass, so turning auto mode on derives the
             // attack from frequency 0 rather than 20000. Both linked limiters change in the
             // model, but only channel 8's frame is sent.
             S(t).outputHighPass[4].flags = 1;
             S(t).outputHighPass[4].frequency = 20000;
         },
         CParamValue(CParamAddress(K, 8, 4, 5, 0, 0), 1, PVT_BOOL),
         true,
         [](R7ADeviceTest& t) {
             for (int o : {4, 5}) {
                 EXPECT_EQ(S(t).limiters[std::size_t(o)].attack, AttackFromFrequency(0)) << "output " << o;
                 EXPECT_EQ(S(t).limiters[std::size_t(o)].autoMode, 1) << "output " << o;
             }
         },
         {{8, 4, 0}},
         true},
        {"HighPassFrequencyUnderAnAutomaticLimiterSendsTheLimitersAttack",
         [](R7ADeviceTest& t) {
             // With limiter 0 in auto mode, moving channel 4's high-pass (band 16) recomputes the
             // attack. The limiter frame {4, 4, 0} is queued before the filter frame {4, 3, 0}.
             S(t).limiters[0].autoMode = 1;
             S(t).limiters[0].attack = 12345;
         },
         OutputBandFrequency(4, 16, 20000),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(S(t).outputHighPass[0].frequency, 20000);
             EXPECT_EQ(S(t).limiters[0].attack, AttackFromFrequency(20000));
         },
         {{4, 4, 0}, {4, 3, 0}},
         true},
        // The device writes the band its frame carries and its link carries every field that altered there.
        // The device's link gives the linked band the type through the band's own rule.
        {"BandTypeLeavesTheLinkedBandTheFrequencyItsTypeHoldsWhereTheAddressedBandsMoved",
         [](R7ADeviceTest& t) {
             LinkOutputs45(t);
             S(t).OutputPeq(4, 0) = BandOf(FT_PARAMETRIC, 3000, 60);
             S(t).OutputPeq(5, 0) = BandOf(FT_PARAMETRIC, 17400, 76);
         },
         OutputBandType(8, 0, FT_HIGH_SHELF),
         true,
         [](R7ADeviceTest& t) {
             // The type change moves the addressed band from 3000 to 10000. The linked band keeps
             // its own 17400 and takes q 70 instead of its 76.
             EXPECT_EQ(S(t).OutputPeq(4, 0).frequency, 10000);
             EXPECT_EQ(S(t).OutputPeq(5, 0).type, FT_HIGH_SHELF);
             EXPECT_EQ(S(t).OutputPeq(5, 0).frequency, 17400);
             EXPECT_EQ(S(t).OutputPeq(5, 0).q, 70);
         },
         {{8, 3, 0}},
         true},
        {"BandTypeStartsTheLinkedBandFromTheTypesQWhereTheAddressedBandKeptItsQ",
         [](R7ADeviceTest& t) {
             LinkOutputs45(t);
             S(t).OutputPeq(4, 0) = BandOf(FT_LOW_SHELF, 20000, 70);
             S(t).OutputPeq(5, 0) = BandOf(FT_PARAMETRIC, 17400, 76);
         },
         OutputBandType(8, 0, FT_HIGH_SHELF),
         true,
         [](R7ADeviceTest& t) {
             EXPECT_EQ(S(t).OutputPeq(5, 0).type, FT_HIGH_SHELF);
             // Here the addressed band keeps q 70, and the linked band still takes q 70 from the
             // type while keeping its frequency 17400.
             EXPECT_EQ(S(t).OutputPeq(5, 0).frequency, 17400);
             EXPECT_EQ(S(t).OutputPeq(5, 0).q, 70);
         },
         {{8, 3, 0}},
         true},
        {"BandTypeLeavesTheLinkedBandItsOwnGainWhereTheTypeMovedTheAddressedBandsGain",
         [](R7ADeviceTest& t) {
             LinkOutputs45(t);
             S(t).OutputPeq(4, 0) = BandOf(FT_PARAMETRIC, 17400, 76);
             S(t).OutputPeq(4, 0).gain = -2500;
             S(t).OutputPeq(5, 0) = BandOf(FT_NOTCH, 3000, 60);
             S(t).OutputPeq(5, 0).gain = 100;
         },
         OutputBandType(8, 0, FT_HIGH_PASS),
         true,
         [](R7ADeviceTest& t) {
             // Turning the parametric band into a high pass moves its gain from -2500 to -1500,
             // while the linked notch keeps its own gain of 100.
             EXPECT_EQ(S(t).OutputPeq(4, 0).gain, -1500);
             EXPECT_EQ(S(t).OutputPeq(5, 0).type, FT_HIGH_PASS);
             EXPECT_EQ(S(t).OutputPeq(5, 0).gain, 100);
         },
         {{8, 3, 0}},
         true},
        {"LimiterOnAnInputNamesNothing",
         nullptr,
         CParamValue(CParamAddress(K, 2, 4, 0, 0, 0), 100),
         true,
         nullptr,
         {},
         false},
        {"FilterBandBeyondTheOutputsNamesNothing",
         nullptr,
         OutputBandFrequency(4, 18, 20000),
         true,
         nullptr,
         {},
         false},
        {"MeterValueIsKeptWithoutFrameOrMark",
         nullptr,
         CParamValue(CParamAddress(K, 4, 7, 0, 0, 0), -1234),
         true,
         [](R7ADeviceTest& t) { EXPECT_EQ(S(t).levelMeters[4].level, -1234); },
         {},
         false},
    };
    // The three nullptr cases pass an address that names nothing or a meter. Each must end with an
    // empty queue and an unmarked preset.
    return cases;
}

TEST_P(R7AChangeTest, ChangesTheModelAndQueuesItsFrames)
{
    const ChangeCase& c = GetParam();
    // currentPreset is reset before arrange runs, so kPresetChanged can only be set by the Set
    // call under test.
    Info().currentPreset = 3; // slot 2 current, unchanged
    if (c.arrange)
        c.arrange(*this);
    // Drains any frames that arrange or fixture setup queued, so the comparison below sees only
    // what Set queued.
    TakeQueue();

    Set(c.value, c.sendToDevice);

    if (c.check)
        c.check(*this);
    EXPECT_EQ(Heads(TakeQueue()), c.frames);
    EXPECT_EQ((Info().currentPreset & CDeviceInfoRecord::kPresetChanged) != 0, c.presetMarked);
}

// The generator turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(R7AParamAccess, R7AChangeTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// ---- behaviours that need more than one change ----

class R7AParamAccessTest : public R7ADeviceTest {};

TEST_F(R7AParamAccessTest, NothingIsQueuedWhileTheSystemIsOffline)
{
    // The model still takes the value while offline; only the queue stays empty.
    CCoreTestAccess::SetOnline(core, false);
    Set(Gain(0, -300));
    EXPECT_EQ(Settings().gains[0].gain, -300);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7AParamAccessTest, KeepUnmergedReachesTheQueuedFrame)
{
    std::vector<CIntRect> dirty;
    // keepUnmerged keeps two changes to the same address as two queued frames, each flagged,
    // instead of letting the second replace the first.
    core.SetParamValue(Gain(0, -300), CParamChange{.dirtyRects = &dirty, .keepUnmerged = true});
    core.SetParamValue(Gain(0, -400), CParamChange{.dirtyRects = &dirty, .keepUnmerged = true});
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].keepUnmerged && frames[1].keepUnmerged);
}

TEST_F(R7AParamAccessTest, BypassAllEQRestoresOnlyTheBandsItBypassed)
{
    // Output 1 (channel 4): bands 2 and 7 bypassed by the user, band 4 locked.
    Settings().OutputPeq(0, 2).flags = 1;
    Settings().OutputPeq(0, 7).flags = 1;
    Settings().OutputPeq(0, 4).lockBits = 0x80;
    const CParamValue toggle(Address(4, -1, 34), 1, PVT_BOOL);

    // Turning bypass-all on sets flags on each band except the two already bypassed and the locked
    // band 4. That is 16 - 2 - 1 = 13 frames, each carrying keepUnmerged.
    Set(toggle);
    EXPECT_EQ(Get(Address(4, -1, 34)).GetInt(), 1);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(Settings().OutputPeq(0, b).flags, b == 4 ? 0 : 1) << "band " << b;
    const auto onFrames = TakeQueue();
    EXPECT_EQ(onFrames.size(), 13u); // sixteen bands but the two already bypassed and the locked one
    for (const QueuedFrame& f : onFrames)
        EXPECT_TRUE(f.keepUnmerged && f.index == 4 && f.subIndex == 3);

    // Turning it off clears only the 13 bands the toggle bypassed. Bands 2 and 7 stay bypassed,
    // band 4 stays as it was, and again 13 frames are queued.
    Set(CParamValue(Address(4, -1, 34), 0, PVT_BOOL));
    EXPECT_EQ(Get(Address(4, -1, 34)).GetInt(), 0);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(Settings().OutputPeq(0, b).flags, b == 2 || b == 7 ? 1 : 0) << "band " << b;
    EXPECT_EQ(TakeQueue().size(), 13u);
}

TEST_F(R7AParamAccessTest, BypassAllEQOnALinkedChannelChangesItsCopyWithoutFrames)
{
    Header().linkMasks[8] = Header().linkMasks[9] = 0x30;
    Set(CParamValue(Address(8, -1, 34), 1, PVT_BOOL));
    // The linked channel's own toggle and its bands follow in the model. The loop below checks
    // only that no frame names channel 9; an empty queue also passes it.
    EXPECT_EQ(Get(Address(9, -1, 34)).GetInt(), 1);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(Settings().OutputPeq(5, b).flags, 1) << "band " << b;
    for (const QueuedFrame& f : TakeQueue())
        EXPECT_EQ(f.index, 8);
}

TEST_F(R7AParamAccessTest, MetersReadTheirFloorWhileTheDeviceIsOffline)
{
    // With threshold 0 on output limiter 0, channel 4's threshold mark reads -2200. An input has
    // no limiter, so its mark reads 0.
    Settings().limiters[0].threshold = 0;
    struct Row {
        CParamAddress address;
        CParamValue expected;
    };
    const std::vector<Row> rows = {
        {Address(4, 7, 0), CParamValue(Address(4, 7, 0), -20000)},
        {Address(1, 10, 0), CParamValue(Address(1, 10, 0), -20000)},
        {Address(5, 8, 0), CParamValue(Address(5, 8, 0), 0)},
        {Address(0, 9, 0, 2), CParamValue(Address(0, 9, 0, 2), 0)},
        // The threshold mark: an output's limiter threshold below the top of the range; none on an input.
        {Address(4, 7, 1), CParamValue(Address(4, 7, 1), -2200, PVT_INTEGER)},
        {Address(0, 7, 1), CParamValue(Address(0, 7, 1), 0, PVT_INTEGER)},
        {Address(0, 9, 0, 3), CParamValue()},
    };
    // The floors below hold only while the device is offline, so the test stops if the fixture
    // came up online.
    ASSERT_FALSE(device->IsOnline());
    for (const Row& row : rows)
        EXPECT_EQ(Get(row.address), row.expected) << "type " << row.address.GetObjectType();
}

TEST_F(R7AParamAccessTest, PermissionsAndLocksDecideWhatIsEditable)
{
    Settings().gains[5].lockBits = 0x01;
    Settings().OutputPeq(2, 3).lockBits = 0x10; // bypass hidden
    // As in the change cases, each bit takes a right away: input EQ and polarity on channel 0
    // become uneditable, while output EQ on channel 4 stays editable.
    LockWithPermissions(0x400000 | 0x4);        // input phase view, input EQ edit
    struct Row {
        CParamAddress address;
        bool editable;
        bool hidden;
        bool locked;
    };
    const std::vector<Row> rows = {
        {Address(0, 0, 0), true, false, false},
        {Address(0, 0, 2), false, false, false}, // polarity answers to its phase bit
        {Address(0, 3, 2, 3), false, false, false},
        {Address(4, 3, 2, 3), true, false, false},
        {Address(5, 0, 0), false, true, true}, // a gain's lock bit also hides it
        {Address(6, 3, 5, 3), false, true, true},
        {Address(0, -1, 34), false, false, false},
        {Address(4, -1, 34), true, false, false},
        {Address(0, -1, 35), true, false, false},
        {Address(0, 4, 0), false, false, false}, // no limiter on an input
    };
    for (const Row& row : rows) {
        // Names the row's channel, object and parameter, so a failure among the three expectations
        // below points at its row.
        SCOPED_TRACE(::testing::Message() << "channel " << row.address.GetChannel() << " type "
                                          << row.address.GetObjectType() << " param " << row.address.GetParamId());
        EXPECT_EQ(device->IsParamEditable(row.address), row.editable);
        EXPECT_EQ(device->IsParamHidden(row.address), row.hidden);
        EXPECT_EQ(device->IsParamLocked(row.address), row.locked);
    }
}

// ---- whole blocks ----

TEST_F(R7AParamAccessTest, PresetHeaderMessageCarriesNumberSizeAndHeader)
{
    Header().SetName("Current Settings");
    const auto message = device->NewPresetBlockMessage(0, DEVCMD_SET_PRESET_HEADER);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetCommand(), DEVCMD_SET_PRESET_HEADER);
    // 264 bytes is an 8-byte lead followed by the 256-byte header image that WriteTo produces.
    ASSERT_EQ(message->GetLength(), 264);
    std::vector<std::uint8_t> header(256);
    Header().WriteTo(header.data());
    const std::uint8_t* p = message->GetPayload();
    EXPECT_EQ(std::vector<std::uint8_t>(p, p + 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(p + 8, p + 264), header);
    EXPECT_TRUE(message->IsKeepUnmerged() && message->AwaitsReply());
    EXPECT_EQ(message->GetTimeout(), 60);

    // Block numbers that are neither a parameter block nor DEVCMD_SET_PRESET_HEADER give no
    // message: 5 and 124 both return null.
    EXPECT_FALSE(device->NewPresetBlockMessage(0, 5));
    EXPECT_FALSE(device->NewPresetBlockMessage(0, 124));
}

TEST_F(R7AParamAccessTest, ParameterBlocksHaveTheDevicesSizesAndHead)
{
    // Sizes from the block images: gain 16, compressor 24, dynamic-EQ band 44, filter 16 (8 short), graphic EQ 116,
    // delay 12, limiter 28.
    const std::vector<int> sizes = {4 * (16 + 24 + 3 * 44), 4 * (8 * 16 + 8 + 116), 32 * 16 + 12 * 12,
                                    4 * (16 * 16 + 8 + 8 + 16 + 28), 4 * (16 * 16 + 8 + 8 + 16 + 28)};
    for (int block = 0; block < 5; ++block) {
        const auto message = device->NewPresetBlockMessage(37, block);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->GetCommand(), DEVCMD_SET_BLOCK);
        EXPECT_EQ(message->GetIndex(), -1);
        // Each block is preceded by a 12-byte head holding three little-endian int32 values:
        // preset, block and size. For example, block 0's message is 700 bytes long.
        EXPECT_EQ(message->GetLength(), 12 + sizes[std::size_t(block)]) << "block " << block;
        const std::uint8_t* p = message->GetPayload();
        EXPECT_EQ(boost::endian::load_little_s32(p), 37);
        EXPECT_EQ(boost::endian::load_little_s32(p + 4), block);
        EXPECT_EQ(boost::endian::load_little_s32(p + 8), sizes[std::size_t(block)]);
    }
}

TEST_F(R7AParamAccessTest, ParameterBlockPacksTheStoredPresetsObjectsInOrder)
{
    // Block 3 of preset 5 (slot 4): output 0's sixteen bands first, its short high-pass at 256, the output gain
    // of channel 4 after the two short filters.
    Preset(4).OutputPeq(0, 0).frequency = 123400;
    Preset(4).outputHighPass[0].frequency = 4500;
    Preset(4).gains[4].gain = -700;
    Settings().gains[4].gain = -100; // the current settings are not the source
    // Preset 5 reads slot 4. Data starts after the 12-byte head: sixteen 16-byte bands fill bytes
    // 0 to 255, then two 8-byte short filters, so the gain sits at 272.
    const auto message = device->NewPresetBlockMessage(5, 3);
    ASSERT_TRUE(message);
    const std::uint8_t* data = message->GetPayload() + 12;
    CFilterObj band;
    band.ReadBlock(data);
    EXPECT_EQ(band.frequency, 123400);
    CFilterObj highPass;
    highPass.ReadShortBlock(data + 256);
    EXPECT_EQ(highPass.frequency, 4500);
    EXPECT_EQ(boost::endian::load_little_s32(data + 256 + 16), -700);
}

TEST_F(R7AParamAccessTest, BlocksOverTheBridgeWaitLongerAndLongestForTheMatrix)
{
    // Any non-null handle switches the timeouts to the bridge values: 150 in general and 250 for
    // block 2, against the 60 used without a bridge. The handle is cleared again at the end of the
    // test.
    device->SetUsbHandle(reinterpret_cast<UsbBridgeHandle>(std::uintptr_t(0x1)));
    EXPECT_EQ(device->NewPresetBlockMessage(0, 0)->GetTimeout(), 150);
    EXPECT_EQ(device->NewPresetBlockMessage(0, 2)->GetTimeout(), 250);
    EXPECT_EQ(device->NewPresetBlockMessage(0, DEVCMD_SET_PRESET_HEADER)->GetTimeout(), 150);
    device->SetUsbHandle(nullptr);
}

} // namespace
