#pragma once

class CFamilyViewRegistry;

// Registers how the Q5M family's devices are shown: its tile, its control panel, its permissions dialog and the
// lock layout of its locked settings.
void RegisterQ5MViews(CFamilyViewRegistry& views);
