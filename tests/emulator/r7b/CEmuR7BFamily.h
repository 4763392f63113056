#pragma once
// The R7B family's plug-in: a whole R7B device (CEmuR7BDevice) with the remote-file storage of models 501 and 508.

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuR7BFamily();
