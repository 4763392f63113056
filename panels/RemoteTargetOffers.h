#pragma once
// What the devices of the system offer the editors of remote-control pages (the wall controllers' panels), for
// family panels that see the model only through their host: each list in the model's device order.

#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"

#include <vector>

class CCore;
class IFamilyHost;

// The model behind a family's host, for a panel's base class; null when the host is not the model.
CCore* ModelOfHost(IFamilyHost* host);

// Every stored preset of every device (CDevice::ListPresets).
std::vector<CPresetTarget> CollectOfferedPresets(CCore* core);
// Every gain point of a group (CDevice::ListGains: 0 all, 1 outputs, 2 matrix crosspoints, 3 inputs).
std::vector<CItemTarget> CollectOfferedGains(CCore* core, int group);
// Every mute point (CDevice::ListMutes).
std::vector<CItemTarget> CollectOfferedMutes(CCore* core);
