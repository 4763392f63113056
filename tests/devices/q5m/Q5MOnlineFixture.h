#pragma once
// A Q5M device of the model connected to an emulated Q5M on loopback, with helpers to wait for the exchange.

#include "comm/CReceivedFrameInbox.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/ScopedEnvironment.h"

#include <functional>
#include <vector>

inline bool RunUntil(const std::function<bool()>& done)
{
    return CPlatformApp::ProcessEventsUntil(done, 10000);
}

class Q5MOnlineTest : public Q5MTest {
protected:
    Q5MOnlineTest()
    {
        m_emulated = &m_emulator.AddDevice(m_emu.Config(CEmulator::DeviceAddress(0)));
        m_emu.Attach(*m_emulated);
        m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
        CNetworkSettings::Reload();
    }
    ~Q5MOnlineTest() override
    {
        if (m_device)
            m_device->Disconnect();
        CReceivedFrameInbox::Instance().DeliverPending();
        m_env.Restore();
        CNetworkSettings::Reload();
    }

    CQ5MDevice* Connectable(std::int32_t model)
    {
        m_device = Add(model, 0x77);
        m_device->SetAddresses(m_emulated->Address(), "127.0.0.1");
        return m_device;
    }
    bool Settled() { return !m_device->IsBulkReadBusy() && m_device->GetQueue().empty() && !m_device->GetInFlight(); }
    // The device-level commands the emulator read, keep-alives left out.
    std::vector<std::int32_t> ReadCommands() const
    {
        std::vector<std::int32_t> commands;
        for (const auto& event : m_emulated->Events())
            if (!event.sent && event.frame.index == -1 && event.frame.command != DEVCMD_KEEPALIVE)
                commands.push_back(event.frame.command);
        return commands;
    }

    CEmuQ5M m_emu{201, {0x02, 0x51, 0x35, 0x4D, 0x00, 0x77}, "Stage", 3};
    ScopedEnvironment m_env;
    CEmulator m_emulator;
    CEmulatedDevice* m_emulated = nullptr;
    CQ5MDevice* m_device = nullptr;
};
