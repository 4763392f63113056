// R7A preset and library files opened by an R7B device: how the four-input records become eight-input ones,
// and that a refused file changes nothing.

#include "R7BDeviceFixture.h"

#include "devices/shared/CR7APresetHeader.h"
#include "devices/shared/CR7ASettings.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/support/CScratchFolder.h"

#include <memory>
#include <vector>

namespace {

// Copies the record, serialises the copy with StoredBytes and returns everything after the first
// four bytes of that output. Both Bytes() and the state snapshot in the refusal test build on
// StoredBytes, but only this helper drops the leading four bytes when it writes R7A file content.
template <typename T>
std::vector<char> R7ARecord(const T& record)
{
    T copy = record;
    std::vector<char> bytes = StoredBytes(copy);
    return std::vector<char>(bytes.begin() + 4, bytes.end());
}

// An R7A preset off the defaults where the conversion moves things about.
struct R7APreset {
    CR7APresetHeader header;
    // The settings are held through a unique_ptr, so R7APreset can be moved but not copied. Each
    // test builds its own instance.
    std::unique_ptr<CR7ASettings> settings = std::make_unique<CR7ASettings>();

    R7APreset()
    {
        header.SetName("Old Hall");
        header.SetChannelName(1, "Vox");
        // R7A channels 0-3 are inputs and 4-7 are outputs. R7B outputs start at channel 8, so
        // every output index shifts up by four: this name is expected on R7B channel 9, and the
        // link mask at [4] is expected in arrays[0][8].
        header.SetChannelName(5, "Mid R"); // R7A output 2
        // 48000 differs from the R7B default rate of 96000. The library load takes the source rate
        // and the preset load keeps the default, so this one value tells the two paths apart.
        header.sampleRate = 48000;
        header.recallFlags = 0x4;
        // Routing mode 2 comes through a library load but is reset to 0 by a preset load; the two
        // tests check both outcomes.
        header.routingMode = 2;
        header.linkMasks[4] = 0x03; // outputs 1 and 2
        CR7ASettings& s = *settings;
        s.gains[1].gain = -500;
        // Index 4 + 2 is R7A output 3, which is expected at R7B gains[8 + 2].
        s.gains[4 + 2].gain = -700; // output 3
        s.delays[3].delay = 480;
        s.InputPeq(3, 7).gain = 450;
        // The R7B keeps two dynamic EQ bands per input (checked as inputDeq[2 * 2 + 1]), so band 1
        // maps across and band 2 is dropped.
        s.InputDeq(2, 1).threshold = -1000;
        s.InputDeq(2, 2).threshold = -1500; // the third band has no place
        s.OutputPeq(6, 15).gain = -300;
        s.limiters[7].attack = 5000;
        s.Matrix(2, 5).gain = -600;
    }
    // The header record comes first, then the settings record. A preset file puts the golden file
    // header in front of this pair, and a library repeats the pair once per slot.
    std::vector<char> Bytes() const { return Joined({R7ARecord(header), R7ARecord(*settings)}); }
    // Concatenates the parts in list order; an empty list gives an empty vector.
    static std::vector<char> Joined(std::initializer_list<std::vector<char>> parts)
    {
        std::vector<char> out;
        for (const std::vector<char>& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }
};

class R7BImportTest : public R7BDeviceTest {
public:
    CScratchFolder folder;
};

} // namespace

TEST_F(R7BImportTest, AnR7APresetFillsInputsOneToFourAndTheOutputsAndMutesTheInputsItLacks)
{
    const R7APreset source;
    ASSERT_TRUE(source.settings->IsValid());
    // The golden header followed by one header-and-settings pair is the whole preset file.
    WriteBytes(folder / "a.r7apre", R7APreset::Joined({GoldenBytes().Header().Get(), source.Bytes()}));
    // Set before the load to show that a preset file leaves words[1] alone (checked at the end).
    device->m_header.words[1] = 77; // kept by a preset file
    // Empties the queue, so the count at the end covers only the frames queued by the load.
    TakeQueue();
    ASSERT_TRUE(device->OpenPresetFileOfKind((folder / "a.r7apre").string(), false));

    const CR7BSettings& s = device->m_settings;
    auto defaults = std::make_unique<CR7BSettings>();
    CR7BPresetHeader defaultHeader;
    // Builds a default R7B record and header to compare against the values the R7A file cannot
    // supply.
    device->SetDefaultSettings(*defaults, defaultHeader, "Name");
    EXPECT_EQ(s.gains[1].gain, -500);
    EXPECT_EQ(s.gains[8 + 2].gain, -700);
    EXPECT_EQ(s.delays[3].delay, 480);
    EXPECT_EQ(s.InputPeq(3, 7).gain, 450);
    EXPECT_EQ(s.inputDeq[2 * 2 + 1].threshold, -1000);
    EXPECT_EQ(s.OutputPeq(6, 15).gain, -300);
    EXPECT_EQ(s.limiters[7].attack, 5000);
    EXPECT_EQ(s.Matrix(2, 5).gain, -600);
    // Inputs 4 to 7 do not exist on an R7A. Their gains stay at the defaults, and bit 1 of each of
    // their eight crosspoints is set (muted) by a preset load.
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(s.gains[std::size_t(i)].gain, defaults->gains[std::size_t(i)].gain) << "input " << i;
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(s.Matrix(i, o).flags & 1, 1) << "crosspoint " << i << "," << o << " muted";
    }
    EXPECT_EQ(s.offsetGains[0].gain, defaults->offsetGains[0].gain);

    const CR7BPresetHeader& h = device->m_header;
    EXPECT_EQ(h.GetName(), "Old Hall");
    EXPECT_EQ(h.GetChannelName(1), "Vox");
    EXPECT_EQ(h.GetChannelName(9), "Mid R");
    // R7B channel 5 is the new input 5, which the R7A file has no name for.
    EXPECT_EQ(h.GetChannelName(5), defaultHeader.GetChannelName(5));
    EXPECT_EQ(h.arrays[0][8], 0x03);
    EXPECT_EQ(h.words[0], 96000) << "a preset file keeps the default rate";
    EXPECT_EQ(h.words[1], 77);
    EXPECT_EQ(h.GetRoutingMode(), 0);
    EXPECT_EQ(TakeQueue().size(), 8u) << "the header and the seven blocks";
}

TEST_F(R7BImportTest, AnR7ALibraryFillsItsSlotsWithTheSourceRateAndLeavesTheCrosspointsOfTheNewInputs)
{
    const R7APreset source;
    // Int(1) marks this as a version-1 library, which holds 30 slot entries after the 100 stored
    // flags.
    std::vector<char> bytes = GoldenBytes().Header().Int(1).Get();
    std::vector<char> flags(100, 0);
    flags[2] = 1;
    flags[70] = 1; // past the 30 slots of a version-1 file: defaults, sent as stored
    bytes.insert(bytes.end(), flags.begin(), flags.end());
    for (int slot = 0; slot < 30; ++slot) {
        const std::vector<char> preset = source.Bytes();
        bytes.insert(bytes.end(), preset.begin(), preset.end());
    }
    WriteBytes(folder / "old.r7alib", bytes);
    // Slot 40 is altered before the load so that the test can see the load put it back to the
    // blank defaults with the default name.
    device->m_presetHeaders[40].SetName("Kept?");
    device->m_presets.Edit(40).gains[0].gain = -900;
    TakeQueue();
    ASSERT_TRUE(device->OpenLibraryFileOfKind((folder / "old.r7alib").string()));

    const CR7BPresetHeader& h = device->m_presetHeaders[2];
    EXPECT_EQ(h.GetName(), "Old Hall");
    EXPECT_EQ(h.words[0], 48000);
    EXPECT_EQ(h.GetRecallFlags(), 0x4);
    EXPECT_EQ(h.GetRoutingMode(), 2);
    EXPECT_EQ(device->m_presets[2].gains[1].gain, -500);
    // Unlike the preset load, the library leaves the crosspoint bit clear on the new input 5.
    EXPECT_EQ(device->m_presets[2].Matrix(5, 5).flags & 1, 0)
        << "a library leaves the new crosspoints at their defaults";
    EXPECT_EQ(device->m_presetHeaders[40].GetName(), "Name");
    EXPECT_EQ(device->m_presets[40].gains[0].gain, device->m_presets.GetBlank().gains[0].gain)
        << "a slot past the file's entries gets the defaults";
    EXPECT_NE(device->m_presets.GetBlank().gains[0].gain, -900);
    EXPECT_FALSE(device->m_presets.IsHeld(60)) << "an unwritten slot past the entries keeps no record";
    EXPECT_EQ(device->m_presetStored[2], 1);
    EXPECT_EQ(device->m_presetStored[70], 1);
    EXPECT_EQ(device->m_presetStored[3], 0);
    EXPECT_EQ(device->GetProgressTotal(), 14);
    int deletes = 0;
    for (const QueuedDeviceFrame& f : TakeQueue())
        deletes += f.command == DEVCMD_DELETE_PRESET ? 1 : 0;
    // Two slots (2 and 70) are flagged as stored, so 100 - 2 = 98 slots get a delete frame.
    EXPECT_EQ(deletes, 98);
}

TEST_F(R7BImportTest, ARefusedR7AFileChangesNothing)
{
    R7APreset bad;
    // 99999 is past the gain range, so IsValid() fails on this record.
    bad.settings->gains[2].gain = 99999;
    ASSERT_FALSE(bad.settings->IsValid());
    const R7APreset good;
    // A version-2 library carries all 100 slot entries, and slot 1 is the only one flagged as
    // stored.
    std::vector<char> library = GoldenBytes().Header().Int(2).Get();
    std::vector<char> flags(100, 0);
    flags[1] = 1;
    library.insert(library.end(), flags.begin(), flags.end());
    for (int slot = 0; slot < 100; ++slot) {
        // Only slot 1 carries the out-of-range record; every other slot is valid.
        const std::vector<char> preset = slot == 1 ? bad.Bytes() : good.Bytes();
        library.insert(library.end(), preset.begin(), preset.end());
    }
    // The lambdas call the import functions directly, so each bad-file case reaches the R7A
    // readers without choosing a file kind.
    const auto preset = [&](const std::filesystem::path& p) { return device->ImportR7APresetFile(p); };
    const auto libraryRead = [&](const std::filesystem::path& p) { return device->ImportR7ALibraryFile(p); };
    const std::vector<char> goodPreset = R7APreset::Joined({GoldenBytes().Header().Get(), good.Bytes()});
    const std::vector<BadFile> cases = {
        {"truncated preset", Truncated(goodPreset), preset, "Load Failed - Settings file corrupt"},
        {"truncated library", Truncated(library), libraryRead, "Load Failed - Library file corrupt"},
        {"library of version 3", WithInt(library, 4, 3), libraryRead, "Load Failed - Unrecognised file version"},
    };
    // The snapshot covers the current settings, the header and each slot's stored flag and
    // settings, together with the number of queued frames. A refused file has to leave every one
    // of these unchanged.
    ExpectRefused(cases, folder / "bad",
                  {[&] {
                       std::vector<char> state =
                           R7APreset::Joined({StoredBytes(device->m_settings), StoredBytes(device->m_header)});
                       for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot) {
                           state.push_back(char(device->m_presetStored[std::size_t(slot)]));
                           // The slot is copied into a heap record before it is serialised.
                           auto slotSettings = std::make_unique<CR7BSettings>(device->m_presets[std::size_t(slot)]);
                           const std::vector<char> p = StoredBytes(*slotSettings);
                           state.insert(state.end(), p.begin(), p.end());
                       }
                       return state;
                   },
                   [&] { return TakeQueue().size(); }});
    // One block out of range costs only itself: these load with it limited.
    ExpectMended(
        {{"preset with a gain out of range", R7APreset::Joined({GoldenBytes().Header().Get(), bad.Bytes()}), preset},
         {"library with a stored slot out of range", library, libraryRead}},
        folder / "mended");
}
