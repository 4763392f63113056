// Presets of the R7A device: store, recall, delete, rename and recall options of the hundred slots, the reset to
// factory settings, the PIN lock and the checks before the panel opens or a firmware upload starts.

#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "comm/dsp/CFilterObj.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DeviceLockCommand.h"
#include "core/IUserInterface.h"
#include "devices/r7a/R7AParameterBlocks.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/DeviceLockCommand.h"
#include "foundation/Messages.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

using namespace r7a;

namespace {

// Store layout: slot at byte 0, the remaining length (221) at 4, the preset name at 8, 12 bytes of
// name per channel from 72, link masks from 216 and the routing mode at 228.
constexpr std::int32_t kStorePayloadSize = 229;
// Rename layout: slot at 0, name length 64 at 4, name from 8, 72 bytes in all.
constexpr std::int32_t kRenamePayloadSize = 72;
constexpr std::size_t kNameField = 64;
// For options 0 to 3 SetRecallOption clears the bit when the option is on; option 4 sets this bit
// when on.
constexpr std::int32_t kRecallOptionBit4 = 0x10;
constexpr std::int32_t kPinDigits = 4;
// A device whose m_type equals this value passes true as the last argument of
// RunDeviceLockCommand.
constexpr std::int32_t kModelWithFrontPanelRecall = 301;

std::unique_ptr<CDeviceMessage> NewDeviceMessage(std::int32_t command, const std::uint8_t* payload, std::int32_t length,
                                                 std::int32_t timeout)
{
    // Addressed to the device object index with sub-index 0; the command and payload carry
    // everything else.
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, length, payload);
    message->SetTimeout(timeout);
    // The slot travels in the payload: two such messages for different slots must both reach the device.
    message->SetKeepUnmerged(true);
    return message;
}

std::unique_ptr<CDeviceMessage> NewWordMessage(std::int32_t command, std::int32_t value, std::int32_t timeout)
{
    // The value goes out as four little-endian bytes; slot 5 is sent as 05 00 00 00.
    std::array<std::uint8_t, 4> payload{};
    boost::endian::store_little_s32(payload.data(), value);
    return NewDeviceMessage(command, payload.data(), std::int32_t(payload.size()), timeout);
}

bool IsPresetSlot(int slot)
{
    // Slots are 0-based here, while currentPreset and NewPresetBlockMessage count them from 1.
    return slot >= 0 && slot < CR7ADevice::kPresetSlots;
}

} // namespace

void CR7ADevice::RecallPreset(int slot)
{
    // Only slots marked as stored (flag 1) can be recalled; the USB wait is twice the TCP one.
    if (!IsPresetSlot(slot) || m_presetStored[std::size_t(slot)] != 1)
        return;
    QueueLocked(NewWordMessage(DEVCMD_RECALL_PRESET, slot, GetUsbHandle() != nullptr ? 400 : 200));
    ApplyRecalledSlot(slot);
}

void CR7ADevice::StorePreset(int slot)
{
    if (!IsPresetSlot(slot))
        return;
    const auto s = std::size_t(slot);
    // The slot's state before the store is captured first, for QueueSlotChange.
    PendingAction before = SlotBeforeStore(slot, IsPresetStored(slot));
    // Kept because copying m_header into the slot's header below overwrites the name; it is put
    // back afterwards.
    const std::string name = m_presetHeaders[s].GetName();

    std::array<std::uint8_t, kStorePayloadSize> payload{};
    boost::endian::store_little_s32(payload.data(), slot);
    boost::endian::store_little_s32(payload.data() + 4, kStorePayloadSize - 8);
    // The whole name field is copied, padding included, so the payload is always 229 bytes.
    std::copy(m_presetHeaders[s].name.begin(), m_presetHeaders[s].name.end(), payload.begin() + 8);
    for (int c = 0; c < kChannels; ++c)
        std::copy(m_header.channelNames[std::size_t(c)].begin(), m_header.channelNames[std::size_t(c)].end(),
                  payload.begin() + 72 + 12 * c);
    std::copy(m_header.linkMasks.begin(), m_header.linkMasks.end(), payload.begin() + 216);
    payload[228] = m_header.routingMode;

    // An overwritten slot keeps its recall options; a new one recalls everything and mutes.
    m_header.recallFlags = m_presetStored[s] == 1 ? m_presetHeaders[s].recallFlags : 0;
    m_presetStored[s] = 1;
    m_presets.Edit(s) = m_settings;
    m_presetHeaders[s] = m_header;

    // The stored copy holds the EQ as it was before "Bypass All EQ": the bands that switch bypassed are stored
    // active again; bands it skipped (locked, hidden or already bypassed by the user) keep their own state.
    for (int c = 0; c < kChannels; ++c) {
        if (m_eqBypassAll[std::size_t(c)] == 0)
            continue;
        const int bands = IsInput(c) ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b) {
            if ((m_eqBypassRestore[std::size_t(c)] & (1u << b)) == 0)
                continue;
            CProcObj* band = FindFilter(m_presets.Edit(s), c, b);
            if (band != nullptr)
                band->SetValue(CParamValue(CParamAddress(GetKey(), c, 3, 5, b, 0), 0, PVT_BOOL), false, nullptr);
        }
    }
    m_presetHeaders[s].SetName(name);

    // The message and the prior state are queued together; the slot then becomes current, counted
    // from 1.
    QueueSlotChange(NewStorePresetMessage(payload, GetUsbHandle() != nullptr ? 300 : 200), std::move(before));
    m_info.currentPreset = std::uint8_t(slot + 1);
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

void CR7ADevice::DeleteSelectedPreset()
{
    const int slot = m_selectedPreset;
    if (!IsPresetSlot(slot))
        return;
    const auto s = std::size_t(slot);
    PendingAction before = SlotImage(slot, slot, false);
    m_presetStored[s] = 0;
    m_presetHeaders[s].SetName("Preset " + std::to_string(slot + 1));
    m_presetHeaders[s].recallFlags = 0;
    QueueSlotChange(NewWordMessage(DEVCMD_DELETE_PRESET, slot, GetUsbHandle() != nullptr ? 250 : 100),
                    std::move(before));
    // Only the low seven bits of currentPreset hold the slot number.
    if ((m_info.currentPreset & 0x7F) == slot + 1) {
        m_info.currentPreset = 0;
        NotifyCurrentPresetLabel();
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

void CR7ADevice::ResetCurrentSettings()
{
    {
        std::lock_guard lock(GetMutex());
        SetDefaultSettings(m_settings, m_header, "Current Settings");
        m_eqBypassAll.fill(0);
        m_eqBypassRestore.fill(0);
        for (int o = 0; o < kOutputs; ++o)
            m_settings.gains[std::size_t(kInputs + o)].flags |= 1;
        // Blocks go out in a fixed order: selector 2, the header, selectors 0, 1, 3 and 4, then
        // the FIR setup.
        QueueMessage(NewPresetBlockMessage(0, 2));
        QueueMessage(NewPresetBlockMessage(0, DEVCMD_SET_PRESET_HEADER));
        for (int block : {0, 1, 3, 4})
            QueueMessage(NewPresetBlockMessage(0, block));
        QueueFirConfigOf(0);
    }
    // The defaults are no stored preset: none is current.
    m_info.currentPreset = 0;
    RefreshPanelGraphs();
}

void CR7ADevice::RenamePreset(int slot, const std::string& name)
{
    if (!IsPresetSlot(slot))
        return;
    CR7APresetHeader& header = m_presetHeaders[std::size_t(slot)];
    // The name is set locally before the message is built, so the payload carries the new name.
    header.SetName(name);
    std::array<std::uint8_t, kRenamePayloadSize> payload{};
    // The slot renamed, whatever row the list has selected meanwhile.
    boost::endian::store_little_s32(payload.data(), slot);
    boost::endian::store_little_s32(payload.data() + 4, std::int32_t(kNameField));
    std::copy(header.name.begin(), header.name.end(), payload.begin() + 8);
    QueueLocked(NewDeviceMessage(DEVCMD_RENAME_PRESET, payload.data(), kRenamePayloadSize, 200));
    if ((m_info.currentPreset & 0x7F) == slot + 1)
        NotifyCurrentPresetLabel();
    if (m_core != nullptr)
        m_core->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
}

void CR7ADevice::SetRecallOption(int slot, int option, bool on)
{
    if (!IsPresetSlot(slot))
        return;
    std::int32_t& flags = m_presetHeaders[std::size_t(slot)].recallFlags;
    // Flags change only on a stored slot, but the flag message is sent either way with the slot's
    // current flags.
    if (m_presetStored[std::size_t(slot)] == 1) {
        if (option >= 0 && option <= 3) {
            const std::int32_t bit = 1 << option;
            flags = on ? (flags & ~bit) : (flags | bit);
        } else if (option == 4) {
            flags = on ? (flags | kRecallOptionBit4) : (flags & ~kRecallOptionBit4);
        }
    }
    std::array<std::uint8_t, 8> payload{};
    boost::endian::store_little_s32(payload.data(), slot);
    boost::endian::store_little_s32(payload.data() + 4, flags);
    QueueLocked(NewDeviceMessage(DEVCMD_SET_PRESET_FLAGS, payload.data(), std::int32_t(payload.size()), 200));
}

// ---- lock ----

void CR7ADevice::SetLock(std::uint32_t lockWord, std::uint32_t permissions)
{
    // Undo and redo history is cleared before the lock changes.
    if (m_core != nullptr)
        m_core->ClearUndoRedo();
    {
        // Both words are queued under one lock hold, so lock and permissions go out together.
        std::lock_guard lock(GetMutex());
        QueueMessage(NewWordMessage(DEVCMD_SET_LOCK, std::int32_t(lockWord), 200));
        QueueMessage(NewWordMessage(DEVCMD_SET_PERMISSIONS, std::int32_t(permissions), 200));
    }
    m_info.lockWord = lockWord;
    m_info.permissionWord = permissions;
    RepaintPanel(WM_REPAINT_PANEL_WINDOW);
    if (m_core != nullptr)
        m_core->SendMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

void CR7ADevice::RunLockCommand()
{
    const CLockCommandResult result =
        RunDeviceLockCommand(*this, m_info.lockWord, m_info.permissionWord, m_type == kModelWithFrontPanelRecall);
    switch (result.action) {
    // Unlock sends only the lock word.
    case CLockCommandResult::Action::Unlock:
        // No permission message: the device keeps the permissions it has.
        m_info.lockWord = result.lockWord;
        QueueLocked(NewWordMessage(DEVCMD_SET_LOCK, std::int32_t(m_info.lockWord), 200));
        RepaintPanel(WM_REPAINT_PANEL_WINDOW);
        break;
    case CLockCommandResult::Action::Lock:
        SetLock(result.lockWord, result.permissions);
        break;
    case CLockCommandResult::Action::None:
        break;
    }
}

bool CR7ADevice::CheckPin(const std::string& prompt)
{
    IUserInterface* ui = IUserInterface::Get();
    // Without a user interface the PIN check fails; the PIN is the lock word's kPinMask bits, four
    // digits long.
    return ui != nullptr && ui->CheckDevicePin(this, prompt, std::int32_t(m_info.lockWord & kPinMask), kPinDigits);
}

bool CR7ADevice::CheckPanelAccess()
{
    // The panel opens without a PIN when the device is unlocked or its lock word has
    // kRestrictedAccess set.
    if (!IsLocked() || (m_info.lockWord & kRestrictedAccess) != 0)
        return true;
    return CheckPin("Enter PIN number to open control panel");
}

bool CR7ADevice::UploadFile(std::filesystem::path path)
{
    return StartFirmwareUpload(path, "R7A", 7, false);
}

std::string CR7ADevice::GetChannelName(int channel)
{
    // Reads from the current header, not from a stored preset.
    return m_header.GetChannelName(channel);
}
