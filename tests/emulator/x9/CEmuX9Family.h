#pragma once
// The X9 family's plug-in: its devices take part in the rotation of distinct devices and give the default answers
// alone, until the family's own part of the emulator is built.

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuX9Family();
