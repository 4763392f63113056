#pragma once

class CFamilyRegistry;
class CFamilyViewRegistry;

// Registers how the R7A family's devices are shown: its tile, its control panel, its permissions dialog and the
// lock layout of its locked settings.
void RegisterR7AViews(CFamilyViewRegistry& views);

// Registers the R7A family and how its devices are shown: the one line the program's registration names it
// by.
void RegisterR7A(CFamilyRegistry& families, CFamilyViewRegistry& views);
