#pragma once
// A processing object the program keeps, in the form the emulated devices keep it: the same values, thresholds
// relative to the object's maximum level. Used only to start an emulated device at the factory settings the
// program's own default code gives, so that the two never hold two copies of those values; the byte layouts stay
// the emulator's own.

#include "tests/emulator/CEmuDspObjects.h"

class CCompressorObj;
class CDEQObj;
class CDelayObj;
class CFilterObj;
class CGEQObj;
class CGainObj;
class CLimiterObj;

EmuGain EmuObjectOf(const CGainObj& gain);
EmuDelay EmuObjectOf(const CDelayObj& delay);
EmuFilter EmuObjectOf(const CFilterObj& filter);
EmuDynamicEq EmuObjectOf(const CDEQObj& band);
EmuCompressor EmuObjectOf(const CCompressorObj& compressor);
EmuLimiter EmuObjectOf(const CLimiterObj& limiter);
EmuGraphicEq EmuObjectOf(const CGEQObj& eq);
