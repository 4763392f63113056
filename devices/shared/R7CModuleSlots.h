#pragma once
// The module records a processor with module slots keeps: what a slot holds from the factory and an emptied one.

class CLibraryModule;

// The module module slot `slot` holds from the factory: "Module <slot + 1>", "Default 1-Way Module", one channel
// "Output <slot + 1>" on output `slot`, "Module notes", file version 0, no password, the words 1, 0, 0, 0, and an
// identifier of 15 zero bytes and slot + 1 (so the slot does not count as empty); gain and delay at their defaults.
void InitDefaultModule(CLibraryModule& module, int slot);
// Empty texts, no channels (every channel byte -1), a nil identifier (an empty slot), zero words, gain and delay
// at their defaults.
void ClearModule(CLibraryModule& module);
