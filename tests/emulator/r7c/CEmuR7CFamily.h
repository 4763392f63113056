#pragma once
// The R7C family's plug-in: a whole R7C device (CEmuR7CDevice) with its firmware transfer.

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuR7CFamily();
