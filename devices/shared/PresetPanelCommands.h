#pragma once
// The device-level parameter ids (channel -1) that the panels of the PEQ families (eight PEQ bands an input,
// sixteen an output) give the same commands: firmware, identification, the preset list and its buttons, the
// file commands, names, reset, lock and the EQ views. A family adds its own ids (pages, views, its settings)
// beside these, never one of these numbers for something else.

namespace panel_commands {

enum PanelCommand : int {
    kUpgradeFirmware = 11,
    kFlashId = 12,
    kStore = 13,
    kRecall = 14,
    kDelete = 15,
    kRename = 16,      // starts the rename of the selected slot in the list
    kRenameTyped = 17, // the name typed, for the slot in the sub-index
    kPresetList = 18,
    kRecallOptions = 19,
    kChannelName = 21,
    kRoutingWizard = 22,
    kOpenPreset = 24,
    kSavePreset = 25,
    kReset = 26,
    kSaveLibrary = 28,
    kOpenLibrary = 29,
    kCurrentPresetLabel = 31,
    kLock = 32,
    kShowGlobalEQ = 33,
    kForceFlat = 35,
};

// The preset list's sub-index that names its selected row.
constexpr int kListSelection = 100;

} // namespace panel_commands
