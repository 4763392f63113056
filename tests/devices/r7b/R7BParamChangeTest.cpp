// Changes of R7B values through the model: blocks, linked channels, permission gates, the channel commands and
// the messages they queue.

#include "R7BDeviceFixture.h"

#include "devices/r7b/R7BParameterBlocks.h"
#include "devices/wall/CW3LDevice.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/LinkedBandTypeCases.h"

#include <boost/endian/conversion.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// "<command>@<index>" per queued frame.
std::vector<std::string> Frames(const std::vector<QueuedDeviceFrame>& frames)
{
    std::vector<std::string> out;
    // One string per queued frame, in queue order, so a whole sequence compares in one EXPECT_EQ;
    // command 122 at index -1 reads "122@-1".
    for (const QueuedDeviceFrame& f : frames)
        out.push_back(std::to_string(f.command) + "@" + std::to_string(f.index));
    return out;
}

// The device's settings are still its model's defaults.
void Unchanged(R7BDeviceTest& t)
{
    // A fresh settings object given the model's defaults stands for "nothing changed". Comparing
    // the stored bytes catches a change to any field, not only the one a case aimed at. The header
    // and name are passed because the call takes them; they are not compared.
    auto defaults = std::make_unique<CR7BSettings>();
    CR7BPresetHeader header;
    t.device->SetDefaultSettings(*defaults, header, "Name");
    EXPECT_EQ(StoredBytes(t.device->m_settings), StoredBytes(*defaults));
}

} // namespace

TEST(R7BParamChangeTest, ChangesReachTheirBlockTheLinkedChannelsAndTheDevice)
{
    // arrange may be null or may replace t.device; sendToDevice is handed to Set, and framesQueued
    // counts only what that Set queues.
    struct Case {
        const char* what;
        std::function<void(R7BDeviceTest&)> arrange;
        CParamValue value;
        bool sendToDevice;
        std::function<void(R7BDeviceTest&)> check;
        std::size_t framesQueued;
    };
    // k addresses the fixture's device; cases that add a second device give it key k + 1 and
    // address it with that key.
    constexpr int k = R7BSystem::kKey;
    // In the network matrix case, channel 15 with source 6 gives (15 - 8) + 8 x 6 = 55, the index
    // checked. Source 8 lies outside 0-7, so every stored byte must stay at its default.
    const Case cases[] = {
        {"a gain moves the linked channels too, with one message",
         [](R7BDeviceTest& t) {
             t.Link({1, 2, 3});
         },
         CParamValue(CParamAddress(k, 2, 0, 0, 0, 0), -600), true,
         [](R7BDeviceTest& t) {
             // All three linked channels take the gain, and channel 0, outside the group, keeps 0.
             for (int c : {1, 2, 3})
                 EXPECT_EQ(t.device->m_settings.gains[std::size_t(c)].gain, -600) << c;
             EXPECT_EQ(t.device->m_settings.gains[0].gain, 0);
         },
         1},
        {"a mute stays on its own channel",
         [](R7BDeviceTest& t) {
             t.Link({1, 2, 3});
         },
         CParamValue(CParamAddress(k, 2, 0, 1, 0, 0), 1, PVT_BOOL), true,
         [](R7BDeviceTest& t) {
             // Bit 0 of flags is the mute; only the addressed channel 2 has it set.
             EXPECT_EQ(t.device->m_settings.gains[2].flags & 1, 1);
             EXPECT_EQ(t.device->m_settings.gains[1].flags & 1, 0);
             EXPECT_EQ(t.device->m_settings.gains[3].flags & 1, 0);
         },
         1},
        {"an output band of a linked pair",
         [](R7BDeviceTest& t) {
             t.Link({9, 10});
         },
         CParamValue(CParamAddress(k, 10, 3, 2, 15, 0), 123400, PVT_FREQUENCY), true,
         [](R7BDeviceTest& t) {
             // Channels 9 and 10 are outputs 1 and 2 in OutputPeq's numbering, so band 15 of both
             // shows the frequency.
             EXPECT_EQ(t.device->m_settings.OutputPeq(1, 15).frequency, 123400);
             EXPECT_EQ(t.device->m_settings.OutputPeq(2, 15).frequency, 123400);
         },
         1},
        {"a refused input EQ change changes and sends nothing",
         [](R7BDeviceTest& t) { R7BDeviceTest::LockWithPermissions(*t.device, 0x4); },
         CParamValue(CParamAddress(k, 0, 3, 1, 0, 0), 300), true,
         [](R7BDeviceTest& t) { EXPECT_EQ(t.device->m_settings.InputPeq(0, 0).gain, 0); }, 0},
        {"a value from the device passes the gate",
         [](R7BDeviceTest& t) { R7BDeviceTest::LockWithPermissions(*t.device, 0x4 | 0x8); },
         CParamValue(CParamAddress(k, 0, 3, 1, 0, 0), 300), false,
         [](R7BDeviceTest& t) { EXPECT_EQ(t.device->m_settings.InputPeq(0, 0).gain, 300); }, 0},
        {"the network matrix of model 508 is never edited by hand",
         [](R7BDeviceTest& t) { t.device = t.AddDevice(508, k + 1); },
         CParamValue(CParamAddress(k + 1, 9, 12, 0, k + 1, 3), -900), true,
         [](R7BDeviceTest& t) { EXPECT_EQ(t.device->m_settings.NetworkMatrix(3, 1).gain, 0); }, 0},
        {"a network matrix gain at (output - 8) + 8 x source", nullptr,
         CParamValue(CParamAddress(k, 15, 12, 0, k, 6), -900), true,
         [](R7BDeviceTest& t) { EXPECT_EQ(t.device->m_settings.networkMatrix[7 + 8 * 6].gain, -900); }, 1},
        {"a source outside 0-7 names no gain", nullptr, CParamValue(CParamAddress(k, 15, 1, 0, k, 8), -900), true,
         Unchanged, 0},
        {"a dynamic-EQ band of an input the amplifier has not",
         [](R7BDeviceTest& t) { t.device = t.AddDevice(511, k + 1); },
         CParamValue(CParamAddress(k + 1, 5, 6, 0, 1, 0), -300), true, Unchanged, 0},
        {"a filter of an input the amplifier has not", [](R7BDeviceTest& t) { t.device = t.AddDevice(511, k + 1); },
         CParamValue(CParamAddress(k + 1, 6, 3, 1, 2, 0), 300), true, Unchanged, 0},
        {"a meter reading sends nothing", nullptr, CParamValue(CParamAddress(k, 12, 7, 0, 0, 0), -1500), false,
         [](R7BDeviceTest& t) { EXPECT_EQ(t.device->m_settings.levelMeters[12].level, -1500); }, 0},
    };
    // Each case gets a new system, so links, locks and added devices from one case never reach the
    // next.
    for (const Case& c : cases) {
        R7BSystem t;
        if (c.arrange)
            c.arrange(t);
        // This empties what arranging queued (a Link, for example), so the count after Set covers
        // only that change.
        t.TakeQueue(*t.device);
        t.Set(c.value, c.sendToDevice);
        c.check(t);
        EXPECT_EQ(t.TakeQueue(*t.device).size(), c.framesQueued) << c.what;
    }
}

// Outputs 2 and 3 linked with unlike band 6 blocks, as a recall of a slot that links them leaves them: a type
// given to output 3's band reaches output 2's through its own rule, as the device's link gives it.
TEST(R7BParamChangeTest, ABandTypeReachesTheLinkedBandThroughItsOwnRule)
{
    // Each call of the first lambda destroys the old system and builds a new one, so every call
    // starts from freshly linked outputs.
    std::optional<R7BSystem> system;
    constexpr int kOutput2 = 9, kOutput3 = 10, kBand = 6;
    linked_band_type::ExpectTheLinkedBandTakesTheTypeThroughItsOwnRule(
        [&] {
            system.reset();
            system.emplace();
            system->Link({kOutput2, kOutput3});
            CR7BSettings& s = system->device->m_settings;
            // The band that is set comes first and its linked partner second.
            return linked_band_type::Bands{s.OutputPeq(kOutput3 - CR7BSettings::kInputs, kBand),
                                           s.OutputPeq(kOutput2 - CR7BSettings::kInputs, kBand)};
        },
        [&](std::int32_t type) {
            system->Set(CParamValue(CParamAddress(R7BSystem::kKey, kOutput3, 3, 4, kBand, 0), type, PVT_INDEX));
        });
}

TEST_F(R7BDeviceTest, BypassAllEQLeavesBypassedAndLockedBandsAndRestoresExactlyTheOthers)
{
    // Channel 2's bands 1 and 4 are already bypassed, and band 6 carries a lock bit; channel 3 is
    // linked to it.
    Link({2, 3});
    for (int b : {1, 4})
        device->m_settings.InputPeq(2, b).flags = 1;
    device->m_settings.InputPeq(2, 6).lockBits = 0x10;
    const CParamValue toggle(Address(2, -1, CR7BDevice::kBypassAllEQ), 1, PVT_BOOL);
    Set(toggle);

    auto bypassed = [&](int channel) {
        std::vector<int> bands;
        for (int b = 0; b < 8; ++b)
            if (device->m_settings.InputPeq(channel, b).flags & 1)
                bands.push_back(b);
        return bands;
    };
    // Band 6 stays as it was because of its lock, while linked channel 3 has no lock and takes all
    // eight bands.
    EXPECT_EQ(bypassed(2), (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(bypassed(3), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The mask keeps only the bands this toggle bypassed: 0, 2, 3, 5 and 7 give 0b10101101. Bands
    // 1 and 4 were bypassed already and band 6 is locked. Turning the toggle off clears just these
    // bands.
    EXPECT_EQ(device->m_eqBypassMask[2], 0b10101101u);
    // One message per band of the addressed channel, none merged; the linked one sends nothing.
    const auto frames = TakeQueue();
    // Five set bits give five frames, all for channel 2.
    ASSERT_EQ(frames.size(), 5u);
    for (const QueuedDeviceFrame& f : frames) {
        EXPECT_EQ(f.index, 2);
        EXPECT_TRUE(f.keepUnmerged);
    }
    EXPECT_EQ(Get(Address(2, -1, CR7BDevice::kBypassAllEQ)).GetInt(), 1);
    // The same flag, read through an address with channel -1 and index 3, is set for linked
    // channel 3 too.
    EXPECT_EQ(Get(CParamAddress(kKey, -1, 0, CR7BDevice::kBypassAllEQ, 3, 0)).GetInt(), 1);

    Set(CParamValue(toggle.GetAddress(), 0, PVT_BOOL));
    // Bands 1 and 4, bypassed before the toggle, stay bypassed, and channel 3 goes back to none.
    EXPECT_EQ(bypassed(2), (std::vector<int>{1, 4}));
    EXPECT_EQ(bypassed(3), (std::vector<int>{}));
    EXPECT_EQ(device->m_eqBypassAll[3], 0);
}

TEST_F(R7BDeviceTest, SwitchingLimiterToFollowTheHighPassTakesItsFrequencyOnLinkedOutputs)
{
    Link({9, 10});
    device->m_settings.outputHighPass[1].frequency = 8000; // 80 Hz: an attack of 8 ms
    for (CLimiterObj& limiter : device->m_settings.limiters)
        limiter.autoMode = 0;
    // Channels 9 and 10 map to limiters 1 and 2, and both take the follow mode through the link.
    Set(CParamValue(Address(9, 4, 5), 1, PVT_BOOL));
    EXPECT_EQ(device->m_settings.limiters[1].autoMode, 1);
    EXPECT_EQ(device->m_settings.limiters[2].autoMode, 1);
    EXPECT_EQ(device->m_settings.limiters[1].attack, 8000);
    EXPECT_EQ(device->m_settings.limiters[2].attack, 8000);

    // Switching the filter off hands 0 to both followers.
    Set(CParamValue(Address(9, 3, 5, 16), 1, PVT_BOOL));
    // Bit 0 set on output 2's filter shows the link carried the switch from channel 9.
    EXPECT_EQ(device->m_settings.outputHighPass[2].flags & 1, 1);
    EXPECT_EQ(device->m_settings.limiters[1].attack, 45000);
    EXPECT_EQ(device->m_settings.limiters[2].attack, 45000);
}

TEST(R7BParamChangeTest, HandEditOfTheLocalMatrixEndsAWizardRoutingUnlessTheWizardKeepsIt)
{
    struct Case {
        int objectType;
        bool keep;
        std::uint8_t modeAfter;
        std::vector<std::string> frames;
    };
    // With object type 1, an edit while routing mode is 3 drops the mode to 1 and queues frames
    // 122 and 127 before the gain. BeginRoutingEdit keeps mode 3 and queues no extra frames.
    // Object type 12 never touches the mode.
    for (const Case& c : {
             Case{1, false, 1, {"122@-1", "127@-1"}},
             Case{1, true, 3, {}},
             Case{12, false, 3, {}},
         }) {
        R7BSystem t;
        t.device->m_header.SetRoutingMode(3);
        if (c.keep)
            t.device->BeginRoutingEdit();
        t.Set(CParamValue(t.Address(8, c.objectType, 0, R7BSystem::kKey, 2), -300));
        EXPECT_EQ(t.device->m_header.GetRoutingMode(), c.modeAfter);
        std::vector<std::string> frames = Frames(t.TakeQueue());
        // pop_back on an empty vector is undefined, so emptiness is asserted first.
        ASSERT_FALSE(frames.empty());
        frames.pop_back(); // the gain's own message comes last
        EXPECT_EQ(frames, c.frames) << c.objectType << c.keep;
    }
}

TEST_F(R7BDeviceTest, RoutingMessagesCarryNamesModeAndLinks)
{
    device->m_header.SetRoutingMode(1);
    device->m_header.SetChannelName(15, "Sub");
    Link({8, 9});
    device->SendRouting();
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 2u);
    // The 197 bytes are a 4-byte count of 193 (197 - 4), then sixteen 12-byte names, then the mode
    // byte at 4 + 16 x 12 = 196. Channel 15's name starts at 4 + 180.
    ASSERT_EQ(frames[0].payload.size(), 197u);
    EXPECT_EQ(boost::endian::load_little_s32(frames[0].payload.data()), 193);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames[0].payload.data()) + 4 + 15 * 12), "Sub");
    EXPECT_EQ(frames[0].payload[196], 1);
    EXPECT_EQ(frames[1].command, DEVCMD_SET_LINKS);
    EXPECT_EQ(frames[1].payload,
              std::vector<std::uint8_t>(device->m_header.arrays[0].begin(), device->m_header.arrays[0].end()));
}

TEST_F(R7BDeviceTest, BlockMessagesCarryTheirPresetBlockAndBytes)
{
    device->m_presetHeaders[0].SetName("First");
    // Matrix takes the source first and the output second; in the block each gain sits in a
    // 16-byte record, output by output.
    device->m_settings.Matrix(1, 0).gain = -100; // output 0, source 1: the second gain of the block
    device->m_settings.Matrix(0, 1).gain = -200; // output 1, source 0: the ninth
    struct Case {
        int block;
        int bytes;
    };
    for (const Case& c :
         {Case{0, 1056}, Case{1, 1056}, Case{2, 192}, Case{3, 1024}, Case{4, 1024}, Case{5, 1328}, Case{6, 1328}}) {
        auto m = device->MakeBlockMessage(0, c.block);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetCommand(), DEVCMD_SET_BLOCK);
        EXPECT_EQ(m->GetIndex(), -1);
        EXPECT_TRUE(m->IsKeepUnmerged());
        EXPECT_TRUE(m->AwaitsReply());
        EXPECT_EQ(m->GetTimeout(), 100);
        // Each block message is a 12-byte head holding the block number at offset 4 and the byte
        // count at offset 8, then the block's bytes.
        ASSERT_EQ(m->GetLength(), 12 + c.bytes) << c.block;
        EXPECT_EQ(boost::endian::load_little_s32(m->GetPayload() + 4), c.block);
        EXPECT_EQ(boost::endian::load_little_s32(m->GetPayload() + 8), c.bytes);
    }
    auto matrix = device->MakeBlockMessage(0, 3);
    // Offset 12 + 16 is the second record (output 0, source 1), and 12 + 8 x 16 is the ninth
    // (output 1, source 0).
    EXPECT_EQ(boost::endian::load_little_s32(matrix->GetPayload() + 12 + 16), -100);
    EXPECT_EQ(boost::endian::load_little_s32(matrix->GetPayload() + 12 + 8 * 16), -200);

    auto header = device->MakeBlockMessage(1, CR7BDevice::kHeaderBlock);
    // The preset header message is 8 bytes of preset number and length, then 512 bytes, with the
    // name at offset 8.
    ASSERT_EQ(header->GetLength(), 520);
    EXPECT_EQ(header->GetCommand(), DEVCMD_SET_PRESET_HEADER);
    EXPECT_EQ(boost::endian::load_little_s32(header->GetPayload()), 1);
    EXPECT_EQ(boost::endian::load_little_s32(header->GetPayload() + 4), 512);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->GetPayload()) + 8), "First");
    // Preset 101 and block 7 both yield no message.
    EXPECT_EQ(device->MakeBlockMessage(101, 0), nullptr);
    EXPECT_EQ(device->MakeBlockMessage(0, 7), nullptr);
}

TEST_F(R7BDeviceTest, GainEditSendsTheGainReportToEveryWallController)
{
    device->SetMACAddress(CMACAddress(0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5));
    device->m_settings.Matrix(7, 0).gain = -4000;
    device->m_settings.NetworkMatrix(0, 7).gain = -100;
    auto* wall = CCoreTestAccess::AddDevice(core, std::make_unique<CW3LDevice>(&core, 401, 20, "Wall", CMACAddress()));
    Set(CParamValue(Address(12, 0, 0), -1250));

    // The wall device's queue is read under its own mutex.
    std::lock_guard lock(wall->GetMutex());
    ASSERT_EQ(wall->GetQueue().size(), 1u);
    const CDeviceMessage& m = *wall->GetQueue()[0];
    EXPECT_EQ(m.GetCommand(), DEVCMD_REMOTE_STATE);
    GoldenBytes g;
    g.Int(kModel).Raw({0xA0, 0xA1, 0xA2, 0xA3}).Raw({0xA4, 0xA5, 0, 0}).Int(144);
    for (int c = 0; c < 16; ++c)
        g.Int(c == 12 ? -1250 : 0);
    for (int matrix = 0; matrix < 2; ++matrix)
        for (int o = 0; o < 8; ++o)
            for (int i = 0; i < 8; ++i)
                g.Int(matrix == 0 && o == 0 && i == 7 ? -4000 : matrix == 1 && o == 7 && i == 0 ? -100 : 0);
    // 592 bytes = 4 for the model + 8 for the MAC padded with two zeros + 4 + 16 gains x 4 + 2
    // matrices x 64 gains x 4. Each matrix runs output by output, so the local Matrix(7, 0) sits
    // at output 0, input 7.
    ASSERT_EQ(m.GetLength(), 592);
    EXPECT_EQ(std::vector<char>(m.GetPayload(), m.GetPayload() + m.GetLength()), g.Get());
}

TEST_F(R7BDeviceTest, MetersAndMutesNeverMarkThePresetChanged)
{
    struct Case {
        CParamValue value;
        bool marks;
    };
    const Case cases[] = {
        {CParamValue(CParamAddress(kKey, 3, 7, 0, 0, 0), -1000), false},
        {CParamValue(CParamAddress(kKey, 3, 10, 0, 0, 0), -1000), false},
        {CParamValue(CParamAddress(kKey, 3, 0, 1, 0, 0), 1, PVT_BOOL), false},
        {CParamValue(CParamAddress(kKey, 3, 0, 0, 0, 0), -100), true},
    };
    for (const Case& c : cases) {
        // The preset is reset for each case, so a mark left by one case cannot hide another case's
        // result.
        device->m_info.currentPreset = 5;
        Set(c.value);
        // A marking change sets bit 0x80 on the current preset: 5 becomes 0x85. Meters (object
        // types 7 and 10) and a mute leave it at 5.
        EXPECT_EQ(device->m_info.currentPreset, c.marks ? 0x85 : 5) << c.value.GetAddress().GetObjectType();
    }
}

TEST_F(R7BDeviceTest, LinkBehaviourCopiesChannelValuesAndWarnsForDeviceCommands)
{
    struct Case {
        int channel;
        int id;
        int behaviour;
    };
    for (const Case& c : {Case{4, 7, 1}, Case{-1, 34, 1}, Case{-1, 13, 10}, Case{-1, 25, 10}, Case{-1, 30, 2},
                          Case{-1, 12, 2}, Case{-1, 49, 2}, Case{-1, 42, 10}})
        EXPECT_EQ(device->GetLinkBehaviour(CParamAddress(kKey, c.channel, 0, c.id, 0, 0)), c.behaviour) << c.id;
}

TEST_F(R7BDeviceTest, ResettingAChannelsEQResetsItsLinkGroupAndQueuesThatSidesBlocks)
{
    // Outputs 1 and 2 (channels 9 and 10) are linked; output 3 is outside the group, and output
    // 2's band 5 is locked.
    Link({9, 10});
    device->m_settings.OutputPeq(1, 3).gain = 500;
    device->m_settings.OutputPeq(2, 4).gain = 500;
    device->m_settings.OutputPeq(2, 5).gain = 500;
    device->m_settings.OutputPeq(2, 5).lockBits = 1;
    device->m_settings.OutputPeq(3, 3).gain = 500;
    Set(CParamValue(Address(9, -1, CR7BDevice::kResetEQ), 1, PVT_BOOL));
    EXPECT_EQ(device->m_settings.OutputPeq(1, 3).gain, 0);
    EXPECT_EQ(device->m_settings.OutputPeq(2, 4).gain, 0);
    // The locked band keeps its gain, and output 3, unlinked, keeps its gain too.
    EXPECT_EQ(device->m_settings.OutputPeq(2, 5).gain, 500);
    EXPECT_EQ(device->m_settings.OutputPeq(3, 3).gain, 500);
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 2u);
    // Only blocks 5 and 6 are queued, read from the block-number field at offset 4 that every
    // block message carries.
    EXPECT_EQ(boost::endian::load_little_s32(frames[0].payload.data() + 4), 5);
    EXPECT_EQ(boost::endian::load_little_s32(frames[1].payload.data() + 4), 6);
}
