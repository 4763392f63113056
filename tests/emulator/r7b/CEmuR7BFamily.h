#pragma once
// The R7B family's plug-in: the storage models (501, 508) keep the remote file they are sent (CEmuRemoteStorage).

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuR7BFamily();
