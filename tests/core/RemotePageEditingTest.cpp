// Page editing of the edited remote file: the items the add-item menu makes,
// the limit of a page, moving items, and the names the item editors give
// their device points.

#include "tests/core/RemoteFileFixture.h"

#include "core/RemoteTargetNames.h"

#include <gtest/gtest.h>

namespace {

// A device that names its points after their words.
class LabelledDevice : public CDevice {
public:
    LabelledDevice(CCore* owner, int32_t key, const std::string& name, const CMACAddress& mac)
        : CDevice(owner, 202, key, name, mac)
    {}

    // CDevice
    std::string GetGainLabel(int channel, int secondIndex, int kindWord) override
    {
        return GetName() + " gain " + Words(channel, secondIndex, kindWord);
    }
    std::string GetMuteLabel(int channel, int secondIndex, int kindWord) override
    {
        return GetName() + " mute " + Words(channel, secondIndex, kindWord);
    }

private:
    static std::string Words(int channel, int secondIndex, int kindWord)
    {
        return std::to_string(channel) + "/" + std::to_string(secondIndex) + "/" + std::to_string(kindWord);
    }
};

class RemotePageEditingTest : public ::testing::Test {
protected:
    RemotePageEditingTest()
    {
        for (const char* name : {"Lobby", "Hall"}) {
            auto page = std::make_unique<CRemoteFileBasicPage>();
            page->SetName(name);
            w.File().AddPage(std::move(page));
        }
    }

    // Fills page 0 with that many gain items.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            w.Page(0)->AddItem(std::make_unique<CRemoteGainChangeItemData>());
    }

    RemoteFileWorld w;
};

} // namespace

TEST_F(RemotePageEditingTest, EachMenuCodeAddsItsItemWithItsDefaults)
{
    struct Case {
        int32_t code;
        int32_t kind; // 0: nothing is added
        const char* name;
    };
    const Case cases[] = {
        {63, CRemoteControlItemData::KindPresetRecall, "Preset Recall"},
        {64, CRemoteControlItemData::KindGainChange, "Gain Change"},
        {65, 0, ""}, // routing changes are only ever read from a file
        {66, CRemoteControlItemData::KindSourceSelect, "Source Select"},
        {67, 0, ""}, // nor are IP commands
        {68, CRemoteControlItemData::KindMeters, "Meters"},
        {0, 0, ""},
        {35064, 0, ""},
    };
    w.core->SetSelectedItem(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int32_t before = w.Page(0)->GetItemCount();
        w.core->AddRemoteItem(c.code);
        if (c.kind == 0) {
            EXPECT_EQ(w.Page(0)->GetItemCount(), before);
            EXPECT_TRUE(w.TakePanelCalls().empty());
            EXPECT_EQ(w.TakeRightPaneRepaints(), 0);
            continue;
        }
        ASSERT_EQ(w.Page(0)->GetItemCount(), before + 1);
        const CRemoteControlItemData* item = w.Page(0)->GetItem(uint32_t(before));
        EXPECT_EQ(item->GetKind(), c.kind);
        EXPECT_EQ(item->GetName(), c.name);
        EXPECT_EQ(item->GetColour(), CColour(0xFF009CBE));
        EXPECT_EQ(w.core->GetSelectedItem(), 0);
        EXPECT_EQ(w.TakePanelCalls(), (std::vector<std::string>{"rebuild"}));
        EXPECT_EQ(w.TakeRightPaneRepaints(), 1);
    }
    const auto* gain = dynamic_cast<const CRemoteGainChangeItemData*>(w.Page(0)->GetItem(1));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ((std::vector<int32_t>{gain->maximum, gain->minimum, gain->step, gain->offset, gain->flags}),
              (std::vector<int32_t>{1000, -1000, 50, 0, 0}));
    const auto* meters = dynamic_cast<const CRemoteMetersItemData*>(w.Page(0)->GetItem(3));
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ((std::vector<int32_t>{meters->top, meters->bottom, meters->mode}), (std::vector<int32_t>{0, -6000, 0}));
}

TEST_F(RemotePageEditingTest, APageTakesTwentyItemsAndRefusesTheTwentyFirst)
{
    Fill(19);
    w.core->AddRemoteItem(63);
    EXPECT_EQ(w.Page(0)->GetItemCount(), 20);
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    w.TakeRightPaneRepaints();
    w.core->AddRemoteItem(68);
    EXPECT_EQ(w.Page(0)->GetItemCount(), 20);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "Maximum number of controls on a page is 20");
    EXPECT_EQ(modals->Asked()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(w.TakeRightPaneRepaints(), 0);
    // The other page still takes items.
    w.core->SetSelectedPage(1);
    w.core->AddRemoteItem(68);
    EXPECT_EQ(w.Page(1)->GetItemCount(), 1);
}

TEST_F(RemotePageEditingTest, WithoutASelectedPageNothingIsAddedAndNothingShown)
{
    for (int32_t page : {2, -1, 1000}) {
        w.core->SetSelectedPage(page);
        w.core->AddRemoteItem(64);
    }
    EXPECT_EQ(w.Page(0)->GetItemCount() + w.Page(1)->GetItemCount(), 0);
    EXPECT_EQ(w.TakeRightPaneRepaints(), 0);
    // The menu of the add-item property offers the four kinds in order and adds the chosen one.
    w.core->SetSelectedPage(1);
    ScopedModalScript modals;
    modals->ExpectPopupMenu(0);
    w.SetInt(SYSPROP_ADD_REMOTE_ITEM, 1);
    EXPECT_EQ(w.Page(1)->GetItemCount(), 0);
    modals->ExpectPopupMenu(35066);
    w.SetInt(SYSPROP_ADD_REMOTE_ITEM, 1);
    ASSERT_EQ(w.Page(1)->GetItemCount(), 1);
    EXPECT_EQ(w.Page(1)->GetItem(0)->GetKind(), CRemoteControlItemData::KindSourceSelect);
}

TEST_F(RemotePageEditingTest, MovingAnItemPutsItWhereAskedAndSelectsThatPlace)
{
    for (const char* name : {"A", "B", "C", "D"}) {
        auto item = std::make_unique<CRemotePresetRecallItemData>();
        item->SetName(name);
        w.Page(0)->AddItem(std::move(item));
    }
    struct Case {
        int32_t selected, to;
        std::vector<std::string> order;
        int32_t selectedAfter;
    };
    const Case cases[] = {
        {0, 3, {"B", "C", "D", "A"}, 3}, // to the end: the remaining count
        {3, 0, {"A", "B", "C", "D"}, 0},
        {1, 2, {"A", "C", "B", "D"}, 2},
        {9, 1, {"A", "C", "B", "D"}, 1},   // nothing selected: only the selection moves
        {3, 50, {"A", "C", "B", "D"}, 3},  // past the end: the item stays last, and the panel's
                                           // refresh pulls the selection back to it
        {0, -4, {"A", "C", "B", "D"}, -4}, // before the start: it stays first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + " to " + std::to_string(c.to));
        w.core->SetSelectedItem(c.selected);
        w.SetInt(SYSPROP_MOVE_REMOTE_ITEM, c.to);
        EXPECT_EQ(w.ItemNames(0), c.order);
        EXPECT_EQ(w.core->GetSelectedItem(), c.selectedAfter);
    }
}

TEST_F(RemotePageEditingTest, PointsAreNamedByTheDeviceTheirMACOrElseTheirKeyFinds)
{
    const CMACAddress amp1(0, 1, 2, 3, 4, 1);
    const CMACAddress gone(0, 1, 2, 3, 4, 9);
    auto* byKey = static_cast<LabelledDevice*>(
        w.core->AddDevice(std::make_unique<LabelledDevice>(w.core.get(), 5, "Amp5", CMACAddress()), 0, false));
    w.core->AddDevice(std::make_unique<LabelledDevice>(w.core.get(), 6, "Amp6", amp1), 0, false);
    struct Case {
        CMACAddress mac;
        int32_t key;
        const char* gain;
        const char* mute;
    };
    const Case cases[] = {
        {CMACAddress(), 5, "Amp5 gain 3/4/1", "Amp5 mute 3/4/1"}, // no MAC yet: the key
        {amp1, 5, "Amp6 gain 3/4/1", "Amp6 mute 3/4/1"},          // the MAC wins over the key
        {gone, 5, "Amp5 gain 3/4/1", "Amp5 mute 3/4/1"},          // a MAC of no present device: the key
        {gone, 8, "Device Unavailable", "Device Unavailable"},
        {CMACAddress(), 0, "Device Unavailable", "Device Unavailable"},
    };
    for (const Case& c : cases) {
        std::string gain;
        std::string mute;
        GetDeviceGainItemName(*w.core, gain, c.mac, 1, 3, 4, c.key);
        GetDeviceMuteItemName(*w.core, mute, c.mac, 1, 3, 4, c.key);
        EXPECT_EQ(gain, c.gain) << c.key;
        EXPECT_EQ(mute, c.mute) << c.key;
    }
    // Once the device leaves the system its points are no longer named by it.
    std::unique_ptr<CDevice> removed = w.core->RemoveDevice(byKey->GetKey(), false);
    std::string name;
    GetDeviceGainItemName(*w.core, name, CMACAddress(), 1, 3, 4, 5);
    EXPECT_EQ(name, "Device Unavailable");
}

TEST_F(RemotePageEditingTest, RemovingAnUnmatchedDeviceDropsItsGainTargetsFromTheEditedFile)
{
    w.core->AddDevice(std::make_unique<LabelledDevice>(w.core.get(), 5, "Amp5", CMACAddress()), 0, false);
    auto gain = std::make_unique<CRemoteGainChangeItemData>();
    const auto target = [](const CMACAddress& mac, int32_t key, int32_t channel) {
        CItemTarget t;
        t.mac = mac;
        t.deviceKey = key;
        t.channel = channel;
        return t;
    };
    // Bound to a MAC, known by key only, another device's.
    gain->targets = {target(CMACAddress(0, 1, 2, 3, 4, 5), 5, 0), target(CMACAddress(), 5, 1),
                     target(CMACAddress(), 6, 2)};
    w.Page(1)->AddItem(std::move(gain));
    std::unique_ptr<CDevice> removed = w.core->RemoveDevice(5, false);
    const auto& left = dynamic_cast<CRemoteGainChangeItemData&>(*w.Page(1)->GetItem(0)).targets;
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].channel, 0);
    EXPECT_EQ(left[1].channel, 2);
}
