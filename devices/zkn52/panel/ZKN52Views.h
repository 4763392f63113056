#pragma once

class CFamilyViewRegistry;

// Registers how the ZKN52 family's devices are shown: its tile.
void RegisterZKN52Views(CFamilyViewRegistry& views);
