#pragma once

#include "core/ISystemPanels.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCore;
class CDevice;
class CIntRect;
class CParamAddress;
class CLibraryModule;
class IFamilyHost;
class IRoutingWizardTarget;
struct CLockLayout;

// The answer to "overwrite the selected snapshot or create a new one?".
enum class SnapshotStoreChoice {
    Cancel,
    CreateNew,
    Overwrite,
};

// A PIN question: the prompt, the two lock options (shown or not, ticked or not), the permission word that the
// options' "Edit" button edits, the device asked about and the number of digits. The answers come back in the
// same record.
struct CPinRequest {
    std::string prompt;
    bool showRecallOption = false;
    bool showRestrictedOption = false;
    bool recallAllowed = false;
    bool restrictedAllowed = false;
    std::uint32_t permissions = 0;
    CDevice* device = nullptr;
    int maxDigits = 4;
    // After OK: the PIN typed (never 0).
    std::int32_t pin = 0;
};

// Everything the model asks of the user interface above it: its system
// panels, what it needs of any panel, and the shared dialogs. The program
// installs one before the first CCore is built (RegisterProgramComponents);
// without one the model has no panels and every question is cancelled.
// UI thread only.
class IUserInterface {
public:
    // The one installed, null when none is.
    static IUserInterface* Get();
    // Installs the user interface; null removes it. Models built before keep
    // the panels they have.
    static void Install(IUserInterface* ui);

    // The system panels of a new model, made while its constructor runs.
    virtual std::unique_ptr<ISystemPanels> CreateSystemPanels(CCore& core) = 0;

    // Asks the panel for the rectangles of the controls that show the
    // address (only its overlay controls with overlay). Does not paint.
    virtual void CollectChangedRects(CBaseControlPanel* panel, const CParamAddress& address, bool overlay,
                                     std::vector<CIntRect>& rects) = 0;
    // Whether a floating window shows the panel.
    virtual bool IsInFloatingWindow(const CBaseControlPanel* panel) = 0;
    // Closes the floating window that shows the panel, when one does.
    virtual void CloseFloatingWindow(CBaseControlPanel* panel) = 0;

    // The "Go Online" dialog: whether the settings are read from the devices
    // (else the document's are sent) and whether to remember the choice.
    // False when the user cancelled.
    virtual bool AskGoOnlineChoice(bool& readFromDevices, bool& remember) = 0;
    // Asks, with the question given, whether to overwrite the selected
    // snapshot or store a new one.
    virtual SnapshotStoreChoice AskStoreSnapshot(const std::string& question) = 0;
    // Asks for the preset number every device stores the global preset in;
    // false when the user cancelled.
    virtual bool AskGlobalPresetIndex(std::int32_t& preset) = 0;
    // The "Enter PIN" dialog; false when the user cancelled (or nothing can ask).
    virtual bool AskPin(CPinRequest& request)
    {
        (void)request;
        return false;
    }
    // The program's one PIN check for a device: refused while the device's
    // PIN entry is locked out, else the PIN dialog with the prompt; a wrong
    // PIN is told, counted and fails. True only for the expected number.
    virtual bool CheckDevicePin(CDevice* device, const std::string& prompt, std::int32_t expected, int maxDigits) = 0;
    // The "Enter Password" dialog with the caption; nothing when cancelled (or nothing can ask). The password is
    // never logged or shown.
    virtual std::optional<std::string> AskPassword(const std::string& caption)
    {
        (void)caption;
        return std::nullopt;
    }
    // "Create Locked Settings": edits the lock bytes of images of a family's settings record and preset header
    // (the caller's copies, at the places the device's family registered) and collects the file's password, which
    // it returns after OK; nothing when cancelled or when the family registered no lock layout.
    virtual std::optional<std::string> EditLockedSettings(CDevice& device, std::vector<std::uint8_t>& settings,
                                                          std::vector<std::uint8_t>& header)
    {
        (void)device, (void)settings, (void)header;
        return std::nullopt;
    }
    // The "Load Library File" kind of progress dialog with the caption, run modally as the device's progress
    // window until the device reports 100 %.
    virtual void RunDeviceProgress(CDevice& device, const std::string& caption) { (void)device, (void)caption; }
    // The routing wizard of a device, run modally; the device takes the result itself.
    virtual void RunRoutingWizard(IRoutingWizardTarget& device) = 0;
    // The channel-assignment dialog of a module for the device, run modally: on OK the device loads the module
    // (its data, archive header and byte count first) into the outputs chosen. Nothing when nothing can ask.
    virtual void RunChannelAssignment(CDevice& device, std::vector<std::uint8_t> moduleData,
                                      const CLibraryModule& module, bool unlocked)
    {
        (void)device;
        (void)moduleData;
        (void)module;
        (void)unlocked;
    }
    // The firmware-upgrade dialog of the host's device with that key, run modally, offering the file given
    // (empty: the user picks one). True only when an upload through it completed; false when nothing can ask.
    virtual bool RunFirmwareUpgrade(IFamilyHost& host, std::int32_t deviceKey, const std::filesystem::path& file)
    {
        (void)host;
        (void)deviceKey;
        (void)file;
        return false;
    }

protected:
    ~IUserInterface() = default;
};
