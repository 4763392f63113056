// The R7B device object: counts and permission tests by model, the system-file record and settings images.

#include "R7BDeviceFixture.h"

#include "foundation/CSnapshotEntry.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/core/GoldenBytes.h"

#include <boost/endian/conversion.hpp>

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// Stores the record alone and drops its first four bytes, so record bodies can be joined into an
// expected stream without repeating the header word.
template <class Record>
std::vector<char> Body(Record& record)
{
    // A record's bytes without the archive's header word.
    std::vector<char> bytes = StoredBytes(record);
    return std::vector<char>(bytes.begin() + 4, bytes.end());
}

void Append(std::vector<char>& to, const std::vector<char>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Reads a little-endian signed 32-bit word at a byte offset of a stored stream.
std::int32_t WordAt(const std::vector<char>& bytes, std::size_t at)
{
    return boost::endian::load_little_s32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

// Turns each frame into "command:payload size", adding "/n" for block messages, where n is the
// payload word at offset 4; this gives strings such as "126:1068/0".
std::vector<std::string> Describe(const std::vector<QueuedDeviceFrame>& frames)
{
    std::vector<std::string> out;
    for (const QueuedDeviceFrame& f : frames) {
        std::string text = std::to_string(f.command) + ":" + std::to_string(f.payload.size());
        if (f.command == DEVCMD_SET_BLOCK)
            text += "/" + std::to_string(boost::endian::load_little_s32(f.payload.data() + 4));
        out.push_back(text);
    }
    return out;
}

} // namespace

TEST_F(R7BDeviceTest, CountsAndAmplifierGroupFollowTheModelCode)
{
    struct Case {
        std::int32_t model;
        int inputs, outputs, network;
        bool amplifier;
    };
    // Model 301 is outside the family, so every count is 0 for it.
    const Case cases[] = {
        {501, 8, 8, 8, false}, {506, 8, 8, 8, false}, {508, 8, 8, 0, false}, {511, 4, 8, 8, true},
        {514, 4, 8, 8, true},  {521, 4, 8, 8, true},  {526, 4, 8, 8, true},  {301, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Each model gets its own key, 100 + model, so devices added in the loop stay distinct.
        CR7BDevice* d = AddDevice(c.model, 100 + c.model);
        EXPECT_EQ(d->GetInputCount(), c.inputs) << c.model;
        EXPECT_EQ(d->GetOutputCount(), c.outputs) << c.model;
        EXPECT_EQ(d->GetChannelCount(), c.inputs + c.outputs) << c.model;
        EXPECT_EQ(d->GetNetworkInputCount(), c.network) << c.model;
        EXPECT_EQ(d->GetNetworkOutputCount(), c.network) << c.model;
        EXPECT_EQ(d->IsAmplifierModel(), c.amplifier) << c.model;
        EXPECT_EQ(d->GetObjectIndexLimit(), 16) << c.model;
        // The amplifiers' first four outputs have the lower level top, their channel names letters.
        EXPECT_EQ(d->GetChannelMaxLevel(8), c.amplifier ? 1400 : 2200) << c.model;
        EXPECT_EQ(d->GetChannelMaxLevel(12), 2200) << c.model;
        EXPECT_EQ(d->GetChannelName(8), c.amplifier ? "Output A" : "Output 1") << c.model;
    }
}

// Each edit or view test reports disabled only when the device is locked with restricted access
// and that test's permission bit is set; on model 508 the network tests report disabled in every
// state.
TEST_F(R7BDeviceTest, EditTestsNeedRestrictedAccessAndTheirBitExceptTheNetworkOnesOf508)
{
    using Test = bool (CR7BDevice::*)();
    struct Case {
        Test test;
        std::uint32_t bit;
        bool on508;
    };
    const Case cases[] = {
        {&CR7BDevice::IsInputGainsEditDisabled, 0x1, false},
        {&CR7BDevice::IsInputEQEditDisabled, 0x4, false},
        {&CR7BDevice::IsInputDEQEditDisabled, 0x10, false},
        {&CR7BDevice::IsInputDelayEditDisabled, 0x40, false},
        {&CR7BDevice::IsInputCompressorEditDisabled, 0x100, false},
        {&CR7BDevice::IsMatrixEditDisabled, 0x400, false},
        {&CR7BDevice::IsOutputGainsEditDisabled, 0x1000, false},
        {&CR7BDevice::IsOutputEQEditDisabled, 0x4000, false},
        {&CR7BDevice::IsNetworkMatrixEditDisabled, 0x10000, true},
        {&CR7BDevice::IsOutputDelayEditDisabled, 0x40000, false},
        {&CR7BDevice::IsOutputLimitersEditDisabled, 0x100000, false},
        {&CR7BDevice::IsOutputMutesEditDisabled, 0x1000000, false},
        {&CR7BDevice::IsNetworkRoutingEditDisabled, 0x20000000, true},
        {&CR7BDevice::IsNetworkMatrixViewDisabled, 0x20000, true},
        {&CR7BDevice::IsNetworkRoutingViewDisabled, 0x40000000, true},
    };
    for (const std::int32_t model : {501, 508}) {
        CR7BDevice& d = *AddDevice(model, 200 + model);
        for (const Case& c : cases) {
            // Only the network tests on 508 report disabled regardless of the lock word.
            const bool always = model == 508 && c.on508;
            // Unlocked with every permission bit set still allows editing.
            d.m_info.lockWord = 0;
            d.m_info.permissionMask = -1;
            EXPECT_EQ((d.*c.test)(), always) << model << " unlocked, bit " << c.bit;
            // Locked without 0x20000, the permission mask is not consulted.
            d.m_info.lockWord = 4321; // locked, restricted access not allowed
            EXPECT_EQ((d.*c.test)(), always) << model << " locked without restricted access, bit " << c.bit;
            // Every bit except this one set: still allowed.
            LockWithPermissions(d, ~c.bit);
            EXPECT_EQ((d.*c.test)(), always) << model << " restricted, bit clear " << c.bit;
            LockWithPermissions(d, c.bit);
            EXPECT_TRUE((d.*c.test)()) << model << " restricted, bit set " << c.bit;
        }
    }
}

TEST_F(R7BDeviceTest, FirmwareUpdateOnlyForAReportedOlderVersion)
{
    // No firmware folder in the tests: the newest version known is 0.
    device->m_info.firmwareVersion = 0;
    EXPECT_FALSE(device->IsFirmwareUpdateAvailable());
    // Even a reported version is not older than the newest known version, 0.
    device->m_info.firmwareVersion = 200150;
    EXPECT_FALSE(device->IsFirmwareUpdateAvailable());
}

TEST_F(R7BDeviceTest, SystemFileRecordHoldsItsPartsInOrderAndReadsBackWhole)
{
    device->SetName("Hall");
    device->m_info.firmwareVersion = 200150;
    device->m_info.lockWord = 0x10000;
    device->m_info.mac = CMACAddress(0x02, 0, 0, 0, 0, 9);
    device->m_settings.gains[12].gain = -450;
    device->m_settings.NetworkMatrix(6, 1).gain = -1200;
    device->m_header.SetChannelName(3, "Lectern");
    for (int slot : {3, 7}) {
        device->SetPresetStored(slot, true);
        device->m_presetHeaders[std::size_t(slot)].SetName("Show " + std::to_string(slot));
        device->m_presets.Edit(std::size_t(slot)).delays[slot].delay = 1000 * slot;
    }

    // Header word, the ints 1 and 4, the name, the model, and the record version 1, followed by
    // the info, settings and header bodies.
    std::vector<char> expected = GoldenBytes().Header().Int(1).Int(4).Text("Hall").Int(kModel).Int(1).Get();
    Append(expected, Body(device->m_info));
    Append(expected, Body(device->m_settings));
    Append(expected, Body(device->m_header));
    // Then the count of stored slots, 2, and each slot number followed by its preset header and
    // settings bodies.
    Append(expected, GoldenBytes().Int(2).Int(3).Get());
    Append(expected, Body(device->m_presetHeaders[3]));
    Append(expected, Body(device->m_presets.Edit(3)));
    Append(expected, GoldenBytes().Int(7).Get());
    Append(expected, Body(device->m_presetHeaders[7]));
    Append(expected, Body(device->m_presets.Edit(7)));
    const std::vector<char> bytes = StoredBytes(*device);
    ASSERT_EQ(bytes, expected);

    CR7BDevice* read = AddDevice(kModel, 30);
    // A flag set before loading is not cleared by the load.
    read->SetPresetStored(50, true); // stored before the load: stays
    LoadFrom(bytes, *read);
    EXPECT_EQ(read->GetName(), "Hall");
    EXPECT_EQ(read->m_info, device->m_info);
    EXPECT_EQ(read->GetMACAddress(), CMACAddress(0x02, 0, 0, 0, 0, 9));
    EXPECT_EQ(read->m_settings.gains[12].gain, -450);
    EXPECT_EQ(read->m_settings.NetworkMatrix(6, 1).gain, -1200);
    EXPECT_EQ(read->m_header, device->m_header);
    EXPECT_EQ(read->m_presetHeaders[7].GetName(), "Show 7");
    EXPECT_EQ(read->m_presets[7].delays[7].delay, 7000);
    for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot)
        EXPECT_EQ(read->IsPresetStored(slot), slot == 3 || slot == 7 || slot == 50) << slot;

    // Written back, it counts the flags it holds.
    const std::vector<char> again = StoredBytes(*read);
    // The offset skips the fixed leading fields and the three record bodies to land on the slot
    // count.
    const std::size_t countAt =
        4 + 4 + 4 + 4 + 4 + 4 + Body(read->m_info).size() + Body(read->m_settings).size() + Body(read->m_header).size();
    // The rewrite counts slots 3, 7 and 50, including the flag kept from before the load.
    EXPECT_EQ(WordAt(again, countAt), 3);
}

TEST_F(R7BDeviceTest, EmptySlotsReadAsTheModelDefaultsAndKeepNoRecordUntilWritten)
{
    // The amplifier models' defaults differ (lower limiter tops on outputs 1-4, lettered channel names).
    for (const std::int32_t model : {501, 521}) {
        CR7BDevice* d = AddDevice(model, 40 + model % 10);
        auto defaults = std::make_unique<CR7BSettings>();
        for (int slot : {0, 1, 57, 99}) {
            CR7BPresetHeader header;
            // An empty slot reads as model defaults named by its 1-based number, so slot 57 is
            // "Preset 58".
            d->SetDefaultSettings(*defaults, header, "Preset " + std::to_string(slot + 1));
            EXPECT_EQ(d->m_presetHeaders[std::size_t(slot)], header) << model << " slot " << slot;
            EXPECT_EQ(Body(*defaults), Body(*std::make_unique<CR7BSettings>(d->m_presets[std::size_t(slot)])))
                << model << " slot " << slot;
        }
        // Reading empty slots must not create records for them.
        for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot)
            ASSERT_FALSE(d->m_presets.IsHeld(std::size_t(slot))) << model << " slot " << slot;

        // Stored and read back from the system file, only the slots written hold records.
        d->m_settings.gains[9].gain = -700;
        // Changing the current settings does not change what an empty slot reads as.
        EXPECT_EQ(Body(*std::make_unique<CR7BSettings>(d->m_presets[3])), Body(*defaults))
            << model << ": the current settings moved, the slots did not";
        // Storing copies the current settings, including the -700 gain, into slots 12 and 80, and
        // only those two are written to the file.
        d->StorePreset(12);
        d->StorePreset(80);
        CR7BDevice* read = AddDevice(model, 50 + model % 10);
        LoadFrom(StoredBytes(*d), *read);
        for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot)
            EXPECT_EQ(read->m_presets.IsHeld(std::size_t(slot)), slot == 12 || slot == 80) << model << " " << slot;
        EXPECT_EQ(read->m_presets[80].gains[9].gain, -700);
        EXPECT_EQ(Body(*std::make_unique<CR7BSettings>(read->m_presets[3])), Body(*defaults)) << model;
    }
}

TEST_F(R7BDeviceTest, SlotOutsideTheDeviceIsReadPastAndDropped)
{
    for (int slot : {3, 7})
        device->SetPresetStored(slot, true);
    device->m_presets.Edit(7).gains[0].gain = -600;
    std::vector<char> bytes = StoredBytes(*device);
    // The first entry's slot number, right behind the count, made one no device has.
    const std::size_t countAt = 4 + 4 + 4 + 5 + 4 + 4 + Body(device->m_info).size() + Body(device->m_settings).size() +
                                Body(device->m_header).size();
    ASSERT_EQ(WordAt(bytes, countAt), 2);
    // Slot 3's number is overwritten with 100, a slot no device has.
    boost::endian::store_little_s32(reinterpret_cast<std::uint8_t*>(bytes.data()) + countAt + 4, 100);

    CR7BDevice* read = AddDevice(kModel, 31);
    LoadFrom(bytes, *read);
    // The loader reads past the bad entry's records and still loads slot 7 after it.
    EXPECT_FALSE(read->IsPresetStored(3));
    EXPECT_TRUE(read->IsPresetStored(7));
    EXPECT_EQ(read->m_presets[7].gains[0].gain, -600);
}

TEST_F(R7BDeviceTest, RecordOfAnotherVersionKeepsTheDeviceAsMade)
{
    // Version 2 with no records behind it: only the fields before the version are taken.
    const std::vector<char> bytes = GoldenBytes().Header().Int(1).Int(4).Text("Hall").Int(kModel).Int(2).Int(9).Get();
    CR7BDevice* read = AddDevice(kModel, 32);
    read->m_settings.gains[0].gain = -100;
    LoadFrom(bytes, *read);
    EXPECT_EQ(read->GetName(), "Hall");
    EXPECT_EQ(read->m_settings.gains[0].gain, -100);
    // The sample rate stays at the value the device was made with.
    EXPECT_EQ(read->m_info.sampleRate, 96000);
}

TEST_F(R7BDeviceTest, SettingsImageGivesAnotherDeviceEqualSettingsAndQueuesHeaderAndSevenBlocks)
{
    device->m_settings.OutputPeq(7, 15).gain = 600;
    device->m_settings.Matrix(2, 5).gain = -300;
    device->m_header.SetChannelName(0, "Pulpit");
    const auto image = device->CreateSettingsImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDeviceKey(), kKey);
    // The archive's header word first, then the header and the settings records.
    std::vector<char> expected = GoldenBytes().Header().Get();
    Append(expected, Body(device->m_header));
    Append(expected, Body(device->m_settings));
    // The image is the header word, then the header body, then the settings body.
    EXPECT_THAT(image->GetImage(), ElementsAreArray(expected.begin(), expected.end()));

    CR7BDevice* other = AddDevice(kModel, 33);
    other->m_info.currentPreset = 3;
    other->m_eqBypassAll[4] = 1;
    ASSERT_TRUE(other->ApplySettingsImage(*image));
    EXPECT_EQ(StoredBytes(other->m_settings), StoredBytes(device->m_settings));
    EXPECT_EQ(other->m_header, device->m_header);
    // Applying the image resets the current preset to 0 and clears the EQ bypass.
    EXPECT_EQ(other->m_info.currentPreset, 0);
    EXPECT_EQ(other->m_eqBypassAll[4], 0);
    // One 125 header message of 520 bytes, then seven block messages numbered 0 to 6 with their
    // own sizes.
    EXPECT_EQ(Describe(TakeQueue(*other)),
              (std::vector<std::string>{"125:520", "126:1068/0", "126:1068/1", "126:204/2", "126:1036/3", "126:1036/4",
                                        "126:1340/5", "126:1340/6"}));
}

TEST_F(R7BDeviceTest, DamagedSettingsImageChangesAndSendsNothing)
{
    const auto image = device->CreateSettingsImage();
    std::vector<std::uint8_t> cut = image->GetImage();
    // Cutting 10 bytes off the end makes the image unreadable.
    cut.resize(cut.size() - 10);
    CR7BDevice* other = AddDevice(kModel, 34);
    other->m_settings.gains[0].gain = -100;
    EXPECT_FALSE(other->ApplySettingsImage(CSnapshotEntry(34, 1, cut)));
    // A failed apply leaves the settings as they were and queues nothing.
    EXPECT_EQ(other->m_settings.gains[0].gain, -100);
    EXPECT_TRUE(TakeQueue(*other).empty());
}
