#pragma once
// The families the emulator plays, each a plug-in of its own folder (see IEmuFamily). The emulator and the
// sondera-emulator program ask it which family plays a model and which families make up the rotation of distinct
// devices, instead of naming families themselves.

#include "tests/emulator/IEmuFamily.h"

#include <cstdint>
#include <vector>

class CEmuFamilyRegistry {
public:
    // Every family, in the order they are listed.
    static const std::vector<const IEmuFamily*>& Families();
    // The family that plays the model, or nullptr: the device then gives only the default answers.
    static const IEmuFamily* Find(int32_t modelCode);
    // The families that take part in the rotation of distinct devices, by their place in it.
    static std::vector<const IEmuFamily*> Rotation();
};
