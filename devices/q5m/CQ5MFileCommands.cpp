// The panel's file commands of the Q5M device: open and save preset files (Shift chooses the locked-preset and
// password paths) and library files, through the standard file dialogs and the shared dialogs of the user
// interface. The panel passes whether Shift was held at the click. UI thread only.

#include "devices/q5m/CQ5MDevice.h"

#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/shared/LockLayouts.h"
#include "devices/shared/PresetFiles.h"
#include "platform/CModalService.h"

#include <memory>
#include <vector>

namespace {

// Where the "Create Locked Settings" dialog keeps the lock byte of each output block in its image of a Q5M
// settings record (output c, band b), and the header image is the header's 256-byte wire form.
constexpr int kImageGain = 129;      // + 28c
constexpr int kImageDelay = 6380;    // + 20c
constexpr int kImageLimiter = 6556;  // + 36c
constexpr int kImageBand = 2161;     // + 320c + 40b
constexpr int kImageHighPass = 4721; // + 40c
constexpr int kImageLowPass = 5041;  // + 40c
constexpr std::size_t kImageSize = std::size_t(kImageLimiter + 36 * CQ5MSettings::kOutputs);

// Visits each output block's lock byte with its place in the dialog's image.
template <class Visit>
void VisitOutputLocks(CQ5MSettings& settings, Visit&& visit)
{
    for (int c = 0; c < CQ5MSettings::kOutputs; ++c) {
        const auto k = std::size_t(c);
        visit(settings.gains[k + CQ5MSettings::kInputs].lockBits, kImageGain + 28 * c);
        visit(settings.delays[k + CQ5MSettings::kInputs].lockBits, kImageDelay + 20 * c);
        visit(settings.limiters[k].lockBits, kImageLimiter + 36 * c);
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            visit(settings.OutputBand(c, b).lockBits, kImageBand + 320 * c + 40 * b);
        visit(settings.outputHighPass[k].lockBits, kImageHighPass + 40 * c);
        visit(settings.outputLowPass[k].lockBits, kImageLowPass + 40 * c);
    }
}

} // namespace

void CQ5MDevice::OpenPresetFileCommand(bool shiftHeld)
{
    CFileDialogOptions options;
    options.title = "Open Q5M Preset File";
    options.filter = IsLockedSettingsSupported() ? "Q5M Preset Files (*.q5mpre;*.q5mlpre)|*.q5mpre;*.q5mlpre||"
                                                 : "Q5M Preset Files (*.q5mpre)|*.q5mpre||";
    options.defaultExtension = "q5mpre";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    if (!path)
        return;
    const std::string extension = preset_files::ExtensionOf(*path);
    if (extension == "q5mpre") {
        ReadPresetFile(*path);
    } else if (extension == "q5mlpre") {
        if (!shiftHeld) {
            ReadLockedPresetFile(*path);
            return;
        }
        UnlockLockedPresetFile(*path, [] {
            IUserInterface* ui = IUserInterface::Get();
            return ui ? ui->AskPassword("Enter Password") : std::nullopt;
        });
    }
}

void CQ5MDevice::SavePresetFileCommand(bool shiftHeld)
{
    if (!shiftHeld) {
        CFileDialogOptions options;
        options.title = "Save Q5M Preset File";
        options.filter = "Q5M Preset Files (*.q5mpre)|*.q5mpre||";
        options.defaultExtension = "q5mpre";
        if (const std::optional<std::string> path = CModalService::Get().GetSaveFileName(options))
            WritePresetFile(*path);
        return;
    }
    if (m_currentSettings.HasOutputLocks()) {
        ShowWarning(0, "Cannot re-lock a preset with locked parameters");
        return;
    }
    IUserInterface* ui = IUserInterface::Get();
    if (!ui)
        return;
    // The dialog edits copies; the device's own settings keep no locks from this.
    auto settings = std::make_unique<CQ5MSettings>(m_currentSettings);
    CQ5MPresetHeader header = m_currentHeader;
    std::vector<std::uint8_t> settingsImage(kImageSize, 0);
    VisitOutputLocks(*settings, [&](std::uint8_t& lock, int at) { settingsImage[std::size_t(at)] = lock; });
    std::vector<std::uint8_t> headerImage(CQ5MPresetHeader::kSize, 0);
    header.WriteTo(headerImage.data());
    const std::optional<std::string> password = ui->EditLockedSettings(*this, settingsImage, headerImage);
    if (!password)
        return;
    VisitOutputLocks(*settings, [&](std::uint8_t& lock, int at) { lock = settingsImage[std::size_t(at)]; });

    CFileDialogOptions options;
    options.title = "Save Q5M Locked Preset File";
    options.filter = "Q5M Locked Preset Files (*.q5mlpre)|*.q5mlpre||";
    options.defaultExtension = "q5mlpre";
    if (const std::optional<std::string> path = CModalService::Get().GetSaveFileName(options))
        WriteLockedPresetFile(*path, *settings, header, *password);
}

void CQ5MDevice::SaveLibraryFileCommand()
{
    CFileDialogOptions options;
    options.title = "Save Q5M Library File";
    options.filter = "Q5M Library Files (*.q5mlib)|*.q5mlib||";
    options.defaultExtension = "q5mlib";
    if (const std::optional<std::string> path = CModalService::Get().GetSaveFileName(options))
        WriteLibraryFile(*path);
}

void CQ5MDevice::OpenLibraryFileCommand()
{
    // A library replaces the slots, so no preset stays current, even when the dialog is cancelled.
    m_info.currentPreset = 0;
    CFileDialogOptions options;
    options.title = "Open Q5M Library File";
    options.filter = "Q5M Library Files (*.q5mlib)|*.q5mlib||";
    options.defaultExtension = "q5mlib";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    // Any chosen file is read as a library, whatever its extension.
    if (!path || !ReadLibraryFile(*path) || !IsOnline())
        return;
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunDeviceProgress(*this, "Load Library File");
}
