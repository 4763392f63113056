#include "tests/comm/ConnectionFixture.h"

#include <boost/endian/conversion.hpp>

int32_t CReceivedCall::Value() const {
    return payload.size() >= 4 ? boost::endian::load_little_s32(payload.data()) : 0;
}

CRecordingDevice::CRecordingDevice(CCore* core, std::vector<CReceivedCall>* calls)
    : CDevice(core, 201, 1, "Test", CMACAddress()), m_calls(calls) {}

void CRecordingDevice::Queue(std::unique_ptr<CDeviceMessage> message) {
    std::lock_guard lock(GetMutex());
    QueueMessage(std::move(message));
}

void CRecordingDevice::SetTransferBusy(bool busy) {
    std::lock_guard lock(GetMutex());
    m_transferBusy = busy;
}

size_t CRecordingDevice::QueueLength() {
    std::lock_guard lock(GetMutex());
    return GetQueue().size();
}

void CRecordingDevice::OnDeviceMessage(int32_t command, int32_t length, const uint8_t* payload) {
    m_calls->push_back({-1, 0, command, std::vector<uint8_t>(payload, payload + length), CPlatformApp::IsUiThread()});
    if (auto hook = afterReceive) // a copy: the hook may delete the device that holds it
        hook();
}

bool CRecordingDevice::OnObjectMessage(CDeviceMessage* message) {
    m_calls->push_back({message->GetIndex(), message->GetSubIndex(), message->GetCommand(),
                        std::vector<uint8_t>(message->GetPayload(), message->GetPayload() + message->GetLength()),
                        CPlatformApp::IsUiThread()});
    return true;
}

void CRecordingDevice::OnSessionStart(int) {
    ++sessionStarts;
    if (onSessionStart)
        onSessionStart(*this);
}

int CRecordingMainWindow::Count(UINT id, const void* device) const {
    int count = 0;
    for (const auto& message : messages)
        count += message.id == id && message.wParam == reinterpret_cast<WPARAM>(device) ? 1 : 0;
    return count;
}

LRESULT CRecordingMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    messages.push_back({message, wParam});
    return 0;
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    return CPlatformApp::ProcessEventsUntil(done, timeoutMs);
}
