#pragma once

class CFamilyRegistry;

// Registers the R7B family: its model codes, its device and its traits.
void RegisterR7BFamily(CFamilyRegistry& registry);
