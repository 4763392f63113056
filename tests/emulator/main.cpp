// sondera-emulator: plays devices on loopback addresses until interrupted, for trying the program by hand.

#include "tests/emulator/CEmuQ5M.h"
#include "tests/emulator/CEmuR7ADevice.h"
#include "tests/emulator/CEmuRemoteStorage.h"
#include "tests/emulator/CEmulator.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char kHelp[] =
    R"help(usage: sondera-emulator [--devices N] [--tcp-port P] [--discovery-port P] [--info HEX] [--help]

Plays N devices (1 to 253, default 1) on loopback until interrupted. Device n (from 0) lives at 127.0.0.(n + 2):
it answers discovery requests sent to 127.0.0.1 at the discovery port from a UDP socket on its own address, and
accepts TCP connections on its own address at the TCP port.

Options:
  --devices N          how many devices to play
  --tcp-port P         the devices' TCP port (default 7077; 0 picks a free one)
  --discovery-port P   the UDP port discovery requests are received on (default 7076; 0 picks a free one)
  --info HEX           the payload every device answers the information request (104) with, as hex digits,
                       instead of the distinct devices below
  --help               this text

Without --info the devices are distinct: the families R7A (model 301), Q5M (201), X9 (203) and R7B (501) in
turn, device n with the MAC 02:53:4E:44:00:(n + 2) and the name "<family> (n + 1)". Each answers 104 with:
  payload offset 0    int32   model code
  payload offset 4    4 bytes not read
  payload offset 8    the family's record: 84 bytes (R7A, Q5M, X9) or 132 bytes (R7B)
    record 0           50 bytes  name, zero-padded
    record 52          6 bytes   MAC address (payload offset 60, where discovery reads it)
    record 60          int32     firmware version (10000100 = 1.0.0.100)
    record 64          int32     sample rate, 96000 (R7B: also record 68)
    record 82 / 86     byte      status, 0x40 (84-byte / 132-byte record)
All integers are little-endian. Every other request is acknowledged with its own header and a 4-byte 0;
keep-alives (1066) are answered with the value 2222.

A device whose model code is an R7A model (235, 240, 241, 301-306, 311-318, 320-322) plays a whole R7A
device in its factory state: it answers the information, preset-list, preset-header, preset-data, FIR and
channel requests from its own settings, keeps what the program sends it (name, headers, parameter blocks,
FIR configuration, single-object changes, stored presets) and answers polls (111) with silent levels.

A device whose model code is a Q5M model with inputs (201, 202, 204, 206, 207, 209-211, 213-218, 220-222, 224,
225, 228, 230-233, 236, 237, 239, 242, 243) plays a whole Q5M device with three stored presets: it answers the
information, channel, preset-list, preset-header and preset-data requests from its own settings, keeps the
name, headers and parameter blocks the program sends and answers polls (111) with silent levels.

A storage device (model 501 or 508) keeps the remote file it is sent (158 size, 159 chunks of 1024 bytes, 160 end,
176 info image) and hands it back (161 info image, 162 chunks), for as long as the emulator runs.

Point the program at it with SONDERA_DISCOVERY_ADDRESS=127.0.0.1 SONDERA_ADAPTERS=127.0.0.1, and
SONDERA_DEVICE_PORT and SONDERA_DEVICE_TCP_PORT set to the ports printed at start.
)help";

std::vector<uint8_t> ParseHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

int Usage()
{
    std::fprintf(stderr, "usage: sondera-emulator [--devices N] [--tcp-port P] [--discovery-port P] [--info HEX] "
                         "[--help]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int devices = 1;
    int tcpPort = 7077;
    int discoveryPort = 7076;
    std::vector<uint8_t> info;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") {
                std::fputs(kHelp, stdout);
                return 0;
            }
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
        if (devices < 1 || devices > 253 || tcpPort < 0 || tcpPort > 65535 || discoveryPort < 0 ||
            discoveryPort > 65535)
            return Usage();

        CEmulator emulator{uint16_t(tcpPort), uint16_t(discoveryPort)};
        std::vector<std::unique_ptr<CEmuR7ADevice>> r7aDevices;
        std::vector<std::unique_ptr<CEmuQ5M>> q5mDevices;
        for (int n = 0; n < devices; ++n) {
            CEmuDeviceConfig config = CEmulator::DistinctDevice(n);
            if (!info.empty())
                config.infoRecord = info;
            auto& device = emulator.AddDevice(config);
            const int32_t model = config.infoRecord.size() >= 4 ? EmuGetInt32(config.infoRecord.data()) : 0;
            if (CEmuR7ADevice::IsR7AModel(model)) {
                r7aDevices.push_back(std::make_unique<CEmuR7ADevice>(config.infoRecord));
                r7aDevices.back()->Attach(device);
            } else if (config.infoRecord.size() >= 8 + 84 && CEmuQ5M::IsQ5MModel(model)) {
                const uint8_t* record = config.infoRecord.data() + 8;
                std::array<uint8_t, 6> mac{};
                std::copy_n(record + 52, 6, mac.begin());
                const std::string name(reinterpret_cast<const char*>(record),
                                       strnlen(reinterpret_cast<const char*>(record), 50));
                q5mDevices.push_back(std::make_unique<CEmuQ5M>(model, mac, name));
                q5mDevices.back()->Attach(device);
            }
            // The storage models keep the remote file they are sent and hand it back.
            if (model == 501 || model == 508)
                device.SetRequestHandler(CEmuRemoteStorage().Handler());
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
