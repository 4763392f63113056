// Device-level commands of the R7A device (channel -1): the panel's buttons, lists and labels that are no DSP
// parameter. A click arrives as a value change; the control reads its state and texts back through GetValue.
// Commands that only move the panel between pages and views do nothing while the device has no panel.

#include "devices/r7a/CR7ADevice.h"

#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"
#include "devices/r7a/R7APages.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/FirmwareUpgradeCommand.h"
#include "devices/shared/PresetPanelCommands.h"
#include "devices/r7a/CR7AFIRConfigDlg.h"
#include "devices/r7a/R7AParameterBlocks.h"
#include "platform/CWnd.h"

#include <boost/endian/conversion.hpp>

#include <array>
#include <mutex>

using namespace r7a;
using namespace panel_commands;

namespace {

// Ids of the device-level commands this file handles. The switches below also use ids that are not
// listed here. Ids 4 and 5 have no name but still count as panel commands in IsPanelCommand.
enum Command : int {
    kMainPage = 0,
    kEQPage = 1,
    kDEQPage = 2,
    kGEQPage = 3,
    kMonitorPage = 6,
    kChannelButton = 7,
    kName = 8,
    kRoutingView = 9,
    kLimitersView = 10,
    kRoutingLabel = 23,
    kInputMode = 27,
    kLinkedChannels = 30,
    kResetPeq = 36,
    kFirConfig = 37,
    kLoadProgress = 38,
    kModuleLibrary = 39,
    kModuleLibraryEntry = 40,
};

// The device command that carries the whole input-mode byte, one bit per input.
constexpr std::int32_t kSetInputModeCommand = 130;
// RenameChannel cuts every new channel name to this length with CutUtf8 before storing it.
constexpr std::size_t kMaxChannelName = 12;

// Indexed by m_header.routingMode. GetDeviceCommand returns an empty label for a mode of 8 or
// more.
const std::array<const char*, 8> kRoutingLabels = {
    "Routing Mode : Mix Matrix",    "Routing Mode : Free Routing",          "Routing Mode : 1x8 Crossover",
    "Routing Mode : 2x4 Crossover", "Routing Mode : 4x2 Crossover",         "Routing Mode : 2x3 Crossover + 2 Aux",
    "Routing Mode : 2x3 Crossover", "Routing Mode : 2x2 Crossover + 2 Aux",
};

// A zero-based preset slot, from 0 up to but not including kPresetSlots.
bool IsSlot(int slot)
{
    return slot >= 0 && slot < CR7ADevice::kPresetSlots;
}

// Covers ids 0 through 7, including the unnamed 4 and 5, plus the routing view, limiters view,
// linked-channels label and module library. Only these reach SetPanelCommand's switch.
bool IsPanelCommand(int id)
{
    return (id >= kMainPage && id <= kChannelButton) || id == kRoutingView || id == kLimitersView ||
           id == kLinkedChannels || id == kModuleLibrary;
}

} // namespace

// Returns true for every panel command, even with no panel, so SetDeviceCommand stops there.
// Returns false for anything else, so the remaining handlers get their turn.
bool CR7ADevice::SetPanelCommand(const CParamAddress& a)
{
    const int id = a.GetParamId();
    if (!IsPanelCommand(id))
        return false;
    if (!m_panel)
        return true;
    switch (id) {
    case kEQPage:
        // Sub index 1 means the EQ page was asked for with a channel, given in the extra field.
        // Otherwise the panel keeps its selected channel.
        if (a.GetSubIndex() == 1)
            m_panel->SelectChannel(a.GetExtra());
        m_panel->ShowPage(R7APages::kPageEQ);
        break;
    case kDEQPage:
    case kGEQPage:
        panel_commands::ShowPageKeepingChannel(*m_panel, id);
        break;
    case kChannelButton:
        // The button's channel number travels in the address's object type.
        panel_commands::SelectChannelOnPage(*m_panel, a.GetObjectType());
        break;
    case kRoutingView:
    case kLimitersView:
    case kLinkedChannels:
        // The linked-channels label shows neither the matrix nor the limiters.
        m_panel->SetMainView(id);
        m_panel->ShowPage(R7APages::kPageMain);
        break;
    case kModuleLibrary:
        // Toggles the library list and always lands on the main page, whichever page was showing.
        m_panel->SetModuleLibraryShown(!m_panel->IsModuleLibraryShown());
        m_panel->ShowPage(R7APages::kPageMain);
        break;
    default:
        // Covers ids 0, 4, 5 and 6: the command id itself is used as the page number.
        m_panel->ShowPage(id);
        break;
    }
    // After any page or view change, the main window is told to refresh this panel's window.
    if (m_core != nullptr)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    return true;
}

void CR7ADevice::UpgradeFirmware()
{
    // Nothing else happens unless the shared upgrade command reports success. The system page is
    // then shown again and repainted, but only if it is the current page.
    if (!RunFirmwareUpgradeCommand(*this, m_core, FAMILY_ID, m_info.firmwareVersion))
        return;
    if (m_panel && m_panel->GetCurrentPage() == R7APages::kPageSystem) {
        m_panel->ShowPage(R7APages::kPageSystem);
        RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    }
}

void CR7ADevice::SetDeviceCommand(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int sub = a.GetSubIndex();
    // The order matters: panel navigation first, then the shared preset commands, which get the
    // device's name id, channel count, selected preset, slot count, panel and presets page. Only
    // ids that neither handles reach the switch below.
    if (SetPanelCommand(a) || panel_commands::Run(*this,
                                                  {*this, m_core, kName, kChannels, m_selectedPreset, kPresetSlots,
                                                   m_panel.get(), R7APages::kPagePresets},
                                                  value))
        return;
    switch (a.GetParamId()) {
    case kUpgradeFirmware:
        UpgradeFirmware();
        break;
    case kFlashId:
        QueueLocked(NewFlashIdMessage());
        break;
    case kRecallOptions:
        // Sub is the preset slot, extra is the option index, and only the value 1 turns the option
        // on.
        SetRecallOption(sub, a.GetExtra(), value.GetInt() == 1);
        break;
    case kOpenPreset:
        // A negative GetKeyState result means Shift is held, which selects the other variant of
        // the open and save commands.
        OpenPresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case kSavePreset:
        SavePresetFileCommand(GetKeyState(VK_SHIFT) < 0);
        break;
    case kSaveLibrary:
        SaveLibraryFileCommand();
        break;
    case kOpenLibrary:
        OpenLibraryFileCommand();
        break;
    case kRoutingWizard:
        OpenRoutingWizard();
        break;
    case kInputMode: {
        // Only inputs 0 to 7 fit the one-byte mask. Any other sub is ignored.
        if (sub < 0 || sub > 7)
            break;
        const auto bit = std::uint8_t(1u << sub);
        // Example: sub 2 with a nonzero value ORs in 0x04. The stored byte is updated first, and
        // then the whole byte is sent, not just the changed bit.
        m_info.inputMode = std::uint8_t(value.GetInt() != 0 ? (m_info.inputMode | bit) : (m_info.inputMode & ~bit));
        QueueLocked(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kSetInputModeCommand,
                                                     std::int32_t(m_info.inputMode), true));
        break;
    }
    case kShowGlobalEQ:
        // The flag flips even with no panel. CreatePanel passes it in, so a panel made later
        // starts with the same state.
        m_showGlobalEQ = !m_showGlobalEQ;
        if (m_panel) {
            m_panel->ShowGlobalEQ(m_showGlobalEQ);
            if (m_core != nullptr)
                m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
        }
        break;
    case kForceFlat:
    case kResetPeq: {
        const char* question = a.GetParamId() == kForceFlat
                                   ? "This will force all faders to 0dB. Are you sure you want to continue?"
                                   : "This will reset all PEQ to default settings. Are you sure you want to continue?";
        // Runs only for a valid channel, after the user confirms the warning, and only if a core
        // exists. If the user declines, nothing changes.
        if (sub < 0 || sub >= kChannels || !ShowWarning(1, question) || m_core == nullptr)
            break;
        std::vector<CIntRect> dirty;
        // The same command id is passed back to the core as boolean 1 for channel sub and is sent
        // to the device.
        m_core->SetParamValue(CParamValue(CParamAddress(GetKey(), sub, -1, a.GetParamId(), 0, 0), 1, PVT_BOOL),
                              CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
        break;
    }
    case kFirConfig: {
        CR7AFIRConfigDlg dialog(this);
        dialog.DoModal();
        if (m_panel) {
            // The dialog is modal. Showing the current page again afterwards rebuilds its controls
            // from whatever the dialog changed.
            m_panel->ShowPage(m_panel->GetCurrentPage());
            if (m_core != nullptr)
                m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
        }
        break;
    }
    case kModuleLibraryEntry:
        // The 0x8000 test checks the same pressed bit as the sign tests used for open and save.
        LoadLibraryModule(value.GetText(), (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        break;
    default:
        break;
    }
}

CParamValue CR7ADevice::GetDeviceCommand(const CParamAddress& a)
{
    const int sub = a.GetSubIndex();
    const int id = a.GetParamId();
    // Page buttons 0 to 6 read 1 only while a panel exists and that page is the current one.
    // Without a panel every page button reads 0.
    if (id >= kMainPage && id <= kMonitorPage)
        return CParamValue(a, m_panel && m_panel->GetCurrentPage() == id ? 1 : 0, PVT_BOOL);
    switch (id) {
    case kChannelButton:
        // A channel button is lit when its channel is linked with the panel's selected channel.
        return CParamValue(a, m_panel && AreChannelsLinked(a.GetObjectType(), m_panel->GetSelectedChannel()) ? 1 : 0,
                           PVT_BOOL);
    case kRoutingView:
    case kLimitersView:
        return CParamValue(
            a, m_panel && m_panel->GetCurrentPage() == R7APages::kPageMain && m_panel->GetMainView() == id ? 1 : 0,
            PVT_BOOL);
    case kLinkedChannels: {
        std::string text;
        for (int c = 0; c < kChannels; ++c) {
            if (!AreChannelsLinked(a.GetObjectType(), c))
                continue;
            if (!text.empty())
                text += " \\ ";
            text += m_header.GetChannelName(c);
        }
        return CParamValue(a, text);
    }
    case kShowGlobalEQ:
        return CParamValue(a, m_showGlobalEQ ? 1 : 0, PVT_BOOL);
    case kName:
        return CParamValue(a, GetName());
    case kPresetList:
        // The selection row returns the selected preset as an index. A slot row returns the
        // preset's name, or "--" when the slot is empty. A nonzero extra field asks for the slot's
        // stored flag instead of its name.
        if (sub == kListSelection)
            return CParamValue(a, m_selectedPreset, PVT_INDEX);
        if (!IsSlot(sub))
            return CParamValue();
        if (a.GetExtra() != 0)
            return CParamValue(a, m_presetStored[std::size_t(sub)] == 1 ? 1 : 0, PVT_BOOL);
        return CParamValue(a, m_presetStored[std::size_t(sub)] == 1 ? m_presetHeaders[std::size_t(sub)].GetName()
                                                                    : std::string("--"));
    case kRecallOptions: {
        if (!IsSlot(sub) || m_presetStored[std::size_t(sub)] != 1)
            return CParamValue(a, 0, PVT_BOOL);
        const CR7APresetHeader& header = m_presetHeaders[std::size_t(sub)];
        bool on = false;
        switch (a.GetExtra()) {
        case 0:
            // Option 0 is inverted: it reads as on while the no-mute-during-recall flag is clear.
            on = (header.recallFlags & CPresetHeaderHead::kNoMuteDuringRecall) == 0;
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
        case 4:
            on = (header.recallFlags & 0x10) != 0;
            break;
        default:
            break;
        }
        return CParamValue(a, on ? 1 : 0, PVT_BOOL);
    }
    case kChannelName:
        return CParamValue(a, m_header.GetChannelName(a.GetObjectType()));
    case kRoutingLabel:
        return CParamValue(a, m_header.routingMode < kRoutingLabels.size()
                                  ? std::string(kRoutingLabels[m_header.routingMode])
                                  : std::string());
    case kInputMode:
        if (sub < 0 || sub > 7)
            return CParamValue();
        return CParamValue(a, (m_info.inputMode >> sub) & 1, PVT_INDEX);
    case kCurrentPresetLabel: {
        // The low seven bits hold a one-based preset number, and 0 means no preset. Example: a
        // number of 3 reads m_presetHeaders[2]. The changed flag adds " *" after the name.
        const int number = m_info.currentPreset & 0x7F;
        if (number == 0 || number > kPresetSlots)
            return CParamValue(a, std::string());
        std::string text = m_presetHeaders[std::size_t(number - 1)].GetName();
        if ((m_info.currentPreset & CDeviceInfoRecord::kPresetChanged) != 0)
            text += " *";
        return CParamValue(a, text);
    }
    case kUpgradeFirmware:
    case kForceFlat:
    case kResetPeq:
    case kFirConfig:
        // Action buttons have no state of their own and always read as off.
        return CParamValue(a, 0, PVT_BOOL);
    case kLoadProgress:
        return CParamValue(a, GetBulkReadPercent(), PVT_INDEX);
    default:
        return CParamValue();
    }
}

// Reset PEQ follows the input or output EQ lock, depending on its channel. A channel that is
// neither input nor output falls through to editable. Force flat follows the output DEQ lock for
// every channel.
bool CR7ADevice::IsDeviceCommandEditable(const CParamAddress& a)
{
    if (a.GetParamId() == kResetPeq) {
        const int channel = a.GetSubIndex();
        if (IsInput(channel))
            return !IsInputEQEditDisabled();
        if (IsOutput(channel))
            return !IsOutputEQEditDisabled();
    }
    if (a.GetParamId() == kForceFlat)
        return !IsOutputDEQEditDisabled();
    return true;
}

void CR7ADevice::RenameChannel(int channel, const std::string& name)
{
    m_header.SetChannelName(channel, CutUtf8(name, kMaxChannelName));
    // A rename sends the whole routing block, with all names, the mode and the link masks, not
    // just the renamed channel.
    SendRouting();
}
