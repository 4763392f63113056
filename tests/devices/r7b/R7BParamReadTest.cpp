// Reads of R7B values and the questions the views ask: editable, hidden, locked.

#include "R7BDeviceFixture.h"

#include "comm/dsp/CFilterObj.h"
#include "core/CFamilyViews.h"
#include "tests/devices/shared/SwitchableDevice.h"

#include <string>

namespace {

// A device whose connection state the test sets.
using OnlineR7B = SwitchableDevice<CR7BDevice>;

} // namespace

// Every row runs on the one device set up below and reads a single address. The expected value
// often depends on this shared state, not only on the row's own fields.
TEST_F(R7BDeviceTest, ReadsGiveTheRecordsValuesWithTheirEdgeCases)
{
    // Model 511 with key 40, the same key k that every row's address starts with, so all the reads
    // name this device.
    auto* d = CCoreTestAccess::AddDevice(core, std::make_unique<OnlineR7B>(&core, 511, 40, "Amp", CMACAddress()));
    // Only limiters 0 and 4 get a threshold. The rows expect a mark of -400 on output 1 (channel
    // 8), -1200 on output 5 (channel 12) and 0 on an input, so the mark differs from the stored
    // threshold.
    d->m_settings.limiters[0].threshold = 1000;
    d->m_settings.limiters[4].threshold = 1000;
    // Level meter 9 answers channel 9, param 7. The rows expect -1500 only while the device is
    // online with warning word 0, and -20000 either offline or with warning 1.
    d->m_settings.levelMeters[9].level = -1500;
    // Limiter meter 1 answers channel 9, so output meters count from channel 8. Offline this
    // reduction reads 0, not -20000.
    d->m_settings.limiterMeters[1].level = -300;
    // Compressor meter 2 answers input channel 2. Offline it reads -20000, unlike the limiter
    // reduction above.
    d->m_settings.compressorMeters[2].level = -400;
    // Only channel 3 is flagged. The rows read it at the channel's own address and through
    // device-level id 34, where the channel moves into the fourth field.
    d->m_eqBypassAll[3] = 1;
    // Slot 4 is stored and named while slot 5 is not. The preset-list rows expect "Evening" for 4
    // and "--" for the empty 5.
    d->SetPresetStored(4, true);
    d->m_presetHeaders[4].SetName("Evening");
    // Read back through id 18 at index 100 as an index value of 17.
    d->m_selectedPreset = 17;
    d->m_header.SetChannelName(8, "Left");
    d->m_header.SetChannelName(9, "Right");
    d->m_header.arrays[0][8] = 0x03;
    d->m_header.arrays[0][10] = 0x04;

    // Each row holds the state to set before the read, the address, the expected type, and either
    // a number or a text.
    struct Case {
        const char* what;
        bool online;
        std::int32_t warning;
        std::uint8_t currentPreset;
        CParamAddress address;
        std::int32_t type;
        std::int32_t value;
        std::string text;
    };
    const int k = 40;
    // The current-preset rows expect 0x85 to give "*Evening" and 0x05 the plain name, both taken
    // from slot 4. A byte of 0 gives an empty text.
    const Case cases[] = {
        {"limiter mark of an amplifier's output 1", true, 0, 0, {k, 8, 7, 1, 0, 0}, PVT_HUNDREDTHS, -400, ""},
        {"limiter mark of output 5", true, 0, 0, {k, 12, 7, 1, 0, 0}, PVT_HUNDREDTHS, -1200, ""},
        {"no limiter mark on an input", true, 0, 0, {k, 2, 7, 1, 0, 0}, PVT_HUNDREDTHS, 0, ""},
        {"level online", true, 0, 0, {k, 9, 7, 0, 0, 0}, PVT_HUNDREDTHS, -1500, ""},
        {"level offline", false, 0, 0, {k, 9, 7, 0, 0, 0}, PVT_HUNDREDTHS, -20000, ""},
        {"level while the device warns", true, 1, 0, {k, 9, 7, 0, 0, 0}, PVT_HUNDREDTHS, -20000, ""},
        {"limiter reduction online", true, 0, 0, {k, 9, 8, 0, 0, 0}, PVT_HUNDREDTHS, -300, ""},
        {"limiter reduction offline", false, 0, 0, {k, 9, 8, 0, 0, 0}, PVT_HUNDREDTHS, 0, ""},
        {"compressor reduction offline", false, 0, 0, {k, 2, 10, 0, 0, 0}, PVT_HUNDREDTHS, -20000, ""},
        {"compressor reduction online", true, 0, 0, {k, 2, 10, 0, 0, 0}, PVT_HUNDREDTHS, -400, ""},
        {"dynamic-EQ meter offline", false, 0, 0, {k, 1, 9, 0, 1, 0}, PVT_HUNDREDTHS, 0, ""},
        {"bypass all EQ on its channel", true, 0, 0, {k, 3, -1, 34, 0, 0}, PVT_BOOL, 1, ""},
        {"bypass all EQ at device level", true, 0, 0, {k, -1, 0, 34, 3, 0}, PVT_BOOL, 1, ""},
        {"current preset changed", true, 0, 0x85, {k, -1, 0, 31, 0, 0}, PVT_STRING, 0, "*Evening"},
        {"current preset unchanged", true, 0, 0x05, {k, -1, 0, 31, 0, 0}, PVT_STRING, 0, "Evening"},
        {"no current preset", true, 0, 0, {k, -1, 0, 31, 0, 0}, PVT_STRING, 0, ""},
        {"empty slot in the preset list", true, 0, 0, {k, -1, 0, 18, 5, 0}, PVT_STRING, 0, "--"},
        {"stored slot in the preset list", true, 0, 0, {k, -1, 0, 18, 4, 0}, PVT_STRING, 0, "Evening"},
        {"the list's selection", true, 0, 0, {k, -1, 0, 18, 100, 0}, PVT_INDEX, 17, ""},
        {"stored flag", true, 0, 0, {k, -1, 0, 18, 4, 1}, PVT_BOOL, 1, ""},
        {"mute on recall of a stored slot", true, 0, 0, {k, -1, 0, 19, 4, 0}, PVT_BOOL, 1, ""},
        {"linked channel names", true, 0, 0, {k, -1, 8, 30, 0, 0}, PVT_STRING, 0, "Left \\ Right"},
        {"only its own name", true, 0, 0, {k, -1, 10, 30, 0, 0}, PVT_STRING, 0, "Output C"},
        {"channel name", true, 0, 0, {k, -1, 9, 21, 0, 0}, PVT_STRING, 0, "Right"},
        {"network source of output 3", true, 0, 0, {k, -1, 0, 40, 2, 0}, PVT_INDEX, 2, ""},
        {"network source kind", true, 0, 0, {k, -1, 0, 41, 1, 2}, PVT_BOOL, 1, ""},
    };
    // Each row sets all three state fields, so nothing set by an earlier row leaks into a later
    // one.
    for (const Case& c : cases) {
        d->SetOnline(c.online);
        d->m_warningWord = c.warning;
        d->m_info.currentPreset = c.currentPreset;
        const CParamValue v = d->GetValue(c.address);
        EXPECT_EQ(v.GetType(), c.type) << c.what;
        // Only the accessor that matches the expected type is compared, so a row's unused field
        // (value or text) is ignored.
        if (c.type == PVT_STRING)
            EXPECT_EQ(v.GetText(), c.text) << c.what;
        else if (c.type == PVT_HUNDREDTHS)
            EXPECT_EQ(v.GetHundredths(), c.value) << c.what;
        else
            EXPECT_EQ(v.GetInt(), c.value) << c.what;
    }
    // The last row left the device online; this puts it back offline.
    d->SetOnline(false);
}

// For each address below, GetValue must give a default-constructed CParamValue. The failure
// message prints channel and param id to show which address failed.
TEST_F(R7BDeviceTest, AddressesThatNameNothingGiveTheEmptyValue)
{
    for (const CParamAddress& a : {
             CParamAddress(kKey, -1, 0, 44, 0, 0),    // a device-level id without a case
             CParamAddress(kKey, 16, 0, 0, 0, 0),     // a channel past the outputs
             CParamAddress(kKey, 2, 6, 0, 2, 0),      // a third dynamic-EQ band
             CParamAddress(kKey, 9, 6, 0, 0, 0),      // a dynamic-EQ band of an output
             CParamAddress(kKey, 2, 3, 1, 9, 0),      // an input band past the high-pass
             CParamAddress(kKey, 9, 3, 1, 18, 0),     // an output band past the low-pass
             CParamAddress(kKey, 2, 1, 0, kKey, 0),   // a crosspoint of an input
             CParamAddress(kKey, 9, 12, 0, kKey, -1), // a network source before the first
             CParamAddress(kKey, 9, 11, 0, 0, 0),     // an object type the family has not
             CParamAddress(kKey, -1, 0, 36, 4, 0),    // a fifth contact
         })
        EXPECT_EQ(device->GetValue(a), CParamValue()) << a.GetChannel() << "/" << a.GetParamId();
}

TEST_F(R7BDeviceTest, APageButtonOfADeviceWithoutAPanelGivesTheEmptyValue)
{
    // Without the family's views registered, a new device has no panel whose page it could answer for.
    CFamilyViewRegistry& views = CFamilyViewRegistry::Instance();
    // The stored views are copied before unregistering so they can be restored. Find is
    // dereferenced, so the fixture must already have registered the family.
    const CFamilyViews registered = *views.Find(CR7BDevice::FAMILY_ID);
    // The order matters: the device is created while the family is unregistered, so it gets no
    // panel. Registering again only restores the registry for later tests.
    views.Unregister(CR7BDevice::FAMILY_ID);
    CR7BDevice* bare = AddDevice(kModel, kKey + 1);
    views.Register(CR7BDevice::FAMILY_ID, registered);
    EXPECT_EQ(bare->GetPanel(), nullptr);
    // Device-level id 3 is the page-button read, which gives the empty value without a panel.
    EXPECT_EQ(bare->GetValue(CParamAddress(kKey + 1, -1, 0, 3, 0, 0)), CParamValue());
}

TEST_F(R7BDeviceTest, EditabilityFollowsThePermissionsWhileHideAndLockComeFromTheBlock)
{
    // All lock bits are set, yet hide and lock are checked only against the block's own answers,
    // so just editability depends on the permission word.
    device->m_settings.offsetGains[2].lockBits = 0xFF;
    // Under 0x4000 the checks refuse channel 10's offset gain, EQ band 4 and bypass-all, and the
    // reset-EQ id for channel 12. Channel 2's EQ band and its bypass-all stay editable.
    LockWithPermissions(*device, 0x4000);
    // Channel 10's offset gain is compared with offsetGains[2], the block for output channels
    // counted from 8.
    const CParamAddress offset = Address(10, 13, 0);
    EXPECT_FALSE(device->IsParamEditable(offset));
    EXPECT_EQ(device->IsParamLocked(offset), device->m_settings.offsetGains[2].IsParamLocked(offset));
    EXPECT_EQ(device->IsParamHidden(offset), device->m_settings.offsetGains[2].IsParamHidden(offset));
    EXPECT_FALSE(device->IsParamEditable(Address(10, 3, 1, 4)));
    EXPECT_FALSE(device->IsParamEditable(Address(10, -1, CR7BDevice::kBypassAllEQ)));
    EXPECT_FALSE(device->IsParamEditable(CParamAddress(kKey, -1, 0, CR7BDevice::kResetEQ, 12, 0)));
    EXPECT_TRUE(device->IsParamEditable(Address(2, 3, 1, 4)));
    EXPECT_TRUE(device->IsParamEditable(CParamAddress(kKey, -1, 0, CR7BDevice::kBypassAllEQ, 2, 0)));
    // Polarity has its view bit only, which also bars its edit.
    LockWithPermissions(*device, 0x400000);
    EXPECT_FALSE(device->IsParamEditable(Address(3, 0, 2)));
    EXPECT_TRUE(device->IsParamEditable(Address(3, 0, 0)));

    // The network settings are edited only while open and online, the address only for a static one.
    EXPECT_FALSE(device->IsParamEditable(CParamAddress(kKey, -1, 0, 47, 0, 0)));
    EXPECT_TRUE(device->IsParamEditable(CParamAddress(kKey, -1, 0, 40, 0, 0)));
    // A second device of model 508 with key 50, which its addresses carry. On it both id 40 and
    // the network source at object 12 are refused.
    CR7BDevice* model508 = AddDevice(508, 50);
    EXPECT_FALSE(model508->IsParamEditable(CParamAddress(50, -1, 0, 40, 0, 0)));
    EXPECT_FALSE(model508->IsParamEditable(CParamAddress(50, 9, 12, 0, 50, 0)));
}

TEST_F(R7BDeviceTest, RecallFlagsOfStoredSlotsOnly)
{
    // Slot 3 is not stored yet, so this flag is dropped and the bits stay 0.
    device->SetPresetRecallFlag(3, 1, false);
    EXPECT_EQ(device->m_presetHeaders[3].GetRecallFlags(), 0);
    device->SetPresetStored(3, true);
    // Flag n lands on bit 1<<n: flag 1 gives 0x2, flag 3 gives 0x8 and flag 4 gives 0x10. Flags 1
    // and 3 set their bit for false, while flag 4 sets its bit for true.
    device->SetPresetRecallFlag(3, 1, false);
    device->SetPresetRecallFlag(3, 3, false);
    device->SetPresetRecallFlag(3, 4, true);
    EXPECT_EQ(device->m_presetHeaders[3].GetRecallFlags(), 0x2 | 0x8 | 0x10);
    // Read back through id 19, field 1 (bit 0x2 set) reads false. Field 2 (bit 0x4 clear) reads
    // true, and field 4 (bit 0x10 set) reads true.
    EXPECT_FALSE(Get(CParamAddress(kKey, -1, 0, 19, 3, 1)).GetInt());
    EXPECT_TRUE(Get(CParamAddress(kKey, -1, 0, 19, 3, 2)).GetInt());
    EXPECT_TRUE(Get(CParamAddress(kKey, -1, 0, 19, 3, 4)).GetInt());
    // These calls clear bits 0x2 and 0x10. Flag 5 with true and the out-of-range slot 100 change
    // nothing, which leaves only flag 3's 0x8.
    device->SetPresetRecallFlag(3, 1, true);
    device->SetPresetRecallFlag(3, 4, false);
    device->SetPresetRecallFlag(3, 5, true);
    device->SetPresetRecallFlag(100, 1, false);
    EXPECT_EQ(device->m_presetHeaders[3].GetRecallFlags(), 0x8);
}

TEST_F(R7BDeviceTest, EQFiltersForTheGraphs)
{
    // For input 2, band 8 is the high-pass and bands 0-7 are PEQ. Output channel 15 band 17 maps
    // to outputLowPass[7], counting outputs from 8. An input band 9 and channel 16 give null.
    EXPECT_EQ(device->GetEQFilter(2, 8), &device->m_settings.inputHighPass[2]);
    EXPECT_EQ(device->GetEQFilter(2, 7), &device->m_settings.InputPeq(2, 7));
    EXPECT_EQ(device->GetEQFilter(15, 17), &device->m_settings.outputLowPass[7]);
    EXPECT_EQ(device->GetEQFilter(2, 9), nullptr);
    EXPECT_EQ(device->GetEQFilter(16, 0), nullptr);
}

TEST_F(R7BDeviceTest, ALockByteClearedReachesTheChannelWhetherReportedOrTheUsersOwn)
{
    // The model takes a value only where it differs from what it reads back; a lock byte that read back as nothing
    // made a cleared lock look unchanged, so the channel stayed locked against the device.
    const CParamAddress gain = Address(8, 0, 0);
    const CParamAddress lock = Address(8, 0, 6);
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "the user's own" : "reported by the device");
        // The lock is restored at the start of each pass, so both paths begin from the same locked
        // state.
        device->m_settings.gains[8].lockBits = 0x01;
        ASSERT_TRUE(device->IsParamLocked(gain));
        // Sent is passed through, so one pass takes the user's own path and the other the reported
        // path. Both must leave lockBits at 0 and read back the same zero index value.
        Set(CParamValue(lock, 0, PVT_INDEX), sent);
        EXPECT_EQ(device->m_settings.gains[8].lockBits, 0);
        EXPECT_FALSE(device->IsParamLocked(gain));
        EXPECT_EQ(Get(lock), CParamValue(lock, 0, PVT_INDEX));
    }
}
