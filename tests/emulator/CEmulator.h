#pragma once
// The loopback device emulator: plays one or many devices on 127.0.0.x for tests, benchmarks and the
// sondera-emulator program. It owns its own network thread. Discovery requests sent to the discovery address
// (127.0.0.1) at the discovery port are answered by every device from its own address; every device listens for
// TCP connections at its own address on the one device TCP port.

#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <array>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The answer to the device-information request (104) as the DSP families send it: int32 model code, 4 bytes
// not read, then the family's record (84 bytes for R7A, Q5M and X9, 132 for R7B): name (50 bytes, zero-padded)
// at payload offset 8, MAC at 60, firmware version at 68, sample rate at 72; the status byte the devices report
// (0x40) at 90 (84-byte record) or 94 (132-byte record).
std::vector<uint8_t> EmuInfoRecord(int32_t modelCode, const std::array<uint8_t, 6>& mac, const std::string& name);

class CEmulator {
public:
    // A port of 0 is chosen free: the TCP port by the first device, the discovery port at once.
    explicit CEmulator(uint16_t tcpPort = 0, uint16_t discoveryPort = 0, std::string discoveryAddress = "127.0.0.1");
    ~CEmulator();
    CEmulator(const CEmulator&) = delete;
    CEmulator& operator=(const CEmulator&) = delete;

    // Starts a device; throws when its address and the TCP port cannot be bound. The device lives as long as the
    // emulator.
    CEmulatedDevice& AddDevice(CEmuDeviceConfig config);
    // The same, played by the family whose model code the information answer names (CEmuFamilyRegistry): the
    // family's device lives as long as the emulator, so what the program sends it stays for the next session. A
    // model no family plays gives the default answers alone.
    CEmulatedDevice& AddFamilyDevice(CEmuDeviceConfig config);
    // The family's device that plays the emulated device, when AddFamilyDevice made one of this type.
    template <class Played>
    Played* PlayedAs(const CEmulatedDevice& device) const
    {
        return dynamic_cast<Played*>(FindPlayed(device));
    }
    // The address of the n-th device of a set: 127.0.0.(n + 2), n from 0 to 252.
    static std::string DeviceAddress(int n);
    // The n-th of a set of distinct devices, at DeviceAddress(n): the families of the registry's rotation in turn
    // (R7A 301, Q5M 201, X9 203, R7B 501), each with a MAC of its own (02:53:4E:44:00:n + 2) and the name
    // "<family> n + 1", answering discovery with a whole information record of its family (EmuInfoRecord).
    static CEmuDeviceConfig DistinctDevice(int n);
    // The n-th device of a set played by the family as a device of the model, at DeviceAddress(n) with the MAC
    // and name a distinct device n has and the family's own information answer (IEmuFamily::InfoAnswer); a
    // sample rate of 0 keeps the family's.
    static CEmuDeviceConfig FamilyDevice(const IEmuFamily& family, int32_t modelCode, int n, int32_t sampleRate = 0);

    uint16_t TcpPort() const;
    uint16_t DiscoveryPort() const { return m_discoveryPort; }
    size_t DiscoveryRequests() const;
    std::vector<CEmulatedDevice*> Devices() const;

private:
    CEmulatedDevice& Add(CEmuDeviceConfig config, const IEmuFamily* family);
    void ReceiveDiscovery();
    IEmuPlayedDevice* FindPlayed(const CEmulatedDevice& device) const;

    // The network context, its work guard and the discovery socket, kept in the .cpp so that the many tests that
    // include this header do not parse the networking library. Declared first: the devices refer to the context.
    struct Network;
    std::unique_ptr<Network> m_net;
    std::array<uint8_t, 4096> m_datagram{};
    uint16_t m_discoveryPort = 0;

    mutable std::mutex m_lock;
    uint16_t m_tcpPort = 0;
    size_t m_discoveryRequests = 0;
    std::vector<std::unique_ptr<CEmulatedDevice>> m_devices;
    // Destroyed after the devices have stopped: the answers installed on them may refer to these.
    std::vector<std::pair<const CEmulatedDevice*, std::unique_ptr<IEmuPlayedDevice>>> m_played;
    std::future<void> m_finished;
    std::thread m_thread;
};
