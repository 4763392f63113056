// Imports of the sibling family's preset and library files into an R7A device: the conversion tables and the
// checks before anything changes.

#include "comm/CQ5MPresetHeader.h"
#include "comm/CQ5MSettings.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <fstream>

namespace {

template <typename T>
void Append(std::vector<char>& bytes, const T& record)
{
    T copy = record;
    const std::vector<char> stored = StoredBytes(copy);
    bytes.insert(bytes.end(), stored.begin() + 4, stored.end());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A sibling preset with every converted kind of block set off its default.
void MakeQ5M(CQ5MPresetHeader& h, CQ5MSettings& s, int seed)
{
    h.SetName("Club " + std::to_string(seed));
    h.SetChannelName(7, "Top");
    h.sampleRate = 48000;
    h.reserved212 = 3;
    h.recallFlags = 0x8;
    h.reserved224 = 1;
    h.routingMode = 2;
    h.firMode = 2; // never carried: the sibling has no FIR
    for (int c = 0; c < 12; ++c)
        h.linkMasks[std::size_t(c)] = std::uint8_t(c < 4 ? 0x3 : 0x11);
    for (int c = 0; c < 12; ++c) {
        s.gains[std::size_t(c)].gain = -10 * c - seed;
        s.delays[std::size_t(c)].delay = 5 * c + seed;
    }
    s.inputBands[std::size_t(2 * CQ5MSettings::kInputBands + 5)].gain = 300 + seed;
    s.inputHighPass[1].frequency = 4000;
    s.inputDynamicBands[std::size_t(3 * CQ5MSettings::kDynamicBands + 1)].threshold = -900;
    s.compressors[0].ratio = 3;
    s.outputBands[std::size_t(6 * CQ5MSettings::kOutputBands + 7)].q = 555;
    s.outputHighPass[4].frequency = 12000;
    s.outputLowPass[4].frequency = 900000;
    s.limiters[5].threshold = -250;
    s.matrixGains[std::size_t(2 * 8 + 3)].gain = -700;
    s.outputDynamicBands[0].threshold = -1500; // not taken
}

class R7AImportTest : public R7ADeviceTest
{
public:
    CScratchFolder folder;
};

} // namespace

TEST_F(R7AImportTest, ASiblingPresetArrivesConvertedWithTheMissingBandsAtTheirDefaults)
{
    CQ5MPresetHeader qh;
    auto q = std::make_unique<CQ5MSettings>();
    MakeQ5M(qh, *q, 1);
    std::vector<char> bytes = GoldenBytes().Header().Get();
    Append(bytes, qh);
    Append(bytes, *q);
    WriteBytes(folder / "p.q5mpre", bytes);

    Settings().InputPeq(2, 6).gain = 777;
    Settings().OutputPeq(6, 12).gain = 777;
    Settings().inputGeq[0].bypass = 1;
    Header().firMode = 1;
    Info().currentPreset = 4;
    TakeQueue();
    ASSERT_TRUE(device->ImportQ5MPresetFile(folder / "p.q5mpre"));

    CR7ASettings defaults;
    CR7APresetHeader defaultHeader;
    device->SetDefaultSettings(defaults, defaultHeader, "Name");
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(Settings().gains[std::size_t(c)].gain, -10 * c - 1);
        EXPECT_EQ(Settings().delays[std::size_t(c)].delay, 5 * c + 1);
    }
    EXPECT_EQ(Settings().InputPeq(2, 5).gain, 301);
    EXPECT_EQ(Settings().InputPeq(2, 6).gain, defaults.InputPeq(2, 6).gain);
    EXPECT_EQ(Settings().inputHighPass[1].frequency, 4000);
    EXPECT_EQ(Settings().InputDeq(3, 1).threshold, -900);
    EXPECT_EQ(Settings().InputDeq(3, 2).threshold, defaults.InputDeq(3, 2).threshold);
    EXPECT_EQ(Settings().compressors[0].ratio, 3);
    EXPECT_EQ(Settings().OutputPeq(6, 7).q, 555);
    EXPECT_EQ(Settings().OutputPeq(6, 12).gain, defaults.OutputPeq(6, 12).gain);
    EXPECT_EQ(Settings().outputHighPass[4].frequency, 12000);
    EXPECT_EQ(Settings().outputLowPass[4].frequency, 900000);
    EXPECT_EQ(Settings().limiters[5].threshold, -250);
    EXPECT_EQ(Settings().Matrix(2, 3).gain, -700);
    EXPECT_EQ(Settings().inputGeq[0].bypass, defaults.inputGeq[0].bypass);

    EXPECT_EQ(Header().GetName(), "Club 1");
    EXPECT_EQ(Header().GetChannelName(7), "Top");
    EXPECT_EQ(Header().sampleRate, 48000);
    EXPECT_EQ(Header().reserved212, 3);
    EXPECT_EQ(Header().recallFlags, 0x8);
    EXPECT_EQ(Header().reserved224, 1);
    EXPECT_EQ(Header().routingMode, 2);
    EXPECT_EQ(Header().linkMasks[5], 0x11);
    EXPECT_EQ(Header().firMode, 0);
    EXPECT_EQ(Header().firChannelMask, 0);
    EXPECT_EQ(Info().currentPreset, 0);
    EXPECT_EQ(TakeQueue().size(), 6u);
}

TEST_F(R7AImportTest, ASiblingLibraryFillsTheFirstThirtySlotsAndExpectsTheRepliesOfTheStoredOnes)
{
    std::vector<char> bytes = GoldenBytes().Header().Int(1).Get();
    for (int slot = 0; slot < 100; ++slot)
        bytes.push_back(char(slot == 2 || slot == 5 || slot == 29 || slot == 60 ? 1 : 0));
    CQ5MPresetHeader qh;
    auto q = std::make_unique<CQ5MSettings>();
    for (int slot = 0; slot < 30; ++slot) {
        MakeQ5M(qh, *q, slot);
        Append(bytes, qh);
        Append(bytes, *q);
    }
    WriteBytes(folder / "l.q5mlib", bytes);
    Preset(40).gains[0].gain = -4040;
    TakeQueue();

    ASSERT_TRUE(device->ImportQ5MLibraryFile(folder / "l.q5mlib"));
    EXPECT_EQ(Preset(5).InputPeq(2, 5).gain, 305);
    EXPECT_EQ(PresetHeader(29).GetName(), "Club 29");
    EXPECT_EQ(Preset(40).gains[0].gain, -4040);
    EXPECT_EQ(PresetStored(60), 1);
    EXPECT_EQ(device->GetProgressTotal(), 15);
    int headers = 0;
    int deletes = 0;
    for (const QueuedFrame& f : TakeQueue()) {
        headers += f.command == DEVCMD_SET_PRESET_HEADER ? 1 : 0;
        deletes += f.command == DEVCMD_DELETE_PRESET ? 1 : 0;
    }
    EXPECT_EQ(headers, 3);
    EXPECT_EQ(deletes, 27);
}

TEST_F(R7AImportTest, ARefusedSiblingFileChangesNothingAndSaysWhy)
{
    CQ5MPresetHeader qh;
    auto bad = std::make_unique<CQ5MSettings>();
    bad->gains[2].gain = 99999;
    std::vector<char> preset = GoldenBytes().Header().Get();
    Append(preset, qh);
    Append(preset, *bad);

    std::vector<char> library = GoldenBytes().Header().Int(1).Get();
    for (int slot = 0; slot < 100; ++slot)
        library.push_back(char(slot == 4 || slot == 8 ? 1 : 0));
    auto good = std::make_unique<CQ5MSettings>();
    for (int slot = 0; slot < 30; ++slot) {
        Append(library, qh);
        Append(library, slot == 4 || slot == 8 ? *bad : *good);
    }
    std::vector<char> library2 = library;
    library2[4] = 2;

    struct Case {
        const char* name;
        std::vector<char> bytes;
        bool isLibrary;
        const char* warning;
    };
    const Case cases[] = {
        {"preset with a gain out of range", preset, false, "Load Failed - Settings file corrupt"},
        {"truncated preset", std::vector<char>(preset.begin(), preset.end() - 3), false,
         "Load Failed - Settings file corrupt"},
        {"library with two corrupt stored slots", library, true, "Load Failed - Library file corrupt"},
        {"library of version 2", library2, true, "Load Failed - Unrecognised file version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "bad", c.bytes);
        TakeQueue();
        const std::vector<char> before = StoredBytes(Settings());
        const std::vector<char> slot4 = StoredBytes(Preset(4));
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        EXPECT_FALSE(c.isLibrary ? device->ImportQ5MLibraryFile(folder / "bad")
                                 : device->ImportQ5MPresetFile(folder / "bad"));
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, c.warning);
        EXPECT_EQ(StoredBytes(Settings()), before);
        EXPECT_EQ(StoredBytes(Preset(4)), slot4);
        EXPECT_TRUE(TakeQueue().empty());
    }
}
