// The H8Q panel repainted from its static layer and the pictures it keeps of its lists is the panel drawn afresh:
// on every tab, with either partner-amplifier pane shown, and after each thing a list shows changed.

#include "controls/CDrawKey.h"
#include "core/CUserInfo.h"
#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "devices/wall/panel/CH8QUserListControl.h"
#include "tests/devices/wall/H8QPanelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kKeptTargets = 40; // more than the lists show: their bars are out

class H8QPanelKeptPicturesTest : public H8QPanelTest {
protected:
    H8QPanelKeptPicturesTest()
    {
        for (const char* name : {"Front desk", "Manager"})
            device->AddUser(CUserInfo{name, 1234, 0});
        MakePanes({H8Q_ADD_OVK_GAIN_CHANGE, H8Q_ADD_OVK_SOURCE_SELECT});
        auto& gain = PaneAt<CH8QOVKGainChangeItemData>(0);
        auto& source = PaneAt<CH8QOVKSourceSelectItemData>(1);
        COVKSourceSelectState lobby{"Lobby", {}}, hall{"Hall", {}};
        for (int i = 0; i < kKeptTargets; ++i) {
            COVKGainTarget g;
            COVKTarget t;
            if (i % 2 == 0) {
                g.ipAddress = t.ipAddress = {10, 0, 0, std::uint8_t(i + 1)};
            } else {
                g.mac = t.mac = CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, std::uint8_t(i));
            }
            g.channelMask = std::uint32_t(i % 16);
            t.channel = i % 4 + 1;
            t.source = i % 12;
            gain.targets.push_back(g);
            lobby.targets.push_back(t);
            if (i < 3)
                hall.targets.push_back(t);
        }
        source.states = {lobby, hall};
        Show();
        Panel().RefreshFromModel();
    }

    std::vector<std::uint32_t> Pixels() { return ViewPixels(Panel()); }

    // A change of the model, passed on to the panel as the main window does, and the rectangles it gave repainted.
    void Change(const CParamValue& value)
    {
        std::vector<CIntRect> dirty;
        core.SetParamValue(value, CParamChange::FromPanel(&Panel(), &dirty));
        const CParamAddress address = value.GetAddress();
        Panel().OnParameterChanged(&address, &dirty);
        for (const CIntRect& r : dirty)
            Panel().Redraw(&r, false, true);
    }

    CH8QGainInfoList* GainList() { return dynamic_cast<CH8QGainInfoList*>(Panel().OVKGainTargets()); }
    CH8QStateList* StateList() { return dynamic_cast<CH8QStateList*>(Panel().OVKStates()); }
    CH8QSourceDataList* SourceList() { return dynamic_cast<CH8QSourceDataList*>(Panel().OVKStateTargets()); }
};

TEST_F(H8QPanelKeptPicturesTest, EveryTabAndAmplifierPaneRepaintsAsDrawnAfresh)
{
    // Every tab with the gain pane selected, then the Panes tab with the source-select pane.
    ExpectStaticLayerKeepsEveryPicture(Panel(),
                                       {H8Q_PARAM_TAB_PANES, H8Q_PARAM_TAB_TIMED_PRESETS, H8Q_PARAM_TAB_SETTINGS},
                                       CIntRect(100, 150, 520, 480));
    Select(1);
    Panel().RefreshFromModel();
    // The part cuts through the page list, the states and the target list.
    ExpectStaticLayerKeepsEveryPicture(Panel(), {H8Q_PARAM_TAB_PANES}, CIntRect(100, 150, 520, 480));
}

// Each row changes one thing a kept list or the static layer shows; the repaint from the kept pictures must be the
// one drawn afresh, which must differ from the picture before (else the row shows nothing).
TEST_F(H8QPanelKeptPicturesTest, KeptPicturesFollowWhatTheListsShow)
{
    struct Row {
        const char* what;
        std::function<void()> change;
    };
    const auto gainCell = [&](int id, int row, int column) { return CParamAddress(kKey, -1, 0, id, row, column); };
    const std::vector<Row> rows = {
        {"a gain target's channel switched on",
         [&] { Change(CParamValue(gainCell(H8Q_PARAM_OVK_GAIN_CHANNEL, 0, 3), 1, PVT_BOOL)); }},
        {"a gain target's IP address",
         [&] { Change(CParamValue(gainCell(H8Q_PARAM_OVK_GAIN_ADDRESS, 2, 0), int32_t(0xC0A80128), PVT_IPV4)); }},
        {"a gain target found by MAC instead",
         [&] { Change(CParamValue(gainCell(H8Q_PARAM_OVK_GAIN_ADDRESS, 4, 1), std::string("00:1D:C1:22:33:44"))); }},
        {"a gain target's cell selected", [&] { GainList()->SelectCell(1, 1); }},
        {"the gain targets scrolled", [&] { GainList()->SetScrollPos(3 * GainList()->GetRowHeight()); }},
        {"a user renamed", [&] { Change(CParamValue(Param(H8Q_PARAM_USER_NAME, 1), std::string("Night manager"))); }},
        {"a user's access to a page switched",
         [&] {
             const int32_t access = Read(H8Q_PARAM_PAGE_USER_ACCESS, 1, 1);
             Change(CParamValue(Param(H8Q_PARAM_PAGE_USER_ACCESS, 1, 1), 1 - access, PVT_BOOL));
         }},
        {"a user added",
         [&] {
             device->AddUser(CUserInfo{"Technician", 4321, 0});
             Panel().RefreshFromModel();
         }},
        {"the source-select pane selected", [&] { Select(1); }},
        {"a state target's channel",
         [&] { Change(CParamValue(gainCell(H8Q_PARAM_OVK_STATE_TARGET_DATA, 1, 2), 4, PVT_INDEX)); }},
        {"a state target's source",
         [&] { Change(CParamValue(gainCell(H8Q_PARAM_OVK_STATE_TARGET_DATA, 0, 3), std::string("Dante 1"))); }},
        {"a state target's IP address",
         [&] { Change(CParamValue(gainCell(H8Q_PARAM_OVK_STATE_TARGET_DATA, 2, 0), int32_t(0xC0A80129), PVT_IPV4)); }},
        {"the state targets scrolled", [&] { SourceList()->SetScrollPos(2 * SourceList()->GetRowHeight()); }},
        {"a state renamed", [&] { Change(CParamValue(Param(H8Q_PARAM_OVK_STATE_NAME, 0), std::string("Foyer"))); }},
        {"another state selected", [&] { Change(CParamValue(Param(H8Q_PARAM_SELECTED_OVK_STATE), 1, PVT_INDEX)); }},
    };
    Panel().RedrawVisible();
    Panel().RedrawVisible();
    for (const Row& row : rows) {
        const std::vector<std::uint32_t> before = Pixels();
        row.change();
        Panel().RedrawVisible();
        const std::vector<std::uint32_t> kept = Pixels();
        // Afresh: neither the static layer nor a kept picture.
        Panel().SetControlCaching(false);
        Panel().SetStaticLayerCaching(false);
        Panel().RedrawVisible();
        const std::vector<std::uint32_t> fresh = Pixels();
        Panel().SetStaticLayerCaching(true);
        Panel().SetControlCaching(true);
        EXPECT_TRUE(fresh != before) << row.what << ": the change shows nothing";
        EXPECT_EQ(FirstDifference(kept, fresh, 840), "") << row.what;
        // Kept again once repainted whole, and copied from there.
        Panel().RedrawVisible();
        Panel().RedrawVisible();
        EXPECT_EQ(FirstDifference(Pixels(), fresh, 840), "") << row.what << ", from the kept pictures";
    }
}

// Once drawn, each of the Panes tab's lists answers a key: their pictures are copied while unchanged.
TEST_F(H8QPanelKeptPicturesTest, ThePanesTabsListsAreKept)
{
    for (int page = 0; page < 2; ++page) {
        Select(page);
        Panel().RedrawVisible();
        for (const CBaseControl* list : std::vector<const CBaseControl*>{Panel().PageList(), Panel().UserList(),
                                                                         GainList(), StateList(), SourceList()}) {
            CDrawKey key;
            EXPECT_TRUE(list->AddDrawKey(&key)) << list->GetClassName();
            EXPECT_FALSE(key.IsEmpty()) << list->GetClassName();
        }
    }
}

} // namespace
