#pragma once

class CFamilyRegistry;
class CFamilyViewRegistry;

// Registers how the Q5M family's devices are shown: its tile, its control panel, its permissions dialog and the
// lock layout of its locked settings.
void RegisterQ5MViews(CFamilyViewRegistry& views);

// Registers the Q5M family and how its devices are shown: the one line the program's registration names it
// by.
void RegisterQ5M(CFamilyRegistry& families, CFamilyViewRegistry& views);
