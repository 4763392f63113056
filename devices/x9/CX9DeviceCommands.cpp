// The X9 panel's device-level commands (channel -1) and what they read.
#include "devices/x9/CX9Device.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/x9/CX9LinkingDlg.h"
#include "devices/x9/X9Pages.h"
#include "foundation/Messages.h"
#include "platform/CWnd.h"

#include <boost/endian/conversion.hpp>

#include <mutex>
#include <utility>
#include <vector>

void CX9Device::RunCommand(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int sub = a.GetSubIndex();
    // Each command's param id selects the case. The page and channel commands do nothing without a
    // panel.
    switch (a.GetParamId()) {
    case kCmdMixerPage:
        if (!m_panel)
            break;
        m_panel->ShowPage(X9Pages::kPageMixer);
        RefreshPanelWindow();
        break;
    case kCmdEqPage:
    case kCmdDeqPage:
        if (!m_panel)
            break;
        // The address's extra names the channel, and the param id itself is the page shown.
        // GetCommandValue compares the current page against the param id in the same way.
        m_panel->SelectChannel(a.GetExtra());
        m_panel->ShowPage(a.GetParamId());
        RefreshPanelWindow();
        break;
    case kCmdChannel:
        if (!m_panel)
            break;
        m_panel->SelectChannel(a.GetObjectType());
        // Showing the current page again redraws it for the newly selected channel, which the
        // object type names.
        m_panel->ShowPage(m_panel->GetCurrentPage());
        RefreshPanelWindow();
        break;
    case kCmdDeviceName:
        SetDeviceName(value.GetText());
        break;
    case kCmdChannelName:
        SetChannelNameSlot(a.GetObjectType(), value.GetText());
        break;
    case kCmdUpgradeFirmware:
        RunFirmwareUpgrade();
        break;
    case kCmdIdentify:
        QueueLocked(Request(DEVCMD_FLASH_ID, 0));
        break;
    case kCmdStore:
        StoreSelected();
        break;
    case kCmdRecall:
        RecallSelected();
        break;
    case kCmdDelete:
        DeleteSelected();
        break;
    case kCmdRename:
        // Renaming starts only on the mixer page, for a valid selected slot.
        if (m_panel && IsPresetValid(m_selectedPreset) && m_panel->GetCurrentPage() == X9Pages::kPageMixer)
            m_panel->BeginPresetRename(m_selectedPreset);
        break;
    case kCmdPresetName:
        // Rows below kListedSlots rename their slot. The kSelectedRow row selects a slot when its
        // value lies in 0 to kSlots - 1, and other values are ignored.
        if (sub >= 0 && sub < kListedSlots)
            RenameSlot(sub, value.GetText());
        break;
    case kCmdPresetList:
        if (sub >= 0 && sub < kListedSlots)
            RenameSlot(sub, value.GetText());
        else if (sub == kSelectedRow && value.GetInt() >= 0 && value.GetInt() < kSlots)
            m_selectedPreset = value.GetInt();
        break;
    case kCmdRecallOption:
        // The sub-index names the slot and the extra names the option (0 to 3).
        SetRecallOption(sub, a.GetExtra(), value.GetInt());
        break;
    case kCmdSampleRate:
        ToggleRate();
        break;
    case kCmdLinking:
        RunLinkingDialog();
        break;
    case kCmdSaveLibrary:
        SaveLibraryFileCommand();
        break;
    case kCmdOpenLibrary:
        OpenLibraryFileCommand();
        break;
    case kCmdSavePreset:
        // GetKeyState is negative while Shift is held, and that is passed as the flag.
        SavePresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case kCmdOpenPreset:
        OpenPresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    default:
        break;
    }
}

CParamValue CX9Device::GetCommandValue(const CParamAddress& a)
{
    const int sub = a.GetSubIndex();
    switch (a.GetParamId()) {
    case kCmdMixerPage:
    case kCmdEqPage:
    case kCmdDeqPage:
        if (!m_panel)
            return CParamValue();
        return CParamValue(a, m_panel->GetCurrentPage() == a.GetParamId() ? 1 : 0, PVT_BOOL);
    case kCmdChannel:
        if (!m_panel)
            return CParamValue();
        return CParamValue(a, m_panel->GetSelectedChannel() == a.GetObjectType() ? 1 : 0, PVT_BOOL);
    case kCmdDeviceName:
        return CParamValue(a, GetName());
    case kCmdChannelName:
        return CParamValue(a, m_currentHeader.GetChannelName(a.GetObjectType()));
    case kCmdUpgradeFirmware:
        return CParamValue(a, 0, PVT_BOOL);
    case kCmdPresetList:
        // With extra 0 the list gives row names ("--" for an invalid slot) and the selected row.
        // With any other extra it gives whether a protocol slot is marked valid.
        if (a.GetExtra() == 0) {
            if (sub >= 0 && sub < kListedSlots)
                return CParamValue(a, IsPresetValid(sub) ? m_presetHeaders[std::size_t(sub)].GetName() : "--");
            if (sub == kSelectedRow)
                return CParamValue(a, m_selectedPreset, PVT_INDEX);
            return CParamValue(a, 0, PVT_BOOL);
        }
        return CParamValue(a, sub >= 0 && sub < kProtocolSlots && m_presetValid[std::size_t(sub)] != 0 ? 1 : 0,
                           PVT_BOOL);
    case kCmdRecallOption: {
        if (sub < 0 || sub >= kListedSlots || !IsPresetValid(sub))
            return CParamValue(a, 0, PVT_BOOL);
        const CX9PresetHeader& header = m_presetHeaders[std::size_t(sub)];
        bool on = false;
        // Option 0 is mute-on-recall, and options 1 to 3 are the inputs, matrix and outputs that
        // the recall takes.
        switch (a.GetExtra()) {
        case 0:
            on = header.MutesOnRecall();
            break;
        case 1:
            on = header.RecallsInputs();
            break;
        case 2:
            on = header.RecallsMatrix();
            break;
        case 3:
            on = header.RecallsOutputs();
            break;
        default:
            break;
        }
        return CParamValue(a, on ? 1 : 0, PVT_BOOL);
    }
    case kCmdPresetLabel: {
        const int slot = GetCurrentPresetSlot();
        if (slot < 0)
            return CParamValue(a, std::string());
        const std::string name = m_presetHeaders[std::size_t(slot)].GetName();
        // Bit kPresetChanged of the current preset byte prefixes a star, so a changed preset named
        // "Live" shows "*Live".
        return CParamValue(a, (GetCurrentPresetByte() & kPresetChanged) != 0 ? "*" + name : name);
    }
    default:
        return CParamValue();
    }
}

void CX9Device::SetDeviceName(const std::string& text)
{
    // The kept name, not `text`, is what is stored, sent and shown in the refreshed panes.
    SetName(KeptDeviceName(text));
    // The information record's field holds what the device holds: the name as sent.
    m_info.SetName(GetName());
    QueueLocked(NewDeviceNameMessage(GetName()));
    PostToMainWindow(WM_PANEL_TITLE_CHANGED, std::uintptr_t(m_panel ? m_panel->GetControlPanel() : nullptr));
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CX9Device::SetChannelNameSlot(int slot, const std::string& text)
{
    if (slot < 0 || slot >= CX9PresetHeader::kNameSlots)
        return;
    m_currentHeader.SetChannelName(slot, text);
    // The payload is a little-endian byte count followed by every slot's fixed-size name field, so
    // all names are sent whenever one changes.
    std::uint8_t payload[4 + CX9PresetHeader::kNameSlots * CX9PresetHeader::kChannelNameSize];
    boost::endian::store_little_s32(payload, CX9PresetHeader::kNameSlots * CX9PresetHeader::kChannelNameSize);
    for (int n = 0; n < CX9PresetHeader::kNameSlots; ++n) {
        const auto& field = m_currentHeader.channelNames[std::size_t(n)];
        std::copy(field.begin(), field.end(), payload + 4 + CX9PresetHeader::kChannelNameSize * n);
    }
    auto message = std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_SET_ROUTING, std::int32_t(sizeof payload), payload);
    // The timeout is 500 over USB and 50 otherwise.
    message->SetTimeout(GetUsbHandle() != nullptr ? 500 : 50);
    QueueLocked(std::move(message));
}

void CX9Device::StoreSelected()
{
    const int s = m_selectedPreset;
    if (s < 0 || s >= kSlots)
        return;
    CX9PresetHeader& header = m_presetHeaders[std::size_t(s)];
    // The payload holds the slot, the length 148, the name at byte 8, the channel names from byte
    // 8 + 44, and the link masks at byte 8 + 140.
    std::uint8_t payload[8 + 148];
    boost::endian::store_little_s32(payload, s);
    boost::endian::store_little_s32(payload + 4, 148);
    std::copy(header.name.begin(), header.name.end(), payload + 8);
    for (int n = 0; n < CX9PresetHeader::kNameSlots; ++n) {
        const auto& field = m_currentHeader.channelNames[std::size_t(n)];
        std::copy(field.begin(), field.end(), payload + 8 + 44 + CX9PresetHeader::kChannelNameSize * n);
    }
    std::copy(m_currentHeader.linkMasks.begin(), m_currentHeader.linkMasks.end(), payload + 8 + 140);
    // The prior image is taken before the slot is marked valid, so the pending action holds what
    // the slot was.
    PendingAction before = SlotBeforeStore(s, IsPresetValid(s));
    m_presetValid[std::size_t(s)] = 1;
    EditSlotSettings(s) = m_currentSettings;
    const auto name = header.name;
    // The slot takes the current names and links but keeps its own preset name.
    header = m_currentHeader;
    header.name = name;
    QueueSlotChange(NewStorePresetMessage(payload, 100), std::move(before));
    // The current preset byte becomes the slot with the changed bit clear.
    SetCurrentPresetByte(std::uint8_t(s));
    RefreshPanelWindow();
}

void CX9Device::RecallSelected()
{
    const int s = m_selectedPreset;
    if (!IsPresetValid(s))
        return;
    // Until the device takes the first recall waiting, it keeps the links it holds now.
    if (!IsOwnRecallWaiting())
        m_deviceLinkMasks = m_currentHeader.linkMasks;
    QueueLocked(Request(DEVCMD_RECALL_PRESET, s));
    // Applied now, as the device applies it: nothing of the settings is sent.
    ApplyRecalledSlot(s);
}

void CX9Device::ApplyRecalledSlot(int slot)
{
    if (!IsPresetValid(slot))
        return;
    const CX9Settings& from = SlotSettings(slot);
    const CX9PresetHeader& header = m_presetHeaders[std::size_t(slot)];
    CX9Settings& to = m_currentSettings;
    const int inputs = GetInputCount();
    // The slot header's recall flags choose which parts are copied. Channel names and links are
    // always taken.
    if (header.RecallsInputs())
        for (int i = 0; i < inputs; ++i)
            channel_blocks::CopyInput(to, i, from, i);
    if (header.RecallsMatrix())
        to.matrixGains = from.matrixGains;
    // The output dynamic-EQ bands keep their current values: the device does not recall them.
    if (header.RecallsOutputs())
        for (int o = 0; o < GetOutputCount(); ++o)
            channel_blocks::CopyOutput(to, o, from, o, inputs, channel_blocks::kAll & ~channel_blocks::kDynamicEQ);
    m_currentHeader.channelNames = header.channelNames;
    m_currentHeader.linkMasks = header.linkMasks;
    SetCurrentPresetByte(std::uint8_t(slot));
    // The device mutes its own outputs; a device linked to them in the system hears nothing of it.
    if (header.MutesOnRecall())
        for (int o = 0; o < GetOutputCount(); ++o)
            to.gains[std::size_t(inputs + o)].flags |= 1;
    InvalidatePanelCurves();
    RefreshPanelWindow();
}

void CX9Device::DeleteSelected()
{
    const int s = m_selectedPreset;
    if (s < 0 || s >= kSlots)
        return;
    // The slot's image is taken before it is cleared, so the pending delete can restore it.
    PendingAction before = SlotImage(s, s, false);
    m_presetValid[std::size_t(s)] = 0;
    QueueSlotChange(Request(DEVCMD_DELETE_PRESET, s), std::move(before));
    // Bits 0-6 name the current slot; bit 7 only says it was changed since.
    const std::uint8_t current = GetCurrentPresetByte();
    if (current != kNoPreset && (current & 0x7F) == s)
        SetCurrentPresetByte(kNoPreset);
    RefreshPanelWindow();
}

void CX9Device::RenameSlot(int slot, const std::string& text)
{
    if (slot < 0 || slot >= kSlots)
        return;
    CX9PresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header.SetName(text);
    // The renamed slot is the one sent, whatever the list has selected meanwhile.
    std::uint8_t payload[8 + CX9PresetHeader::kNameSize];
    boost::endian::store_little_s32(payload, slot);
    boost::endian::store_little_s32(payload + 4, CX9PresetHeader::kNameSize);
    std::copy(header.name.begin(), header.name.end(), payload + 8);
    auto message = std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_RENAME_PRESET, std::int32_t(sizeof payload), payload);
    message->SetKeepUnmerged(true);
    QueueLocked(std::move(message));
}

void CX9Device::SetRecallOption(int slot, int option, std::int32_t state)
{
    // A slot the model holds empty has no options to change, and its header written would put the model's empty
    // slot over one the device may still hold (a delete it never took).
    if (slot < 0 || slot >= kListedSlots || !IsPresetValid(slot))
        return;
    std::int32_t& flags = m_presetHeaders[std::size_t(slot)].recallFlags;
    // Option 0 sets the mute flag when `state` is 1. Options 1 to 3 are bits cleared when on, so
    // option 2 with state 1 clears bit 2 (value 4) and the slot recalls its matrix.
    if (option == 0)
        flags = state == 1 ? flags | CX9PresetHeader::kMuteOnRecall : flags & ~CX9PresetHeader::kMuteOnRecall;
    else if (option >= 1 && option <= 3)
        flags = state == 1 ? flags & ~(1 << option) : flags | 1 << option;
    // The slot's header as the options leave it stands over a store of the slot answered before the device takes it.
    std::lock_guard lock(GetMutex());
    // The queueing scope is held under the device mutex while the header message is built and
    // queued.
    const QueueingScope write(*this, SlotWrite{slot, SlotImage(slot, slot, false)});
    QueueMessage(BuildPresetMessage(slot + 1, kHeaderKind));
}

void CX9Device::ToggleRate()
{
    // Any rate other than 48000 switches to 48000.
    m_info.sampleRate = m_info.sampleRate == 48000 ? 96000 : 48000;
    QueueLocked(Request(DEVCMD_SET_SAMPLE_RATE, m_info.sampleRate));
    ApplySampleRateToPanel();
    RefreshPanelWindow();
}

void CX9Device::RunFirmwareUpgrade()
{
    IUserInterface* ui = IUserInterface::Get();
    const int line = FirmwareLineOf(m_type);
    if (ui == nullptr || m_core == nullptr || line == 0)
        return;
    IFamilyHost* core = m_core;
    const std::int32_t key = GetKey();
    const bool completed = ui->RunFirmwareUpgrade(*core, key, core->GetNewestFirmwarePath(FAMILY_ID, line));
    if (core->FindDevice(key) != this)
        return; // removed while the dialog was open
    // Only a whole file that went through changes what the device runs.
    if (completed)
        m_info.firmwareVersion = core->GetNewestFirmwareVersion(FAMILY_ID, line);
    RefreshPanelWindow();
}

void CX9Device::RunLinkingDialog()
{
    // The dialog is given the current link masks to edit.
    CX9LinkingDlg dialog(this, m_currentHeader.linkMasks);
    dialog.DoModal();
}
