/*
 * Maps parameter addresses onto the Q5M's processing blocks, and carries out edits and
 * device-level commands for that model. FindBlock turns an address (channel, object type,
 * sub-index, extra) into a block in m_currentSettings; the get, set and permission queries all go
 * through it. SetValue runs an edit through the permission test and the link group, then notifies
 * the core and queues at most one device message. Commands addressed to channel -1 go to
 * SetCommand and GetCommandValue instead, which drive the panel pages, presets, names and
 * firmware. Output limiters in automatic mode are kept in step with their high-pass filters by
 * CoupleLimiters.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "core/ParamRouting.h"
#include "core/IDevicePanel.h"
#include "devices/q5m/Q5MPages.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/FirmwareUpgradeCommand.h"
#include "devices/shared/LinkGroupChange.h"
#include "devices/shared/SentBlock.h"
#include "platform/CWnd.h"

#include <vector>

namespace {

// Command code of the message SetRecallOption queues, whose payload carries a preset slot and its
// recall flags.
constexpr std::int32_t DEVCMD_SET_RECALL_FLAGS = 134;

// Device-level command ids this model answers.
constexpr std::int32_t kIdDeviceName = 7;
constexpr std::int32_t kIdIdentify = 11;
constexpr std::int32_t kIdStore = 12;
constexpr std::int32_t kIdRecall = 13;
constexpr std::int32_t kIdDelete = 14;
constexpr std::int32_t kIdRename = 15;
constexpr std::int32_t kIdSampleRate = 19;
constexpr std::int32_t kIdResetSettings = 25;
constexpr std::int32_t kIdPresetName = 16;
constexpr std::int32_t kIdPresetList = 17;
constexpr std::int32_t kIdRecallFlags = 18;
constexpr std::int32_t kIdUpgradeFirmware = 10;
constexpr std::int32_t kIdChannelButton = 6;
constexpr std::int32_t kIdRoutingView = 8;
constexpr std::int32_t kIdLimitersView = 9;
constexpr std::int32_t kIdGlobalEq = 32;
constexpr std::int32_t kIdChannelName = 20;
constexpr std::int32_t kIdRoutingWizard = 21;
constexpr std::int32_t kIdRoutingLabel = 22;
constexpr std::int32_t kIdIOMode = 26;
constexpr std::int32_t kIdLinkedChannels = 29;
constexpr std::int32_t kIdPresetLabel = 30;
constexpr std::int32_t kIdLock = 31;
constexpr std::int32_t kIdOpenPreset = 23;
constexpr std::int32_t kIdSavePreset = 24;
constexpr std::int32_t kIdSaveLibrary = 27;
constexpr std::int32_t kIdOpenLibrary = 28;
constexpr std::int32_t DEVCMD_SET_IO_MODE = 130;
// Sub-index that, with the preset-list id, addresses the selected row rather than a slot;
// SetCommand and GetCommandValue test it before they treat the sub-index as a slot.
constexpr std::int32_t kSelectedRow = 30;

// Object types 7 to 10 are the meter blocks FindBlock returns (level, compressor or limiter, and
// dynamic meters). SetValue stores them locally without a device message, skips the permission
// test for them and never marks the preset as changed by them.
bool IsMeter(std::int32_t type)
{
    return type >= 7 && type <= 10;
}

} // namespace

// ---- addressing ----

CProcObj* CQ5MDevice::FindBlock(const CParamAddress& a)
{
    // Inputs are numbered from 0 and count only below both kMaxInputs and GetInputCount; outputs
    // start at kMaxInputs, so channel kMaxInputs + 2 is output o = 2. A channel that falls in
    // neither range gets no block.
    const int c = a.GetChannel();
    const bool input = c >= 0 && c < kMaxInputs && c < GetInputCount();
    const int o = c - kMaxInputs;
    const bool output = o >= 0 && o < GetOutputCount();
    if (!input && !output)
        return nullptr;
    const int sub = a.GetSubIndex();
    CQ5MSettings& s = m_currentSettings;
    switch (a.GetObjectType()) {
    case 0:
        // Gains, delays and level meters are indexed by the full channel number, so a single array
        // covers inputs and outputs alike.
        return &s.gains[std::size_t(c)];
    case 1: {
        // A matrix gain exists only on an output; the extra field names the source input. For
        // example, extra 1 on output 0 gives MatrixGain(1, 0), while any input channel gives null.
        const int from = a.GetExtra();
        return output && from >= 0 && from < GetInputCount() ? &s.MatrixGain(from, o) : nullptr;
    }
    case 2:
        return &s.delays[std::size_t(c)];
    case 3:
        // EQ sub-indices run through the parametric bands first, then the high-pass. Outputs also
        // have a low-pass at kOutputBands + 1; any other sub-index gives null.
        if (input)
            return sub >= 0 && sub < CQ5MSettings::kInputBands ? &s.InputBand(c, sub)
                   : sub == CQ5MSettings::kInputBands          ? &s.inputHighPass[std::size_t(c)]
                                                               : nullptr;
        if (sub >= 0 && sub < CQ5MSettings::kOutputBands)
            return &s.OutputBand(o, sub);
        if (sub == CQ5MSettings::kOutputBands)
            return &s.outputHighPass[std::size_t(o)];
        return sub == CQ5MSettings::kOutputBands + 1 ? &s.outputLowPass[std::size_t(o)] : nullptr;
    case 4:
        return output ? &s.limiters[std::size_t(o)] : nullptr;
    case 5:
        return input ? &s.compressors[std::size_t(c)] : nullptr;
    case 6:
        if (sub < 0 || sub >= CQ5MSettings::kDynamicBands)
            return nullptr;
        return input ? &s.InputDynamicBand(c, sub) : &s.OutputDynamicBand(o, sub);
    case 7:
        return &s.levelMeters[std::size_t(c)];
    case 8:
    case 10:
        // Types 8 and 10 both map to the same block: the compressor meter on an input, the limiter
        // meter on an output.
        return input ? &s.compressorMeters[std::size_t(c)] : &s.limiterMeters[std::size_t(o)];
    case 9:
        if (sub < 0 || sub >= CQ5MSettings::kDynamicBands)
            return nullptr;
        // Dynamic meters are stored two to a channel at c * 2 + sub; for example, input 3 with sub
        // 1 reads entry 7.
        return input ? &s.inputDynamicMeters[std::size_t(c * 2 + sub)]
                     : &s.outputDynamicMeters[std::size_t(o * 2 + sub)];
    default:
        return nullptr;
    }
}

CFilterObj* CQ5MDevice::GetFilterObject(int channel, int band)
{
    // Type 3 is the EQ object, with the band as its sub-index. The cast relies on FindBlock
    // returning filter blocks for that type, and the result is null for a band or channel out of
    // range.
    return static_cast<CFilterObj*>(FindBlock(CParamAddress(m_key, channel, 3, 0, band, 0)));
}

// Reports whether a change to the value must be refused on the given channel. The link-group value
// test applies to every change. The lock and permission tests apply only to changes sent to the
// device, so a change reported by the device is never stopped by the panel's permissions.
bool CQ5MDevice::EditRefused(const CParamValue& value, int channel, bool sendToDevice)
{
    const auto find = [this](const CParamAddress& on) { return FindBlock(on); };
    if (link_group::IsValueRefusedOn(value, channel, find))
        return true;
    if (!sendToDevice)
        return false;
    const CParamAddress& a = value.GetAddress();
    if (link_group::IsLockedOn(a, channel, find))
        return true;
    // Only the channel number decides input or output here; the range has already been checked by
    // SetValue or by link_group.
    const bool input = channel < kMaxInputs;
    const int param = a.GetParamId();
    switch (a.GetObjectType()) {
    case 0:
        // Param 2 (polarity) consults only the phase view flag, and param 1 on an output (mute)
        // has its own pair of flags. An input's mute falls through to the input gain flags.
        if (param == 2)
            return input ? IsInputPhaseViewDisabled() : IsOutputPhaseViewDisabled();
        if (input)
            return IsInputGainsEditDisabled() || IsInputGainsViewDisabled();
        if (param == 1)
            return IsOutputMutesEditDisabled() || IsOutputMutesViewDisabled();
        return IsOutputGainsEditDisabled() || IsOutputGainsViewDisabled();
    case 1:
        return IsMatrixEditDisabled() || IsMatrixViewDisabled();
    case 2:
        return input ? IsInputDelayEditDisabled() || IsInputDelayViewDisabled()
                     : IsOutputDelayEditDisabled() || IsOutputDelayViewDisabled();
    case 3:
        return input ? IsInputEQEditDisabled() || IsInputEQViewDisabled()
                     : IsOutputEQEditDisabled() || IsOutputEQViewDisabled();
    case 4:
        return IsOutputLimitersEditDisabled() || IsOutputLimitersViewDisabled();
    case 5:
        return IsInputCompressorEditDisabled() || IsInputCompressorViewDisabled();
    case 6:
        return input ? IsInputDEQEditDisabled() || IsInputDEQViewDisabled()
                     : IsOutputDEQEditDisabled() || IsOutputDEQViewDisabled();
    default:
        return false;
    }
}

// ---- set ----

void CQ5MDevice::QueueIfOnline(std::unique_ptr<CDeviceMessage> message, bool sendToDevice, bool keepUnmerged)
{
    // Drops the message when the system is offline. BypassAllEq, by contrast, queues even offline.
    if (!message || !sendToDevice || !m_core || !m_core->IsOnline())
        return;
    if (keepUnmerged)
        message->SetKeepUnmerged(true);
    QueueLocked(std::move(message));
}

// Returns Taken for commands and for every accepted edit, even one whose block was not found; only
// an out-of-range channel or a refused edit returns Refused.
SetResult CQ5MDevice::SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    if (channel == -1) {
        SetCommand(value);
        return SetResult::Taken;
    }
    if (channel < 0 || channel >= CQ5MSettings::kChannels)
        return SetResult::Refused;
    const std::int32_t type = a.GetObjectType();
    // Marked also when a permission test stopped the change: the user did try to change the preset.
    const bool marksPreset = !(type == 0 && a.GetParamId() == 1) && !IsMeter(type) && !m_applyingDeviceData;
    // A change the addressed channel refuses reaches none of its linked channels either.
    if (type >= 0 && !IsMeter(type) && EditRefused(value, channel, sendToDevice)) {
        if (marksPreset && sendToDevice)
            SetPresetModified(true);
        return SetResult::Refused;
    }
    // Holds at most one device message: the one built by the addressed channel's block, which is
    // sent only when the edit came from this side.
    std::unique_ptr<CDeviceMessage> message;
    // Collects the further parameters the addressed block changes as a side effect; they are
    // notified after the switch. Linked channels notify at once inside the lambda instead.
    CParamChanges changes;
    auto notify = [this](const CParamValue& changed) {
        if (m_core)
            m_core->NotifyParamChanged(changed, nullptr, nullptr);
    };
    // Linked channels change only in this copy: the device applies its own links, to a change it is sent and to one
    // made at the device alike.
    auto setLinked = [&](bool outputsOnly) {
        const std::vector<int> reached =
            link_group::ChannelsReached({.channel = channel,
                                         .first = outputsOnly ? kMaxInputs : 0,
                                         .last = CQ5MSettings::kChannels,
                                         .sendToDevice = sendToDevice,
                                         .linked = [&](int c) { return AreChannelsLinked(channel, c); },
                                         .refused = [&](int c) { return EditRefused(value, c, true); },
                                         .sent = &value,
                                         .madeAtDevice = link_group::MadeAtDevice(*this, value, sendToDevice),
                                         .find = [this](const CParamAddress& on) { return FindBlock(on); }});
        // The addressed channel comes first; each linked channel takes the value through its own block
        // (link_group::SetOnReached). Mute and polarity belong to each channel alone.
        const bool ownOnly = type == 0 && (a.GetParamId() == 1 || a.GetParamId() == 2);
        message = link_group::SetOnReached(
            reached, value, link_group::AddressedSource(*this, sendToDevice),
            [this](const CParamAddress& on) { return FindBlock(on); },
            [&](const CParamValue& field, int c, bool addressed, ValueSource source) {
                const CParamValue copy = link_group::OnChannel(field, c);
                CProcObj* block = FindBlock(copy.GetAddress());
                // With ownOnly set, linked channels are skipped, so a mute or polarity change
                // stays on the addressed channel.
                if (block == nullptr || (!addressed && ownOnly))
                    return std::unique_ptr<CDeviceMessage>();
                std::unique_ptr<CDeviceMessage> built =
                    block->SetValue(copy, addressed, addressed ? &changes : nullptr, source);
                if (!addressed)
                    notify(copy);
                return built;
            },
            [](int) {});
    };
    // Types 0, 2, 3, 5 and 6 follow links across all channels, and the limiter (4) across outputs
    // only. A matrix gain (1) changes alone. Meters are stored without a message or notification,
    // and type -1 runs the channel's EQ actions.
    switch (type) {
    case 0:
    case 2:
    case 3:
    case 5:
    case 6:
        setLinked(false);
        // The user's change of the high-pass filter takes the limiter along; the device's own change of it leaves
        // the limiter as the device holds it, which it reports itself.
        if (sendToDevice && type == 3 && channel >= kMaxInputs && a.GetSubIndex() == CQ5MSettings::kOutputBands &&
            (a.GetParamId() == 2 || a.GetParamId() == 5))
            CoupleLimiters(value, sendToDevice);
        break;
    case 4:
        // Switching a limiter's param 5 to 1 (automatic) first makes the linked limiters follow
        // the addressed output's filter, and then the mode itself is applied through the link
        // group.
        if (a.GetParamId() == 5 && value.GetInt() == 1)
            CoupleLimiters(value, sendToDevice);
        setLinked(true);
        break;
    case 1: {
        // Editing a crossing point while a preset routing mode (above 1) is active drops the
        // routing to mode 1, "Free Routing". It then sends and redraws the routing, unless the
        // routing editor is the one making the change.
        if (m_currentHeader.routingMode > 1 && !m_routingEditActive) {
            m_currentHeader.routingMode = 1;
            SendRouting();
            RefreshPanelPage();
            RepaintPanel();
        }
        if (CProcObj* block = FindBlock(a))
            message = block->SetValue(value, true, &changes);
        break;
    }
    case 7:
    case 8:
    case 9:
    case 10:
        if (CProcObj* block = FindBlock(a))
            block->SetValue(value, false, nullptr);
        break;
    case -1:
        if (a.GetParamId() == kBypassAllEq)
            BypassAllEq(channel);
        else if (a.GetParamId() == kResetEq)
            ResetChannelEQ(channel);
        break;
    default:
        break;
    }
    for (const CParamValue& changed : changes)
        notify(changed);
    // Any gain level (param 0) of a channel or the matrix that goes to the device is followed by a
    // fresh gain report.
    if (sendToDevice && (type == 0 || type == 1) && a.GetParamId() == 0)
        SendGainReport();
    if (marksPreset)
        SetPresetModified(true);
    // The message, if any, is queued last, after notifications and the preset mark.
    QueueIfOnline(std::move(message), sendToDevice, keepUnmerged);
    return SetResult::Taken;
}

// An output's limiter in automatic mode follows a high-pass filter: 0 while the filter is bypassed, else its
// frequency. After a filter change each linked output follows its own (already changed) filter, and only the
// addressed one is sent; switching a limiter to automatic makes every linked limiter follow the addressed output's
// filter, unsent. A change not sent to the device reaches the addressed output alone.
void CQ5MDevice::CoupleLimiters(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    const bool fromFilter = a.GetObjectType() == 3;
    // Returns when there is no core or when the channel is not one of the outputs in use.
    if (!m_core || channel < kMaxInputs || channel - kMaxInputs >= GetOutputCount())
        return;
    const std::vector<int> reached =
        link_group::ChannelsReached({.channel = channel,
                                     .first = kMaxInputs,
                                     .last = kMaxInputs + GetOutputCount(),
                                     .sendToDevice = sendToDevice,
                                     .linked = [&](int c) { return AreChannelsLinked(channel, c); },
                                     .refused = nullptr});
    for (int c : reached) {
        const int o = c - kMaxInputs;
        // After a filter change, outputs whose limiter is not in automatic mode are left alone.
        if (fromFilter && m_currentSettings.limiters[std::size_t(o)].autoMode != 1)
            continue;
        const CFilterObj& highPass =
            m_currentSettings.outputHighPass[std::size_t(fromFilter ? o : channel - kMaxInputs)];
        // Flags value 1 counts as bypassed. For example, a high-pass at frequency 80 that is not
        // bypassed gives 80, and the same filter bypassed gives 0.
        const std::int32_t follow = highPass.flags == 1 ? 0 : highPass.frequency;
        CParamChange change = CParamChange::NotSent(nullptr);
        change.sendToDevice = fromFilter && c == channel && sendToDevice;
        // The limiter's param 6 is set through the core, so it is notified like any edit. Being
        // param 6 and not 5, the SetValue it reaches does not call CoupleLimiters again.
        m_core->SetParamValue(CParamValue(CParamAddress(m_key, c, 4, 6, 0, 0), follow, PVT_FREQUENCY), change);
    }
}

void CQ5MDevice::BypassAllEq(int channel)
{
    // The addressed channel's flag decides the direction, and every linked channel is then set to
    // that same state.
    const bool on = m_bypassAll[std::size_t(channel)] == 0;
    for (int c = 0; c < CQ5MSettings::kChannels; ++c) {
        if (!AreChannelsLinked(channel, c))
            continue;
        m_bypassAll[std::size_t(c)] = on ? 1 : 0;
        const bool input = c < kMaxInputs;
        const int bands = input ? CQ5MSettings::kInputBands : CQ5MSettings::kOutputBands;
        // One bit per band records the bands this command bypassed, so turning it off restores
        // only those. For example, with band 0 already bypassed, turning it on bypasses bands 1
        // and up and sets their bits; turning it off clears only those bits and leaves band 0
        // bypassed.
        std::uint32_t& restore = m_bypassRestore[std::size_t(c)];
        for (int b = 0; b < bands; ++b) {
            const CParamAddress address(m_key, c, 3, 5, b, 0);
            CProcObj* band = FindBlock(address);
            // Locked or hidden bands are neither changed nor recorded in the restore mask.
            if (!band || band->IsParamLocked(address) || band->IsParamHidden(address))
                continue;
            const bool bypassed = band->GetValue(address).GetInt() != 0;
            std::int32_t next = -1;
            if (on && !bypassed) {
                restore |= 1u << b;
                next = 1;
            } else if (!on && (restore >> b & 1)) {
                restore &= ~(1u << b);
                next = 0;
            }
            if (next < 0)
                continue;
            const CParamValue change(address, next, PVT_BOOL);
            // As in SetValue, only the addressed channel's block is told it is the addressed one.
            auto message = band->SetValue(change, c == channel, nullptr);
            if (message) {
                // Queued whether or not the system is online: a connection empties the queue when it starts.
                message->SetKeepUnmerged(true);
                QueueLocked(std::move(message));
            }
            if (m_core)
                m_core->NotifyParamChanged(change, nullptr, nullptr);
        }
    }
}

// The panel's page and view buttons; each shows the page again and has the panel's window repainted.
bool CQ5MDevice::SetPanelCommand(const CParamAddress& a)
{
    const std::int32_t id = a.GetParamId();
    // Ids 0 to kIdChannelButton and the three view ids are panel commands. True is returned for
    // them even with no panel, so SetCommand stops there.
    const bool pageCommand =
        (id >= 0 && id <= kIdChannelButton) || id == kIdRoutingView || id == kIdLimitersView || id == kIdLinkedChannels;
    if (!pageCommand)
        return false;
    if (!m_panel)
        return true;
    switch (id) {
    case 1:
        // Sub-index 1 names the channel to show in the extra field; otherwise the channel already
        // selected stays.
        m_panel->SelectChannel(a.GetSubIndex() == 1 ? a.GetExtra() : m_panel->GetSelectedChannel());
        m_panel->ShowPage(Q5MPages::kPageEQ);
        break;
    case 2:
        m_panel->ShowPage(Q5MPages::kPageDEQ);
        m_panel->SelectChannel(m_panel->GetSelectedChannel());
        break;
    case kIdChannelButton:
        m_panel->SelectChannel(a.GetObjectType());
        m_panel->ShowPage(m_panel->GetCurrentPage());
        break;
    case kIdRoutingView:
    case kIdLimitersView:
    case kIdLinkedChannels:
        m_panel->SetMainView(id);
        m_panel->ShowPage(Q5MPages::kPageMain);
        break;
    default:
        // The remaining page ids double as page numbers; GetCommandValue lights a page button by
        // the same comparison.
        m_panel->ShowPage(id);
        break;
    }
    if (m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    return true;
}

void CQ5MDevice::SetCommand(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int sub = a.GetSubIndex();
    if (SetPanelCommand(a))
        return;
    switch (a.GetParamId()) {
    case kIdGlobalEq:
        m_showGlobalEq = !m_showGlobalEq;
        if (m_panel) {
            m_panel->ShowGlobalEQ(m_showGlobalEq);
            if (m_core)
                m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
        }
        break;
    case kIdDeviceName:
        SetName(KeptDeviceName(value.GetText()));
        m_info.SetName(GetName());
        SendName();
        if (CBaseControlPanel* panel = FindControlPanel())
            PostToMainWindow(WM_PANEL_TITLE_CHANGED, std::uintptr_t(panel));
        PostToMainWindow(WM_REFRESH_LEFT_PANE);
        PostToMainWindow(WM_REFRESH_RIGHT_PANE);
        PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
        break;
    case kIdIdentify:
        // The ID flash is queued whether or not the system is online.
        QueueLocked(std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_FLASH_ID, 0, true));
        break;
    case kIdRecall:
        RecallPreset(m_selectedPreset);
        break;
    case kIdStore:
        // The overwrite warning is shown only when the slot already holds a preset; an empty slot
        // is stored without asking.
        if (IsPresetValid(m_selectedPreset) &&
            !ShowWarning(1, "This will overwrite the currently stored preset. Continue?"))
            break;
        StoreSelectedPreset();
        if (m_core)
            m_core->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
        break;
    case kIdDelete:
        // Deleting an empty slot does nothing and shows no warning.
        if (!IsPresetValid(m_selectedPreset) ||
            !ShowWarning(1, "This will permanently delete the currently selected preset. Continue?"))
            break;
        DeleteSelectedPreset();
        if (m_core)
            m_core->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
        break;
    case kIdRename:
        // The list's name editor opens on the selected row; an empty slot has no name to edit.
        if (m_panel && m_panel->GetCurrentPage() == Q5MPages::kPagePresets && IsPresetValid(m_selectedPreset))
            m_panel->BeginPresetRename(m_selectedPreset);
        break;
    case kIdUpgradeFirmware:
        UpgradeFirmware();
        break;
    case kResetEq:
        // The button of the EQ page names its channel in the sub-index; the confirmed reset goes the way of a
        // channel's own reset command, so that links and the permission test see it.
        if (sub < 0 || sub >= CQ5MSettings::kChannels || !m_core ||
            !ShowWarning(1, "This will reset all PEQ to default settings. Are you sure you want to continue?"))
            break;
        // The reset is sent back through the core as a per-channel type -1 edit, so SetValue's
        // EditRefused and ResetChannelEQ see it.
        m_core->SetParamValue(CParamValue(CParamAddress(m_key, sub, -1, kResetEq, 0, 0), 1, PVT_BOOL),
                              CParamChange{.sendToDevice = true});
        break;
    case kIdSampleRate:
        if (ShowWarning(1, "This will halt the device and it will need rebooting for the sample rate change to "
                           "take effect. Continue?"))
            ToggleSampleRate();
        break;
    case kIdRoutingWizard:
        OpenRoutingWizard();
        break;
    case kIdLock:
        RunLockCommand();
        break;
    case kIdOpenPreset:
        // GetKeyState is negative while the key is held, so a Shift-click passes true.
        OpenPresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case kIdSavePreset:
        SavePresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case kIdSaveLibrary:
        SaveLibraryFileCommand();
        break;
    case kIdOpenLibrary:
        OpenLibraryFileCommand();
        break;
    case kIdResetSettings:
        if (ShowWarning(1, "This will reset the current settings and mute the device. Continue?"))
            ResetCurrentSettings();
        break;
    case kIdPresetName:
        RenamePreset(sub, value.GetText());
        break;
    case kIdPresetList:
        // Only the selected row can be set, and only to a slot below kUsedSlots; any other value
        // is ignored.
        if (sub == kSelectedRow && value.GetInt() >= 0 && value.GetInt() < kUsedSlots)
            m_selectedPreset = value.GetInt();
        break;
    case kIdRecallFlags:
        SetRecallOption(sub, a.GetExtra(), value.GetInt());
        break;
    case kIdChannelName: {
        const int channel = a.GetObjectType();
        // The field keeps 11 characters and its terminator.
        if (channel >= 0 && channel < CQ5MSettings::kChannels) {
            m_currentHeader.SetChannelName(channel, value.GetText().substr(0, 12));
            SendRouting();
        }
        break;
    }
    case kIdIOMode:
        // Each of sub-indices 0 to 5 owns one bit of the input mode, and the whole mask is sent.
        // For example, mask 0b000101 with sub 1 set to on becomes 0b000111.
        if (sub >= 0 && sub < 6) {
            if (value.GetInt() != 0)
                m_info.inputMode = std::uint8_t(m_info.inputMode | 1 << sub);
            else
                m_info.inputMode = std::uint8_t(m_info.inputMode & ~(1 << sub));
            QueueLocked(std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_SET_IO_MODE, m_info.inputMode, true));
        }
        break;
    default:
        break;
    }
}

void CQ5MDevice::UpgradeFirmware()
{
    // Does nothing more unless the upgrade command reports success.
    if (!RunFirmwareUpgradeCommand(*this, m_core, FAMILY_ID, m_info.firmwareVersion))
        return;
    // The System page shows the version and whether an update is available.
    if (m_panel && m_panel->GetCurrentPage() == Q5MPages::kPageSystem) {
        // The page is redrawn only when the System page is the one showing.
        m_panel->ShowPage(Q5MPages::kPageSystem);
        PostToMainWindow(WM_REFRESH_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
    }
}

void CQ5MDevice::RenamePreset(int slot, const std::string& name)
{
    // An out-of-range slot changes nothing and sends nothing.
    if (slot < 0 || slot >= kUsedSlots)
        return;
    m_presetHeaders[std::size_t(slot)].SetName(name.substr(0, 63));
    // The editor opens on the selected row, so the selected preset is the renamed one.
    std::uint8_t payload[72] = {};
    // Bytes 0 to 3 carry the preset index, low byte first; the name field is copied from byte 8
    // onward, and the remaining bytes stay zero.
    for (int i = 0; i < 4; ++i)
        payload[i] = std::uint8_t(std::uint32_t(m_selectedPreset) >> (8 * i));
    payload[4] = 64;
    const auto& field = m_presetHeaders[std::size_t(m_selectedPreset)].name;
    std::copy(field.begin(), field.end(), payload + 8);
    auto message = std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_RENAME_PRESET, 72, payload);
    message->SetKeepUnmerged(true);
    QueueLocked(std::move(message));
    // The label of the recalled preset is refreshed only when the renamed slot is the recalled
    // one.
    if (GetCurrentPreset() == slot)
        NotifyPresetLabel();
    if (m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
}

void CQ5MDevice::SetRecallOption(int slot, int option, std::int32_t state)
{
    // An out-of-range slot changes nothing and sends nothing.
    if (slot < 0 || slot >= kUsedSlots)
        return;
    std::int32_t& flags = m_presetHeaders[std::size_t(slot)].recallFlags;
    // An empty slot keeps its flags unchanged, but the message below is still sent with them.
    if (IsPresetValid(slot)) {
        // Options 0-3 are "recall ..." boxes over "leave ..." bits; option 4 is its bit itself.
        if (option >= 0 && option <= 3)
            flags = state == 1 ? flags & ~(1 << option) : flags | 1 << option;
        else if (option == 4)
            flags = state == 1 ? flags | 0x10 : flags & ~0x10;
    }
    std::uint8_t payload[8];
    const std::int32_t words[2] = {slot, flags};
    // The slot and then the flags, each as four bytes with the low byte first.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i)
            payload[4 * w + i] = std::uint8_t(std::uint32_t(words[w]) >> (8 * i));
    auto message = std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_SET_RECALL_FLAGS, 8, payload);
    // The slot is in the payload: a waiting message of another slot must not be replaced by this one.
    message->SetKeepUnmerged(true);
    QueueLocked(std::move(message));
}

// ---- get and tests ----

CParamValue CQ5MDevice::GetCommandValue(const CParamAddress& a)
{
    const int sub = a.GetSubIndex();
    const bool slotIndex = sub >= 0 && sub < kUsedSlots;
    const std::int32_t id = a.GetParamId();
    // Ids 0 to 5 are page buttons; a button is lit when its page number equals the panel's current
    // page.
    if (id >= 0 && id <= 5)
        return CParamValue(a, m_panel && m_panel->GetCurrentPage() == id ? 1 : 0, PVT_BOOL);
    switch (id) {
    case kIdChannelButton:
        // A channel button is lit for the selected channel and for every channel linked to it.
        return CParamValue(a, m_panel && AreChannelsLinked(a.GetObjectType(), m_panel->GetSelectedChannel()) ? 1 : 0,
                           PVT_BOOL);
    case kIdRoutingView:
    case kIdLimitersView:
        return CParamValue(
            a, m_panel && m_panel->GetCurrentPage() == Q5MPages::kPageMain && m_panel->GetMainView() == id ? 1 : 0,
            PVT_BOOL);
    case kIdGlobalEq:
        return CParamValue(a, m_showGlobalEq ? 1 : 0, PVT_BOOL);
    case kIdDeviceName:
        return CParamValue(a, GetName());
    case kIdPresetList:
        if (sub == kSelectedRow)
            return CParamValue(a, m_selectedPreset, PVT_INDEX);
        if (!slotIndex)
            return CParamValue();
        // A non-zero extra asks only whether the slot holds a preset; otherwise the slot's name is
        // returned, or "--" for an empty slot.
        if (a.GetExtra() != 0)
            return CParamValue(a, IsPresetValid(sub) ? 1 : 0, PVT_BOOL);
        return CParamValue(a, IsPresetValid(sub) ? m_presetHeaders[std::size_t(sub)].GetName() : "--");
    case kIdRecallFlags: {
        if (!slotIndex || !IsPresetValid(sub))
            return CParamValue(a, 0, PVT_BOOL);
        const std::int32_t flags = m_presetHeaders[std::size_t(sub)].recallFlags;
        const int option = a.GetExtra();
        // Options 0 to 3 read their "leave" bit inverted, and option 4 reads bit 0x10 directly;
        // any other option is off.
        const bool on = option >= 0 && option <= 3 ? (flags >> option & 1) == 0 : option == 4 && (flags & 0x10);
        return CParamValue(a, on ? 1 : 0, PVT_BOOL);
    }
    case kIdChannelName: {
        const int channel = a.GetObjectType();
        return channel >= 0 && channel < CQ5MSettings::kChannels
                   ? CParamValue(a, m_currentHeader.GetChannelName(channel))
                   : CParamValue();
    }
    case kIdRoutingLabel: {
        static const char* const kModes[] = {"Mix Matrix",    "Free Routing",         "1x8 Crossover",
                                             "2x4 Crossover", "4x2 Crossover",        "2x3 Crossover + 2 Aux",
                                             "2x3 Crossover", "2x2 Crossover + 2 Aux"};
        const int mode = m_currentHeader.routingMode;
        // A mode of 8 or above yields an empty label.
        return CParamValue(a, mode < 8 ? std::string("Routing Mode : ") + kModes[mode] : std::string());
    }
    case kIdIOMode:
        return sub >= 0 && sub < 6 ? CParamValue(a, m_info.inputMode >> sub & 1, PVT_INDEX) : CParamValue();
    case kIdLinkedChannels: {
        const int channel = a.GetObjectType();
        std::string text;
        for (int c = 0; c < CQ5MSettings::kChannels; ++c) {
            if (!AreChannelsLinked(channel, c))
                continue;
            if (!text.empty())
                text += " \\ ";
            text += m_currentHeader.GetChannelName(c);
        }
        return CParamValue(a, text);
    }
    case kIdPresetLabel: {
        const int preset = GetCurrentPreset();
        // With no valid recalled preset the label is empty.
        if (preset < 0 || preset >= kSlots)
            return CParamValue(a, std::string());
        std::string text = m_presetHeaders[std::size_t(preset)].GetName();
        // The settings changed since the recall.
        if (m_info.currentPreset & CDeviceInfoRecord::kPresetChanged)
            text += " *";
        return CParamValue(a, text);
    }
    case kIdUpgradeFirmware:
    case kResetEq:
        return CParamValue(a, 0, PVT_BOOL);
    default:
        return CParamValue();
    }
}

CParamValue CQ5MDevice::GetValue(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    if (channel == -1)
        return GetCommandValue(a);
    if (channel < 0 || channel >= CQ5MSettings::kChannels)
        return CParamValue();
    const std::int32_t type = a.GetObjectType();
    if (type == -1) {
        if (a.GetParamId() == kBypassAllEq)
            return CParamValue(a, m_bypassAll[std::size_t(channel)], PVT_BOOL);
        // Of the per-channel actions, only Bypass All EQ holds a state; Reset EQ always reads 0.
        return a.GetParamId() == kResetEq ? CParamValue(a, 0, PVT_BOOL) : CParamValue();
    }
    CProcObj* block = FindBlock(a);
    if (!block)
        return CParamValue();
    // For an output, a level meter's param 1 is computed as the limiter threshold minus the
    // maximum level; an input always gets 0.
    if (type == 7 && a.GetParamId() == 1) {
        if (channel < kMaxInputs)
            return CParamValue(a, 0, PVT_INTEGER);
        return CParamValue(
            a, m_currentSettings.limiters[std::size_t(channel - kMaxInputs)].threshold - GetLimiterMaxLevel(),
            PVT_INTEGER);
    }
    // While offline, types 7 and 10 read -20000 and the other meters read 0, instead of whatever
    // value was last stored.
    if (!IsOnline() && IsMeter(type))
        return CParamValue(a, type == 7 || type == 10 ? -20000 : 0, PVT_INTEGER);
    return block->GetValue(a);
}

bool CQ5MDevice::IsParamEditable(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    const std::int32_t id = a.GetParamId();
    auto eqEditable = [this](int c) { return c < kMaxInputs ? !IsInputEQEditDisabled() : !IsOutputEQEditDisabled(); };
    // At channel -1, only the EQ actions are checked against a permission, for the channel named
    // in the sub-index; every other command stays editable.
    if (channel == -1)
        return id == kBypassAllEq || id == kResetEq ? eqEditable(a.GetSubIndex()) : true;
    if (a.GetObjectType() == -1)
        return (id == kBypassAllEq || id == kResetEq) && eqEditable(channel);
    CProcObj* block = FindBlock(a);
    if (!block)
        return false;
    const bool input = channel < kMaxInputs;
    bool refused = false;
    switch (a.GetObjectType()) {
    case 0:
        // Unlike EditRefused, only the edit permissions are checked here, apart from polarity,
        // which uses the phase view flag.
        refused = id == 2   ? (input ? IsInputPhaseViewDisabled() : IsOutputPhaseViewDisabled())
                  : input   ? IsInputGainsEditDisabled()
                  : id == 1 ? IsOutputMutesEditDisabled()
                            : IsOutputGainsEditDisabled();
        break;
    case 1:
        refused = IsMatrixEditDisabled();
        break;
    case 2:
        refused = input ? IsInputDelayEditDisabled() : IsOutputDelayEditDisabled();
        break;
    case 3:
        refused = input ? IsInputEQEditDisabled() : IsOutputEQEditDisabled();
        break;
    case 4:
        refused = IsOutputLimitersEditDisabled();
        break;
    case 5:
        refused = IsInputCompressorEditDisabled();
        break;
    case 6:
        refused = input ? IsInputDEQEditDisabled() : IsOutputDEQEditDisabled();
        break;
    default:
        break;
    }
    // Editable only when both this model's permission flags and the block itself allow it.
    return !refused && block->IsParamEditable(a);
}

bool CQ5MDevice::IsParamHidden(const CParamAddress& a)
{
    // Commands and per-channel actions are never hidden or locked.
    if (a.GetChannel() == -1 || a.GetObjectType() == -1)
        return false;
    CProcObj* block = FindBlock(a);
    return block && block->IsParamHidden(a);
}

bool CQ5MDevice::IsParamLocked(const CParamAddress& a)
{
    if (a.GetChannel() == -1 || a.GetObjectType() == -1)
        return false;
    CProcObj* block = FindBlock(a);
    return block && block->IsParamLocked(a);
}

std::vector<SentField> CQ5MDevice::SentAlongWith(const CParamValue& value)
{
    // Lists the fields sent together with the value in its block's frame.
    return sent_block::FrameBlock(FindBlock(value.GetAddress()), value);
}

std::vector<int> CQ5MDevice::LinkedChannelsOf(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    // Returns an empty list when link_group rules that the link does not join this address.
    if (!link_group::FourInputLinkJoins(a))
        return {};
    // A limiter's link joins outputs only.
    return link_group::LinkedBySet({.channel = channel,
                                    .first = a.GetObjectType() == 4 ? kMaxInputs : 0,
                                    .last = CQ5MSettings::kChannels,
                                    .linked = [&](int c) { return AreChannelsLinked(channel, c); },
                                    .find = [this](const CParamAddress& on) { return FindBlock(on); }},
                                   value);
}
