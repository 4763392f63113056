#pragma once
// The device-level parameter ids (channel -1) that the panels of the PEQ families (eight PEQ bands an input,
// sixteen an output) give the same commands: firmware, identification, the preset list and its buttons, the
// file commands, names, reset, lock and the EQ views. A family adds its own ids (pages, views, its settings)
// beside these, never one of these numbers for something else.

#include <cstddef>
#include <cstdint>
#include <string>

class CDevice;
class CParamValue;
class IDevicePanel;
class IFamilyHost;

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

// What the shared commands ask of a family's device. UI thread.
class ITarget {
public:
    // The slot the preset list has selected holds a preset, by the family's reading of its stored flags.
    virtual bool IsSelectedPresetStored() const = 0;
    virtual void StoreSelectedPreset() = 0;
    virtual void DeleteSelectedPreset() = 0;
    // The recall button: the selected slot recalled at the device and applied here.
    virtual void RecallSelectedPreset() = 0;
    virtual void RenamePreset(int slot, const std::string& name) = 0;
    virtual void ResetCurrentSettings() = 0;
    virtual void RunLockCommand() = 0;
    // Queues the device name. Takes the device mutex.
    virtual void SendName() = 0;
    // Names channel `channel` (within the device's channels), cut to the family's field, and sends the names.
    virtual void RenameChannel(int channel, const std::string& name) = 0;

protected:
    ~ITarget() = default;
};

// Where the commands act: the device and its host, the family's id of the name field, its channel count, the
// list's selected slot (kept in 0 .. slots - 1), and the panel (null without one) with the page that shows the list.
struct Context {
    CDevice& device;
    IFamilyHost* host;
    int nameId;
    int channels;
    std::int32_t& selectedSlot;
    int slots;
    IDevicePanel* panel;
    int presetsPage;
};

// Runs one of the commands above that every PEQ family answers alike: the preset buttons (a stored slot is
// overwritten or deleted only after the user agreed; rename opens the list's editor on a stored slot while the
// panel shows the list), the list's selection, the device name (kept as KeptDeviceName keeps it, sent,
// and the views that show it refreshed), a channel's name, reset (after the user agreed) and lock. False, with
// nothing done, for any other id, which the family answers itself. UI thread.
bool Run(ITarget& target, const Context& context, const CParamValue& value);

// ---- the page and channel buttons: the panel shows and selects, nothing is sent ----
// A page that decides itself which channels it can show: shown first, the selection bound to its controls after.
void ShowPageKeepingChannel(IDevicePanel& panel, int page);
// A channel button: the channel selected, the current page shown again for it.
void SelectChannelOnPage(IDevicePanel& panel, int channel);

} // namespace panel_commands
