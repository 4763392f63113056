// The ZKN52 device object: its record in the system file, firmware version, the session start in both modes,
// the receive handlers and their edge cases, and frames too short for their layout.

#include "devices/zkn52/ZKN52Commands.h"
#include "devices/zkn52/ZKN52ParameterBlocks.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/OwnAnswer.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zkn52_test;

namespace {

// Drives a CZKN52Device through its public handlers and checks the results by their bytes. Stored
// and RecordBytes capture what serialization writes, and Words and Receive build a frame and hand
// it to OnDeviceMessage as the device would. The fixture's Commands, Queue and ClearQueue show
// what the device queued in reply. Each test adds a fresh device by number through Add, sets up
// its model or feeds it frames, and compares the stored bytes, the queued messages or the posted
// window messages with values built separately. A frame that must change nothing is checked by
// comparing Stored before and after, so any field a handler touches shows up. The queue keeps
// growing across calls until ClearQueue, so a test that runs twice on one device clears it first.
std::vector<char> Stored(CZKN52Device& device)
{
    // A fresh archive per call, so the result holds only this device's stream, header word
    // included, and two snapshots compare byte for byte.
    CXPArchive ar;
    device.Serialize(ar);
    return ar.ReadAll();
}

// Takes the record by value, so serializing it cannot touch the caller's copy. The bytes returned
// are what the record adds inside a larger stream, which lets a test build an expected system file
// record by record.
template <class Record>
std::vector<char> RecordBytes(Record record)
{
    CXPArchive ar;
    record.Serialize(ar);
    const std::vector<char> all = ar.ReadAll();
    return std::vector<char>(all.begin() + 4, all.end()); // without the stream's header word
}

// Lays the words end to end, four bytes each, through the fixture's Put. Words({41, 512}) gives
// eight bytes, with 41 at offset 0 and 512 at offset 4, and an empty list gives an empty vector.
std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words)
{
    std::vector<std::uint8_t> out(4 * words.size());
    std::size_t at = 0;
    for (std::int32_t w : words) {
        Put(out, at, w);
        at += 4;
    }
    return out;
}

// The size passed is the payload's byte count, so a test that resizes the vector controls exactly
// how much of the frame the handler may read.
void Receive(CZKN52Device& device, std::int32_t command, const std::vector<std::uint8_t>& payload)
{
    device.OnDeviceMessage(command, std::int32_t(payload.size()), payload.data());
}

// Gives the suite its own name over the shared ZKN52Test setup and adds nothing to it.
class ZKN52DeviceTest : public ZKN52Test {};

TEST_F(ZKN52DeviceTest, EverySlotStartsWithTheFamilyDefaultsAndTheFirstThirtyWithTheirNames)
{
    CZKN52Device* device = Add(505);
    device->GetCurrentSettings().outputGains[0].gain = -700; // the current settings move on; the slots keep theirs
    device->GetCurrentHeader().SetName("Moved");
    auto defaults = std::make_unique<CZKN52Settings>();
    defaults->SetFamilyDefaults();
    const std::vector<char> expected = StoredBytes(*defaults);
    // Slots below kFileSlots get the name "Preset n" with n = slot + 1, so slot 29 expects "Preset
    // 30". Slots 30 and 99 keep a default-constructed header as the expected value.
    for (int slot : {0, 1, 29, 30, 99}) {
        SCOPED_TRACE(slot);
        CZKN52PresetHeader header;
        // SetDefaultSettings fills the header it is given, so the expected header is made the same
        // way the device made its slots. The settings object it fills is a temporary and is not
        // compared.
        if (slot < CZKN52Device::kFileSlots)
            device->SetDefaultSettings(*std::make_unique<CZKN52Settings>(), header,
                                       "Preset " + std::to_string(slot + 1));
        EXPECT_EQ(*device->GetPresetHeader(slot), header);
        auto held = std::make_unique<CZKN52Settings>(*device->GetPresetSettings(slot));
        // Comparing serialized bytes with the family defaults covers every field. It also proves
        // that the changes made to the current settings and header above reached no slot.
        EXPECT_EQ(StoredBytes(*held), expected);
    }
}

TEST_F(ZKN52DeviceTest, SystemFileHoldsTheValidSlotsAmongTheFirstThirtyOnly)
{
    CZKN52Device* device = Add(505);
    // Slot 40 is valid but not below kFileSlots, so the file must leave it out. Slots 2 and 17
    // must appear, in ascending order.
    for (int slot : {2, 17, 40}) {
        device->SetPresetValid(slot, true);
        device->GetPresetHeader(slot)->SetName("Kept " + std::to_string(slot));
        // Each slot gets its own delay, 100 + slot, so slot 17 reads back 117 after the round
        // trip.
        device->EditPresetSettings(slot)->delays[1].delay = 100 + slot;
    }
    device->GetCurrentSettings().outputGains[9].gain = -900;

    // The base record, then version 1, the information record, the current settings and header, the count and
    // one {slot, header, settings} per valid slot below 30.
    CXPArchive base;
    // The base class's Serialize is called by name to get exactly what CDevice writes before the
    // device's own part, stream header included.
    device->CDevice::Serialize(base);
    std::vector<char> expected = base.ReadAll();
    auto append = [&](const std::vector<char>& bytes) { expected.insert(expected.end(), bytes.begin(), bytes.end()); };
    auto word = [&](std::int32_t w) {
        GoldenBytes g;
        g.Int(w);
        append(g.Get());
    };
    // The version word, 1, with which the device's own part begins.
    word(1);
    // An information record without a MAC is stored with the MAC the device is known by.
    CZKN52DeviceInfoRecord info = device->GetInfo();
    info.mac = device->GetMACAddress();
    append(RecordBytes(info));
    append(RecordBytes(device->GetCurrentSettings()));
    append(RecordBytes(device->GetCurrentHeader()));
    // The count is 2: slot 40 is valid but is neither counted nor stored.
    word(2);
    for (int slot : {2, 17}) {
        word(slot);
        append(RecordBytes(*device->GetPresetHeader(slot)));
        append(RecordBytes(*device->GetPresetSettings(slot)));
    }
    const std::vector<char> stored = Stored(*device);
    EXPECT_EQ(stored, expected);

    CZKN52Device* loaded = Add(505, 2);
    CXPArchive in(stored.data(), std::int32_t(stored.size()));
    loaded->Serialize(in);
    // Every one of the kSlots slots is checked. Slot 40, valid in the source, must load as not
    // valid, and no other slot may become valid.
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        EXPECT_EQ(loaded->IsPresetValid(slot), slot == 2 || slot == 17) << slot;
    EXPECT_EQ(loaded->GetPresetHeader(17)->GetName(), "Kept 17");
    EXPECT_EQ(loaded->GetPresetSettings(17)->delays[1].delay, 117);
    EXPECT_EQ(loaded->GetCurrentSettings().outputGains[9].gain, -900);
}

TEST_F(ZKN52DeviceTest, AStoredSlotOutsideTheTableEndsTheRecordWithoutTakingIt)
{
    CZKN52Device* device = Add(502);
    device->SetPresetValid(3, true);
    device->SetPresetValid(4, true);
    std::vector<char> bytes = Stored(*device);
    // Make the second entry's slot 100: find it after the first entry.
    CXPArchive base;
    device->CDevice::Serialize(base);
    // Skips the base record, the version word, the information record, the current settings and
    // header, and the count word, which lands on the first entry's slot word.
    std::size_t at = base.ReadAll().size() + 4 + RecordBytes(device->GetInfo()).size() +
                     RecordBytes(device->GetCurrentSettings()).size() + RecordBytes(device->GetCurrentHeader()).size() +
                     4;
    // Steps over the first entry (its slot word, then slot 3's header and settings) to reach the
    // second entry's slot word.
    at += 4 + RecordBytes(*device->GetPresetHeader(3)).size() + RecordBytes(*device->GetPresetSettings(3)).size();
    // Proves the offset arithmetic lands on slot 4's word before that word is altered, so a change
    // in any record's size fails here rather than altering the wrong byte.
    ASSERT_EQ(Int(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at), 4);
    // 100 is past the last slot, 99, so the loader must stop at this entry. Slot 3, read before
    // it, stays valid, and slot 4 is never taken.
    bytes[at] = 100;

    CZKN52Device* loaded = Add(502, 2);
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    loaded->Serialize(in);
    EXPECT_TRUE(loaded->IsPresetValid(3));
    EXPECT_FALSE(loaded->IsPresetValid(4));
}

TEST_F(ZKN52DeviceTest, AMisreportedFirmwareReadsAsTheReleaseItIs)
{
    CZKN52Device* device = Add(507);
    // Only the exact value 200154 reads as 200076. Its neighbour 200155 comes back unchanged, so
    // the mapping matches a single value, not a range.
    device->GetInfo().firmwareVersion = 200154;
    EXPECT_EQ(device->GetFirmwareVersion(), 200076);
    device->GetInfo().firmwareVersion = 200155;
    EXPECT_EQ(device->GetFirmwareVersion(), 200155);
}

TEST_F(ZKN52DeviceTest, FirmwareFilesMustNameTheFamilyInCapitals)
{
    CZKN52Device* device = Add(502);
    // Two message boxes are scripted to be answered with OK while the two refused uploads below
    // run.
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    script->ExpectMessageBox(IDOK);
    // A file name with the family in lower case is refused before any transfer: nothing is busy
    // and nothing is queued.
    EXPECT_FALSE(device->UploadFile("/tmp/zkn52_v2.bin"));
    EXPECT_FALSE(device->IsTransferBusy());
    EXPECT_TRUE(Commands(*device).empty());
    // This name has the family in capitals, so the name check passes, and the upload still returns
    // false and leaves no transfer running.
    EXPECT_FALSE(device->UploadFile("/nonexistent/ZKN52_v2.bin")) << "an unreadable file starts nothing";
    EXPECT_FALSE(device->IsTransferBusy());
}

TEST_F(ZKN52DeviceTest, ReadingStartsWithInformationHeaderBlocksContactsAndSlotsAndNamesInputsOnNewFirmware)
{
    CZKN52Device* device = Add(502);
    // Every mode-0 start sends these in this order: two leading commands, one settings-block
    // request for each block from 0 to 9, the GPIO request, and one more command.
    std::vector<std::int32_t> base{104, 119};
    base.insert(base.end(), 10, ZKN52_GET_SETTINGS_BLOCK);
    base.insert(base.end(), {ZKN52_GET_GPIO_CONFIG, 118});
    // Firmware 200046 gets the base list alone, while 200047 adds two command-153 requests, so the
    // threshold lies between these two values.
    for (const auto& [firmware, names] : {std::pair{200046, false}, std::pair{200047, true}}) {
        SCOPED_TRACE(firmware);
        // Both runs share one device, so the first run's queue must be cleared before the second.
        ClearQueue(*device);
        device->GetInfo().firmwareVersion = firmware;
        device->OnSessionStart(0);
        std::vector<std::int32_t> expected = base;
        if (names)
            expected.insert(expected.end(), {153, 153});
        EXPECT_EQ(Commands(*device), expected);
        const std::vector<Sent> sent = Queue(*device);
        // The block requests sit after the two leading commands, and each carries its block number
        // as its first word.
        for (int block = 0; block < 10; ++block)
            EXPECT_EQ(sent[std::size_t(2 + block)].Word(0), block);
        // The two added requests carry 0 and then 1 as their first word.
        if (names) {
            EXPECT_EQ(sent[sent.size() - 2].Word(0), 0);
            EXPECT_EQ(sent.back().Word(0), 1);
        }
    }
}

TEST_F(ZKN52DeviceTest, SendingStartsWithTheNameThenCurrentThenEachValidSlotByPresetNumber)
{
    CZKN52Device* device = Add(505);
    device->SetPresetValid(0, true);
    device->SetPresetValid(29, true);
    device->SetPresetValid(40, true);
    device->OnSessionStart(1);
    const std::vector<Sent> sent = Queue(*device);
    // The messages are: one name message; the current settings as preset 0, a header plus ten
    // blocks; GET_INFO and SETTINGS_SENT; then eleven messages each for slot 0 and slot 29. Valid
    // slot 40 is not sent at all.
    ASSERT_EQ(sent.size(), 1u + 11u + 2u + 22u);
    EXPECT_EQ(sent[0].command, DEVCMD_SET_NAME);
    auto expectPreset = [&](std::size_t first, std::int32_t preset) {
        EXPECT_EQ(sent[first].command, DEVCMD_SET_PRESET_HEADER);
        EXPECT_EQ(sent[first].Word(0), preset);
        EXPECT_EQ(sent[first].payload.size(), 520u);
        // Each block message is the preset, block and size words (12 bytes), followed by exactly
        // BlockSize(block) bytes of data.
        for (int block = 0; block < 10; ++block) {
            const Sent& s = sent[first + 1 + std::size_t(block)];
            EXPECT_EQ(s.command, DEVCMD_SET_BLOCK);
            EXPECT_EQ(s.Word(0), preset);
            EXPECT_EQ(s.Word(4), block);
            EXPECT_EQ(s.Word(8), zkn52::BlockSize(block));
            EXPECT_EQ(s.payload.size(), 12u + std::size_t(zkn52::BlockSize(block)));
        }
    };
    expectPreset(1, 0);
    EXPECT_EQ(sent[12].command, DEVCMD_GET_INFO);
    EXPECT_EQ(sent[13].command, ZKN52_SETTINGS_SENT);
    // Stored slots go out under preset number slot + 1: slot 0 as 1 and slot 29 as 30.
    expectPreset(14, 1);
    expectPreset(25, 30);
}

TEST_F(ZKN52DeviceTest, ASlotListAsksForEachStoredHeaderAndExpectsTenBlocksEach)
{
    CZKN52Device* device = Add(502);
    // A count word of 100, then one flag byte per slot, with slots 3 and 40 flagged as stored.
    std::vector<std::uint8_t> list = Words({100});
    list.resize(4 + 100, 0);
    list[4 + 3] = 1;
    list[4 + 40] = 1;
    Receive(*device, DEVCMD_GET_PRESET_LIST, list);
    const std::vector<Sent> sent = Queue(*device);
    ASSERT_EQ(sent.size(), 2u);
    // Header requests carry slot + 1, so slot 3 is asked for as 4 and slot 40 as 41.
    EXPECT_EQ(sent[0].Word(0), 4);
    EXPECT_EQ(sent[1].Word(0), 41);
    EXPECT_TRUE(device->IsBulkReadBusy());

    ClearQueue(*device);
    // The header answer: preset 41, a second word of 512, then 512 bytes beginning with the name.
    std::vector<std::uint8_t> header = Words({41, 512});
    header.resize(8 + 512, 0);
    std::memcpy(header.data() + 8, "Far Slot", 8);
    Receive(*device, DEVCMD_GET_PRESET_HEADER, header);
    EXPECT_EQ(device->GetPresetHeader(40)->GetName(), "Far Slot");
    const std::vector<Sent> asked = Queue(*device);
    ASSERT_EQ(asked.size(), 10u);
    for (int block = 0; block < 10; ++block) {
        EXPECT_EQ(asked[std::size_t(block)].command, DEVCMD_GET_PRESET_DATA);
        // The block requests that follow a header carry the slot itself, 40, not the preset number
        // 41 the header came with.
        EXPECT_EQ(asked[std::size_t(block)].Word(0), 40);
        EXPECT_EQ(asked[std::size_t(block)].Word(4), block);
    }
}

TEST_F(ZKN52DeviceTest, MeterWordsBecomeLevelsWithoutTakingTheLogarithmOfNothing)
{
    WithPanel();
    CZKN52Device* device = AddWithPanel(502);
    Online();
    m_lastPanel->page = CZKN52Device::kPageOutputs1;
    struct Case {
        std::uint32_t word;
        bool level;
        std::int32_t expected;
    };
    // All-ones and zero both give INT_MIN, the value this test expects where there is no level.
    // The level word 1 << 23 gives -76 hundredths, and the limiter word 1 << 24 gives 0.
    for (const Case& c : {Case{0xFFFFFFFFu, true, INT_MIN}, Case{0u, true, INT_MIN}, Case{1u << 23, true, -76},
                          Case{1u << 24, false, 0}}) {
        SCOPED_TRACE(c.word);
        std::vector<std::uint8_t> report(4 * 34, 0);
        // Output 5: group 1, second output; limiter words first, then level words.
        Put(report, std::size_t(32 + 4 * (c.level ? 5 : 1)), std::int32_t(c.word));
        // Drains earlier posts, so the next Take holds only what this report posted.
        m_window.Take();
        Receive(*device, DEVCMD_POLL, report);
        const auto posted = m_window.Take();
        // Each poll posts exactly one device report, and the loop below reads its values.
        ASSERT_EQ(RecordingWindow::Count(posted, WM_DEVICE_REPORT), 1);
        bool found = false;
        for (const CParamValue& v : posted.back().values) {
            const CParamAddress& a = v.GetAddress();
            if (a.GetChannel() == 5 && a.GetObjectType() == (c.level ? 7 : 8)) {
                EXPECT_EQ(v.GetHundredths(), c.expected);
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
    std::vector<std::uint8_t> tail(4 * 34, 0);
    // Words 32 and 33, at byte offsets 128 and 132, carry the message error count and the
    // fire-alarm mute.
    Put(tail, 128, 17);
    Put(tail, 132, 1);
    Receive(*device, DEVCMD_POLL, tail);
    EXPECT_EQ(device->GetMessageErrorCount(), 17);
    EXPECT_TRUE(device->IsFireAlarmMuteActive());
    EXPECT_EQ(device->GetValue(CParamAddress(device->GetKey(), 2, 7, 0, 0, 0)).GetHundredths(), -20000);
    // Cutting the report to 128 bytes, 32 words, removes both trailing words, so neither the count
    // nor the mute can be read from it.
    tail.resize(128);
    Put(tail, 0, 5);
    Receive(*device, DEVCMD_POLL, tail);
    EXPECT_EQ(device->GetMessageErrorCount(), 17) << "a report of 32 words leaves the two trailing words";
}

// A wall controller's action as the system relays it: {word, kind, 60 bytes of name, the kind's lists}.
std::vector<std::uint8_t> Action(std::int32_t kind, std::size_t countAt, std::int32_t count, std::size_t entrySize,
                                 std::size_t tail = 0)
{
    // Action(2, 80, 3, 26, 8) gives 80 + 4 + 3 * 26 + 8 = 170 bytes: the kind at offset 4, the
    // count 3 at offset 80, three zeroed entries from offset 84, and eight trailing bytes. Callers
    // then write the entries and the tail.
    std::vector<std::uint8_t> p(countAt + 4 + std::size_t(count) * entrySize + tail, 0);
    Put(p, 4, kind);
    Put(p, countAt, count);
    return p;
}

void PutMac(std::vector<std::uint8_t>& p, std::size_t at, const CMACAddress& mac)
{
    // Writes all of the address's bytes from offset at. The vector must already be long enough, as
    // Action and the explicit sizes below make it.
    std::copy(mac.Bytes().begin(), mac.Bytes().end(), p.begin() + std::ptrdiff_t(at));
}

TEST_F(ZKN52DeviceTest, WallControllerActionsReachOnlyThisDevicesTargets)
{
    CZKN52Device* d = Add(505, 7);
    const CMACAddress mine = d->GetMACAddress();
    // Used as the address of a device other than this one, so entries carrying it must be skipped.
    const CMACAddress other = Mac(8);
    const CZKN52Settings& s = d->GetCurrentSettings();

    // Gain: the new gain eight bytes before the end; entries of 26 bytes from offset 84.
    std::vector<std::uint8_t> gain = Action(2, 80, 3, 26, 8);
    PutMac(gain, 84, mine);
    // Each entry starts with the target device's address, and the word at entry offset 14 picks
    // the output.
    Put(gain, 84 + 14, 3); // output gain of output 4
    PutMac(gain, 84 + 26, mine);
    // The second entry sets word +10 to 12 for a crosspoint, naming the output at +14 and the
    // input at +18.
    Put(gain, 84 + 26 + 10, 12); // crosspoint input 5 -> output 6
    Put(gain, 84 + 26 + 14, 6);
    Put(gain, 84 + 26 + 18, 5);
    PutMac(gain, 84 + 52, other);
    Put(gain, 84 + 52 + 14, 9);
    // 170 - 8 = 162: this is the new gain, and every entry addressed to this device takes it.
    Put(gain, gain.size() - 8, -700);
    Receive(*d, DEVCMD_REMOTE_ACTION, gain);
    EXPECT_EQ(s.outputGains[3].gain, -700);
    EXPECT_EQ(s.Crosspoint(5, 6).gain, -700);
    EXPECT_EQ(s.outputGains[9].gain, 0) << "another device's target";

    // Mute: entries of 26 bytes from offset 72, the state at 22.
    std::vector<std::uint8_t> mute = Action(3, 68, 1, 26);
    PutMac(mute, 72, mine);
    Put(mute, 72 + 14, 2);
    Put(mute, 72 + 22, 1);
    Receive(*d, DEVCMD_REMOTE_ACTION, mute);
    EXPECT_EQ(s.outputGains[2].flags & 1, 1);

    // Source selection: output 1 takes inputs 3 and 4 and nothing else.
    std::vector<std::uint8_t> select(72 + 22 + 4 + 2 * 22, 0);
    Put(select, 4, 4);
    Put(select, 68, 1);
    PutMac(select, 72, mine);
    Put(select, 72 + 14, 1);
    Put(select, 94, 2);
    for (int r = 0; r < 2; ++r) {
        const std::size_t at = 98 + 22 * std::size_t(r);
        PutMac(select, at, mine);
        Put(select, at + 10, 12);
        Put(select, at + 14, 1);
        Put(select, at + 18, 3 + r);
    }
    Receive(*d, DEVCMD_REMOTE_ACTION, select);
    // Every crosspoint into output 1 other than the two named routes ends muted in flag bit 0,
    // while inputs 3 and 4 end unmuted.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s.Crosspoint(i, 1).flags & 1, i == 3 || i == 4 ? 0 : 1) << i;

    // A count beyond the frame takes only the entries the frame holds.
    std::vector<std::uint8_t> overlong = Action(3, 68, 1, 26);
    // The frame is still 98 bytes, room for one entry, while the count claims 1000. The one entry
    // that fits is applied.
    Put(overlong, 68, 1000);
    PutMac(overlong, 72, mine);
    Put(overlong, 72 + 14, 8);
    Put(overlong, 72 + 22, 1);
    Receive(*d, DEVCMD_REMOTE_ACTION, overlong);
    EXPECT_EQ(s.outputGains[8].flags & 1, 1);
}

TEST_F(ZKN52DeviceTest, OurOwnRecallIsAppliedWhenSentAndEveryRecallTheDeviceTellsOfIsApplied)
{
    CZKN52Device* d = Add(502);
    d->SetPresetValid(1, true);
    d->GetPresetHeader(1)->recallFlags = CZKN52PresetHeader::kNoMuteOnRecall;
    d->EditPresetSettings(1)->delays[4].delay = 440;
    // The recall queues one message and applies slot 1 to the current settings at once, before any
    // answer arrives.
    d->RecallPreset(1);
    EXPECT_EQ(Commands(*d), std::vector<std::int32_t>{DEVCMD_RECALL_PRESET});
    EXPECT_EQ(d->GetCurrentSettings().delays[4].delay, 440);
    // A recall the device made by itself says what the device recalled, and ours, still waiting, is applied over
    // it again; the answer to ours names the slot asked for, which the model holds already.
    d->GetCurrentSettings().delays[4].delay = 999;
    Receive(*d, DEVCMD_RECALL_PRESET, Words({1}));
    EXPECT_EQ(d->GetCurrentSettings().delays[4].delay, 440);
    d->GetCurrentSettings().delays[4].delay = 999;
    DeliverOwnAnswer(*d, DEVCMD_RECALL_PRESET, Words({1}));
    EXPECT_EQ(d->GetCurrentSettings().delays[4].delay, 999);
}

TEST_F(ZKN52DeviceTest, AMuteWaitingBehindOurRecallMarksNothingWhenAppliedAgain)
{
    // The mute's frame carries the output's whole gain block, which the device takes with it; a mute marks nothing,
    // and neither does the rest of its block, applied again with it after the recall over the device's report.
    CZKN52Device* d = Add(502);
    Online();
    d->SetPresetValid(1, true);
    d->RecallPreset(1);
    Set(CParamValue(CParamAddress(d->GetKey(), 0, CZKN52Device::kOutputGain, 1, 0, 0), 1, PVT_BOOL));
    // Recalling slot 1 sets the current-preset byte to 2, which is slot + 1 with bit 7 clear.
    ASSERT_EQ(d->GetInfo().currentPreset, 2);
    Receive(*d, DEVCMD_RECALL_PRESET, Words({1}));
    EXPECT_EQ(d->GetInfo().currentPreset, 2) << "the current preset is marked modified";
}

TEST_F(ZKN52DeviceTest, TheContactConfigurationTheDeviceReportsIsTakenAndNotSentBack)
{
    CZKN52Device* d = Add(502);
    Receive(*d, ZKN52_GET_GPIO_CONFIG, {0x01, 0x2B, 0x04, 0x3C});
    EXPECT_EQ(d->GetInfo().gpioConfig, (std::array<std::uint8_t, 4>{0x01, 0x2B, 0x04, 0x3C}));
    // Besides keeping the four bytes as they came, the device exposes values derived from them at
    // parameters 34 and 38 of channel -1, which this test fixes at 3 and 5.
    EXPECT_EQ(d->GetValue(CParamAddress(d->GetKey(), -1, 0, 34, 1, 0)).GetInt(), 3);
    EXPECT_EQ(d->GetValue(CParamAddress(d->GetKey(), -1, 0, 38, 1, 0)).GetInt(), 5);
    EXPECT_TRUE(Commands(*d).empty());
}

TEST_F(ZKN52DeviceTest, DeletingTheCurrentPresetsSlotClearsTheCurrentPreset)
{
    CZKN52Device* device = Add(502);
    device->SetPresetValid(4, true);
    device->SetPresetValid(6, true);
    // Current preset 5 names slot 4. The delete frame's word is the slot itself, 6, and its header
    // goes back to the default name for 6 + 1, "Preset 7".
    device->GetInfo().currentPreset = 5;
    Receive(*device, DEVCMD_DELETE_PRESET, Words({6}));
    EXPECT_EQ(device->GetCurrentPreset(), 4);
    EXPECT_FALSE(device->IsPresetValid(6));
    EXPECT_EQ(device->GetPresetHeader(6)->GetName(), "Preset 7");
    // Deleting the slot that the current preset names clears the current preset to -1.
    Receive(*device, DEVCMD_DELETE_PRESET, Words({4}));
    EXPECT_EQ(device->GetCurrentPreset(), -1);
}

TEST_F(ZKN52DeviceTest, ACurrentPresetNumberPastTheHundredSlotsNamesNoPreset)
{
    CZKN52Device* device = Add(502);
    for (int s = 0; s < CZKN52Device::kSlots; ++s)
        device->GetPresetHeader(s)->SetName("Slot " + std::to_string(s));
    struct Case {
        int number; // bits 0-6 of the byte: slot + 1
        int slot;   // the slot it names, -1 none
    };
    // Numbers 1 to 100 name slot number - 1; 0 and 101 to 127 name no slot.
    const Case cases[] = {{0, -1}, {1, 0}, {30, 29}, {31, 30}, {100, 99}, {101, -1}, {110, -1}, {127, -1}};
    for (const Case& c : cases) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.number << (changed ? " changed" : ""));
            // Bit 7 marks the preset as changed. The name gains a leading "*", but the slot it
            // names stays the same, and with no slot the text stays empty.
            device->GetInfo().currentPreset = std::uint8_t(c.number | (changed ? 0x80 : 0));
            const std::string name = c.slot < 0 ? "" : (changed ? "*" : "") + ("Slot " + std::to_string(c.slot));
            EXPECT_EQ(device->GetValue(CParamAddress(device->GetKey(), -1, 0, 29, 0, 0)).GetText(), name);
            EXPECT_EQ(device->GetCurrentPreset(), c.slot);
        }
    }
}

TEST_F(ZKN52DeviceTest, RecallFlagsDecideWhatARecallTakesAndWhetherItMutes)
{
    struct Case {
        std::int32_t flags;
        bool matrix;
        bool outputs;
        bool muted;
    };
    // Flags 4 take the outputs' delays, bands and channel names, leave the crosspoints and input
    // gains, and mute every output. Flags 9 take only the crosspoints and input gains and mute
    // nothing.
    for (const Case& c : {Case{4, false, true, true}, Case{9, true, false, false}}) {
        SCOPED_TRACE(c.flags);
        // A fresh device per case, so the first case's recall cannot leak into the second.
        CZKN52Device* device = Add(502);
        device->SetPresetValid(2, true);
        CZKN52Settings& stored = *device->EditPresetSettings(2);
        stored.Crosspoint(1, 1).gain = -700;
        stored.inputGains[1].gain = -710;
        stored.delays[1].delay = 720;
        stored.Band(1, 1).gain = 730;
        device->GetPresetHeader(2)->recallFlags = c.flags;
        device->GetPresetHeader(2)->SetChannelName(1, "Stored");
        // Applies the stored slot locally. In both cases the current preset becomes slot 2,
        // whatever part of the slot was taken.
        device->ApplyPresetLocally(2);
        const CZKN52Settings& s = device->GetCurrentSettings();
        EXPECT_EQ(s.Crosspoint(1, 1).gain == -700, c.matrix);
        EXPECT_EQ(s.inputGains[1].gain == -710, c.matrix);
        EXPECT_EQ(s.delays[1].delay == 720, c.outputs);
        EXPECT_EQ(s.Band(1, 1).gain == 730, c.outputs);
        EXPECT_EQ(device->GetCurrentHeader().GetChannelName(1) == "Stored", c.outputs);
        for (const CGainObj& gain : s.outputGains)
            EXPECT_EQ((gain.flags & 1) != 0, c.muted);
        EXPECT_EQ(device->GetCurrentPreset(), 2);
    }
}

TEST_F(ZKN52DeviceTest, ASettingsBlockOfTheDeviceIsTakenWithoutMarkingThePresetChanged)
{
    CZKN52Device* device = Add(502);
    device->GetInfo().currentPreset = 3;
    CZKN52Settings source;
    source.SetFamilyDefaults();
    source.delays[7].delay = 777;
    source.delays[7].lockBits = 1;
    // Block 0, a size word of 192, then the block as WriteBlock encodes it from source, so the
    // delay and lock bits of output 7 travel in block 0.
    std::vector<std::uint8_t> payload = Words({0, 192});
    payload.resize(8 + 192);
    zkn52::WriteBlock(source, 0, payload.data() + 8);
    Receive(*device, ZKN52_GET_SETTINGS_BLOCK, payload);
    EXPECT_EQ(device->GetCurrentSettings().delays[7].delay, 777);
    EXPECT_EQ(device->GetCurrentSettings().delays[7].lockBits, 1);
    // The current-preset byte stays 3 without bit 7, and the applying-block flag is clear again
    // once the block has been taken.
    EXPECT_EQ(device->GetInfo().currentPreset, 3);
    EXPECT_FALSE(device->IsApplyingDeviceBlock());
}

TEST_F(ZKN52DeviceTest, ALimiterThresholdWordAtEitherEndOfAWordIsLimitedToTheNearestThreshold)
{
    // The threshold arrives relative to the top level (22 dB): a word near either end of what a word holds is the
    // nearest threshold the limiter takes, not a sum wrapped round into range.
    CZKN52Device* device = Add(502);
    // A word of 0 reads as 2200, the top level. INT_MAX - 2199 + 2200 would pass INT_MAX, and
    // INT_MAX itself more so, yet both come out as 2200. INT_MIN comes out as -3000.
    for (const auto& [word, threshold] :
         {std::pair{INT_MAX, 2200}, std::pair{INT_MAX - 2199, 2200}, std::pair{INT_MIN, -3000}}) {
        SCOPED_TRACE(word);
        std::vector<std::uint8_t> report(392, 0);
        // A whole 392-byte output report for output 3, with the threshold word at offset 360.
        Put(report, 360, word);
        CDeviceMessage whole(3, -1, DEVCMD_GET_INFO, std::int32_t(report.size()), report.data());
        device->OnObjectMessage(&whole);
        EXPECT_EQ(device->GetCurrentSettings().limiters[3].threshold, threshold);

        // A single limiter frame for output 4, with the threshold as its first word.
        const std::vector<std::uint8_t> limiter = Words({word, 2000, 8, 600, 12, 0});
        CDeviceMessage single(4, 4, 0, std::int32_t(limiter.size()), limiter.data());
        device->OnObjectMessage(&single);
        EXPECT_EQ(device->GetCurrentSettings().limiters[4].threshold, threshold);
    }
}

TEST_F(ZKN52DeviceTest, AnOutputReportCountsAsReceptionAndASingleBlockFrameDoesNot)
{
    CZKN52Device* device = Add(502);
    std::vector<std::uint8_t> report(392, 0);
    // Band 2's gain sits at 20 * 2 + 8 = 48 in the 392-byte report.
    Put(report, 20 * 2 + 8, 450); // band 2 gain
    Put(report, 344, -250);       // output gain
    report[356] = 1;              // muted
    Put(report, 360, 0);          // threshold at the top level
    Put(report, 388, 1234);       // delay
    CDeviceMessage whole(3, -1, DEVCMD_GET_INFO, std::int32_t(report.size()), report.data());
    // A whole report returns true, so it counts as reception.
    EXPECT_TRUE(device->OnObjectMessage(&whole));
    const CZKN52Settings& s = device->GetCurrentSettings();
    EXPECT_EQ(s.Band(3, 2).gain, 450);
    EXPECT_EQ(s.outputGains[3].gain, -250);
    EXPECT_EQ(s.outputGains[3].flags & 1, 1);
    EXPECT_EQ(s.limiters[3].threshold, 2200);
    EXPECT_EQ(s.delays[3].delay, 1234);

    const std::vector<std::uint8_t> delay = Words({4321});
    CDeviceMessage single(3, 2, 0, 4, delay.data());
    // A single-object frame still changes the model but returns false.
    EXPECT_FALSE(device->OnObjectMessage(&single));
    EXPECT_EQ(s.delays[3].delay, 4321);
    // Output 16 is past the last output, and the call returns false too.
    CDeviceMessage beyond(16, 2, 0, 4, delay.data());
    EXPECT_FALSE(device->OnObjectMessage(&beyond));

    // A high-pass frame takes frequency and bypass and leaves Q and gain.
    const std::int32_t q = s.highPass[3].q;
    // Frequency 5000 is the third word, and byte 12 carries the bypass flag.
    std::vector<std::uint8_t> highPass = Words({16, 108, 5000, 0});
    highPass[12] = 1;
    CDeviceMessage filter(3, 3, 2, std::int32_t(highPass.size()), highPass.data());
    EXPECT_FALSE(device->OnObjectMessage(&filter));
    EXPECT_EQ(s.highPass[3].frequency, 5000);
    EXPECT_EQ(s.highPass[3].flags & 1, 1);
    EXPECT_EQ(s.highPass[3].q, q);
}

// Every handler checks its frame before reading it: a frame one byte short of what the handler reads, or empty,
// changes nothing and queues nothing.
TEST_F(ZKN52DeviceTest, FramesShortOfTheirLayoutAreIgnored)
{
    struct Case {
        std::int32_t command;
        std::vector<std::uint8_t> whole;
    };
    // Each frame is filled with its own nonzero byte, so applying even a cut prefix would show as
    // a change in the stored bytes.
    std::vector<std::uint8_t> info = Words({502, 0});
    info.resize(8 + 132, 0x41);
    std::vector<std::uint8_t> header = Words({0, 512});
    header.resize(8 + 512, 0x42);
    std::vector<std::uint8_t> block = Words({1, 256});
    block.resize(8 + 256, 0x43);
    std::vector<std::uint8_t> names = Words({0, 1});
    names.resize(8 + 512, 0x44);
    // Slot 1, a zero word, a name length of 4, then the four name bytes.
    std::vector<std::uint8_t> stored = Words({1, 0, 4});
    stored.insert(stored.end(), {'A', 'B', 'C', 0});
    std::vector<std::uint8_t> presetData = Words({1, 1, 256});
    presetData.resize(12 + 256, 0x45);
    const std::vector<Case> cases = {
        {DEVCMD_GET_INFO, info},
        {DEVCMD_POLL, std::vector<std::uint8_t>(128, 0)},
        {DEVCMD_STORE_PRESET, stored},
        {DEVCMD_RENAME_PRESET, Words({1, 0})},
        {DEVCMD_GET_PRESET_LIST, Words({1, 0x01000000})},
        {DEVCMD_GET_PRESET_HEADER, header},
        {DEVCMD_GET_PRESET_DATA, presetData},
        {DEVCMD_STATUS_REPORT, std::vector<std::uint8_t>(76, 1)},
        {DEVCMD_SET_LOCK, Words({0x1234})},
        {ZKN52_GET_SETTINGS_BLOCK, block},
        {ZKN52_GET_GPIO_CONFIG, Words({0x01020304})},
        {ZKN52_GET_INPUT_NAMES, names},
        {DEVCMD_REMOTE_ACTION, Words({0, 1})},
    };
    for (const Case& c : cases) {
        // Two cuts per frame: empty, and one byte short of whole.
        for (std::size_t keep : {std::size_t(0), c.whole.size() - 1}) {
            SCOPED_TRACE(std::to_string(c.command) + " cut to " + std::to_string(keep));
            CZKN52Device* device = Add(502);
            const std::vector<char> before = Stored(*device);
            const std::vector<std::uint8_t> cut(c.whole.begin(), c.whole.begin() + std::ptrdiff_t(keep));
            // An empty cut passes a null pointer with size 0, so each handler must check the size
            // before touching the data.
            device->OnDeviceMessage(c.command, std::int32_t(cut.size()), cut.empty() ? nullptr : cut.data());
            EXPECT_EQ(Stored(*device), before);
            EXPECT_TRUE(Commands(*device).empty());
            // Also checks that the default name of network input 8 survives every cut frame.
            EXPECT_EQ(device->GetNetworkInputName(8), "Dante In 9");
        }
    }
    // Output frames of each kind, cut the same way.
    struct ObjectCase {
        std::int32_t kind;
        std::int32_t command;
        std::vector<std::uint8_t> whole;
    };
    std::vector<std::uint8_t> band = Words({4, 0, 5000, 300, 200, 1});
    std::vector<std::uint8_t> crossover = Words({17, 208, 5000, 0});
    // The handler reads 13 bytes here, so the 12-byte cut must be refused.
    crossover.resize(13);
    // Kind -1 with DEVCMD_GET_INFO is the whole 392-byte output report.
    const std::vector<ObjectCase> objectCases = {
        {CZKN52Device::kOutputGain, 0, Words({-300, 0, 0, 1})},
        {CZKN52Device::kDelay, 0, Words({500})},
        {CZKN52Device::kFilter, 1, band},
        {CZKN52Device::kFilter, 2, crossover},
        {CZKN52Device::kLimiter, 0, Words({-100, 1, 2, 3, 4, 0})},
        {-1, DEVCMD_GET_INFO, std::vector<std::uint8_t>(392, 1)},
    };
    for (const ObjectCase& c : objectCases) {
        for (std::size_t keep : {std::size_t(0), c.whole.size() - 1}) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + " cut to " + std::to_string(keep));
            CZKN52Device* device = Add(502);
            const std::vector<char> before = Stored(*device);
            const std::vector<std::uint8_t> cut(c.whole.begin(), c.whole.begin() + std::ptrdiff_t(keep));
            CDeviceMessage frame(2, c.kind, c.command, std::int32_t(cut.size()), cut.empty() ? nullptr : cut.data());
            // A cut frame is refused outright: the call returns false and the stored bytes do not
            // change.
            EXPECT_FALSE(device->OnObjectMessage(&frame));
            EXPECT_EQ(Stored(*device), before);
        }
    }
    // Counts, slots, groups and name lengths past their tables are refused too.
    CZKN52Device* device = Add(502);
    const std::vector<char> before = Stored(*device);
    // A count of 101 exceeds the hundred slots.
    std::vector<std::uint8_t> longList = Words({101});
    longList.resize(4 + 101, 1);
    Receive(*device, DEVCMD_GET_PRESET_LIST, longList);
    // Slot 100 is past the last slot.
    Receive(*device, DEVCMD_STORE_PRESET, Words({100, 0, 0}));
    // A name length of 65 is refused even with all 65 name bytes present.
    std::vector<std::uint8_t> longName = Words({1, 0, 65});
    longName.resize(12 + 65, 'x');
    Receive(*device, DEVCMD_STORE_PRESET, longName);
    Receive(*device, DEVCMD_DELETE_PRESET, Words({-1}));
    // The second word becomes 2 where the valid names frame had 1, and that group is refused.
    std::vector<std::uint8_t> group = names;
    Put(group, 4, 2);
    Receive(*device, ZKN52_GET_INPUT_NAMES, group);
    // The whole preset-data frame from above, except that it names slot 100.
    std::vector<std::uint8_t> far = presetData;
    Put(far, 0, 100);
    Receive(*device, DEVCMD_GET_PRESET_DATA, far);
    // None of these refusals changes the stored bytes or queues a request.
    EXPECT_EQ(Stored(*device), before);
    EXPECT_TRUE(Commands(*device).empty());
}

} // namespace
