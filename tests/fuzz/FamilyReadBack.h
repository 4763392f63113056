#pragma once
// What every receive, file and image target does after its input: the device's values are read back through the
// model's read path and drawn, as the panel shows them, so that a value the model took but cannot read or show
// (an index past a table, a text without its end, a curve from a value outside its range) is found, and not only
// a fault of the reader itself. The device's panel, made by the family's registered maker, is hosted in one
// offscreen window; the model must have been made after RegisterProgramComponents.
//
// After every input the controls of one of the family's pages, the pages in turn, read their values back through
// the model's read path, as a control's refresh reads them (value, hidden, available, locked). Only after every
// 64th input of a fuzzing run (every 16th of the replay in the test build, which has a time budget) is a page shown,
// its controls refreshed with their texts and the page drawn: what an input exercises is the reader and the model,
// and showing and drawing a page after each input held a run to tens of inputs a second. The shown pages take a
// turn of their own, so every page is read and drawn in a replay and in a run; a page is read only once it was
// shown, which names the controls it holds.
//
// A wall controller's panel shows the editor of the selected page alone, and the selected timed preset and user:
// its target names those choices too, and each round of its pages makes the next of every choice, so that over the
// rounds every page, timed preset and user an input left is read and drawn.

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "core/IDevicePanel.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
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

// A choice the panel shows the values of: the device-level parameter that makes it (the selected page, timed preset
// or user) and the one that counts what there is to choose from.
struct PanelChoice {
    std::int32_t select;
    std::int32_t count;
};

// Makes the round's choice of each: the count read and the choice made through the device's own read and write
// paths, as the panel's lists make it. A count of nothing leaves the choice as it is.
template <class Device>
void MakePanelChoices(Device& device, const std::vector<PanelChoice>& choices, std::size_t round)
{
    for (const PanelChoice& choice : choices) {
        const std::int32_t count = device.GetValue(CParamAddress(device.GetKey(), -1, 0, choice.count, 0, 0)).GetInt();
        if (count > 0)
            device.SetValue(CParamValue(CParamAddress(device.GetKey(), -1, 0, choice.select, 0, 0),
                                        std::int32_t(round % std::size_t(count)), PVT_INDEX),
                            false, false);
    }
}

// The addresses of the controls a page of a device's panel held when it was last shown, by device key and page.
inline std::map<std::pair<std::int32_t, std::size_t>, std::vector<CParamAddress>>& ShownPageAddresses()
{
    static std::map<std::pair<std::int32_t, std::size_t>, std::vector<CParamAddress>> addresses;
    return addresses;
}

// Reads the device's values back through its panel's controls and, when its turn came, shows and paints a page
// after the round's choices (none for a family whose pages show everything). `Device` answers GetControlPanel
// (making its panel), GetValue and SetValue, and GetPanel where its device panel is not its control panel. A device
// that makes no panel stops the target: the model was made without the family's views and nothing would be read.
template <class Device>
void ReadBackAndPaint(Device& device, const std::vector<int>& pages, const std::vector<PanelChoice>& choices = {})
{
    CBaseControlPanel* panel = device.GetControlPanel();
    IDevicePanel* view = nullptr;
    // A wall controller's panel is its own device panel; the other families keep the two apart.
    if constexpr (requires { device.GetPanel(); })
        view = device.GetPanel();
    else
        view = dynamic_cast<IDevicePanel*>(panel);
    if (panel == nullptr || view == nullptr || pages.empty())
        std::abort();
    if (panel->GetHost() == nullptr) {
        panel->SetHost(&FuzzPanelHost());
        panel->Resize(840, 700, CDC::GetScreenDC());
    }
#ifdef SONDERA_LIBFUZZER
    constexpr std::size_t kDrawEvery = 64;
#else
    constexpr std::size_t kDrawEvery = 16;
#endif
    static std::size_t turn = 0;
    static std::size_t read = 0;
    static std::size_t drawn = 0;
    if (turn++ % kDrawEvery == 0) {
        const std::size_t shown = drawn++;
        MakePanelChoices(device, choices, shown / pages.size());
        view->ShowPage(pages[shown % pages.size()]);
        view->RefreshPage();
        panel->RefreshFromModel();
        panel->RedrawVisible();
        std::vector<CParamAddress>& addresses = ShownPageAddresses()[{device.GetKey(), shown % pages.size()}];
        addresses.clear();
        for (const std::vector<CBaseControl*>* list : {&panel->GetMainList(), &panel->GetOverlayList()})
            for (const CBaseControl* control : *list)
                addresses.push_back(control->GetAddress());
        return;
    }
    const auto page = ShownPageAddresses().find({device.GetKey(), read++ % pages.size()});
    if (page == ShownPageAddresses().end())
        return;
    for (const CParamAddress& address : page->second) {
        ParamRouting::GetParamValue(address);
        ParamRouting::IsParamHidden(address);
        ParamRouting::IsParamAvailable(address);
        ParamRouting::IsParamLocked(address);
    }
}
