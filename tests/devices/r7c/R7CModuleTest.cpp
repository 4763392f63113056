// Loudspeaker modules in the R7C's module slots: the unload question, displaced modules, the first free slot,
// locks, outputs and source slots, the frames in their order, the unlocked flag, the default modules that cover
// freed outputs, module files (password, save with its version and identifier, golden bytes, damaged input) and
// the module commands.

#include "app/CChannelAssignmentDlg.h"
#include "app/CPasswordDlg.h"
#include "core/CModuleLibrary.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/shared/LoudspeakerModules.h"
#include "tests/devices/shared/DeviceModelFixture.h"
#include "tests/devices/shared/ModuleData.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace module_data;

// A queued frame by its command and first payload word (the slot or channel it names).
struct FrameHead {
    // Drives CR7CDevice's module slots through its model with no live device. Each test loads
    // blocks built here and reads back slots, channel bytes, the routing map, output settings and
    // locks, comparing queued frames by command and first payload word. Unload and Place give the
    // frame order for freeing a slot and for filling one, with output o addressed as channel 8+o,
    // and Join chains them. ExpectSlotRules checks the two invariants after loads: each output
    // listed by exactly one slot, and each loaded slot in the routing map exactly once. The file
    // tests decode saved files, rebuild one byte for byte with a local Base64 encoder, and damage
    // inputs to see them refused before anything changes.
    std::int32_t command;
    // The slot or channel number; 0 for preset info frames, whose first word is not compared.
    std::int32_t first;
    bool operator==(const FrameHead&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FrameHead& f)
{
    return out << "{" << f.command << ", " << f.first << "}";
}

std::int32_t ModuleWord(const std::vector<std::uint8_t>& p, std::size_t at)
{
    // Reads a little-endian word, so bytes 0B 00 00 00 give 11; fewer than four bytes left gives
    // 0.
    return at + 4 <= p.size() ? std::int32_t(std::uint32_t(p[at]) | std::uint32_t(p[at + 1]) << 8 |
                                             std::uint32_t(p[at + 2]) << 16 | std::uint32_t(p[at + 3]) << 24)
                              : 0;
}

// The frames of unloading a slot that held the outputs, and of placing a module on them.
std::vector<FrameHead> Unload(int slot, std::initializer_list<int> outputs)
{
    std::vector<FrameHead> frames;
    // Each output's blocks and locks are sent before its slot is freed, e.g. Unload(3, {3}) gives
    // blocks 11, locks 11, slot 3, preset info.
    for (int o : outputs) {
        frames.push_back({CR7CDevice::kCmdChannelBlocks, 8 + o});
        frames.push_back({CR7CDevice::kCmdOutputLocks, 8 + o});
    }
    frames.push_back({CR7CDevice::kCmdModuleSlot, slot});
    frames.push_back({CR7CDevice::kCmdPresetInfo, 0});
    return frames;
}

std::vector<FrameHead> Place(int slot, std::initializer_list<int> outputs)
{
    // The reverse of Unload: preset info and the slot first, then each output's blocks and locks.
    std::vector<FrameHead> frames{{CR7CDevice::kCmdPresetInfo, 0}, {CR7CDevice::kCmdModuleSlot, slot}};
    for (int o : outputs) {
        frames.push_back({CR7CDevice::kCmdChannelBlocks, 8 + o});
        frames.push_back({CR7CDevice::kCmdOutputLocks, 8 + o});
    }
    return frames;
}

std::vector<FrameHead> Join(std::initializer_list<std::vector<FrameHead>> parts)
{
    std::vector<FrameHead> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A module block (format version, record, locks, outputs) with the record as given.
std::string Block(CLibraryModule record, std::vector<ModuleChannel> channels, std::int32_t formatVersion = 1)
{
    // A nonzero channelCount in the given record is kept, so a record can claim more channels than
    // are serialized (the "seven channels" case).
    record.channelCount = record.channelCount != 0 ? record.channelCount : std::int32_t(channels.size());
    for (std::size_t k = 0; k < channels.size(); ++k)
        record.channelNames[k] = channels[k].name;
    CXPArchive image; // its header word is the block's format version
    record.Serialize(image);
    // All lock records come before all output records; they are not interleaved per channel.
    for (ModuleChannel& c : channels)
        c.locks.Serialize(image);
    for (ModuleChannel& c : channels)
        c.channel.Serialize(image);
    const std::vector<char> bytes = image.ReadAll();
    std::string block(bytes.begin(), bytes.end());
    // Writes the format version over the header word, low byte first, so version 2 gives 02 00 00
    // 00.
    for (int b = 0; b < 4; ++b)
        block[std::size_t(b)] = char(std::uint32_t(formatVersion) >> (8 * b));
    return block;
}

CLibraryModule Record(const std::string& name, const std::string& password = "", std::int32_t version = 0)
{
    CLibraryModule record;
    record.displayName = name;
    record.password = password;
    // valueD carries the module's version, which a save writes out as the next one.
    record.valueD = version;
    return record;
}

std::string FileOf(const std::string& block)
{
    return ModuleFile(loudspeaker_modules::LoaderData(block));
}

class R7CModuleTest : public DeviceModelFixture<CR7CDevice> {
public:
    // Drops the frames queued while the fixture was set up, so each test sees only its own.
    R7CModuleTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel) { TakeQueue(); }

    std::vector<FrameHead> Frames()
    {
        std::vector<FrameHead> heads;
        for (const QueuedDeviceFrame& f : TakeQueue())
            heads.push_back({f.command, f.command == CR7CDevice::kCmdPresetInfo ? 0 : ModuleWord(f.payload, 0)});
        return heads;
    }
    CLibraryModule& Slot(int s) { return device->GetModuleSlot(s); }
    std::vector<int> Bytes(int s)
    {
        std::vector<int> bytes;
        for (std::uint8_t b : Slot(s).channelBytes)
            bytes.push_back(std::int8_t(b));
        return bytes;
    }
    std::vector<int> RoutingMap()
    {
        const auto& map = device->GetCurrentHeader().routingMap;
        // Places left after a slot is removed show up as 255 at the end.
        return std::vector<int>(map.begin(), map.end());
    }
    CR7COutputChannel& Output(int o) { return device->GetCurrentSettings().outputs[std::size_t(o)]; }
    void Load(const std::string& block, std::initializer_list<int> outputs, bool unlocked = false)
    {
        // Assign turns the output list into the module's chosen channels, in the order given.
        device->LoadModule(loudspeaker_modules::LoaderData(block), Assign(outputs), unlocked);
    }
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The record a saved module file holds.
    static CLibraryModule SavedRecord(const std::string& path)
    {
        std::string why;
        const auto decoded = DecodeModuleFile(ReadFile(path), &why);
        // On failure the decoder's reason is printed and a default record is returned, so later
        // checks still run.
        EXPECT_NE(decoded, nullptr) << why;
        return decoded ? decoded->record : CLibraryModule();
    }

    // Every output listed by exactly one slot's used channel bytes, every loaded slot once in the routing map and
    // no free slot in it.
    void ExpectSlotRules()
    {
        for (int o = 0; o < 8; ++o) {
            int listed = 0;
            for (int s = 0; s < 8; ++s)
                for (int k = 0; k < std::clamp(Slot(s).channelCount, 0, 6); ++k)
                    listed += std::int8_t(Slot(s).channelBytes[std::size_t(k)]) == o ? 1 : 0;
            EXPECT_EQ(listed, 1) << "output " << o;
        }
        const std::vector<int> map = RoutingMap();
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(std::count(map.begin(), map.end(), s), device->IsModuleSlotLoaded(s) ? 1 : 0) << "slot " << s;
    }

    CScratchFolder folder;
};

TEST_F(R7CModuleTest, TheQuestionListsEveryChosenChannelWithTheModuleUsingIt)
{
    // Slot 0 now holds "Two-way" on outputs 0 and 1, the module the second case names twice.
    Load(Block(Record("Two-way"), {Channel(1, "Low"), Channel(2, "High")}), {0, 1});
    TakeQueue();
    struct Case {
        const char* what;
        int count;
        ModuleChannels channels;
        int answer; // 0: no question
        const char* text;
        bool result;
    } cases[] = {
        {"a default module", 1, Assign({3}), IDOK,
         "Channel 4 is currently used by: Module 4\n\nThe above modules will be unloaded. Do you want to continue?",
         true},
        {"one module on two channels, and a default one", 3, Assign({1, 0, 6}), IDCANCEL,
         "Channel 2 is currently used by: Two-way\nChannel 1 is currently used by: Two-way\n"
         "Channel 7 is currently used by: Module 7\n\nThe above modules will be unloaded. Do you want to continue?",
         false},
        {"no channel", 0, Assign({}), 0, "", false},
        {"seven channels", 7, Assign({0, 1, 2, 3, 4, 5}), 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedModalScript script;
        if (c.answer != 0)
            script->ExpectMessageBox(c.answer);
        EXPECT_EQ(device->CanLoadModule(c.count, c.channels), c.result);
        ASSERT_EQ(script->Asked().size(), c.answer != 0 ? 1u : 0u);
        if (c.answer != 0) {
            EXPECT_EQ(script->Asked()[0].text, c.text);
        }
    }
    // Asking only shows the question; it queues no frame.
    EXPECT_TRUE(TakeQueue().empty()) << "asking changes nothing";
}

TEST_F(R7CModuleTest, AOneWayModuleOnOutputThreeTakesSlotThreeAndLeavesTheOthers)
{
    ModuleChannel horn = Channel(3, "Horn");
    // A gain lock the module carries, which shows up both in force and as edited because the load
    // is not unlocked.
    horn.locks.gain.flags = 0x2;
    Output(3).gain.gain = -1234; // what the unload resets
    Load(Block(Record("Horn cabinet"), {horn}), {3});

    // Output 3's default module sat in slot 3; freeing it makes slot 3 the lowest free slot, so
    // the new module takes it.
    EXPECT_EQ(Frames(), Join({Unload(3, {3}), Place(3, {3})}));
    EXPECT_EQ(Slot(3).firstText, "Horn cabinet") << "the first text follows the display name";
    EXPECT_EQ(Bytes(3), (std::vector<int>{3, -1, -1, -1, -1, -1}));
    EXPECT_EQ(device->GetSlotCopy(3).displayName, "Horn cabinet");
    for (int s : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(Slot(s).firstText, "Module " + std::to_string(s + 1));
    // Slot 3 leaves its place in the map and is appended at the end.
    EXPECT_EQ(RoutingMap(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 3}));
    EXPECT_EQ(Output(3).gain.gain, -300);
    EXPECT_EQ(Output(3).limiter.threshold1, 2200 - 900) << "thresholds stay absolute";
    EXPECT_EQ(device->LocksOfPreset(0)[3].gain.flags, 0x2u);
    EXPECT_EQ(device->m_editedLocks[3].gain.flags, 0x2u);
    EXPECT_EQ(device->m_moduleUnlocked[3], 0);
    ExpectSlotRules();
}

// Slots are taken lowest-free first.
TEST_F(R7CModuleTest, ATwoWayModuleThenAOneWayModuleTakeTheLowestFreeSlots)
{
    Load(Block(Record("Two-way"), {Channel(1, "Low"), Channel(2, "High")}), {0, 1});
    // Outputs 0 and 1 free slots 0 and 1; the module takes slot 0, and slot 1 stays free because
    // both outputs now sit in slot 0.
    EXPECT_EQ(Frames(), Join({Unload(0, {0}), Unload(1, {1}), Place(0, {0, 1})}));
    EXPECT_EQ(Bytes(0), (std::vector<int>{0, 1, -1, -1, -1, -1}));
    EXPECT_FALSE(device->IsModuleSlotLoaded(1));
    // Slots 0 and 1 leave the map, 0 is appended, and the one freed place is padded with 255.
    EXPECT_EQ(RoutingMap(), (std::vector<int>{2, 3, 4, 5, 6, 7, 0, 255}));
    EXPECT_EQ(Output(1).delay.delay, 2000);

    Load(Block(Record("Fill"), {Channel(4, "Fill")}), {5});
    // Slots 1 and 5 are now free; the lowest, 1, is taken and slot 5 stays free.
    EXPECT_EQ(Frames(), Join({Unload(5, {5}), Place(1, {5})})) << "no output needs covering";
    EXPECT_EQ(Slot(1).firstText, "Fill");
    EXPECT_EQ(Bytes(1), (std::vector<int>{5, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(device->IsModuleSlotLoaded(5));
    EXPECT_EQ(RoutingMap(), (std::vector<int>{2, 3, 4, 6, 7, 0, 1, 255}));
    ExpectSlotRules();
}

TEST_F(R7CModuleTest, AFreedOutputGetsItsDefaultModuleWithoutTakingTheNewModulesSlot)
{
    Load(Block(Record("Two-way"), {Channel(1, "Low"), Channel(2, "High")}), {0, 1});
    TakeQueue();
    // The module on outputs 0 and 1 goes; the new one takes slot 0, so output 0's default module needs another.
    Load(Block(Record("Sub"), {Channel(5, "Sub")}), {1});
    // After Sub is placed, output 0's default module goes into slot 1 with only a preset info
    // frame and a slot frame; no blocks or locks are sent for output 0.
    EXPECT_EQ(
        Frames(),
        Join({Unload(0, {0, 1}), Place(0, {1}), {{CR7CDevice::kCmdPresetInfo, 0}}, {{CR7CDevice::kCmdModuleSlot, 1}}}));
    EXPECT_EQ(Slot(0).firstText, "Sub");
    EXPECT_EQ(Slot(1).firstText, "Module 1");
    EXPECT_EQ(Bytes(1), (std::vector<int>{0, -1, -1, -1, -1, -1}));
    EXPECT_EQ(device->GetSlotCopy(1).firstText, "Module 1") << "a save of that slot writes the default module";
    // The covering default module is flagged unlocked.
    EXPECT_EQ(device->m_moduleUnlocked[1], 1);
    EXPECT_EQ(Output(0).gain.gain, 0) << "the freed output keeps the reset settings";
    ExpectSlotRules();
}

TEST_F(R7CModuleTest, AnySequenceOfLoadsKeepsEveryOutputInOneSlotAndEverySlotInTheMapOnce)
{
    // A fixed seed makes the 40 rounds the same on every run.
    std::mt19937 random(56);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> outputs{0, 1, 2, 3, 4, 5, 6, 7};
        std::shuffle(outputs.begin(), outputs.end(), random);
        // 1 to 6 ways, on the first n outputs of the shuffle; the rest of `chosen` stays -1.
        const int n = 1 + int(random() % 6);
        std::vector<ModuleChannel> channels;
        ModuleChannels chosen;
        chosen.fill(-1);
        for (int k = 0; k < n; ++k) {
            channels.push_back(Channel(k + 1, "Way " + std::to_string(k)));
            chosen[std::size_t(k)] = outputs[std::size_t(k)];
        }
        // Every third module comes with the nil identifier, which marks an empty slot: it is refused, as a slot
        // holding it would count as free and be taken again while it still lists its outputs.
        const bool nil = round % 3 == 2;
        CLibraryModule record = Record("M" + std::to_string(round));
        if (nil)
            record.identifier = CUUID(true);
        ScopedModalScript script;
        if (nil)
            script->ExpectMessageBox(IDOK);
        // Even rounds load unlocked, odd rounds with their locks in force.
        device->LoadModule(loudspeaker_modules::LoaderData(Block(record, channels)), chosen, round % 2 == 0);
        EXPECT_EQ(script->Asked().size(), nil ? 1u : 0u);
        ExpectSlotRules();
        TakeQueue();
    }
}

TEST_F(R7CModuleTest, ALibraryModuleResetsSourceSlotsAndAModuleFileKeepsThem)
{
    ModuleChannel way = Channel(2, "Way");
    way.channel.sourceSelects[1].source = 9;
    way.channel.sourceSelects[1].enable = 1;
    way.channel.sourceSelects[5].source = 7;
    const std::string block = Block(Record("Sourced"), {way});
    CSourceSelectObj fresh;
    fresh.SetDefaults();

    // The library path goes through LoaderData and resets source slots 0 to 3 to the defaults set
    // up above.
    Load(block, {4});
    EXPECT_EQ(Output(4).sourceSelects[1].source, fresh.source);
    EXPECT_EQ(Output(4).sourceSelects[1].enable, fresh.enable);
    EXPECT_EQ(Output(4).sourceSelects[5].source, 7) << "only slots 0-3 are reset";

    // The same block loaded from a module file keeps slot 1's source 9 and enable 1.
    device->LoadModuleToSlots(WriteFile("sourced.KRVmod", FileOf(block)), Assign({6}), false);
    EXPECT_EQ(Output(6).sourceSelects[1].source, 9);
    EXPECT_EQ(Output(6).sourceSelects[1].enable, 1);
    ExpectSlotRules();
}

TEST_F(R7CModuleTest, APasswordGivenLiftsTheLocksHereButTheDeviceAndTheExportKeepThem)
{
    ModuleChannel way = Channel(1, "Way");
    way.locks.delay.flags = 0x4;
    way.locks.bands[2].flags = 0x8;
    struct Case {
        const char* what;
        bool unlocked;
        std::uint32_t delayInForce;
    } cases[] = {{"with the password", true, 0}, {"without it", false, 0x4}};
    std::vector<std::vector<std::uint8_t>> lockFrames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(Block(Record("Locked", "s3cret"), {way}), {2}, c.unlocked);
        // Channel 10 is output 2; each load sends its locks once when unloading and once when
        // placing.
        for (const QueuedDeviceFrame& f : TakeQueue())
            if (f.command == CR7CDevice::kCmdOutputLocks && ModuleWord(f.payload, 0) == 10)
                lockFrames.push_back(f.payload);
        EXPECT_EQ(device->LocksOfPreset(0)[2].delay.flags, c.delayInForce);
        // The edited locks always hold the module's own locks, whatever the password state.
        EXPECT_EQ(device->m_editedLocks[2].delay.flags, 0x4u);
        EXPECT_EQ(device->m_editedLocks[2].bands[2].flags, 0x8u);
        EXPECT_EQ(device->m_moduleUnlocked[std::size_t(device->FindModuleSlotOfChannel(2))], c.unlocked ? 1 : 0);
    }
    ASSERT_EQ(lockFrames.size(), 4u) << "unload and place, twice";
    // Indices 1 and 3 are the placing frames of the two loads.
    EXPECT_EQ(lockFrames[1], lockFrames[3]) << "the device gets the module's locks either way";
}

TEST_F(R7CModuleTest, DamagedModuleDataIsRefusedBeforeAnythingIsUnloaded)
{
    const std::string good = Block(Record("Good"), {Channel(1, "A"), Channel(2, "B")});
    auto loaderOf = [](const std::string& block) { return loudspeaker_modules::LoaderData(block); };
    // Bytes 4 to 7 of the loader data hold the byte count, written low byte first.
    auto withCount = [&](std::uint32_t count) {
        std::vector<std::uint8_t> data = loaderOf(good);
        for (int b = 0; b < 4; ++b)
            data[std::size_t(4 + b)] = std::uint8_t(count >> (8 * b));
        return data;
    };
    CLibraryModule seven = Record("Seven");
    seven.channelCount = 7;
    CLibraryModule nilIdentifier = Record("Nil");
    nilIdentifier.identifier = CUUID(true);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        const char* warning;
    } cases[] = {
        {"format version 2", loaderOf(Block(Record("V2"), {Channel(1, "A")}, 2)),
         "Load Failed - Unrecognised module version"},
        {"no channel", loaderOf(Block(Record("None"), {})), "Load Failed - Module data corrupt"},
        {"seven channels", loaderOf(Block(seven, {Channel(1, "A")})), "Load Failed - Module data corrupt"},
        {"a byte count past the data", withCount(std::uint32_t(good.size() + 1)), "Load Failed - Module data corrupt"},
        {"records ending early", loaderOf(good.substr(0, good.size() - 10)), "Load Failed - Module data corrupt"},
        {"a record cut in its head", loaderOf(good.substr(0, 40)), "Load Failed - Module data corrupt"},
        {"nothing at all", {}, "Load Failed - Module data corrupt"},
        {"the nil identifier of an empty slot", loaderOf(Block(nilIdentifier, {Channel(1, "A")})),
         "Load Failed - Module data corrupt"},
    };
    // A marker value: any unload would reset it.
    Output(0).gain.gain = -777;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        device->LoadModule(c.data, Assign({0, 1}), true);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, c.warning);
        // Each refusal comes before any unload: no frame, slot 0 keeps its default, output 0 keeps
        // -777 and the map stays in order.
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_EQ(Slot(0).firstText, "Module 1");
        EXPECT_EQ(Output(0).gain.gain, -777);
        EXPECT_EQ(RoutingMap(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
    // A module file whose text ends early, through the file loader.
    std::string cut = FileOf(good);
    cut.resize(cut.size() - 40);
    // The file begins with the header word, the text record version and its byte count; the count
    // at bytes 8 to 11 is set to what is left after those 12 bytes, so the refusal comes from the
    // shortened module text.
    cut.replace(8, 4, std::string("\0\0\0\0", 4)); // the text record's length word fits what is left
    const auto length = std::uint32_t(cut.size() - 12);
    for (int b = 0; b < 4; ++b)
        cut[std::size_t(8 + b)] = char(length >> (8 * b));
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    device->LoadModuleFile(WriteFile("cut.KRVmod", cut), false);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "Load Failed - Module data corrupt");
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7CModuleTest, AModuleFileIsCheckedForItsPasswordAndLoadedThroughTheAssignmentDialog)
{
    const std::string path =
        WriteFile("locked.KRVmod", FileOf(Block(Record("Locked", "s3cret"), {Channel(3, "Horn")})));
    struct Case {
        const char* what;
        bool askPassword;
        const char* typed; // null: no password dialog
        bool cancelPassword;
        bool loads;
        int unlocked;
    } cases[] = {
        {"without Shift: loads with its locks in force", false, nullptr, false, true, 0},
        {"the right password", true, "s3cret", false, true, 1},
        {"a wrong password", true, "guess", false, false, 0},
        {"the password dialog cancelled", true, "", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A plain module on output 5 first, so its slot reads "Plain" unless the file loads over
        // it.
        device->LoadModule(loudspeaker_modules::LoaderData(Block(Record("Plain"), {Channel(1, "P")})), Assign({5}),
                           true);
        TakeQueue();
        ScopedModalScript script;
        if (c.typed != nullptr)
            script->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, c.typed)},
                                 c.cancelPassword ? IDCANCEL : IDOK);
        if (c.loads) {
            script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, 6)}); // output 5
            script->ExpectMessageBox(IDOK);
        } else if (!c.cancelPassword) {
            script->ExpectMessageBox(IDOK);
        }
        device->LoadModuleFile(path, c.askPassword);
        // Finds whichever slot now holds output 5.
        const int s = device->FindModuleSlotOfChannel(5);
        EXPECT_EQ(Slot(s).firstText, c.loads ? "Locked" : "Plain");
        if (c.loads) {
            EXPECT_EQ(device->m_moduleUnlocked[std::size_t(s)], c.unlocked);
            EXPECT_EQ(Output(5).gain.gain, -300);
        } else {
            // A refused or cancelled file sends nothing.
            EXPECT_TRUE(TakeQueue().empty());
        }
        if (!c.loads && !c.cancelPassword) {
            EXPECT_EQ(script->Asked().back().text, "Load Failed - Password incorrect");
        }
        // Every scripted answer was used, so no expected dialog was skipped.
        EXPECT_TRUE(script->Unused().empty());
    }
}

TEST_F(R7CModuleTest, SavingWritesTheSlotCopyWithTheNextVersionAndAnIdentifierOfItsOwn)
{
    const std::string first = (folder / "first.KRVmod").string();
    const std::string second = (folder / "second.KRVmod").string();

    // A default module: version 1 and a fresh identifier, each time.
    device->GetPanelState().selectedModuleSlot = 2;
    ASSERT_TRUE(device->SaveModuleFile(first));
    ASSERT_TRUE(device->SaveModuleFile(second));
    const CLibraryModule a = SavedRecord(first), b = SavedRecord(second);
    EXPECT_EQ(a.valueD, 1);
    EXPECT_EQ(b.valueD, 1);
    EXPECT_FALSE(a.identifier.IsNil());
    // Each save of a default module gets an identifier of its own.
    EXPECT_NE(a.identifier, b.identifier);
    EXPECT_EQ(a.firstText, "Module 3");
    EXPECT_EQ(a.channelCount, 1);

    // A module of version 4 saves as 5 however often, with its own identifier.
    CLibraryModule four = Record("Versioned", "", 4);
    Load(Block(four, {Channel(1, "Low"), Channel(2, "High")}), {6, 2});
    const int s = device->FindModuleSlotOfChannel(6);
    device->GetPanelState().selectedModuleSlot = s;
    ASSERT_TRUE(device->SaveModuleFile(first));
    // Both saves write 5, so saving again does not raise the version a second time.
    ASSERT_TRUE(device->SaveModuleFile(second));
    for (const std::string& path : {first, second}) {
        const CLibraryModule saved = SavedRecord(path);
        EXPECT_EQ(saved.valueD, 5);
        EXPECT_EQ(saved.identifier, four.identifier);
        // Channel bytes follow the chosen order, 6 then 2.
        EXPECT_EQ(saved.channelBytes[0], 6);
        EXPECT_EQ(saved.channelBytes[1], 2);
    }
}

TEST_F(R7CModuleTest, SavingMakesTheEditedLocksCurrentSendsThemAndLocksAProtectedModuleAgain)
{
    ModuleChannel way = Channel(1, "Way");
    way.locks.gain.flags = 0x2;
    // Loaded unlocked, so the gain lock is not in force.
    Load(Block(Record("Locked", "pw"), {way}), {4}, true);
    const int s = device->FindModuleSlotOfChannel(4);
    EXPECT_EQ(device->LocksOfPreset(0)[4].gain.flags, 0u);
    device->GetPanelState().selectedModuleSlot = s;
    TakeQueue();
    ASSERT_TRUE(device->SaveModuleFile((folder / "locked.KRVmod").string()));
    // Saving sends slot s and the locks of channel 12 (output 4), and nothing else.
    EXPECT_EQ(Frames(), (std::vector<FrameHead>{{CR7CDevice::kCmdModuleSlot, s}, {CR7CDevice::kCmdOutputLocks, 12}}));
    EXPECT_EQ(device->LocksOfPreset(0)[4].gain.flags, 0x2u);
    EXPECT_EQ(device->m_moduleUnlocked[std::size_t(s)], 0);

    // What was saved loads back into the same records.
    const auto before = device->ModuleBlockOf(s);
    device->LoadModuleToSlots((folder / "locked.KRVmod").string(), Assign({4}), false);
    // Way 1 carries a gain of -100.
    EXPECT_EQ(Output(4).gain.gain, -100);
    EXPECT_EQ(device->LocksOfPreset(0)[4].gain.flags, 0x2u);
    // The record's version 0 was saved as 1 and loads back as 1.
    EXPECT_EQ(Slot(device->FindModuleSlotOfChannel(4)).valueD, 1);
    EXPECT_EQ(device->ModuleBlockOf(device->FindModuleSlotOfChannel(4)), before);
}

TEST_F(R7CModuleTest, AFailedSaveSaysSoAndChangesNothingElse)
{
    ModuleChannel way = Channel(1, "Way");
    way.locks.gain.flags = 0x2;
    Load(Block(Record("Locked", "pw", 4), {way}), {4}, true);
    const int s = device->FindModuleSlotOfChannel(4);
    device->GetPanelState().selectedModuleSlot = s;
    TakeQueue();
    // The slot's module and current locks, and the outputs' settings, as the device holds them.
    const std::vector<std::uint8_t> before = device->ModuleBlockOf(s);
    const std::uint8_t unlocked = device->m_moduleUnlocked[std::size_t(s)];
    // A folder that does not exist, so the write fails.
    const std::string path = (folder / "no such folder" / "m.KRVmod").string();
    {
        ScopedModalScript modal;
        modal->ExpectMessageBox(IDOK);
        EXPECT_FALSE(device->SaveModuleFile(path));
        ASSERT_EQ(modal->Asked().size(), 1u);
        EXPECT_EQ(modal->Asked()[0].text, "Save Failed - Cannot write file " + path);
    }
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(device->ModuleBlockOf(s), before);
    // The slot keeps version 4 rather than the 5 a save would write.
    EXPECT_EQ(Slot(s).valueD, 4);
    // The edited gain lock was not made current.
    EXPECT_EQ(device->LocksOfPreset(0)[4].gain.flags, 0u);
    EXPECT_EQ(device->m_moduleUnlocked[std::size_t(s)], unlocked);
}

// Standard Base64 (RFC 4648), written here so that the file's text does not come from the code under test.
std::string TestBase64(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // For example, "Ma" gives v = 0x4D6100, which encodes as "TWE=".
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            v |= std::uint8_t(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        // A group with one or two bytes gets "==" or "=" in place of the missing digits.
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

void PutLe(std::string& out, std::uint32_t v)
{
    // Low byte first, so 1 gives 01 00 00 00.
    for (int b = 0; b < 4; ++b)
        out += char(v >> (8 * b));
}

TEST_F(R7CModuleTest, ASavedModuleFileHasTheDocumentedLayout)
{
    // Slot 1's default module on output 1, with a gain and a lock of its own.
    Output(1).gain.gain = -250;
    // An edited lock that the save makes current, as the check after the block shows.
    device->m_editedLocks[1].delay.flags = 0x4;
    device->GetPanelState().selectedModuleSlot = 1;
    const std::string path = (folder / "golden.KRVmod").string();
    ASSERT_TRUE(device->SaveModuleFile(path));

    // The block: int32 format version 1, the module record, the lock record, then the output record.
    CLibraryModule record = device->GetModuleSlot(1);
    EXPECT_EQ(record.valueD, 1);
    CXPArchive recordImage, lockImage, outputImage;
    record.Serialize(recordImage);
    // Taken after the save, so it is the lock record the file holds.
    device->LocksOfPreset(0)[1].Serialize(lockImage);
    Output(1).Serialize(outputImage);
    auto body = [](CXPArchive& a) {
        const std::vector<char> all = a.ReadAll();
        return std::string(all.begin() + 4, all.end()); // without each archive's header word
    };
    std::string block;
    // The block's format version comes first, followed by the three records.
    PutLe(block, 1);
    block += body(recordImage) + body(lockImage) + body(outputImage);
    EXPECT_EQ(device->LocksOfPreset(0)[1].delay.flags, 0x4u);

    // The file: archive header 1, then one text record: version 1, byte count, the Base64 text.
    const std::string text = TestBase64(block);
    std::string expected;
    // Archive header 1, then the text record's version 1 and the byte count of the Base64 text.
    PutLe(expected, 1);
    PutLe(expected, 1);
    PutLe(expected, std::uint32_t(text.size()));
    expected += text;
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(R7CModuleTest, TheModuleCommandsPickFilesAndRunTheLoadersAndTheExport)
{
    const std::string file = WriteFile("cab.KRVmod", FileOf(Block(Record("Cab"), {Channel(2, "Cab")})));
    const std::string saved = (folder / "out.KRVmod").string();
    auto command = [&](int event, int sub = 0, const std::string& text = {}) {
        // Sends the event as a parameter at channel -1: a true bool, or the given text.
        const CParamAddress a = Address(-1, 0, event, sub);
        Set(text.empty() ? CParamValue(a, 1, PVT_BOOL) : CParamValue(a, text));
    };
    {
        SCOPED_TRACE("41: open a module file");
        ScopedModalScript script;
        script->ExpectOpenFile(file);
        // The list index is one above the output, as in the other assignment selections.
        script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, 8)}); // output 7
        script->ExpectMessageBox(IDOK);
        command(41);
        EXPECT_EQ(Slot(device->FindModuleSlotOfChannel(7)).firstText, "Cab");
        EXPECT_TRUE(script->Unused().empty());
    }
    {
        SCOPED_TRACE("53: a library module");
        ScopedModalScript script;
        script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, 1)}); // output 0
        script->ExpectMessageBox(IDOK);
        // A library module arrives as the text of event 53.
        command(53, 0, FileOf(Block(Record("Lib"), {Channel(1, "Lib")})));
        EXPECT_EQ(Slot(device->FindModuleSlotOfChannel(0)).firstText, "Lib");
    }
    {
        SCOPED_TRACE("42 and 51: export the selected slot");
        device->GetPanelState().selectedModuleSlot = device->FindModuleSlotOfChannel(7);
        for (int event : {42, 51}) {
            ScopedModalScript script;
            script->ExpectSaveFile(saved);
            command(event);
            EXPECT_EQ(SavedRecord(saved).displayName, "Cab");
            // Removed so the next export has to write the file again.
            std::filesystem::remove(saved);
        }
        EXPECT_EQ(device->GetPanelState().page, 5) << "Continue shows the Modules page";
    }
    {
        SCOPED_TRACE("52: cancel the export");
        const int s = device->FindModuleSlotOfChannel(7);
        // Edits the slot copy and the edited locks so that cancelling has something to undo.
        device->GetSlotCopy(s).displayName = "Edited";
        device->m_editedLocks[7].gain.flags = 0x2;
        command(52);
        EXPECT_EQ(device->GetSlotCopy(s).displayName, "Cab");
        // Cancelling resets the edited locks to the ones in force and the slot copy to the slot.
        EXPECT_EQ(device->m_editedLocks[7].gain.flags, device->LocksOfPreset(0)[7].gain.flags);
        EXPECT_EQ(device->GetPanelState().page, 2) << "back to Output Proc";
        EXPECT_EQ(device->GetPanelState().selectedModuleSlot, s);
    }
    ExpectSlotRules();
}

} // namespace
