#pragma once
// A program with its main window, and one emulated device of a DSP family holding its held settings, found through
// discovery: what the online tests of one family's held device share. Going offline and letting the window go are
// done when it ends.

#include "core/CCore.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <string>

class CDevice;
class CEmulatedDevice;

namespace held_settings {

class HeldOnline {
public:
    explicit HeldOnline(const std::string& familyName);
    ~HeldOnline();
    HeldOnline(const HeldOnline&) = delete;
    HeldOnline& operator=(const HeldOnline&) = delete;

    // Goes online with the device and waits until its stored presets are read and the program is idle; null when
    // any of that failed.
    CDevice* GoOnlineAndRead();

    const HeldFamily& family;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
};

} // namespace held_settings
