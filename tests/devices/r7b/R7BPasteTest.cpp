// Pastes from another R7B device filtered by a link's class mask, the System page's information text, and the
// wall-controller targets and labels.

#include "R7BDeviceFixture.h"

#include "core/CLink.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// One class of a paste: how to mark it in the source and whether the destination took the mark.
struct PasteClass {
    // Printed on failure and matched against the names in the channel-paste rows.
    const char* name;
    // The CLink bit for this class, looked up in a case's list of left-out classes.
    int bit;
    // Writes distinctive values into the source. The matching check reports whether the
    // destination now holds all of them.
    std::function<void(CR7BSettings&)> mark;
    std::function<bool(const CR7BSettings&)> taken;
};

// Built once and shared by both paste tests. Every mark lands on input index 1 and output channel
// 9, where offset, limiter and filter arrays use index 1.
const std::vector<PasteClass>& PasteClasses()
{
    static const std::vector<PasteClass> classes = {
        {"input gains", CLink::kInputGains, [](CR7BSettings& s) { s.gains[1].gain = -300; },
         [](const CR7BSettings& s) { return s.gains[1].gain == -300; }},
        {"input compressors", CLink::kInputCompressors, [](CR7BSettings& s) { s.compressors[1].ratio = 7; },
         [](const CR7BSettings& s) { return s.compressors[1].ratio == 7; }},
        {"input EQ", CLink::kInputEQ,
         [](CR7BSettings& s) {
             // The input EQ class covers a PEQ band and the high-pass, so its check needs both.
             s.InputPeq(1, 2).gain = 450;
             s.inputHighPass[1].frequency = 8000;
         },
         [](const CR7BSettings& s) { return s.InputPeq(1, 2).gain == 450 && s.inputHighPass[1].frequency == 8000; }},
        {"input delays", CLink::kInputDelays, [](CR7BSettings& s) { s.delays[1].delay = 480; },
         [](const CR7BSettings& s) { return s.delays[1].delay == 480; }},
        {"input DEQ", CLink::kInputDEQ, [](CR7BSettings& s) { s.InputDeq(1, 1).ratio = 3; },
         [](const CR7BSettings& s) { return s.InputDeq(1, 1).ratio == 3; }},
        {"matrix", CLink::kMatrix,
         [](CR7BSettings& s) {
             // The matrix class spans the local and the network matrix.
             s.Matrix(2, 3).gain = -1200;
             s.NetworkMatrix(5, 3).gain = -900;
         },
         [](const CR7BSettings& s) { return s.Matrix(2, 3).gain == -1200 && s.NetworkMatrix(5, 3).gain == -900; }},
        {"output gains", CLink::kOutputGains,
         [](CR7BSettings& s) {
             // Output gains cover the channel gain at 9 and the offset gain at index 1, because
             // outputs count from 8.
             s.gains[9].gain = -500;
             s.offsetGains[1].gain = -200;
         },
         [](const CR7BSettings& s) { return s.gains[9].gain == -500 && s.offsetGains[1].gain == -200; }},
        {"output limiters", CLink::kOutputLimiters, [](CR7BSettings& s) { s.limiters[1].attack = 30000; },
         [](const CR7BSettings& s) { return s.limiters[1].attack == 30000; }},
        {"output EQ", CLink::kOutputEQ,
         [](CR7BSettings& s) {
             // Output EQ covers band 15 of the PEQ plus both the high-pass and the low-pass.
             s.OutputPeq(1, 15).gain = -350;
             s.outputHighPass[1].frequency = 9000;
             s.outputLowPass[1].frequency = 1500000;
         },
         [](const CR7BSettings& s) {
             return s.OutputPeq(1, 15).gain == -350 && s.outputHighPass[1].frequency == 9000 &&
                    s.outputLowPass[1].frequency == 1500000;
         }},
        {"output delays", CLink::kOutputDelays, [](CR7BSettings& s) { s.delays[9].delay = 960; },
         [](const CR7BSettings& s) { return s.delays[9].delay == 960; }},
    };
    return classes;
}

// What a frame carries: the block number of a set-block message, else the command.
std::vector<int> BlocksOf(const std::vector<QueuedDeviceFrame>& frames)
{
    // A set-block frame contributes payload byte 4. Any other frame contributes its command, which
    // is how DEVCMD_SET_PRESET_HEADER appears in the expected lists.
    std::vector<int> sent;
    for (const QueuedDeviceFrame& f : frames)
        sent.push_back(f.command == DEVCMD_SET_BLOCK ? int(f.payload[4]) : f.command);
    return sent;
}

// Without kLinkAllExcept the mask leaves nothing out, whether it is Link All, 0 or Input EQ alone.
// With it, the listed classes are skipped. Bits for classes the family lacks change nothing.
TEST(R7BPasteTest, ADevicePasteTakesEveryClassTheMaskDoesNotLeaveOut)
{
    struct Case {
        const char* what;
        int mask;
        // Class bits that the destination must not take, checked against PasteClass::bit.
        std::vector<int> leftOut; // class bits
        // The blocks the copy changed: the classes are marked on input 2 (block 0), output 2 (block 5), the two
        // matrices (3, 4) and the delays (2); inputs 5-8 (1) and outputs 5-8 (6) stay as they were.
        std::vector<int> sent;
    } cases[] = {
        {"Link All", CLink::kLinkAll, {}, {DEVCMD_SET_PRESET_HEADER, 0, 2, 3, 4, 5}},
        {"no option at all", 0, {}, {DEVCMD_SET_PRESET_HEADER, 0, 2, 3, 4, 5}},
        {"Input EQ without Link All Except", CLink::kInputEQ, {}, {DEVCMD_SET_PRESET_HEADER, 0, 2, 3, 4, 5}},
        {"Link All Except with Input EQ",
         CLink::kLinkAllExcept | CLink::kInputEQ,
         {CLink::kInputEQ},
         {DEVCMD_SET_PRESET_HEADER, 0, 2, 3, 4, 5}},
        {"Link All Except with the matrix and output delays",
         CLink::kLinkAllExcept | CLink::kMatrix | CLink::kOutputDelays,
         {CLink::kMatrix, CLink::kOutputDelays},
         {DEVCMD_SET_PRESET_HEADER, 0, 2, 5}},
        {"Link All Except with output DEQ and GEQ, which the family has not",
         CLink::kLinkAllExcept | CLink::kOutputDEQ | CLink::kInputGEQ,
         {},
         {DEVCMD_SET_PRESET_HEADER, 0, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh system for each case, so no earlier paste leaves marks behind.
        R7BSystem s;
        CR7BDevice* source = s.AddDevice(501, 9);
        for (const PasteClass& k : PasteClasses())
            k.mark(source->m_settings);
        source->m_header.SetName("Source");
        source->m_header.SetChannelName(3, "Kick");
        // These header fields differ from the destination's, so copying the header is visible.
        source->m_header.SetRoutingMode(4);
        source->m_header.arrays[0][10] = 0x0C;
        source->m_header.rest[0] = 0x5A;
        source->m_eqBypassAll[12] = 1;
        // The destination starts with 0x83 current; the paste must clear it to 0.
        s.device->m_info.currentPreset = 0x83;
        // Drains frames queued by setup, so only the paste's frames are compared.
        s.TakeQueue();

        s.device->PasteDevice(source, c.mask);

        for (const PasteClass& k : PasteClasses()) {
            const bool excluded = std::find(c.leftOut.begin(), c.leftOut.end(), k.bit) != c.leftOut.end();
            EXPECT_EQ(k.taken(s.device->m_settings), !excluded) << k.name;
        }
        // Taking rest from the destination limits the equality check to the header's leading part.
        CR7BPresetHeader expected = source->m_header;
        expected.rest = s.device->m_header.rest;
        EXPECT_TRUE(s.device->m_header == expected) << "bytes 0-323 of the header, whatever the mask";
        EXPECT_NE(s.device->m_header.rest[0], 0x5A) << "the last 188 bytes stay";
        // The bypass-all flag is copied whatever the mask.
        EXPECT_EQ(s.device->m_eqBypassAll[12], 1);
        EXPECT_EQ(s.device->m_info.currentPreset, 0) << "no preset current, nothing modified";
        // With the matrix and output delays left out, blocks 3 and 4 drop out. Block 2 is still
        // sent because the input delay was taken.
        EXPECT_EQ(BlocksOf(s.TakeQueue()), c.sent);
    }
}

TEST(R7BPasteTest, AChannelPasteTakesItsSidesClassesAndSendsItsBlockAndTheDelays)
{
    struct Case {
        const char* what;
        int from;
        int to;
        int mask;
        std::vector<const char*> taken;
        // Set-block numbers expected. Inputs 5-8 are block 1 and 1-4 block 0, and delays are block
        // 2. Outputs 5-8 are block 6 and 1-4 block 5.
        std::vector<int> blocks;
    } cases[] = {
        {"input 2 into input 6",
         1,
         5,
         CLink::kLinkAll,
         {"input gains", "input compressors", "input EQ", "input delays", "input DEQ"},
         {1, 2}},
        {"input 2 into input 6 without its delay",
         1,
         5,
         CLink::kLinkAllExcept | CLink::kInputDelays,
         {"input gains", "input compressors", "input EQ", "input DEQ"},
         {1}},
        {"input 2 into input 3 without its EQ",
         1,
         2,
         CLink::kLinkAllExcept | CLink::kInputEQ,
         {"input gains", "input compressors", "input delays", "input DEQ"},
         {0, 2}},
        {"output 2 into output 8, never the matrix",
         9,
         15,
         CLink::kLinkAll,
         {"output gains", "output limiters", "output EQ", "output delays"},
         {2, 6}},
        {"output 2 into output 1 without limiters",
         9,
         8,
         CLink::kLinkAllExcept | CLink::kOutputLimiters,
         {"output gains", "output EQ", "output delays"},
         {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R7BSystem s;
        CR7BDevice* source = s.AddDevice(501, 9);
        // The classes are marked on input 2 and output 2; a row reads them back from the destination channel.
        for (const PasteClass& k : PasteClasses())
            k.mark(source->m_settings);
        // Set on the source channel and checked on the destination channel.
        source->m_eqBypassAll[std::size_t(c.from)] = 1;
        s.TakeQueue();
        s.device->PasteChannel(source, c.from, c.to, c.mask);

        // Move what arrived at the destination back to the marked channel, so the classes' checks read it.
        auto seen = std::make_unique<CR7BSettings>(s.device->m_settings);
        // Channels below 8 are inputs. f and t are indexes within their side, so output channel 9
        // gives 1 and 15 gives 7.
        const bool input = c.from < 8;
        const int f = input ? c.from : c.from - 8, t = input ? c.to : c.to - 8;
        if (input) {
            // Gains and delays use the full channel number, while the per-side blocks use t.
            // Copying into the marked slots lets the class checks, fixed on index 1 and 9, read
            // what arrived.
            seen->gains[1] = seen->gains[std::size_t(c.to)];
            seen->compressors[1] = seen->compressors[std::size_t(t)];
            seen->delays[1] = seen->delays[std::size_t(c.to)];
            seen->inputHighPass[1] = seen->inputHighPass[std::size_t(t)];
            // Inputs have 8 PEQ bands and 2 DEQ bands; outputs have 16 PEQ bands.
            for (int b = 0; b < 8; ++b)
                seen->InputPeq(f, b) = seen->InputPeq(t, b);
            for (int b = 0; b < 2; ++b)
                seen->InputDeq(f, b) = seen->InputDeq(t, b);
        } else {
            seen->gains[9] = seen->gains[std::size_t(c.to)];
            seen->offsetGains[1] = seen->offsetGains[std::size_t(t)];
            seen->delays[9] = seen->delays[std::size_t(c.to)];
            seen->limiters[1] = seen->limiters[std::size_t(t)];
            seen->outputHighPass[1] = seen->outputHighPass[std::size_t(t)];
            seen->outputLowPass[1] = seen->outputLowPass[std::size_t(t)];
            for (int b = 0; b < 16; ++b)
                seen->OutputPeq(f, b) = seen->OutputPeq(t, b);
        }
        // Classes named in the row must be present and all others absent, which is how "never the
        // matrix" is checked.
        for (const PasteClass& k : PasteClasses()) {
            const bool expected = std::find_if(c.taken.begin(), c.taken.end(), [&](const char* n) {
                                      return std::string(n) == k.name;
                                  }) != c.taken.end();
            EXPECT_EQ(k.taken(*seen), expected) << k.name;
        }
        EXPECT_EQ(s.device->m_eqBypassAll[std::size_t(c.to)], 1) << "the bypass-all flag goes with the channel";
        EXPECT_EQ(BlocksOf(s.TakeQueue()), c.blocks);
    }
}

TEST_F(R7BDeviceTest, TheInformationTextHasFiveLines)
{
    struct Case {
        const char* what;
        std::int32_t serial;
        std::int32_t firmware;
        std::string expected;
    } cases[] = {
        {"a serial number", 123456, 1 * 10000000 + 2 * 100000 + 3 * 1000 + 40,
         "Serial Number : 123456\nMAC : 2:82:55:66:0:7 / 02:52:37:42:00:07\nSample Rate : 48000\n"
         "Firmware Version : 1.2.3.40\nMessage Error Count : 5\n"},
        {"none reported", -1, 0,
         "\nMAC : 2:82:55:66:0:7 / 02:52:37:42:00:07\nSample Rate : 48000\nFirmware Version : 0.0.0.0\n"
         "Message Error Count : 5\n"},
        {"a serial of 0", 0, 200148,
         "\nMAC : 2:82:55:66:0:7 / 02:52:37:42:00:07\nSample Rate : 48000\nFirmware Version : 0.2.0.148\n"
         "Message Error Count : 5\n"},
    };
    const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x42, 0x00, 0x07};
    device->m_info.mac = CMACAddress(mac);
    device->m_info.sampleRate = 48000;
    device->m_messageErrorCount = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The serial is read from the last element of m_status.
        device->m_status.back() = c.serial;
        device->m_info.firmwareVersion = c.firmware;
        EXPECT_EQ(device->GetInformationText(), c.expected);
    }
}

TEST(R7BTargetsTest, PresetsGainsAndMutesAreListedAndLabelledByModel)
{
    struct Case {
        // Model 525 has 4 inputs and 32 local points. Model 508 has no network points.
        std::int32_t model;
        std::size_t channels; // channel targets of kind 0
        std::size_t matrix;   // local matrix points
        std::size_t network;  // network matrix points
    } cases[] = {
        {501, 16, 64, 64},
        {508, 16, 64, 0},
        {525, 12, 32, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        R7BSystem s;
        CR7BDevice* d = s.AddDevice(c.model, 9);
        std::vector<CItemTarget> all;
        // ListGains of kind 0 is expected to return 8 on every model and to fill all three groups.
        EXPECT_EQ(d->ListGains(all, 0), 8);
        ASSERT_EQ(all.size(), c.channels + c.matrix + c.network);
        std::vector<CItemTarget> mutes;
        d->ListMutes(mutes);
        // Mutes are listed as exactly the same targets as kind-0 gains.
        EXPECT_TRUE(mutes == all);
        // The last 8 channel targets are outputs 8-15, and the inputs come first.
        const std::size_t inputs = c.channels - 8;
        EXPECT_EQ(all[inputs - 1].channel, int(inputs - 1)) << "the last input";
        EXPECT_EQ(all[inputs].channel, 8) << "outputs are channels 8-15 on every model";
        // Matrix points follow the channels with point kind 1. They start at output 8, input 0,
        // and the input index varies fastest.
        const CItemTarget& firstMatrix = all[c.channels];
        EXPECT_EQ(firstMatrix.pointKind, 1);
        EXPECT_EQ(firstMatrix.channel, 8);
        EXPECT_EQ(firstMatrix.secondIndex, 0);
        EXPECT_EQ(all[c.channels + 1].secondIndex, 1) << "inputs within an output";
        EXPECT_EQ(firstMatrix.modelCode, c.model);
        EXPECT_EQ(firstMatrix.deviceKey, 9);
        EXPECT_TRUE(firstMatrix.mac == d->GetMACAddress());
        if (c.network != 0) {
            // Network points come last with kind 12 and end at output 15, index 7.
            EXPECT_EQ(all.back().pointKind, 12);
            EXPECT_EQ(all.back().channel, 15);
            EXPECT_EQ(all.back().secondIndex, 7);
        }
        struct Kind {
            int kind;
            std::size_t count;
        };
        // Kind 1 lists the 8 outputs, kind 2 all matrix points and kind 3 the inputs.
        for (const Kind& k : {Kind{1, 8}, Kind{2, c.matrix + c.network}, Kind{3, inputs}}) {
            std::vector<CItemTarget> some;
            d->ListGains(some, k.kind);
            EXPECT_EQ(some.size(), k.count) << "kind " << k.kind;
        }
    }

    R7BSystem s;
    CR7BDevice* d = s.device;
    d->SetName("Stage");
    d->m_header.SetChannelName(9, "Fill L");
    d->m_header.SetChannelName(2, "Vocal");
    d->m_networkNames.inputs[4] = "Desk 5";
    d->SetPresetStored(3, true);
    d->m_presetHeaders[3].SetName("Show");
    EXPECT_EQ(d->GetGainLabel(9, 0, 0), "Stage - Fill L");
    // (9, 2, 1) takes channel 2's name and (9, 4, 12) network input 4's name, the same kinds 1 and
    // 12 the matrix targets carry. Kind 4 gives the invalid labels.
    EXPECT_EQ(d->GetGainLabel(9, 2, 1), "Stage - Fill L - Matrix In from Vocal");
    EXPECT_EQ(d->GetMuteLabel(9, 4, 12), "Stage - Fill L - Network In Desk 5");
    EXPECT_EQ(d->GetGainLabel(9, 0, 4), "Stage - Invalid Gain");
    EXPECT_EQ(d->GetMuteLabel(9, 0, 4), "Stage - Invalid Mute");
    EXPECT_EQ(d->GetPresetLabel(3), "Stage - Show");
    // Slot 4 was never stored, so its label is invalid.
    EXPECT_EQ(d->GetPresetLabel(4), "Stage - Invalid Preset");
    // Slot 97 is stored without a name. ListPresets still lists it, after slot 3, with the
    // system's key and MAC.
    d->SetPresetStored(97, true);
    std::vector<CPresetTarget> presets;
    d->ListPresets(presets);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].preset, 3);
    EXPECT_EQ(presets[1].preset, 97);
    EXPECT_EQ(presets[1].deviceKey, R7BSystem::kKey);
    EXPECT_TRUE(presets[1].mac == d->GetMACAddress());
}

} // namespace
