// A device's numbered preset slots, the same way for every family that keeps them: the device's answers about
// them, and a loaded library sent to them. What a slot holds stays the family's, reached through the hooks.

#include "comm/CDSPDevice.h"

#include "foundation/types/CMendTally.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::int32_t PresetSlotWord(const std::uint8_t* p)
{
    return boost::endian::load_little_s32(p);
}

} // namespace

bool CDSPDevice::IsSlotInTable(const PresetSlotTable& table, std::int32_t command, std::int32_t slot) const
{
    if (slot >= 0 && slot < table.slots)
        return true;
    LogIgnoredFrame(table.logName, command, "no preset slot " + std::to_string(slot));
    return false;
}

bool CDSPDevice::HandlePresetSlotAnswer(const PresetSlotTable& table, std::int32_t command, std::int32_t length,
                                        const std::uint8_t* payload)
{
    switch (command) {
    case DEVCMD_STORE_PRESET:
        OnSlotStored(table, length, payload);
        return true;
    case DEVCMD_RENAME_PRESET:
        OnSlotRenamed(table, length, payload);
        return true;
    case DEVCMD_GET_PRESET_LIST:
        OnPresetDirectoryAnswer(table, length, payload);
        return true;
    case DEVCMD_RECALL_PRESET:
        OnSlotRecalled(table, length, payload);
        return true;
    case DEVCMD_DELETE_PRESET:
        OnSlotDeleted(table, length, payload);
        return true;
    case DEVCMD_SET_LOCK:
        OnLockReported(table, length, payload);
        return true;
    case DEVCMD_GET_PRESET_HEADER:
        OnPresetHeaderAnswer(table, length, payload);
        return true;
    case DEVCMD_GET_PRESET_DATA:
        OnPresetBlockAnswer(table, length, payload);
        return true;
    case DEVCMD_SETTINGS_CHANGED:
        OnSettingsChangedAtDevice(table);
        return true;
    default:
        return false;
    }
}

void CDSPDevice::OnSlotStored(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(table.logName, DEVCMD_STORE_PRESET, length, preset_answers::kStoredHead))
        return;
    std::string why;
    const auto stored = preset_answers::ReadStored(length, payload, table.slots, table.nameSize, why, table.overlong);
    if (!stored) {
        LogIgnoredFrame(table.logName, DEVCMD_STORE_PRESET, why);
        return;
    }
    // The device gives the current settings the recall flags it stored the slot with. A write of the current
    // settings waiting behind the store (a preset file's header) puts its own there afterwards, which the model
    // cannot apply again over them: where the answer moves them, the device is read once that write is done.
    if (std::int32_t* const flags = CurrentRecallFlags(); flags != nullptr && *flags != stored->recallFlags) {
        *flags = stored->recallFlags;
        NoteReportedValueMoved();
    }
    if (!IsAnswerToOwnRequest()) {
        TakeStoredSlot(stored->slot, stored->recallFlags, stored->name, stored->nameLength);
        // A store the device made by itself took the settings the device held; the model shows them only with the
        // program's changes still waiting applied over them, so the slot is read back then. One made again for a
        // write again of the program's own is read back whatever waits (SlotCommandDoneAgain).
        if (HasPendingChanges())
            ReadSlotBack(stored->slot);
        return;
    }
    // The slot took what was current when the user stored it, when the store was sent; the settings may have
    // changed since, so only what the answer says the device stored with it is taken. A device that stored into
    // another slot than asked holds there what the program put into the asked one, which it left as it was.
    const std::optional<std::int32_t> asked = AskedFirstWord(DEVCMD_STORE_PRESET);
    if (asked && *asked != stored->slot) {
        if (const PendingAction moved = SlotImage(*asked, stored->slot, true))
            moved();
        UndoAnsweredSlotChange();
    }
    TakeOwnStoreAnswer(stored->slot, stored->recallFlags, stored->name, stored->nameLength);
}

void CDSPDevice::OnSlotRenamed(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(table.logName, DEVCMD_RENAME_PRESET, length, preset_answers::kRenamedHead))
        return;
    std::string why;
    const auto renamed = preset_answers::ReadRenamed(length, payload, table.slots, table.nameSize, why, table.overlong);
    if (!renamed) {
        LogIgnoredFrame(table.logName, DEVCMD_RENAME_PRESET, why);
        return;
    }
    TakeRenamedSlot(renamed->slot, renamed->name, renamed->nameLength);
}

void CDSPDevice::OnPresetDirectoryAnswer(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload)
{
    // {count, count stored flags}
    std::uint8_t* flags = StoredSlotFlags();
    if (!flags || !HasFrameBytes(table.logName, DEVCMD_GET_PRESET_LIST, length, 4))
        return;
    std::string why;
    const auto count = preset_answers::ReadDirectoryCount(length, payload, table.slots, why, table.overlong);
    if (!count) {
        LogIgnoredFrame(table.logName, DEVCMD_GET_PRESET_LIST, why);
        return;
    }
    std::copy_n(payload + 4, *count, flags);
    preset_answers::RequestStoredHeaders(*this, flags, table.askedSlots > 0 ? table.askedSlots : table.slots,
                                         table.blocks);
}

void CDSPDevice::OnSlotRecalled(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload)
{
    // The program's own recall was applied when it was sent and is applied again over every report until this
    // answer: an answer naming the slot asked for changes nothing (the slot may have been stored or deleted since).
    // An answer naming another slot, and a recall made at the device, are applied, and what the program sent after
    // it and the device has not answered yet is applied again over it. Under an answer naming another slot the
    // model still holds the asked slot where the recalled one keeps the settings, which the device may never have
    // recalled: the device is read back.
    if (!HasFrameBytes(table.logName, DEVCMD_RECALL_PRESET, length, 4) ||
        !IsSlotInTable(table, DEVCMD_RECALL_PRESET, PresetSlotWord(payload)) ||
        IsAnswerAsAsked(DEVCMD_RECALL_PRESET, PresetSlotWord(payload)))
        return;
    TakeRecallMadeAtDevice(PresetSlotWord(payload));
}

void CDSPDevice::TakeRecallMadeAtDevice(int slot)
{
    ApplyRecalledSlot(slot);
    ReadBackIfRecallUnknown(slot);
    ShowCurrentPageAgain();
}

void CDSPDevice::OnSlotDeleted(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload)
{
    // The program's own delete was applied when it was sent and is applied again over every report until this
    // answer: an answer naming the slot asked for changes nothing. A device that deleted another slot than asked
    // left the asked one as it was.
    if (!HasFrameBytes(table.logName, DEVCMD_DELETE_PRESET, length, 4) ||
        !IsSlotInTable(table, DEVCMD_DELETE_PRESET, PresetSlotWord(payload)) ||
        IsAnswerAsAsked(DEVCMD_DELETE_PRESET, PresetSlotWord(payload)))
        return;
    UndoAnsweredSlotChange();
    ForgetDeletedSlot(PresetSlotWord(payload));
}

void CDSPDevice::OnLockReported(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload)
{
    // The lock word holds the PIN: it is kept as the device speaks it and never logged.
    if (!HasFrameBytes(table.logName, DEVCMD_SET_LOCK, length, 4))
        return;
    TakeLockWord(std::uint32_t(PresetSlotWord(payload)));
    if (IsPanelOnPage(table.systemPage))
        ShowCurrentPageAgain();
}

void CDSPDevice::OnPresetHeaderAnswer(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload)
{
    // {preset number, (not read), the header's image}
    if (!HasFrameBytes(table.logName, DEVCMD_GET_PRESET_HEADER, length, 8 + std::int64_t(table.headerSize)))
        return;
    const std::int32_t preset = PresetSlotWord(payload);
    if (preset < 0 || preset > table.slots) {
        LogIgnoredFrame(table.logName, DEVCMD_GET_PRESET_HEADER, "no preset " + std::to_string(preset));
        return;
    }
    if (preset == 0) {
        if (TakeCurrentHeader(payload + 8))
            ShowCurrentPageAgain();
        return;
    }
    const int slot = preset - 1;
    TakeSlotHeader(slot, payload + 8);
    {
        std::lock_guard lock(GetMutex());
        for (int block = 0; block < table.blocks; ++block) {
            std::array<std::uint8_t, 8> request{};
            boost::endian::store_little_s32(request.data(), slot);
            boost::endian::store_little_s32(request.data() + 4, block);
            auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_DATA,
                                                            std::int32_t(request.size()), request.data());
            message->SetKeepUnmerged(true);
            if (table.blockRequestTimeout > 0)
                message->SetTimeout(table.blockRequestTimeout);
            QueueMessage(std::move(message));
        }
    }
    if (IsPanelOnPage(table.presetsPage))
        ShowCurrentPageAgain();
}

void CDSPDevice::OnPresetBlockAnswer(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload)
{
    // {slot, block, (not read), the block's bytes}
    if (!HasFrameBytes(table.logName, DEVCMD_GET_PRESET_DATA, length, 12) ||
        !IsSlotInTable(table, DEVCMD_GET_PRESET_DATA, PresetSlotWord(payload)))
        return;
    const std::int32_t block = PresetSlotWord(payload + 4);
    if (block < 0 || block >= table.blocks) {
        LogIgnoredFrame(table.logName, DEVCMD_GET_PRESET_DATA, "block " + std::to_string(block));
        return;
    }
    // A block shorter than its layout is left unread but still counts as answered, so that the read ends.
    const std::int32_t slot = PresetSlotWord(payload);
    CMendTally mended;
    if (!TakeSlotBlock(slot, block, payload + 12, length - 12, mended))
        LogIgnoredFrame(table.logName, DEVCMD_GET_PRESET_DATA, "block shorter than its layout");
    LogMendedBlock(table.logName, mended,
                   [&] { return "stored preset " + std::to_string(slot + 1) + " block " + std::to_string(block); });
    OnBulkReply();
}

void CDSPDevice::OnSettingsChangedAtDevice(const PresetSlotTable& table)
{
    NoteSettingsChanged(table.reportsLeaveOutLinkedFields && IsLinkedSetWaiting());
}

void CDSPDevice::QueueReportsRead(const PresetSlotTable& table)
{
    QueueSettingsRead([&] {
        QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, 0, true));
        for (int channel = 0; channel < table.reportedChannels; ++channel)
            QueueMessage(std::make_unique<CDeviceMessage>(channel, -1, DEVCMD_GET_INFO, 0, true));
    });
}

void CDSPDevice::QueueSettingsRead(const std::function<void()>& readSettings)
{
    // The current-preset byte lives in the information record: a recall or store the program could not apply again
    // moved it, and so does one the device made by itself.
    std::lock_guard lock(GetMutex());
    QueueMessage(CDeviceMessage::DeviceRequest(DEVCMD_GET_INFO));
    readSettings();
}

int CDSPDevice::QueueLibrarySlots(const std::uint8_t* storedFlags, int count, int repliesPerSlot,
                                  std::int32_t deleteWait, const std::function<int(int slot)>& queueSlot)
{
    std::lock_guard lock(GetMutex());
    int stored = 0;
    std::int32_t replies = 0;
    for (int slot = 0; slot < count; ++slot) {
        if (storedFlags[slot] != 0) {
            ++stored;
            const QueueingScope write(*this, SlotWrite{slot, SlotImage(slot, slot, true)});
            replies += repliesPerSlot + queueSlot(slot);
            continue;
        }
        auto erase = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_DELETE_PRESET, slot, true);
        erase->SetKeepUnmerged(true);
        erase->SetTimeout(deleteWait);
        QueueMessage(std::move(erase));
    }
    // Deletes move no progress: with nothing stored there is none to show.
    if (stored > 0) {
        m_progressTotal = replies;
        m_progressDone = 0;
    }
    return stored;
}

bool CDSPDevice::IsPanelOnPage(int) const
{
    return false;
}

void CDSPDevice::ShowCurrentPageAgain() {}

void CDSPDevice::TakeStoredSlot(int, std::int32_t, const std::uint8_t*, std::int32_t) {}

void CDSPDevice::TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                                    std::int32_t nameLength)
{
    TakeStoredSlot(slot, recallFlags, name, nameLength);
}

void CDSPDevice::TakeRenamedSlot(int, const std::uint8_t*, std::int32_t) {}

std::uint8_t* CDSPDevice::StoredSlotFlags()
{
    return nullptr;
}

void CDSPDevice::ApplyRecalledSlot(int) {}

void CDSPDevice::ForgetDeletedSlot(int) {}

void CDSPDevice::TakeLockWord(std::uint32_t) {}

bool CDSPDevice::TakeCurrentHeader(const std::uint8_t*)
{
    return false;
}

void CDSPDevice::TakeSlotHeader(int, const std::uint8_t*) {}

bool CDSPDevice::TakeSlotBlock(int, int, const std::uint8_t*, std::int32_t, CMendTally&)
{
    return false;
}
