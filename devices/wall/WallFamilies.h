#pragma once

class CFamilyRegistry;

// Registers the two wall-controller families, W3L and H8Q: their model codes,
// their devices and their traits.
void RegisterWallFamilies(CFamilyRegistry& registry);
