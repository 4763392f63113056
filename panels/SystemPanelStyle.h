#pragma once
// The look the system's own panels share (links, snapshots, the remote file): white captions in the Oxygen face on
// black, the accent colour on buttons and selections, and their lists styled alike.

#include "controls/CScrollableListControl.h"
#include "foundation/types/CColour.h"

#include <cstdint>

constexpr uint32_t kSystemPanelAccent = 0xFF811B50;
constexpr uint32_t kSystemPanelWhite = 0xFFFFFFFF;
constexpr const char* kSystemPanelFace = "Oxygen";

inline void StyleSystemPanelList(CScrollableListControl* list)
{
    list->SetTextColour(kSystemPanelWhite);
    list->SetFrameColour(kSystemPanelWhite);
    list->SetBackgroundColour(0xFF000000);
    list->SetSelectionColour(kSystemPanelAccent);
    list->GetFont().Set(11.0f, CColour(kSystemPanelWhite));
}
