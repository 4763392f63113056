/*
 * Every Ask method blocks in a modal dialog and reports a cancel through its return value. Every
 * Run method blocks until its dialog closes.
 */
#pragma once

#include "core/IUserInterface.h"

// The program's answer to what the model asks of the user interface: the
// system panels, the drawn panels' repaint rectangles and floating windows,
// and the shared dialogs. UI thread only.
class CProgramUserInterface : public IUserInterface {
public:
    // IUserInterface
    std::unique_ptr<ISystemPanels> CreateSystemPanels(CCore& core) override;
    void CollectChangedRects(CBaseControlPanel* panel, const CParamAddress& address, bool overlay,
                             std::vector<CIntRect>& rects) override;
    bool IsInFloatingWindow(const CBaseControlPanel* panel) override;
    void CloseFloatingWindow(CBaseControlPanel* panel) override;
    // readFromDevices and remember are written only on OK.
    bool AskGoOnlineChoice(bool& readFromDevices, bool& remember) override;
    SnapshotStoreChoice AskStoreSnapshot(const std::string& question) override;
    bool AskGlobalPresetIndex(std::int32_t& preset) override;
    // Reads request as the dialog's starting state and, on OK, overwrites its answer fields.
    bool AskPin(CPinRequest& request) override;
    bool CheckDevicePin(CDevice* device, const std::string& prompt, std::int32_t expected, int maxDigits) override;
    std::optional<std::string> AskPassword(const std::string& caption) override;
    // nullopt both on cancel and when the device's family has no lock layout; otherwise the
    // password from the dialog.
    std::optional<std::string> EditLockedSettings(CDevice& device, std::vector<std::uint8_t>& settings,
                                                  std::vector<std::uint8_t>& header) override;
    void RunDeviceProgress(CDevice& device, const std::string& caption) override;
    void RunRoutingWizard(IRoutingWizardTarget& device) override;
    void RunChannelAssignment(CDevice& device, std::vector<std::uint8_t> moduleData, const CLibraryModule& module,
                              bool unlocked) override;
    // True only when the dialog ended with OK.
    bool RunFirmwareUpgrade(IFamilyHost& host, std::int32_t deviceKey, const std::filesystem::path& file) override;
};
