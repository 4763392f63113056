/*
 * Unit tests of the R7C device model with no device attached. They cover factory defaults, the
 * system-file record, per-slot records, and the byte layout of every frame the model queues. The
 * fixture builds one device and drains its queue, so each test sees only the frames its own calls
 * queue. The helpers reduce frames to command sequences and build expected payloads from each
 * block's own writer. Expected bytes therefore follow the block's form instead of restating it.
 * Preset numbers are slot plus one throughout: preset 6 reads slot 5.
 */
#include "devices/r7c/CR7CDevice.h"
#include "foundation/CSnapshotEntry.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/DeviceModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Little-endian 32-bit word at byte offset `at`: bytes 0x02, 0x52, 0x37, 0x42 give 0x42375202. `at
// + 3` must lie inside `p`, since `operator[]` does not check.
std::int32_t Word(const std::vector<std::uint8_t>& p, std::size_t at)
{
    return std::int32_t(std::uint32_t(p[at]) | std::uint32_t(p[at + 1]) << 8 | std::uint32_t(p[at + 2]) << 16 |
                        std::uint32_t(p[at + 3]) << 24);
}

// Keeps only each frame's command, in queue order, so a test can compare the sequence of queued
// frames in one comparison.
std::vector<std::int32_t> Commands(const std::vector<QueuedDeviceFrame>& frames)
{
    std::vector<std::int32_t> out;
    for (const QueuedDeviceFrame& f : frames)
        out.push_back(f.command);
    return out;
}

// `times` must not be negative: the cast to `std::size_t` would turn it into a huge count.
std::vector<std::int32_t> Repeat(std::int32_t command, int times)
{
    return std::vector<std::int32_t>(std::size_t(times), command);
}

// Joins the parts in the order given: `Concat({{125}, Repeat(180, 2)})` gives 125, 180, 180.
std::vector<std::int32_t> Concat(std::initializer_list<std::vector<std::int32_t>> parts)
{
    std::vector<std::int32_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A block's device form as its own writer makes it (the form is the block's, tested with the block).
template <typename Block>
std::vector<std::uint8_t> Image(const Block& block)
{
    // The writer returns how many bytes it wrote, and the resize keeps just those. Every block
    // form tested this way must fit in 64 bytes.
    std::vector<std::uint8_t> bytes(64, 0);
    bytes.resize(std::size_t(block.WriteBlock(bytes.data())));
    return bytes;
}

// Same as `Image` but with the filter's short form, which is how high-pass and low-pass filters
// appear inside channel blocks.
std::vector<std::uint8_t> ShortImage(const CFilterObj& filter)
{
    std::vector<std::uint8_t> bytes(64, 0);
    bytes.resize(std::size_t(filter.WriteShortBlock(bytes.data())));
    return bytes;
}

void Put(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Lowest byte first, matching `Word`: 300 becomes 0x2C, 0x01, 0, 0.
void PutWord(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

class R7CDeviceTest : public DeviceModelFixture<CR7CDevice> {
public:
    // Taking the queue in the constructor drops whatever the new device queued on creation, so
    // every test starts from an empty queue.
    R7CDeviceTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel) { TakeQueue(); }

    // Makes bands 0..count-1 of a channel of the current settings in use, numbered in reverse slot order.
    void UseBands(int channel, int count)
    {
        // Channels 8 to 15 are outputs, so channel 10 is `outputs[2]`. A channel below 8 would
        // index before the array.
        auto& out = device->GetCurrentSettings().outputs[std::size_t(channel - 8)];
        for (int k = 0; k < count; ++k) {
            CFilterDynObj& band = out.bands[std::size_t(k)];
            band.bandState = 0;
            // Slot k gets number count-1-k: for count 3, slots 0, 1, 2 carry numbers 2, 1, 0.
            // Number order then differs from slot order, which the lock and lookup tests rely on.
            band.bandNumber = std::int8_t(count - 1 - k);
        }
    }
};

TEST_F(R7CDeviceTest, ANewDeviceHasItsFactoryDefaults)
{
    CR7CDevice& d = *device;
    EXPECT_EQ(d.GetInputCount(), 8);
    EXPECT_EQ(d.GetOutputCount(), 8);
    EXPECT_EQ(d.GetChannelCount(), 16);
    EXPECT_EQ(d.GetModuleSlotCount(), 8);
    EXPECT_EQ(d.GetFamilyId(), CR7CDevice::FAMILY_ID);
    EXPECT_EQ(CR7CDevice::TilePictureId(CR7CDevice::kModel), 4081u);
    EXPECT_FALSE(d.GetOutputLimiterModeFlag(0));
    EXPECT_EQ(d.m_info.sampleRate, 96000);
    EXPECT_EQ(d.m_info.status82, 0x40);
    EXPECT_EQ(d.GetCurrentHeader().GetName(), "Current Settings");
    EXPECT_EQ(d.GetPresetHeader(0)->GetName(), "Preset 1");
    EXPECT_EQ(d.GetPresetHeader(99)->GetName(), "Preset 100");
    // A routing map that sends position i to slot i. Both the current settings and every unwritten
    // slot start with it.
    const std::array<std::uint8_t, 8> identity{0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(d.GetCurrentHeader().routingMap, identity);
    for (int slot = 0; slot < 100; ++slot) {
        EXPECT_FALSE(d.IsPresetUsed(slot));
        // A slot nobody has written keeps no records of its own, yet its header can still be read
        // with defaults.
        EXPECT_FALSE(d.IsPresetHeld(slot)) << "an unused slot keeps no records: " << slot;
        EXPECT_EQ(d.GetPresetHeader(slot)->routingMap, identity);
        EXPECT_EQ(d.GetPresetHeader(slot)->sampleRate, 96000);
    }
    EXPECT_EQ(d.GetCurrentHeader().GetChannelName(0), "Input A");
    EXPECT_EQ(d.GetCurrentHeader().GetChannelName(7), "Input H");
    EXPECT_EQ(d.GetCurrentHeader().GetChannelName(8), "Output 1");
    EXPECT_EQ(d.GetCurrentHeader().GetChannelName(15), "Output 8");

    const CLibraryModule& slot2 = d.GetModuleSlot(2);
    EXPECT_EQ(slot2.firstText, "Module 3");
    EXPECT_EQ(slot2.displayName, "Default 1-Way Module");
    EXPECT_EQ(slot2.channelNames[0], "Output 3");
    EXPECT_EQ(slot2.channelBytes[0], 2);
    EXPECT_EQ(slot2.channelBytes[1], 0xFF);
    EXPECT_EQ(slot2.gain.layout, CGainObj::kShortLayout);
    // The module identifier is sixteen zero bytes except the last, which holds the slot number
    // plus one: 3 for slot 2.
    std::array<std::uint8_t, 16> id{};
    id[15] = 3;
    EXPECT_EQ(std::memcmp(slot2.identifier.Value().data, id.data(), 16), 0);
    EXPECT_EQ(d.GetSlotCopy(2).firstText, "Module 3");
    EXPECT_EQ(d.GetLoadedModuleCount(), 8);

    const CR7CSettings& s = d.GetCurrentSettings();
    EXPECT_EQ(s.inputs[0].compressor.maxLevel, 2200);
    EXPECT_EQ(s.outputs[1].highPass.type, 108);
    EXPECT_EQ(s.outputs[1].lowPass.flags, 1);
    // Output B is fed by the odd source slots: the even ones are muted; output A the other way round.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(s.outputs[1].sourceGains[std::size_t(k)].flags & 1, k % 2 == 0 ? 1 : 0) << k;
        EXPECT_EQ(s.outputs[0].sourceGains[std::size_t(k)].flags & 1, k % 2 == 1 ? 1 : 0) << k;
    }
    EXPECT_EQ(s.triplets[3].entries[0].source, 3);
    EXPECT_EQ(s.triplets[3].entries[0].enable, 3);
    EXPECT_EQ(s.triplets[3].entries[2].enable, 1);
    EXPECT_EQ(d.m_sourceSets.setC[5].enable, 6);
    // Output blocks read the device's lock records.
    EXPECT_NE(s.outputs[4].gain.lock, nullptr);
    EXPECT_NE(d.GetPresetSettings(42)->outputs[7].limiter.lock, nullptr);
    // The current settings and a slot's settings point at different lock records.
    EXPECT_NE(s.outputs[4].gain.lock, d.GetPresetSettings(42)->outputs[4].gain.lock);
    // `GetPresetSettings` takes a slot and `LocksOfPreset` a preset number, so slot 42 pairs with
    // preset 43.
    EXPECT_EQ(d.GetPresetSettings(42)->outputs[4].gain.lock, &d.LocksOfPreset(43)[4].gain)
        << "a slot's settings read the slot's own lock records";

    // A mix of inputs, outputs and -1. In the factory state none of these channels is linked.
    int channels[6] = {0, 8, 9, 15, -1, 3};
    ModuleChannels any;
    std::copy(std::begin(channels), std::end(channels), any.begin());
    EXPECT_TRUE(d.AreChannelsUnlinked(any));
}

TEST_F(R7CDeviceTest, TheSystemFileKeepsUsedPresetsAndChangedSettings)
{
    for (int slot : {17, 4, 99}) {
        device->SetPresetUsed(slot, true);
        device->GetPresetSettings(slot)->outputs[2].gain.gain = -100 * slot;
        device->GetPresetHeader(slot)->SetName("Scene " + std::to_string(slot));
    }
    device->GetCurrentSettings().inputs[5].delay.delay = 4321;
    device->GetCurrentSettings().outputs[3].firName = CUTF8String("sub.fir");
    device->GetCurrentHeader().routingMap = {3, 2, 1, 0, 255, 255, 255, 255};
    device->m_info.firmwareVersion = 100200;
    // Without this the copy's MAC address could not be compared with the original's.
    device->m_info.SetMACAddress(device->GetMACAddress()); // as the device's information reply gives it
    CXPArchive out;
    device->Serialize(out);
    const std::vector<char> bytes = out.ReadAll();

    CR7CDevice* copy = AddDevice(CR7CDevice::kModel, 9);
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    copy->Serialize(in);
    // Zero bytes left means reading consumed exactly what writing produced, so the record's layout
    // is symmetric.
    EXPECT_EQ(in.GetRemaining(), 0u);
    for (int slot = 0; slot < 100; ++slot) {
        EXPECT_EQ(copy->IsPresetUsed(slot), slot == 4 || slot == 17 || slot == 99) << slot;
        // Records exist only for the three slots marked used. The other 97 come back without any.
        EXPECT_EQ(copy->IsPresetHeld(slot), copy->IsPresetUsed(slot)) << "only stored slots keep records: " << slot;
    }
    EXPECT_EQ(copy->GetPresetSettings(17)->outputs[2].gain.gain, -1700);
    EXPECT_EQ(copy->GetPresetHeader(99)->GetName(), "Scene 99");
    EXPECT_EQ(copy->GetCurrentSettings().inputs[5].delay.delay, 4321);
    EXPECT_EQ(copy->GetCurrentSettings().outputs[3].firName.GetStdString(), "sub.fir");
    EXPECT_EQ(copy->GetCurrentHeader().routingMap, device->GetCurrentHeader().routingMap);
    EXPECT_EQ(copy->GetFirmwareVersion(), 100200);
    EXPECT_EQ(copy->GetMACAddress(), device->GetMACAddress());
}

TEST_F(R7CDeviceTest, WritingOneSlotLeavesEveryOtherSlotOfEveryDeviceAtTheFactorySettings)
{
    CR7CDevice* other = AddDevice(CR7CDevice::kModel, 9);
    CXPArchive factory;
    // Taken before any write, this serialized unwritten preset is the baseline every other
    // untouched preset must match byte for byte.
    CR7CSettings unwritten = *device->ReadSettingsOfPreset(7);
    unwritten.Serialize(factory);
    const std::vector<char> factoryBytes = factory.ReadAll();

    // These calls write slots 5 and 6 and the current settings. Only those may gain records.
    device->GetPresetSettings(5)->outputs[2].gain.gain = -700;
    device->GetPresetSettings(5)->outputs[3].firCoefficients[10] = 99;
    device->LocksOfPreset(6)[1].gain.maximum = 600;
    device->SettingsOfPreset(0)->inputs[1].delay.delay = 55;
    EXPECT_TRUE(device->IsPresetHeld(5));
    // Preset 6 is slot 5, so the read sees the write made through `GetPresetSettings(5)`.
    EXPECT_EQ(device->ReadSettingsOfPreset(6)->outputs[2].gain.gain, -700);
    EXPECT_EQ(device->ReadLocksOfPreset(6)[1].gain.maximum, 600);

    for (CR7CDevice* d : {device, other})
        for (int preset : {7, 100}) {
            CXPArchive read;
            CR7CSettings settings = *d->ReadSettingsOfPreset(preset);
            settings.Serialize(read);
            EXPECT_EQ(read.ReadAll(), factoryBytes) << "preset " << preset;
            EXPECT_EQ(d->ReadLocksOfPreset(preset)[1].gain.maximum, CR7COutputLocks().gain.maximum);
            EXPECT_FALSE(d->IsPresetHeld(preset - 1)) << "reading keeps no records: preset " << preset;
        }
    EXPECT_EQ(other->ReadLocksOfPreset(7)[1].gain.maximum, CR7COutputLocks().gain.maximum);
}

TEST_F(R7CDeviceTest, TheInformationRecordIsArchivedAsItsDocumentedWords)
{
    CDeviceInfoRecord& info = device->m_info;
    info.SetName("Rack 1");
    info.mac = {1, 2, 3, 4, 5, 6};
    info.unused58 = {7, 8};
    info.firmwareVersion = 100170;
    info.sampleRate = 48000;
    info.systemFlag = 1;
    info.lockWord = 0x21234;
    info.permissionWord = 0x1000;
    info.status80 = 9;
    info.inputMode = 2;
    info.status82 = 0x40;
    info.currentPreset = 0x85;
    GoldenBytes g;
    g.Header().Int(1).Text("Rack 1");
    // Zeros fill positions 6 through 49 after the six characters of "Rack 1".
    for (int i = 6; i < 50; ++i)
        g.Byte(0);
    // The six MAC bytes and the two unused bytes pack into two little-endian words: 1..4 give
    // 0x04030201 and 5..8 give 0x08070605.
    g.Int(0x04030201).Int(0x08070605).Int(100170).Int(48000).Int(1).Int(0x21234).Int(0x1000);
    // The four status bytes follow as raw bytes, not words.
    g.Raw({9, 2, 0x40, 0x85});
    EXPECT_EQ(StoredBytes(info), g.Get());
}

// The device record with `count` stored presets at the end, as the system file holds it without any preset.
std::vector<char> RecordWithPresets(CR7CDevice& device, std::int32_t count,
                                    const std::vector<std::pair<std::int32_t, CR7CSettings*>>& entries)
{
    CXPArchive out;
    device.Serialize(out);
    std::vector<char> bytes = out.ReadAll();
    // Drops the trailing stored-preset count, zero for a device holding no stored preset, and
    // writes `count` in its place. `count` need not match the number of entries.
    bytes.resize(bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(std::uint32_t(count) >> (8 * i)));
    // Each entry is the slot word followed by a header and settings archived together.
    for (const auto& [slot, settings] : entries) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(std::uint32_t(slot) >> (8 * i)));
        CR7CPresetHeader header;
        header.SetName("Entry " + std::to_string(slot));
        CXPArchive h;
        header.Serialize(h);
        settings->Serialize(h);
        const std::vector<char> records = h.ReadAll();
        // The leading four bytes of that archive are left out; the slot word just written precedes
        // the rest.
        bytes.insert(bytes.end(), records.begin() + 4, records.end());
    }
    return bytes;
}

TEST_F(R7CDeviceTest, AStoredPresetOutsideTheTableEndsTheRecordWithALogLine)
{
    std::size_t logged = core.GetLog().GetContent().size();
    auto settings = std::make_unique<CR7CSettings>();
    settings->outputs[0].delay.delay = 77;
    struct Case {
        const char* name;
        std::int32_t count;
        std::vector<std::pair<std::int32_t, CR7CSettings*>> entries;
        std::vector<int> used;
        bool logged;
    };
    // Slot 100 lies just past 0..99. In the first case slot 5 is placed, slot 100 stops the read,
    // and slot 6 is never reached, so only 5 ends up used.
    const Case cases[] = {
        {"slot 100", 3, {{5, settings.get()}, {100, settings.get()}, {6, settings.get()}}, {5}, true},
        {"negative slot", 2, {{-1, settings.get()}, {6, settings.get()}}, {}, true},
        {"in range", 2, {{5, settings.get()}, {6, settings.get()}}, {5, 6}, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh target whose key, 20, 21 or 22, comes from the case's position in
        // the array.
        CR7CDevice* target = AddDevice(CR7CDevice::kModel, 20 + int(&c - cases));
        const std::vector<char> bytes = RecordWithPresets(*device, c.count, c.entries);
        CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
        target->Serialize(in);
        for (int slot = 0; slot < 100; ++slot) {
            const bool expected = std::find(c.used.begin(), c.used.end(), slot) != c.used.end();
            EXPECT_EQ(target->IsPresetUsed(slot), expected) << c.name << " slot " << slot;
        }
        if (!c.used.empty()) {
            EXPECT_EQ(target->GetPresetSettings(c.used[0])->outputs[0].delay.delay, 77) << c.name;
        }
        // Nothing after the entry can be found: the archive is failed, so the system file is refused.
        EXPECT_EQ(in.IsGood(), !c.logged) << c.name;
        const std::string text = core.GetLog().GetContent();
        // The entry after those placed names the slot.
        const std::int32_t outside = c.logged ? c.entries[c.used.size()].first : 0;
        const std::string line = "R7C device record not read whole: stored preset slot " + std::to_string(outside) +
                                 " of \"Stage\" is outside the table";
        // The search starts at the log's length before this case, so a line written by an earlier
        // case cannot satisfy it.
        EXPECT_EQ(text.find(line, logged) != std::string::npos, c.logged) << c.name << "\n" << text;
        logged = text.size();
    }
}

TEST_F(R7CDeviceTest, AnAppliedImageQueuesTheWholePresetInOrder)
{
    device->GetCurrentSettings().outputs[6].gain.gain = -450;
    device->GetCurrentHeader().SetName("Imaged");
    const std::unique_ptr<CSnapshotEntry> image = device->CreateSettingsImage();
    // The gain and preset word change after the image is taken, so applying the image must bring
    // the gain back and clear the preset word to 0.
    device->GetCurrentSettings().outputs[6].gain.gain = 0;
    device->m_info.currentPreset = 0x83;

    struct Case {
        const char* name;
        std::int32_t firmware;
        std::uint8_t firMode;
        std::vector<std::int32_t> tail;
    };
    // Firmware 100169 sends no FIR frame and 100170 does: FIR off adds one 146 frame, FIR on adds
    // eight 147 frames, a 150 and a 146.
    const Case cases[] = {
        {"old firmware sends no FIR frame", 100169, 0, {}},
        {"FIR off", 100170, 0, {146}},
        {"FIR on for outputs 1 and 3", 100170, 1, Concat({Repeat(147, 8), {150, 146}})},
    };
    // Every applied image starts with one 125 frame, then sixteen 180, eight 182 and eight 178
    // frames, whatever the firmware.
    const auto head = Concat({{125}, Repeat(180, 16), Repeat(182, 8), Repeat(178, 8)});
    for (const Case& c : cases) {
        device->m_info.firmwareVersion = c.firmware;
        // Each case applies its own copy, so the FIR case's new image does not leak into later
        // cases.
        CSnapshotEntry withFir = *image;
        if (c.firMode) {
            // The image's information carries the FIR state.
            device->GetCurrentHeader().firMode = 1;
            // 0x0A is bits 1 and 3, the outputs the case name gives.
            device->GetCurrentHeader().firChannelMask = 0x0A;
            withFir = *device->CreateSettingsImage();
        }
        ASSERT_TRUE(device->ApplySettingsImage(withFir));
        const auto frames = TakeQueue();
        EXPECT_EQ(Commands(frames), Concat({head, c.tail})) << c.name;
        EXPECT_EQ(device->m_info.currentPreset, 0) << c.name;
    }
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Imaged");

    // A cut image changes nothing and sends nothing.
    device->GetCurrentHeader().SetName("Kept");
    std::vector<std::uint8_t> cut = image->GetImage();
    // An image 100 bytes short must fail as a whole: the header keeps "Kept" and nothing is
    // queued.
    cut.resize(cut.size() - 100);
    EXPECT_FALSE(device->ApplySettingsImage(CSnapshotEntry(image->GetDeviceKey(), 1, cut)));
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Kept");
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7CDeviceTest, PresetInfoAndNumberMessages)
{
    device->GetPresetHeader(6)->SetName("Seven");
    // Preset number 7 carries slot 6's header, which was just renamed.
    const auto info = device->NewPresetInfoMessage(7);
    ASSERT_TRUE(info);
    // A 16-byte frame head plus a 308-byte payload: the preset word, the length word 300, and the
    // 300-byte header.
    EXPECT_EQ(info->GetSize(), 16 + 308);
    EXPECT_EQ(info->GetCommand(), 125);
    EXPECT_EQ(info->GetIndex(), -1);
    EXPECT_TRUE(info->IsKeepUnmerged());
    EXPECT_EQ(info->GetTimeout(), 60);
    std::vector<std::uint8_t> p(info->GetPayload(), info->GetPayload() + info->GetLength());
    EXPECT_EQ(Word(p, 0), 7);
    EXPECT_EQ(Word(p, 4), 300);
    std::vector<std::uint8_t> expected(300);
    device->GetPresetHeader(6)->WriteTo(expected.data());
    // The header's own `WriteTo` gives the expected 300 bytes, so the frame is checked against the
    // header form and not a copy of it.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), p.begin() + 8));

    const auto number = device->NewPresetNumberMessage(12);
    EXPECT_EQ(number->GetCommand(), 185);
    EXPECT_EQ(number->GetLength(), 4);
    EXPECT_EQ(number->GetTimeout(), 50);
}

TEST_F(R7CDeviceTest, ChannelBlocksFollowTheDocumentedOrder)
{
    CR7CSettings& s = device->GetCurrentSettings();
    s.inputs[0].gain.gain = -1234;
    s.inputs[0].sourceSelects[7].source = 6;
    s.inputs[0].sourceSelects[7].enable = 2;
    const auto input = device->NewChannelBlockMessage(0, 0);
    std::vector<std::uint8_t> p(input->GetPayload(), input->GetPayload() + input->GetLength());
    EXPECT_EQ(Word(p, 0), 0);
    EXPECT_EQ(Word(p, 4), 0);
    // The third word is the body length, everything after the 12-byte head.
    EXPECT_EQ(Word(p, 8), std::int32_t(p.size() - 12));
    // gain 8, delay 12, 8 bands, high-pass 8 (short form), compressor, 3 dynamic bands, 8 x (gain 8, select 8)
    const int bands = 8 * (s.inputs[0].bands[0].WriteBlock(std::vector<std::uint8_t>(64).data()));
    std::vector<std::uint8_t> scratch(64);
    const int compressor = s.inputs[0].compressor.WriteBlock(scratch.data());
    EXPECT_EQ(p.size(), std::size_t(12 + 8 + 12 + bands + 8 + compressor + 3 * 44 + 8 * 16));
    EXPECT_EQ(Word(p, 12), -1234);
    // The last source select is its source word at size-8 and its enable byte at size-4.
    EXPECT_EQ(Word(p, p.size() - 8), 6);
    EXPECT_EQ(p[p.size() - 4], 2);

    s.outputs[7].lowPass.frequency = 1800000;
    s.outputs[7].sourceGains[0].gain = -600;
    const auto output = device->NewChannelBlockMessage(15, 0);
    std::vector<std::uint8_t> o(output->GetPayload(), output->GetPayload() + output->GetLength());
    EXPECT_EQ(Word(o, 0), 15);
    // Outputs carry 16 bands, twice the input count. After them come the 8-byte short high-pass
    // and then the low-pass, whose first word is the frequency.
    const std::size_t lowPass = 12 + 8 + 12 + std::size_t(2 * bands) + 8;
    EXPECT_EQ(Word(o, lowPass), 1800000);
    // The short low-pass and the limiter come next; the source gains follow, starting with source
    // 0's gain word.
    const std::size_t sources = lowPass + 8 + CDBLimiterObj::kBlockSize;
    EXPECT_EQ(Word(o, sources), -600);
    EXPECT_EQ(o.size(), sources + 8 * 16);

    // Channel 16 lies beyond 0..15, so only the 12-byte head is queued, naming channel 16.
    const auto none = device->NewChannelBlockMessage(16, 0);
    EXPECT_EQ(none->GetLength(), 12);
    EXPECT_EQ(none->GetPayloadInt(), 16);
}

TEST_F(R7CDeviceTest, ChannelBlocksOfAPresetAreTheBlocksInTheirDeviceForms)
{
    CR7CSettings& s = *device->GetPresetSettings(4);
    CR7CInputChannel& in = s.inputs[3];
    in.bands[5].gain = 300;
    in.dynamicBands[1].frequency = 250000;
    in.sourceGains[2].flags = 1;
    in.sourceSelects[2].source = 4;
    std::vector<std::uint8_t> body;
    Put(body, Image(in.gain));
    Put(body, Image(in.delay));
    for (const CFilterDynObj& band : in.bands)
        Put(body, Image(band));
    Put(body, ShortImage(in.highPass));
    Put(body, Image(in.compressor));
    for (const CDEQObj& band : in.dynamicBands)
        Put(body, Image(band));
    for (int i = 0; i < 8; ++i) {
        Put(body, Image(in.sourceGains[std::size_t(i)]));
        Put(body, Image(in.sourceSelects[std::size_t(i)]));
    }
    std::vector<std::uint8_t> expected;
    PutWord(expected, 3);
    PutWord(expected, 5);
    PutWord(expected, std::int32_t(body.size()));
    Put(expected, body);
    // Slot 4 is preset 5, the second word of the head.
    const auto message = device->NewChannelBlockMessage(3, 5);
    EXPECT_EQ(std::vector<std::uint8_t>(message->GetPayload(), message->GetPayload() + message->GetLength()), expected);

    // Channel 8 is output 0. Its block adds the short low-pass and the limiter where an input has
    // a compressor and dynamic bands.
    CR7COutputChannel& out = s.outputs[0];
    out.bands[15].q = 500;
    out.limiter.attack2 = 9;
    body.clear();
    Put(body, Image(out.gain));
    Put(body, Image(out.delay));
    for (const CFilterDynObj& band : out.bands)
        Put(body, Image(band));
    Put(body, ShortImage(out.highPass));
    Put(body, ShortImage(out.lowPass));
    Put(body, Image(out.limiter));
    for (int i = 0; i < 8; ++i) {
        Put(body, Image(out.sourceGains[std::size_t(i)]));
        Put(body, Image(out.sourceSelects[std::size_t(i)]));
    }
    expected.clear();
    PutWord(expected, 8);
    PutWord(expected, 5);
    PutWord(expected, std::int32_t(body.size()));
    Put(expected, body);
    const auto outputMessage = device->NewChannelBlockMessage(8, 5);
    EXPECT_EQ(std::vector<std::uint8_t>(outputMessage->GetPayload(),
                                        outputMessage->GetPayload() + outputMessage->GetLength()),
              expected);
}

TEST_F(R7CDeviceTest, OutputLocksCarryTheBandsInUseInNumberOrder)
{
    CR7COutputLocks& locks = device->LocksOfPreset(0)[2];
    locks.gain.minimum = -2000;
    locks.limiter.threshold1Maximum = -5;
    const auto none = device->NewOutputLocksMessage(10, 0);
    std::vector<std::uint8_t> p(none->GetPayload(), none->GetPayload() + none->GetLength());
    // Head 12, gain limits 8, delay limits 36, limiter limits 8 plus 4 more, and a band count word
    // 4. With no band in use the body is 60, the third head word.
    ASSERT_EQ(p.size(), 12u + 8u + 36u + 12u + 4u);
    std::vector<std::uint8_t> golden;
    auto putShort = [&golden](std::int16_t v) {
        golden.push_back(std::uint8_t(std::uint16_t(v)));
        golden.push_back(std::uint8_t(std::uint16_t(v) >> 8));
    };
    for (std::int32_t word : {10, 0, 60})
        PutWord(golden, word);
    // Gain limits are two 16-bit values, the changed minimum and 1500, followed by a flags word.
    putShort(-2000);
    putShort(1500);
    PutWord(golden, 0);
    for (std::int32_t word : {0, 1300000, 0, 1000, 2000000, 0, 1000, 2000000, 0})
        PutWord(golden, word);
    // The changed threshold maximum is the fourth 16-bit limit, at offset 62 of the payload.
    for (std::int16_t limit : {-3000, 2200, -3000, -5})
        putShort(limit);
    PutWord(golden, 0);
    PutWord(golden, 0);
    EXPECT_EQ(p, golden);
    EXPECT_EQ(Word(p, 8), 60);
    EXPECT_EQ(std::int16_t(p[12] | p[13] << 8), -2000);
    EXPECT_EQ(Word(p, 16), 0);       // gain flags
    EXPECT_EQ(Word(p, 24), 1300000); // delay maximum
    EXPECT_EQ(std::int16_t(p[62] | p[63] << 8), -5);
    EXPECT_EQ(Word(p, p.size() - 4), 0); // no band in use
    EXPECT_EQ(none->GetTimeout(), 150);

    // Output 2 now has three bands in use, numbered in reverse slot order.
    UseBands(10, 3); // slots 0, 1, 2 carry numbers 2, 1, 0
    locks.bands[2].qMaximum = 999;
    locks.bands[0].flags = 0x8;
    const auto three = device->NewOutputLocksMessage(10, 0);
    std::vector<std::uint8_t> t(three->GetPayload(), three->GetPayload() + three->GetLength());
    // Each band in use adds a 24-byte record after the count word at 68. The records follow
    // band-number order, not slot order.
    ASSERT_EQ(t.size(), 72u + 3u * 24u);
    EXPECT_EQ(Word(t, 68), 3);
    // Band number 0 is slot 2, so the first record carries slot 2's q maximum at offset 8.
    EXPECT_EQ(Word(t, 72 + 8), 999);           // band number 0 is slot 2
    // Band number 2 is slot 0, so the third record, at 72 + 48, carries slot 0's flags at offset
    // 20.
    EXPECT_EQ(Word(t, 72 + 2 * 24 + 20), 0x8); // band number 2 is slot 0
}

TEST_F(R7CDeviceTest, ModuleSlotTextsEndInANulAndCharacterZeros)
{
    CLibraryModule& m = device->GetModuleSlot(2);
    m.password = "pw";
    m.gain.gain = -300;
    m.delay.delay = 250;
    const auto frame = device->NewModuleSlotMessage(2, 0);
    std::vector<std::uint8_t> p(frame->GetPayload(), frame->GetPayload() + frame->GetLength());
    // The 12-byte head, a 520-byte text record, an 8-byte gain and a 12-byte delay; the gain sits
    // at 532 and the delay at 540.
    ASSERT_EQ(p.size(), 532u + 8u + 12u);
    EXPECT_EQ(Word(p, 0), 2);
    EXPECT_EQ(Word(p, 8), std::int32_t(p.size() - 12));
    // The 16-byte identifier sits at offsets 12 to 27, so its last byte is 27.
    EXPECT_EQ(p[27], 3); // identifier's last byte
    std::string first(p.begin() + 28, p.begin() + 92);
    // A text field ends in one NUL, and the rest of its 64 bytes are the character '0', not zero
    // bytes.
    EXPECT_EQ(first, std::string("Module 3") + '\0' + std::string(55, '0'));
    EXPECT_EQ(std::string(p.begin() + 156, p.begin() + 168), std::string("Output 3") + '\0' + "000");
    // An empty channel name is a NUL followed by eleven '0' characters.
    EXPECT_EQ(std::string(p.begin() + 168, p.begin() + 180), std::string(1, '\0') + std::string(11, '0'));
    EXPECT_EQ(p[484], 1);
    EXPECT_EQ(p[485], 0);
    EXPECT_EQ(std::string(p.begin() + 492, p.begin() + 495), std::string("pw") + '\0');
    EXPECT_EQ(p[524], 2);
    // The two channel bytes at 524 and 525 are the slot's, 2 and 0xFF.
    EXPECT_EQ(p[525], 0xFF);
    EXPECT_EQ(Word(p, 532), -300);
    EXPECT_EQ(Word(p, 540), 250);
    EXPECT_EQ(frame->GetTimeout(), 200);
}

TEST_F(R7CDeviceTest, TripletSourceSetsAndRoutingBlock)
{
    const auto triplet = device->NewSourceTripletMessage(5, 0);
    std::vector<std::uint8_t> t(triplet->GetPayload(), triplet->GetPayload() + triplet->GetLength());
    // A triplet frame is the 12-byte head and a 24-byte body, whose first word repeats the triplet
    // index.
    ASSERT_EQ(t.size(), 12u + 24u);
    EXPECT_EQ(Word(t, 0), 5);
    EXPECT_EQ(Word(t, 8), 24);
    EXPECT_EQ(Word(t, 12), 5);
    EXPECT_EQ(t[16], 3); // Dante first
    EXPECT_EQ(t[32], 1); // analogue last

    device->m_sourceSets.setC[15].source = 11;
    const auto sets = device->NewSourceSetsMessage(42);
    std::vector<std::uint8_t> s(sets->GetPayload(), sets->GetPayload() + sets->GetLength());
    ASSERT_EQ(s.size(), 8u + 256u);
    EXPECT_EQ(Word(s, 0), 0);
    EXPECT_EQ(Word(s, 4), 256);
    // Entry index 9 is set B's entry 1, so set B starts at index 8. Set C's entry 15 at index 31
    // puts set C's start at 16.
    EXPECT_EQ(Word(s, 8 + 8 * 9), 1); // set B entry 1
    EXPECT_EQ(Word(s, 8 + 8 * 31), 11);

    device->GetCurrentHeader().SetChannelName(8, "LongOutName");
    device->GetCurrentHeader().routingMode = 5;
    device->SendRoutingBlock();
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    const QueuedDeviceFrame& r = frames[0];
    EXPECT_EQ(r.command, 122);
    EXPECT_FALSE(r.keepUnmerged);
    ASSERT_EQ(r.payload.size(), 109u);
    // The first word counts the bytes after it: 109 - 4 = 105.
    EXPECT_EQ(Word(r.payload, 0), 105);
    EXPECT_EQ(std::string(r.payload.begin() + 4, r.payload.begin() + 11), "Input A");
    // An output name longer than its field is cut: "LongOutName" keeps "LongOutN".
    EXPECT_EQ(std::string(r.payload.begin() + 100, r.payload.begin() + 108), "LongOutN");
    EXPECT_EQ(r.payload[108], 5);
}

TEST_F(R7CDeviceTest, RoutingMapOperationsEachSendThePresetInformation)
{
    using Map = std::array<std::uint8_t, 8>;
    struct Case {
        const char* name;
        Map before;
        bool add;
        int slot;
        Map after;
    };
    // Removing shifts the later slots left and fills the end with 255; removing an absent slot
    // changes nothing. Adding fills the first 255, and a full map stays as it was.
    const Case cases[] = {
        {"remove 2", {0, 1, 2, 3, 4, 5, 6, 7}, false, 2, {0, 1, 3, 4, 5, 6, 7, 255}},
        {"remove an absent slot", {0, 1, 3, 4, 5, 6, 7, 255}, false, 2, {0, 1, 3, 4, 5, 6, 7, 255}},
        {"add 2", {0, 1, 3, 4, 5, 6, 7, 255}, true, 2, {0, 1, 3, 4, 5, 6, 7, 2}},
        {"add to a full map", {0, 1, 2, 3, 4, 5, 6, 7}, true, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        device->GetCurrentHeader().routingMap = c.before;
        if (c.add)
            device->AddToRoutingMap(c.slot);
        else
            device->RemoveFromRoutingMap(c.slot);
        EXPECT_EQ(device->GetCurrentHeader().routingMap, c.after) << c.name;
        const auto frames = TakeQueue();
        // Even a map left unchanged queues exactly one preset-information frame.
        ASSERT_EQ(frames.size(), 1u) << c.name;
        EXPECT_EQ(frames[0].command, 125) << c.name;
        // The map's last entry is the header's last byte, at 8 + 299 in the payload.
        EXPECT_EQ(frames[0].payload[8 + 299], c.after[7]) << c.name;
    }
    device->GetCurrentHeader().routingMap = {0, 1, 3, 4, 5, 6, 7, 255};
    // The answer is the position holding the slot, or 255 when no position holds it.
    EXPECT_EQ(device->FindRoutingPosition(3), 2);
    EXPECT_EQ(device->FindRoutingPosition(2), 255);
}

TEST_F(R7CDeviceTest, FirUploadSendsBlocksNamesThenSettingsAndKeepsTheCurrentTaps)
{
    auto taps = std::make_unique<CR7CDevice::FirTaps>();
    for (int n = 0; n < 8; ++n)
        for (int t = 0; t < 1024; ++t)
            (*taps)[std::size_t(n)][std::size_t(t)] = n * 10000 + t;
    CR7CDevice::FirNames names;
    names[0] = std::string(70, 'x');
    names[2] = "mid.fir";
    const CR7CDevice::FirValues values{1, 2, 3, 4, 5, 6, 7, -8};
    device->GetCurrentSettings().outputs[1].firName = CUTF8String("old");
    device->GetCurrentSettings().outputs[1].firCoefficients[5] = 9;

    device->m_info.firmwareVersion = 100169;
    // Firmware 100169 sends no FIR upload at all: the call returns 0 and even the off frame queues
    // nothing.
    EXPECT_EQ(device->UploadFIR(1, 0x05, *taps, 77, values, names, 0), 0);
    device->SendFIROff(0);
    EXPECT_TRUE(TakeQueue().empty());

    device->m_info.firmwareVersion = 100170;
    EXPECT_EQ(device->UploadFIR(1, 0x05, *taps, 77, values, names, 0), 9);
    const auto frames = TakeQueue();
    EXPECT_EQ(Commands(frames), Concat({Repeat(147, 8), {150, 146}}));
    // Output 0 blocks 0-3, then output 2; each block's first 255 taps.
    const QueuedDeviceFrame& block = frames[5];
    ASSERT_EQ(block.payload.size(), 1032u);
    EXPECT_EQ(Word(block.payload, 0), 2);
    EXPECT_EQ(Word(block.payload, 8), 1);
    // Block 1 starts at tap 256, giving 2*10000 + 256 = 20256. Its 255th tap, at 12 + 4*254, is
    // 20510. The payload is 12 + 255*4 = 1032.
    EXPECT_EQ(Word(block.payload, 12), 20256);
    EXPECT_EQ(Word(block.payload, 12 + 4 * 254), 20510);
    const QueuedDeviceFrame& namesFrame = frames[8];
    ASSERT_EQ(namesFrame.payload.size(), 516u);
    // The names frame holds a word and eight 64-byte fields. A 70-character name keeps 63
    // characters and a NUL, and name 2 starts at 4 + 2*64 = 132.
    EXPECT_EQ(std::string(namesFrame.payload.begin() + 4, namesFrame.payload.begin() + 68),
              std::string(63, 'x') + '\0');
    EXPECT_EQ(std::string(namesFrame.payload.begin() + 132, namesFrame.payload.begin() + 139), "mid.fir");
    const QueuedDeviceFrame& settings = frames[9];
    ASSERT_EQ(settings.payload.size(), 26u);
    EXPECT_EQ(settings.payload[4], 1);
    EXPECT_EQ(settings.payload[5], 0x05);
    EXPECT_EQ(Word(settings.payload, 6), 77);
    // The settings frame is 26 bytes: mode at 4, mask at 5, a word at 6, and the last value a
    // 16-bit -8 at 24.
    EXPECT_EQ(std::int16_t(settings.payload[24] | settings.payload[25] << 8), -8);

    const CR7CSettings& s = device->GetCurrentSettings();
    // The current settings keep all 1024 taps of an uploaded output, not just the 255 sent per
    // block.
    EXPECT_EQ(s.outputs[2].firCoefficients[1023], 21023);
    EXPECT_EQ(s.outputs[2].firName.GetStdString(), "mid.fir");
    // Output 1 is outside mask 0x05, so its old taps and name are cleared.
    EXPECT_EQ(s.outputs[1].firCoefficients[5], 0);
    EXPECT_EQ(s.outputs[1].firName.GetStdString(), "");
    EXPECT_EQ(device->GetCurrentHeader().firChannelMask, 0x05);

    // Another mode: no coefficient blocks; another preset: nothing stored.
    EXPECT_EQ(device->UploadFIR(2, 0xFF, *taps, 0, values, names, 3), 1);
    // Mode 2 sends only the 150 and 146 frames, and the call returns 1.
    EXPECT_EQ(Commands(TakeQueue()), (std::vector<std::int32_t>{150, 146}));
    // The upload targeted preset 3, so the current header keeps the mode of the earlier upload.
    EXPECT_EQ(device->GetCurrentHeader().firMode, 1);
    device->SendFIROff(4);
    const auto off = TakeQueue();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].payload.size(), 26u);
    EXPECT_EQ(Word(off[0].payload, 0), 4);
}

TEST_F(R7CDeviceTest, PinLockAndUnlock)
{
    device->LockWithPIN(0x31234, 0x21000);
    auto frames = TakeQueue();
    ASSERT_EQ(Commands(frames), (std::vector<std::int32_t>{131, 133}));
    // Each lock argument travels as the first word of its own frame, 131 and then 133.
    EXPECT_EQ(Word(frames[0].payload, 0), 0x31234);
    EXPECT_EQ(Word(frames[1].payload, 0), 0x21000);
    EXPECT_TRUE(device->IsLocked());
    EXPECT_TRUE(device->IsOutputGainsEditDisabled());
    EXPECT_FALSE(device->IsSourceGainsEditDisabled());

    device->UnlockPIN();
    frames = TakeQueue();
    ASSERT_EQ(Commands(frames), (std::vector<std::int32_t>{131}));
    // Unlocking sends 131 alone with 0x30000, and the permission word given at lock time stays
    // held.
    EXPECT_EQ(Word(frames[0].payload, 0), 0x30000);
    EXPECT_FALSE(device->IsLocked());
    EXPECT_EQ(device->m_info.permissionWord, 0x21000u);
}

TEST_F(R7CDeviceTest, ClosingTheFirmwareDialogWithoutAnUpgradeKeepsTheVersion)
{
    device->m_info.firmwareVersion = 100100;
    // No newer firmware file is found, so closing the dialog leaves the version untouched.
    device->OnFirmwareDialogClosed();
    EXPECT_EQ(device->GetFirmwareVersion(), 100100);
    EXPECT_FALSE(device->IsFirmwareUpdateAvailable()); // no newer file found
}

TEST_F(R7CDeviceTest, ModuleGainAndDelayFrames)
{
    // The address's fourth field selects the parameter: 0 gain, 1 mute, -1 a read. The fifth field
    // names module slot 3.
    const CParamAddress gainAddress(kKey, -2, 0, 0, 3, 0);
    auto gain = device->SetModuleGain(CParamValue(gainAddress, -250), 3);
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->GetIndex(), -2);
    EXPECT_EQ(gain->GetSubIndex(), 0);
    EXPECT_EQ(gain->GetCommand(), 0);
    std::vector<std::uint8_t> g(gain->GetPayload(), gain->GetPayload() + gain->GetLength());
    ASSERT_EQ(g.size(), 21u);
    // A gain frame is 21 bytes: byte 15 holds 4, the gain word sits at 16, and the mute byte at
    // 20.
    EXPECT_EQ(g[15], 4);
    EXPECT_EQ(Word(g, 16), -250);

    auto mute = device->SetModuleGain(CParamValue(CParamAddress(kKey, -2, 0, 1, 3, 0), 1, PVT_BOOL), 3);
    EXPECT_EQ(mute->GetPayload()[20], 1);
    auto read = device->SetModuleGain(CParamValue(CParamAddress(kKey, -2, 0, -1, 3, 0), 0, PVT_INDEX), 3);
    // A read request is command -1 with an empty payload.
    EXPECT_EQ(read->GetCommand(), -1);
    EXPECT_EQ(read->GetLength(), 0);

    device->GetModuleSlot(3).gain.layout = CGainObj::kFullLayout;
    // A slot with the full gain layout gets no frame, but the model still stores the new gain.
    EXPECT_EQ(device->SetModuleGain(CParamValue(gainAddress, -500), 3), nullptr);
    EXPECT_EQ(device->GetModuleSlot(3).gain.gain, -500);

    auto delay = device->SetModuleDelay(CParamValue(CParamAddress(kKey, -2, 2, 0, 1, 0), 1500, PVT_DELAY), 1);
    std::vector<std::uint8_t> d(delay->GetPayload(), delay->GetPayload() + delay->GetLength());
    // A delay frame is 25 bytes: byte 15 holds 2 and the delay word sits at 16, with the address's
    // second field as the sub-index.
    ASSERT_EQ(d.size(), 25u);
    EXPECT_EQ(delay->GetSubIndex(), 2);
    EXPECT_EQ(d[15], 2);
    EXPECT_EQ(Word(d, 16), 1500);
}

TEST_F(R7CDeviceTest, GainStatusRecordListsChannelsThenOutputSources)
{
    device->GetCurrentSettings().inputs[1].gain.gain = -100;
    device->GetCurrentSettings().outputs[7].gain.gain = -200;
    device->GetCurrentSettings().outputs[7].sourceGains[7].gain = -300;
    const std::vector<std::uint8_t> r = device->GainStatusRecord();
    // Channel gains sit at 16 + 4*channel for the 16 channels, then 64 source gains from 80,
    // output by output, ending at 336.
    ASSERT_EQ(r.size(), 336u);
    EXPECT_EQ(Word(r, 0), 319);
    EXPECT_EQ(Word(r, 4), 0x42375202);
    EXPECT_EQ(Word(r, 8), 0x0700);
    EXPECT_EQ(Word(r, 12), 80);
    EXPECT_EQ(Word(r, 16 + 4), -100);
    EXPECT_EQ(Word(r, 16 + 4 * 15), -200);
    // Output 7's source 7 sits at 80 + (7*8 + 7)*4 = 332, the last word.
    EXPECT_EQ(Word(r, 332), -300);
}

TEST_F(R7CDeviceTest, LookupsAnswerNoneWhereNothingMatches)
{
    // Output 4 gets two bands in use: number 0 in slot 1 and number 1 in slot 0.
    UseBands(12, 2);
    EXPECT_EQ(device->FindBandSlot(12, 0, 0), 1);
    EXPECT_EQ(device->FindBandSlot(12, 1, 0), 0);
    // Band number 2 is not in use and channel 16 does not exist; both give `kNoBand`.
    EXPECT_EQ(device->FindBandSlot(12, 2, 0), CR7CDevice::kNoBand);
    EXPECT_EQ(device->FindBandSlot(16, 0, 0), CR7CDevice::kNoBand);
    EXPECT_EQ(device->GetOutputEQBandCount(12, 0), 2);
    // Past the two bands in use, index 2 is the high-pass and index 3 the low-pass. Index 4 has no
    // filter.
    EXPECT_EQ(device->GetEQBandFilter(12, 2), &device->GetCurrentSettings().outputs[4].highPass);
    EXPECT_EQ(device->GetEQBandFilter(12, 3), &device->GetCurrentSettings().outputs[4].lowPass);
    EXPECT_EQ(device->GetEQBandFilter(12, 4), nullptr);
    // Input 3 has no band in use, so index 0 is already its high-pass.
    EXPECT_EQ(device->GetEQBandFilter(3, 0), &device->GetCurrentSettings().inputs[3].highPass);

    EXPECT_EQ(device->FindModuleSlotOfChannel(5), 5);
    EXPECT_EQ(device->FindModuleSlotOfChannel(12), 0);

    struct Case {
        std::int32_t channel;
        std::int32_t id;
        int behaviour;
    };
    // Each case pairs a channel and parameter id with the link behaviour expected for that
    // address.
    for (const Case& c : {Case{3, 0, 1}, Case{-1, 14, 10}, Case{-1, 21, 10}, Case{-1, 32, 10}, Case{-1, 36, 10},
                          Case{-1, 34, 1}, Case{-1, 35, 1}, Case{-1, 33, 2}, Case{-1, 20, 2}})
        EXPECT_EQ(device->GetLinkBehaviour(CParamAddress(kKey, c.channel, 0, c.id, 0, 0)), c.behaviour)
            << c.channel << "/" << c.id;
}

} // namespace
