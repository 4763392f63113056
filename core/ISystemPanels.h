#pragma once

#include <cstdint>

class CBaseControlPanel;
class CDevice;
class CMACAddress;
class CRack;

// The system panels, each named for the model.
enum class SystemPanel
{
    Layout,
    Monitor,
    Linking,
    Snapshots,
    RemoteFile,
    Toolbar,
    Sidebar,
    SystemView,
};

// The system panels as the model drives them. The user interface makes them
// for each model (IUserInterface::CreateSystemPanels) and the model owns
// them; the model never calls a panel itself, only what is declared here.
// UI thread only.
class ISystemPanels
{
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

    // ---- system view ----
    // Drops the drawn objects of the device.
    virtual void RemoveDeviceObjects(std::int32_t deviceKey) = 0;
    // A module object of the device was switched on (off): its box appears (goes). The MAC is not used.
    virtual void AddModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t objectIndex) = 0;
    virtual void RemoveModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t objectIndex) = 0;
};
