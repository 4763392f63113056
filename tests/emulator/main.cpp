// sondera-emulator: plays devices on loopback addresses until interrupted, for trying the program by hand.
//   sondera-emulator [--devices N] [--tcp-port P] [--discovery-port P] [--info HEX]
// Device n listens at 127.0.0.(n + 2). Point the program at it with SONDERA_DISCOVERY_ADDRESS=127.0.0.1,
// SONDERA_ADAPTERS=127.0.0.1, SONDERA_DEVICE_PORT and SONDERA_DEVICE_TCP_PORT set to the ports printed.

#include "tests/emulator/CEmulator.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
std::vector<uint8_t> ParseHex(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

int Usage() {
    std::fprintf(stderr, "usage: sondera-emulator [--devices N] [--tcp-port P] [--discovery-port P] [--info HEX]\n");
    return 2;
}
}

int main(int argc, char** argv) {
    int devices = 1;
    int tcpPort = 7077;
    int discoveryPort = 7076;
    std::vector<uint8_t> info;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (i + 1 >= argc)
                return Usage();
            const std::string value = argv[++i];
            if (arg == "--devices")
                devices = std::stoi(value);
            else if (arg == "--tcp-port")
                tcpPort = std::stoi(value);
            else if (arg == "--discovery-port")
                discoveryPort = std::stoi(value);
            else if (arg == "--info")
                info = ParseHex(value);
            else
                return Usage();
        }
        if (devices < 1 || devices > 253 || tcpPort < 0 || tcpPort > 65535 || discoveryPort < 0
            || discoveryPort > 65535)
            return Usage();

        CEmulator emulator{uint16_t(tcpPort), uint16_t(discoveryPort)};
        for (int n = 0; n < devices; ++n) {
            CEmuDeviceConfig config;
            config.address = CEmulator::DeviceAddress(n);
            config.infoRecord = info;
            emulator.AddDevice(config);
        }
        std::printf("%d device(s) from %s, TCP port %u, discovery on 127.0.0.1:%u\n", devices,
                    CEmulator::DeviceAddress(0).c_str(), unsigned(emulator.TcpPort()),
                    unsigned(emulator.DiscoveryPort()));
        std::fflush(stdout);

        boost::asio::io_context signals;
        boost::asio::signal_set stop(signals, SIGINT, SIGTERM);
        stop.async_wait([](const boost::system::error_code&, int) {});
        signals.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sondera-emulator: %s\n", error.what());
        return 1;
    }
    return 0;
}
