/*
 * Answers each model request by running one modal dialog, or by forwarding to a panel, a device or
 * a helper. Each Ask method turns an end other than IDOK into false, nullopt or
 * SnapshotStoreChoice::Cancel and leaves its out-parameters as they were. Each dialog is a local
 * that lives for one DoModal, so a registration with a device is undone before the method returns.
 */
#include "app/CProgramUserInterface.h"

#include "app/CChannelAssignmentDlg.h"
#include "app/CControlPanelPINDlg.h"
#include "app/CGoOnlineDlg.h"
#include "app/CLockedSettingsDlg.h"
#include "app/CRoutingWizardSheet.h"
#include "app/CNewSnapshotDlg.h"
#include "app/CPasswordDlg.h"
#include "app/CProgressDialog.h"
#include "app/CQ5MLoadFirmwareDlg.h"
#include "app/DevicePinCheck.h"
#include "comm/CDevice.h"
#include "app/CStoreGlobalPresetDlg.h"
#include "controls/CBaseControlPanel.h"
#include "core/CFamilyViews.h"
#include "foundation/types/CIntRect.h"
#include "panels/CSystemPanels.h"
#include "platform/CWindow.h"

std::unique_ptr<ISystemPanels> CProgramUserInterface::CreateSystemPanels(CCore& core)
{
    return std::make_unique<CSystemPanels>(core);
}

void CProgramUserInterface::CollectChangedRects(CBaseControlPanel* panel, const CParamAddress& address, bool overlay,
                                                std::vector<CIntRect>& rects)
{
    // Overlay changes go to the panel's overlay handler and all others to its ordinary one. Either
    // handler is given rects to report what needs repainting.
    if (overlay)
        panel->OnOverlayParameterChanged(&address, &rects);
    else
        panel->OnParameterChanged(&address, &rects);
}

bool CProgramUserInterface::IsInFloatingWindow(const CBaseControlPanel* panel)
{
    return panel->IsShownInWindow();
}

void CProgramUserInterface::CloseFloatingWindow(CBaseControlPanel* panel)
{
    // Nothing to do for a panel shown in place.
    if (!panel->IsShownInWindow())
        return;
    // The flag is cleared before the close is posted, and the posted close arrives later. A second
    // call in between therefore returns early instead of posting WM_CLOSE twice. Without a host,
    // only the flag changes.
    panel->SetShownInWindow(false);
    if (CWindow* host = panel->GetHost())
        host->PostMessage(WM_CLOSE);
}

bool CProgramUserInterface::AskGoOnlineChoice(bool& readFromDevices, bool& remember)
{
    CGoOnlineDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    readFromDevices = dialog.GetFromDevices();
    remember = dialog.GetRemember();
    return true;
}

SnapshotStoreChoice CProgramUserInterface::AskStoreSnapshot(const std::string& question)
{
    CNewSnapshotDlg dialog(question);
    if (dialog.DoModal() != IDOK)
        return SnapshotStoreChoice::Cancel;
    if (dialog.IsCreateNew())
        return SnapshotStoreChoice::CreateNew;
    if (dialog.IsOverwrite())
        return SnapshotStoreChoice::Overwrite;
    // IDOK with neither flag set is treated as a cancel. Each button sets just one flag, and
    // Create New is tested first.
    return SnapshotStoreChoice::Cancel;
}

bool CProgramUserInterface::AskGlobalPresetIndex(std::int32_t& preset)
{
    CStoreGlobalPresetDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    preset = dialog.GetPresetIndex();
    return true;
}

bool CProgramUserInterface::AskPin(CPinRequest& request)
{
    // The request's current answers seed the dialog. On OK, the PIN, both allowed flags and the
    // permissions are copied back. Prompt, device and digit limit stay untouched.
    CControlPanelPINDlg dialog(request.prompt, request.showRecallOption, request.showRestrictedOption,
                               request.recallAllowed, request.restrictedAllowed, request.permissions, request.device,
                               request.maxDigits);
    if (dialog.DoModal() != IDOK)
        return false;
    request.pin = dialog.GetEnteredPin();
    request.recallAllowed = dialog.IsRecallAllowed();
    request.restrictedAllowed = dialog.IsRestrictedAccessAllowed();
    request.permissions = dialog.GetPermissions();
    return true;
}

bool CProgramUserInterface::CheckDevicePin(CDevice* device, const std::string& prompt, std::int32_t expected,
                                           int maxDigits)
{
    // Qualified with :: because the member of the same name hides the free function. Unqualified,
    // the call would recurse into itself.
    return ::CheckDevicePin(device, prompt, expected, maxDigits);
}

void CProgramUserInterface::RunRoutingWizard(IRoutingWizardTarget& device)
{
    CRoutingWizardSheet::Run(device);
}

void CProgramUserInterface::RunChannelAssignment(CDevice& device, std::vector<std::uint8_t> moduleData,
                                                 const CLibraryModule& module, bool unlocked)
{
    CChannelAssignmentDlg dialog(&device, std::move(moduleData), module, unlocked);
    // The dialog's result is not used. moduleData is moved into the dialog.
    dialog.DoModal();
}

bool CProgramUserInterface::RunFirmwareUpgrade(IFamilyHost& host, std::int32_t deviceKey,
                                               const std::filesystem::path& file)
{
    // The dialog ends with OK only after the device confirmed the whole file.
    CQ5MLoadFirmwareDlg dialog(host, deviceKey, file);
    return dialog.DoModal() == IDOK;
}

std::optional<std::string> CProgramUserInterface::AskPassword(const std::string& caption)
{
    CPasswordDlg dialog(caption);
    // OK with an empty field yields an empty string, which the caller can tell apart from the
    // nullopt of a cancel.
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetPassword();
}

std::optional<std::string> CProgramUserInterface::EditLockedSettings(CDevice& device,
                                                                     std::vector<std::uint8_t>& settings,
                                                                     std::vector<std::uint8_t>& header)
{
    const CFamilyViews* views = CFamilyViewRegistry::Instance().Find(device.GetFamilyId());
    // A family without a lock layout gives nullopt, the same as a cancel, so callers can't tell
    // the two apart.
    if (views == nullptr || views->lockLayout == nullptr)
        return std::nullopt;
    CLockedSettingsDlg dialog(&device, *views->lockLayout, settings, header);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetPassword();
}

void CProgramUserInterface::RunDeviceProgress(CDevice& device, const std::string& caption)
{
    CProgressDialog dialog(caption);
    // A device that drops its connection mid-way sends no more replies: the dialog must not wait for them.
    dialog.CloseWhen([&device] { return !device.IsOnline(); });
    // Registered so the device's progress reports reach this dialog. It is unregistered right
    // after DoModal because the dialog is a local about to be destroyed.
    device.SetProgressWindow(&dialog);
    dialog.DoModal();
    device.SetProgressWindow(nullptr);
}
