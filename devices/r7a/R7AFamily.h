#pragma once

class CFamilyRegistry;

// Registers the R7A family: its model codes, its device and its traits.
void RegisterR7AFamily(CFamilyRegistry& registry);
