#include "devices/r7b/CR7BDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "devices/r7b/R7BCommands.h"

CR7BDevice::CR7BDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac), m_core(owner)
{}

FamilyId CR7BDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

int CR7BDevice::GetFirmwareVersion()
{
    return m_info.firmwareVersion;
}

void CR7BDevice::OnSessionStart(int connectMode)
{
    // A read of the last session does not go on: its answers would land in
    // the middle of this session's.
    m_read = RemoteFileRead();
    m_storeStep = StoreStep::Idle;
    // The firmware known when the session starts decides: from the discovery
    // answer, the system file or an earlier session.
    m_infoAwaited = connectMode == 0 && m_info.firmwareVersion >= kFirstFirmwareWithRemoteFileRead;
    std::lock_guard lock(GetMutex());
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true));
    if (m_infoAwaited)
        QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_REMOTE_FILE_GET_INFO, 0, true));
}

void CR7BDevice::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    if (length < 0 || (length > 0 && payload == nullptr))
        return;
    switch (command) {
    case DEVCMD_GET_INFO:
        OnInfoReply(length, payload);
        break;
    case DEVCMD_REMOTE_FILE_BEGIN:
        OnRemoteFileBeginReply();
        break;
    case DEVCMD_REMOTE_FILE_CHUNK:
        OnRemoteFileChunkReply(length, payload);
        break;
    case DEVCMD_REMOTE_FILE_END:
        OnRemoteFileEndReply();
        break;
    case DEVCMD_REMOTE_FILE_INFO:
        // Ends a store and a delete alike: the remote-file panel shows what the device holds now.
        PostToMainWindow(WM_REFRESH_RIGHT_PANE, 0, 0);
        break;
    case DEVCMD_REMOTE_FILE_GET_INFO:
        OnRemoteFileInfoReply(length, payload);
        break;
    case DEVCMD_REMOTE_FILE_READ:
        OnRemoteFileReadReply(length, payload);
        break;
    default:
        break;
    }
}

void CR7BDevice::OnInfoReply(std::int32_t length, const std::uint8_t* payload)
{
    // The record follows the model code and one word not read.
    constexpr std::int32_t kRecordAt = 8;
    if (length < kRecordAt)
        return;
    m_info.Read(payload + kRecordAt, std::size_t(length - kRecordAt));
}
