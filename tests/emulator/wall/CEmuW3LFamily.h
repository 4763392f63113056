/*
 * Declares access to the single W3L family plug-in.
 */
#pragma once

#include "tests/emulator/IEmuFamily.h"

const IEmuFamily& EmuW3LFamily();
