// sondera-emulator: plays devices on loopback addresses until interrupted, for trying the program by hand.

#include "tests/emulator/CEmuFamilyRegistry.h"
#include "tests/emulator/CEmulator.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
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

)help";

const char kRecord[] =
    R"help(, device n with the MAC 02:53:4E:44:00:(n + 2) and the name "<family> (n + 1)". Each answers 104 with:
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
)help";

const char kPointing[] = R"help(
Point the program at it with SONDERA_DISCOVERY_ADDRESS=127.0.0.1 SONDERA_ADAPTERS=127.0.0.1, and
SONDERA_DEVICE_PORT and SONDERA_DEVICE_TCP_PORT set to the ports printed at start.
)help";

// The help text: the options, the rotation of distinct devices and what each family's devices do, as the
// registry's families say.
std::string Help()
{
    std::string help = kUsage;
    help += "Without --info the devices are distinct: the families ";
    const std::vector<const IEmuFamily*> rotation = CEmuFamilyRegistry::Rotation();
    for (size_t i = 0; i < rotation.size(); ++i) {
        if (i > 0)
            help += i + 1 == rotation.size() ? " and " : ", ";
        help +=
            rotation[i]->Name() + (i == 0 ? " (model " : " (") + std::to_string(*rotation[i]->DistinctModel()) + ")";
    }
    help += " in\nturn";
    help += kRecord;
    for (const IEmuFamily* family : CEmuFamilyRegistry::Families())
        if (const std::string paragraph = family->Help(); !paragraph.empty())
            help += "\n" + paragraph;
    help += kPointing;
    return help;
}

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
                std::fputs(Help().c_str(), stdout);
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

        // Blocked before the emulator starts its thread, so that the thread inherits the mask and the signals wait
        // for the sigwait below instead of ending the process.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

        CEmulator emulator{uint16_t(tcpPort), uint16_t(discoveryPort)};
        for (int n = 0; n < devices; ++n) {
            CEmuDeviceConfig config = CEmulator::DistinctDevice(n);
            if (!info.empty())
                config.infoRecord = info;
            emulator.AddFamilyDevice(config);
        }
        std::printf("%d device(s) from %s, TCP port %u, discovery on 127.0.0.1:%u\n", devices,
                    CEmulator::DeviceAddress(0).c_str(), unsigned(emulator.TcpPort()),
                    unsigned(emulator.DiscoveryPort()));
        std::fflush(stdout);

        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sondera-emulator: %s\n", error.what());
        return 1;
    }
    return 0;
}
