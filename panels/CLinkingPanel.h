#pragma once

#include "controls/CBaseControlPanel.h"
#include "panels/CLinkRows.h"

#include <cstdint>
#include <array>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CDevice;
class CDeviceListControl;
class CChannelListControl;
class CLink;
class CLinkListControl;

// The linking manager: the links, their members and the devices and channels that can join.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CLinkingPanel : public CBaseControlPanel {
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

    // The controls, for tests and screenshots.
    CLinkListControl* GetLinkList() const { return m_linkList; }
    CDeviceListControl* GetInLinkDeviceList() const { return m_inLinkDeviceList; }
    CDeviceListControl* GetAvailableDeviceList() const { return m_availableDeviceList; }
    CChannelListControl* GetInLinkChannelList() const { return m_inLinkChannelList; }
    CChannelListControl* GetAvailableChannelList() const { return m_availableChannelList; }

    // CBaseControlPanel
    std::string GetTitle() const override;
    void DrawBackground(const CIntRect* rect) override;
    void Layout(const CIntRect* client) override;
    // Rebuilds the lists: devices added while the panel was not shown appear.
    void OnRefresh() override;

private:
    // Shows the lists and arrows of one kind of link and hides the other's.
    void ShowMemberLists(bool devices, bool channels);

    // The link that the model's selection names, null when none.
    CLink* GetSelectedLink() const;

    CLinkDeviceRows m_inLinkDevices;
    CLinkDeviceRows m_availableDevices;
    CLinkChannelRows m_inLinkChannels;
    CLinkChannelRows m_availableChannels;

    // Owned by the panel's control group, in the order they were added.
    CButtonControl* m_addDeviceLink = nullptr;
    CButtonControl* m_addChannelLink = nullptr;
    CButtonControl* m_deleteLink = nullptr;
    CLinkListControl* m_linkList = nullptr;
    CCheckBoxControl* m_linkAll = nullptr;
    CCheckBoxControl* m_linkAllExcept = nullptr;
    std::array<CCheckBoxControl*, 12> m_classBoxes{};
    CDeviceListControl* m_inLinkDeviceList = nullptr;
    CDeviceListControl* m_availableDeviceList = nullptr;
    CChannelListControl* m_inLinkChannelList = nullptr;
    CChannelListControl* m_availableChannelList = nullptr;
    CButtonControl* m_addDevice = nullptr;
    CButtonControl* m_removeDevice = nullptr;
    CButtonControl* m_addChannel = nullptr;
    CButtonControl* m_removeChannel = nullptr;
};
