#include "tests/comm/ConnectionFixture.h"

#include "comm/CDeviceConnection.h"

#include <boost/endian/conversion.hpp>

#include <chrono>
#include <future>
#include <thread>

int32_t CReceivedCall::Value() const
{
    return payload.size() >= 4 ? boost::endian::load_little_s32(payload.data()) : 0;
}

CRecordingDevice::CRecordingDevice(CCore* core, std::vector<CReceivedCall>* calls, const CMACAddress& mac)
    : CDevice(core, 201, 1, "Test", mac), m_calls(calls)
{}

std::shared_ptr<CDeviceConnection> CRecordingDevice::Connection()
{
    std::lock_guard lock(GetMutex());
    return m_connection;
}

void CRecordingDevice::Queue(std::unique_ptr<CDeviceMessage> message)
{
    std::lock_guard lock(GetMutex());
    QueueMessage(std::move(message));
}

void CRecordingDevice::SetTransferBusy(bool busy)
{
    std::lock_guard lock(GetMutex());
    m_transferBusy = busy;
}

size_t CRecordingDevice::QueueLength()
{
    std::lock_guard lock(GetMutex());
    return GetQueue().size();
}

void CRecordingDevice::OnDeviceMessage(int32_t command, int32_t length, const uint8_t* payload)
{
    m_calls->push_back({-1, 0, command, std::vector<uint8_t>(payload, payload + length), CPlatformApp::IsUiThread(),
                        IsAnswerToOwnRequest()});
    if (auto hook = afterReceive) // a copy: the hook may delete the device that holds it
        hook();
}

bool CRecordingDevice::OnObjectMessage(CDeviceMessage* message)
{
    m_calls->push_back({message->GetIndex(), message->GetSubIndex(), message->GetCommand(),
                        std::vector<uint8_t>(message->GetPayload(), message->GetPayload() + message->GetLength()),
                        CPlatformApp::IsUiThread(), IsAnswerToOwnRequest()});
    return true;
}

void CRecordingDevice::OnSessionStart(int)
{
    ++sessionStarts;
    bool unlocked = CPlatformApp::IsUiThread() && !GetMutex().IsHeldByThisThread();
    if (std::shared_ptr<CDeviceConnection> connection = Connection()) {
        // The connection's lock is a plain mutex: another thread blocks on it while this one holds it. A probe
        // that does not get through is left to finish on its own, so that a held lock fails the test instead of
        // hanging it; one that does is joined, so that its reference to the connection never outlives the test
        // (the connection's timer must go before the network service does).
        auto reached = std::make_shared<std::promise<void>>();
        std::future<void> probe = reached->get_future();
        std::thread prober([connection, reached]() mutable {
            connection->GetMissedCount();
            connection.reset();
            reached->set_value();
        });
        if (probe.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
            prober.join();
        } else {
            unlocked = false;
            prober.detach();
        }
    }
    if (!unlocked)
        sessionStartsUnlockedOnUiThread = false;
    std::lock_guard lock(GetMutex());
    if (onSessionStart)
        onSessionStart(*this);
}

int CRecordingMainWindow::Count(UINT id, const CDevice* device) const
{
    int count = 0;
    for (const auto& message : messages)
        count += message.id == id && message.wParam == DeviceKeyParam(device->GetKey()) ? 1 : 0;
    return count;
}

LRESULT CRecordingMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    messages.push_back({message, wParam});
    return 0;
}

ScopedFastTimings::ScopedFastTimings(const std::function<void(CConnectionTimings&)>& adjust)
{
    CConnectionTimings fast;
    fast.connectRetryMs = 5000; // a loopback connect completes at once; only a test without a listener retries
    fast.idleTickMs = 10;
    fast.replyChecks = 100;        // 3 s at the 30 ms a message waits by default before it is written again
    fast.keepAliveSilenceMs = 500; // a link of an answering emulator drops only after 2.5 s without a byte
    fast.reconnectDelayMs = 50;
    fast.usbTickAfterIdleMs = 5;
    fast.firstDiscoveryMs = 500;
    fast.discoveryIntervalMs = 100;
    if (adjust)
        adjust(fast);
    m_previous = CConnectionTimings::Set(fast);
}

ScopedFastTimings::~ScopedFastTimings()
{
    CConnectionTimings::Set(m_previous);
}

void ScopedFastTimings::Change(const std::function<void(CConnectionTimings&)>& adjust)
{
    CConnectionTimings timings = CConnectionTimings::Get();
    adjust(timings);
    CConnectionTimings::Set(timings);
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    return CPlatformApp::ProcessEventsUntil(done, timeoutMs);
}
