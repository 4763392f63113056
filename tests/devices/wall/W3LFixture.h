#pragma once
// A system model holding one online W3L (and whatever a test adds), the bytes of W3L records written from the
// documented layouts, and helpers that read the device's waiting messages.

#include "devices/wall/CW3LDevice.h"
#include "tests/devices/shared/DeviceModelFixture.h"
#include "tests/devices/shared/LayoutBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace w3l_test {

// The W3L with the connection's mode settable, as Connect would store it.
class TestW3L : public CW3LDevice {
public:
    using CW3LDevice::CW3LDevice;
    void SetConnectMode(int mode) { m_connectMode = mode; }
    void SetIPAddress(const std::string& ip) { m_ipAddress = ip; }
    void SetConnected(bool connected) { m_online = connected; }
};

using Bytes = LayoutBytes;

// The MAC addresses the W3L tests give their devices: 02:10:20:30:40 and the last byte.
inline std::vector<std::uint8_t> TestMac(std::uint8_t last)
{
    return {0x02, 0x10, 0x20, 0x30, 0x40, last};
}

inline CMACAddress Mac(std::uint8_t last)
{
    return CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, last);
}

inline CItemTarget Target(std::uint8_t macLast, std::int32_t model, std::int32_t kind, std::int32_t channel,
                          std::int32_t input, std::int32_t state, std::int32_t key = 0)
{
    CItemTarget t;
    t.mac = macLast == 0 ? CMACAddress() : Mac(macLast);
    t.modelCode = model;
    t.pointKind = kind;
    t.channel = channel;
    t.secondIndex = input;
    t.state = state;
    t.deviceKey = key;
    return t;
}

inline std::int32_t IntAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::int32_t(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                        std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24);
}

// Every field of two pages of the same kind.
void ExpectSamePage(const CW3LItemData& a, const CW3LItemData& b);

} // namespace w3l_test

class W3LTest : public DeviceModelFixture<w3l_test::TestW3L> {
public:
    W3LTest() : DeviceModelFixture(401) {}

    std::vector<std::int32_t> Commands()
    {
        std::vector<std::int32_t> out;
        for (const QueuedDeviceFrame& f : TakeQueue())
            out.push_back(f.command);
        return out;
    }
};
