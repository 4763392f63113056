#pragma once
// The Q5M family's plug-in: every Q5M model with inputs is played as a whole Q5M device (CEmuQ5M).

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuQ5MFamily();
