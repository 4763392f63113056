#pragma once
// A model with its system panels and a main window that records what is posted to it, and devices that
// draw the plain row and tile, count the times their panel was asked for and may know of newer firmware.

#include "tests/core/DeviceSystemFixture.h"

#include "core/CFamilyViews.h"
#include "panels/CDeviceTile.h"
#include "panels/CSystemPanels.h"

#include <algorithm>

inline constexpr FamilyId kPlainFamily{97};

class CPlainDevice : public CValueKeepingDevice {
public:
    CPlainDevice(CCore* owner, int32_t key, const std::string& name)
        : CValueKeepingDevice(owner, 301, key, name, CMACAddress())
    {}
    FamilyId GetFamilyId() const override { return FamilyId(kPlainFamily); }
    void ShowControlPanel() override { ++panelShown; }
    bool IsFirmwareUpdateAvailable() override { return newerFirmware; }
    bool IsChannelOverload(int channel) override { return channel == overloaded; }
    int GetChannelCount() const override { return channels; }

    int panelShown = 0;
    bool newerFirmware = false;
    int overloaded = -1;
    int channels = 4;
};

class PlainDeviceTest : public DeviceSystemTest {
protected:
    PlainDeviceTest()
    {
        CFamilyViewRegistry::Instance().Register(kPlainFamily, CFamilyViews::WithTile(std::make_shared<CDeviceTile>()));
    }
    ~PlainDeviceTest() override { CFamilyViewRegistry::Instance().Unregister(kPlainFamily); }

    // A device appended to the rack.
    CPlainDevice* AddPlain(const std::string& name, CRack* rack)
    {
        const int32_t key = core.GetFileProperties().TakeNextDeviceKey();
        auto* device =
            static_cast<CPlainDevice*>(core.AddDevice(std::make_unique<CPlainDevice>(&core, key, name), 0, false));
        mainRack->RemoveDevice(device);
        rack->AddDevice(device);
        return device;
    }

    std::vector<std::string> Names(const CRack* rack) const
    {
        std::vector<std::string> names;
        for (const CDevice* d : rack->GetDevices())
            names.push_back(d->GetName());
        return names;
    }

    // Whether the message was posted since the last call (all of them are taken).
    bool Posted(UINT message)
    {
        const auto messages = window.TakeMessages();
        return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m.id == message; });
    }

    CSystemPanels& panels = CSystemPanels::Of(core);
};
