#pragma once
// The X9 family's plug-in: an emulated device of an X9 model plays a whole X9 device (CEmuX9).

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuX9Family();
