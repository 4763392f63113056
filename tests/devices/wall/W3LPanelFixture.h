#pragma once
// A W3L with its real control panel shown offscreen beside the R7A processors its page editors offer.

#include "devices/wall/panel/CW3LControlPanel.h"
#include "tests/devices/wall/W3LFixture.h"
#include "tests/devices/wall/WallPanelFixture.h"

#include <string>
#include <vector>

class W3LPanelTest : public WallPanelTest<W3LTest, CW3LControlPanel> {
public:
    W3LPanelTest() : WallPanelTest("W3L panel") {}

    // Pages of the kinds, packed from slot 0, named "P0", "P1"...
    void MakePages(const std::vector<std::int32_t>& kinds)
    {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            device->SetPage(int(i), CW3LItemData::Create(kinds[i], "P" + std::to_string(i)));
    }
    void Select(std::int32_t page)
    {
        device->SetSelectedPage(page);
        Panel().UpdateFromDevice();
    }
};
