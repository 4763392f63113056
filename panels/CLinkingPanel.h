#pragma once

#include "controls/CBaseControlPanel.h"

#include <cstdint>
#include <vector>

class CDevice;
class CLink;

// Rows of one of the panel's device lists: one device per row, and the
// selected row. In the in-link list a row stands for the member with the same
// index; a null row is a member whose device is not in the system.
struct CLinkDeviceRows {
    std::vector<CDevice*> devices;
    int32_t selected = 0;
};

// Rows of one of the panel's channel lists: a device and a channel index per
// row, in two parallel vectors, and the selected row.
struct CLinkChannelRows {
    std::vector<CDevice*> devices;
    std::vector<int32_t> channels;
    int32_t selected = 0;
};

// The linking manager: the links, their members and the devices and channels that can join.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CLinkingPanel : public CBaseControlPanel
{
public:
    explicit CLinkingPanel(CCore* owner);
    ~CLinkingPanel() override;

    // Rebuilds the in-link and available lists from the model's links and
    // selected link; a selection beyond the new rows falls back to row 0.
    // Changes no link.
    void RefreshLists();

    // Adds the device of the selected available-device row to the selected
    // link. A locked device is refused with a warning; joining a link that
    // has members asks first and copies the first member's settings to the
    // device. Does nothing without a selected row or link.
    void AddDeviceToLink();
    // The same for the selected available (device, channel) row of a channel link.
    void AddChannelToLink();
    // The second halves of the two above, after the user agreed: the chosen
    // device takes the first member's settings (the link's class mask
    // applies), joins the link, and the lists are rebuilt.
    void CopyAndAddDevice();
    void CopyAndAddChannel();

    // Whether some device link of the model holds the device.
    static bool IsDeviceInDeviceLink(const CDevice* device);
    // Whether some channel link of the model holds that channel of the device.
    static bool IsChannelInChannelLink(const CDevice* device, int32_t channel);
    // Whether the channel may join the link: always for no link or an empty
    // one; otherwise only a device of the first member's family (never family
    // 4), and an input for a link of inputs, an output for one of outputs.
    static bool IsChannelCompatible(const CDevice* device, uint32_t channel, const CLink* link);

    CLinkDeviceRows& GetInLinkDevices() { return m_inLinkDevices; }
    CLinkDeviceRows& GetAvailableDevices() { return m_availableDevices; }
    CLinkChannelRows& GetInLinkChannels() { return m_inLinkChannels; }
    CLinkChannelRows& GetAvailableChannels() { return m_availableChannels; }

    // CBaseControlPanel
    std::string GetTitle() const override;

private:
    // The link that the model's selection names, null when none.
    CLink* GetSelectedLink() const;

    CLinkDeviceRows m_inLinkDevices;
    CLinkDeviceRows m_availableDevices;
    CLinkChannelRows m_inLinkChannels;
    CLinkChannelRows m_availableChannels;
};
