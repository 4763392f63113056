/*
 * Runs the loopback emulator: one io_context on a thread of its own serves a discovery socket and
 * every device's sockets, and each device added is constructed on the caller's thread but started
 * by a handler posted to that thread. The emulator's lock guards the device list, the TCP port and
 * the discovery count, which the network thread reads when a discovery request comes. Discovery
 * datagrams that ask for device information are counted and answered by every device in turn.
 * Shutdown stops the devices on the network thread before the thread is joined and the devices are
 * destroyed.
 */
#include "tests/emulator/CEmulator.h"

#include "tests/emulator/CEmuFamilyRegistry.h"
#include "tests/emulator/CEmuFrame.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <future>
#include <iterator>
#include <stdexcept>

namespace asio = boost::asio;
using asio::ip::udp;

struct CEmulator::Network {
    // The work guard keeps io.run() from returning while nothing is pending, so devices can still
    // be started after the constructor has returned.
    Network() : work(asio::make_work_guard(io)), discovery(io) {}
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    udp::socket discovery;
    udp::endpoint requester;
};

CEmulator::CEmulator(uint16_t tcpPort, uint16_t discoveryPort, std::string discoveryAddress)
    : m_net(std::make_unique<Network>()), m_tcpPort(tcpPort)
{
    // The socket is opened and bound on the caller's thread, so a bind failure throws out of the
    // constructor; with port 0 the port chosen is read back at once.
    m_net->discovery.open(udp::v4());
    m_net->discovery.bind(udp::endpoint(asio::ip::make_address_v4(discoveryAddress), discoveryPort));
    m_discoveryPort = m_net->discovery.local_endpoint().port();
    ReceiveDiscovery();
    std::promise<void> finished;
    m_finished = finished.get_future();
    // The promise is set once run() returns, which lets the destructor wait for the thread with a
    // time-out instead of only joining.
    m_thread = std::thread([this, finished = std::move(finished)]() mutable {
        m_net->io.run();
        finished.set_value();
    });
}

CEmulator::~CEmulator()
{
    std::promise<void> stopped;
    // The devices are stopped on the network thread, where their sockets are used; `stopped` is a
    // local taken by reference, so the wait below must come before it goes out of scope.
    asio::post(m_net->io, [this, &stopped] {
        boost::system::error_code ignored;
        m_net->discovery.close(ignored);
        std::lock_guard guard(m_lock);
        for (auto& device : m_devices)
            device->Stop();
        stopped.set_value();
    });
    stopped.get_future().wait();
    // Let the cancelled operations run their handlers so that nothing they hold is left behind; stop hard only
    // if something still waits after that.
    m_net->work.reset();
    // With the guard gone, run() returns once the cancelled handlers have run; io.stop() after
    // three seconds drops whatever is still pending.
    if (m_finished.wait_for(std::chrono::seconds(3)) != std::future_status::ready)
        m_net->io.stop();
    m_thread.join();
    // Devices go before the played families: the answers installed on a device may call into its
    // family's object.
    m_devices.clear();
    m_played.clear();
}

CEmulatedDevice& CEmulator::AddDevice(CEmuDeviceConfig config)
{
    return Add(std::move(config), nullptr);
}

CEmulatedDevice& CEmulator::AddFamilyDevice(CEmuDeviceConfig config)
{
    // The model code is the first int32 of the information record; a record under four bytes looks
    // up model 0.
    const int32_t model = config.infoRecord.size() >= 4 ? EmuGetInt32(config.infoRecord.data()) : 0;
    return Add(std::move(config), CEmuFamilyRegistry::Find(model));
}

CEmulatedDevice& CEmulator::Add(CEmuDeviceConfig config, const IEmuFamily* family)
{
    std::lock_guard guard(m_lock);
    // The first device binds the given port (0 picks a free one) and every later device is given
    // the port it actually got, so all share one TCP port.
    auto device = std::make_unique<CEmulatedDevice>(m_net->io, std::move(config), m_tcpPort);
    m_tcpPort = device->TcpPort();
    CEmulatedDevice& added = *device;
    // The family's answers are installed before the device starts, so that no request meets it without them.
    if (family != nullptr)
        if (auto played = family->Attach(added))
            m_played.emplace_back(&added, std::move(played));
    m_devices.push_back(std::move(device));
    // Start runs on the network thread; the reference stays valid because the unique_ptr keeps the
    // device at one address while the vector grows.
    asio::post(m_net->io, [&added] { added.Start(); });
    return added;
}

IEmuPlayedDevice* CEmulator::FindPlayed(const CEmulatedDevice& device) const
{
    std::lock_guard guard(m_lock);
    for (const auto& [played, family] : m_played)
        if (played == &device)
            return family.get();
    return nullptr;
}

std::string CEmulator::DeviceAddress(int n)
{
    if (n < 0 || n > 252)
        throw std::out_of_range("emulated device number");
    return "127.0.0." + std::to_string(n + 2);
}

std::vector<uint8_t> EmuInfoRecord(int32_t modelCode, const std::array<uint8_t, 6>& mac, const std::string& name)
{
    constexpr size_t kRecordStart = 8;
    const bool longRecord = modelCode >= 500 && modelCode < 600; // R7B and ZKN52 keep the 132-byte record
    std::vector<uint8_t> payload;
    EmuPutInt32(payload, modelCode);
    // The record size depends on the model: model 301 gives a payload of 8 + 84 = 92 bytes, model
    // 501 one of 8 + 132 = 140.
    payload.resize(kRecordStart + (longRecord ? 132 : 84), 0);
    // At most 49 name bytes are copied, so the 50-byte field always ends in a zero byte.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 49), payload.begin() + kRecordStart);
    std::copy(mac.begin(), mac.end(), payload.begin() + kRecordStart + 52);
    auto put = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> word;
        EmuPutInt32(word, value);
        std::copy(word.begin(), word.end(), payload.begin() + std::ptrdiff_t(offset));
    };
    put(kRecordStart + 60, 10000100); // firmware 1.0.0.100
    put(kRecordStart + 64, 96000);
    if (longRecord)
        put(kRecordStart + 68, 96000);
    payload[kRecordStart + (longRecord ? 86 : 82)] = 0x40;
    return payload;
}

std::vector<uint8_t> IEmuFamily::InfoAnswer(int32_t modelCode, const std::array<uint8_t, 6>& mac,
                                            const std::string& name, int32_t sampleRate) const
{
    std::vector<uint8_t> answer = EmuInfoRecord(modelCode, mac, name);
    if (sampleRate != 0) {
        constexpr size_t kRate = 8 + 64; // record offset 64; the 132-byte record repeats it at 68
        EmuPutInt32At(answer, kRate, sampleRate);
        // Only the 132-byte record (a 140-byte answer) has the repeated rate word, 4 bytes after
        // the first.
        if (answer.size() > 8 + 84)
            EmuPutInt32At(answer, kRate + 4, sampleRate);
    }
    return answer;
}

CEmuDeviceConfig CEmulator::DistinctDevice(int n)
{
    const std::vector<const IEmuFamily*> rotation = CEmuFamilyRegistry::Rotation();
    if (rotation.empty())
        throw std::logic_error("no emulated family takes part in the rotation of distinct devices");
    // The family cycles with n: with four families in the rotation, n = 5 takes the second.
    const IEmuFamily& family = *rotation[size_t(n) % rotation.size()];
    return FamilyDevice(family, *family.DistinctModel(), n);
}

CEmuDeviceConfig CEmulator::FamilyDevice(const IEmuFamily& family, int32_t modelCode, int n, int32_t sampleRate)
{
    CEmuDeviceConfig config;
    config.address = DeviceAddress(n);
    const std::array<uint8_t, 6> mac = {0x02, 0x53, 0x4E, 0x44, 0x00, uint8_t(n + 2)};
    config.infoRecord = family.InfoAnswer(modelCode, mac, family.Name() + " " + std::to_string(n + 1), sampleRate);
    return config;
}

uint16_t CEmulator::TcpPort() const
{
    std::lock_guard guard(m_lock);
    return m_tcpPort;
}

size_t CEmulator::DiscoveryRequests() const
{
    std::lock_guard guard(m_lock);
    return m_discoveryRequests;
}

std::vector<CEmulatedDevice*> CEmulator::Devices() const
{
    std::lock_guard guard(m_lock);
    std::vector<CEmulatedDevice*> devices;
    for (auto& device : m_devices)
        devices.push_back(device.get());
    return devices;
}

void CEmulator::ReceiveDiscovery()
{
    m_net->discovery.async_receive_from(
        asio::buffer(m_datagram), m_net->requester, [this](const boost::system::error_code& error, size_t bytes) {
            // An aborted receive or a closed socket ends the receive loop; every other completion
            // rearms it at the bottom.
            if (error == asio::error::operation_aborted || !m_net->discovery.is_open())
                return;
            // Only a datagram of at least a header whose first word is -1 and whose word at offset
            // 8 is 104 counts as a discovery request.
            if (!error && bytes >= size_t(CEmuFrame::kHeaderSize) && EmuGetInt32(m_datagram.data()) == -1 &&
                EmuGetInt32(m_datagram.data() + 8) == 104) {
                // The device list is copied under the lock and answered from outside it, so the
                // answers do not hold the emulator's lock.
                std::vector<CEmulatedDevice*> devices;
                {
                    std::lock_guard guard(m_lock);
                    ++m_discoveryRequests;
                    for (auto& device : m_devices)
                        devices.push_back(device.get());
                }
                for (CEmulatedDevice* device : devices)
                    device->AnswerDiscovery(m_net->requester);
            }
            ReceiveDiscovery();
        });
}
