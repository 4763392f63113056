#pragma once

class CFamilyRegistry;

// Registers the ZKN52 family: its model codes, its device and its traits.
void RegisterZKN52Family(CFamilyRegistry& registry);
