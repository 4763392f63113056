#pragma once

class CFamilyRegistry;
class CFamilyViewRegistry;

// Registers how the wall controllers (W3L and H8Q) are shown: their tiles and panels.
void RegisterWallViews(CFamilyViewRegistry& views);

// Registers the wall controllers (W3L and H8Q) and how their devices are shown: the one line the program's
// registration names them by.
void RegisterWall(CFamilyRegistry& families, CFamilyViewRegistry& views);
