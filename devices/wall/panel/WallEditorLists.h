#pragma once
// The page editors' lists as both wall-controller panels fill and read them: each list a copy of the selected
// page's entries or of what the system's devices offer beside them (by the rules of WallPageEditing.h), and what
// the lists select handed to the device, which edits its pages itself. UI thread only.

#include "core/CSourceSelectState.h"
#include "devices/wall/WallPageEditing.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"

#include <optional>
#include <vector>

class CCore;
class CDeviceGainListControl;
class CDeviceGainTreeviewControl;
class CDeviceMuteListControl;
class CDeviceMuteTreeviewControl;
class CDevicePresetListControl;
class CSourceSelectListControl;

namespace wall_lists {

// The lists of the four editors a wall-controller panel has for DSP devices; the panel owns them.
struct EditorLists {
    CDevicePresetListControl* presetsRecalled = nullptr;
    CDevicePresetListControl* presetsAvailable = nullptr;
    CDeviceGainListControl* gainsChanged = nullptr;
    CDeviceGainTreeviewControl* gainsTree = nullptr;
    CDeviceMuteListControl* mutesChanged = nullptr;
    CDeviceMuteTreeviewControl* mutesTree = nullptr;
    CDeviceGainListControl* outputs = nullptr;
    CDeviceGainListControl* outputsAvailable = nullptr;
    CSourceSelectListControl* states = nullptr;
    CDeviceGainListControl* sourcesEnabled = nullptr;
    CDeviceGainListControl* sourcesAvailable = nullptr;
};

// Refills a tree from the offered points, keeping every node that is there before and after open or closed as it
// was; a point that comes back shows when a point beside it under the same node shows.
void RefillTree(CDeviceGainTreeviewControl& tree, const std::vector<CItemTarget>& offered);

// Each editor refilled from the page's entries (null: no page of the kind, the lists empty) and clamped.
void FillPresetLists(CDevicePresetListControl& recalled, CDevicePresetListControl& available,
                     const std::vector<CPresetTarget>* onPage, CCore* core);
void FillGainLists(const EditorLists& lists, const std::vector<CItemTarget>* onPage, CCore* core);
void FillRoutingLists(const EditorLists& lists, const std::vector<CItemTarget>* onPage, CCore* core);
void FillSourceLists(const EditorLists& lists, const std::vector<CItemTarget>* outputs,
                     const std::vector<CSourceSelectState>* states, CCore* core);

// The entry an add command takes from a list of offers; none while the list is empty.
std::optional<CPresetTarget> ChosenPreset(const CDevicePresetListControl& list);
std::optional<CItemTarget> ChosenItem(const CDeviceGainListControl& list);
// A tree offers only a point: a device or group node selected adds nothing.
std::optional<CItemTarget> ChosenLeaf(const CDeviceGainTreeviewControl& tree);

// What the lists select now, for the device's remove, move and add commands.
void PushRows(const EditorLists& lists, wall_editing::EditorRows& rows);

} // namespace wall_lists
