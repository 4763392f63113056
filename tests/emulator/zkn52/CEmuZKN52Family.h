#pragma once

#include "tests/emulator/IEmuFamily.h"

// The ZKN52 family's part of the emulator.
const IEmuFamily& EmuZKN52Family();
