#pragma once

class CFamilyViewRegistry;

// Registers how the X9 family's devices are shown: its tile and the lock layout of its locked settings.
void RegisterX9Views(CFamilyViewRegistry& views);
