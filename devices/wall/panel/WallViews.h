#pragma once

class CFamilyViewRegistry;

// Registers how the wall controllers (W3L and H8Q) are shown: their tiles.
void RegisterWallViews(CFamilyViewRegistry& views);
