// What the program sends a W3L: the session start, its pages, name, display settings and picture chunks.
#include "devices/wall/CW3LDevice.h"

#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/wall/W3LPageRecord.h"
#include "foundation/types/FixedText.h"

#include <mutex>

namespace {

constexpr std::int32_t kW3LPageSendWait = 200;

} // namespace

void CW3LDevice::OnSessionStart(int connectMode)
{
    m_directorySlot.fill(-1);
    m_pictureTransfer = {w3l::kPictureChunks, w3l::kPictureChunks};
    if (connectMode == 0) {
        std::lock_guard guard(GetMutex());
        QueueMessage(CDeviceMessage::DeviceRequest(DEVCMD_GET_INFO, 0));
        QueueMessage(CDeviceMessage::DeviceRequest(DEVCMD_GET_PRESET_LIST, 0));
        return;
    }
    SendDisplaySettings();
    SendName();
    for (int slot = 0; slot < kPageSlots; ++slot)
        SendPage(slot);
    QueueLocked(CDeviceMessage::DeviceRequest(DEVCMD_GET_PRESET_LIST, 0));
}

void CW3LDevice::SendPage(int slot)
{
    const CW3LItemData* page = GetPage(slot);
    if (!page)
        return;
    const auto payload = w3l::EncodePage(*page, slot);
    if (!payload) {
        if (m_owner)
            m_owner->WriteLogLine("W3L " + GetName() + ": page " + std::to_string(slot + 1) + " holds " +
                                  std::to_string(w3l::PagePayloadSize(page)) +
                                  " bytes, more than one message carries; not sent");
        return;
    }
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_STORE_PRESET,
                                                    std::int32_t(payload->size()), payload->data());
    message->SetTimeout(kW3LPageSendWait);
    message->SetKeepUnmerged(true);
    QueueLocked(std::move(message));
}

void CW3LDevice::SendName()
{
    QueueLocked(NewDeviceNameMessage(GetName()));
}

void CW3LDevice::SendDisplaySettings()
{
    std::uint8_t payload[8];
    const std::int32_t words[2] = {m_settings.GetScreensaverTimeout(), m_settings.GetDisplayOffTimeout()};
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i)
            payload[4 * w + i] = std::uint8_t(std::uint32_t(words[w]) >> (8 * i));
    QueueLocked(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_DISPLAY, 8, payload));
}

void CW3LDevice::SendPictureChunk(std::int32_t chunk)
{
    const std::vector<std::uint8_t> payload = w3l::EncodePictureChunk(m_picture, chunk);
    QueueLocked(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_BITMAP_CHUNK,
                                                 std::int32_t(payload.size()), payload.data()));
}

void CW3LDevice::StartPictureUpload()
{
    m_pictureTransfer.Start(w3l::kPictureChunks);
    SendPictureChunk(0);
}
