/*
 * Dispatches the preset-panel commands that the PEQ families share to a family's ITarget, and
 * drives the panel's page and channel buttons. Run tests the family's name id first, then switches
 * over the shared command ids; any other id answers false so the family can handle it itself.
 * Destructive buttons first ask the user through ShowWarning. Store and delete then send a
 * remote-editor refresh to the main window when there is a host.
 */
#include "devices/shared/PresetPanelCommands.h"

#include "comm/CDevice.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "foundation/Messages.h"

namespace panel_commands {

namespace {

void TakeTypedDeviceName(ITarget& target, CDevice& device, IFamilyHost* host, const std::string& text)
{
    // The name is first trimmed as KeptDeviceName keeps it, then queued to the device; without a
    // host, nothing further is refreshed.
    device.SetName(KeptDeviceName(text));
    target.SendName();
    if (host == nullptr)
        return;
    // The title-change message is posted only when the device has a control panel.
    if (CBaseControlPanel* panel = device.FindControlPanel())
        host->PostMessageToMainWnd(WM_PANEL_TITLE_CHANGED, WPARAM(panel));
    host->PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
    host->PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
    host->PostMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
}

} // namespace

bool Run(ITarget& target, const Context& context, const CParamValue& value)
{
    IFamilyHost* host = context.host;
    const CParamAddress& a = value.GetAddress();
    const int sub = a.GetSubIndex();
    const int id = a.GetParamId();
    // nameId is a runtime value, so it cannot be a case label and is tested before the switch.
    if (id == context.nameId) {
        TakeTypedDeviceName(target, context.device, host, value.GetText());
        return true;
    }
    switch (id) {
    case kStore:
        // The prompt appears only when the slot already holds a preset, so an empty slot stores
        // without asking. A refusal still answers true, because the command was handled.
        if (target.IsSelectedPresetStored() &&
            !ShowWarning(1, "This will overwrite the currently stored preset. Continue?"))
            break;
        target.StoreSelectedPreset();
        if (host != nullptr)
            host->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
        break;
    case kRecall:
        target.RecallSelectedPreset();
        break;
    case kDelete:
        // Deleting an empty slot does nothing and shows no prompt.
        if (!target.IsSelectedPresetStored() ||
            !ShowWarning(1, "This will permanently delete the currently selected preset. Continue?"))
            break;
        target.DeleteSelectedPreset();
        if (host != nullptr)
            host->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
        break;
    case kRename:
        // The editor opens only while the panel shows the presets page and the selected slot is
        // stored.
        if (context.panel != nullptr && context.panel->GetCurrentPage() == context.presetsPage &&
            target.IsSelectedPresetStored())
            context.panel->BeginPresetRename(context.selectedSlot);
        break;
    case kRenameTyped:
        target.RenamePreset(sub, value.GetText());
        break;
    case kPresetList:
        // Out-of-range rows and other sub-indices are ignored, which keeps selectedSlot within 0
        // .. slots - 1.
        if (sub == kListSelection && value.GetInt() >= 0 && value.GetInt() < context.slots)
            context.selectedSlot = value.GetInt();
        break;
    case kChannelName:
        // The address's object type carries the channel number, which is checked against the
        // channel count.
        if (a.GetObjectType() >= 0 && a.GetObjectType() < context.channels)
            target.RenameChannel(a.GetObjectType(), value.GetText());
        break;
    case kReset:
        if (ShowWarning(1, "This will reset the current settings and mute the device. Continue?"))
            target.ResetCurrentSettings();
        break;
    case kLock:
        target.RunLockCommand();
        break;
    default:
        return false;
    }
    return true;
}

void ShowPageKeepingChannel(IDevicePanel& panel, int page)
{
    // The page is shown first, and the same channel is selected again afterwards, so that the new
    // page's controls are bound to it.
    panel.ShowPage(page);
    panel.SelectChannel(panel.GetSelectedChannel());
}

void SelectChannelOnPage(IDevicePanel& panel, int channel)
{
    // The channel is selected first, then the current page is shown again so that it redraws for
    // that channel.
    panel.SelectChannel(channel);
    panel.ShowPage(panel.GetCurrentPage());
}

} // namespace panel_commands
