#pragma once

class CFamilyRegistry;
class CFamilyViewRegistry;

// Registers how the ZKN52 family's devices are shown: its tile, its control panel and its permissions dialog.
void RegisterZKN52Views(CFamilyViewRegistry& views);

// Registers the ZKN52 family and how its devices are shown: the one line the program's registration names it
// by.
void RegisterZKN52(CFamilyRegistry& families, CFamilyViewRegistry& views);
