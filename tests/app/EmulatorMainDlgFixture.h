#pragma once
// A main dialog test that points the program at an emulator as the README's recipe does: discovery to 127.0.0.1 at
// the emulator's discovery port, connections to its TCP port, and a local port of the test's own. The settings are
// put back at the end.

#include "platform/CNetworkSettings.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/emulator/CEmulator.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <string>

class EmulatorMainDlgTest : public MainDlgTest {
protected:
    ~EmulatorMainDlgTest() override
    {
        m_environment.Restore();
        CNetworkSettings::Reload();
    }

    void PointAt(const CEmulator& emulator)
    {
        boost::asio::io_context io;
        boost::asio::ip::udp::socket local(
            io, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
        m_environment.Set("SONDERA_DISCOVERY_ADDRESS", "127.0.0.1");
        m_environment.Set("SONDERA_ADAPTERS", "127.0.0.1");
        m_environment.Set("SONDERA_DEVICE_PORT", std::to_string(emulator.DiscoveryPort()));
        m_environment.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(emulator.TcpPort()));
        m_environment.Set("SONDERA_LOCAL_PORT", std::to_string(local.local_endpoint().port()));
        CNetworkSettings::Reload();
    }
};
