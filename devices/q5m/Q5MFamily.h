#pragma once

class CFamilyRegistry;

// Registers the Q5M family: its model codes, its device and its traits.
void RegisterQ5MFamily(CFamilyRegistry& registry);
