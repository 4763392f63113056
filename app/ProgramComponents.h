#pragma once

// Registers everything the model reaches only through the interfaces it
// declares: every device family with its views (tile, panel, dialogs), and the user interface
// (system panels, shared dialogs). The program calls it once at start, before
// the first CCore is built; test, fuzz and benchmark programs call it in their
// main. A second call changes nothing. UI thread only.
//
// It is an explicit call rather than static initialisers in each family's
// object file, because a static library drops an object file that nothing
// refers to, and its initialiser with it.
void RegisterProgramComponents();

// Registers the device families alone, with neither their views nor the user
// interface: devices then have no panel and the model makes no system panels,
// so a device costs only its model. For programs that exercise the model
// without showing it (the fuzz targets of the readers). RegisterProgramComponents
// may still follow. UI thread only.
void RegisterDeviceFamilies();
