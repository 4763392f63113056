#pragma once
// The H8Q family's plug-in: an emulated device of an H8Q model plays a whole H8Q wall controller (CEmuH8Q).

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuH8QFamily();
