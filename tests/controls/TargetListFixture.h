#pragma once
// The lists and trees of remote-control targets on a panel of a model that holds a wall controller (key 20, to
// which the lists are bound) and DSP devices that name their points: a gain point reads
// "<device> gain <kind>/<channel>/<second index>", a mute point the same with "mute", a preset "<device> preset
// <n>".

#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ValueControlFixture.h"

#include "comm/CDevice.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CMACAddress.h"

#include <functional>
#include <set>
#include <string>

namespace targetfixture {

class LabelDevice : public CDevice {
public:
    LabelDevice(CCore* owner, int32_t key, const std::string& name, const CMACAddress& mac, int inputs, int outputs,
                int networkInputs)
        : CDevice(owner, 9501, key, name, mac), m_inputs(inputs), m_outputs(outputs), m_network(networkInputs)
    {}

    int GetInputCount() const override { return m_inputs; }
    int GetOutputCount() const override { return m_outputs; }
    int GetNetworkInputCount() const override { return m_network; }
    std::string GetGainLabel(int channel, int secondIndex, int kindWord) override
    {
        return Label("gain", channel, secondIndex, kindWord);
    }
    std::string GetMuteLabel(int channel, int secondIndex, int kindWord) override
    {
        return Label("mute", channel, secondIndex, kindWord);
    }
    std::string GetPresetLabel(int preset) override { return GetName() + " preset " + std::to_string(preset); }

private:
    std::string Label(const char* what, int channel, int secondIndex, int kindWord) const
    {
        return GetName() + " " + what + " " + std::to_string(kindWord) + "/" + std::to_string(channel) + "/" +
               std::to_string(secondIndex);
    }

    int m_inputs, m_outputs, m_network;
};

inline CMACAddress Mac(uint8_t last)
{
    return CMACAddress(0x00, 0x1B, 0x22, 0x00, 0x00, last);
}

inline CItemTarget Target(const CMACAddress& mac, int32_t key, int32_t kind, int32_t channel, int32_t second = 0,
                          int32_t state = 0)
{
    CItemTarget t;
    t.mac = mac;
    t.modelCode = 9501;
    t.pointKind = kind;
    t.channel = channel;
    t.secondIndex = second;
    t.state = state;
    t.deviceKey = key;
    return t;
}

// Keeps what it is sent, except the parameters it holds fixed.
class WallDevice : public valuefixture::KeepingDevice {
public:
    using KeepingDevice::KeepingDevice;

    std::set<valuefixture::AddressKey> fixed;
    // Runs when a value arrives, as a family that refreshes its panel from the new value.
    std::function<void()> onSet;

    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        if (!fixed.count(valuefixture::KeyOf(value.GetAddress())))
            KeepingDevice::SetValue(value, sendToDevice, keepUnmerged);
        if (onSet)
            onSet();
        return SetResult::Taken;
    }
};

class TargetListTest : public valuefixture::ValueControlTest {
protected:
    // Keys and MACs of the DSP devices.
    static constexpr int32_t kFront = 11, kSub = 12, kWall = 20;

    TargetListTest() : dpi(96)
    {
        wall = static_cast<WallDevice*>(core.AddDevice(std::make_unique<WallDevice>(&core, kWall), 0, false));
        front = AddLabelDevice(kFront, "Front", Mac(0x11), 4, 8, 0);
        sub = AddLabelDevice(kSub, "Sub", CMACAddress(), 2, 2, 2);
    }

    LabelDevice* AddLabelDevice(int32_t key, const std::string& name, const CMACAddress& mac, int inputs, int outputs,
                                int networkInputs)
    {
        return static_cast<LabelDevice*>(core.AddDevice(
            std::make_unique<LabelDevice>(&core, key, name, mac, inputs, outputs, networkInputs), 0, false));
    }

    // An address of the wall controller that a list is bound to.
    static CParamAddress ListAddress(int32_t paramId = 3) { return CParamAddress(kWall, 0, 4, paramId, 0, 0); }

    WallDevice* wall = nullptr;
    LabelDevice* front = nullptr;
    LabelDevice* sub = nullptr;
    ScopedScreenDpi dpi;
};

} // namespace targetfixture
