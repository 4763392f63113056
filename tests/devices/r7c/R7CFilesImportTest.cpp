// The sibling family's preset, library and output-channel files read into an R7C device: the mapping of outputs,
// matrix gains and names, what each import sends, and that R7C blocks keep their lock records. The files are built
// here from the sibling's own record forms.

#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/PresetFiles.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/r7c/R7CFilesFixture.h"
#include "tests/devices/shared/QueuedMessages.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A record's stored form without the memory archive's header word.
template <class Record>
void AppendRecord(std::vector<char>& bytes, Record& record)
{
    const std::vector<char> stored = StoredBytes(record);
    bytes.insert(bytes.end(), stored.begin() + 4, stored.end());
}

// A sibling preset whose output `k` (channel 4 + k) carries values of its own, and its information.
struct Q5MPreset {
    CQ5MPresetHeader header;
    std::unique_ptr<CQ5MSettings> settings = std::make_unique<CQ5MSettings>();

    explicit Q5MPreset(int k, int seed)
    {
        CQ5MSettings& s = *settings;
        for (CLimiterObj& limiter : s.limiters)
            limiter.maxLevel = CR7CSettings::kMaxLevel;
        for (CCompressorObj& compressor : s.compressors)
            compressor.maxLevel = CR7CSettings::kMaxLevel;
        s.outputHighPass[std::size_t(k)].frequency = 10000 + seed;
        s.outputLowPass[std::size_t(k)].frequency = 1500000 + seed;
        s.gains[std::size_t(4 + k)].gain = -600 - seed;
        s.gains[std::size_t(k)].gain = -999; // an input's gain, or another output's
        s.delays[std::size_t(4 + k)].delay = 2000 + seed;
        for (int j = 0; j < 4; ++j)
            s.MatrixGain(j, k).gain = -100 * (j + 1) - seed;
        header.SetName("Q5M " + std::to_string(seed));
        header.SetChannelName(1, "In B");
        header.SetChannelName(4 + k, "Out " + std::to_string(k));
        header.sampleRate = 48000;
        header.recallFlags = 0x2;
        header.routingMode = 1;
        header.firMode = 3;
    }
};

class R7CFilesImportTest : public R7CFilesFixture {
public:
    // A sibling library with these stored flags whose preset i carries seed i on output 7.
    static std::vector<char> Q5MLibrary(const std::vector<char>& flags)
    {
        std::vector<char> bytes = GoldenBytes().Header().Int(1).Get();
        bytes.insert(bytes.end(), flags.begin(), flags.end());
        for (int i = 0; i < 30; ++i) {
            Q5MPreset q5m(7, i);
            AppendRecord(bytes, q5m.header);
            AppendRecord(bytes, *q5m.settings);
        }
        return bytes;
    }
    // Output k of preset number `preset` (0 the current one) took the sibling's output k with `seed`.
    void ExpectOutputTaken(int preset, int k, int seed)
    {
        CR7CSettings& s = *r7c->SettingsOfPreset(preset);
        const CR7COutputChannel& out = s.outputs[std::size_t(k)];
        EXPECT_EQ(out.highPass.frequency, 10000 + seed);
        EXPECT_EQ(out.lowPass.frequency, 1500000 + seed);
        EXPECT_EQ(out.gain.gain, -600 - seed);
        EXPECT_EQ(out.delay.delay, 2000 + seed);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(out.sourceGains[std::size_t(j)].gain, -100 * (j + 1) - seed);
        // Source slots the sibling has no input for, and the inputs, keep the preset defaults.
        EXPECT_EQ(out.sourceGains[4].gain, 0);
        EXPECT_EQ(s.inputs[1].gain.gain, 0);
        // The blocks stay bound to the output's lock records.
        EXPECT_EQ(out.highPass.lock, &r7c->LocksOfPreset(preset)[k].highPass);
        EXPECT_EQ(out.gain.lock, &r7c->LocksOfPreset(preset)[k].gain);
        const CR7CPresetHeader& h = *r7c->HeaderOfPreset(preset);
        EXPECT_EQ(h.GetName(), "Q5M " + std::to_string(seed));
        EXPECT_EQ(h.GetChannelName(1), "In B");
        EXPECT_EQ(h.GetChannelName(8 + k), "Out " + std::to_string(k));
        EXPECT_EQ(h.GetChannelName(4), "Input E") << "inputs the sibling lacks keep their names";
        EXPECT_EQ(h.recallFlags, 0x2);
        EXPECT_EQ(h.firMode, 0);
    }
};

TEST_F(R7CFilesImportTest, ASiblingPresetGivesEachOutputItsOwnBlocksAndIsSentWithFirOff)
{
    Q5MPreset q5m(2, 7);
    std::vector<char> bytes = GoldenBytes().Header().Get();
    AppendRecord(bytes, q5m.header);
    AppendRecord(bytes, *q5m.settings);
    WriteBytes(folder / "p.q5mpre", bytes);
    Input(1).gain.gain = -3000;
    r7c->m_info.currentPreset = 3;

    ASSERT_TRUE(r7c->ImportQ5MPresetFile(folder / "p.q5mpre"));
    ExpectOutputTaken(0, 2, 7);
    EXPECT_EQ(r7c->GetCurrentHeader().sampleRate, 48000);
    EXPECT_EQ(r7c->GetCurrentHeader().routingMode, 1);
    EXPECT_EQ(r7c->m_info.currentPreset, 0) << "no preset is current after an import";
    std::vector<std::int32_t> expected = R7CCurrentPresetCommands();
    expected.push_back(CR7CDevice::kCmdFirSettings);
    EXPECT_EQ(Commands(), expected);
    const Refreshes refreshes = TakeRefreshes();
    EXPECT_EQ(refreshes.curves, 1);
    EXPECT_EQ(refreshes.windows, 1);
}

TEST_F(R7CFilesImportTest, ASiblingLibraryFillsPresetsOneToThirtyAndDeletesTheEmptyOnes)
{
    std::vector<char> flags(100, 0);
    flags[0] = 1;
    flags[5] = 1;
    WriteBytes(folder / "l.q5mlib", Q5MLibrary(flags));
    r7c->SetPresetUsed(1, true);

    ASSERT_TRUE(r7c->ImportQ5MLibraryFile(folder / "l.q5mlib"));
    ExpectOutputTaken(6, 7, 5);
    EXPECT_TRUE(r7c->IsPresetUsed(5));
    EXPECT_FALSE(r7c->IsPresetUsed(1));
    std::vector<std::int32_t> stored{CR7CDevice::kCmdPresetInfo};
    stored.insert(stored.end(), 16, CR7CDevice::kCmdChannelBlocks);
    stored.insert(stored.end(), 8, CR7CDevice::kCmdOutputLocks);
    stored.insert(stored.end(), 8, CR7CDevice::kCmdModuleSlot);
    stored.push_back(CR7CDevice::kCmdFirSettings);
    std::vector<std::int32_t> expected = stored;
    for (int i = 1; i < 5; ++i)
        expected.push_back(DEVCMD_DELETE_PRESET);
    expected.insert(expected.end(), stored.begin(), stored.end());
    expected.insert(expected.end(), 24, DEVCMD_DELETE_PRESET);
    const std::vector<QueuedDeviceFrame> frames = TakeQueue(*r7c);
    std::vector<std::int32_t> commands;
    for (const QueuedDeviceFrame& f : frames)
        commands.push_back(f.command);
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(family_test::Int(frames[std::size_t(stored.size())].payload.data()), 1);
    // Each stored preset's information carries the sibling's names as the model took them.
    EXPECT_EQ(frames[0].payload, InformationOf(1));
    EXPECT_EQ(frames[std::size_t(stored.size()) + 4].payload, InformationOf(6));
    EXPECT_EQ(r7c->GetProgressTotal(), 2 * 4);
}

TEST_F(R7CFilesImportTest, ASiblingLibraryWithAFlagByteOtherThanZeroOrOneIsRefusedAsDamaged)
{
    std::vector<char> flags(100, 0);
    flags[0] = 1;
    flags[5] = 2;
    const std::vector<BadFile> cases = {
        {"sibling library whose flag byte is 2", Q5MLibrary(flags),
         [&](const std::filesystem::path& p) { return r7c->ImportQ5MLibraryFile(p); },
         "Load Failed - Library file corrupt"},
    };
    ExpectRefused(cases, folder / "odd.q5mlib", Checked());
}

TEST_F(R7CFilesImportTest, ASiblingOutputFileTakesItsBlocksInItsOwnFormsAndSendsOnlyTheChannel)
{
    Q5MPreset q5m(0, 0);
    CQ5MSettings& s = *q5m.settings;
    s.gains[4].gain = -450;
    s.delays[4].delay = 3300;
    s.limiters[0].threshold = 1800;
    s.limiters[0].attack = 30000;
    s.OutputBand(0, 3).frequency = 5000;
    s.OutputBand(0, 3).gain = -600;
    std::vector<char> bytes = GoldenBytes().Header().Int(1).Get();
    AppendRecord(bytes, s.gains[4]);
    AppendRecord(bytes, s.delays[4]);
    AppendRecord(bytes, s.limiters[0]);
    for (int b = 0; b < 8; ++b)
        AppendRecord(bytes, s.OutputBand(0, b));
    AppendRecord(bytes, s.outputHighPass[0]);
    AppendRecord(bytes, s.outputLowPass[0]);
    AppendRecord(bytes, s.OutputDynamicBand(0, 0));
    AppendRecord(bytes, s.OutputDynamicBand(0, 1));
    WriteBytes(folder / "o.q5mopc", bytes);
    Output(5).bands[12].bandState = 0;
    Output(5).bands[12].bandNumber = 3;
    Output(5).limiter.bandMode = 1;
    Output(5).firName = CUTF8String("Kept");

    ASSERT_TRUE(r7c->ImportQ5MOutputChannelFile(13, folder / "o.q5mopc"));
    const CR7COutputChannel& out = Output(5);
    EXPECT_EQ(out.gain.gain, -450);
    EXPECT_EQ(out.delay.delay, 3300);
    EXPECT_EQ(out.limiter.threshold1, 1800);
    EXPECT_EQ(out.limiter.attack1, 30000);
    EXPECT_EQ(out.limiter.bandMode, 0);
    EXPECT_EQ(out.bands[3].frequency, 5000);
    EXPECT_EQ(out.bands[3].gain, -600);
    EXPECT_EQ(out.bands[3].bandState, 0);
    EXPECT_EQ(out.bands[3].bandNumber, 3);
    EXPECT_EQ(out.bands[12].bandState, -1) << "bands 8-15 go back to their defaults";
    EXPECT_EQ(out.highPass.frequency, 10000);
    EXPECT_EQ(out.firName.GetStdString(), "Kept");
    EXPECT_EQ(out.bands[3].bandLock, &r7c->LocksOfPreset(0)[5].bands[3]);
    // The lock frame goes with the channel: its band records follow the bands in use, which the file's bands set.
    EXPECT_EQ(Commands(), (std::vector<std::int32_t>{CR7CDevice::kCmdChannelBlocks, CR7CDevice::kCmdOutputLocks}));
    EXPECT_EQ(TakeRefreshes().windows, 1);

    // The wrong version or a file cut short: refused, said why, nothing changed.
    const auto import = [&](const std::filesystem::path& p) { return r7c->ImportQ5MOutputChannelFile(13, p); };
    ExpectRefused({{"version 2", WithInt(bytes, 4, 2), import, "Load Failed - Unrecognised file version"},
                   {"cut inside its last band", Truncated(bytes), import, "Load Failed - Settings file corrupt"}},
                  folder / "bad", Checked());
}

} // namespace
