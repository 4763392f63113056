#pragma once
// What the sondera-emulator program is asked to play: the devices named one by one with --device, and its help
// text. Kept in the emulator library so that the tests play exactly what the program would.

#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <cstdint>
#include <string>
#include <vector>

// One device asked for with --device FAMILY[:MODEL[:RATE]].
struct CEmuDeviceChoice {
    const IEmuFamily* family = nullptr;
    int32_t model = 0;      // the family's first model when not given
    int32_t sampleRate = 0; // 0 keeps the family's
};

// The model codes the family plays, lowest first.
std::vector<int32_t> EmuFamilyModels(const IEmuFamily& family);
// Reads FAMILY[:MODEL[:RATE]] (family by name, any case); throws std::invalid_argument naming what is wrong.
CEmuDeviceChoice EmuParseDeviceChoice(const std::string& text);
// The n-th device of a run: the chosen family's device at CEmulator::DeviceAddress(n), starting at the family's
// factory settings.
CEmuDeviceConfig EmuChosenDevice(const CEmuDeviceChoice& choice, int n);
// The program's --help text.
std::string EmuHelp();
