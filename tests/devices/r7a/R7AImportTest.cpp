// Imports of the sibling family's preset and library files into an R7A device: the conversion tables and the
// checks before anything changes.

#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/support/CScratchFolder.h"

// Named: the test program is built a few files at a time as one unit.
namespace r7a_import_test {

// Builds sibling-family and eight-input preset and library files byte by byte, then checks what an
// R7A device makes of them. Each file image starts from GoldenBytes().Header(), and Append adds a
// record's stored bytes after dropping their first four. MakeQ5M and ZKM61Preset fill the source
// records with values traceable by seed or channel index. Each test imports the written file and
// compares the device's settings, header, current preset and queued frames against those values or
// against a freshly made default set. The last test checks that damaged files change nothing while
// files with single out-of-range blocks still load.
template <typename T>
void Append(std::vector<char>& bytes, const T& record)
{
    // Works on a copy, so whatever StoredBytes does with its argument stays away from the caller's
    // record.
    T copy = record;
    const std::vector<char> stored = StoredBytes(copy);
    // Only the bytes after the first four go into the image, appended after everything written so
    // far; header and settings records follow one another in this way.
    bytes.insert(bytes.end(), stored.begin() + 4, stored.end());
}

// A sibling preset with every converted kind of block set off its default.
void MakeQ5M(CQ5MPresetHeader& h, CQ5MSettings& s, int seed)
{
    // The seed shows in the name so library slots can be told apart: seed 29 gives "Club 29",
    // which the library test reads back from slot 29.
    h.SetName("Club " + std::to_string(seed));
    h.SetChannelName(7, "Top");
    h.sampleRate = 48000;
    h.reserved212 = 3;
    h.recallFlags = 0x8;
    h.reserved224 = 1;
    h.routingMode = 2;
    h.firMode = 2; // never carried: the sibling has no FIR
    // Channels 0 to 3 get link mask 0x3 and channels 4 to 11 get 0x11; the preset test reads index
    // 5 back as 0x11.
    for (int c = 0; c < 12; ++c)
        h.linkMasks[std::size_t(c)] = std::uint8_t(c < 4 ? 0x3 : 0x11);
    for (int c = 0; c < 12; ++c) {
        // With seed 1, channel 3 gets gain -31 and delay 16; the preset test expects the same two
        // formulas on all twelve channels.
        s.gains[std::size_t(c)].gain = -10 * c - seed;
        s.delays[std::size_t(c)].delay = 5 * c + seed;
    }
    // Index 2 * kInputBands + 5 is input 2's band 5, read back as InputPeq(2, 5): 301 for the
    // single preset (seed 1) and 305 for library slot 5.
    s.inputBands[std::size_t(2 * CQ5MSettings::kInputBands + 5)].gain = 300 + seed;
    s.inputHighPass[1].frequency = 4000;
    // Input 3's dynamic band 1, read back as InputDeq(3, 1), while band 2 of that input must stay
    // at its default.
    s.inputDynamicBands[std::size_t(3 * CQ5MSettings::kDynamicBands + 1)].threshold = -900;
    s.compressors[0].ratio = 3;
    s.compressors[1].threshold = 1500; // absolute, below the maximum level of 22 dB
    // Output 6's band 7, read back as OutputPeq(6, 7).q; band 12 of that output has no source and
    // returns to its default.
    s.outputBands[std::size_t(6 * CQ5MSettings::kOutputBands + 7)].q = 555;
    s.outputHighPass[4].frequency = 12000;
    s.outputLowPass[4].frequency = 900000;
    s.limiters[5].threshold = -250;
    // Element 2 * 8 + 3 of the matrix is read back as Matrix(2, 3).
    s.matrixGains[std::size_t(2 * 8 + 3)].gain = -700;
    s.outputDynamicBands[0].threshold = -1500; // not taken
}

// An eight-input preset off its defaults wherever the conversion takes something, with input 5, the second gain
// array and the network matrix marked too (never taken).
struct ZKM61Preset {
    CR7BPresetHeader header;
    std::unique_ptr<CR7BSettings> settings = std::make_unique<CR7BSettings>();

    ZKM61Preset()
    {
        // Starts from defaults so that only the values set below differ; the hidden-parts test
        // depends on this when it resets the untaken parts and expects identical conversions.
        r7b::SetDefaultSettings(*settings, header, "Name", false);
        CR7BSettings& s = *settings;
        header.SetName("Arena");
        header.SetChannelName(3, "Vox");
        // Channel 8 is the first of the eight outputs and lands at R7A channel 4, and channel 15
        // lands at 11; channel 3, the last input taken, keeps its index.
        header.SetChannelName(8, "Sub L");
        header.SetChannelName(15, "Fill");
        // None of these header words or bytes is carried: the import test expects the sample rate
        // (96000), the recall flags and the routing mode at their defaults.
        header.words[0] = 48000;
        header.words[2] = 0x6;
        header.bytes[1] = 3;
        // Entries 2 and 8 of the first array come through as link masks 2 and 4, and mask 5 also
        // becomes 0x03, so R7A channels 4 and 5 end up linked.
        header.arrays[0][2] = 0x0c;
        header.arrays[0][3] = 0x0c;
        header.arrays[0][8] = 0x03; // output 0 linked with output 1
        header.arrays[0][9] = 0x03;
        // All sixteen channels follow these formulas. The import keeps channels 0 to 3 and 8 to
        // 15, so R7A channel 4 takes source channel 8: gain -85 and delay 59.
        for (int c = 0; c < 16; ++c) {
            s.gains[std::size_t(c)].gain = -10 * c - 5;
            s.delays[std::size_t(c)].delay = 7 * c + 3;
        }
        s.InputPeq(3, 7).gain = 350;
        s.inputHighPass[2].frequency = 4000;
        s.InputDeq(1, 1).ratio = 5;
        s.compressors[0].threshold = 1500;
        s.compressors[3].knee = 300;
        s.OutputPeq(7, 15).q = 555;
        s.outputHighPass[6].frequency = 8000;
        s.outputLowPass[0].flags = 0;
        s.limiters[7].attack = 2000;
        s.Matrix(3, 6).gain = -500;
        s.Matrix(0, 1).flags = 0;
        // From here on, every value touches a part the import never takes; the plain copy in the
        // hidden-parts test puts exactly these back to their defaults.
        MarkInputFive(s);
        s.Matrix(6, 2).gain = -800;
        s.offsetGains[0].gain = -300;
        s.NetworkMatrix(1, 1).gain = -900;
    }

    // Every block set here belongs to input 5, which the eight-input import drops along with the
    // other inputs past the first four.
    static void MarkInputFive(CR7BSettings& s)
    {
        s.InputPeq(5, 0).gain = 900;
        s.inputHighPass[5].frequency = 9000;
        s.InputDeq(5, 0).ratio = 7;
        s.compressors[5].ratio = 9;
        s.Matrix(5, 5).gain = -1200;
    }

    std::vector<char> FileBytes()
    {
        // The image is the golden header, then the header record, then the settings record, so
        // changing a field and calling this again gives a new file.
        std::vector<char> bytes = GoldenBytes().Header().Get();
        Append(bytes, header);
        Append(bytes, *settings);
        return bytes;
    }
};

// Each test writes its files into its own scratch folder.
class R7AImportTest : public R7ADeviceTest {
public:
    CScratchFolder folder;
};

TEST_F(R7AImportTest, ASiblingPresetArrivesConvertedWithTheMissingBandsAtTheirDefaults)
{
    CQ5MPresetHeader qh;
    auto q = std::make_unique<CQ5MSettings>();
    MakeQ5M(qh, *q, 1);
    // A preset file has nothing between the golden header and its records, unlike the library,
    // which adds Int(1) and a slot table.
    std::vector<char> bytes = GoldenBytes().Header().Get();
    Append(bytes, qh);
    Append(bytes, *q);
    WriteBytes(folder / "p.q5mpre", bytes);

    // Values the import must overwrite or reset: two PEQ bands the sibling lacks, a GEQ bypass,
    // the FIR mode and the current preset, each checked below.
    Settings().InputPeq(2, 6).gain = 777;
    Settings().OutputPeq(6, 12).gain = 777;
    Settings().inputGeq[0].bypass = 1;
    Header().firMode = 1;
    Info().currentPreset = 4;
    // Empties the queue so that the count of six frames at the end covers only the import.
    TakeQueue();
    ASSERT_TRUE(device->ImportQ5MPresetFile(folder / "p.q5mpre"));

    // Reference defaults made the way the device makes them, for the blocks the sibling file
    // cannot supply.
    CR7ASettings defaults;
    CR7APresetHeader defaultHeader;
    device->SetDefaultSettings(defaults, defaultHeader, "Name");
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(Settings().gains[std::size_t(c)].gain, -10 * c - 1);
        EXPECT_EQ(Settings().delays[std::size_t(c)].delay, 5 * c + 1);
    }
    EXPECT_EQ(Settings().InputPeq(2, 5).gain, 301);
    // Band 6 of input 2 has no counterpart in the source, so the 777 set above gives way to the
    // default.
    EXPECT_EQ(Settings().InputPeq(2, 6).gain, defaults.InputPeq(2, 6).gain);
    EXPECT_EQ(Settings().inputHighPass[1].frequency, 4000);
    EXPECT_EQ(Settings().InputDeq(3, 1).threshold, -900);
    EXPECT_EQ(Settings().InputDeq(3, 2).threshold, defaults.InputDeq(3, 2).threshold);
    EXPECT_EQ(Settings().compressors[0].ratio, 3);
    EXPECT_EQ(Settings().compressors[1].threshold, 1500);
    // The threshold is taken as given, while the maximum level stays at its default.
    EXPECT_EQ(Settings().compressors[1].maxLevel, defaults.compressors[1].maxLevel);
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
    // Both the source's FIR mode 2 and the device's earlier 1 give way to 0.
    EXPECT_EQ(Header().firMode, 0);
    EXPECT_EQ(Header().firChannelMask, 0);
    EXPECT_EQ(Info().currentPreset, 0) << "no preset is current after an import";
    EXPECT_EQ(TakeQueue().size(), 6u);
}

TEST_F(R7AImportTest, ASiblingLibraryFillsTheFirstThirtySlotsAndExpectsTheRepliesOfTheStoredOnes)
{
    // Int(1) follows the header, then one stored flag per slot for 100 slots; slots 2, 5, 29 and
    // 60 are flagged.
    std::vector<char> bytes = GoldenBytes().Header().Int(1).Get();
    for (int slot = 0; slot < 100; ++slot)
        bytes.push_back(char(slot == 2 || slot == 5 || slot == 29 || slot == 60 ? 1 : 0));
    CQ5MPresetHeader qh;
    auto q = std::make_unique<CQ5MSettings>();
    // Records follow for only the first thirty slots, each seeded with its slot number.
    for (int slot = 0; slot < 30; ++slot) {
        MakeQ5M(qh, *q, slot);
        Append(bytes, qh);
        Append(bytes, *q);
    }
    WriteBytes(folder / "l.q5mlib", bytes);
    // Slot 40 lies beyond the thirty slots the library fills, so this value must survive the
    // import.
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
    // Of the first thirty slots, the three flagged ones (2, 5 and 29) get a preset header sent and
    // the other 27 a delete.
    for (const QueuedFrame& f : TakeQueue()) {
        headers += f.command == DEVCMD_SET_PRESET_HEADER ? 1 : 0;
        deletes += f.command == DEVCMD_DELETE_PRESET ? 1 : 0;
    }
    EXPECT_EQ(headers, 3);
    EXPECT_EQ(deletes, 27);
}

TEST_F(R7AImportTest, AnEightInputPresetArrivesAsItsFirstFourInputsAndItsEightOutputs)
{
    ZKM61Preset source;
    WriteBytes(folder / "p.zkm61pre", source.FileBytes());
    // Device values the import must replace: a PEQ band, a GEQ bypass, the FIR mode and the
    // current preset.
    Settings().InputPeq(0, 0).gain = 777;
    Settings().inputGeq[0].bypass = 1;
    Header().firMode = 1;
    Info().currentPreset = 4;
    TakeQueue();
    ASSERT_TRUE(device->ImportZKM61PresetFile(folder / "p.zkm61pre"));

    CR7ASettings defaults;
    CR7APresetHeader defaultHeader;
    device->SetDefaultSettings(defaults, defaultHeader, "Name");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Settings().gains[std::size_t(i)].gain, -10 * i - 5);
        EXPECT_EQ(Settings().delays[std::size_t(i)].delay, 7 * i + 3);
    }
    for (int o = 0; o < 8; ++o) {
        // R7A outputs 0 to 7 sit at channel indices 4 to 11 and take source channels 8 to 15, so
        // output 0 expects gain -85 and delay 59.
        EXPECT_EQ(Settings().gains[std::size_t(4 + o)].gain, -10 * (8 + o) - 5);
        EXPECT_EQ(Settings().delays[std::size_t(4 + o)].delay, 7 * (8 + o) + 3);
    }
    EXPECT_EQ(Settings().InputPeq(3, 7).gain, 350);
    // The 777 set on the device is replaced, and the source left this band untouched, so the
    // result is the R7A default.
    EXPECT_EQ(Settings().InputPeq(0, 0).gain, defaults.InputPeq(0, 0).gain);
    EXPECT_EQ(Settings().inputHighPass[2].frequency, 4000);
    EXPECT_EQ(Settings().InputDeq(1, 1).ratio, 5);
    EXPECT_EQ(Settings().InputDeq(1, 2).ratio, defaults.InputDeq(1, 2).ratio);
    EXPECT_EQ(Settings().compressors[0].threshold, 1500);
    EXPECT_EQ(Settings().compressors[0].maxLevel, defaults.compressors[0].maxLevel);
    EXPECT_EQ(Settings().compressors[3].knee, 300);
    EXPECT_EQ(Settings().OutputPeq(7, 15).q, 555);
    EXPECT_EQ(Settings().outputHighPass[6].frequency, 8000);
    EXPECT_EQ(Settings().outputLowPass[0].flags, 0);
    EXPECT_EQ(Settings().limiters[7].attack, 2000);
    EXPECT_EQ(Settings().Matrix(3, 6).gain, -500);
    EXPECT_EQ(Settings().Matrix(0, 1).flags, 0);
    EXPECT_EQ(Settings().inputGeq[0].bypass, defaults.inputGeq[0].bypass);

    EXPECT_EQ(Header().GetName(), "Arena");
    EXPECT_EQ(Header().GetChannelName(3), "Vox");
    EXPECT_EQ(Header().GetChannelName(4), "Sub L");
    EXPECT_EQ(Header().GetChannelName(11), "Fill");
    EXPECT_EQ(Header().linkMasks[2], 0x0c);
    EXPECT_EQ(Header().linkMasks[4], 0x03);
    EXPECT_EQ(Header().linkMasks[5], 0x03);
    EXPECT_EQ(Header().linkMasks[6], 0x04);
    // Masks 4 and 5 both hold 0x03, so the device reports channels 4 and 5 as linked.
    EXPECT_TRUE(device->AreChannelsLinked(4, 5));
    // The rest of the header keeps the defaults.
    EXPECT_EQ(Header().sampleRate, 96000);
    EXPECT_EQ(Header().recallFlags, defaultHeader.recallFlags);
    EXPECT_EQ(Header().routingMode, 0);
    EXPECT_EQ(Header().firMode, 0);
    EXPECT_EQ(Info().currentPreset, 0) << "no preset is current after an import";
    EXPECT_EQ(TakeQueue().size(), 6u);

    // On firmware that takes a FIR configuration the queue ends with "FIR not used" for preset 0.
    Info().firmwareVersion = 100170;
    // The same file imported again with the newer firmware version queues one frame more, seven in
    // all.
    ASSERT_TRUE(device->ImportZKM61PresetFile(folder / "p.zkm61pre"));
    const std::vector<QueuedFrame> queue = TakeQueue();
    ASSERT_EQ(queue.size(), 7u);
    EXPECT_EQ(queue.back().command, 146);
    EXPECT_EQ(queue.back().payload, std::vector<std::uint8_t>(26, 0));
}

TEST_F(R7AImportTest, NothingOfTheEightInputPresetsFurtherInputsSecondGainsOrNetworkMatrixArrives)
{
    // Two sources that differ only in the parts the import drops: their conversions must match
    // byte for byte and header for header.
    ZKM61Preset marked;
    ZKM61Preset plain;
    CR7BPresetHeader header;
    CR7BSettings defaults;
    r7b::SetDefaultSettings(defaults, header, "Name", false);
    // The plain source has input 5, the second gain array and the network matrix at their defaults.
    for (int b = 0; b < 8; ++b)
        plain.settings->InputPeq(5, b) = defaults.InputPeq(5, b);
    // Whole blocks are copied from the defaults so that every field of them matches, not only the
    // ones MarkInputFive set.
    plain.settings->inputHighPass[5] = defaults.inputHighPass[5];
    plain.settings->InputDeq(5, 0) = defaults.InputDeq(5, 0);
    plain.settings->compressors[5] = defaults.compressors[5];
    plain.settings->Matrix(5, 5) = defaults.Matrix(5, 5);
    plain.settings->Matrix(6, 2) = defaults.Matrix(6, 2);
    // The second gain array and the network matrix are reset whole, covering the offset gain and
    // network matrix entries set in the constructor.
    plain.settings->offsetGains = defaults.offsetGains;
    plain.settings->networkMatrix = defaults.networkMatrix;

    CR7APresetHeader fromMarked;
    CR7APresetHeader fromPlain;
    auto a = std::make_unique<CR7ASettings>();
    auto b = std::make_unique<CR7ASettings>();
    // Converts straight into a fresh header and settings, so nothing of the device's current state
    // enters the comparison.
    device->ConvertZKM61(marked.header, *marked.settings, fromMarked, *a);
    device->ConvertZKM61(plain.header, *plain.settings, fromPlain, *b);
    EXPECT_EQ(StoredBytes(*a), StoredBytes(*b));
    EXPECT_EQ(fromMarked, fromPlain);
}

TEST_F(R7AImportTest, ARefusedSiblingFileChangesNothingAndSaysWhy)
{
    CQ5MPresetHeader qh;
    auto bad = std::make_unique<CQ5MSettings>();
    // A gain of 99999 is out of range. Alone in a preset it gets limited and the file still loads;
    // truncating the file is what gets it refused.
    bad->gains[2].gain = 99999;
    std::vector<char> preset = GoldenBytes().Header().Get();
    Append(preset, qh);
    Append(preset, *bad);

    // Slots 4 and 8 are flagged stored, and both carry the out-of-range settings; the other slots
    // carry default records.
    std::vector<char> library = GoldenBytes().Header().Int(1).Get();
    for (int slot = 0; slot < 100; ++slot)
        library.push_back(char(slot == 4 || slot == 8 ? 1 : 0));
    auto good = std::make_unique<CQ5MSettings>();
    for (int slot = 0; slot < 30; ++slot) {
        Append(library, qh);
        Append(library, slot == 4 || slot == 8 ? *bad : *good);
    }
    std::vector<char> library2 = library;
    // Byte 4 set to 2 makes this the library of version 2, which is refused as an unrecognised
    // version.
    library2[4] = 2;

    ZKM61Preset zkm;
    // Each variant is made by changing one gain, taking the bytes and restoring it, so zkmGood
    // differs from the others only in that gain.
    zkm.settings->gains[15].gain = 99999; // the last output
    const std::vector<char> zkmOutOfRange = zkm.FileBytes();
    zkm.settings->gains[15].gain = 0;
    zkm.settings->gains[7].gain = 99999; // an input the import does not take, still read
    const std::vector<char> zkmHiddenInput = zkm.FileBytes();
    zkm.settings->gains[7].gain = 0;
    const std::vector<char> zkmGood = zkm.FileBytes();
    std::vector<char> zkmHeaderVersion = zkmGood;
    // The same change to byte 4 in an eight-input file is refused as a corrupt settings file, not
    // as an unrecognised version.
    zkmHeaderVersion[4] = 2;

    const auto importPreset = [&](const std::filesystem::path& p) { return device->ImportQ5MPresetFile(p); };
    const auto importLibrary = [&](const std::filesystem::path& p) { return device->ImportQ5MLibraryFile(p); };
    const auto importZKM61 = [&](const std::filesystem::path& p) { return device->ImportZKM61PresetFile(p); };
    const std::vector<BadFile> cases = {
        {"truncated preset", Truncated(preset, 3), importPreset, "Load Failed - Settings file corrupt"},
        {"library of version 2", library2, importLibrary, "Load Failed - Unrecognised file version"},
        {"truncated eight-input preset", Truncated(zkmGood, 1), importZKM61, "Load Failed - Settings file corrupt"},
        {"eight-input preset with a longer tail", Extended(zkmGood), importZKM61,
         "Load Failed - Settings file corrupt"},
        {"eight-input header of another version", zkmHeaderVersion, importZKM61, "Load Failed - Settings file corrupt"},
        {"a sibling preset given as an eight-input one", preset, importZKM61, "Load Failed - Settings file corrupt"},
    };
    // The current settings, the header's name and slot 4, which the library's damaged slots would fill.
    const auto state = [&] {
        // Settings, slot 4 and the header name are joined into one byte list, so a single
        // comparison before and after each refused import covers all three.
        std::vector<char> bytes = StoredBytes(Settings());
        const std::vector<char> slot4 = StoredBytes(Preset(4));
        const std::string headerName = Header().GetName();
        bytes.insert(bytes.end(), slot4.begin(), slot4.end());
        bytes.insert(bytes.end(), headerName.begin(), headerName.end());
        return bytes;
    };
    ExpectRefused(cases, folder / "bad", {state, [&] { return TakeQueue().size(); }});
    // One block out of range costs only itself: these load with it limited.
    ExpectMended({{"preset with a gain out of range", preset, importPreset},
                  {"library with two stored slots out of range", library, importLibrary},
                  {"eight-input preset with an output gain out of range", zkmOutOfRange, importZKM61},
                  {"eight-input preset with a gain out of range on input 7", zkmHiddenInput, importZKM61}},
                 folder / "mended");
}

} // namespace r7a_import_test
