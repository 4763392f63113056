#pragma once
// What every receive, file and image target does after its input: the device's values are read back through the
// model's read path and drawn, as the panel shows them, so that a value the model took but cannot read or show
// (an index past a table, a text without its end, a curve from a value outside its range) is found, and not only
// a fault of the reader itself. The device's panel, made by the family's registered maker, is hosted in one
// offscreen window; the model must have been made after RegisterProgramComponents.
//
// A fuzzing run reads one of the family's pages back after every input, the pages in turn, and draws it: every
// control the page holds reads its value from the model. The replay in the test build, which has a time budget,
// reads back after every fourth input and draws after every sixteenth (those take the pages in a turn of their
// own, so every page is read and drawn in a replay).

#include "controls/CBaseControlPanel.h"
#include "core/IDevicePanel.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

inline CHostWnd& FuzzPanelHost()
{
    static CHostWnd& host = *[] {
        auto* made = new CHostWnd;
        made->CreateTopLevel(nullptr, "Fuzz", 840, 700);
        return made;
    }();
    return host;
}

// Reads the device's values back through its panel and paints the page whose turn it is. `Device` answers
// GetControlPanel (making its panel) and GetPanel. A device that makes no panel stops the target: the model was
// made without the family's views and nothing would be read.
template <class Device>
void ReadBackAndPaint(Device& device, const std::vector<int>& pages)
{
    CBaseControlPanel* panel = device.GetControlPanel();
    IDevicePanel* view = device.GetPanel();
    if (panel == nullptr || view == nullptr || pages.empty())
        std::abort();
    if (panel->GetHost() == nullptr) {
        panel->SetHost(&FuzzPanelHost());
        panel->Resize(840, 700, CDC::GetScreenDC());
    }
#ifdef SONDERA_LIBFUZZER
    constexpr std::size_t kReadEvery = 1;
    constexpr std::size_t kDrawEvery = 1;
#else
    constexpr std::size_t kReadEvery = 4;
    constexpr std::size_t kDrawEvery = 16;
#endif
    static std::size_t turn = 0;
    static std::size_t read = 0;
    static std::size_t drawn = 0;
    const std::size_t now = turn++;
    if (now % kReadEvery != 0)
        return;
    const bool draw = now % kDrawEvery == 0;
    view->ShowPage(pages[(draw ? drawn++ : read++) % pages.size()]);
    view->RefreshPage();
    panel->RefreshFromModel();
    if (draw)
        panel->RedrawVisible();
}
