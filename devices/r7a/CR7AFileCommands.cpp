// The panel's open commands of the R7A device: the reader of an opened file is chosen by its extension, which also
// brings in the sibling families' files (Shift chooses the password path of a locked preset); and where its
// settings' lock bytes sit in the image "Create Locked Settings" edits for the shared save commands. UI thread only.

#include "devices/r7a/CR7ADevice.h"

#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/shared/LockLayouts.h"
#include "devices/shared/PresetFiles.h"
#include "platform/CModalService.h"

#include <memory>
#include <vector>

namespace {

// Where the "Create Locked Settings" dialog keeps the lock byte of each output block in its image of an R7A
// settings record (output c, band b); the header image is the header's 256-byte wire form.
constexpr int kImageGain = 129;      // + 28c
constexpr int kImageBand = 2721;     // + 640c + 40b
constexpr int kImageHighPass = 7841; // + 40c
constexpr int kImageLowPass = 8161;  // + 40c
constexpr int kImageDelay = 8540;    // + 20c
constexpr int kImageLimiter = 8716;  // + 36c

// Visits each output block's lock byte with its place in the dialog's image.
template <class Visit>
void VisitOutputLocks(CR7ASettings& settings, Visit&& visit)
{
    for (int c = 0; c < CR7ASettings::kOutputs; ++c) {
        const auto k = std::size_t(c);
        visit(settings.gains[k + CR7ASettings::kInputs].lockBits, kImageGain + 28 * c);
        visit(settings.delays[k + CR7ASettings::kInputs].lockBits, kImageDelay + 20 * c);
        visit(settings.limiters[k].lockBits, kImageLimiter + 36 * c);
        for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
            visit(settings.OutputPeq(c, b).lockBits, kImageBand + 640 * c + 40 * b);
        visit(settings.outputHighPass[k].lockBits, kImageHighPass + 40 * c);
        visit(settings.outputLowPass[k].lockBits, kImageLowPass + 40 * c);
    }
}

std::optional<std::string> AskPassword()
{
    IUserInterface* ui = IUserInterface::Get();
    return ui ? ui->AskPassword("Enter Password") : std::nullopt;
}

} // namespace

const std::size_t CR7ADevice::kLockImageSize = std::size_t(kImageLimiter + 36 * CR7ASettings::kOutputs);

void CR7ADevice::ExchangeLockImage(CR7ASettings& settings, std::vector<std::uint8_t>& image, bool toImage)
{
    VisitOutputLocks(settings, [&](std::uint8_t& lock, int at) {
        if (toImage)
            image[std::size_t(at)] = lock;
        else
            lock = image[std::size_t(at)];
    });
}

void CR7ADevice::TakeLockedHeaderImage(CR7APresetHeader& header, const std::vector<std::uint8_t>& image)
{
    // The header image carries the whole-device FIR lock in the FIR parameter word.
    header.ReadFrom(image.data());
}

void CR7ADevice::OpenPresetFileCommand(bool shiftHeld)
{
    CFileDialogOptions options;
    options.title = "Open R7A Preset File";
    options.filter = IsLockedSettingsSupported()
                         ? "R7A & Q5M & ZKM61 Preset Files (*.r7apre;*.r7alpre;*.q5mpre;*.zkm61pre)|"
                           "*.r7apre;*.r7alpre;*.q5mpre;*.zkm61pre||"
                         : "R7A & Q5M & ZKM61 Preset Files (*.r7apre;*.q5mpre;*.zkm61pre)|"
                           "*.r7apre;*.q5mpre;*.zkm61pre||";
    options.defaultExtension = "r7apre";
    if (const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options))
        OpenPresetFileOfKind(*path, shiftHeld);
}

bool CR7ADevice::OpenPresetFileOfKind(const std::string& path, bool shiftHeld)
{
    const std::string extension = preset_files::ExtensionOf(path);
    if (extension == "r7apre")
        return ReadPresetFile(path);
    if (extension == "q5mpre")
        return ImportQ5MPresetFile(path);
    if (extension == "zkm61pre")
        return ImportZKM61PresetFile(path);
    if (extension == "r7alpre")
        return shiftHeld ? UnlockLockedPresetFile(path, AskPassword) : ReadLockedPresetFile(path);
    return false;
}

void CR7ADevice::OpenLibraryFileCommand()
{
    // A library replaces the slots, so no preset stays current, even when the dialog is cancelled.
    m_info.currentPreset = 0;
    CFileDialogOptions options;
    options.title = "Open R7A Library File";
    options.filter = "R7A & Q5M Library Files (*.r7alib;*.q5mlib)|*.r7alib;*.q5mlib||";
    options.defaultExtension = "r7alib";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    // A refused file shows why and sends nothing: no progress dialog waits for replies that never come.
    if (!path || !OpenLibraryFileOfKind(*path) || !IsOnline())
        return;
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunDeviceProgress(*this, "Load Library File");
}

bool CR7ADevice::OpenLibraryFileOfKind(const std::string& path)
{
    const std::string extension = preset_files::ExtensionOf(path);
    if (extension == "r7alib")
        return ReadLibraryFile(path);
    if (extension == "q5mlib")
        return ImportQ5MLibraryFile(path);
    return false;
}

bool CR7ADevice::LoadOutputChannelFileOfKind(int channel, const std::string& path)
{
    const std::string extension = preset_files::ExtensionOf(path);
    if (extension == "r7aopc")
        return ReadOutputChannelFile(channel, path);
    if (extension == "q5mopc")
        return ImportQ5MOutputChannelFile(channel, path);
    if (extension == "zkm61opc")
        return ImportZKM61OutputChannelFile(channel, path);
    return false;
}
