#pragma once
// The fixture of a test run on a device of each family: the family's device, as the emulator's --device option
// plays it (the parameter's `device` names it), found by discovery into an empty system; GoOnline takes the system
// online as the user does and answers the device once it was found, connected and read.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuDeviceChoice.h"

#include <gtest/gtest.h>

template <class Param>
class DiscoveredFamilyTest : public ::testing::TestWithParam<Param> {
protected:
    DiscoveredFamilyTest()
    {
        config = EmuChosenDevice(EmuParseDeviceChoice(this->GetParam().device), 0);
        online.emulator.AddFamilyDevice(config);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~DiscoveredFamilyTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    // Null when the device was never found and read.
    CDevice* GoOnline() { return online.GoOnline(core, CMACAddress(config.infoRecord.data() + 8 + 52)); }

    CEmuDeviceConfig config;
    FamilyOnline online;
    CCore core;
    RecordingWindow window;
};
