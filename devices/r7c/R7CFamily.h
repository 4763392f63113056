#pragma once

class CFamilyRegistry;

// Registers the R7C family: its model codes, its device and its traits.
void RegisterR7CFamily(CFamilyRegistry& registry);
