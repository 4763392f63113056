// sondera-emulator: plays devices on loopback addresses until interrupted, for trying the program by hand.

#include "tests/emulator/CEmuDeviceChoice.h"
#include "tests/emulator/CEmulator.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads the text two hex digits at a time. A trailing odd digit is dropped, so "0a1" gives {0x0a}.
// A pair that is not hex makes std::stoul throw, and main reports that and exits with status 1.
std::vector<uint8_t> ParseHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The name at the start of the record, after the model code and the 4 bytes.
std::string RecordName(const std::vector<uint8_t>& answer)
{
    // An answer of 8 bytes or fewer has no record, so there is no name. Otherwise the name stops
    // at the first NUL, at 50 bytes, or at the end of the answer, whichever comes first.
    if (answer.size() <= 8)
        return {};
    const char* name = reinterpret_cast<const char*>(answer.data() + 8);
    return std::string(name, strnlen(name, std::min<size_t>(50, answer.size() - 8)));
}

int Usage()
{
    // Exit status 2 marks a command line the emulator does not accept. Every caller returns this
    // value directly.
    std::fprintf(stderr, "usage: sondera-emulator [--device FAMILY[:MODEL[:RATE]]]... [--devices N] [--tcp-port P] "
                         "[--discovery-port P] [--info HEX] [--no-levels] [--help]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults: one device on TCP port 7077, with discovery on 7076.
    int devices = 1;
    int tcpPort = 7077;
    int discoveryPort = 7076;
    std::vector<uint8_t> info;
    std::vector<CEmuDeviceChoice> chosen;
    bool levels = true;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") {
                std::fputs(EmuHelp().c_str(), stdout);
                return 0;
            }
            if (arg == "--no-levels") {
                levels = false;
                continue;
            }
            // Every option other than --help, -h and --no-levels takes the next argument as its
            // value. A missing value ends the run with the usage message.
            if (i + 1 >= argc)
                return Usage();
            const std::string value = argv[++i];
            if (arg == "--device")
                chosen.push_back(EmuParseDeviceChoice(value));
            else if (arg == "--devices")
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
        // Explicit --device choices take the place of --devices. With three --device options,
        // three devices are played whatever count was given.
        if (!chosen.empty())
            devices = int(chosen.size());
        // The range is checked before the ports are narrowed to uint16_t below, so an out-of-range
        // port cannot wrap around.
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
            // Without --device, device n is the emulator's nth distinct device. With choices,
            // device n is the nth choice.
            CEmuDeviceConfig config =
                chosen.empty() ? CEmulator::DistinctDevice(n) : EmuChosenDevice(chosen[size_t(n)], n);
            // A --info record replaces the information record of every device, so all of them
            // report the same model and name.
            if (!info.empty())
                config.infoRecord = info;
            // A person trying the program sees meters move; the library's devices send levels only when asked.
            emulator.AddFamilyDevice(config).SendLevelReports(levels);
        }
        std::printf("%d device(s) from %s, TCP port %u, discovery on 127.0.0.1:%u\n", devices,
                    CEmulator::DeviceAddress(0).c_str(), unsigned(emulator.TcpPort()),
                    unsigned(emulator.DiscoveryPort()));
        for (const CEmulatedDevice* device : emulator.Devices()) {
            const std::vector<uint8_t>& record = device->Config().infoRecord;
            // The model code is the record's first int32. A record shorter than four bytes prints
            // model 0.
            const int model = record.size() >= 4 ? EmuGetInt32(record.data()) : 0;
            std::printf("  %-10s model %3d  \"%s\"\n", device->Address().c_str(), model, RecordName(record).c_str());
        }
        std::fflush(stdout);

        int received = 0;
        // Blocks here until SIGINT or SIGTERM arrives. The emulator is then destroyed as the try
        // block ends, and main returns 0.
        sigwait(&stopSignals, &received);
    } catch (const std::exception& error) {
        // std::stoi, std::stoul and the emulator's own setup report failures by throwing. Each of
        // them ends here with status 1.
        std::fprintf(stderr, "sondera-emulator: %s\n", error.what());
        return 1;
    }
    return 0;
}
