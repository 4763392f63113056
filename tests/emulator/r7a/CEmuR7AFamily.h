#pragma once
// The R7A family's plug-in: every R7A model is played as a whole R7A processor (CEmuR7ADevice).

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuR7AFamily();
