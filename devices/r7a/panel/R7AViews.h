#pragma once

class CFamilyViewRegistry;

// Registers how the R7A family's devices are shown: its tile, its control panel, its permissions dialog and the
// lock layout of its locked settings.
void RegisterR7AViews(CFamilyViewRegistry& views);
