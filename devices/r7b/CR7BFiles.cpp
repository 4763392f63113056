// The R7B device's files: taking a preset or library file that was read and checked whole (the reading and
// writing are the shared CFamilyPresetFiles), the panel's file commands, and where its settings' lock bytes sit in
// the image "Create Locked Settings" edits. A damaged file never leaves the device half loaded. UI thread only.

#include "devices/r7b/CR7BDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/shared/LockLayouts.h"
#include "devices/shared/PresetFiles.h"
#include "foundation/Messages.h"
#include "platform/CModalService.h"
#include "platform/CWindow.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kFilesOpenPreset = 24;
constexpr int kFilesSavePreset = 25;
constexpr int kFilesSaveLibrary = 28;
constexpr int kFilesOpenLibrary = 29;

// Visits each output block's lock byte with its place in the dialog's image of an R7B settings record.
template <class Visit>
void VisitOutputLocks(CR7BSettings& settings, Visit&& visit)
{
    const CLockLayout& at = lock_layouts::kR7B;
    for (int c = 0; c < CR7BSettings::kOutputs; ++c) {
        const auto k = std::size_t(c);
        visit(settings.gains[k + CR7BSettings::kInputs].lockBits, at.gainBase + 28 * c);
        visit(settings.offsetGains[k].lockBits, at.bandGainBase + 28 * c);
        visit(settings.delays[k + CR7BSettings::kInputs].lockBits, at.delayBase + 20 * c);
        visit(settings.limiters[k].lockBits, at.limiterBase + 36 * c);
        for (int b = 0; b < CR7BSettings::kOutputPeqBands; ++b)
            visit(settings.OutputPeq(c, b).lockBits, at.peqBase + at.peqStride * c + 40 * b);
        visit(settings.outputHighPass[k].lockBits, at.highPassBase + 40 * c);
        visit(settings.outputLowPass[k].lockBits, at.lowPassBase + 40 * c);
    }
}

std::optional<std::string> AskPassword()
{
    IUserInterface* ui = IUserInterface::Get();
    return ui ? ui->AskPassword("Enter Password") : std::nullopt;
}

} // namespace

const std::size_t CR7BDevice::kLockImageSize =
    std::size_t(lock_layouts::kR7B.limiterBase + 36 * CR7BSettings::kOutputs);

void CR7BDevice::ExchangeLockImage(CR7BSettings& settings, std::vector<std::uint8_t>& image, bool toImage)
{
    VisitOutputLocks(settings, [&](std::uint8_t& lock, int at) {
        if (toImage)
            image[std::size_t(at)] = lock;
        else
            lock = image[std::size_t(at)];
    });
}

void CR7BDevice::TakeLockedHeaderImage(CR7BPresetHeader& header, const std::vector<std::uint8_t>& image)
{
    // The dialog may change which outputs are linked with each other.
    header.ReadFrom(image.data());
}

void CR7BDevice::ApplyLoadedPreset(const CR7BPresetHeader& header, const CR7BSettings& settings, bool clearLocks)
{
    {
        std::lock_guard lock(GetMutex());
        preset_files::ReplaceCurrent(m_header, m_settings, header, settings, clearLocks, m_eqBypassAll, m_eqBypassMask);
        QueuePresetSettings(0);
    }
    // The file's settings are no stored preset: none is current.
    m_info.currentPreset = 0;
    RefreshPanelAfterSettings();
}

bool CR7BDevice::QueueLoadedLibrary(int count)
{
    // The seven block replies of each stored slot move the progress.
    const int sent = QueueLibrarySlots(m_presetStored.data(), count, kParameterBlocks,
                                       GetUsbHandle() != nullptr ? 250 : 100, [&](int slot) {
                                           QueuePresetSettings(slot + 1);
                                           return 0;
                                       });
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
    return sent > 0;
}

// ---- the panel's commands ----

void CR7BDevice::RunFileCommand(int id, bool shiftHeld)
{
    switch (id) {
    case kFilesOpenPreset:
        OpenPresetFileCommand(shiftHeld);
        break;
    case kFilesSavePreset:
        SavePresetFileCommand(shiftHeld);
        break;
    case kFilesSaveLibrary:
        SaveLibraryFileCommand();
        break;
    case kFilesOpenLibrary:
        OpenLibraryFileCommand();
        break;
    default:
        break;
    }
}

void CR7BDevice::OpenPresetFileCommand(bool shiftHeld)
{
    CFileDialogOptions options;
    options.title = "Open ZKM61 Preset File";
    options.filter = "ZKM61 Preset Files (*.zkm61pre;*.zkm61lpre;*.r7apre)|*.zkm61pre;*.zkm61lpre;*.r7apre||";
    options.defaultExtension = "zkm61pre";
    if (const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options))
        OpenPresetFileOfKind(*path, shiftHeld);
}

bool CR7BDevice::OpenPresetFileOfKind(const std::string& path, bool shiftHeld)
{
    const std::string extension = preset_files::ExtensionOf(path);
    if (extension == "zkm61pre")
        return ReadPresetFile(path);
    if (extension == "zkm61lpre")
        return shiftHeld ? UnlockLockedPresetFile(path, AskPassword) : ReadLockedPresetFile(path);
    if (extension == "r7apre")
        return ImportR7APresetFile(path);
    return false;
}

void CR7BDevice::OpenLibraryFileCommand()
{
    // A library replaces the slots, so no preset stays current, even when the dialog is cancelled.
    m_info.currentPreset = 0;
    CFileDialogOptions options;
    options.title = "Open ZKM61 Library File";
    options.filter = "ZKM61 & R7A Library Files (*.zkm61lib;*.r7alib)|*.zkm61lib;*.r7alib||";
    options.defaultExtension = "zkm61lib";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    // A refused file shows why and sends nothing: no progress dialog waits for replies that never come.
    if (!path || !OpenLibraryFileOfKind(*path) || !IsOnline())
        return;
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunDeviceProgress(*this, "Load Library File");
}

bool CR7BDevice::OpenLibraryFileOfKind(const std::string& path)
{
    const std::string extension = preset_files::ExtensionOf(path);
    if (extension == "zkm61lib")
        return ReadLibraryFile(path);
    if (extension == "r7alib")
        return ImportR7ALibraryFile(path);
    return false;
}
