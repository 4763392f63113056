#pragma once
// A family's device whose online flag a test sets, with no connection behind it: for the tests of what a device,
// its tile or its panel shows online and offline.

template <class Device>
class SwitchableDevice : public Device {
public:
    using Device::Device;
    void SetOnline(bool online) { this->m_online = online; }
};
