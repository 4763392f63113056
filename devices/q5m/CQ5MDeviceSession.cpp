/*
 * Builds and queues the messages a Q5M session sends. Session start either reads everything from
 * the device or writes the stored settings back, falling back to reading when locked settings meet
 * old firmware. All messages go through QueueMessage under GetMutex. QueueLocked takes the lock
 * itself, so callers that already hold it use QueueMessage directly. A preset recall asks the
 * device and then copies the stored slot into the current settings locally, honouring the slot's
 * keep flags.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "core/IDevicePanel.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/DeviceSettingsMessages.h"

#include <vector>

namespace {

// Command number queued after a settings write, alongside the shared DEVCMD_ values.
constexpr std::int32_t DEVCMD_SETTINGS_WRITTEN = 124;

} // namespace

std::unique_ptr<CDeviceMessage> CQ5MDevice::Request(std::int32_t index, std::int32_t command, std::int32_t value) const
{
    // Index -1 addresses the whole device and gets 0 as the second argument; a channel index gets
    // -1.
    return std::make_unique<CDeviceMessage>(index, index == -1 ? 0 : -1, command, value, true);
}

void CQ5MDevice::QueueLocked(std::unique_ptr<CDeviceMessage> message)
{
    if (!message)
        return;
    std::lock_guard guard(GetMutex());
    QueueMessage(std::move(message));
}

// Mode 0 asks for info, the current header (preset 0), each channel's info, and then the preset
// list with a longer timeout. The list's answer queues the slot header reads. Any other mode
// writes the settings held here instead.
void CQ5MDevice::OnSessionStart(int connectMode)
{
    if (connectMode == 0) {
        std::lock_guard guard(GetMutex());
        QueueMessage(Request(-1, DEVCMD_GET_INFO, 0));
        QueueMessage(Request(-1, DEVCMD_GET_PRESET_HEADER, 0));
        for (int channel = 0; channel < GetChannelCount(); ++channel)
            QueueMessage(Request(channel, DEVCMD_GET_INFO, 0));
        auto list = Request(-1, DEVCMD_GET_PRESET_LIST, 0);
        list->SetTimeout(BridgeTimeout(200, list->GetTimeout()));
        QueueMessage(std::move(list));
        return;
    }
    bool locked = m_currentSettings.HasOutputLocks();
    for (int slot = 0; slot < kUsedSlots && !locked; ++slot)
        locked = m_presetSettings[std::size_t(slot)].HasOutputLocks();
    const std::int32_t firmware = m_info.firmwareVersion;
    // A firmware of 0 skips the check, so the settings are written.
    if (locked && firmware != 0 && firmware <= kLockedSettingsFirmware) {
        if (m_owner)
            m_owner->ShowDeviceWarning(
                "Cannot load locked settings into this firmware version. Getting settings from device instead");
        OnSessionStart(0);
        return;
    }
    WriteSessionSettings();
}

// Sends the name, then the current settings as slot 0 (header and four blocks). It then requests
// info and queues the settings-written marker. Each valid slot follows as preset slot+1.
void CQ5MDevice::WriteSessionSettings()
{
    // Called before the guard is taken, because SendName locks the mutex itself through
    // QueueLocked.
    SendName();
    std::lock_guard guard(GetMutex());
    QueueMessage(NewPresetMessage(0, kHeaderBlock));
    for (int block = 0; block < 4; ++block)
        QueueMessage(NewPresetMessage(0, block));
    QueueMessage(Request(-1, DEVCMD_GET_INFO, 0));
    auto written = Request(-1, DEVCMD_SETTINGS_WRITTEN, 0);
    written->SetTimeout(BridgeTimeout(250, written->GetTimeout()));
    QueueMessage(std::move(written));
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        if (m_presetValid[std::size_t(slot)] != 1)
            continue;
        QueueMessage(NewPresetMessage(slot + 1, kHeaderBlock));
        for (int block = 0; block < 4; ++block)
            QueueMessage(NewPresetMessage(slot + 1, block));
    }
}

void CQ5MDevice::SendName()
{
    auto message = NewDeviceNameMessage(GetName());
    message->SetTimeout(BridgeTimeout(500, 50));
    QueueLocked(std::move(message));
}

// Both messages are built before the lock is taken, and the routing message is queued ahead of the
// links. With the twelve 12-byte names, the routing payload is 4+144+1=149 bytes.
void CQ5MDevice::SendRouting()
{
    // int32 145 (the bytes that follow), the twelve 12-byte channel names, the routing mode.
    std::vector<std::uint8_t> routing = {145, 0, 0, 0};
    for (const auto& name : m_currentHeader.channelNames)
        routing.insert(routing.end(), name.begin(), name.end());
    routing.push_back(m_currentHeader.routingMode);
    auto routingMessage =
        std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_SET_ROUTING, std::int32_t(routing.size()), routing.data());
    routingMessage->SetTimeout(BridgeTimeout(500, 50));
    const auto& masks = m_currentHeader.linkMasks;
    auto linksMessage =
        std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_SET_LINKS, std::int32_t(masks.size()), masks.data());
    linksMessage->SetTimeout(BridgeTimeout(500, 50));
    std::lock_guard guard(GetMutex());
    QueueMessage(std::move(routingMessage));
    QueueMessage(std::move(linksMessage));
}

void CQ5MDevice::RecallPreset(int slot)
{
    if (!IsPresetValid(slot))
        return;
    auto message = Request(-1, DEVCMD_RECALL_PRESET, slot);
    message->SetTimeout(BridgeTimeout(2000, 200));
    QueueLocked(std::move(message));
    // The slot is applied locally right after queueing, without waiting for the device's answer.
    ApplyRecalledSlot(slot);
}

// Each keep flag left clear copies that part of the stored slot into the current settings. Unless
// kNoMuteDuringRecall is set, bit 0 of every output's gain flags is set. currentPreset becomes
// slot+1, so 0 stays free to mean no current preset.
void CQ5MDevice::ApplyStoredPreset(int slot)
{
    if (!IsPresetValid(slot))
        return;
    const CQ5MSettings& from = m_presetSettings[std::size_t(slot)];
    const CQ5MPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    CQ5MSettings& to = m_currentSettings;
    const std::int32_t flags = header.recallFlags;
    if ((flags & CQ5MPresetHeader::kKeepInputs) == 0)
        for (int i = 0; i < kMaxInputs; ++i)
            channel_blocks::CopyInput(to, i, from, i);
    if ((flags & CQ5MPresetHeader::kKeepMatrix) == 0)
        to.matrixGains = from.matrixGains;
    if ((flags & CQ5MPresetHeader::kKeepOutputs) == 0)
        for (int o = 0; o < kMaxOutputs; ++o)
            channel_blocks::CopyOutput(to, o, from, o, kMaxInputs);
    m_currentHeader.AssignForRecall(header, flags);
    if ((flags & CQ5MPresetHeader::kNoMuteDuringRecall) == 0)
        for (int o = 0; o < kMaxOutputs; ++o)
            to.gains[std::size_t(kMaxInputs + o)].flags |= 1;
    m_info.currentPreset = std::uint8_t(slot + 1);
    // "Bypass All EQ" belonged to the settings just replaced: its restore masks would otherwise make a later
    // store write the recalled bands' bypass states wrongly.
    m_bypassAll.fill(0);
    m_bypassRestore.fill(0);
    if (m_panel) {
        m_panel->InvalidateAllCurves();
        PostToMainWindow(WM_REFRESH_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
    }
}
