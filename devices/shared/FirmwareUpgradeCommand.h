#pragma once
// "Upgrade Firmware" of the DSP families' control panels, one for every family: the shared firmware dialog on the
// newest file of the family in the firmware folder.

#include "foundation/FamilyId.h"

#include <cstdint>

class CDSPDevice;
class IFamilyHost;

// Runs the firmware dialog for the device, offering the newest file of the family that the firmware folder holds.
// When an upload through it completed, `firmwareVersion` (the family's record of the device's version) becomes
// the version of the file sent; a refused or cancelled upload leaves the version the device reported. False when
// the device was removed while the dialog was open (the caller must not touch it then) or nothing can ask.
// UI thread only.
bool RunFirmwareUpgradeCommand(CDSPDevice& device, IFamilyHost* host, FamilyId familyId, std::int32_t& firmwareVersion);
