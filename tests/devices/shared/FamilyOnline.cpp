#include "tests/devices/shared/FamilyOnline.h"

#include "comm/CDevice.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CCore.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/core/CoreTestAccess.h"

#include <mutex>
#include <string>
#include <utility>

namespace {

constexpr std::int32_t kPoll = 111;
constexpr std::int32_t kKeepAlive = 1066;

} // namespace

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

bool FamilyOnline::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    return CPlatformApp::ProcessEventsUntil(done, timeoutMs);
}

bool FamilyOnline::Idle() const
{
    std::lock_guard lock(m_device->GetMutex());
    return !m_device->IsBulkReadBusy() && m_device->GetQueue().empty() && !m_device->GetInFlight();
}

bool FamilyOnline::Settle()
{
    for (int round = 0; round < 100; ++round) {
        if (!RunUntil([&] { return Idle(); }))
            return false;
        CReceivedFrameInbox::Instance().DeliverPending();
        if (Idle())
            return true;
    }
    return false;
}

std::vector<std::int32_t> FamilyOnline::ReadCommands(const CEmulatedDevice& emulated, bool withPolls)
{
    std::vector<std::int32_t> commands;
    for (const auto& event : emulated.Events())
        if (!event.sent && event.frame.index == -1 && event.frame.command != kKeepAlive &&
            (withPolls || event.frame.command != kPoll))
            commands.push_back(event.frame.command);
    return commands;
}
