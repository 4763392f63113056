#pragma once

class CFamilyRegistry;
class CFamilyViewRegistry;

// Registers how the R7B family's devices are shown: its tile, its control panel and the lock layout of its locked
// settings.
void RegisterR7BViews(CFamilyViewRegistry& views);

// Registers the R7B family and how its devices are shown: the one line the program's registration names it
// by.
void RegisterR7B(CFamilyRegistry& families, CFamilyViewRegistry& views);
