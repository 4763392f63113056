#pragma once
// An online H8Q with its real control panel shown offscreen beside the R7A processors its pane editors offer.

#include "devices/wall/CH8QPanes.h"
#include "devices/wall/panel/CH8QControlPanel.h"
#include "tests/devices/wall/H8QCommandFixture.h"
#include "tests/devices/wall/WallPanelFixture.h"

#include <vector>

class H8QPanelTest : public WallPanelTest<H8QCommandTest, CH8QControlPanel> {
public:
    H8QPanelTest() : WallPanelTest("H8Q panel") {}

    // Pages of the pane kinds, as the pane menu adds them, the first one selected.
    void MakePanes(const std::vector<std::int32_t>& commands)
    {
        AddPanes(int(commands.size()), commands);
        Select(0);
    }
    void Select(std::int32_t page) { Command(WALL_PARAM_SELECTED_PAGE, page); }
    template <class Pane>
    Pane& PaneAt(std::int32_t page)
    {
        return *dynamic_cast<Pane*>(device->GetPane(device->GetItemSlotWord(page) >> 24));
    }
};
