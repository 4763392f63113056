#pragma once
// The device-level parameter ids of an R7B (channel -1): the panel's buttons, fields and lists that the device
// reads and answers, and the parameters of the gain block its commands set.

enum R7BDeviceParam : int {
    kEQPage = 2,
    kDEQPage = 3,
    kSystemPage = 7,
    kChannelButton = 9,
    kName = 10,
    kUpgradeFirmware = 11,
    kFlashId = 12,
    kStore = 13,
    kRecall = 14,
    kDelete = 15,
    kRename = 16,
    kRenameTyped = 17,
    kPresetList = 18,
    kRecallFlags = 19,
    kChannelName = 21,
    kRoutingWizard = 22,
    kTextField = 23,
    kOpenPreset = 24,
    kSavePreset = 25,
    kReset = 26,
    kSaveLibrary = 28,
    kOpenLibrary = 29,
    // Pressed, the firmware upgrade again; read, the channels linked with the selected one.
    kUpgradeFirmwareToo = 30,
    kLinkedChannels = 30,
    kCurrentPresetName = 31,
    kLock = 32,
    kShowGlobalEQ = 33,
    kForceFlat = 35,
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

// The preset list's sub-index that names its selected row.
constexpr int kListSelection = 100;
// The mute of a gain block.
constexpr int kMuteParam = 1;
