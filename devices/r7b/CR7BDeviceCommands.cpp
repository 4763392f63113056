// Device-level commands of the R7B device (channel -1): the panel's buttons, lists and fields that are no DSP
// parameter, the PIN lock and the network settings of the System page. A click arrives as a value change.
// Commands that only move the panel between pages do nothing while the device has no panel. UI thread only.

#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BDeviceParams.h"

#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/r7b/R7BCommands.h"
#include "devices/shared/DeviceLockCommand.h"
#include "devices/shared/FirmwareUpgradeCommand.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"
#include "platform/CWnd.h"

#include <boost/endian/conversion.hpp>

#include <array>
#include <mutex>
#include <vector>

namespace {

// Page ids whose button only switches the panel to the page of the same id; SetPageCommand passes
// them straight to ShowPage.
constexpr int kPagesOfButtons[] = {0, 1, 4, 5, 6, 7, 8, 37, 39};
// Reply wait set on each recall message that RecallSelectedPreset queues.
constexpr int kPanelRecallReplyWait = 200;
// Longest texts the header's fields hold, zero byte excluded.
constexpr std::size_t kMaxChannelName = CR7BPresetHeader::kChannelNameSize - 1;
// The whole name field, terminating zero included; RenamePreset cuts names to one byte less and
// sends the full field.
constexpr std::size_t kPresetNameField = CR7BPresetHeader::kNameSize;

bool IsPresetSlot(int slot)
{
    return slot >= 0 && slot < CR7BDevice::kPresetSlots;
}

// Wraps a byte payload in a message for the device object itself; the size goes into the message
// as a signed count.
std::unique_ptr<CDeviceMessage> PayloadMessage(std::int32_t command, const std::uint8_t* bytes, std::size_t size)
{
    return std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(size), bytes);
}

std::unique_ptr<CDeviceMessage> WordMessage(std::int32_t command, std::int32_t word)
{
    // Little-endian, so WordMessage(c, 1) carries the bytes 01 00 00 00.
    std::array<std::uint8_t, 4> bytes{};
    boost::endian::store_little_s32(bytes.data(), word);
    return PayloadMessage(command, bytes.data(), bytes.size());
}

// The dotted address text of four bytes, first octet first.
std::string DottedAddress(const std::array<std::uint8_t, 4>& bytes)
{
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

// The first four numbers of a dotted address; false when the text holds fewer.
bool ParseDottedAddress(const std::string& text, std::array<std::uint8_t, 4>& bytes)
{
    std::array<std::uint8_t, 4> parsed{};
    int part = 0;
    std::uint32_t number = 0;
    bool digits = false;
    for (char c : text + ".") {
        if (c == '.') {
            // An empty part such as "1..2" stops the parse. A fifth number also stops it after
            // four parts are stored, so "1.2.3.4.5" still yields 1.2.3.4.
            if (!digits || number > 255 || part >= 4)
                break;
            parsed[std::size_t(part++)] = std::uint8_t(number);
            number = 0;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            number = number * 10 + std::uint32_t(c - '0');
            digits = true;
            if (number > 255)
                break;
        } else {
            break;
        }
    }
    if (part < 4)
        return false;
    // The output is written only on success, so a failed parse leaves the caller's address
    // unchanged.
    bytes = parsed;
    return true;
}

} // namespace

void CR7BDevice::RefreshPanelPage()
{
    if (!m_panel)
        return;
    // Showing the current page again rebuilds its controls from the device state; the message that
    // follows asks the window to repaint.
    m_panel->ShowPage(m_panel->GetCurrentPage());
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
}

bool CR7BDevice::SetPageCommand(const CParamAddress& a)
{
    const int id = a.GetParamId();
    const bool pageButton =
        std::find(std::begin(kPagesOfButtons), std::end(kPagesOfButtons), id) != std::end(kPagesOfButtons);
    // False lets SetDeviceCommand try other handlers. Every page id returns true, so it is
    // consumed even when no panel exists.
    if (!pageButton && id != kEQPage && id != kDEQPage && id != kChannelButton && id != kModuleLibrary)
        return false;
    if (!m_panel)
        return true;
    switch (id) {
    case kEQPage:
        // Sub index 1 means the click names a channel in its extra value; otherwise the panel's
        // selected channel is kept.
        m_panel->SelectChannel(a.GetSubIndex() == 1 ? a.GetExtra() : m_panel->GetSelectedChannel());
        m_panel->ShowPage(kEQPage);
        break;
    case kDEQPage:
        panel_commands::ShowPageKeepingChannel(*m_panel, kDEQPage);
        break;
    case kChannelButton:
        panel_commands::SelectChannelOnPage(*m_panel, a.GetObjectType());
        break;
    case kModuleLibrary:
        // Toggles the library pane and always lands on the outputs page.
        m_panel->SetModuleLibraryShown(!m_panel->IsModuleLibraryShown());
        m_panel->ShowPage(kPageOutputs);
        break;
    default:
        m_panel->ShowPage(id);
        break;
    }
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
    return true;
}

void CR7BDevice::SetDeviceCommand(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int sub = a.GetSubIndex();
    const int v = value.GetInt();
    // Page commands are tried first, then the shared panel commands; the switch below sees only
    // what both declined.
    if (SetPageCommand(a) ||
        panel_commands::Run(
            *this, {*this, m_core, kName, kChannels, m_selectedPreset, kPresetSlots, m_panel.get(), kPagePresets},
            value))
        return;
    switch (a.GetParamId()) {
    case kUpgradeFirmware:
    case kUpgradeFirmwareToo:
        UpgradeFirmware();
        break;
    case kFlashId:
        FlashID();
        break;
    case kRecallOptions: {
        if (!IsPresetSlot(sub))
            break;
        // Updates the local header before sending. The 8-byte payload carries the slot, then the
        // slot's full flag word as it reads after the change.
        SetPresetRecallFlag(sub, a.GetExtra(), v == 1);
        std::array<std::uint8_t, 8> payload{};
        boost::endian::store_little_s32(payload.data(), sub);
        boost::endian::store_little_s32(payload.data() + 4, m_presetHeaders[std::size_t(sub)].GetRecallFlags());
        QueueLocked(PayloadMessage(DEVCMD_SET_PRESET_FLAGS, payload.data(), payload.size()));
        break;
    }
    case kRoutingWizard:
        OpenRoutingWizard();
        break;
    case kOpenPreset:
    case kSavePreset:
    case kSaveLibrary:
    case kOpenLibrary:
        // GetKeyState is negative while Shift is held down; that state is passed on as the shift
        // variant of the command.
        RunFileCommand(a.GetParamId(), GetKeyState(VK_SHIFT) < 0);
        break;
    case kModuleLibraryEntry:
        LoadModuleFromLibrary(value.GetText(), GetKeyState(VK_SHIFT) < 0);
        break;
    case kShowGlobalEQ:
        if (!m_panel)
            break;
        m_showGlobalEQ = !m_showGlobalEQ;
        m_panel->ShowGlobalEQ(m_showGlobalEQ);
        SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
        break;
    case kForceFlat: {
        // Runs only after the user confirms. The reset then goes through the core as a boolean
        // parameter on this channel with sendToDevice set, not as a direct device message.
        if (!ShowWarning(1, "This will reset all PEQ to default settings. Are you sure you want to continue?") ||
            m_core == nullptr)
            break;
        std::vector<CIntRect> dirty;
        m_core->SetParamValue(CParamValue(CParamAddress(GetKey(), sub, -1, kForceFlat, 0, 0), 1, PVT_BOOL),
                              CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
        break;
    }
    case kGpioFunction: {
        if (sub < 0 || sub >= int(m_info.gpio.size()))
            break;
        const auto function = std::uint8_t(v);
        // The low three bits hold the function. Functions 3 and 4 keep the preset in the upper
        // five bits: byte 0x2B with function 4 gives 0x28 | 4 = 0x2C. Other functions replace the
        // whole byte.
        const bool keepsPreset = (function & 7) == 3 || (function & 7) == 4;
        SetGpio(sub, keepsPreset ? std::uint8_t((m_info.gpio[std::size_t(sub)] & 0xF8) | function) : function);
        break;
    }
    case kGpioPreset:
        if (sub < 0 || sub >= int(m_info.gpio.size()))
            break;
        // The preset goes above the three function bits: preset 5 on byte 0x03 gives 0x28 + 3 =
        // 0x2B.
        SetGpio(sub, std::uint8_t((v << 3) + (m_info.gpio[std::size_t(sub)] & 7)));
        break;
    case kNetworkFailover:
        // Any nonzero value is stored and sent as 1.
        m_info.networkFailover = v != 0 ? 1 : 0;
        QueueLocked(WordMessage(DEVCMD_SET_NETWORK_FAILOVER, m_info.networkFailover));
        break;
    case kRoutingSource:
        if (IsNetworkRoutingEditDisabled() || sub < 0 || sub >= int(m_info.networkRouting.size()))
            break;
        {
            std::int32_t& word = m_info.networkRouting[std::size_t(sub)];
            // The source goes in the low 16 bits and the upper half is kept: word 0x00020007 with
            // v = 9 becomes 0x00020009.
            word = std::int32_t((std::uint32_t(word) & 0xFFFF0000u) + std::uint32_t(v));
        }
        SendNetworkRouting();
        break;
    case kRoutingKind: {
        const int output = a.GetExtra();
        if (IsNetworkRoutingEditDisabled() || output < 0 || output >= int(m_info.networkRouting.size()))
            break;
        // Only a value of 1 rewrites the word, but the routing is sent either way.
        if (v == 1) {
            std::int32_t& word = m_info.networkRouting[std::size_t(output)];
            // The kind goes in the upper 16 bits, and only the low byte of the old word survives:
            // 0x00010123 with kind 2 becomes 0x00020023.
            word = std::int32_t((std::uint32_t(sub) << 16) + (std::uint32_t(word) & 0xFFu));
            SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
        }
        SendNetworkRouting();
        break;
    }
    case kAdvanced:
        m_networkSettingsOpen = v != 0;
        // Edits on the System page change only this copy until kApplyIp; each open or close of the
        // page starts it again from m_info.
        m_networkSettings = m_info;
        // When the stored address is all zeros, the address of the current connection is offered
        // instead, with a prefix of 16.
        if (m_networkSettingsOpen && m_networkSettings.ipAddress == std::array<std::uint8_t, 4>{} &&
            ParseDottedAddress(GetIPAddress(), m_networkSettings.ipAddress))
            m_networkSettings.ipPrefix = 16;
        if (m_panel) {
            m_panel->ShowPage(kSystemPage);
            SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
        }
        break;
    case kDhcp:
        // The control shows DHCP, so 0 (DHCP off) means static mode 1.
        m_networkSettings.ipMode = v == 0 ? 1 : 0;
        SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
        break;
    case kIpAddress: {
        const auto word = std::uint32_t(v);
        // The most significant byte comes first: 0xC0A8000A becomes {192, 168, 0, 10}.
        m_networkSettings.ipAddress = {std::uint8_t(word >> 24), std::uint8_t(word >> 16), std::uint8_t(word >> 8),
                                       std::uint8_t(word)};
        SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
        break;
    }
    case kPrefix:
        m_networkSettings.ipPrefix = std::uint8_t(v);
        SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
        break;
    case kApplyIp:
        ApplyNetworkSettings();
        break;
    default:
        break;
    }
}

void CR7BDevice::RecallSelectedPreset()
{
    // An empty slot is never recalled.
    const int slot = m_selectedPreset;
    if (!IsPresetStored(slot))
        return;
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot, true);
    message->SetTimeout(kPanelRecallReplyWait);
    QueueLocked(std::move(message));
    // Applied now, as the device applies it: its confirmation applies nothing, so that what is sent after the
    // recall stands.
    ApplyRecalledSlot(slot);
}

void CR7BDevice::RenamePreset(int slot, const std::string& name)
{
    if (!IsPresetSlot(slot))
        return;
    CR7BPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    // The name is cut one byte short of the field, and the full field is sent.
    header.SetName(CutUtf8(name, kPresetNameField - 1));
    std::array<std::uint8_t, 8 + kPresetNameField> payload{};
    // The slot renamed, whatever row the list has selected meanwhile.
    boost::endian::store_little_s32(payload.data(), slot);
    // Payload layout: slot, then the field length, then the name bytes, each word little-endian.
    boost::endian::store_little_s32(payload.data() + 4, std::int32_t(kPresetNameField));
    std::copy(header.name.begin(), header.name.end(), payload.begin() + 8);
    QueueLocked(PayloadMessage(DEVCMD_RENAME_PRESET, payload.data(), payload.size()));
    // The panel's current-preset label is refreshed only when the renamed slot is the one in use.
    if (m_panel && m_core != nullptr && m_info.GetCurrentPresetIndex() == slot) {
        std::vector<CIntRect> dirty;
        m_core->NotifyParamChanged(GetValue(CParamAddress(GetKey(), -1, 0, kCurrentPresetLabel, 0, 0)), &dirty,
                                   nullptr);
    }
    if (m_core != nullptr)
        m_core->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
}

void CR7BDevice::SetGpio(int contact, std::uint8_t byte)
{
    // The contact is not range-checked here; the callers in SetDeviceCommand check it against
    // m_info.gpio. The whole table is then sent, not just the changed byte.
    m_info.gpio[std::size_t(contact)] = byte;
    QueueLocked(PayloadMessage(DEVCMD_SET_GPIO, m_info.gpio.data(), m_info.gpio.size()));
    RefreshPanelPage();
}

void CR7BDevice::SendNetworkRouting()
{
    // Fixed 32-byte payload; routing word k is stored little-endian at offset 4 × k.
    std::array<std::uint8_t, 32> payload{};
    for (std::size_t k = 0; k < m_info.networkRouting.size(); ++k)
        boost::endian::store_little_s32(payload.data() + 4 * k, m_info.networkRouting[k]);
    QueueLocked(PayloadMessage(DEVCMD_SET_NETWORK_ROUTING, payload.data(), payload.size()));
}

void CR7BDevice::ApplyNetworkSettings()
{
    const bool isStatic = m_networkSettings.ipMode == 1;
    if (isStatic) {
        const std::string address = DottedAddress(m_networkSettings.ipAddress);
        // A static address is checked for collision only when it differs from the address this
        // device is reached at now. On a collision nothing changes and nothing is sent.
        if (address != GetIPAddress() && m_core != nullptr && !m_core->IsAddressFree(address)) {
            ShowWarning(0, "This IP is already taken by a connected device. \nPlease Enter a Unique IP");
            return;
        }
    }
    m_info.ipMode = isStatic ? 1 : 0;
    // DHCP mode stores and sends a zero address and a zero prefix.
    m_info.ipAddress = isStatic ? m_networkSettings.ipAddress : std::array<std::uint8_t, 4>{};
    m_info.ipPrefix = isStatic ? m_networkSettings.ipPrefix : 0;
    // Six bytes are sent: the mode, four octets with the first octet first, and the prefix.
    const std::array<std::uint8_t, 6> config = {m_info.ipMode,       m_info.ipAddress[0], m_info.ipAddress[1],
                                                m_info.ipAddress[2], m_info.ipAddress[3], m_info.ipPrefix};
    QueueLocked(PayloadMessage(DEVCMD_SET_IP_CONFIG, config.data(), config.size()));
}

// ---- lock ----

void CR7BDevice::Lock(std::uint32_t lockWord, std::uint32_t permissions)
{
    if (m_core != nullptr)
        m_core->ClearUndoRedo();
    {
        // Both messages are queued under one hold of the device mutex, so no other message can be
        // queued between the lock word and the permissions.
        std::lock_guard lock(GetMutex());
        QueueMessage(WordMessage(DEVCMD_SET_LOCK, std::int32_t(lockWord)));
        QueueMessage(WordMessage(DEVCMD_SET_PERMISSIONS, std::int32_t(permissions)));
    }
    // The local copy is updated only after both messages are queued.
    m_info.lockWord = std::int32_t(lockWord);
    m_info.permissionMask = std::int32_t(permissions);
    RefreshPanelPage();
    if (m_panel)
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, reinterpret_cast<std::uintptr_t>(m_panel->GetControlPanel()));
    if (m_core != nullptr)
        m_core->SendMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

void CR7BDevice::Unlock()
{
    // Clears only the PIN bits; the other lock-word bits and the permission mask are kept.
    m_info.lockWord &= ~std::int32_t(kPinMask);
    QueueLocked(WordMessage(DEVCMD_SET_LOCK, m_info.lockWord));
    RefreshPanelPage();
    if (m_panel)
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, reinterpret_cast<std::uintptr_t>(m_panel->GetControlPanel()));
}

void CR7BDevice::RunLockCommand()
{
    // No R7B model offers the front-panel recall option.
    const CLockCommandResult result =
        RunDeviceLockCommand(*this, std::uint32_t(m_info.lockWord), std::uint32_t(m_info.permissionMask), false);
    // The shared dialog decides the action; None leaves the lock word and permissions untouched.
    switch (result.action) {
    case CLockCommandResult::Action::Unlock:
        Unlock();
        break;
    case CLockCommandResult::Action::Lock:
        Lock(result.lockWord, result.permissions);
        break;
    case CLockCommandResult::Action::None:
        break;
    }
}

bool CR7BDevice::CheckPanelAccess()
{
    // The check rests only on the lock word held in m_info.
    return CheckPanelAccessPin(*this, m_info.lockWord);
}

void CR7BDevice::ShowControlPanel()
{
    // A device locked without restricted access opens only with its PIN (it stays locked).
    if (!CheckPanelAccess())
        return;
    // Needs both a core and a control panel; otherwise opening does nothing.
    if (m_core != nullptr && GetControlPanel() != nullptr)
        m_core->ShowDevicePanel(m_panel->GetControlPanel());
}

void CR7BDevice::UpgradeFirmware()
{
    // The version changes only after an upload the device confirmed; a cancelled or refused one keeps it.
    if (!RunFirmwareUpgradeCommand(*this, m_core, FAMILY_ID, m_info.firmwareVersion))
        return;
    // A refresh happens only when the System page is showing.
    if (m_panel && m_panel->GetCurrentPage() == kSystemPage)
        RefreshPanelPage();
}

void CR7BDevice::RenameChannel(int channel, const std::string& name)
{
    // The channel name is cut to the header's longest text, and SendRouting runs right after it.
    m_header.SetChannelName(channel, CutUtf8(name, kMaxChannelName));
    SendRouting();
}
