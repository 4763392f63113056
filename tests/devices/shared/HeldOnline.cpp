/*
 * Builds the fixture in a fixed order: the emulated device is added and given its family's held
 * settings before discovery finds it, and only then does the program get its window and an empty
 * system.
 */
#include "tests/devices/shared/HeldOnline.h"

#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/CEmulator.h"

namespace held_settings {

HeldOnline::HeldOnline(const std::string& familyName) : family(HeldFamilyNamed(familyName))
{
    emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
    family.hold(online.emulator, *emulated);
    online.FindThroughDiscovery();
    core.SetMainWindow(&window);
    core.NewSystem(false);
}

HeldOnline::~HeldOnline()
{
    online.GoOffline(core);
    window.Take();
    core.SetMainWindow(nullptr);
}

CDevice* HeldOnline::GoOnlineAndRead()
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    // Short-circuits: a null device skips the wait for the presets, and a failed wait skips
    // settling, so any failing step yields null.
    if (device == nullptr || !FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }) || !online.Settle())
        return nullptr;
    return device;
}

} // namespace held_settings
