// An R7C device going online against the emulated R7C on loopback: reading the device (mode 0) with its stored
// presets, sending the model (mode 1), the fall-back to reading when locked settings meet old firmware, the
// order and thread in which received frames are handled, and a firmware upload that completes.

#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/r7c/R7CDistinctState.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace r7c_session_online {

using Bytes = std::vector<std::uint8_t>;

// The key under which the model device is added to the core. kMac is given both to the emulated
// device's information record and to the model, so the two carry the same hardware address.
constexpr std::int32_t kKey = 41;
constexpr std::array<std::uint8_t, 6> kMac = {0x02, 0x52, 0x37, 0x43, 0x00, 0x41};
// The firmware version the read tests write into the emulated device's information answer; the
// first test reads FIR taps and a FIR name under it.
constexpr std::int32_t kFirFirmware = 100200;

// Assembles a little-endian 32-bit word from four bytes. For example, 0x2C 0x01 0x00 0x00 gives
// 300, and four 0xFF bytes give -1 through the unsigned-to-signed conversion. The caller must
// supply at least four readable bytes.
std::int32_t LeWord(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

// Serialises a preset header into a buffer of its fixed size, so a header the model holds can be
// compared byte for byte with the one the emulated device stores.
Bytes HeaderBytes(const CR7CPresetHeader& header)
{
    Bytes bytes(CR7CPresetHeader::kSize);
    header.WriteTo(bytes.data());
    return bytes;
}

// The payload of a message from `from` on.
Bytes PayloadOf(const std::unique_ptr<CDeviceMessage>& message, std::size_t from, std::size_t count = SIZE_MAX)
{
    // The range ends at the message length or at from + count, whichever is smaller. SIZE_MAX
    // stands for "to the end" and is tested first, so from + count is never formed with it. With
    // length 100 and from 12, count 40 gives bytes 12..52 and the default gives 12..100. `from`
    // must not exceed the length.
    const std::size_t end = std::min<std::size_t>(message->GetLength(), count == SIZE_MAX ? SIZE_MAX : from + count);
    return Bytes(message->GetPayload() + from, message->GetPayload() + end);
}

// Records the thread and order in which the device handles its frames.
class RecordingR7CDevice : public CR7CDevice {
public:
    using CR7CDevice::CR7CDevice;
    // One handled frame: the thread that handled it, its command, and its first payload word, or
    // -1 when the payload is shorter than four bytes.
    struct Seen {
        std::thread::id thread;
        std::int32_t command;
        std::int32_t word;
    };
    std::vector<Seen> seen;

    // The frame is logged before the base class handles it, so `seen` holds frames in the order
    // they reach this override.
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override
    {
        seen.push_back({std::this_thread::get_id(), command, length >= 4 ? LeWord(payload) : -1});
        CR7CDevice::OnDeviceMessage(command, length, payload);
    }
};

// The fixture owns the emulated R7C, the loopback connection, and a core holding one recording
// device named "Offline". The device learns the emulated device's name and state only through a
// session started by GoOnline.
class R7CSessionOnlineTest : public ::testing::Test {
protected:
    R7CSessionOnlineTest()
    {
        // The emulated endpoint is created from r7c's information answer, and r7c is attached to
        // it so that it answers the requests the endpoint receives.
        emulated = &online.Emulate(r7c.InfoAnswer());
        r7c.Attach(*emulated);
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(*core,
                                            std::make_unique<RecordingR7CDevice>(core.get(), CR7CDevice::kModel, kKey,
                                                                                 "Offline", CMACAddress(kMac.data())));
        // Binds the model device to the emulated endpoint. The reply-fault test releases this
        // binding and binds again for each of its rows.
        online.Use(*device, *emulated);
    }
    ~R7CSessionOnlineTest() override
    {
        // The connection is released before the core, and with it the device, is destroyed.
        online.Release();
        core.reset();
    }
    void GoOnline(int mode)
    {
        // Waits until the device reports itself online. Settle must then succeed, so the session's
        // remaining traffic is finished before the test inspects either side.
        online.Connect(*core, mode);
        ASSERT_TRUE(FamilyOnline::RunUntil([this] { return device->IsOnline(); }));
        ASSERT_TRUE(online.Settle());
    }
    // The commands the emulated device read after the connection's own first request (an information request
    // that opens every connection).
    std::vector<std::int32_t> SessionCommands() const
    {
        // The emulated device's log of commands read. If it is empty the expectation reports it,
        // and the guard keeps erase from running on an empty vector.
        std::vector<std::int32_t> commands = FamilyOnline::ReadCommands(*emulated);
        EXPECT_FALSE(commands.empty());
        if (!commands.empty())
            commands.erase(commands.begin());
        return commands;
    }
    void SetEmulatedFirmware(std::int32_t version)
    {
        // Writes `version` little-endian at offset 60 of the information record. The record starts
        // 8 bytes into the answer, as the first test's comparison of the record with the answer
        // shows.
        Bytes info = emu->InfoAnswer();
        for (int b = 0; b < 4; ++b)
            info[8 + 60 + std::size_t(b)] = std::uint8_t(std::uint32_t(version) >> (8 * b));
        emu->SetInfoAnswer(info);
    }

    // Made first and gone last: the emulated device's answers use it until the connection ends.
    CEmuR7CDevice r7c{EmuInfoRecord(CR7CDevice::kModel, kMac, "Stage")};
    // Refers to r7c throughout, so the tests program the emulated device through one name.
    CEmuR7CDevice* emu = &r7c;
    FamilyOnline online;
    // Set by online.Emulate in the constructor. The fixture does not own it.
    CEmulatedDevice* emulated = nullptr;
    std::unique_ptr<CCore> core;
    // Owned by the core. The pointer is valid until core.reset in the destructor.
    RecordingR7CDevice* device = nullptr;
};

TEST_F(R7CSessionOnlineTest, ReadingTheDeviceAsksInOrderThenReadsItsUsedPresetsToTheEnd)
{
    SetEmulatedFirmware(kFirFirmware);
    CR7CPresetHeader now;
    now.SetName("Now");
    now.routingMode = 2;
    emu->SetHeader(0, HeaderBytes(now));
    CR7CPresetHeader front;
    front.SetName("Front");
    front.firMode = 1;
    front.firChannelMask = 0x4;
    emu->SetHeader(5, HeaderBytes(front));
    emu->SetUsed(1, true);
    emu->SetUsed(5, true);
    // Preset 5's output 1, built as the device would send it from a slot the read does not touch.
    device->GetPresetSettings(9)->outputs[1].gain.gain = -1234;
    device->GetPresetSettings(9)->outputs[1].limiter.attack1 = 4000;
    const Bytes blocks = PayloadOf(device->NewChannelBlockMessage(9, 10), 12);
    emu->SetChannelBlocks(5, 9, blocks);
    // The tap bytes follow i * 13 + 1 modulo 256, so neighbouring bytes differ. Word 0 is then
    // built from bytes 1, 14, 27 and 40, which gives 0x281B0E01.
    Bytes taps(CEmuR7CDevice::kFirChunks * CEmuR7CDevice::kFirChunkSize);
    for (std::size_t i = 0; i < taps.size(); ++i)
        taps[i] = std::uint8_t(i * 13 + 1);
    emu->SetFirCoefficients(5, 2, taps);
    emu->SetFirName(5, 2, "Horn");

    GoOnline(0);

    // The fixed part of the read is 3 + 5 * 8 + 1 = 44 commands. After it come two 119s, as many
    // as the presets marked used.
    std::vector<std::int32_t> expected = {104, 119, 185};
    expected.insert(expected.end(), 8, 181);
    expected.insert(expected.end(), 8, 179);
    expected.insert(expected.end(), 8, 177);
    expected.insert(expected.end(), 8, 179);
    expected.insert(expected.end(), 8, 183);
    expected.push_back(118);
    const std::vector<std::int32_t> commands = SessionCommands();
    ASSERT_GE(commands.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::int32_t>(commands.begin(), commands.begin() + 44), expected);
    EXPECT_EQ(commands[44], 119);
    EXPECT_EQ(commands[45], 119);

    // The information record and the current preset information as the device holds them.
    Bytes info(CDeviceInfoRecord::kSize);
    // The model's information record is serialised and compared with the record inside the
    // emulated answer, 8 bytes in.
    device->m_info.WriteTo(info.data());
    const Bytes answer = emu->InfoAnswer();
    EXPECT_EQ(info, Bytes(answer.begin() + 8, answer.begin() + 8 + CDeviceInfoRecord::kSize));
    EXPECT_EQ(device->GetName(), "Stage");
    EXPECT_EQ(HeaderBytes(device->GetCurrentHeader()), emu->Header(0));

    // The used presets, read whole.
    for (int slot = 0; slot < CR7CDevice::kPresetSlots; ++slot)
        EXPECT_EQ(device->IsPresetUsed(slot), slot == 0 || slot == 4) << "slot " << slot;
    // Slot 4 holds preset 5: its header, the gain and attack set through the scratch slot, and its
    // channel-9 blocks, which must match the built blocks byte for byte.
    EXPECT_EQ(HeaderBytes(*device->GetPresetHeader(4)), emu->Header(5));
    EXPECT_EQ(device->GetPresetSettings(4)->outputs[1].gain.gain, -1234);
    EXPECT_EQ(device->GetPresetSettings(4)->outputs[1].limiter.attack1, 4000);
    EXPECT_EQ(PayloadOf(device->NewChannelBlockMessage(9, 5), 12), blocks);
    const auto& read = device->GetPresetSettings(4)->outputs[2].firCoefficients;
    // Tap w is the little-endian word at byte 4w of the taps; the first, a middle and the last
    // word of 1024 are sampled.
    for (std::size_t w : {std::size_t(0), std::size_t(300), std::size_t(1023)})
        EXPECT_EQ(read[w], LeWord(taps.data() + 4 * w)) << "tap " << w;
    EXPECT_EQ(device->GetPresetSettings(4)->outputs[2].firName.Bytes(), "Horn");

    // The bulk read has finished, and its progress ends at 100 percent.
    EXPECT_FALSE(device->IsBulkReadBusy());
    EXPECT_EQ(device->GetBulkReadPercent(), 100);
}

TEST_F(R7CSessionOnlineTest, ReadingTheDeviceLeavesTheModelHoldingEveryFieldTheDeviceHolds)
{
    namespace state = r7c_distinct_state;
    SetEmulatedFirmware(kFirFirmware);
    Bytes info = emu->InfoAnswer();
    info[8 + 83] = 3; // preset 3 is current, so that a change would mark it modified
    emu->SetInfoAnswer(info);
    // Installs a state in which each field has its own value; the checks below read those values
    // back from the model.
    state::Install(*emu);
    // A used preset besides: its outputs' blocks number their bands as the current outputs do (built in a slot
    // the read does not touch), which places its band lock records.
    constexpr int kPreset = 2;
    state::InstallPreset(*emu, kPreset);
    std::vector<Bytes> presetBlocks;
    // For each output, the scratch slot 9 gets the band layout of the current outputs and a gain
    // of -100 * o, which makes each output's blocks distinct. The blocks are built there, stored
    // for the final comparison, and given to the emulated preset.
    for (int o = 0; o < CR7CDevice::kOutputs; ++o) {
        CR7COutputChannel& scratch = device->GetPresetSettings(9)->outputs[std::size_t(o)];
        for (int k = 0; k < CR7COutputChannel::kBands; ++k) {
            const bool used = state::IsBandInUse(8 + o, k);
            scratch.bands[std::size_t(k)].bandState = used ? 0 : -1;
            scratch.bands[std::size_t(k)].bandNumber =
                std::int8_t(used ? state::BandNumber(8 + o, k, CR7COutputChannel::kBands) : -1);
        }
        scratch.gain.gain = -100 * o;
        presetBlocks.push_back(PayloadOf(device->NewChannelBlockMessage(8 + o, 10), 12));
        emu->SetChannelBlocks(kPreset, 8 + o, presetBlocks.back());
    }

    GoOnline(0);
    ASSERT_FALSE(device->IsBulkReadBusy());

    // Compares each field's value as read from the model with the value the installed state gave
    // it, naming the place and the field on a mismatch.
    auto check = [this](const std::string& where, const std::vector<state::Field>& fields) {
        for (const state::Field& f : fields)
            EXPECT_EQ(f.read(*device), f.model) << where << ", " << f.name;
    };
    for (int c = 0; c < CR7CDevice::kChannels; ++c)
        check("channel " + std::to_string(c), state::StateFields(c));
    // A band lock record of freshly constructed output locks, used as the pattern of a slot that
    // carries no limits.
    const CFilterDynObjLock unlocked = CR7COutputLocks().bands[0];
    for (int o = 0; o < CR7CDevice::kOutputs; ++o) {
        const std::string where = "locks of output " + std::to_string(o);
        check(where, state::LockFields(o));
        // Each band lock record of preset 0 must find the slot whose band carries its number.
        for (int j = 0; j < state::BandLockCount(o); ++j)
            EXPECT_NE(device->FindBandSlot(8 + o, j, 0), CR7CDevice::kNoBand) << where << ", band " << j;
        check(where, state::BandLockFields(o));
        // The slots no record numbers keep no limits.
        int unlockedSlots = 0;
        // A slot counts as unlocked when its flags, gain minimum and frequency maximum all equal
        // the fresh record's.
        for (const CFilterDynObjLock& band : device->LocksOfPreset(0)[o].bands)
            unlockedSlots += band.flags == unlocked.flags && band.gainMinimum == unlocked.gainMinimum &&
                             band.frequencyMaximum == unlocked.frequencyMaximum;
        EXPECT_EQ(unlockedSlots, CR7COutputLocks::kBands - state::BandLockCount(o)) << where;
    }
    for (int s = 0; s < CR7CDevice::kModuleSlots; ++s) {
        SCOPED_TRACE("module slot " + std::to_string(s));
        const Bytes record = state::ModuleRecord(s);
        const CLibraryModule& module = device->GetModuleSlot(s);
        // The first 16 bytes of the installed module record are the identifier.
        EXPECT_EQ(Bytes(module.identifier.Value().begin(), module.identifier.Value().end()),
                  Bytes(record.begin(), record.begin() + 16));
        EXPECT_EQ(module.firstText, state::ModuleText("Front", s));
        EXPECT_EQ(module.displayName, state::ModuleText("Top", s));
        EXPECT_EQ(module.thirdText, state::ModuleText("Notes", s));
        for (int k = 0; k < CLibraryModule::kMaxChannels; ++k)
            EXPECT_EQ(module.channelNames[std::size_t(k)], "C" + std::to_string(s) + std::to_string(k));
        EXPECT_EQ(module.channelCount, 1);
        EXPECT_EQ(module.valueD, 3 + s);
        // Only odd-numbered slots carry a password; the even ones read back empty.
        EXPECT_EQ(module.password, s % 2 != 0 ? state::ModuleText("pw", s) : "");
        EXPECT_EQ(module.channelBytes[0], s);
        EXPECT_EQ(module.channelBytes[5], 0xFF);
        EXPECT_EQ(module.gain.gain, -250 - 10 * s);
        // Only the low two bits of the gain flags are compared with the slot number.
        EXPECT_EQ(module.gain.flags & 3, s & 3);
        EXPECT_EQ(module.delay.delay, 700 + s);
        EXPECT_EQ(module.delay.delay2, 20 + s);
        // The slot's copy holds the same display name as the slot itself.
        EXPECT_EQ(device->GetSlotCopy(s).displayName, module.displayName);
    }
    for (int input = 0; input < CR7CDevice::kInputs; ++input)
        for (int l = 0; l < 3; ++l) {
            const CSourceSelectObj& entry =
                device->GetCurrentSettings().triplets[std::size_t(input)].entries[std::size_t(l)];
            EXPECT_EQ(entry.source, state::TripletSource(input, l)) << "triplet " << input << " entry " << l;
            EXPECT_EQ(entry.enable, state::TripletKind(input, l)) << "triplet " << input << " entry " << l;
        }
    const CR7CSourceSelectSets& sets = device->m_sourceSets;
    // Entries 0-7 index setA, 8-15 setB, and 16-31 setC. For example, e = 20 reads setC[4].
    for (int e = 0; e < 32; ++e) {
        const CSourceSelectObj& entry = e < 8    ? sets.setA[std::size_t(e)]
                                        : e < 16 ? sets.setB[std::size_t(e - 8)]
                                                 : sets.setC[std::size_t(e - 16)];
        EXPECT_EQ(entry.source, state::SetSource(e)) << "set entry " << e;
        EXPECT_EQ(entry.enable, state::SetKind(e)) << "set entry " << e;
    }
    EXPECT_EQ(device->m_info.currentPreset, 3) << "the device's own state is not a change";

    // The used preset: its blocks, lock records, library module (every slot's request writes the same entry, the
    // last slot's stays) and triplets.
    ASSERT_TRUE(device->IsPresetUsed(kPreset - 1));
    for (int o = 0; o < CR7CDevice::kOutputs; ++o) {
        const std::string where = "preset " + std::to_string(kPreset) + ", output " + std::to_string(o);
        EXPECT_EQ(PayloadOf(device->NewChannelBlockMessage(8 + o, kPreset), 12), presetBlocks[std::size_t(o)]) << where;
        check(where, state::LockFields(o, kPreset));
        check(where, state::BandLockFields(o, kPreset));
    }
    // Library entry index kPreset - 1 belongs to preset 2. With slot 7 and preset 2, the expected
    // values are 3 + 7 + 20 = 30 for valueD, -250 - 70 - 2 = -322 for the gain, and 707 + 200 =
    // 907 for the delay.
    const CLibraryModule& entry = *device->GetModuleLibraryEntry(kPreset - 1);
    EXPECT_EQ(entry.firstText, state::ModuleText("Front", 7, kPreset));
    EXPECT_EQ(entry.displayName, state::ModuleText("Top", 7, kPreset));
    EXPECT_EQ(entry.thirdText, state::ModuleText("Notes", 7, kPreset));
    EXPECT_EQ(entry.channelCount, 1);
    EXPECT_EQ(entry.valueD, 3 + 7 + 10 * kPreset);
    EXPECT_EQ(entry.password, state::ModuleText("pw", 7, kPreset));
    EXPECT_EQ(entry.channelBytes[0], 7);
    EXPECT_EQ(entry.gain.gain, -250 - 70 - kPreset);
    EXPECT_EQ(entry.delay.delay, 707 + 100 * kPreset);
    // The used preset's triplets come from its own source values, kept apart from the current
    // settings' triplets.
    for (int input = 0; input < CR7CDevice::kInputs; ++input)
        for (int l = 0; l < 3; ++l) {
            const CSourceSelectObj& member =
                device->GetPresetSettings(kPreset - 1)->triplets[std::size_t(input)].entries[std::size_t(l)];
            EXPECT_EQ(member.source, state::TripletSource(input, l, kPreset)) << "input " << input << " entry " << l;
            EXPECT_EQ(member.enable, state::TripletKind(input, l, kPreset)) << "input " << input << " entry " << l;
        }
}

TEST_F(R7CSessionOnlineTest, AReplyCutShortOrNamingSomethingElseIsIgnoredAndTheReadStillEnds)
{
    namespace state = r7c_distinct_state;
    state::Install(*emu);
    CR7CSettings& now = device->GetCurrentSettings();
    // Each fault hits the first reply of its command; that reply's target keeps a mark set before the read, the
    // same command's next reply lands.
    struct Row {
        // One fault: the command whose first reply is altered, either cut to cutTo bytes or with
        // its first word replaced by firstWord; a value marked before the read; and a check that
        // the same command's following reply was applied.
        const char* what;
        std::int32_t command;
        std::optional<std::size_t> cutTo;
        std::int32_t firstWord;
        std::function<void()> mark;
        std::function<bool()> marked;
        std::function<bool()> nextLanded;
    };
    const Row rows[] = {
        {"input 0's state cut short", 179, 100, 0, [&] { now.inputs[0].gain.gain = 777; },
         [&] { return now.inputs[0].gain.gain == 777; }, [&] { return now.inputs[1].gain.gain == -360; }},
        {"a state of channel 16", 179, std::nullopt, 16, [&] { now.inputs[0].gain.gain = 777; },
         [&] { return now.inputs[0].gain.gain == 777; }, [&] { return now.inputs[1].gain.gain == -360; }},
        {"output 0's locks cut inside the records", 181, 40, 0,
         [&] { device->LocksOfPreset(0)[0].gain.minimum = -555; },
         [&] { return device->LocksOfPreset(0)[0].gain.minimum == -555; },
         [&] { return device->LocksOfPreset(0)[1].gain.minimum == -2001; }},
        {"locks of input 3", 181, std::nullopt, 3, [&] { device->LocksOfPreset(0)[0].gain.minimum = -555; },
         [&] { return device->LocksOfPreset(0)[0].gain.minimum == -555; },
         [&] { return device->LocksOfPreset(0)[1].gain.minimum == -2001; }},
        {"a module record of 12 bytes", 177, 12, 0, [&] { device->GetModuleSlot(0).firstText = "Before"; },
         [&] { return device->GetModuleSlot(0).firstText == "Before"; },
         [&] { return device->GetModuleSlot(1).firstText == state::ModuleText("Front", 1); }},
        {"a module record of slot 8", 177, std::nullopt, 8, [&] { device->GetModuleSlot(0).firstText = "Before"; },
         [&] { return device->GetModuleSlot(0).firstText == "Before"; },
         [&] { return device->GetModuleSlot(1).firstText == state::ModuleText("Front", 1); }},
        {"a triplet of input 8", 183, std::nullopt, 8, [&] { now.triplets[0].entries[0].source = 6; },
         [&] { return now.triplets[0].entries[0].source == 6; },
         [&] { return now.triplets[1].entries[0].source == state::TripletSource(1, 0); }},
        {"source sets of preset 101", 185, std::nullopt, 101, [&] { device->m_sourceSets.setA[0].source = 6; },
         [&] { return device->m_sourceSets.setA[0].source == 6; }, [] { return true; }},
    };
    // Each row runs a whole read on a fresh connection to the same device and the same emulated
    // state. The model carries over from row to row, which is why each row sets its mark again.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.mark();
        // Without a length to cut to, the reply keeps its size and names a channel, input, slot or
        // preset outside what the device has.
        if (row.cutTo)
            emu->CutNextReply(row.command, *row.cutTo);
        else
            emu->ReplaceNextFirstWord(row.command, row.firstWord);
        online.Use(*device, *emulated);
        GoOnline(0);
        EXPECT_TRUE(row.marked());
        EXPECT_TRUE(row.nextLanded());
        // Whatever the fault, the read still reaches its end at 100 percent.
        EXPECT_FALSE(device->IsBulkReadBusy());
        EXPECT_EQ(device->GetBulkReadPercent(), 100);
        online.Release();
    }
}

// The model's factory blocks and the emulated device's are compared for the current settings,
// preset 1 and preset 100.
TEST_F(R7CSessionOnlineTest, AFreshDeviceHoldsTheFactorySettingsAndReadingItKeepsThem)
{
    // A fresh model holds the factory settings in its current settings and in every preset slot.
    for (int preset : {0, 1, 100})
        for (int c = 0; c < CR7CDevice::kChannels; ++c)
            EXPECT_EQ(emu->ChannelBlocks(preset, c), PayloadOf(device->NewChannelBlockMessage(c, preset), 12))
                << "preset " << preset << ", channel " << c;

    // Read back through the channel states, the current settings stay what they were.
    device->GetCurrentSettings().inputs[2].compressor.ratio = 9;
    // These two edits are made before a read. Afterwards every current block again equals the
    // emulated device's preset-0 blocks, so the read replaced both edited values with the
    // device's.
    device->GetCurrentSettings().outputs[3].lowPass.type = 0;
    GoOnline(0);
    for (int c = 0; c < CR7CDevice::kChannels; ++c)
        EXPECT_EQ(PayloadOf(device->NewChannelBlockMessage(c, 0), 12), emu->ChannelBlocks(0, c)) << "channel " << c;
    EXPECT_TRUE(device->GetCurrentSettings().IsValid());
}

TEST_F(R7CSessionOnlineTest, AZeroAcknowledgementOfSentBlocksChangesNothingAndTheSendGoesOn)
{
    // Output 6 is channel 14, and the first word of its blocks is the gain checked at the end.
    device->GetCurrentSettings().outputs[6].gain.gain = -450;
    device->LocksOfPreset(0)[0].gain.minimum = -555;
    // The next acknowledgement the emulated device sends is a plain 0, not an answer that carries
    // lock records.
    emu->AcknowledgeNextWithZero();
    GoOnline(1);
    EXPECT_EQ(device->LocksOfPreset(0)[0].gain.minimum, -555) << "a plain 4-byte 0 carries no lock records";
    for (int c = 0; c < CR7CDevice::kChannels; ++c)
        EXPECT_EQ(emu->ChannelBlocks(0, c), PayloadOf(device->NewChannelBlockMessage(c, 0), 12)) << "channel " << c;
    EXPECT_EQ(LeWord(emu->ChannelBlocks(0, 14).data()), -450);
}

TEST_F(R7CSessionOnlineTest, SendingTheModelLeavesTheDeviceHoldingItByteForByte)
{
    CR7CSettings& current = device->GetCurrentSettings();
    current.inputs[3].gain.gain = -700;
    current.outputs[5].bands[2].bandState = 0;
    current.outputs[5].bands[2].bandNumber = 0;
    current.triplets[4].entries[1].source = 9;
    device->GetCurrentHeader().SetName("Show");
    for (const int slot : {2, 7}) {
        // Device slots 2 and 7 hold presets 3 and 8, the two groups sent after preset 0.
        device->SetPresetUsed(slot, true);
        device->GetPresetHeader(slot)->SetName("Slot " + std::to_string(slot));
        device->GetPresetSettings(slot)->outputs[2].delay.delay = 100 * slot;
    }
    device->GetModuleSlot(3).channelCount = 2;

    GoOnline(1);

    // The order is: command 113; then preset 0's group with 186; then 104 and 124; then the groups
    // of presets 3 and 8 with 185. Each group sends 16 channel blocks, 8 lock records, 8 module
    // slots and 8 triplets, 42 commands, so 129 commands in all.
    std::vector<std::int32_t> expected = {113};
    auto preset = [&](std::int32_t second) {
        expected.push_back(125);
        expected.push_back(second);
        expected.insert(expected.end(), 16, 180);
        expected.insert(expected.end(), 8, 182);
        expected.insert(expected.end(), 8, 178);
        expected.insert(expected.end(), 8, 184);
    };
    preset(186);
    expected.push_back(104);
    expected.push_back(124);
    preset(185);
    preset(185);
    EXPECT_EQ(SessionCommands(), expected);

    for (const int number : {0, 3, 8}) {
        SCOPED_TRACE("preset " + std::to_string(number));
        // HeaderOfPreset takes a preset number, so 0 is the current header. Only presets 3 and 8
        // have a used mark to check.
        EXPECT_EQ(emu->Header(number), HeaderBytes(*device->HeaderOfPreset(number)));
        if (number > 0) {
            EXPECT_TRUE(emu->IsUsed(number));
        }
        for (int c = 0; c < CR7CDevice::kChannels; ++c)
            EXPECT_EQ(emu->ChannelBlocks(number, c), PayloadOf(device->NewChannelBlockMessage(c, number), 12))
                << "channel " << c;
        for (int o = 0; o < CR7CDevice::kOutputs; ++o)
            EXPECT_EQ(emu->LockRecords(number, o),
                      PayloadOf(device->NewOutputLocksMessage(8 + o, number), 12, CEmuR7CDevice::kLockRecordsSize))
                << "output " << o;
        for (int s = 0; s < CR7CDevice::kModuleSlots; ++s)
            EXPECT_EQ(emu->ModuleRecord(number, s),
                      PayloadOf(device->NewModuleSlotMessage(s, number), 12, CEmuR7CDevice::kModuleRecordSize))
                << "slot " << s;
        for (int i = 0; i < CR7CDevice::kInputs; ++i)
            EXPECT_EQ(emu->Triplet(number, i),
                      PayloadOf(device->NewSourceTripletMessage(i, number), 12, CEmuR7CDevice::kTripletSize))
                << "input " << i;
    }
    EXPECT_EQ(emu->SourceSets(0), PayloadOf(device->NewSourceSetsMessage(0), 8, CEmuR7CDevice::kSetsSize));
    // Preset 1 was not marked used in the model, so it stays unused on the device.
    EXPECT_FALSE(emu->IsUsed(1));
    EXPECT_EQ(LeWord(emu->ChannelBlocks(0, 3).data()), -700);
    // Slot 7's output 2 delay was set to 100 * 7 = 700. Output 2 is channel 10, and the delay is
    // the word 8 bytes into its blocks.
    EXPECT_EQ(LeWord(emu->ChannelBlocks(8, 10).data() + 8), 700) << "preset 8's output 2 delay";
}

TEST_F(R7CSessionOnlineTest, LockedSettingsOnFirmwareThatCannotKeepThemWarnAndReadInstead)
{
    // A lock bit is set in the settings, and this firmware version is one the session answers with
    // the warning below.
    device->m_info.firmwareVersion = 100120;
    device->GetCurrentSettings().outputs[0].gain.lockBits = 1;
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    GoOnline(1);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text,
              "Cannot load locked settings into this firmware version. Getting settings from device instead");
    // The session read the device instead of sending: 104 comes first and 118 comes at index 43,
    // the 44-command read of the first test.
    const std::vector<std::int32_t> commands = SessionCommands();
    ASSERT_GE(commands.size(), 44u);
    EXPECT_EQ(commands[0], 104);
    EXPECT_EQ(commands[43], 118);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 180), 0) << "nothing of the model was sent";
}

TEST_F(R7CSessionOnlineTest, ReceivedFramesAreHandledOnTheUserInterfaceThreadInArrivalOrder)
{
    // The session is a read, so the frames sent afterwards arrive unrequested.
    GoOnline(0);
    device->seen.clear();
    emu->SendNotify(1);
    emu->SendStatusReport();
    emu->SendNotify(2);
    emu->SendChannelChanged(12);
    emu->SendNotify(3);
    ASSERT_TRUE(FamilyOnline::RunUntil([this] { return device->seen.size() >= 5; }));
    const std::vector<std::pair<std::int32_t, std::int32_t>> order = {
        {129, 1}, {128, 0}, {129, 2}, {187, 12}, {129, 3}};
    ASSERT_EQ(device->seen.size(), order.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        // Each frame is handled on the test's own thread, the one that runs RunUntil.
        EXPECT_EQ(device->seen[n].thread, std::this_thread::get_id()) << "frame " << n;
        EXPECT_EQ(device->seen[n].command, order[n].first) << "frame " << n;
        if (order[n].first != 128) {
            EXPECT_EQ(device->seen[n].word, order[n].second) << "frame " << n;
        }
    }
}

TEST_F(R7CSessionOnlineTest, AnUploadOfAFamilyFileCompletes)
{
    GoOnline(0);
    CScratchFolder folder;
    // A file of 3 * 512 + 77 = 1613 bytes for version 100300, named with that version.
    const Bytes file = FirmwareBytes(3 * 512 + 77, 100300);
    WriteFile(folder.Path() / "R7C_100300.bin", file);
    ASSERT_TRUE(device->UploadFile(folder.Path() / "R7C_100300.bin"));
    // Waits for the upload to leave the Running state. Settle then lets the remaining traffic
    // finish before the emulated device's copy is compared.
    ASSERT_TRUE(
        FamilyOnline::RunUntil([this] { return device->GetUploadState() != CDSPDevice::UploadState::Running; }));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(device->GetUploadState(), CDSPDevice::UploadState::Complete);
    // The emulated device received the file byte for byte, and was announced its size, 1613, with
    // 7.
    EXPECT_EQ(emu->Firmware().File(), file);
    EXPECT_EQ(emu->Firmware().Announced(), (std::pair<std::int32_t, std::int32_t>{std::int32_t(file.size()), 7}));
    // The finished upload leaves no transfer in progress.
    EXPECT_FALSE(device->IsTransferBusy());
}

} // namespace r7c_session_online
