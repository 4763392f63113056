#pragma once

class CFamilyRegistry;

// Registers the X9 family: its model codes, its device and its traits.
void RegisterX9Family(CFamilyRegistry& registry);
