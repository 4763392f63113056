/*
 * Drives the program online against a loopback emulator by pointing its device ports at the
 * emulator through environment variables. The scoped environment is put back when the object is
 * destroyed. Emulate and EmulateFamily add devices and re-point the ports after each add. Use and
 * Connect or GoOnline then fix the device that Idle and Settle watch, so those two need one of
 * them called first. Release and GoOffline forget that device and hand over the inbox's waiting
 * frames.
 */
#include "tests/devices/shared/FamilyOnline.h"

#include "comm/CDevice.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CCore.h"
#include "foundation/Messages.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <mutex>
#include <string>
#include <utility>

namespace {

constexpr std::int32_t kPoll = 111;
constexpr std::int32_t kKeepAlive = 1066;

// Binding port 0 on loopback lets the system choose a free port; the socket closes on return, so
// the port is only free at that moment.
std::uint16_t FreeUdpPort()
{
    boost::asio::io_context io;
    boost::asio::ip::udp::socket socket(
        io, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
    return socket.local_endpoint().port();
}

} // namespace

// The device is disconnected while the environment still points at the emulator; settings are
// reloaded after the restore so they read the original values.
FamilyOnline::~FamilyOnline()
{
    Release();
    m_environment.Restore();
    CNetworkSettings::Reload();
}

CEmulatedDevice& FamilyOnline::Emulate(const std::vector<std::uint8_t>& infoAnswer, int n)
{
    return Emulate(CEmuDeviceConfig{CEmulator::DeviceAddress(n), infoAnswer, true});
}

CEmulatedDevice& FamilyOnline::Emulate(CEmuDeviceConfig config)
{
    CEmulatedDevice& emulated = emulator.AddDevice(std::move(config));
    // The TCP port comes from the first device added, so the ports are re-pointed after every add.
    PointAtEmulator();
    return emulated;
}

CEmulatedDevice& FamilyOnline::EmulateFamily(CEmuDeviceConfig config)
{
    CEmulatedDevice& emulated = emulator.AddFamilyDevice(std::move(config));
    PointAtEmulator();
    return emulated;
}

void FamilyOnline::PointAtEmulator()
{
    // The TCP port is the first device's: known only once a device is added.
    m_environment.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(emulator.TcpPort()));
    m_environment.Set("SONDERA_DEVICE_PORT", std::to_string(emulator.DiscoveryPort()));
    CNetworkSettings::Reload();
}

void FamilyOnline::Use(CDevice& device, const CEmulatedDevice& emulated)
{
    m_device = &device;
    device.SetAddresses(emulated.Address(), "127.0.0.1");
}

void FamilyOnline::Connect(CCore& core, int mode)
{
    // The system is marked online before the connect, which runs on the core's I/O service.
    CCoreTestAccess::SetOnline(core, true);
    m_device->Connect(core.GetIoService(), mode);
}

void FamilyOnline::Release()
{
    if (m_device != nullptr)
        m_device->Disconnect();
    m_device = nullptr;
    CReceivedFrameInbox::Instance().DeliverPending();
}

void FamilyOnline::FindThroughDiscovery()
{
    m_environment.Set("SONDERA_DISCOVERY_ADDRESS", "127.0.0.1");
    m_environment.Set("SONDERA_LOCAL_PORT", std::to_string(FreeUdpPort()));
    m_environment.Set("SONDERA_ADAPTERS", "127.0.0.1");
    PointAtEmulator();
}

CDevice* FamilyOnline::GoOnline(CCore& core, const CMACAddress& mac)
{
    // Waits until the device is both in the model and online, then settles; m_device is set first
    // because Idle reads it.
    core.SetOnline(true);
    CDevice* found = nullptr;
    if (!RunUntil([&] {
            found = core.FindDeviceByMAC(mac);
            return found != nullptr && found->IsOnline();
        }))
        return nullptr;
    m_device = found;
    return Settle() ? found : nullptr;
}

void FamilyOnline::GoOffline(CCore& core)
{
    core.SetOnline(false);
    m_device = nullptr;
    CReceivedFrameInbox::Instance().DeliverPending();
}

CConnectionTimings FamilyOnline::WritingAgainSoon(CConnectionTimings timings)
{
    // Restores the default number of reply checks and caps each at 40 ms: ten checks then take 0.4
    // s.
    timings.replyChecks = CConnectionTimings().replyChecks;
    timings.longestReplyCheckMs = 40;
    return timings;
}

bool FamilyOnline::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    return CPlatformApp::ProcessEventsUntil(done, timeoutMs);
}

bool FamilyOnline::Idle() const
{
    // Takes the device's mutex because its queue and in-flight message are also changed on the
    // connection's side.
    std::lock_guard lock(m_device->GetMutex());
    return !m_device->IsBulkReadBusy() && m_device->GetQueue().empty() && !m_device->GetInFlight();
}

bool FamilyOnline::Settle(int timeoutMs)
{
    // An answer can still sit in the inbox after the queue empties; delivering it may queue more,
    // so idleness is checked again, for up to 100 rounds.
    for (int round = 0; round < 100; ++round) {
        if (!RunUntil([&] { return Idle(); }, timeoutMs))
            return false;
        CReceivedFrameInbox::Instance().DeliverPending();
        if (Idle())
            return true;
    }
    return false;
}

bool FamilyOnline::IsKeepAliveOrPoll(std::int32_t command)
{
    return command == kKeepAlive || command == kPoll;
}

bool FamilyOnline::TookWhatCameBeforeAStatusReport(CEmulatedDevice& emulated, RecordingWindow& window)
{
    window.Take();
    emulated.SendStatusReport(std::vector<std::uint8_t>(1024, 0));
    int statusReports = 0;
    return RunUntil([&] {
        // Counts accumulate across calls because each Take empties the window.
        statusReports += RecordingWindow::Count(window.Take(), WM_DEVICE_STATUS_REPORTED);
        return statusReports > 0;
    });
}

std::vector<std::int32_t> FamilyOnline::ReadCommands(const CEmulatedDevice& emulated, bool withPolls)
{
    std::vector<std::int32_t> commands;
    // Keeps only frames the emulated device received (not sent) at index -1, the device-level
    // commands.
    for (const auto& event : emulated.Events())
        if (!event.sent && event.frame.index == -1 && event.frame.command != kKeepAlive &&
            (withPolls || event.frame.command != kPoll))
            commands.push_back(event.frame.command);
    return commands;
}
