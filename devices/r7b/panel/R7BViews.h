#pragma once

class CFamilyViewRegistry;

// Registers how the R7B family's devices are shown: its tile and the lock layout of its locked settings.
void RegisterR7BViews(CFamilyViewRegistry& views);
