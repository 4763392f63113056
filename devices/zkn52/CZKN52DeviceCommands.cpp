// The ZKN52's device-level commands (channel -1) and the per-output EQ commands.
#include "devices/zkn52/CZKN52Device.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/ParamRouting.h"
#include "devices/shared/DeviceLockCommand.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/FirmwareUpgradeCommand.h"
#include "devices/shared/GainReport.h"
#include "devices/zkn52/CZKN52LinkingDlg.h"
#include "devices/zkn52/ZKN52Commands.h"
#include "foundation/Messages.h"
#include "platform/CWnd.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Command codes sent as device-object messages: kSetPermissions carries the permission word after
// a lock, kSetGpioConfig the four GPIO contact bytes.
constexpr std::int32_t kSetPermissions = 133;
constexpr std::int32_t kSetGpioConfig = 142;
// Length of the value vector handed to BuildGainReport: kOutputs output gains come first, then
// kInputs crosspoint gains per output, and unused slots stay zero, so kOutputs * (kInputs + 1)
// must not exceed it.
constexpr int kGainReportSlots = 528;
// Param 16 changes m_selectedPreset only when its sub-index equals this value; other sub-indices
// are ignored.
constexpr int kSelectedPresetRowParam = 30;
// ToggleEqBypass leaves alone any band whose lockBits has either of these two bits set.
constexpr std::uint8_t kBypassLocked = 0x10 | 0x80;
// Timeout given to both the channel-names message and the link-masks message.
constexpr std::int32_t kNamesAndLinksReplyWait = 50;

// Builds a message to the device object that carries a single integer value, for commands that
// need no payload.
std::unique_ptr<CDeviceMessage> Command(std::int32_t command, std::int32_t value)
{
    return std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, value, true);
}

} // namespace

// Dispatches a channel -1 parameter by its id. sendToDevice is passed on only for the GPIO ids,
// and ids not listed are ignored. Cases that drive the panel return early when no panel is open.
void CZKN52Device::SetDeviceValue(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int id = a.GetParamId();
    switch (id) {
    // For these ids the param id is itself the page number to show.
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
        if (!m_panel)
            return;
        m_panel->ShowPage(id);
        RefreshPanelWindow();
        break;
    case 2:
        if (!m_panel)
            return;
        // Sub-index 1 means the channel to select travels in the extra field; either way the EQ
        // page is shown.
        if (a.GetSubIndex() == 1)
            m_panel->SelectChannel(a.GetExtra());
        m_panel->ShowPage(kPageEQ);
        RefreshPanelWindow();
        break;
    case 7:
        if (!m_panel)
            return;
        // Here the channel comes from the object type, and showing the current page again redraws
        // it for that channel.
        m_panel->SelectChannel(a.GetObjectType());
        m_panel->ShowPage(m_panel->GetCurrentPage());
        RefreshPanelWindow();
        break;
    case 8:
        SetDeviceName(value.GetString());
        break;
    case 9:
    case 28:
        // The version changes only when an upload went through; a device removed meanwhile is left alone.
        if (!RunFirmwareUpgradeCommand(*this, m_core, FAMILY_ID, m_info.firmwareVersion))
            return;
        // The system page is redrawn only if it is the one showing, so that the new firmware
        // version appears.
        if (IsPanelOnPage(kPageSystem)) {
            m_panel->ShowPage(kPageSystem);
            RefreshPanelWindow();
        }
        break;
    case 10:
        QueueLocked(Command(DEVCMD_FLASH_ID, 0));
        break;
    case 11:
        // Confirmation is asked only when the selected slot already holds a valid preset; storing
        // into an empty slot goes ahead at once, and declining aborts.
        if (IsPresetValid(m_selectedPreset) &&
            !ShowWarning(1, "This will overwrite the currently stored preset. Continue?"))
            return;
        StoreSelectedPreset();
        PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
        break;
    case 13:
        // Deleting needs both a valid selected preset and a confirmation; if either is missing
        // nothing happens.
        if (!IsPresetValid(m_selectedPreset) ||
            !ShowWarning(1, "This will permanently delete the currently selected preset. Continue?"))
            return;
        DeleteSelectedPreset();
        PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
        break;
    case 15:
        RenamePreset(a.GetSubIndex(), value.GetString());
        break;
    case 17:
        SetRecallFlag(a.GetSubIndex(), a.GetExtra(), value.GetInt());
        break;
    case 22:
        // The Shift state is read when the command is dispatched and passed on as the flag.
        OpenPresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case 23:
        SavePresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case 24:
        if (!ShowWarning(1, "This will reset the current settings and mute the device. Continue?"))
            return;
        ResetCurrentSettings();
        break;
    case 26:
        SaveLibraryFileCommand();
        break;
    case 27:
        OpenLibraryFileCommand();
        break;
    case 39:
        if (!m_panel)
            return;
        m_panel->SetModuleLibraryShown(!m_panel->IsModuleLibraryShown());
        m_panel->ShowPage(m_panel->GetCurrentPage());
        RefreshPanelWindow();
        break;
    case 40:
        LoadLibraryModule(value.GetString(), GetKeyState(VK_SHIFT) < 0);
        break;
    case 12:
    case 37: {
        // Id 12 recalls the currently selected preset, while id 37 recalls the slot given in the
        // sub-index.
        const int slot = id == 12 ? m_selectedPreset : a.GetSubIndex();
        RecallPreset(slot);
        break;
    }
    case 33: {
        const int output = a.GetSubIndex();
        // An output out of range or a missing core aborts before the question is asked. The reset
        // is written through the core as a boolean on that output's flags object, so it takes the
        // normal parameter path.
        if (output < 0 || output >= kOutputs || !m_core ||
            !ShowWarning(1, "This will reset all PEQ to default settings. Are you sure you want to continue?"))
            return;
        m_core->SetParamValue(
            CParamValue(CParamAddress(GetKey(), output, kOutputFlags, kResetEqParam, 0, 0), 1, PVT_BOOL),
            CParamChange{});
        break;
    }
    case 14:
        // Renaming starts only while the presets page is showing and the selection holds a valid
        // preset.
        if (m_panel && IsPresetValid(m_selectedPreset) && m_panel->GetCurrentPage() == kPagePresets)
            m_panel->BeginPresetRename(m_selectedPreset);
        break;
    case 19:
        // The channel is taken from the object type. After the name is stored, SendChannelNames
        // resends all names and the link masks.
        if (a.GetObjectType() < 0 || a.GetObjectType() >= kOutputs)
            return;
        m_currentHeader.SetChannelName(a.GetObjectType(), value.GetString());
        SendChannelNames();
        break;
    case 16:
        if (a.GetSubIndex() == kSelectedPresetRowParam)
            m_selectedPreset = value.GetInt();
        break;
    case 25: {
        const int bit = a.GetSubIndex();
        // Only bits 0 to 7 exist. For example, sub-index 2 with a non-zero value ORs in 0x04, and
        // a zero value clears it; the whole byte is then sent.
        if (bit < 0 || bit >= 8)
            return;
        const auto mask = std::uint8_t(1u << bit);
        m_info.controlBits = std::uint8_t(value.GetInt() != 0 ? m_info.controlBits | mask : m_info.controlBits & ~mask);
        QueueLocked(Command(ZKN52_SET_CONTROL_BITS, m_info.controlBits));
        break;
    }
    case 20:
        RunLinkingDialog();
        break;
    case 30:
    case 36:
        RunLockCommand();
        break;
    case 31:
        if (!m_panel)
            return;
        m_showGlobalEq = !m_showGlobalEq;
        m_panel->ShowGlobalEQ(m_showGlobalEq);
        RefreshPanelWindow();
        break;
    case 34:
    case 38:
        // Id 38 writes the parameter field of a contact and id 34 its function.
        SetGpio(a.GetSubIndex(), value.GetInt(), id == 38, sendToDevice);
        break;
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
        // These ids edit or commit the staged network settings.
        SetNetworkValue(id, value);
        break;
    default:
        break;
    }
}

// The name that KeptDeviceName returns is stored, and GetName() is what gets sent, so the device
// receives the stored form. The panel handle posted is 0 when no panel exists.
void CZKN52Device::SetDeviceName(const std::string& text)
{
    SetName(KeptDeviceName(text));
    QueueLocked(NewDeviceNameMessage(GetName()));
    const auto panel = m_panel ? std::uintptr_t(m_panel->GetControlPanel()) : 0;
    PostToMainWindow(WM_PANEL_TITLE_CHANGED, panel);
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

// Each contact's byte holds its function in bits 0 to 2 and its parameter in bits 3 to 7. Contacts
// outside 0 to 3 are ignored, and the whole four-byte array is sent.
void CZKN52Device::SetGpio(int contact, std::int32_t value, bool parameter, bool sendToDevice)
{
    if (contact < 0 || contact >= 4)
        return;
    std::uint8_t& byte = m_info.gpioConfig[std::size_t(contact)];
    if (parameter) {
        // The parameter is shifted into bits 3 to 7 and the function bits are kept. For example,
        // byte 0x0B with value 2 becomes 0x10 + 3 = 0x13.
        byte = std::uint8_t(((value << 3) & 0xFF) + (byte & 7));
    } else {
        const int function = value & 7;
        // Preset-recall functions keep the preset number the contact already has.
        byte = function == 3 || function == 4 ? std::uint8_t((byte & 0xF8) | value) : std::uint8_t(value);
    }
    // With sendToDevice false, only the local bytes and the panel are updated.
    if (sendToDevice)
        QueueLocked(
            std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kSetGpioConfig, 4, m_info.gpioConfig.data()));
    if (m_panel) {
        m_panel->ShowPage(m_panel->GetCurrentPage());
        RefreshPanelWindow();
    }
}

// Network edits are staged in m_pendingNetwork. Id 41 opens or closes editing by copying m_info,
// ids 42 to 44 change the staged copy, and id 45 validates it and commits it to m_info and the
// device. Only ids 41 to 44 reach the final refresh.
void CZKN52Device::SetNetworkValue(int id, const CParamValue& value)
{
    CZKN52DeviceInfoRecord& pending = m_pendingNetwork;
    switch (id) {
    case 41:
        m_networkEditPending = value.GetInt() != 0;
        pending = m_info;
        // When editing opens with an all-zero address, AddressBytes fills the staged address from
        // the current connection address. If that succeeds, the prefix is set to 16.
        if (m_networkEditPending && pending.ipAddress == std::array<std::uint8_t, 4>{} &&
            AddressBytes(pending.ipAddress))
            pending.prefixLength = 16;
        if (m_panel)
            m_panel->ShowPage(kPageSystem);
        break;
    case 42: {
        // The word packs the address most significant byte first; for example, 0x01020304 gives
        // {1, 2, 3, 4}.
        const auto word = std::uint32_t(value.GetInt());
        pending.ipAddress = {std::uint8_t(word >> 24), std::uint8_t(word >> 16), std::uint8_t(word >> 8),
                             std::uint8_t(word)};
        break;
    }
    case 43:
        // The control value is inverted: 0 selects mode 1, the only mode whose address and prefix
        // are kept on commit.
        pending.ipMode = value.GetInt() == 0 ? 1 : 0;
        break;
    case 44:
        pending.prefixLength = std::uint8_t(value.GetInt());
        break;
    case 45: {
        // In mode 1 an address other than the current one must be free in the core. If it is not,
        // a warning is shown and nothing is committed, so the staged values stay editable.
        if (pending.ipMode == 1) {
            const auto& a = pending.ipAddress;
            const std::string text = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) +
                                     "." + std::to_string(a[3]);
            if (text != GetIPAddress() && m_core != nullptr && !m_core->IsAddressFree(text)) {
                ShowWarning(0, "This IP is already taken by a connected device. \nPlease enter a unique IP");
                return;
            }
        }
        m_info.ipMode = pending.ipMode;
        // Any other mode zeroes the address and prefix before the six-byte config is sent.
        m_info.ipAddress = pending.ipMode == 1 ? pending.ipAddress : std::array<std::uint8_t, 4>{};
        m_info.prefixLength = pending.ipMode == 1 ? pending.prefixLength : 0;
        const std::uint8_t config[6] = {m_info.ipMode,       m_info.ipAddress[0], m_info.ipAddress[1],
                                        m_info.ipAddress[2], m_info.ipAddress[3], m_info.prefixLength};
        QueueLocked(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_IP_CONFIG, 6, config));
        return;
    }
    default:
        return;
    }
    RefreshPanelWindow();
}

// Parses the dotted connection address into four bytes. Empty text returns false and leaves bytes
// untouched; otherwise it returns true.
bool CZKN52Device::AddressBytes(std::array<std::uint8_t, 4>& bytes) const
{
    const std::string text = GetIPAddress();
    if (text.empty())
        return false;
    std::array<std::uint8_t, 4> parsed{};
    std::size_t part = 0;
    std::uint32_t number = 0;
    // The appended dot flushes the last number. Characters that are neither digits nor dots are
    // skipped, parts past the fourth are dropped, and missing parts stay zero.
    for (char c : text + ".") {
        if (c == '.') {
            if (part < parsed.size())
                parsed[part++] = std::uint8_t(number);
            number = 0;
        } else if (c >= '0' && c <= '9') {
            // The clamp keeps a long run of digits from overflowing the accumulator before the
            // number is narrowed to a byte.
            number = std::min<std::uint32_t>(number * 10 + std::uint32_t(c - '0'), 0xFFFF);
        }
    }
    bytes = parsed;
    return true;
}

// Runs the shared lock command on the current lock word and permissions. An unlock changes only
// the lock word, while a lock also clears undo/redo and sends the new permissions. The model
// kLockedPageModel switches between the system and locked pages. When nothing is chosen, the panel
// is not redrawn.
void CZKN52Device::RunLockCommand()
{
    const CLockCommandResult result =
        RunDeviceLockCommand(*this, std::uint32_t(m_info.lockWord), std::uint32_t(m_info.permissions), false);
    switch (result.action) {
    case CLockCommandResult::Action::Unlock:
        // The permission word stays as the device holds it.
        m_info.lockWord = std::int32_t(result.lockWord);
        QueueLocked(Command(DEVCMD_SET_LOCK, m_info.lockWord));
        if (m_type == kLockedPageModel)
            ShowPanelPage(kPageSystem);
        break;
    case CLockCommandResult::Action::Lock:
        if (m_core)
            m_core->ClearUndoRedo();
        m_info.lockWord = std::int32_t(result.lockWord);
        m_info.permissions = std::int32_t(result.permissions);
        QueueLocked(Command(DEVCMD_SET_LOCK, m_info.lockWord));
        QueueLocked(Command(kSetPermissions, m_info.permissions));
        if (m_type == kLockedPageModel)
            ShowPanelPage(kPageLocked);
        PostToMainWindow(WM_REFRESH_TOOLBAR);
        break;
    case CLockCommandResult::Action::None:
        return;
    }
    ShowCurrentPageAgain();
    RefreshPanelWindow();
}

void CZKN52Device::ReportGainsToRemoteControllers()
{
    if (!m_core)
        return;
    // Slot o holds output o's gain in hundredths, and the crosspoint from input i to output o sits
    // at kOutputs + kInputs * o + i; for example, output 1 and input 2 land at kOutputs + kInputs
    // + 2.
    std::vector<std::int32_t> values(kGainReportSlots, 0);
    for (int o = 0; o < kOutputs; ++o)
        values[std::size_t(o)] = GetValue(CParamAddress(GetKey(), o, kOutputGain, 0, 0, 0)).GetHundredths();
    for (int o = 0; o < kOutputs; ++o)
        for (int i = 0; i < kInputs; ++i)
            values[std::size_t(kOutputs + kInputs * o + i)] =
                GetValue(CParamAddress(GetKey(), o, kCrosspoint, 0, GetKey(), i)).GetHundredths();
    const std::vector<std::uint8_t> report = BuildGainReport(m_type, GetMACAddress(), values);
    m_core->BroadcastToRemoteControllers(int(report.size()), report.data());
}

// The new state is the opposite of output t's state, applied to every output IsLinked reports as
// linked with t. m_eqBypassedBands records only the bands this toggle bypassed, so switching back
// restores those alone. Bands already bypassed (flag bit 0) are neither recorded nor restored.
void CZKN52Device::ToggleEqBypass(int t)
{
    const std::uint8_t on = m_eqBypassState[std::size_t(t)] == 0 ? 1 : 0;
    for (int o = 0; o < kOutputs; ++o) {
        if (!IsLinked(t, o))
            continue;
        m_eqBypassState[std::size_t(o)] = on;
        std::uint32_t& mask = m_eqBypassedBands[std::size_t(o)];
        for (int b = 0; b < CZKN52Settings::kBands; ++b) {
            CFilterObj& band = m_currentSettings.Band(o, b);
            if ((band.lockBits & kBypassLocked) != 0)
                continue;
            const CParamAddress address(GetKey(), o, kFilter, 5, b, 0);
            int bypass = -1;
            // For example, a free band 3 sets bit 3 and is bypassed when turning on; turning off
            // clears bit 3 and un-bypasses it.
            if (on && (band.flags & 1) == 0) {
                mask |= 1u << b;
                bypass = 1;
            } else if (!on && (mask >> b & 1u) != 0) {
                mask &= ~(1u << b);
                bypass = 0;
            }
            if (bypass < 0)
                continue;
            const CParamValue v(address, bypass, PVT_BOOL);
            auto message = band.SetValue(v, o == t, nullptr);
            // A message is queued only for output t and is kept unmerged; every changed band on
            // each linked output is still announced to routing.
            if (o == t && message) {
                message->SetKeepUnmerged(true);
                QueueLocked(std::move(message));
            }
            ParamRouting::NotifyParamChanged(v);
        }
    }
}

void CZKN52Device::ResetChannelEQ(int t)
{
    // The bands of the output and of those linked with it go back to their defaults, locked bands excepted; the
    // four output blocks are sent whole.
    CZKN52Settings defaults;
    defaults.SetFamilyDefaults();
    for (int o = 0; o < kOutputs; ++o) {
        if (!IsLinked(t, o))
            continue;
        for (int b = 0; b < CZKN52Settings::kBands; ++b) {
            CFilterObj& band = m_currentSettings.Band(o, b);
            // Any lock bit spares a band here, which is stricter than the two bits ToggleEqBypass
            // checks.
            if (band.lockBits == 0)
                band = defaults.Band(o, b);
        }
    }
    {
        // The mutex is held across the loop so the blocks are queued back to back.
        std::lock_guard guard(GetMutex());
        for (int block = 6; block < kBlocks; ++block)
            QueueMessage(BuildBlockMessage(0, block));
    }
    InvalidatePanelCurves();
    RefreshPanelWindow();
}

// ---- links ----

void CZKN52Device::RunLinkingDialog()
{
    // m_routingEditing stays true only for as long as the modal dialog runs.
    m_routingEditing = true;
    CZKN52LinkingDlg dialog(this, m_currentHeader.linkMasks);
    dialog.DoModal();
    m_routingEditing = false;
}

std::unique_ptr<CDeviceMessage> CZKN52Device::LinkMasksMessage() const
{
    // Each output's 32-bit mask becomes four bytes, least significant first; for example, mask
    // 0x06 for output 0 gives bytes 06 00 00 00 at payload[0..3].
    std::array<std::uint8_t, 4 * kOutputs> payload{};
    for (int o = 0; o < kOutputs; ++o)
        for (int i = 0; i < 4; ++i)
            payload[std::size_t(4 * o + i)] =
                std::uint8_t(std::uint32_t(m_currentHeader.linkMasks[std::size_t(o)]) >> (8 * i));
    auto links = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_LINKS,
                                                  std::int32_t(payload.size()), payload.data());
    links->SetTimeout(kNamesAndLinksReplyWait);
    return links;
}

void CZKN52Device::SendChannelNames()
{
    // {byte count 193, the sixteen 12-byte output names as stored, the names flag}
    std::vector<std::uint8_t> routing(4 + kOutputs * CZKN52PresetHeader::kChannelNameSize + 1);
    // The four-byte length prefix, least significant byte first, counts only the bytes after
    // itself.
    const auto following = std::uint32_t(routing.size() - 4);
    for (int i = 0; i < 4; ++i)
        routing[std::size_t(i)] = std::uint8_t(following >> (8 * i));
    std::size_t at = 4;
    for (const auto& name : m_currentHeader.channelNames) {
        std::copy(name.begin(), name.end(), routing.begin() + std::ptrdiff_t(at));
        at += name.size();
    }
    routing[at] = m_currentHeader.channelNamesFlag;
    auto names = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_ROUTING,
                                                  std::int32_t(routing.size()), routing.data());
    names->SetTimeout(kNamesAndLinksReplyWait);
    // Both messages are queued under one lock, so the link masks follow the names directly.
    std::lock_guard guard(GetMutex());
    QueueMessage(std::move(names));
    QueueMessage(LinkMasksMessage());
}

// Stores and sends the new masks. A leader is an output whose mask has no bit below its own index,
// and its settings are copied to each higher member. For example, masks[2] = 0x0C makes output 2
// the leader and copies it to 3, while masks[3] = 0x0C has bit 2 set below index 3 and is skipped.
void CZKN52Device::ApplyLinks(const std::array<std::int32_t, kOutputs>& masks)
{
    m_currentHeader.linkMasks = masks;
    QueueLocked(LinkMasksMessage());
    for (int leader = 0; leader < kOutputs; ++leader) {
        const auto mask = std::uint32_t(masks[std::size_t(leader)]);
        if ((mask & ((1u << leader) - 1)) != 0)
            continue;
        for (int member = leader + 1; member < kOutputs; ++member)
            if ((mask >> member & 1u) != 0)
                CopyOutputSettings(leader, member);
    }
    {
        // The copies reach the output delays too, which travel in block 0 apart from the four output blocks: the
        // device takes a link without copying anything, so each block a copy changed is sent.
        std::lock_guard guard(GetMutex());
        QueueMessage(BuildBlockMessage(0, 0));
        for (int block = 6; block < kBlocks; ++block)
            QueueMessage(BuildBlockMessage(0, block));
    }
    if (m_panel) {
        m_panel->ShowPage(m_panel->GetCurrentPage());
        InvalidatePanelCurves();
        RepaintPanel();
    }
}

// Out-of-range outputs and self-copies are ignored. Gains, delay, EQ bands, high and low pass,
// limiter and offset are copied locally only, so callers must send the changed blocks themselves.
void CZKN52Device::CopyOutputSettings(int from, int to)
{
    if (from < 0 || from >= kOutputs || to < 0 || to >= kOutputs || from == to)
        return;
    CZKN52Settings& s = m_currentSettings;
    const auto f = std::size_t(from);
    const auto t = std::size_t(to);
    s.outputGains[t] = s.outputGains[f];
    s.delays[t] = s.delays[f];
    for (int b = 0; b < CZKN52Settings::kBands; ++b)
        s.Band(to, b) = s.Band(from, b);
    s.highPass[t] = s.highPass[f];
    s.lowPass[t] = s.lowPass[f];
    s.limiters[t] = s.limiters[f];
    s.offsetGains[t] = s.offsetGains[f];
}

// Any address with a channel returns 1. For channel -1, the listed ids return 10, ids 32 and 33
// return 1, and every other id returns 2.
int CZKN52Device::GetLinkBehaviour(const CParamAddress& address)
{
    if (address.GetChannel() != -1)
        return 1;
    switch (address.GetParamId()) {
    case 11:
    case 12:
    case 13:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 29:
    case 30:
    case 34:
    case 38:
        return 10;
    case 32:
    case 33:
        return 1;
    default:
        return 2;
    }
}
