#include "tests/emulator/CEmuFamilyRegistry.h"

#include "tests/emulator/q5m/CEmuQ5MFamily.h"
#include "tests/emulator/r7a/CEmuR7AFamily.h"
#include "tests/emulator/r7b/CEmuR7BFamily.h"
#include "tests/emulator/r7c/CEmuR7CFamily.h"
#include "tests/emulator/wall/CEmuH8QFamily.h"
#include "tests/emulator/wall/CEmuW3LFamily.h"
#include "tests/emulator/x9/CEmuX9Family.h"
#include "tests/emulator/zkn52/CEmuZKN52Family.h"

#include <algorithm>

const std::vector<const IEmuFamily*>& CEmuFamilyRegistry::Families()
{
    // One line per family. Listed here rather than registered by static objects of their own files: the
    // emulator is a static library, and a linker leaves out an object file that nothing refers to.
    static const std::vector<const IEmuFamily*> families = {
        &EmuR7AFamily(),   &EmuQ5MFamily(), &EmuX9Family(),  &EmuR7BFamily(),
        &EmuZKN52Family(), &EmuW3LFamily(), &EmuH8QFamily(), &EmuR7CFamily(),
    };
    return families;
}

const IEmuFamily* CEmuFamilyRegistry::Find(int32_t modelCode)
{
    for (const IEmuFamily* family : Families())
        if (family->Plays(modelCode))
            return family;
    return nullptr;
}

std::vector<const IEmuFamily*> CEmuFamilyRegistry::Rotation()
{
    std::vector<const IEmuFamily*> rotation;
    for (const IEmuFamily* family : Families())
        if (family->DistinctModel())
            rotation.push_back(family);
    std::stable_sort(rotation.begin(), rotation.end(),
                     [](const IEmuFamily* a, const IEmuFamily* b) { return a->RotationPlace() < b->RotationPlace(); });
    return rotation;
}
