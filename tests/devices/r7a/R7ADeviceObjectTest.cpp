// The R7A device object: its construction and factory defaults, the system-file record, settings images, the
// start of a session in both modes, channel links, link behaviour, bulk-read progress and the gain report.
#include "R7ADeviceFixture.h"

#include "comm/dsp/BlockBytes.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/archive/CXPArchive.h"
#include "devices/wall/CW3LDevice.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// "<command>@<index>" per frame; a preset header or block adds the preset number and the block it carries
// (payload words 0 and 1), so that the parts of different presets tell apart.
std::string Describe(std::int32_t command, std::int32_t index, const std::uint8_t* payload, std::int32_t length)
{
    // Makes a frame's text: for example, a block frame whose first two payload words are 3 and 2
    // becomes "<command>@<index>/p3.2".
    std::string text = std::to_string(command) + "@" + std::to_string(index);
    // The length check makes sure both payload words exist before they are read.
    if ((command == DEVCMD_SET_PRESET_HEADER || command == DEVCMD_SET_BLOCK) && length >= 8) {
        text += "/p" + std::to_string(block_bytes::GetInt(payload));
        if (command == DEVCMD_SET_BLOCK)
            text += "." + std::to_string(block_bytes::GetInt(payload + 4));
    }
    return text;
}

std::vector<std::string> Commands(const std::vector<QueuedFrame>& frames)
{
    std::vector<std::string> out;
    for (const QueuedFrame& f : frames)
        out.push_back(Describe(f.command, f.index, f.payload.data(), std::int32_t(f.payload.size())));
    return out;
}

// The frames NewPresetBlockMessage builds for one preset, in the order a preset is sent, with the preset number
// the header or block carries.
std::vector<std::string> PresetFrames(CR7ADevice& device, int preset)
{
    // A selector with no frame returns null and is skipped, so the list holds only the frames the
    // device would send.
    std::vector<std::string> out;
    for (int selector : {125, 0, 1, 3, 4, 2}) {
        auto m = device.NewPresetBlockMessage(preset, selector);
        if (m)
            out.push_back(Describe(m->GetCommand(), m->GetIndex(), m->GetPayload(), m->GetLength()));
    }
    return out;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Serialises a settings record, so that two records can be compared byte for byte.
std::vector<char> StoredSettings(CR7ASettings& s)
{
    CXPArchive ar;
    s.Serialize(ar);
    return ar.ReadAll();
}

// ---- construction and defaults ----

TEST_F(R7ADeviceTest, StartsWithTheFamilyDefaultsInEverySlot)
{
    // A fresh device has no firmware version and no current preset (-1), and uses 96000 as its
    // sample rate.
    EXPECT_EQ(Info().sampleRate, 96000);
    EXPECT_EQ(Info().status82, 0x40);
    EXPECT_EQ(Info().firmwareVersion, 0);
    EXPECT_EQ(device->GetCurrentPreset(), -1);
    EXPECT_EQ(Header().GetName(), "Current Settings");
    EXPECT_EQ(PresetHeader(0).GetName(), "Preset 1");
    EXPECT_EQ(PresetHeader(99).GetName(), "Preset 100");
    // The held check runs before Preset(42), which goes through Edit.
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot) {
        EXPECT_FALSE(device->IsPresetStored(slot)) << slot;
        EXPECT_FALSE(device->m_presets.IsHeld(std::size_t(slot))) << "an empty slot keeps no record: " << slot;
    }
    // A slot read while empty gives the same bytes as the default current settings.
    EXPECT_EQ(StoredSettings(Preset(42)), StoredSettings(Settings()));
    EXPECT_EQ(device->GetInputCount(), 4);
    EXPECT_EQ(device->GetOutputCount(), 8);
    EXPECT_EQ(device->GetChannelCount(), 12);
    EXPECT_EQ(device->GetFamilyId(), CR7ADevice::FAMILY_ID);
}

// Dirties a settings record and a header, then shows which of their fields the reset overwrites
// and which it keeps.
TEST_F(R7ADeviceTest, DefaultSettingsFollowTheFactoryTable)
{
    CR7ASettings s;
    s.outputLowPass[7].frequency = 5000;
    s.Matrix(0, 1).flags = 0;
    s.firCoefficients[3 * 1024 + 7] = 99;
    s.firNames[3] = "old.csv";
    CR7APresetHeader h;
    h.recallFlags = 0x1A;
    h.reserved212 = 5;
    h.firMode = 3;
    device->SetDefaultSettings(s, h, "Night");

    EXPECT_EQ(s.outputLowPass[7].frequency, 2000000);
    EXPECT_EQ(s.outputLowPass[7].flags, 1);
    EXPECT_EQ(s.outputLowPass[7].type, 208);
    EXPECT_EQ(s.outputHighPass[0].frequency, 1000);
    EXPECT_EQ(s.outputHighPass[0].type, 108);
    EXPECT_EQ(s.outputHighPass[0].flags, 0);
    EXPECT_EQ(s.inputHighPass[3].q, 100);
    EXPECT_EQ(s.InputPeq(3, 5).frequency, 100000);
    EXPECT_EQ(s.OutputPeq(7, 15).frequency, 560000);
    // Output 2 is fed by inputs B and D only.
    EXPECT_EQ(s.Matrix(0, 1).flags & 1, 1);
    EXPECT_EQ(s.Matrix(1, 1).flags & 1, 0);
    EXPECT_EQ(s.Matrix(2, 1).flags & 1, 1);
    EXPECT_EQ(s.Matrix(3, 1).flags & 1, 0);
    EXPECT_EQ(s.Matrix(2, 0).flags & 1, 0);
    EXPECT_EQ(s.limiters[0].threshold, 2200);
    EXPECT_EQ(s.limiters[0].maxLevel, 2200);
    EXPECT_EQ(s.compressors[2].maxLevel, 2200);
    EXPECT_EQ(s.InputDeq(1, 2).maxLevel, 2200);
    EXPECT_EQ(s.levelMeters[11].level, -6000);
    EXPECT_EQ(s.compressorMeters[3].level, -6000);
    // The FIR coefficients and names are cleared, while recallFlags and reserved212 in the header
    // stay as they were.
    EXPECT_EQ(s.firCoefficients[3 * 1024 + 7], 0);
    EXPECT_TRUE(s.firNames[3].IsEmpty());
    EXPECT_TRUE(s.IsValid());

    EXPECT_EQ(h.GetName(), "Night");
    EXPECT_EQ(h.recallFlags, 0x1A);
    EXPECT_EQ(h.reserved212, 5);
    EXPECT_EQ(h.firMode, 0);
    EXPECT_EQ(h.sampleRate, 96000);
    const std::vector<std::string> names = {"Input A",  "Input B",  "Input C",  "Input D",  "Output 1", "Output 2",
                                            "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(h.GetChannelName(c), names[std::size_t(c)]) << c;
    // Inputs and outputs each get their own one-bit masks 1, 2, 4 and 8, so on each side a channel
    // is linked only to itself.
    EXPECT_THAT(h.linkMasks, ElementsAre(1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128));
}

TEST(R7ADeviceModels, OnlyTheFamilyCodesHaveChannels)
{
    // These model codes get 4 inputs and 8 outputs; the codes in the next loop, some of them next
    // to these, get no channels.
    for (std::int32_t code : {235, 240, 241, 301, 306, 311, 318, 320, 322}) {
        CR7ADevice d(nullptr, code, 1, "", CMACAddress(), nullptr);
        EXPECT_EQ(d.GetInputCount(), 4) << code;
        EXPECT_EQ(d.GetOutputCount(), 8) << code;
    }
    for (std::int32_t code : {201, 300, 307, 319, 323}) {
        CR7ADevice d(nullptr, code, 1, "", CMACAddress(), nullptr);
        EXPECT_EQ(d.GetChannelCount(), 0) << code;
    }
    EXPECT_EQ(CR7ADevice::TilePictureId(313), 4074u);
    EXPECT_EQ(CR7ADevice::TilePictureId(317), 4114u);
    EXPECT_EQ(CR7ADevice::TilePictureId(302), 4081u);
    // An unknown code such as 999 gets the same picture as 302.
    EXPECT_EQ(CR7ADevice::TilePictureId(999), 4081u);
}

// ---- system file ----

// Non-default current settings and three stored presets, in slots 0, 5 and 99.
void MakeDistinct(R7ADeviceTest& t)
{
    // Fills the device with non-default values that the record checks below compare against
    // directly.
    t.Info().SetMACAddress(CMACAddress(0x02, 0x11, 0x22, 0x33, 0x44, 0x55));
    t.Info().firmwareVersion = 10203004;
    t.Info().lockWord = 0x20001;
    t.Settings().gains[2].gain = -1250;
    t.Settings().OutputPeq(3, 7).frequency = 123400;
    t.Settings().firCoefficients[8000] = 4242;
    t.Settings().firNames[6] = "horn.csv";
    t.Header().SetChannelName(5, "Sub L");
    t.Header().routingMode = 3;
    for (int slot : {0, 5, 99}) {
        t.PresetStored(slot) = 1;
        t.PresetHeader(slot).SetName("Show " + std::to_string(slot));
        // slot % 12 picks the channel, so slot 99 sets the delay of channel 3 to 1099.
        t.Preset(slot).delays[slot % 12].delay = 1000 + slot;
    }
}

// What a device held, kept apart from it (opening a file deletes the old device).
struct Kept {
    std::vector<char> settings;
    CR7APresetHeader header;
    std::map<int, std::vector<char>> presets;

    // Takes everything as bytes or values, so the comparison still works after the device has been
    // destroyed.
    explicit Kept(CR7ADevice& d) : settings(StoredSettings(d.m_settings)), header(d.m_header)
    {
        for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot)
            if (d.IsPresetStored(slot))
                presets[slot] = StoredSettings(d.m_presets.Edit(std::size_t(slot)));
    }
};

// Its fixed values are the ones MakeDistinct sets, so it only fits a device prepared by that
// function.
void ExpectSameRecords(const Kept& kept, CR7ADevice& other)
{
    EXPECT_EQ(other.GetMACAddress(), CMACAddress(0x02, 0x11, 0x22, 0x33, 0x44, 0x55));
    EXPECT_EQ(other.m_info.firmwareVersion, 10203004);
    EXPECT_EQ(other.m_info.lockWord, 0x20001u);
    EXPECT_EQ(StoredSettings(other.m_settings), kept.settings);
    EXPECT_EQ(other.m_settings.firNames[6], CUTF8String("horn.csv"));
    EXPECT_EQ(other.m_header, kept.header);
    EXPECT_EQ(other.m_header.GetChannelName(5), "Sub L");
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot) {
        const bool stored = kept.presets.count(slot) != 0;
        EXPECT_EQ(other.IsPresetStored(slot), stored) << slot;
        if (stored) {
            EXPECT_EQ(other.m_presetHeaders[std::size_t(slot)].GetName(), "Show " + std::to_string(slot));
            EXPECT_EQ(StoredSettings(other.m_presets.Edit(std::size_t(slot))), kept.presets.at(slot));
        }
    }
}

TEST_F(R7ADeviceTest, SystemFileKeepsSettingsHeaderInformationAndStoredPresets)
{
    MakeDistinct(*this);
    const Kept kept(*device);
    EXPECT_EQ(kept.presets.size(), 3u);
    CScratchFolder folder;
    const auto path = folder / "show.vma";
    // Saves and reopens the system file; the reopen replaces the device, so the pointer is looked
    // up again.
    ASSERT_TRUE(core.SaveSystemFile(path));
    ASSERT_TRUE(core.OpenSystemFile(path));
    device = dynamic_cast<CR7ADevice*>(core.FindDevice(kKey));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetName(), "Stage");
    // After the load, a record is held for exactly the three stored slots.
    for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot)
        EXPECT_EQ(device->m_presets.IsHeld(std::size_t(slot)), kept.presets.count(slot) != 0) << slot;
    ExpectSameRecords(kept, *device);
}

// Corrupts one preset entry of the device record so that its slot is out of range, and checks that
// the read drops that entry and goes on.
TEST_F(R7ADeviceTest, RecordWithASlotOutsideTheHundredSkipsThatEntryOnly)
{
    MakeDistinct(*this);
    CXPArchive out;
    device->Serialize(out);
    std::vector<char> bytes = out.ReadAll();

    // The entry of slot 5 says slot 150: find its slot word just before the header of "Show 5".
    const std::string marker = "Show 5";
    auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(at, bytes.end());
    // The slot word starts 8 bytes before the name text: for example, if "Show 5" starts at byte
    // N, the slot word starts at N - 8.
    const std::size_t slotWord = std::size_t(at - bytes.begin()) - 8; // slot, header version, name
    ASSERT_EQ(bytes[slotWord], 5);
    // Only the low byte changes; as the slot word's other bytes are zero, the slot now reads 150,
    // beyond the 100 slots.
    bytes[slotWord] = char(150);

    CR7ADevice other(&core, kModel, 8, "", CMACAddress(), nullptr);
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    other.Serialize(in);
    EXPECT_TRUE(other.IsPresetStored(0));
    EXPECT_FALSE(other.IsPresetStored(5));
    // Slot 99, which comes after the damaged entry, is still read with its name intact.
    EXPECT_TRUE(other.IsPresetStored(99));
    EXPECT_EQ(other.m_presetHeaders[99].GetName(), "Show 99");
}

// ---- settings images ----

TEST_F(R7ADeviceTest, SettingsImageCarriesHeaderAndSettingsAndIsSentWhenApplied)
{
    MakeDistinct(*this);
    // Takes an image of the distinct settings, then resets everything and checks that applying the
    // image restores it.
    std::unique_ptr<CSnapshotEntry> image = device->CreateSettingsImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDeviceKey(), kKey);
    EXPECT_EQ(image->GetFlag(), 1);

    // Change everything, then bring the image back.
    const CR7APresetHeader header = Header();
    const std::vector<char> settings = StoredSettings(Settings());
    device->SetDefaultSettings(Settings(), Header(), "Other");
    // Sets EQ-bypass state so the test can check that applying the image clears it.
    device->m_eqBypassAll[3] = 1;
    device->m_eqBypassRestore[3] = 0xFF;
    TakeQueue();
    device->ApplySettingsImage(*image);

    EXPECT_EQ(Header(), header);
    EXPECT_EQ(StoredSettings(Settings()), settings);
    EXPECT_EQ(device->m_eqBypassAll[3], 0);
    EXPECT_EQ(device->m_eqBypassRestore[3], 0u);
    // The image's FIR configuration follows its blocks: here none ("not used").
    EXPECT_EQ(Commands(TakeQueue()), Concat({PresetFrames(*device, 0), {"146@-1"}}));
}

// A first byte of 2 marks an image of another form, and applying it leaves the current settings
// unchanged.
TEST_F(R7ADeviceTest, AnImageOfAnotherFormLeavesTheSettings)
{
    Settings().gains[0].gain = -300;
    CSnapshotEntry foreign(kKey, 1, {2, 0, 0, 0, 9, 9, 9, 9});
    device->ApplySettingsImage(foreign);
    EXPECT_EQ(Settings().gains[0].gain, -300);
}

// An image that is cut short, or empty, is refused: the settings, the header name and the bypass
// state stay as they were, and nothing is queued.
TEST_F(R7ADeviceTest, ADamagedImageIsRefusedWholeAndNothingIsSent)
{
    const std::vector<std::uint8_t> good = device->CreateSettingsImage()->GetImage();
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"cut by its last byte", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().gains[1].gain = -300;
        Header().SetName("Kept");
        device->m_eqBypassAll[3] = 1;
        TakeQueue();
        EXPECT_FALSE(device->ApplySettingsImage(CSnapshotEntry(kKey, 1, c.bytes)));
        EXPECT_EQ(Settings().gains[1].gain, -300);
        EXPECT_EQ(Header().GetName(), "Kept");
        EXPECT_EQ(device->m_eqBypassAll[3], 1);
        EXPECT_TRUE(TakeQueue().empty());
    }
}

// ---- session start ----

TEST_F(R7ADeviceTest, ReadingSessionAsksForInformationHeaderChannelsAndPresetList)
{
    // A reading session queues a request for each of the 12 channels, between two device-level
    // requests at the start and one at the end.
    device->OnSessionStart(0);
    const auto frames = TakeQueue();
    EXPECT_THAT(Commands(frames), ElementsAre("104@-1", "119@-1", "104@0", "104@1", "104@2", "104@3", "104@4", "104@5",
                                              "104@6", "104@7", "104@8", "104@9", "104@10", "104@11", "118@-1"));
    EXPECT_EQ(frames[2].subIndex, -1);
    // The second request carries four zero bytes.
    EXPECT_EQ(frames[1].payload, std::vector<std::uint8_t>(4, 0));
}

// A sending session sends the current settings as preset 0 and each stored slot as slot + 1, so
// slots 0 and 5 go out as presets 1 and 6.
TEST_F(R7ADeviceTest, SendingSessionSendsNameCurrentSettingsAndEveryStoredPreset)
{
    PresetStored(0) = 1;
    PresetStored(5) = 1;
    device->OnSessionStart(1);
    const auto frames = TakeQueue();
    const auto expected = Concat({{"113@-1"},
                                  PresetFrames(*device, 0),
                                  {"104@-1", "124@-1"},
                                  PresetFrames(*device, 1),
                                  PresetFrames(*device, 6)});
    EXPECT_THAT(Commands(frames), ElementsAreArray(expected));

    // Firmware that takes FIR configurations gets each preset's after its blocks: the current one with its
    // coefficient chunk and names, the stored ones (FIR not used) as "not used".
    Info().firmwareVersion = 100170;
    Header().firMode = 1;
    Header().firChannelMask = 0x01;
    device->OnSessionStart(1);
    const auto withFir = Concat({{"113@-1"},
                                 PresetFrames(*device, 0),
                                 {"147@-1", "150@-1", "146@-1", "104@-1", "124@-1"},
                                 PresetFrames(*device, 1),
                                 {"146@-1"},
                                 PresetFrames(*device, 6),
                                 {"146@-1"}});
    EXPECT_THAT(Commands(TakeQueue()), ElementsAreArray(withFir));
}

// On firmware from 100000 to 100120, a locked preset stops the send: the device is read instead
// and a message says so. Firmware 0 and 100121 send as usual.
TEST_F(R7ADeviceTest, LockedSettingsFallBackToReadingOnOldFirmwareOnly)
{
    const struct {
        std::int32_t firmware;
        bool lockedPreset;
        bool readsInstead;
    } cases[] = {
        {100120, true, true}, {100000, true, true}, {0, true, false}, {100121, true, false}, {100000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firmware) + (c.lockedPreset ? " locked" : " unlocked"));
        Info().firmwareVersion = c.firmware;
        // Slot 40 is never marked stored in this test; the lock bit alone decides the case.
        Preset(40).OutputPeq(2, 2).lockBits = c.lockedPreset ? 0x80 : 0;
        ScopedModalScript modal;
        if (c.readsInstead)
            modal->ExpectMessageBox(IDOK);
        device->OnSessionStart(1);
        const auto frames = TakeQueue();
        ASSERT_FALSE(frames.empty());
        if (c.readsInstead) {
            ASSERT_EQ(modal->Asked().size(), 1u);
            EXPECT_EQ(modal->Asked()[0].text,
                      "Cannot load locked settings into this firmware version. Getting settings from device instead");
            EXPECT_EQ(Commands(frames).front(), "104@-1");
            EXPECT_EQ(Commands(frames).back(), "118@-1");
        } else {
            EXPECT_TRUE(modal->Asked().empty());
            EXPECT_EQ(Commands(frames).front(), "113@-1");
        }
    }
}

TEST_F(R7ADeviceTest, BridgeDevicesWaitLongerForConfigurationReplies)
{
    // The handle is only compared with null here; it is never used to reach a bridge.
    auto* fakeBridge = reinterpret_cast<UsbBridgeHandle>(std::uintptr_t(0x1000));
    // The device-level configuration frames wait 100 instead of 50 through a bridge; the
    // settings-sent frame waits 250 instead of the default.
    for (bool bridge : {false, true}) {
        SCOPED_TRACE(bridge ? "bridge" : "network");
        device->SetUsbHandle(bridge ? fakeBridge : nullptr);
        device->OnSessionStart(1);
        device->SendRouting();
        std::map<std::int32_t, std::int32_t> waits;
        {
            std::lock_guard lock(device->GetMutex());
            for (const auto& m : device->GetQueue())
                if (m->GetIndex() == DEVICE_OBJECT_INDEX)
                    waits[m->GetCommand()] = m->GetTimeout();
        }
        TakeQueue();
        EXPECT_EQ(waits[DEVCMD_SET_NAME], bridge ? 100 : 50);
        EXPECT_EQ(waits[DEVCMD_SET_ROUTING], bridge ? 100 : 50);
        EXPECT_EQ(waits[DEVCMD_SET_LINKS], bridge ? 100 : 50);
        EXPECT_EQ(waits[CR7ADevice::kSettingsSentCommand], bridge ? 250 : CDeviceMessage::DEFAULT_TIMEOUT);
    }
    // Clears the fake handle, so it does not stay on the device after the test.
    device->SetUsbHandle(nullptr);
}

// ---- links and link behaviour ----

TEST_F(R7ADeviceTest, ChannelsAreLinkedByTheMasksOfTheirOwnSide)
{
    // With the default masks, each channel is linked only to itself.
    for (int c = 0; c < 12; ++c)
        for (int d = 0; d < 12; ++d)
            EXPECT_EQ(device->AreChannelsLinked(c, d), c == d) << c << "," << d;
    // Inputs 0x0F link all four inputs together. Channels 4 and 8 both carry 17, so they are
    // linked, while 17 and 34 share no bit, so channels 4 and 5 are not. Input 2 (0x0F) and
    // channel 6 (68) share bit 4, yet are not linked, because they sit on different sides.
    Header().linkMasks = {0x0F, 0x0F, 0x0F, 0x0F, 17, 34, 68, 136, 17, 34, 68, 136};
    EXPECT_TRUE(device->AreChannelsLinked(4, 8));
    EXPECT_TRUE(device->AreChannelsLinked(8, 4));
    EXPECT_FALSE(device->AreChannelsLinked(4, 5));
    EXPECT_FALSE(device->AreChannelsLinked(2, 6));
    EXPECT_FALSE(device->AreChannelsLinked(6, 2));
    EXPECT_TRUE(device->AreChannelsLinked(0, 3));
    // Any channel outside 0 to 11 is linked to nothing.
    EXPECT_FALSE(device->AreChannelsLinked(-1, 0));
    EXPECT_FALSE(device->AreChannelsLinked(12, 4));
    EXPECT_FALSE(device->AreChannelsLinked(4, 12));
}

TEST_F(R7ADeviceTest, LinkBehaviourSeparatesParametersFromDeviceCommands)
{
    const struct {
        CParamAddress address;
        int behaviour;
    } cases[] = {
        {Address(5, 3, 2, 16), 1}, {Address(0, 0, 0), 1},    {Address(-1, 0, 34), 1},  {Address(-1, 0, 36), 1},
        {Address(-1, 0, 32), 10},  {Address(-1, 0, 13), 10}, {Address(-1, 0, 29), 10}, {Address(-1, 0, 37), 10},
        {Address(-1, 0, 12), 2},   {Address(-1, 0, 33), 2},  {Address(-1, 0, 30), 2},  {Address(-1, 0, 38), 2},
    };
    // Channel parameters give 1; device-level parameters give 1, 10 or 2, depending on the
    // parameter.
    for (const auto& c : cases)
        EXPECT_EQ(device->GetLinkBehaviour(c.address), c.behaviour) << c.address.GetParamId();
}

// ---- bulk read ----

TEST_F(R7ADeviceTest, BulkReadReportsProgressAndEndsOnTheLastReply)
{
    EXPECT_EQ(device->GetBulkReadPercent(), 0); // nothing expected: 0 %, no division
    {
        std::lock_guard lock(device->GetMutex());
        // Starting the read needs the device mutex held.
        device->BeginBulkRead(250);
    }
    // Drops the earlier posts, so that only the refreshes of this read are counted.
    window.Take();
    std::vector<int> seen;
    // The expected values match replies × 100 / 250 rounded down: reply 2 gives 0, reply 3 gives
    // 1, and reply 250 gives 100.
    for (int reply = 1; reply <= 250; ++reply) {
        device->OnBulkReply();
        seen.push_back(device->GetBulkReadPercent());
        EXPECT_EQ(device->IsBulkReadBusy(), reply < 250) << reply;
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[2], 1);
    EXPECT_EQ(seen[249], 100);
    EXPECT_FALSE(device->IsBulkReadBusy());
    int refreshes = 0;
    for (const auto& posted : window.Take())
        refreshes += posted.id == WM_REFRESH_REMOTE_EDITORS;
    // The refresh of the remote editors is posted once, at the end.
    EXPECT_EQ(refreshes, 1);
}

// ---- gain report ----

TEST_F(R7ADeviceTest, GainReportGoesToEveryWallControllerWithChannelAndMatrixGains)
{
    device->SetMACAddress(CMACAddress(0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5));
    Settings().gains[2].gain = -1250;
    Settings().gains[11].gain = 300;
    Settings().Matrix(3, 7).gain = -4000;
    Settings().Matrix(0, 0).gain = -100;
    device->SendGainReport(); // no wall controller: nothing to send to, nothing fails

    // Once a wall controller is present, the report reaches its queue.
    auto* wall = CCoreTestAccess::AddDevice(core, std::make_unique<CW3LDevice>(&core, 401, 20, "Wall", CMACAddress()));
    device->SendGainReport();
    std::lock_guard lock(wall->GetMutex());
    ASSERT_EQ(wall->GetQueue().size(), 1u);
    const CDeviceMessage& m = *wall->GetQueue()[0];
    EXPECT_EQ(m.GetCommand(), DEVCMD_REMOTE_STATE);
    // 192 bytes: the model, the 8-byte MAC, the count 44, 12 channel gains and 32 crosspoint
    // gains, as 4-byte words (4 + 8 + 4 + 48 + 128).
    ASSERT_EQ(m.GetLength(), 192);

    GoldenBytes g;
    // The 6-byte MAC address is padded with two zero bytes to 8, and 44 is the 12 channels plus
    // the 32 crosspoints.
    g.Int(kModel).Raw({0xA0, 0xA1, 0xA2, 0xA3}).Raw({0xA4, 0xA5, 0, 0}).Int(44);
    for (int c = 0; c < 12; ++c)
        g.Int(c == 2 ? -1250 : c == 11 ? 300 : 0);
    // Crosspoint gains are ordered output by output with the inputs inner, so Matrix(3, 7) is the
    // last word and Matrix(0, 0) is the first.
    for (int o = 0; o < 8; ++o)
        for (int i = 0; i < 4; ++i)
            g.Int(o == 7 && i == 3 ? -4000 : o == 0 && i == 0 ? -100 : 0);
    EXPECT_EQ(std::vector<char>(m.GetPayload(), m.GetPayload() + 192), g.Get());
}

} // namespace
