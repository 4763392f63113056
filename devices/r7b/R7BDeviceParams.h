#pragma once
// The device-level parameter ids of an R7B (channel -1): the panel's buttons, fields and lists that the device
// reads and answers, and the parameters of the gain block its commands set.

#include "devices/shared/PresetPanelCommands.h"

// The ids every PEQ family's panel shares; the family's own follow.
using namespace panel_commands;

enum R7BDeviceParam : int {
    kEQPage = 2,
    kDEQPage = 3,
    kSystemPage = 7,
    kChannelButton = 9,
    kName = 10,
    kTextField = 23,
    // Pressed, the firmware upgrade again; read, the channels linked with the selected one.
    kUpgradeFirmwareToo = 30,
    kLinkedChannels = 30,
    kGpioFunction = 36,
    kNetworkFailover = 38,
    kRoutingSource = 40,
    kRoutingKind = 41,
    kGpioPreset = 42,
    kModuleLibrary = 43,
    kModuleLibraryEntry = 44,
    kAdvanced = 45,
    kDhcp = 46,
    kIpAddress = 47,
    kPrefix = 48,
    kApplyIp = 49,
};

// The mute of a gain block.
constexpr int kMuteParam = 1;
