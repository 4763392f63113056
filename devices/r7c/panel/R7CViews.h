#pragma once

class CFamilyRegistry;
class CFamilyViewRegistry;

// Registers how the R7C family's devices are shown: its tile and its control panel.
void RegisterR7CViews(CFamilyViewRegistry& views);

// Registers the R7C family and how its devices are shown: the one line the program's registration names it
// by.
void RegisterR7C(CFamilyRegistry& families, CFamilyViewRegistry& views);
