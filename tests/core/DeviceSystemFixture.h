#pragma once
// A system model with one rack and a main window that records what the model
// posts, for the device registry and undo tests.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CRack.h"
#include "platform/CWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class RecordingMainWindow : public CWindow {
public:
    struct Message {
        UINT id;
        WPARAM wParam;
        friend bool operator==(const Message&, const Message&) = default;
    };

    // Delivers what was posted so far and hands it over.
    std::vector<Message> TakeMessages()
    {
        DrainPostedMessages();
        std::vector<Message> taken;
        taken.swap(m_received);
        return taken;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        m_received.push_back({message, wParam});
        return 0;
    }

private:
    std::vector<Message> m_received;
};

// A device that keeps the values routed to it, so value changes can be seen.
class CValueKeepingDevice : public CDevice {
public:
    using CDevice::CDevice;

    SetResult SetValue(const CParamValue& value, bool, bool) override
    {
        m_values[Key(value.GetAddress())] = value;
        return SetResult::Taken;
    }
    CParamValue GetValue(const CParamAddress& address) override
    {
        auto it = m_values.find(Key(address));
        if (it != m_values.end())
            return it->second;
        // Every parameter of the device answers; unset ones are 0.
        return CParamValue(address, 0);
    }
    bool IsParamEditable(const CParamAddress&) override { return true; }

private:
    using AddressKey = std::tuple<int, int, int, int, int, int>;
    static AddressKey Key(const CParamAddress& a)
    {
        return {a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), a.GetParamId(), a.GetSubIndex(), a.GetExtra()};
    }
    std::map<AddressKey, CParamValue> m_values;
};

class DeviceSystemTest : public ::testing::Test {
protected:
    DeviceSystemTest()
    {
        // A new model holds the one rack of an empty system.
        mainRack = core.GetRacks().front();
        core.SetMainWindow(&window);
    }
    ~DeviceSystemTest() override { core.SetMainWindow(nullptr); }

    // Creates a device by model code and adds it with an undo record.
    CDevice* AddNew(std::int32_t modelCode) { return core.AddDevice(core.CreateDevice(modelCode, 0, "", ""), 0, true); }

    // A new rack, appended behind the others.
    CRack* AddRack(const std::string& name)
    {
        auto rack = std::make_unique<CRack>(&core);
        rack->SetName(name);
        CRack* raw = rack.get();
        core.AddRack(std::move(rack));
        return raw;
    }

    std::vector<std::int32_t> DeviceKeys() const
    {
        std::vector<std::int32_t> keys;
        for (const CDevice* d : core.GetDevices())
            keys.push_back(d->GetKey());
        return keys;
    }
    std::vector<std::int32_t> RackKeys(const CRack* rack) const
    {
        std::vector<std::int32_t> keys;
        for (const CDevice* d : rack->GetDevices())
            keys.push_back(d->GetKey());
        return keys;
    }

    CCore core;
    RecordingMainWindow window;
    CRack* mainRack = nullptr;
};
