// The panel's open commands of the Q5M device (Shift chooses the password path of a locked preset), and where its
// settings' lock bytes sit in the image "Create Locked Settings" edits for the shared save commands. UI thread only.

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

const std::size_t CQ5MDevice::kLockImageSize = std::size_t(kImageLimiter + 36 * CQ5MSettings::kOutputs);

void CQ5MDevice::ExchangeLockImage(CQ5MSettings& settings, std::vector<std::uint8_t>& image, bool toImage)
{
    VisitOutputLocks(settings, [&](std::uint8_t& lock, int at) {
        if (toImage)
            image[std::size_t(at)] = lock;
        else
            lock = image[std::size_t(at)];
    });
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
