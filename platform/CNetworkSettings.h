#pragma once
// Where the program looks for devices: the discovery address and ports, and the local adapters it uses.
// The documented values hold unless the environment overrides them (tests and emulated devices use loopback):
//   SONDERA_DISCOVERY_ADDRESS  where the discovery request is sent (255.255.255.255)
//   SONDERA_DEVICE_PORT        the devices' UDP discovery port (7076)
//   SONDERA_LOCAL_PORT         the program's own UDP port on each adapter (7077)
//   SONDERA_DEVICE_TCP_PORT    the devices' TCP port (7077)
//   SONDERA_ADAPTERS           comma-separated local IPv4 addresses used instead of the adapter list
// A value that does not parse is reported on the standard error output and the default kept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CNetworkSettings {
    std::string discoveryAddress = "255.255.255.255";
    uint16_t devicePort = 7076;
    uint16_t localPort = 7077;
    uint16_t deviceTcpPort = 7077;
    // Set when SONDERA_ADAPTERS is set (possibly to no address at all).
    std::optional<std::vector<std::string>> adapters;

    // The settings in force: read from the environment once, when the platform application starts (or on first
    // use without one), then kept. Any thread.
    static CNetworkSettings Get();
    // Reads the environment again. Tests only, and never while a network thread is running.
    static void Reload();
    // Reads the environment now; each value that does not parse adds a line to `problems`.
    static CNetworkSettings FromEnvironment(std::vector<std::string>* problems = nullptr);

    // The local IPv4 addresses to discover on, in dotted form: the override when set, else every adapter that
    // is up and running, of type Ethernet or Wi-Fi, not loopback, with its first IPv4 address that is not
    // 0.0.0.0. Asks the system every time. Any thread.
    static std::vector<std::string> LocalAddresses();
    // The same filter over the system's adapters, without the override.
    static std::vector<std::string> SystemAdapterAddresses();
};
