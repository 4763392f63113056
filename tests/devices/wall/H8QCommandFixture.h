#pragma once
// An online H8Q in a system model, driven through the system's parameter access as its panel drives it: the
// parameter addresses, the commands, and what the device queued for the controller.

#include "devices/wall/CH8QDevice.h"
#include "devices/wall/H8QParams.h"
#include "tests/devices/shared/DeviceModelFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace h8q_test {

// The H8Q with its connection state and address settable, as a connection would set them.
class TestH8Q : public CH8QDevice {
public:
    using CH8QDevice::CH8QDevice;
    void SetConnected(bool connected) { m_online = connected; }
    void SetIPAddress(const std::string& ip) { m_ipAddress = ip; }
};

inline std::int32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::int32_t(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                        std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24);
}

} // namespace h8q_test

class H8QCommandTest : public DeviceModelFixture<h8q_test::TestH8Q> {
public:
    explicit H8QCommandTest(std::int32_t model = 405) : DeviceModelFixture(model) { device->SetConnected(true); }

    CParamAddress Param(std::int32_t id, std::int32_t sub = 0, std::int32_t extra = 0) const
    {
        return CParamAddress(kKey, -1, 0, id, sub, extra);
    }
    void Command(std::int32_t id, std::int32_t value = 1, std::int32_t sub = 0, std::int32_t extra = 0)
    {
        Set(CParamValue(Param(id, sub, extra), value, PVT_INTEGER));
    }
    void Text(std::int32_t id, const std::string& text) { Set(CParamValue(Param(id), text)); }
    std::int32_t Read(std::int32_t id, std::int32_t sub = 0, std::int32_t extra = 0)
    {
        return Get(Param(id, sub, extra)).GetInt();
    }
    std::vector<std::int32_t> Commands()
    {
        std::vector<std::int32_t> out;
        for (const QueuedDeviceFrame& f : TakeQueue())
            out.push_back(f.command);
        return out;
    }
    // The payload of the only queued frame of the command; empty when there is none or more than one.
    std::vector<std::uint8_t> OnlyPayload(std::int32_t command)
    {
        std::vector<std::vector<std::uint8_t>> found;
        for (const QueuedDeviceFrame& f : TakeQueue())
            if (f.command == command)
                found.push_back(f.payload);
        return found.size() == 1 ? found[0] : std::vector<std::uint8_t>{};
    }
    // `count` pages of the kinds in turn (preset recall first), added as the pane menu adds them; the queue is
    // emptied afterwards.
    void AddPanes(int count, std::vector<std::int32_t> commands = {H8Q_ADD_PRESET_RECALL, H8Q_ADD_GAIN_CHANGE})
    {
        for (int i = 0; i < count; ++i)
            device->AddPage(commands[std::size_t(i) % commands.size()]);
        TakeQueue();
    }
};
