#pragma once

#include <cstdint>

class CBaseControlPanel;
class CDevice;
class CItemTarget;
class CMACAddress;
class CPresetTarget;
class CRack;

// The system panels, each named for the model.
enum class SystemPanel {
    Layout,
    Monitor,
    Linking,
    Snapshots,
    RemoteFile,
    Toolbar,
    Sidebar,
    SystemView,
};

// The editor lists of the remote-file panel, for the selected item of their kind.
enum class RemoteEditorList {
    PresetsRecalled,  // "Presets Recalled": the preset-recall item's targets
    PresetsAvailable, // "Presets Available"
    OutputsAvailable, // the outputs a source-select item may switch
    States,           // the source-select item's states
    SourcesAvailable, // the sources a state may take
    StateSources,     // the selected state's sources
    MetersVisible,    // "Meters Visible": the meters item's targets
    MetersAvailable,  // "Meters Available"
};

// The system panels as the model drives them. The user interface makes them
// for each model (IUserInterface::CreateSystemPanels) and the model owns
// them; the model never calls a panel itself, only what is declared here.
// UI thread only.
class ISystemPanels {
public:
    virtual ~ISystemPanels() = default;

    // The panel, for the right pane and to compare with; never null. The
    // model does not call it.
    virtual CBaseControlPanel* Get(SystemPanel which) const = 0;

    // ---- sidebar ----
    // Index of the current device in the model's device list, clamped to the
    // count - 1 (-1 with no devices).
    virtual std::int32_t GetCurrentDeviceIndex() const = 0;
    virtual void SetCurrentDeviceIndex(std::int32_t index) = 0;
    // The rack that holds the current device; null when there is no device.
    virtual CRack* GetCurrentRack() const = 0;

    // ---- linking panel ----
    // Rebuilds the device and channel lists from the selected link.
    virtual void RefreshLinkLists() = 0;
    // Adds the selected available device (channel) to the selected link.
    virtual void AddSelectedDeviceToLink() = 0;
    virtual void AddSelectedChannelToLink() = 0;
    // The selected row of the in-link device (channel) list when it shows a
    // device; -1 when there is none.
    virtual std::int32_t GetSelectedInLinkRow(bool channelList) const = 0;

    // ---- remote-file panel ----
    virtual void RefreshRemoteFilePanel() = 0;
    // Drops the gain targets that refer to the device.
    virtual void RemoveDeviceGainTargets(const CDevice* device) = 0;
    // The selected row of an editor list, -1 when it has no selection.
    virtual std::int32_t GetRemoteListSelection(RemoteEditorList list) const = 0;
    // The entry selected in "Presets Available"; false when none is.
    virtual bool GetSelectedAvailablePreset(CPresetTarget& out) const = 0;
    // The point selected in an available list (outputs, sources, meters);
    // false when none is or the list holds no points.
    virtual bool GetSelectedAvailablePoint(RemoteEditorList list, CItemTarget& out) const = 0;
    // Refill the editor lists of the selected item of the kind named.
    virtual void FillPresetRecallLists() = 0;
    virtual void FillSourceSelectLists() = 0;
    virtual void FillMetersLists() = 0;
    // Edit the selected gain-change (source-select) item from the panel's
    // own lists, then refill them.
    virtual void AddSelectedGain() = 0;
    virtual void RemoveSelectedGain() = 0;
    virtual void RemoveSelectedOutput() = 0;
    virtual void AddSourceSelectState() = 0;
    // Index of the selected control item of the current page; -1 when the
    // control list is empty.
    virtual std::int32_t GetSelectedControlIndex() const = 0;

    // ---- system view ----
    // Drops the drawn objects of the device.
    virtual void RemoveDeviceObjects(std::int32_t deviceKey) = 0;
    // A module object of the device was switched on (off): its box appears (goes). The MAC is not used.
    virtual void AddModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t objectIndex) = 0;
    virtual void RemoveModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t objectIndex) = 0;
};
