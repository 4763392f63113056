#pragma once

class CFamilyRegistry;
class CFamilyViewRegistry;

// Registers how the X9 family's devices are shown: its tile, its control panel, the preset list's parameters and
// the lock layout of its locked settings.
void RegisterX9Views(CFamilyViewRegistry& views);

// Registers the X9 family and how its devices are shown: the one line the program's registration names it
// by.
void RegisterX9(CFamilyRegistry& families, CFamilyViewRegistry& views);
