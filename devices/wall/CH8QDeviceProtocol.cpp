// The H8Q's configuration messages and the start of a session in its two modes.
#include "devices/wall/CH8QDevice.h"

#include "core/CUserInfo.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/CH8QPanes.h"
#include "foundation/types/FixedText.h"

#include <boost/endian/conversion.hpp>

#include <vector>

namespace {

// Timeout for the configuration writes; the display settings use 30 instead.
constexpr std::int32_t kWriteWait = 200;
// Each user record is a 32-byte name field followed by a 4-byte PIN.
constexpr std::size_t kUserRecord = 36;
constexpr std::size_t kUserNameField = 32;
// Bytes before the first entry: the index at 0, flags, hour, minute and spare at 4 to 7, the name
// from 8, and the entry count at 68.
constexpr std::size_t kTimedPresetHead = 72;
// The timed-preset message is built in the same buffer as a pane; the editors allow far fewer entries.
constexpr std::size_t kTimedPresetEntries = (h8q::kPaneBufferSize - kTimedPresetHead) / 10;

// Wraps a payload for the device object, setting keep-unmerged and the timeout per call.
std::unique_ptr<CDeviceMessage> Message(std::int32_t command, const std::vector<std::uint8_t>& payload,
                                        bool keepUnmerged, std::int32_t wait)
{
    auto message =
        std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(payload.size()), payload.data());
    message->SetKeepUnmerged(keepUnmerged);
    message->SetTimeout(wait);
    return message;
}

std::unique_ptr<CDeviceMessage> Request(std::int32_t command, std::int32_t value)
{
    return std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, value, true);
}

} // namespace

std::int32_t CH8QDevice::GetSourceSelectPaneSize(const CH8QSourceSelectItemData* pane)
{
    return h8q::SourceSelectPaneSize(pane);
}

void CH8QDevice::SendDisplaySettings()
{
    // Four little-endian int32s at offsets 0, 4, 8 and 12, then four single bytes at 16 to 19.
    std::vector<std::uint8_t> payload(20);
    const CH8QSettings& s = m_settings;
    boost::endian::store_little_s32(payload.data(), s.screensaverTimeout);
    boost::endian::store_little_s32(payload.data() + 4, s.displayOffTimeout);
    boost::endian::store_little_s32(payload.data() + 8, s.screenOrientation);
    boost::endian::store_little_s32(payload.data() + 12, std::int32_t(s.bezelColour));
    payload[16] = s.bezelFollowsPane;
    payload[17] = s.dstEnabled;
    payload[18] = s.timeZone;
    payload[19] = s.bezelOffTimeout;
    QueueLocked(Message(DEVCMD_SET_DISPLAY, payload, false, 30));
}

void CH8QDevice::SendUsers()
{
    std::vector<std::uint8_t> payload(8 + kUsers * kUserRecord);
    const std::int32_t count = GetUserCount();
    // The leading word counts the bytes after itself. All kUsers slots are sent, and unused ones
    // stay zero.
    boost::endian::store_little_s32(payload.data(), std::int32_t(payload.size() - 4));
    boost::endian::store_little_s32(payload.data() + 4, count);
    // The users fill the first slots; the PIN goes to the device and nowhere else.
    for (int slot = 0; slot < count; ++slot) {
        const CUserInfo* user = GetUser(slot);
        // A missing user leaves its record zeroed, and later users keep their own slots.
        if (user == nullptr)
            continue;
        std::uint8_t* record = payload.data() + 8 + std::size_t(slot) * kUserRecord;
        WriteFixedUtf8(record, kUserNameField, user->name);
        boost::endian::store_little_s32(record + kUserNameField, user->pin);
    }
    QueueLocked(Message(DEVCMD_H8Q_SET_USERS, payload, true, kWriteWait));
}

void CH8QDevice::SendPageTable()
{
    std::vector<std::uint8_t> payload(4 + 4 * kItemSlots);
    // The byte count of the table, then one word per slot, empty slots included.
    boost::endian::store_little_s32(payload.data(), 4 * kItemSlots);
    for (int page = 0; page < kItemSlots; ++page)
        boost::endian::store_little_s32(payload.data() + 4 + 4 * page, std::int32_t(m_pageWords[std::size_t(page)]));
    QueueLocked(Message(DEVCMD_H8Q_SET_PAGE_TABLE, payload, false, kWriteWait));
}

void CH8QDevice::SendTimedPresetSchedules()
{
    std::vector<std::uint8_t> payload(4 + 4 * kTimedPresets);
    // Unlike in the users message, the leading word here is the number of presets, not a byte
    // count.
    boost::endian::store_little_s32(payload.data(), kTimedPresets);
    for (int i = 0; i < kTimedPresets; ++i) {
        const CH8QTimedPresetRecallItemData& t = m_timedPresets[std::size_t(i)];
        std::uint8_t* at = payload.data() + 4 + 4 * i;
        at[0] = t.flags;
        at[1] = t.hour;
        at[2] = t.minute;
        at[3] = t.spare;
    }
    QueueLocked(Message(DEVCMD_H8Q_SET_TIMED_PRESET_SCHEDULES, payload, true, kWriteWait));
}

void CH8QDevice::SendTimedPreset(int index)
{
    if (index < 0 || index >= kTimedPresets)
        return;
    const CH8QTimedPresetRecallItemData& t = m_timedPresets[std::size_t(index)];
    // A preset with more entries than fit the pane-sized buffer is logged and not sent at all.
    if (t.presets.size() > kTimedPresetEntries) {
        LogNote("timed preset " + std::to_string(index) + " holds too many entries to send");
        return;
    }
    // For example, 3 entries make 72 + 30 = 102 bytes.
    std::vector<std::uint8_t> payload(kTimedPresetHead + 10 * t.presets.size());
    boost::endian::store_little_s32(payload.data(), index);
    payload[4] = t.flags;
    payload[5] = t.hour;
    payload[6] = t.minute;
    payload[7] = t.spare;
    WriteFixedUtf8(payload.data() + 8, h8q::kNameField, t.name);
    boost::endian::store_little_s32(payload.data() + 68, std::int32_t(t.presets.size()));
    std::uint8_t* entry = payload.data() + kTimedPresetHead;
    for (const CPresetTarget& p : t.presets) {
        // Each 10-byte entry is the 6 MAC bytes followed by the preset number as a little-endian
        // int32.
        std::copy(p.mac.Bytes().begin(), p.mac.Bytes().end(), entry);
        boost::endian::store_little_s32(entry + 6, p.preset);
        entry += 10;
    }
    QueueLocked(Message(DEVCMD_H8Q_SET_TIMED_PRESET, payload, true, kWriteWait));
}

void CH8QDevice::SendPane(int slot)
{
    const CRemoteControlItemData* pane = GetItem(slot);
    if (pane == nullptr)
        return;
    // An empty encoding means the pane has no wire form; it is logged and skipped.
    const std::vector<std::uint8_t> payload = h8q::EncodePane(slot, *pane);
    if (payload.empty()) {
        LogNote("pane in slot " + std::to_string(slot) + " not sent: it has no wire form within the buffer");
        return;
    }
    QueueLocked(Message(DEVCMD_STORE_PRESET, payload, true, kWriteWait));
}

void CH8QDevice::OnSessionStart(int connectMode)
{
    // A nonzero mode pushes the whole stored configuration to the device; mode 0 instead queues
    // requests for the device's own.
    if (connectMode != 0) {
        SendDisplaySettings();
        QueueLocked(NewDeviceNameMessage(GetName()));
        SendUsers();
        // The panes the pages name, then the table that names them.
        NormalizePages();
        for (std::uint32_t word : m_pageWords)
            if ((word & 0xFF) != 0)
                SendPane(int(word >> 24));
        SendPageTable();
        for (int i = 0; i < kTimedPresets; ++i)
            SendTimedPreset(i);
        SendTimedPresetSchedules();
        QueueLocked(Request(DEVCMD_H8Q_GET_CLOCK, 0));
        return;
    }
    // This branch takes the device mutex itself and queues with QueueMessage, where the other
    // branch goes through QueueLocked.
    std::lock_guard guard(GetMutex());
    for (std::int32_t command :
         {std::int32_t(DEVCMD_GET_INFO), DEVCMD_H8Q_GET_CLOCK, DEVCMD_H8Q_SERVICE_QUERY, DEVCMD_H8Q_GET_USERS,
          std::int32_t(DEVCMD_GET_PRESET_LIST), DEVCMD_H8Q_GET_TIMED_PRESET_LIST})
        QueueMessage(Request(command, 0));
    // One request per timed-preset index, each marked keep-unmerged.
    for (int i = 0; i < kTimedPresets; ++i) {
        auto request = Request(DEVCMD_H8Q_GET_TIMED_PRESET, i);
        request->SetKeepUnmerged(true);
        QueueMessage(std::move(request));
    }
}
