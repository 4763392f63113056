// Device-level addresses of the R7C (channel word -1): the panel's commands, each named by its event code. The
// page and selection commands change the device's panel state and tell the panel when there is one; everything
// else works the same without a panel.

#include "devices/r7c/CR7CDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DeviceLockCommand.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/FirmwareUpgradeCommand.h"
#include "devices/shared/R7CLockRecords.h"
#include "foundation/Messages.h"
#include "platform/CWnd.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <span>

using namespace block_bytes;

namespace {

// Param ids of device-level commands as RunCommand dispatches them; the page numbers from
// CR7CPanelState and the source-set ids 55 to 60 are matched directly without names here.
enum Event : int {
    kSelectInput = 1,
    kOutputProcForSlot = 2,
    kSelectModuleSlot = 8,
    kSelectChannel = 9,
    kSelectOutput = 10,
    kDeviceName = 11,
    kFirmware = 12,
    kIdentify = 13,
    kStore = 14,
    kRecall = 15,
    kDelete = 16,
    kBeginRename = 17,
    kRename = 18,
    kPresetList = 19,
    kRecallFlag = 20,
    kChannelName = 22,
    kRoutingWizard = 23,
    kOpenPresetFile = 25,
    kSavePresetFile = 26,
    kReset = 27,
    kInputModeBit = 28,
    kSaveLibrary = 29,
    kOpenLibrary = 30,
    kPinLock = 32,
    kShowGlobalEQ = 33,
    kResetPeq = 35,
    kShowAgain = 36,
    kAddBand = 38,
    kDeleteBand = 39,
    kResendModule = 40,
    kResendInput = 43,
    kResendTriplet = 44,
    kExportOutput = 46,
    kSelectBand = 47,
    kLockAllEvent = 48,
    kHideAll = 49,
    kClearLocks = 50,
    kModuleView = 54,
    kNextBand = 61,
    kPreviousBand = 62,
    kTripletKind = 65,
    kTripletChannel = 66,
    kIpEditing = 67,
    kIpMode = 68,
    kIpAddress = 69,
    kIpPrefix = 70,
    kIpApply = 71,
    kSelectEQBandOf = 1000,
    kSelectDEQBand = 1001,
};

// Permission bits that withdraw user commands: the panel hides their buttons, and the device refuses them too.
constexpr std::uint32_t kPresetEdits = 0x4000000;
constexpr std::uint32_t kPresetRecall = 0x8000000;
constexpr std::uint32_t kFilesAndReset = 0x80000000;

// Device command codes for the input-mode byte and for a preset's recall flags.
constexpr std::int32_t kSetInputModeCommand = 130;
constexpr std::int32_t kRecallFlagsCommand = 134;
// Sub-index that marks a preset-list value as the list's selection rather than a row.
constexpr int kListSelection = 100;

// "a.b.c.d" of an address held with its first octet in the top byte.
std::string DottedAddress(const std::uint8_t* bytes)
{
    // Four three-digit octets, three dots and the terminator need 16 bytes, so 20 leaves spare
    // room.
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

// The four octets of "a.b.c.d"; false for anything else.
bool ParseDottedAddress(const std::string& text, std::uint8_t* bytes)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return false;
    // The octets are written only after every check passes, so a failed parse leaves the caller's
    // buffer as it was.
    bytes[0] = std::uint8_t(a);
    bytes[1] = std::uint8_t(b);
    bytes[2] = std::uint8_t(c);
    bytes[3] = std::uint8_t(d);
    return true;
}

} // namespace

// Preset edits, preset recall, and the file and reset commands each answer to one permission bit;
// every other command is never withdrawn here.
bool CR7CDevice::IsCommandRestricted(int id)
{
    switch (id) {
    case kStore:
    case kDelete:
    case kBeginRename:
    case kRename:
        return Restricts(kPresetEdits);
    case kRecall:
        return Restricts(kPresetRecall);
    case kOpenPresetFile:
    case kSavePresetFile:
    case kReset:
    case kSaveLibrary:
    case kOpenLibrary:
        return Restricts(kFilesAndReset);
    default:
        return false;
    }
}

void CR7CDevice::RunCommand(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int id = a.GetParamId();
    // Restrictions stop only commands bound for the device; with sendToDevice false the command
    // still runs.
    if (sendToDevice && IsCommandRestricted(id))
        return;
    // Page and selection commands are tried first and then the module commands; a true result from
    // either ends the dispatch.
    if (RunPanelCommand(value) || RunModuleCommand(value))
        return;
    const int word2 = a.GetObjectType();
    const int word4 = a.GetSubIndex();
    switch (id) {
    case kDeviceName:
        // The name is passed through KeptDeviceName before it is stored and sent. The main window
        // is then told to retitle the panel, when one is open, and to refresh both panes and the
        // remote editors.
        SetName(KeptDeviceName(value.GetText()));
        SendName();
        if (m_core) {
            if (m_panel)
                m_core->PostMessageToMainWnd(WM_PANEL_TITLE_CHANGED, WPARAM(m_panel->GetControlPanel()));
            m_core->PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
            m_core->PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
            m_core->PostMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
        }
        break;
    case kFirmware:
        // When the upgrade command returns false nothing more happens; otherwise the system page
        // is shown again and refreshed if it is the current page.
        if (!RunFirmwareUpgradeCommand(*this, m_core, FAMILY_ID, m_info.firmwareVersion))
            break;
        if (m_view.page == CR7CPanelState::kSystem) {
            ShowPage(CR7CPanelState::kSystem);
            RefreshPanelWindow();
        }
        break;
    case kIdentify:
        QueueLocked(NewFlashIdMessage());
        break;
    case kChannelName:
        if (word2 < 0 || word2 >= kChannels)
            break;
        m_header.SetChannelName(word2, value.GetText());
        SendRoutingBlock();
        // The routing block carries the inputs' names whole but only the first bytes of the first output's and none
        // of the other outputs': an output's name reaches the device with the current information.
        if (word2 >= kInputs) {
            // QueueMessage runs here under the device mutex, where the other paths go through
            // QueueLocked.
            std::lock_guard lock(GetMutex());
            QueueMessage(NewPresetInfoMessage(0));
        }
        break;
    case kRoutingWizard:
        // Closing the wizard only ends routing editing; nothing is sent.
        m_routingEdit = false;
        break;
    case kInputModeBit: {
        if (word4 < 0 || word4 > 7)
            break;
        // The sub-index picks a bit of the input-mode byte: a nonzero value sets it, zero clears
        // it, and the whole byte is then sent. For example, mode 0x01 with bit 2 turned on gives
        // 0x05.
        const auto bit = std::uint8_t(1u << word4);
        m_info.inputMode = std::uint8_t(value.GetInt() != 0 ? (m_info.inputMode | bit) : (m_info.inputMode & ~bit));
        QueueLocked(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kSetInputModeCommand,
                                                     std::int32_t(m_info.inputMode), true));
        break;
    }
    case kPinLock:
        RunLockCommand();
        break;
    case kResetPeq:
        if (word4 < 0 || word4 >= kChannels ||
            !ShowWarning(1, "This will reset all PEQ to default settings. Are you sure you want to continue?"))
            break;
        // After confirmation, the reset is applied as bool 1 on channel word4 with object type -1
        // and param 35, the channel-state address that IsParamEditable checks against the EQ
        // restriction.
        Apply(CParamValue(CParamAddress(GetKey(), word4, -1, 35, 0, 0), 1, PVT_BOOL), true);
        break;
    case kResendModule:
        // Each resend command rebuilds one message, for a module slot, a channel block or an
        // input's source triplet, and passes it to FinishChange; a channel out of range passes
        // null.
        FinishChange(a, NewModuleSlotMessage(word4, 0), sendToDevice, false);
        break;
    case kResendInput:
        FinishChange(a, word4 >= 0 && word4 < kChannels ? NewChannelBlockMessage(word4, 0) : nullptr, sendToDevice,
                     false);
        break;
    case kResendTriplet:
        FinishChange(a, NewSourceTripletMessage(word4, 0), sendToDevice, false);
        break;
    case kLockAllEvent:
    case kHideAll:
    case kClearLocks:
        RunLockPageCommand(id);
        break;
    case kAddBand:
    case kDeleteBand:
    case kNextBand:
    case kPreviousBand:
        RunBandCommand(value);
        break;
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case kTripletKind:
    case kTripletChannel:
        // The source-set ids 55 to 60 and both triplet ids share one handler.
        RunSourceCommand(value, sendToDevice);
        break;
    case kIpEditing:
    case kIpMode:
    case kIpAddress:
    case kIpPrefix:
    case kIpApply:
        RunNetworkCommand(value);
        break;
    default:
        // Anything else falls to the preset commands, which ignore ids they do not know.
        RunPresetCommand(value);
        break;
    }
}

// ---- page and selection ----

bool CR7CDevice::RunPanelCommand(const CParamValue& value)
{
    // Returns true for every id it owns, even when a range check drops the command, so RunCommand
    // never passes such an id on.
    const CParamAddress& a = value.GetAddress();
    const int id = a.GetParamId();
    const int word4 = a.GetSubIndex();
    auto refresh = [this] { RefreshPanelWindow(); };
    // The slot module's first channel byte, read signed, is the output to select, and a byte
    // outside the outputs selects output 0; the EQ band selection is cleared.
    auto selectSlotChannel = [this](int slot) {
        const CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
        const int first = std::int8_t(module.channelBytes[0]);
        SelectChannel(kInputs + (first >= 0 && first < kOutputs ? first : 0));
        SelectEQBand(-1);
    };
    switch (id) {
    case CR7CPanelState::kOutputRouting:
    case CR7CPanelState::kPresets:
    case CR7CPanelState::kSystem:
    case CR7CPanelState::kModules:
    case CR7CPanelState::kFailover:
        // These ids are page numbers and show that page directly.
        ShowPage(id);
        refresh();
        return true;
    case kSelectInput:
        SelectChannel(word4);
        // Selecting an input opens its EQ sub-page with no EQ or dynamic band chosen.
        m_view.inputSubPage = CR7CPanelState::kEQSubPage;
        m_view.selectedDEQBand = -1;
        SelectEQBand(-1);
        ShowPage(CR7CPanelState::kInputProc);
        refresh();
        return true;
    case kOutputProcForSlot:
        if (word4 < 0 || word4 >= kModuleSlots)
            return true;
        m_view.selectedModuleSlot = word4;
        selectSlotChannel(word4);
        ShowPage(CR7CPanelState::kOutputProc);
        refresh();
        return true;
    case CR7CPanelState::kEQSubPage:
    case CR7CPanelState::kDEQSubPage:
        m_view.inputSubPage = id;
        ShowPage(CR7CPanelState::kInputProc);
        refresh();
        return true;
    case kSelectModuleSlot:
        if (value.GetInt() < 0 || value.GetInt() >= kModuleSlots)
            return true;
        m_view.selectedModuleSlot = value.GetInt();
        selectSlotChannel(value.GetInt());
        // Showing the current page again redraws it for the new selection.
        ShowPage(m_view.page);
        refresh();
        return true;
    case kSelectChannel:
        SelectChannel(value.GetInt());
        m_view.selectedDEQBand = -1;
        SelectEQBand(-1);
        ShowPage(m_view.page);
        refresh();
        return true;
    case kSelectOutput:
    case kExportOutput:
        if (value.GetInt() < 0 || value.GetInt() >= kOutputs)
            return true;
        SelectChannel(kInputs + value.GetInt());
        if (id == kSelectOutput) {
            SelectEQBand(-1);
            ShowPage(m_view.page);
        } else {
            // The export view starts on band 0 when the output has any bands, and otherwise with
            // none selected.
            SelectEQBand(GetOutputEQBandCount(kInputs + value.GetInt(), 0) > 0 ? 0 : -1);
            ShowPage(kExportPage);
        }
        refresh();
        return true;
    case kShowGlobalEQ:
        // Toggles the flag that GetDeviceValue id 33 reads, and tells the panel, when there is
        // one.
        m_showGlobalEQ = !m_showGlobalEQ;
        if (m_panel)
            m_panel->ShowGlobalEQ(m_showGlobalEQ);
        refresh();
        return true;
    case kShowAgain:
        ShowPage(m_view.page);
        refresh();
        return true;
    case kSelectBand:
        SelectEQBand(word4);
        refresh();
        return true;
    case kModuleView:
        // Toggles the module view between modes 0 and 1.
        m_view.moduleViewMode = m_view.moduleViewMode ? 0 : 1;
        ShowPage(CR7CPanelState::kModules);
        refresh();
        return true;
    case kSelectEQBandOf:
        // The band controls are one set: the band is selected whichever channel's graph picked it.
        SelectEQBand(value.GetInt());
        // Only repaints, without the full window refresh the other commands do.
        RepaintPanel();
        return true;
    case kSelectDEQBand:
        m_view.selectedDEQBand = value.GetInt();
        ShowPage(CR7CPanelState::kInputProc);
        RepaintPanel();
        return true;
    default:
        return false;
    }
}

// ---- presets ----

void CR7CDevice::RunPresetCommand(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int word4 = a.GetSubIndex();
    // Store, recall, delete and begin-rename act on the list's selection; rename and the recall
    // flag take the preset from the sub-index.
    const int selected = m_selectedPreset;
    switch (a.GetParamId()) {
    case kStore:
        // Overwriting a used slot needs confirmation, while an empty slot stores at once.
        if (IsPresetUsed(selected) && !ShowWarning(1, "This will overwrite the currently stored preset. Continue?"))
            break;
        StoreSelectedPreset();
        if (m_core)
            m_core->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
        break;
    case kRecall:
        RecallPreset(selected);
        break;
    case kDelete:
        // Deleting needs a used slot and confirmation.
        if (!IsPresetUsed(selected) ||
            !ShowWarning(1, "This will permanently delete the currently selected preset. Continue?"))
            break;
        DeleteSelectedPreset();
        if (m_core)
            m_core->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
        break;
    case kBeginRename:
        if (m_panel && IsPresetUsed(selected))
            m_panel->BeginPresetRename(selected);
        break;
    case kRename:
        RenamePreset(word4, value.GetText());
        break;
    case kPresetList:
        // Only the selection sub-index changes the selection, and only to a slot in range.
        if (word4 == kListSelection && value.GetInt() >= 0 && value.GetInt() < kPresetSlots)
            m_selectedPreset = value.GetInt();
        break;
    case kRecallFlag: {
        if (!IsPresetUsed(word4))
            break;
        // A value of 1 turns the flag on. The preset number and its whole flag word then go to the
        // device as two 4-byte ints.
        SetPresetRecallFlag(word4, a.GetExtra(), value.GetInt() == 1);
        std::vector<std::uint8_t> payload(8, 0);
        SetInt(payload.data(), word4);
        SetInt(payload.data() + 4, m_presetHeaders[std::size_t(word4)].recallFlags);
        QueueLocked(NewMessage(kRecallFlagsCommand, std::move(payload), 30, 30, false));
        break;
    }
    case kReset:
        if (ShowWarning(1, "This will reset the current settings and mute the device. Continue?"))
            ResetCurrentSettings();
        break;
    case kOpenPresetFile:
        // The flag is true while Shift is held down as the command runs.
        OpenPresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case kSavePresetFile:
        SavePresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case kSaveLibrary:
        SaveLibraryFileCommand();
        break;
    case kOpenLibrary:
        OpenLibraryFileCommand();
        break;
    default:
        break;
    }
}

// ---- PIN lock ----

void CR7CDevice::RunLockCommand()
{
    // The PIN travels in the lock word, as the device reports and takes it.
    const CLockCommandResult result = RunDeviceLockCommand(*this, m_info.lockWord, m_info.permissionWord, true);
    // Any other result leaves the lock state unchanged.
    if (result.action == CLockCommandResult::Action::Unlock)
        UnlockPIN();
    else if (result.action == CLockCommandResult::Action::Lock)
        LockWithPIN(result.lockWord, result.permissions);
}

// ---- lock page ----

void CR7CDevice::RunLockPageCommand(int id)
{
    // Works on the edited lock records of the output selected on the view; with no output selected
    // nothing happens.
    const int output = m_view.SelectedOutput();
    if (output < 0)
        return;
    CR7COutputLocks& locks = m_editedLocks[std::size_t(output)];
    // One action per command id, applied in turn to each record: lock all, hide all, or clear.
    auto apply = [id](auto& record) {
        if (id == kLockAllEvent)
            LockAll(record);
        else if (id == kHideAll)
            HideAll(record);
        else
            ClearAll(record);
    };
    apply(locks.gain);
    apply(locks.delay);
    apply(locks.limiter);
    apply(locks.highPass);
    apply(locks.lowPass);
    // The records of the bands in use: those are the ones the lock page lists.
    const int count = GetOutputEQBandCount(kInputs + output, 0);
    // Band numbers run from 0 to count-1, and a number with no slot is skipped.
    for (int number = 0; number < count; ++number) {
        const int slot = FindBandSlot(kInputs + output, number, 0);
        if (slot != kNoBand)
            apply(locks.bands[std::size_t(slot)]);
    }
    RefreshPanelWindow();
}

// ---- EQ bands ----

void CR7CDevice::RunBandCommand(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    // The channel comes in the object-type word.
    const int channel = a.GetObjectType();
    if (channel < 0 || channel >= kChannels)
        return;
    const bool input = channel < kInputs;
    auto bandAt = [&](int slot) -> CFilterDynObj& {
        return input ? m_settings->inputs[std::size_t(channel)].bands[std::size_t(slot)]
                     : m_settings->outputs[std::size_t(channel - kInputs)].bands[std::size_t(slot)];
    };
    const int slots = input ? CR7CInputChannel::kBands : CR7COutputChannel::kBands;
    const int count = input ? GetInputEQBandCount(channel) : GetOutputEQBandCount(channel, 0);
    switch (a.GetParamId()) {
    case kAddBand: {
        int slot = 0;
        // The first slot that has no band number or a nonzero band state is reused; when every
        // slot holds a numbered band in state 0, adding does nothing.
        while (slot < slots && !bandAt(slot).HasNoBandNumber() && bandAt(slot).bandState == 0)
            ++slot;
        if (slot == slots)
            return;
        CFilterDynObj& band = bandAt(slot);
        // The new band takes the current count as its number, so with three bands it becomes band
        // 3, and it is then selected.
        band.bandNumber = std::int8_t(count);
        band.bandState = 0;
        // The band type is set through an EQ address, kind 3 and param 4, on the chosen slot,
        // using the command's value and type. The returned frame goes to FinishChange after the
        // panel is repainted.
        const CParamAddress type(GetKey(), channel, 3, 4, slot, 0);
        auto frame = band.SetValue(CParamValue(type, value.GetInt(), value.GetType()), true, nullptr);
        SelectEQBand(count);
        if (m_panel)
            m_panel->InvalidateEQCurves();
        RepaintPanel();
        FinishChange(type, std::move(frame), true, false);
        break;
    }
    case kDeleteBand: {
        const int number = m_view.selectedEQBand;
        const int slot = number < 0 ? kNoBand : FindBandSlot(channel, number, 0);
        if (slot == kNoBand)
            return;
        for (int s = 0; s < slots; ++s) {
            CFilterDynObj& other = bandAt(s);
            // Active bands above the deleted one move down by one so the numbers stay contiguous;
            // deleting band 1 of 0, 1, 2, 3 leaves 0, 1, 2.
            if (other.bandState == 0 && other.bandNumber > number)
                --other.bandNumber;
        }
        CFilterDynObj& band = bandAt(slot);
        band.SetDefaults();
        // The band's frame carries its whole state, now out of use; its on/off flag names the band to send.
        const CParamAddress flags(GetKey(), channel, 3, 5, slot, 0);
        auto frame = band.SetValue(CParamValue(flags, band.flags, PVT_BOOL), true, nullptr);
        SelectEQBand(-1);
        if (m_panel)
            m_panel->InvalidateEQCurves();
        RefreshPanelWindow();
        FinishChange(flags, std::move(frame), true, false);
        break;
    }
    case kNextBand:
    case kPreviousBand: {
        if (count == 0)
            return;
        const int band = m_view.selectedEQBand;
        int next = 0;
        if (a.GetParamId() == kNextBand)
            next = band >= 0 && band < count - 1 ? band + 1 : 0;
        else
            next = band > 0 && band < count ? band - 1 : count - 1;
        SelectEQBand(next);
        RefreshPanelWindow();
        break;
    }
    default:
        break;
    }
}

// ---- source-select sets and triplets ----

namespace {

// Through the block, so that an entry taken out of use also forgets its source, as the device does.
void SetSourceKind(CSourceSelectObj& entry, int kind)
{
    entry.SetValue(CParamValue(CParamAddress(0, 0, 0, 1, 0, 0), kind, PVT_INDEX), false, nullptr);
}

} // namespace

void CR7CDevice::RunSourceCommand(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int id = a.GetParamId();
    const int word2 = a.GetObjectType();
    const int word4 = a.GetSubIndex();
    // Frames are queued only when the change is bound for the device, and each is marked to keep
    // unmerged in the queue.
    auto send = [&](std::unique_ptr<CDeviceMessage> frame) {
        if (!frame || !sendToDevice)
            return;
        frame->SetKeepUnmerged(true);
        QueueLocked(std::move(frame));
    };
    if (id >= 55 && id <= 60) {
        // Ids 55/56 pick the first set, 57/58 the second and 59/60 the third, matching
        // SourceSetEntry; the span's size bounds the entry.
        const std::span<CSourceSelectObj> set = id <= 56   ? std::span<CSourceSelectObj>(m_sourceSets.setA)
                                                : id <= 58 ? std::span<CSourceSelectObj>(m_sourceSets.setB)
                                                           : std::span<CSourceSelectObj>(m_sourceSets.setC);
        if (word4 < 0 || std::size_t(word4) >= set.size())
            return;
        CSourceSelectObj* entry = &set[std::size_t(word4)];
        if (id == 55 || id == 57 || id == 59) {
            SetSourceKind(*entry, value.GetInt());
            // Only the Dante kind has sources past the eighth.
            if (entry->enable != 3 && entry->source >= 8)
                entry->source = 7;
            RefreshPanelWindow();
        } else {
            // The source is stored without checks; SourceText shows one outside 0..15 as invalid.
            entry->source = value.GetInt();
        }
        // Any change to an entry resends all source sets.
        send(NewSourceSetsMessage(0));
        return;
    }
    // Triplet ids address an input's three members by the object-type and sub-index words.
    if (word2 < 0 || word2 >= kInputs || word4 < 0 || word4 > 2)
        return;
    auto& members = m_settings->triplets[std::size_t(word2)].entries;
    CSourceSelectObj& member = members[std::size_t(word4)];
    if (id == kTripletKind) {
        SetSourceKind(member, value.GetInt());
        // A source that cannot fail over leaves nothing to fall back to behind it.
        if ((member.enable == 0 || member.enable == 1) && word4 < 2)
            for (std::size_t later = std::size_t(word4) + 1; later < members.size(); ++later)
                SetSourceKind(members[later], 0);
        // Triplet members keep sources below 8; a larger one resets to 0, while set entries are
        // clamped to 7 instead.
        if (member.source >= 8)
            member.source = 0;
    } else {
        member.source = value.GetInt();
    }
    RefreshPanelWindow();
    // Only that input's triplet is resent.
    send(NewSourceTripletMessage(word2, 0));
}

// ---- network settings ----

void CR7CDevice::RunNetworkCommand(const CParamValue& value)
{
    const int id = value.GetAddress().GetParamId();
    switch (id) {
    case kIpEditing:
        m_ipEditing = value.GetInt() != 0;
        // Entering or leaving edit mode reloads the edit buffer from the stored network bytes,
        // discarding edits that were not applied.
        m_ipEdit = m_network;
        // When editing starts with an all-zero stored address, the device's current address is
        // parsed in with prefix 16. A failed parse leaves the zeros and the stored prefix.
        if (m_ipEditing && std::all_of(m_ipEdit.begin() + 1, m_ipEdit.begin() + 5, [](std::uint8_t b) { return !b; }))
            if (ParseDottedAddress(GetIPAddress(), m_ipEdit.data() + 1))
                m_ipEdit[5] = 16;
        ShowPage(CR7CPanelState::kSystem);
        RefreshPanelWindow();
        return;
    case kIpMode:
        // The control shows DHCP: 0 is static.
        m_ipEdit[0] = value.GetInt() == 0 ? 1 : 0;
        break;
    case kIpAddress: {
        // The address word holds the first octet in its top byte, the same layout GetDeviceValue
        // id 69 packs.
        const auto address = std::uint32_t(value.GetInt());
        for (int i = 0; i < 4; ++i)
            m_ipEdit[std::size_t(1 + i)] = std::uint8_t(address >> (24 - 8 * i));
        break;
    }
    case kIpPrefix:
        m_ipEdit[5] = std::uint8_t(value.GetInt());
        break;
    case kIpApply: {
        const bool isStatic = m_ipEdit[0] == 1;
        if (isStatic) {
            const std::string address = DottedAddress(m_ipEdit.data() + 1);
            // A static address already used by another connected device is refused unless it is
            // this device's own address; nothing is stored or sent in that case.
            if (m_core && !m_core->IsAddressFree(address) && address != GetIPAddress()) {
                ShowWarning(0, "This IP is already taken by a connected device. \nPlease Enter a Unique IP");
                return;
            }
        }
        m_network[0] = m_ipEdit[0];
        // Bytes 1 to 5 are copied only in static mode and zeroed otherwise, so the stored bytes
        // hold no address under DHCP.
        for (std::size_t i = 1; i <= 5; ++i)
            m_network[i] = isStatic ? m_ipEdit[i] : 0;
        SendIPConfig();
        return;
    }
    default:
        return;
    }
    // Mode, address and prefix edits only refresh the panel; they reach the device through apply.
    RefreshPanelWindow();
}
