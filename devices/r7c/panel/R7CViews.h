#pragma once

class CFamilyViewRegistry;

// Registers how the R7C family's devices are shown: its tile.
void RegisterR7CViews(CFamilyViewRegistry& views);
