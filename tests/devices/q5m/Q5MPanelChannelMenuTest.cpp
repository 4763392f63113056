// A right click on the Q5M panel opens the device's channel menu for the channel under the pointer, and the
// chosen item runs as the device's context command.

#include "devices/shared/ChannelMenu.h"
#include "tests/devices/q5m/Q5MPanelFixture.h"
#include "tests/support/ScopedModalScript.h"

TEST_F(Q5MPanelTest, ARightClickOnAStripOrTheEQGraphOpensThatChannelsMenu)
{
    CQ5MDevice* d = Make(201);
    Show(d, 840, 700);
    CQ5MControlPanel& panel = Panel(d);
    ShowPage(d, CQ5MControlPanel::kPageMain);
    const auto rightClick = [&](int x, int y) {
        std::vector<CIntRect> dirty;
        const CIntPoint point(x, y);
        panel.OnMouse(MOUSE_RBUTTONDOWN, &point, 0, &dirty, 0);
    };
    const int y = 350;
    const auto middle = [&](int strip) { return panel.ColumnLeft(strip) + panel.ColumnWidth() / 2; };
    const CFamilyClipboard& clipboard = m_core->GetClipboard(CQ5MDevice::FAMILY_ID);

    struct Case {
        int strip; // strip index: inputs 0-3, then the outputs
        UINT chosen;
        int kind;
        int channel;
    };
    const Case cases[] = {
        {1, ChannelMenu::kIdBase + ChannelMenu::kCopyInput, CFamilyClipboard::kInputChannel, 1},
        {6, ChannelMenu::kIdBase + ChannelMenu::kCopyOutput, CFamilyClipboard::kOutputChannel, 6},
        {11, ChannelMenu::kIdBase + ChannelMenu::kCopyOutput, CFamilyClipboard::kOutputChannel, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip);
        ScopedModalScript script;
        script->ExpectPopupMenu(c.chosen);
        rightClick(middle(c.strip), y);
        EXPECT_EQ(clipboard.kind, c.kind);
        EXPECT_EQ(c.kind == CFamilyClipboard::kInputChannel ? clipboard.channel : clipboard.secondChannel, c.channel);
    }
    {
        // Between the last input and the first output, and above the strips, no menu opens (an unscripted one
        // would fail the test).
        ScopedModalScript script;
        rightClick((panel.ColumnLeft(3) + panel.ColumnWidth() + panel.ColumnLeft(4)) / 2, y);
        rightClick(middle(1), 20);
        EXPECT_TRUE(script->Asked().empty());
    }
    {
        // On the EQ page the graph opens the menu of the selected channel.
        panel.SelectChannel(5);
        ShowPage(d, CQ5MControlPanel::kPageEQ);
        ScopedModalScript script;
        script->ExpectPopupMenu(ChannelMenu::kIdBase + ChannelMenu::kCopyOutput);
        rightClick(420, 500);
        EXPECT_EQ(clipboard.secondChannel, 5);
    }
    {
        ShowPage(d, CQ5MControlPanel::kPageSystem);
        ScopedModalScript script;
        rightClick(middle(1), y);
        EXPECT_TRUE(script->Asked().empty());
    }
}
