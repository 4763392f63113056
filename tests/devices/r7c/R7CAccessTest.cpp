#include "core/CFamilyViews.h"
#include "devices/r7c/CR7CDevice.h"
#include "tests/devices/shared/DeviceModelFixture.h"
#include "tests/devices/shared/StandInPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

class R7CAccessTest : public DeviceModelFixture<CR7CDevice> {
public:
    // Key the panel device is added under; At() puts it first in every address it builds.
    static constexpr std::int32_t kPanelKey = 11;

    R7CAccessTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel)
    {
        SetPanelMaker([this](CDSPDevice&, IFamilyHost*) -> std::unique_ptr<IDevicePanel> {
            auto made = std::make_unique<CStandInPanel>();
            panel = made.get();
            return made;
        });
        withPanel = AddDevice(CR7CDevice::kModel, kPanelKey);
        // A device makes its panel when it is first shown: the stand-in is made now, as showing it would.
        withPanel->GetControlPanel();
        // The registry outlives this fixture, so the maker is cleared once this one device has its
        // panel.
        SetPanelMaker(nullptr);
    }

    // Registers an empty entry for the family the first time, so the Find on the last line never
    // returns null, then replaces only its makePanel.
    static void SetPanelMaker(CFamilyViews::PanelMaker maker)
    {
        CFamilyViewRegistry& views = CFamilyViewRegistry::Instance();
        if (views.Find(CR7CDevice::FAMILY_ID) == nullptr)
            views.Register(CR7CDevice::FAMILY_ID, {});
        views.Find(CR7CDevice::FAMILY_ID)->makePanel = std::move(maker);
    }

    // Maps channel, kind, param, sub and extra onto the address words after the key, in that
    // order.
    CParamAddress At(int channel, int kind, int param, int sub = 0, int extra = 0) const
    {
        return CParamAddress(kPanelKey, channel, kind, param, sub, extra);
    }

    // Output channel `channel` of the panel device gets `count` bands in use, numbered in reverse slot order,
    // each band's frequency 1000 x (its number + 1).
    void UseBands(int channel, int count)
    {
        // Outputs are channels 8 and up, so channel 9 is outputs[1]; UseBands(9, 3) gives slots 0,
        // 1 and 2 band numbers 2, 1 and 0 and frequencies 3000, 2000 and 1000.
        auto& bands = withPanel->GetCurrentSettings().outputs[std::size_t(channel - 8)].bands;
        for (int k = 0; k < count; ++k) {
            bands[std::size_t(k)].bandState = 0;
            bands[std::size_t(k)].bandNumber = std::int8_t(count - 1 - k);
            bands[std::size_t(k)].frequency = 1000 * (count - k);
        }
    }

    CR7CDevice* withPanel = nullptr;
    CStandInPanel* panel = nullptr;
};

TEST_F(R7CAccessTest, EQAddressesNameTheBandsInUseThenTheCrossoverFilters)
{
    // The slots hold the bands in reverse, so sub 0 reading 1000 shows that the reads go by band
    // number, not by slot.
    UseBands(9, 3);
    CR7COutputChannel& out = withPanel->GetCurrentSettings().outputs[1];
    out.highPass.frequency = 4000;
    out.lowPass.frequency = 1500000;
    struct Case {
        int sub;
        std::int32_t frequency; // 0: the empty value
    };
    // Subs 0 to 2 are the three bands in use, sub 3 the high-pass, sub 4 the low-pass, and sub 5,
    // past the filters, reads the empty value.
    for (const Case& c : {Case{0, 1000}, Case{1, 2000}, Case{2, 3000}, Case{3, 4000}, Case{4, 1500000}, Case{5, 0}}) {
        const CParamValue v = withPanel->GetValue(At(9, 3, 2, c.sub));
        if (c.frequency == 0)
            EXPECT_EQ(v, CParamValue()) << c.sub;
        else
            EXPECT_EQ(v.GetInt(), c.frequency) << c.sub;
    }
    withPanel->GetCurrentSettings().inputs[2].highPass.frequency = 2500;
    EXPECT_EQ(withPanel->GetValue(At(2, 3, 2, 0)).GetInt(), 2500); // no band in use: sub-index 0 is the high-pass
    EXPECT_EQ(withPanel->GetValue(At(2, 3, 2, 1)), CParamValue());
}

TEST_F(R7CAccessTest, LockKindsFollowTheSelectedOutput)
{
    // The lock records are indexed by output, so selectedChannel 9 reads m_editedLocks[1] and 10
    // reads m_editedLocks[2].
    withPanel->m_editedLocks[1].gain.maximum = 1000;
    withPanel->m_editedLocks[2].gain.maximum = 1200;
    withPanel->m_editedLocks[2].delay.flags = 0x2;
    withPanel->m_editedLocks[2].highPass.minimum = 5000;
    const CParamAddress gainMax = At(14, 100, 1); // the channel word is not looked at
    withPanel->GetPanelState().selectedChannel = 9;
    EXPECT_EQ(withPanel->GetValue(gainMax).GetHundredths(), 1000);
    withPanel->GetPanelState().selectedChannel = 10;
    EXPECT_EQ(withPanel->GetValue(gainMax).GetHundredths(), 1200);
    // With delay flags 0x2, kind 101 param 2 reads on and param 3 off; param 1 reads 1300000 as a
    // delay, although the test never set it.
    EXPECT_EQ(withPanel->GetValue(At(0, 101, 2)), CParamValue(At(0, 101, 2), 1, PVT_BOOL));
    EXPECT_EQ(withPanel->GetValue(At(0, 101, 3)), CParamValue(At(0, 101, 3), 0, PVT_BOOL));
    EXPECT_EQ(withPanel->GetValue(At(0, 101, 1)), CParamValue(At(0, 101, 1), 1300000, PVT_DELAY));
    EXPECT_EQ(withPanel->GetValue(At(0, 104, 0, 0)).GetInt(), 5000);
    // Sub -1 is out of range: the read is empty, and the address is hidden and not editable.
    EXPECT_EQ(withPanel->GetValue(At(0, 102, 0, -1)), CParamValue());
    EXPECT_TRUE(withPanel->IsParamHidden(At(0, 102, 0, -1)));
    EXPECT_FALSE(withPanel->IsParamEditable(At(0, 102, 0, -1)));
    withPanel->GetPanelState().selectedChannel = 3; // an input: no lock record
    EXPECT_EQ(withPanel->GetValue(gainMax), CParamValue());
}

TEST_F(R7CAccessTest, DeviceLevelIdsReadTheirRecords)
{
    CR7CDevice& d = *withPanel;
    // Slot 4 is made used before naming it; id 19 then reads its name, and slot 3, never used,
    // reads "--".
    d.SetPresetUsed(4, true);
    d.GetPresetHeader(4)->SetName("Show");
    d.GetPresetHeader(4)->recallFlags = 0x12;
    d.m_selectedPreset = 4;
    // Page 45 makes id 45 read on, and selectedEQBand 2 turns on band button 2 and makes the
    // caption read "Band 3", one-based.
    d.GetPanelState().page = 45;
    d.GetPanelState().selectedEQBand = 2;
    // Device-level addresses use channel -1, with the id in the param word and the other words as
    // given.
    auto at = [](int id, int word2 = 0, int word4 = 0, int word5 = 0) {
        return CParamAddress(kPanelKey, -1, word2, id, word4, word5);
    };
    struct Case {
        const char* name;
        CParamAddress address;
        CParamValue expected;
    };
    // With this preset word, id 31 reads slot 4's name with a leading asterisk; at 0 it reads
    // empty.
    d.m_info.currentPreset = 0x85;
    // Routing mode 3 reads as "2x4 Crossover", while mode 8 reads empty text.
    d.GetCurrentHeader().routingMode = 3;
    const Case cases[] = {
        {"empty slot", at(19, 0, 3), CParamValue(at(19, 0, 3), "--")},
        {"used slot", at(19, 0, 4), CParamValue(at(19, 0, 4), "Show")},
        {"used slot, other column", at(19, 0, 4, 1), CParamValue(at(19, 0, 4, 1), 1, PVT_BOOL)},
        {"selected slot", at(19, 0, 100), CParamValue(at(19, 0, 100), 4, PVT_INDEX)},
        {"recall flag 1 set: off", at(20, 0, 4, 1), CParamValue(at(20, 0, 4, 1), 0, PVT_BOOL)},
        {"recall flag 0 clear: on", at(20, 0, 4, 0), CParamValue(at(20, 0, 4, 0), 1, PVT_BOOL)},
        {"recall flag 4 direct", at(20, 0, 4, 4), CParamValue(at(20, 0, 4, 4), 1, PVT_BOOL)},
        {"recall flag of an empty slot", at(20, 0, 3, 0), CParamValue(at(20, 0, 3, 0), 0, PVT_BOOL)},
        {"channel name", at(22, 9), CParamValue(at(22, 9), "Output 2")},
        {"routing mode", at(24), CParamValue(at(24), "Routing Mode : 2x4 Crossover")},
        {"changed preset", at(31), CParamValue(at(31), "*Show")},
        {"progress without a total", at(37), CParamValue(at(37), 0, PVT_INDEX)},
        {"page", at(45), CParamValue(at(45), 1, PVT_BOOL)},
        {"band button", at(47, 0, 2), CParamValue(at(47, 0, 2), 1, PVT_BOOL)},
        {"band caption", at(63), CParamValue(at(63), "Band 3")},
        {"triplet kind", at(65, 2, 1), CParamValue(at(65, 2, 1), 2, PVT_INDEX)},
        {"triplet source text", at(66, 2, 0, 6), CParamValue(at(66, 2, 0, 6), "3")},
        {"set C kind", at(59, 0, 7), CParamValue(at(59, 0, 7), 6, PVT_INDEX)},
        {"no such id", at(13), CParamValue()},
        {"above 1000", at(1001), CParamValue()},
    };
    // Recall flags 0x12 have bits 1 and 4 set: flags 0 and 1 read inverted, so flag 1 reads off
    // and flag 0 on; flag 4 reads as stored; an empty slot reads off.
    for (const Case& c : cases)
        EXPECT_EQ(d.GetValue(c.address), c.expected) << c.name;

    d.GetCurrentHeader().routingMode = 8;
    EXPECT_EQ(d.GetValue(at(24)).GetText(), "");
    d.m_info.currentPreset = 0;
    EXPECT_EQ(d.GetValue(at(31)).GetText(), "");
    // Without a panel the page and selections are the device's own: a new device shows Input Proc.
    EXPECT_EQ(device->GetValue(CParamAddress(kKey, -1, 0, 45, 0, 0)).GetInt(), 0);
    EXPECT_EQ(device->GetValue(CParamAddress(kKey, -1, 0, 1, 0, 0)).GetInt(), 1);
}

TEST_F(R7CAccessTest, ASourceOutsideTheChannelsReadsAsInvalidWhereverItIsShown)
{
    CR7CDevice& d = *withPanel;
    // The same source word is shown in three places: a channel's source select, a triplet entry
    // and an entry of source set A.
    CSourceSelectObj& channelSelect = d.GetCurrentSettings().inputs[1].sourceSelects[2];
    CSourceSelectObj& triplet = d.GetCurrentSettings().triplets[3].entries[1];
    CSourceSelectObj& setEntry = d.m_sourceSets.setA[4];
    const CParamAddress texts[] = {At(1, 17, 0, 2, 6), CParamAddress(kPanelKey, -1, 3, 66, 1, 6),
                                   CParamAddress(kPanelKey, -1, 0, 56, 4, 6)};
    struct Case {
        std::int32_t source; // as the device reports it
        const char* text;
    };
    // Sources 0 to 15 read one-based, as "1" to "16"; 16, -1 and both int32 extremes read "Invalid
    // Source".
    for (const Case& c : {Case{0, "1"}, Case{15, "16"}, Case{16, "Invalid Source"}, Case{-1, "Invalid Source"},
                          Case{INT32_MAX, "Invalid Source"}, Case{INT32_MIN, "Invalid Source"}}) {
        for (CSourceSelectObj* select : {&channelSelect, &triplet, &setEntry}) {
            select->source = c.source;
            // Entries are enabled first, because a disabled entry reads empty whatever its source
            // holds.
            select->enable = 1;
        }
        for (const CParamAddress& text : texts)
            EXPECT_EQ(d.GetValue(text), CParamValue(text, std::string(c.text)))
                << c.source << " at " << text.GetParamId();
    }
    // An entry not in use stays empty whatever its source word holds.
    channelSelect.enable = 0;
    EXPECT_EQ(d.GetValue(texts[0]), CParamValue(texts[0], std::string()));
}

TEST_F(R7CAccessTest, MetersReadSilenceOffline)
{
    withPanel->GetCurrentSettings().outputs[0].limiter.threshold2 = 1700;
    // Offline, kinds 7 and 10 on input 3 read -200.00 dB, while kinds 8 and 9 read 0.
    EXPECT_EQ(withPanel->GetValue(At(3, 7, 0)).GetHundredths(), -20000);
    EXPECT_EQ(withPanel->GetValue(At(3, 10, 0)).GetHundredths(), -20000);
    EXPECT_EQ(withPanel->GetValue(At(12, 8, 0)).GetHundredths(), 0);
    EXPECT_EQ(withPanel->GetValue(At(3, 9, 0, 1)).GetHundredths(), 0);
    // Channel 8 is outputs[0], whose limiter threshold2 was set to 1700, and its kind-7 param 1
    // reads -5.00; the same param on input 3 reads 0.
    EXPECT_EQ(withPanel->GetValue(At(8, 7, 1)).GetHundredths(), -500);
    EXPECT_EQ(withPanel->GetValue(At(3, 7, 1)).GetHundredths(), 0);
}

TEST_F(R7CAccessTest, RestrictedAccessWithdrawsItsAreas)
{
    withPanel->m_info.lockWord = 0x21234;
    // Under restricted access only some areas stay editable: per the table, output mute, input
    // gain, input delay and output EQ bypass-all.
    withPanel->m_info.permissionWord = 0x1000 | 0x4 | 0x400;
    struct Case {
        const char* name;
        CParamAddress address;
        bool editable;
    };
    const Case cases[] = {
        {"output gain", At(9, 0, 0), false},
        {"output mute", At(9, 0, 1), true},
        {"input gain", At(1, 0, 0), true},
        {"input EQ", At(1, 3, 2, 0), false},
        {"source gain", At(9, 1, 0, 0, 2), false},
        {"input delay", At(1, 2, 0), true},
        {"module slot gain", At(-2, 0, 0, 3), false},
        {"input EQ bypass-all", At(1, -1, 34), false},
        {"output EQ bypass-all", At(9, -1, 34), true},
        {"compressor on an output", At(9, 5, 0), false},
        {"unused kind", At(9, 12, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withPanel->IsParamEditable(c.address), c.editable) << c.name;

    // This lock word differs from the one above only in bit 0x20000; without it, output gain is
    // editable again.
    withPanel->m_info.lockWord = 0x01234; // locked, but without restricted access
    EXPECT_TRUE(withPanel->IsParamEditable(At(9, 0, 0)));
}

TEST_F(R7CAccessTest, HiddenAndLockedReadTheOutputLockRecords)
{
    // LocksOfPreset(0) is indexed by output, so locks[1] governs channel 9.
    CR7COutputLocks* locks = withPanel->LocksOfPreset(0);
    locks[1].gain.flags = 0x10; // gain hidden (and so locked)
    locks[1].delay.flags = 0x2; // delay locked
    // One band in use puts band number 0 in slot 0, so the band's sub 0 reads bands[0] of the lock
    // record.
    UseBands(9, 1);
    locks[1].bands[0].flags = 0x100; // band 0's gain hidden
    // Every lock bit is set on input gain, yet it reads neither hidden nor locked.
    withPanel->GetCurrentSettings().inputs[0].gain.lockBits = 0xFF;
    struct Case {
        const char* name;
        CParamAddress address;
        bool hidden;
        bool locked;
    };
    const Case cases[] = {
        {"output gain", At(9, 0, 0), true, true},          {"output mute", At(9, 0, 1), false, false},
        {"output delay", At(9, 2, 0), false, true},        {"output band gain", At(9, 3, 1, 0), true, true},
        {"output band Q", At(9, 3, 3, 0), false, false},   {"input gain never", At(0, 0, 0), false, false},
        {"lock kinds never", At(9, 100, 2), false, false}, {"device level never", At(-1, 0, 19), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withPanel->IsParamHidden(c.address), c.hidden) << c.name;
        EXPECT_EQ(withPanel->IsParamLocked(c.address), c.locked) << c.name;
    }
}

TEST_F(R7CAccessTest, AnUploadShowsTheSelectedOutputAgainOnlyOutsideAQueuedGroup)
{
    withPanel->m_info.firmwareVersion = 100170;
    withPanel->GetPanelState().page = 2;
    // Channel 10 is outputs[2], the output that FIR mask 0x04 addresses.
    withPanel->GetPanelState().selectedChannel = 10; // output 2
    auto taps = std::make_unique<CR7CDevice::FirTaps>();
    const CR7CDevice::FirValues values{};
    const CR7CDevice::FirNames names;
    // Outside any lock, the upload makes the panel show the current page again, once.
    withPanel->UploadFIR(1, 0x04, *taps, 0, values, names, 0);
    EXPECT_EQ(panel->pagesShown, std::vector<int>{2});
    panel->pagesShown.clear();
    {
        // Holding the device mutex stands for a queued group, and the upload inside it shows no
        // page.
        std::lock_guard lock(withPanel->GetMutex());
        withPanel->UploadFIR(1, 0x04, *taps, 0, values, names, 0);
    }
    withPanel->UploadFIR(1, 0x01, *taps, 0, values, names, 0); // the selected output keeps no taps
    // Neither upload after the first showed a page.
    EXPECT_TRUE(panel->pagesShown.empty());
}

TEST_F(R7CAccessTest, RecallFlagsOfUsedSlotsOnly)
{
    withPanel->SetPresetUsed(2, true);
    // Flag 1 is stored inverted: clearing it sets bit 0x02, and setting flag 4 sets 0x10, giving
    // 0x12.
    withPanel->SetPresetRecallFlag(2, 1, false);
    withPanel->SetPresetRecallFlag(2, 4, true);
    EXPECT_EQ(withPanel->GetPresetHeader(2)->recallFlags, 0x12);
    // Setting flag 1 clears its bit again, leaving 0x10.
    withPanel->SetPresetRecallFlag(2, 1, true);
    EXPECT_EQ(withPanel->GetPresetHeader(2)->recallFlags, 0x10);
    // Slot 3 is not in use, so its flags stay 0.
    withPanel->SetPresetRecallFlag(3, 0, false);
    EXPECT_EQ(withPanel->GetPresetHeader(3)->recallFlags, 0);
}

} // namespace
