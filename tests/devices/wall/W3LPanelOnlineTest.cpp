// Edits made from the W3L panel against an emulated W3L on loopback: each reaches the controller as a page
// message (114), and the controller, read again after going offline and online, holds the model's pages.

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "devices/wall/W3LPageRecord.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/wall/W3LPanelFixture.h"
#include "tests/emulator/wall/CEmuW3L.h"

#include <gtest/gtest.h>

#include <memory>

using namespace w3l_test;

namespace {

// A page as the controller keeps it: the write message without its four spare bytes.
std::vector<std::uint8_t> PanelOnlineRecord(const CW3LItemData& page, std::int32_t slot)
{
    auto payload = *w3l::EncodePage(page, slot);
    payload.resize(payload.size() - 4);
    return payload;
}

class W3LPanelOnlineTest : public WallPanelOnlineTest<W3LPanelTest, CEmuW3L> {
protected:
    W3LPanelOnlineTest() : WallPanelOnlineTest([](const auto& mac) { return std::make_unique<CEmuW3L>(mac, "Foyer"); })
    {}
};

} // namespace

TEST_F(W3LPanelOnlineTest, EditsFromThePanelReachTheControllerAndReadBackAlike)
{
    device->SetPage(0, std::make_unique<CW3LGainChangeItemData>("Levels"));
    device->SetPage(1, std::make_unique<CW3LSourceSelectItemData>("Inputs"));
    device->SetConnected(false);
    m_online.Connect(core, 1);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return m_emulated->CountCommand(114) >= 2 && m_online.Settle(); }));
    Show();
    const std::size_t written = m_emulated->CountCommand(114);

    // The gain page: a point of the matched device from the tree, and the percentage box.
    ClickRow(Panel().PageList(), 0);
    auto& tree = *Panel().GainsTree();
    ClickRow(&tree, 0);
    ClickRow(&tree, 1);
    ClickRow(&tree, 2);
    Click(Panel().AddGainButton());
    const CIntRect box = Panel().PercentBox()->GetBoxRect();
    ClickAt(CIntPoint(box.left + box.Width() / 2, box.top + box.Height() / 2));
    // The source page: two states.
    ClickRow(Panel().PageList(), 1);
    Click(Panel().AddStateButton());
    Click(Panel().AddStateButton());
    auto* gain = dynamic_cast<CW3LGainChangeItemData*>(device->GetPage(0));
    auto* source = dynamic_cast<CW3LSourceSelectItemData*>(device->GetPage(1));
    ASSERT_EQ(gain->gains.size(), 1u);
    EXPECT_NE(gain->flags & CW3LGainChangeItemData::kDisplayAsPercentage, 0);
    ASSERT_EQ(source->states.size(), 2u);
    const std::vector<std::uint8_t> expected[] = {PanelOnlineRecord(*gain, 0), PanelOnlineRecord(*source, 1)};
    ASSERT_TRUE(FamilyOnline::RunUntil(
        [&] { return m_emu->Page(0) == expected[0] && m_emu->Page(1) == expected[1] && m_online.Settle(); }));
    // Each edit went as a page message of its own.
    EXPECT_GE(m_emulated->CountCommand(114), written + 4);

    // Offline, the model forgets its pages; online again, reading the controller brings them back.
    device->Disconnect();
    device->SetPage(0, nullptr);
    device->SetPage(1, nullptr);
    m_online.Connect(core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->GetItemCount() == 2 && m_online.Settle(); }));
    EXPECT_EQ(PanelOnlineRecord(*device->GetPage(0), 0), expected[0]);
    EXPECT_EQ(PanelOnlineRecord(*device->GetPage(1), 1), expected[1]);
}
