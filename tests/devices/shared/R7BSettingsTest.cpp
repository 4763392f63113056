// The R7B settings record: its archive form, validity, output locks and the family's defaults.

#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Defaults builds a fresh record through r7b::SetDefaultSettings, with a preset header that is
// thrown away. The amplifier flag picks that model's defaults, which differ in channel names and
// in limiter 0's maximum level.
std::unique_ptr<CR7BSettings> Defaults(bool amplifier = false)
{
    auto settings = std::make_unique<CR7BSettings>();
    CR7BPresetHeader header;
    r7b::SetDefaultSettings(*settings, header, "Name", amplifier);
    return settings;
}

// Values off every default, at places where a swapped, shifted or skipped block shows: the last input and
// output, both matrices, the offset gains.
void Mark(CR7BSettings& s)
{
    s.gains[7].gain = -700;
    s.gains[15].flags = 1;
    // The sixteen delays run inputs 0 to 7, then outputs 8 to 15. So delays[8] is the first output
    // and delays[7] is the last input, and each of the two halves is marked.
    s.delays[8].delay = 4321;
    s.delays[7].delay = 17;
    s.InputPeq(7, 7).gain = 350;
    s.inputHighPass[6].frequency = 4000;
    s.InputDeq(5, 1).ratio = 5;
    s.compressors[7].knee = 300;
    s.OutputPeq(7, 15).q = 555;
    s.outputHighPass[3].frequency = 8000;
    // Defaults set every output low-pass's flags to 1, so 0 is off the default.
    s.outputLowPass[7].flags = 0;
    s.offsetGains[6].gain = -250;
    s.limiters[7].attack = 2000;
    s.Matrix(7, 0).gain = -500;
    s.NetworkMatrix(2, 7).gain = -900;
    // Meters are not stored. This mark must not come back through the archive.
    s.levelMeters[3].level = -1234;
}

} // namespace

// Marked defaults are written, then read into a fresh record. The test compares the bytes stored
// again as well as single fields from each block.
TEST(R7BSettingsTest, ReadsBackEveryStoredBlockButNoMeter)
{
    auto written = Defaults();
    Mark(*written);
    // A lock bit is set to show that locks travel with the stored blocks.
    written->limiters[2].lockBits = 0x81;
    const std::vector<char> bytes = StoredBytes(*written);

    auto read = std::make_unique<CR7BSettings>();
    CR7BPresetHeader header;
    // The target starts at defaults, not at the marks. A block the reader skipped would keep its
    // default and fail its expectation below.
    r7b::SetDefaultSettings(*read, header, "Name", false);
    LoadFrom(bytes, *read);
    EXPECT_EQ(StoredBytes(*read), bytes);
    EXPECT_EQ(read->gains[7].gain, -700);
    EXPECT_EQ(read->delays[8].delay, 4321);
    EXPECT_EQ(read->InputPeq(7, 7).gain, 350);
    EXPECT_EQ(read->InputDeq(5, 1).ratio, 5);
    EXPECT_EQ(read->compressors[7].knee, 300);
    EXPECT_EQ(read->OutputPeq(7, 15).q, 555);
    EXPECT_EQ(read->outputLowPass[7].flags, 0);
    EXPECT_EQ(read->offsetGains[6].gain, -250);
    EXPECT_EQ(read->limiters[2].lockBits, 0x81);
    EXPECT_EQ(read->Matrix(7, 0).gain, -500);
    EXPECT_EQ(read->NetworkMatrix(2, 7).gain, -900);
    // -6000 is the default meter level. The -1234 written into the source was neither stored nor
    // read.
    EXPECT_EQ(read->levelMeters[3].level, -6000);
    // Version word; 16 x (gain 18 + delay 13); 8 x (9 filters 22 + 2 dynamic bands 47 + compressor 28);
    // 8 x (18 filters 22 + offset gain 18 + limiter 29 + 16 matrix gains 18).
    EXPECT_EQ(bytes.size(), 4u + 4u + 16u * 31u + 8u * (9u * 22u + 94u + 28u) + 8u * (18u * 22u + 18u + 29u + 288u));
}

// Given a version word it does not take, Serialize consumes that word alone and leaves every field
// as it was.
TEST(R7BSettingsTest, AnotherVersionReadsOnlyItsVersionWord)
{
    auto before = Defaults();
    Mark(*before);
    // The record is a copy of the marked one, so any field the read touched would show in the byte
    // comparison.
    auto settings = std::make_unique<CR7BSettings>(*before);
    // After the archive header come the version 2 and a sentinel 77.
    const std::vector<char> bytes = GoldenBytes().Header().Int(2).Int(77).Get();
    CXPArchive archive(bytes.data(), std::int32_t(bytes.size()));
    settings->Serialize(archive);
    std::int32_t next = 0;
    // Reading 77 here proves that exactly one int was consumed after the header.
    archive.ReadInt(&next);
    EXPECT_EQ(next, 77);
    EXPECT_EQ(StoredBytes(*settings), StoredBytes(*before));
}

// Cutting 17 bytes leaves 1 byte of the final 18-byte gain record.
TEST(R7BSettingsTest, AShortArchiveKeepsWhatWasRead)
{
    auto source = Defaults();
    source->gains[0].gain = -100;
    source->NetworkMatrix(7, 7).gain = -100;
    std::vector<char> bytes = StoredBytes(*source);
    bytes.resize(bytes.size() - 17); // inside the last gain record
    // The target holds defaults, so whatever the cut archive could not supply stays at its
    // default.
    auto read = Defaults();
    LoadFrom(bytes, *read);
    EXPECT_EQ(read->gains[0].gain, -100);
    // The last network-matrix cell's record was cut. It keeps the 0 that Defaults gave it, not the
    // stored -100.
    EXPECT_EQ(read->NetworkMatrix(7, 7).gain, 0);
}

TEST(R7BSettingsTest, ValidityLooksAtEveryChannelBlockButNotTheMatrices)
{
    EXPECT_TRUE(Defaults()->IsValid());
    struct Case {
        const char* what;
        void (*spoil)(CR7BSettings&);
        bool valid;
    };
    // Each channel block is spoiled at its last element, so a check that stops one channel short
    // fails its case.
    const Case cases[] = {
        {"last input gain", [](CR7BSettings& s) { s.gains[7].gain = 5000; }, false},
        {"last output gain", [](CR7BSettings& s) { s.gains[15].gain = 5000; }, false},
        {"offset gain", [](CR7BSettings& s) { s.offsetGains[7].gain = 5000; }, false},
        {"input delay", [](CR7BSettings& s) { s.delays[7].delay = -1; }, false},
        {"output delay", [](CR7BSettings& s) { s.delays[15].delay = -1; }, false},
        {"input band", [](CR7BSettings& s) { s.InputPeq(7, 7).type = 9999; }, false},
        {"input high-pass", [](CR7BSettings& s) { s.inputHighPass[7].type = 9999; }, false},
        {"dynamic band", [](CR7BSettings& s) { s.InputDeq(7, 1).ratio = 100; }, false},
        {"compressor", [](CR7BSettings& s) { s.compressors[7].ratio = 1000; }, false},
        {"output band", [](CR7BSettings& s) { s.OutputPeq(7, 15).type = 9999; }, false},
        {"output high-pass", [](CR7BSettings& s) { s.outputHighPass[7].type = 9999; }, false},
        {"output low-pass", [](CR7BSettings& s) { s.outputLowPass[7].type = 9999; }, false},
        {"limiter", [](CR7BSettings& s) { s.limiters[7].attack = -5; }, false},
        {"local matrix", [](CR7BSettings& s) { s.Matrix(7, 7).gain = 5000; }, true},
        {"network matrix", [](CR7BSettings& s) { s.NetworkMatrix(7, 7).gain = 5000; }, true},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh defaults, so only its own spoil decides the result.
        auto settings = Defaults();
        c.spoil(*settings);
        EXPECT_EQ(settings->IsValid(), c.valid) << c.what;
    }
}

TEST(R7BSettingsTest, OutputLocksAreTheOutputSidesOnlyAndClearingKeepsTheNetworkMatrix)
{
    // Locks on the input side, the local matrix and the network matrix, along with non-zero spare
    // fields, do not count as output locks.
    auto settings = Defaults();
    settings->gains[7].lockBits = 1;
    settings->InputPeq(0, 0).lockBits = 2;
    settings->Matrix(0, 0).lockBits = 1;
    settings->NetworkMatrix(3, 3).lockBits = 1;
    settings->InputDeq(7, 1).spare1 = 3;
    settings->compressors[2].spare = 5;
    EXPECT_FALSE(settings->IsAnyOutputLocked());

    // Each lambda sets one output-side lock on a copy. It starts at gains[8], the first output
    // gain, and delays[15], the last output delay.
    for (auto lock : std::initializer_list<void (*)(CR7BSettings&)>{
             [](CR7BSettings& s) { s.gains[8].lockBits = 1; }, [](CR7BSettings& s) { s.offsetGains[7].lockBits = 1; },
             [](CR7BSettings& s) { s.delays[15].lockBits = 1; },
             [](CR7BSettings& s) { s.OutputPeq(7, 15).lockBits = 1; },
             [](CR7BSettings& s) { s.outputHighPass[0].lockBits = 1; },
             [](CR7BSettings& s) { s.outputLowPass[7].lockBits = 1; },
             [](CR7BSettings& s) { s.limiters[4].lockBits = 1; }}) {
        // A copy is used so that each lock is tested alone over the unlocked base.
        auto locked = std::make_unique<CR7BSettings>(*settings);
        lock(*locked);
        EXPECT_TRUE(locked->IsAnyOutputLocked());
        locked->ClearLocks();
        EXPECT_FALSE(locked->IsAnyOutputLocked());
    }

    // ClearLocks zeroes input locks, local-matrix locks and spare fields. It leaves the network
    // matrix's lock bit at 1.
    settings->ClearLocks();
    EXPECT_EQ(settings->gains[7].lockBits, 0);
    EXPECT_EQ(settings->InputPeq(0, 0).lockBits, 0);
    EXPECT_EQ(settings->Matrix(0, 0).lockBits, 0);
    EXPECT_EQ(settings->InputDeq(7, 1).spare1, 0);
    EXPECT_EQ(settings->compressors[2].spare, 0);
    EXPECT_EQ(settings->NetworkMatrix(3, 3).lockBits, 1);
}

TEST(R7BSettingsTest, DefaultsNameTheChannelsByModelAndStartAsTheIdentity)
{
    struct Case {
        bool amplifier;
        const char* input1;
        const char* output8;
        std::int32_t output0Level;
    };
    // The amplifier names its channels by letter and starts limiter 0 at 1400 instead of 2200.
    // Limiter 4 is 2200 for both models.
    for (const Case& c : {Case{false, "Input 2", "Output 8", 2200}, Case{true, "Input B", "Output H", 1400}}) {
        auto settings = std::make_unique<CR7BSettings>();
        CR7BPresetHeader header;
        // words[2] is set before the call and checked after it, showing that defaults leave it as
        // it was.
        header.words[2] = 6; // recall flags stay
        // The 70-character name comes back cut to 63 characters.
        r7b::SetDefaultSettings(*settings, header, std::string(70, 'n'), c.amplifier);
        // Channel 1 is the second input and channel 15 is the eighth output.
        EXPECT_EQ(header.GetChannelName(1), c.input1);
        EXPECT_EQ(header.GetChannelName(15), c.output8);
        EXPECT_EQ(header.GetName(), std::string(63, 'n'));
        EXPECT_EQ(header.words[0], 96000);
        EXPECT_EQ(header.words[2], 6);
        EXPECT_EQ(header.arrays[0][3], 0x08);
        EXPECT_EQ(header.arrays[2][11], 0x08);
        EXPECT_EQ(settings->limiters[0].maxLevel, c.output0Level);
        EXPECT_EQ(settings->limiters[4].maxLevel, 2200);
        // Bit 0 of a matrix cell's flags is clear on the diagonal (3,3) and set off it, at (3,4)
        // and at network cell (5,2).
        EXPECT_EQ(settings->Matrix(3, 3).flags & 1, 0);
        EXPECT_EQ(settings->Matrix(3, 4).flags & 1, 1);
        EXPECT_EQ(settings->NetworkMatrix(5, 2).flags & 1, 1);
        EXPECT_EQ(settings->InputPeq(2, 7).frequency, 400000);
        EXPECT_EQ(settings->OutputPeq(5, 15).frequency, 560000);
        EXPECT_EQ(settings->outputLowPass[1].flags, 1);
        EXPECT_EQ(settings->outputLowPass[1].frequency, 2000000);
        EXPECT_EQ(settings->compressors[0].maxLevel, 2200);
        EXPECT_TRUE(settings->IsValid());
    }
}
